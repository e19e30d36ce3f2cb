// The other half of the cycle: comes after a, so it may include a.
#pragma once

#include "engine/a/A.h"
