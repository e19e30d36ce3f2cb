// Reaches up into the program. Directly in game/, it stands above the areas and may include any.
#pragma once

#include "app/Main.h"
#include "engine/core/Core.h"
#include "game/high/High.h"
