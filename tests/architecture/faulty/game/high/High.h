// The other half of the area cycle: comes after low, so it may include low.
#pragma once

#include "game/low/Low.h"
