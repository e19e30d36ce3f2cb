// A low game area that reaches up into a higher one, into an engine module's internals and into a
// library.
#pragma once

#include <SDL.h>

#include "engine/b/detail/Hidden.h"
#include "game/high/High.h"
