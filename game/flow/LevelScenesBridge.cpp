#include "game/flow/LevelScenesBridge.h"

#include "engine/di/Container.h"
#include "game/pushables/CoinsManager.h"

namespace Brimvale {

void LevelScenesBridge::Inject(Engine::Di::Container& container) {
    // The player types register their bindings in the level container; until a level binds them,
    // those fields stay empty.
    PlayerView = nullptr;
    PlayerController = nullptr;
    CoinsManager = container.TryResolve<Coins::CoinsManager>();
    ++_fills;
}

}  // namespace Brimvale
