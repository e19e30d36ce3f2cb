// A module's internal header, which reaches its library through another internal header.
#pragma once

#include "engine/b/detail/Deeper.h"
