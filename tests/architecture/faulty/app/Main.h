// The top layer, which may include anything below.
#pragma once

#include "game/Thing.h"
