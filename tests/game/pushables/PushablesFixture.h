// The real main scene and level 0, with a small test level of its own loaded over them: a level
// installer (coins factory and coins manager) and a wide floor far from level 0's platforms.
// Props and coins are made from their templates into the test level.
#pragma once

#include <gtest/gtest.h>

#include "engine/physics/Rigidbody.h"
#include "engine/scene/SceneManager.h"
#include "game/core/ConfigRefs.h"
#include "game/core/configs/CoinsConfig.h"
#include "game/flow/GameRun.h"
#include "game/pushables/CoinView.h"
#include "game/pushables/CoinsManager.h"
#include "game/pushables/PropView.h"
#include "game/pushables/PropsManager.h"
#include "game/session/GameController.h"
#include "game/waves/PushCommand.h"

namespace PushablesTests {

using namespace Brimvale;
using Engine::Vector3;

/// Where the test level's floor is centred; its top is at y = 0.
inline const Vector3 kOrigin{100, 0, 0};

class PushablesTest : public ::testing::Test {
protected:
    void SetUp() override {
        run.Frames(3);  // the main scene, then level 0
        nlohmann::json data = nlohmann::json::parse(R"({
          "objects": [
            { "name": "Level Installer", "components": [ { "type": "Brimvale::Installers::LevelSceneInstaller" } ] },
            { "name": "Test Floor", "position": [100, -0.5, 0],
              "components": [ { "type": "Engine::Physics::BoxCollider", "size": [40, 1, 40] } ] }
          ] })");
        level = &Scenes().LoadSceneFromData("Pushables Test", data, "pushables-test.json");
        Scenes().SetActiveScene(*level);
    }

    Engine::SceneManager& Scenes() { return run.Runtime().Scenes(); }
    Coins::CoinsManager& Coins() {
        return run.Runtime().Containers().ForScene(*level)->Resolve<Coins::CoinsManager>();
    }
    Configs::CoinsConfig& CoinsConfig() {
        return run.Runtime().Containers().Project().Resolve<Configs::CoinsConfig>();
    }
    Configs::WaveConfig& WaveConfig() { return *ConfigRefs::Instance()->WaveConfig; }
    GameController& Game() { return *GameController::Instance(); }
    int64_t CoinCount() { return Game().Coins.Value(); }

    Props::PropView& Prop(Vector3 offset, const char* name = "Crate") {
        return *Scenes().Instantiate(name, kOrigin + offset).GetComponent<Props::PropView>();
    }
    Coins::CoinView& PlacedCoin(Vector3 offset) {
        return *Scenes().Instantiate("Coin", kOrigin + offset).GetComponent<Coins::CoinView>();
    }
    static Engine::Physics::Rigidbody& Body(Props::PropView& p) {
        return *p.gameObject().GetComponent<Engine::Physics::Rigidbody>();
    }
    /// A push by the wave spawned at `spawnTime`, outward along +X and a little up.
    static Waves::PushCommand Wave(Waves::PushableBase& target, float spawnTime) {
        return Waves::PushCommand(target, glm::normalize(Vector3(1, 0.3f, 0)), spawnTime, 0.5f, false);
    }
    /// Frames of 1/60 s until `done` or `seconds` of game time have passed; false on time-out.
    template <typename F>
    bool RunUntil(F done, float seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 60); ++i) {
            if (done()) return true;
            run.Frames(1);
        }
        return done();
    }
    int CountEvents(const std::string& name) { return static_cast<int>(run.Events(name).size()); }

    TestSupport::GameRun run;
    Engine::Scene* level = nullptr;
};

}  // namespace PushablesTests
