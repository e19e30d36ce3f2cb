// The tap-fast meter in the real main scene: it attaches to each started level's player through
// the bridge, and the final wave's radius it picks lasts until the next level load.
#include <gtest/gtest.h>

#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "game/camera/TimeController.h"
#include "game/finish/TapFastView.h"
#include "game/flow/GameRun.h"
#include "game/session/GameController.h"
#include "game/session/IPlayerController.h"
#include "game/session/LevelScenesBridge.h"
#include "game/session/RuntimeGameState.h"
#include "game/waves/WavesManager.h"

using TestSupport::GameRun;

TEST(TapFastInGame, TheStartedLevelsLeapOpensTheMeterAndItsWaveTakesThePickedRadius) {
    GameRun run;
    run.Frames(40);
    auto& project = run.Runtime().Containers().Project();
    auto& bridge = project.Resolve<Brimvale::LevelScenesBridge>();
    ASSERT_NE(bridge.PlayerController, nullptr);
    project.Resolve<Brimvale::RuntimeGameState>().OnLevelStarted.Raise();

    Engine::GameObject* buttonObject =
        run.Runtime().Scenes().DontDestroyOnLoadScene().Find("Tap Fast Button");
    ASSERT_NE(buttonObject, nullptr);
    EXPECT_FALSE(buttonObject->ActiveSelf());
    bridge.PlayerController->OnFinishJump.Raise();
    EXPECT_TRUE(buttonObject->ActiveSelf());
    EXPECT_TRUE(Brimvale::Controllers::TimeController::Instance()->FinishSequenceRunning());
    for (int i = 0; i < 8; ++i) {
        buttonObject->GetComponent<Engine::Ui::Button>()->Click();
        run.Frames(4);
    }
    bridge.PlayerController->OnFinishWave.Raise();
    run.Frames(1);
    auto& waves = *Brimvale::Waves::WavesManager::Instance();
    ASSERT_EQ(run.Events("tap_fast").size(), 1u);
    const int picked = run.Events("tap_fast")[0]["radius"];
    EXPECT_GT(picked, 6);
    EXPECT_EQ(waves.Radius, picked);
    EXPECT_FALSE(buttonObject->ActiveSelf());

    // The next level takes the configured radius again.
    const int configured = waves.WaveConfig().Radius;
    ASSERT_NE(configured, picked);
    Brimvale::GameController::Instance()->RestartLevel();
    run.Frames(2);
    EXPECT_EQ(waves.Radius, configured);
}
