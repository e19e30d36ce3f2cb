// Reaches up into the game.
#pragma once

#include "game/Thing.h"
