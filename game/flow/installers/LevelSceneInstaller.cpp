#include "game/flow/installers/LevelSceneInstaller.h"

#include "engine/di/Container.h"
#include "engine/scene/ComponentRegistry.h"
#include "game/flow/LevelScenesBridge.h"

namespace Brimvale::Installers {

void LevelSceneInstaller::Inject(Engine::Di::Container& project) {
    _bridge = &project.Resolve<LevelScenesBridge>();
    _coinsConfig = &project.Resolve<Configs::CoinsConfig>();
}

void LevelSceneInstaller::InstallBindings(Engine::Di::Container& c, Engine::Scene& scene) {
    (void)scene;
    // The level's own objects (player, coins, level map, finish) are bound here as they are added.
    // Last: the bridge takes this level's objects once the container is built.
    c.QueueForInject(*_bridge);
}

}  // namespace Brimvale::Installers

ENGINE_REGISTER_COMPONENT(Brimvale::Installers::LevelSceneInstaller);
