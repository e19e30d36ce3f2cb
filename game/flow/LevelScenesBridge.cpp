#include "game/flow/LevelScenesBridge.h"

#include "engine/di/Container.h"

namespace Brimvale {

void LevelScenesBridge::Inject(Engine::Di::Container& container) {
    // The player and coin types register their bindings in the level container; until a level binds
    // them, the fields stay empty.
    (void)container;
    PlayerView = nullptr;
    PlayerController = nullptr;
    CoinsManager = nullptr;
    ++_fills;
}

}  // namespace Brimvale
