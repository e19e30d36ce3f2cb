// One half of a module cycle.
#pragma once

#include "engine/b/B.h"
