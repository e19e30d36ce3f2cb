// Reaches up into the game, and includes a library nobody owns.
#pragma once

#include <curl/curl.h>

#include "game/Thing.h"
