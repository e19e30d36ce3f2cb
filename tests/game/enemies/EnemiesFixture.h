// The real main scene and level 0, with a small test level loaded over them: a level installer,
// a wide floor far from level 0's platforms and a navigation surface on it. Enemies and bosses are
// made from their templates into the test level and chase a stand-in player whose position the
// test sets and whose damage it counts.
#pragma once

#include <gtest/gtest.h>

#include "../flow/GameRun.h"
#include "engine/core/Time.h"
#include "engine/scene/SceneManager.h"
#include "game/core/ConfigRefs.h"
#include "game/enemies/EnemiesManager.h"
#include "game/enemies/EnemyView.h"
#include "game/pushables/CoinsManager.h"
#include "game/session/GameController.h"
#include "game/session/IPlayerController.h"
#include "game/waves/PushCommand.h"

namespace EnemiesTests {

using namespace Brimvale;
using Brimvale::Enemies::EEnemyState;
using Brimvale::Enemies::EnemiesManager;
using Brimvale::Enemies::EnemyView;
using Engine::Vector3;

/// Where the test level's floor is centred; its top is at y = 0.
inline const Vector3 kOrigin{100, 0, 0};

/// Stands where the test puts it and counts the damage it takes.
class StandInPlayer : public Player::IPlayerController {
public:
    StandInPlayer() { IsLevelStarted = true; }
    Vector3 position{0};
    int damage = 0;
    Vector3 Position() const override { return position; }
    bool IsDead() const override { return false; }
    bool IsFinish() const override { return false; }
    bool CanStartSuperPowerJump() const override { return false; }
    void SuperPowerJumpStart() override {}
    void SuperPowerJumpEnd() override {}
    void TakeDamage(int d) override { damage += d; }
    void StartFinishScene() override {}
};

class EnemiesTest : public ::testing::Test {
protected:
    void SetUp() override {
        run.Frames(3);  // the main scene, then level 0
        nlohmann::json data = nlohmann::json::parse(R"({
          "objects": [
            { "name": "Level Installer", "components": [ { "type": "Brimvale::Installers::LevelSceneInstaller" } ] },
            { "name": "Navigation", "components": [ { "type": "Engine::Nav::NavMeshSurface" } ] },
            { "name": "Test Floor", "position": [100, -0.5, 0],
              "components": [ { "type": "Engine::Physics::BoxCollider", "size": [40, 1, 40] } ] }
          ] })");
        level = &Scenes().LoadSceneFromData("Enemies Test", data, "enemies-test.json");
        Scenes().SetActiveScene(*level);
        // Level 0's own enemies (if any) are not part of these tests.
        if (Manager().EnemiesTotal() > 0) Manager().OnLevelClosed();
        player.position = kOrigin;
        EnemyView::SetBossDeathAnimCounter(0);
    }

    Engine::SceneManager& Scenes() { return run.Runtime().Scenes(); }
    EnemiesManager& Manager() { return *EnemiesManager::Instance(); }
    Configs::EnemyConfig& EnemyConfig() { return *ConfigRefs::Instance()->EnemyConfig; }
    Configs::WaveConfig& WaveConfig() { return *ConfigRefs::Instance()->WaveConfig; }
    Coins::CoinsManager& Coins() {
        return run.Runtime().Containers().ForScene(*level)->Resolve<Coins::CoinsManager>();
    }
    int64_t CoinCount() { return GameController::Instance()->Coins.Value(); }

    /// An enemy (or "Boss") at `offset` from the floor's centre, chasing the stand-in player.
    EnemyView& Spawn(Vector3 offset, const char* name = "Enemy") {
        EnemyView& e = *Scenes().Instantiate(name, kOrigin + offset).GetComponent<EnemyView>();
        e.SetPlayerController(&player);
        e.SetCoinsManager(&Coins());
        return e;
    }
    /// A push by the wave spawned at `spawnTime`.
    static Waves::PushCommand Wave(EnemyView& target, float spawnTime, Vector3 dir = {0, 0.6f, 0.8f},
                                   float proximity = 0.5f, bool super = false) {
        return Waves::PushCommand(target, dir, spawnTime, proximity, super);
    }
    /// Frames of 1/60 s until `done` or `seconds` of real time have passed; false on time-out.
    template <typename F>
    bool RunUntil(F done, float seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 60); ++i) {
            if (done()) return true;
            run.Frames(1);
        }
        return done();
    }
    /// The `to` states of the object's enemy_state events, in order.
    std::vector<std::string> StatesOf(const std::string& object) {
        std::vector<std::string> out;
        for (auto& e : run.Events("enemy_state"))
            if (e["object"] == object) out.push_back(e["to"].get<std::string>());
        return out;
    }

    TestSupport::GameRun run;
    Engine::Scene* level = nullptr;
    StandInPlayer player;
};

}  // namespace EnemiesTests
