// A low game area that reaches up into a higher one.
#pragma once

#include "game/high/High.h"
