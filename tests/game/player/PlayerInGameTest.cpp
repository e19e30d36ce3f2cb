// The character in the real main and level scenes: the level container's bindings, the bridge, and
// the hero's authored jump whose landing event ends the super jump.
#include <gtest/gtest.h>

#include "../flow/GameRun.h"
#include "engine/di/SceneContexts.h"
#include "engine/runtime/Runtime.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/Transform.h"
#include "engine/services/PreferenceStore.h"
#include "engine/ui/Button.h"
#include "game/session/GameController.h"
#include "game/session/IPlayerController.h"
#include "game/session/IPlayerView.h"
#include "game/session/LevelScenesBridge.h"
#include "game/session/RuntimeGameState.h"

namespace {
// Resolved from the project container, not from a level's own, which is why the tests can hold one
// reference to the bridge while levels are replaced.
Brimvale::LevelScenesBridge& Bridge(TestSupport::GameRun& run) {
    return run.Runtime().Containers().Project().Resolve<Brimvale::LevelScenesBridge>();
}
}  // namespace

TEST(PlayerInGame, EachLevelBindsAFreshCharacterThatTheBridgeCarries) {
    TestSupport::GameRun run;
    // Set before the first frames run, because those bring up the main scene and then the level.
    Engine::Services::PreferenceStore::SetInt("TmpLevel", 1);
    run.Frames(3);
    Brimvale::LevelScenesBridge& bridge = Bridge(run);
    ASSERT_NE(bridge.PlayerController, nullptr);
    ASSERT_NE(bridge.PlayerView, nullptr);
    // Belongs to the first level and must not be touched after RestartLevel(); later checks go
    // through the bridge's pointer again.
    Brimvale::Player::IPlayerController& first = *bridge.PlayerController;
    EXPECT_EQ(first.Position(), bridge.PlayerView->Position());
    EXPECT_NEAR(first.Position().y, 0, 0.05) << "feet on the floor";
    run.Runtime().Containers().Project().Resolve<Brimvale::RuntimeGameState>().OnLevelStarted.Raise();
    // 10 - 4 leaves 6. The damage is there so that the 10 seen after the restart proves a new
    // character and not an unhurt old one.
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
    // The pointers return to null once the level is gone, so code that reads the bridge between
    // levels has to check them.
    EXPECT_EQ(bridge.PlayerController, nullptr);
    EXPECT_EQ(bridge.PlayerView, nullptr);
    EXPECT_EQ(bridge.CoinsManager, nullptr);
}

TEST(PlayerInGame, SuperJumpFromTheChargedButtonLandsOnTheHerosGroundHitWithOneCircularWave) {
    TestSupport::GameRun run;
    Engine::Services::PreferenceStore::SetInt("TmpLevel", 2);  // the super power opens at level 2
    run.Frames(3);
    run.Runtime().Containers().Project().Resolve<Brimvale::RuntimeGameState>().OnLevelStarted.Raise();
    // The key comes before the search for the button, which is expected to be charged and shown by
    // then.
    run.PressKey("S");
    Engine::Ui::Button* button = nullptr;
    for (auto* b :
         run.Runtime().Scenes().DontDestroyOnLoadScene().FindObjectsOfType<Engine::Ui::Button>(true))
        if (b->gameObject().Name() == "Super Power Button") button = b;
    ASSERT_NE(button, nullptr);
    // Being found is not enough: the button lives in the scene that survives level changes and may
    // be there while hidden, so its visibility is asserted separately before the click.
    ASSERT_TRUE(button->gameObject().ActiveInHierarchy()) << "charged and shown";
    button->Click();
    run.Frames(90);  // the landing event comes 0.8 s into the jump

    int groundHits = 0;
    // Each comparison adds 0 or 1, which counts the landing events that fired in the jump state
    // and leaves out those of other animations.
    for (auto& e : run.Events("anim_event"))
        groundHits += e["name"] == "OnGroundHit" && e["state"] == "Jump Attack";
    EXPECT_EQ(groundHits, 1);
    auto waves = run.Events("wave_spawned");
    ASSERT_EQ(waves.size(), 1u);
    // A null direction marks a circular wave; a slash writes an [x, z] pair here.
    EXPECT_TRUE(waves[0]["dir"].is_null());
    std::vector<std::string> path;
    // Stays at -1 if the machine never leaves SuperAttack, and then the comparison with the wave's
    // frame fails.
    int landingFrame = -1;
    for (auto& e : run.Events("player_state")) {
        path.push_back(e["from"].get<std::string>() + ">" + e["to"].get<std::string>());
        if (e["from"] == "SuperAttack") landingFrame = e["frame"];
    }
    // Further transitions may follow within the 90 frames, so only the first two are fixed.
    ASSERT_GE(path.size(), 2u);
    EXPECT_EQ(path[0], "Idle>SuperAttack");
    EXPECT_EQ(path[1], "SuperAttack>Idle");
    // The wave and the return to Idle must fall in the same frame, which ties both to the landing
    // event and not to a timer of their own.
    EXPECT_EQ(landingFrame, waves[0]["frame"]);
    auto charge = run.Events("super_charge");
    ASSERT_FALSE(charge.empty());
    EXPECT_EQ(charge.back()["value"], 0.0) << "the press empties the charge";
}
