// A private source of the module that owns the library, and of its internals: both allowed.
#include <SDL.h>

#include "engine/b/detail/Hidden.h"
