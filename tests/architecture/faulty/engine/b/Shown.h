// A header the module shows, with a library header in it.
#pragma once

#include <SDL.h>
