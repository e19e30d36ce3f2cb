// Reaches up into the program.
#pragma once

#include "app/Main.h"
#include "engine/core/Core.h"
