#include "game/flow/installers/LevelSceneInstaller.h"

#include <memory>
#include <vector>

#include "engine/di/Container.h"
#include "engine/ecs/World.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneDataError.h"
#include "engine/scene/SceneManager.h"
#include "game/core/Effects.h"
#include "game/finish/FinishView.h"
#include "game/finish/Fireworks.h"
#include "game/flow/LevelScenesBridgeLink.h"
#include "game/level/LevelMap.h"
#include "game/level/WaveSpawnSystem.h"
#include "game/player/FinishFsm.h"
#include "game/player/PlayerController.h"
#include "game/player/PlayerFsm.h"
#include "game/player/PlayerView.h"
#include "game/pushables/CoinView.h"
#include "game/pushables/CoinsManager.h"
#include "game/session/LevelScenesBridge.h"

namespace Brimvale::Installers {

void LevelSceneInstaller::Inject(Engine::Di::Container& project) {
    _bridge = &project.Resolve<LevelScenesBridge>();
    _coinsConfig = &project.Resolve<Configs::CoinsConfig>();
}

namespace {

// A new copy of the coin template in the level scene, of the given type.
Coins::CoinView* NewCoin(Engine::Scene& level, const Configs::CoinsConfig& config, Configs::ECoinType type) {
    Engine::SceneManager& scenes = level.Manager();
    Engine::Scene& active = scenes.ActiveScene();
    if (&active != &level) scenes.SetActiveScene(level);
    Engine::GameObject* go = nullptr;
    try {
        go = &scenes.Instantiate(config.Prefab, Engine::Vector3(0));
    } catch (...) {
        if (&active != &level) scenes.SetActiveScene(active);
        throw;
    }
    if (&active != &level) scenes.SetActiveScene(active);
    auto* coin = go->GetComponent<Coins::CoinView>();
    if (!coin) {
        Engine::Destroy(*go);
        throw Engine::SceneDataError("templates/" + config.Prefab +
                                     ".json: the coin template has no Brimvale::Coins::CoinView");
    }
    coin->SetType(type);
    return coin;
}

}  // namespace

void LevelSceneInstaller::InstallBindings(Engine::Di::Container& c, Engine::Scene& scene) {
    // Player: the view found in the level, and its controller and state machines made for it.
    if (auto* view = scene.FindObjectOfType<Player::PlayerView>(true)) {
        c.BindInstance<Player::PlayerView, Player::IPlayerView>(*view);
        c.BindSingle<Player::PlayerController, Player::IPlayerController>();
        c.BindSingle<Player::PlayerFsm, Player::PlayerFsmBase>();
        c.BindSingle<Player::FinishFsm, Player::FinishFsmBase>();
    }
    // Coins: the factory of dropped coins and the level's coins manager. A dropped coin is gone
    // a second after it falls, so the coins made serve again (every kill drops one).
    const Configs::CoinsConfig* coins = _coinsConfig;
    auto made = std::make_shared<std::vector<Engine::WeakRef<Coins::CoinView>>>();
    c.BindFactory<Coins::CoinView, Configs::ECoinType>([&scene, coins, made](Configs::ECoinType type) {
        if (!coins) throw std::logic_error("the level has no coin configuration to make coins from");
        for (const Engine::WeakRef<Coins::CoinView>& ref : *made)
            if (Coins::CoinView* coin = ref.Get(); coin && coin->IsResting()) {
                coin->SetType(type);
                coin->Renew();
                return coin;
            }
        Coins::CoinView* coin = NewCoin(scene, *coins, type);
        made->emplace_back(coin);
        return coin;
    });
    c.BindSingle<Coins::CoinsManager>();
    // The level's objects found in its tree, inactive ones included.
    if (auto* map = scene.FindObjectOfType<Level::LevelMap>(true))
        c.BindInstance<Level::LevelMap, Level::ILevelMap>(*map);
    if (auto* finish = scene.FindObjectOfType<FinishView>(true))
        c.BindInstance<FinishView, Player::IFinishArea>(*finish);
    if (auto* fireworks = scene.FindObjectOfType<Fireworks>(true)) c.BindInstance<Fireworks>(*fireworks);
    // The floor-cube spawner of the entity world lives for the whole run; it takes this level's map.
    if (Engine::Ecs::World::HasDefault())
        if (auto* cubes = Engine::Ecs::World::Default().GetExistingSystem<ECS::WaveSpawnSystem>())
            c.QueueForInject(*cubes);
    // The particle bursts of the level's events, ready before play.
    Utilities::Effects::Prepare(scene);
    // Last: the bridge takes this level's objects once the container is built, and lets go of them
    // when the level goes.
    c.BindInstance(std::make_shared<LevelScenesBridgeLink>(*_bridge));
}

}  // namespace Brimvale::Installers
