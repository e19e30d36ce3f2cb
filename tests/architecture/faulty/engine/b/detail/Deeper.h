// Deeper in the module's internals: the library its module owns.
#pragma once

#include <SDL.h>
