#include "game/flow/installers/LevelSceneInstaller.h"

#include "engine/di/Container.h"
#include "engine/ecs/World.h"
#include "engine/scene/Scene.h"
#include "game/flow/LevelScenesBridge.h"
#include "game/level/LevelMap.h"
#include "game/level/WaveSpawnSystem.h"

namespace Brimvale::Installers {

void LevelSceneInstaller::Inject(Engine::Di::Container& project) {
    _bridge = &project.Resolve<LevelScenesBridge>();
    _coinsConfig = &project.Resolve<Configs::CoinsConfig>();
}

void LevelSceneInstaller::InstallBindings(Engine::Di::Container& c, Engine::Scene& scene) {
    // The level's objects found in its tree, inactive ones included (player, coins and finish join
    // them as they are added to the game).
    if (auto* map = scene.FindObjectOfType<Level::LevelMap>(true)) c.BindInstance<Level::LevelMap, Level::ILevelMap>(*map);
    // The floor-cube spawner of the entity world lives for the whole run; it takes this level's map.
    if (Engine::Ecs::World::HasDefault())
        if (auto* cubes = Engine::Ecs::World::Default().GetExistingSystem<ECS::WaveSpawnSystem>()) c.QueueForInject(*cubes);
    // Last: the bridge takes this level's objects once the container is built.
    c.QueueForInject(*_bridge);
}

}  // namespace Brimvale::Installers
