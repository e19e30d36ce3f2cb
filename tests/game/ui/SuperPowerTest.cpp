/*
 * Runs the game on a saved level and charge and follows the super power button through its locked,
 * charging and ready states. A kill raised on the enemies manager adds to the game controller's
 * charge, and the view turns that into its state, fill, icons and pulse. A press goes back through
 * the bridge to the test's player and spends the charge. Each test calls Open first, because the
 * level and charge must be saved before the first frame, and then StartLevel, because the button
 * stays hidden until then.
 */
#include "game/ui/SuperPowerView.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/services/PreferenceStore.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "game/enemies/EnemiesManager.h"
#include "game/flow/GameRun.h"
#include "game/session/GameController.h"
#include "game/session/LevelScenesBridge.h"
#include "game/session/RuntimeGameState.h"
#include "support/TestPlayer.h"

using Brimvale::GameController;
using Brimvale::UI::ESuperState;
using Brimvale::UI::SuperPowerView;

namespace {
// The main scene's super power button on a saved level with an empty charge, the level's player
// behind the bridge replaced by a stand-in.
class SuperPower : public ::testing::Test {
protected:
    // Open(1, 0.5f) saves TmpLevel 1 and TmpCharge 0.500000. The order matters: the file is
    // written, the store is opened on it, and only then do frames run and load the level.
    void Open(int level, float charge = 0) {
        TestSupport::GameRun::Save(run.PrefsPath(), R"({"version": 1, "values": {"TmpLevel": )" +
                                                        std::to_string(level) + R"(, "TmpCharge": )" +
                                                        std::to_string(charge) + "}}");
        Engine::Services::PreferenceStore::Open(run.PrefsPath());
        run.Frames(3);
        ASSERT_EQ(run.Events("level_loaded").size(), 1u);
        // From here a press reaches the test's player, whose dead and finish flags decide whether
        // the jump may start and whose superJumps counts the launches.
        Project().Resolve<Brimvale::LevelScenesBridge>().PlayerController = &player;
        view = SuperPowerView::Instance();
        ASSERT_NE(view, nullptr);
        button = Find("Super Power Button").GetComponent<Engine::Ui::Button>();
    }
    Engine::Di::Container& Project() { return run.Runtime().Containers().Project(); }
    Brimvale::RuntimeGameState& State() { return Project().Resolve<Brimvale::RuntimeGameState>(); }
    void StartLevel() { State().OnLevelStarted.Raise(); }
    bool Charged() { return State().IsSuperPowerCharged.Value(); }
    // The button belongs to the scene that survives level loads, so the lookup goes there and not
    // to the active scene. Hidden objects are found too.
    Engine::GameObject& Find(const std::string& name) {
        Engine::GameObject* go = run.Runtime().Scenes().DontDestroyOnLoadScene().Find(name);
        EXPECT_NE(go, nullptr) << name;
        return *go;
    }
    void Kill(bool superWave = false) {
        Brimvale::Enemies::EnemiesManager::Instance()->EnemyDied.Raise(superWave);
    }
    // A fraction where 1 is full. It is not capped and can pass 1, while the fill image stops at
    // 1.
    float Charge() { return GameController::Instance()->Charge.Value(); }
    float Fill() { return Find("Super Power Fill").GetComponent<Engine::Ui::Image>()->FillAmount(); }
    bool Shown() { return button->gameObject().ActiveSelf(); }

    TestSupport::GameRun run;
    TestSupport::TestPlayerController player;
    SuperPowerView* view = nullptr;
    Engine::Ui::Button* button = nullptr;
};
}  // namespace

TEST_F(SuperPower, OrdinaryKillsChargeItAndTheSeventeenthMakesItReady) {
    Open(2);
    EXPECT_FALSE(Shown()) << "hidden from the load until the level starts";
    StartLevel();
    EXPECT_TRUE(Shown());
    // Each ordinary kill adds 0.06, so sixteen give 0.96, just short of full, and the seventeenth
    // gives 1.02.
    for (int i = 0; i < 16; ++i) Kill();
    EXPECT_EQ(view->State(), ESuperState::Charging);
    EXPECT_NEAR(Charge(), 0.96f, 1e-5);
    EXPECT_NEAR(Fill(), 0.96f, 1e-5);
    EXPECT_FALSE(button->Interactable());
    Kill(true);
    EXPECT_NEAR(Charge(), 0.96f, 1e-5) << "a super wave's kill adds nothing";
    Kill();
    EXPECT_EQ(view->State(), ESuperState::Ready);
    EXPECT_TRUE(Charged());
    EXPECT_TRUE(button->Interactable());
    EXPECT_TRUE(view->Pulsing());
    EXPECT_TRUE(Find("Super Power Icon Ready").ActiveSelf());
    EXPECT_FALSE(Find("Super Power Icon Charging").ActiveSelf());
    EXPECT_FLOAT_EQ(Fill(), 1);

    run.Frames(10);  // part way up the pulse
    const float scale = button->transform().LocalScale().x;
    EXPECT_GT(scale, 1.0f);
    Kill();
    EXPECT_NEAR(Charge(), 1.08f, 1e-5) << "ready kills keep adding";
    EXPECT_TRUE(view->Pulsing());
    // No frame has run since the kill, so an equal scale means the restarted pulse carries on from
    // the current size instead of jumping back to 1.
    EXPECT_FLOAT_EQ(button->transform().LocalScale().x, scale)
        << "the new pulse starts where the old one was";
    EXPECT_FLOAT_EQ(Fill(), 1);

    run.Frames(1);
    auto traced = run.Events("super_charge");
    // Sixteen kills, the one that made it ready and the one after it make 18. The super wave's
    // kill leaves no line.
    ASSERT_EQ(traced.size(), 18u);
    EXPECT_NEAR(traced.back()["value"].get<float>(), 1.08f, 1e-5);
}

TEST_F(SuperPower, PressLaunchesTheJumpOnlyWhenTheCharacterCan) {
    Open(4);
    StartLevel();
    button->Click();
    EXPECT_EQ(player.superJumps, 0) << "not pressable while charging";
    // The S key fills the charge to 1 whatever it was; the locked test uses it from 0.5.
    run.PressKey("S");
    EXPECT_EQ(view->State(), ESuperState::Ready);
    EXPECT_FLOAT_EQ(Charge(), 1);

    // Each flag is set alone, so either one must be enough to block the jump. Clearing it again
    // keeps the cases apart.
    for (bool* blocked : {&player.dead, &player.finish}) {
        *blocked = true;
        button->Click();
        EXPECT_EQ(player.superJumps, 0);
        EXPECT_FLOAT_EQ(Charge(), 1) << "the charge is kept";
        *blocked = false;
    }
    // A jump that starts resets everything at once: charge to 0, state to Charging, pulse stopped
    // and scale back to exactly 1.
    button->Click();
    EXPECT_EQ(player.superJumps, 1);
    EXPECT_FLOAT_EQ(Charge(), 0);
    EXPECT_EQ(view->State(), ESuperState::Charging);
    EXPECT_FALSE(Charged());
    EXPECT_FALSE(view->Pulsing());
    EXPECT_EQ(button->transform().LocalScale(), Engine::Vector3(1));

    State().OnFinishRunStarted.Raise();
    EXPECT_FALSE(Shown()) << "the finish run hides it";
    // Fills the charge again, which would make the button ready in mid-level, to show that a full
    // charge does not bring it back.
    run.PressKey("S");
    EXPECT_FALSE(Shown()) << "hidden for the rest of the level";
}

TEST_F(SuperPower, LockedOnTheFirstTwoLevelsWhateverTheCharge) {
    // Half a charge to start with shows that a kill on a locked level neither adds to the charge
    // nor clears it.
    Open(1, 0.5f);
    StartLevel();
    EXPECT_EQ(view->State(), ESuperState::Locked);
    EXPECT_FALSE(Shown());
    Kill();
    EXPECT_FLOAT_EQ(Charge(), 0.5f) << "kills add nothing";
    run.PressKey("S");
    EXPECT_FLOAT_EQ(Charge(), 1);
    EXPECT_EQ(view->State(), ESuperState::Locked);
    EXPECT_FALSE(Charged());
    EXPECT_FALSE(Shown());
    GameController::Instance()->LevelNumber = 0;
    // The level number is changed by hand here, so the view is told to work out its state again.
    // The charge is still 1, so at level 2 it goes straight from Locked to Ready.
    view->RefreshState();
    EXPECT_EQ(view->State(), ESuperState::Locked);
    GameController::Instance()->LevelNumber = 2;
    view->RefreshState();
    EXPECT_EQ(view->State(), ESuperState::Ready);
}

TEST_F(SuperPower, SavedFullChargeIsReadyWhenTheLevelStarts) {
    // A saved charge above 1 still counts as full. Only the level's start is missing, so the
    // button stays hidden until then.
    Open(3, 1.2f);
    EXPECT_FALSE(Shown());
    StartLevel();
    EXPECT_EQ(view->State(), ESuperState::Ready);
    EXPECT_TRUE(Shown());
}
