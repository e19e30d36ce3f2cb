// State shared by the whole run: the level-start signal raised by the main menu.
#pragma once

#include "engine/rx/Signal.h"

namespace Brimvale {

class RuntimeGameState {
public:
    Engine::Signal<> OnLevelStarted;
};

}  // namespace Brimvale
