// The character in the real main and level scenes: the level container's bindings, the bridge, and
// the hero's authored jump whose landing event ends the super jump.
#include <gtest/gtest.h>

#include "../flow/GameRun.h"
#include "engine/di/SceneContexts.h"
#include "engine/runtime/Runtime.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/Transform.h"
#include "engine/services/PreferenceStore.h"
#include "game/flow/GameController.h"
#include "game/flow/LevelScenesBridge.h"
#include "game/player/IPlayerController.h"
#include "game/player/IPlayerView.h"

namespace {
Brimvale::LevelScenesBridge& Bridge(TestSupport::GameRun& run) {
    return run.Runtime().Containers().Project().Resolve<Brimvale::LevelScenesBridge>();
}
}  // namespace

TEST(PlayerInGame, EachLevelBindsAFreshCharacterThatTheBridgeCarries) {
    TestSupport::GameRun run;
    Engine::Services::PreferenceStore::SetInt("TmpLevel", 1);
    run.Frames(3);
    Brimvale::LevelScenesBridge& bridge = Bridge(run);
    ASSERT_NE(bridge.PlayerController, nullptr);
    ASSERT_NE(bridge.PlayerView, nullptr);
    Brimvale::Player::IPlayerController& first = *bridge.PlayerController;
    EXPECT_EQ(first.Position(), bridge.PlayerView->Position());
    EXPECT_NEAR(first.Position().y, 0, 0.05) << "feet on the floor";
    first.TakeDamage(4);
    EXPECT_EQ(first.HealthCur.Value(), 6);

    Brimvale::GameController::Instance()->RestartLevel();
    run.Frames(3);
    ASSERT_NE(bridge.PlayerController, nullptr);
    EXPECT_EQ(bridge.PlayerController->HealthCur.Value(), 10) << "health is not carried over";
    EXPECT_FALSE(bridge.PlayerController->IsDead());

    // A level scene that goes without a successor leaves nothing behind in the bridge.
    run.Runtime().Scenes().UnloadSceneAsync("NLevel 1");
    run.Frames(3);
    EXPECT_EQ(run.Runtime().Scenes().GetSceneByName("NLevel 1"), nullptr);
    EXPECT_EQ(bridge.PlayerController, nullptr);
    EXPECT_EQ(bridge.PlayerView, nullptr);
    EXPECT_EQ(bridge.CoinsManager, nullptr);
}

TEST(PlayerInGame, SuperJumpLandsOnTheHerosGroundHitWithOneCircularWave) {
    TestSupport::GameRun run;
    Engine::Services::PreferenceStore::SetInt("TmpLevel", 1);
    run.Frames(3);
    Brimvale::Player::IPlayerController* player = Bridge(run).PlayerController;
    ASSERT_NE(player, nullptr);
    ASSERT_TRUE(player->CanStartSuperPowerJump());
    player->SuperPowerJumpStart();
    run.Frames(90);  // the landing event comes 0.8 s into the jump
    auto hits = run.Events("anim_event");
    int groundHits = 0;
    for (auto& e : hits) groundHits += e["name"] == "OnGroundHit" && e["state"] == "Jump Attack";
    EXPECT_EQ(groundHits, 1);
    auto waves = run.Events("wave_spawned");
    ASSERT_EQ(waves.size(), 1u);
    EXPECT_TRUE(waves[0]["dir"].is_null());
    auto states = run.Events("player_state");
    ASSERT_EQ(states.size(), 2u);
    EXPECT_EQ(states[0]["to"], "SuperAttack");
    EXPECT_EQ(states[1]["from"], "SuperAttack");
    EXPECT_EQ(states[1]["to"], "Idle");
    EXPECT_EQ(states[1]["frame"], waves[0]["frame"]);
}
