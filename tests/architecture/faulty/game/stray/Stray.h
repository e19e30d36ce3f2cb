// An area the order does not list.
#pragma once

#include "game/low/Low.h"
