// The other half of the cycle: comes after a, so it may include a. It shows what its internal
// header reaches.
#pragma once

#include "engine/a/A.h"
#include "engine/b/detail/Hidden.h"
