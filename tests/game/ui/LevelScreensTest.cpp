// The main menu, the win screen and the fail screen on the real main scene and level scenes: taps
// reach them through the scripted input, and they lead from level to level through the veil.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/input/ScriptedInput.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneDataError.h"
#include "engine/scene/SceneManager.h"
#include "engine/services/PreferenceStore.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/flow/GameRun.h"
#include "game/session/GameController.h"
#include "game/session/IPlayerController.h"
#include "game/session/LevelScenesBridge.h"
#include "game/session/RuntimeGameState.h"
#include "game/ui/FailScreenView.h"
#include "game/ui/MainMenuView.h"
#include "game/ui/WinScreenView.h"

using Brimvale::GameController;
using Brimvale::UI::FailScreenView;
using Brimvale::UI::MainMenuView;
using Brimvale::UI::WinScreenView;
using Engine::Services::PreferenceStore;
using nlohmann::json;
using TestSupport::GameRun;

namespace {

// The step by which taps look ahead, and the unit in which the fail screen's delay is counted.
constexpr double kFrame = 1.0 / 60;

// Runs the whole game without drawing it. Each test calls Boot first, which creates the run the
// other helpers rely on, then acts through taps or the views and reads the outcome from the
// objects, the saved preferences and the recorded events.
class LevelScreens : public ::testing::Test {
protected:
    // Starts the game on `level` with `coins` saved and runs until the veil over the load is gone.
    void Boot(int level, int coins = 0) {
        Engine::Screen::SetSize(540, 960);
        run = std::make_unique<GameRun>();
        // The level and coins are stored after the run is created and before its first frame, so
        // that the first load starts from them.
        PreferenceStore::SetInt("TmpLevel", level);
        PreferenceStore::SetInt("TmpCoins", coins);
        auto& state = run->Runtime().Containers().Project().Resolve<Brimvale::RuntimeGameState>();
        // Subscribed before any frame runs, because level 0 starts during its load and that start
        // would otherwise be missed.
        started = state.OnLevelStarted.Subscribe([this] { ++starts; });
        run->Frames(40);
        // One load exactly: a second would mean that the game had already moved on before the test
        // began.
        ASSERT_EQ(run->Events("level_loaded").size(), 1u);
    }
    void TearDown() override {
        // The signal belongs to the state held by the run, so the subscription ends before the run
        // is destroyed.
        started.Dispose();
        run.reset();
    }

    // Searches the scene that survives level loads, so the screens can be found both before and
    // after a restart or a continue.
    Engine::GameObject& Object(const std::string& name) {
        Engine::GameObject* go = run->Runtime().Scenes().DontDestroyOnLoadScene().Find(name);
        EXPECT_NE(go, nullptr) << name;
        return *go;
    }
    MainMenuView& Menu() { return *Object("Main Menu").GetComponent<MainMenuView>(); }
    GameController& Game() { return *GameController::Instance(); }
    std::string TextOf(const std::string& name) {
        return Object(name).GetComponent<Engine::Ui::Text>()->GetText();
    }
    // A tap (down, then up a tenth of a second later) at a point given as fractions of the screen.
    void Tap(float x, float y) {
        // Times are taken from the unscaled clock, so the tap does not depend on the game's time
        // scale. The press and the release are 0.1 s apart, about six frames, and so fall into
        // different frames.
        const double t = Engine::Time::unscaledTime();
        Engine::ScriptedInput script = Engine::ScriptedInput::FromJson(
            json::array({{{"t", t + 0.02}, {"pointer", "down"}, {"x", x}, {"y", y}},
                         {{"t", t + 0.12}, {"pointer", "up"}}}),
            "taps");
        while (!script.Finished()) {
            // The script is fed one frame ahead of the current time, so an event due in the coming
            // frame is queued before that frame runs. The loop ends after the frame that handles
            // the release.
            script.Feed(Engine::Time::unscaledTime() + kFrame);
            run->Frames(1);
        }
    }
    void TapOn(const std::string& name) {
        run->Frames(1);  // laid out as shown
        const Engine::Rect r = Object(name).GetComponent<Engine::Ui::RectTransform>()->ScreenRect();
        // The script takes fractions of the screen, so the centre in pixels is divided by the
        // screen size: x = 270 on the 540 wide screen becomes 0.5.
        Tap((r.x + r.width / 2) / Engine::Screen::Width(), (r.y + r.height / 2) / Engine::Screen::Height());
    }
    // The `shown` values of the "screen" events of one view, in order.
    std::vector<bool> Shown(const std::string& view) const {
        std::vector<bool> out;
        for (const json& e : run->Events("screen"))
            if (e["name"] == view) out.push_back(e["shown"]);
        return out;
    }
    // Counts the starts that reached the analytics, whereas the starts field counts the signal
    // itself; comparing both shows that one start gives one report.
    int LevelStartsReported() const {
        int n = 0;
        for (const json& e : run->Events("analytics"))
            if (e["name"] == "level_start") ++n;
        return n;
    }

    std::unique_ptr<GameRun> run;
    Engine::Subscription started;
    // Never reset within a test, so it adds up over all loads: after a restart and a second tap it
    // reads 2.
    int starts = 0;
};

}  // namespace

TEST_F(LevelScreens, MainMenuWaitsForATapAfterEveryLoadAndKeepsItFromTheJoystick) {
    Boot(1);
    EXPECT_TRUE(Menu().IsShown());
    EXPECT_EQ(starts, 0);
    EXPECT_EQ(Shown("MainMenuView"), std::vector<bool>{true});

    // Down in the joystick's own area: the menu takes the touch, the character stays put.
    Tap(0.5f, 0.75f);
    // A single tap gives one start and one report, and the menu is gone when the tap has been
    // handled.
    EXPECT_EQ(starts, 1);
    EXPECT_EQ(LevelStartsReported(), 1);
    EXPECT_FALSE(Menu().IsShown());
    EXPECT_FALSE(Object("Main Menu").ActiveSelf());
    // The tap lies where the joystick would take it, so a lack of player state events shows that
    // the touch did not get through to the character.
    EXPECT_TRUE(run->Events("player_state").empty());
    Tap(0.5f, 0.75f);  // the menu is gone: nothing starts twice
    EXPECT_EQ(starts, 1);

    // The same level again: the menu is back and waits for its own tap.
    Game().RestartLevel();
    // Two frames are enough for the menu to be back, while the count still at 1 shows that the
    // restart did not start the level by itself.
    run->Frames(2);
    EXPECT_TRUE(Menu().IsShown());
    EXPECT_EQ(starts, 1);
    // Lets the veil over the load clear first, as it would take the tap meant for the menu.
    run->Frames(30);
    // A different spot from the first tap, near the top, as the menu accepts taps away from its
    // centre too.
    Tap(0.3f, 0.2f);
    EXPECT_EQ(starts, 2);
    // One pair of shown and hidden for each load; the extra tap in between added no event.
    EXPECT_EQ(Shown("MainMenuView"), (std::vector<bool>{true, false, true, false}));
}

TEST_F(LevelScreens, LevelZeroStartsWithItsLoadWithoutTheMenu) {
    Boot(0);
    // No tap was made, so this start came from the load itself.
    EXPECT_EQ(starts, 1);
    EXPECT_FALSE(Menu().IsShown());
    EXPECT_TRUE(Shown("MainMenuView").empty());
    std::vector<json> reported;
    for (const json& e : run->Events("analytics"))
        if (e["name"] == "level_start") reported.push_back(e);
    // Stops here unless there is exactly one report, as the lines below index into the list.
    ASSERT_EQ(reported.size(), 1u);
    EXPECT_EQ(reported[0]["frame"], run->Events("level_loaded")[0]["frame"]) << "during the load's handling";
    // The reported name counts from one, so level 0 appears as level_1.
    EXPECT_EQ(reported[0]["params"]["level_name"], "level_1");
}

TEST_F(LevelScreens, ContinuePaysTheRewardOnceAndOpensTheNextLevelUnderTheVeil) {
    Boot(3, 40);
    // Dismisses the main menu, which would otherwise still be up when the win screen opens. This
    // is also the first of the two clicks counted below.
    Tap(0.5f, 0.5f);
    WinScreenView& win = *WinScreenView::Instance();
    win.ShowHide(true);
    // The repeated call must not add a second shown event; the event list at the end of the test
    // checks this.
    win.ShowHide(true);  // already up: it shows once
    run->Frames(1);
    EXPECT_EQ(TextOf("Win Level Title"), "LEVEL 3");
    EXPECT_EQ(TextOf("Win Reward Text"), "+150");
    EXPECT_FALSE(Object("Level Info").ActiveSelf());

    // A second tap while the veil comes in lands on the veil, not on the button.
    TapOn("Continue Button");
    TapOn("Continue Button");
    // 40 saved coins plus the reward of 150 make 190; a second payment would make 340. The balance
    // is checked before the next level has loaded.
    EXPECT_EQ(Game().Coins.Value(), 190);
    EXPECT_EQ(run->Events("ui_click").size(), 2u) << "the menu's tap and one continue";
    EXPECT_TRUE(win.IsShown()) << "the panel stays under the veil until the next load";

    // Long enough for the veil to close, the next level to load and the veil to open again.
    run->Frames(30);
    ASSERT_EQ(run->Events("level_loaded").size(), 2u);
    EXPECT_EQ(run->Events("level_loaded")[1]["level"], 4);
    // Nothing here hides the panel explicitly; the load of the next level does it and brings the
    // level information back.
    EXPECT_FALSE(win.IsShown());
    EXPECT_FALSE(Object("Win Panel").ActiveSelf());
    EXPECT_TRUE(Object("Level Info").ActiveSelf());
    EXPECT_TRUE(Menu().IsShown());
    EXPECT_EQ(Shown("WinScreenView"), (std::vector<bool>{true, false}));
    // The reward was paid before the next level's save.
    EXPECT_EQ(PreferenceStore::GetInt("TmpCoins"), 190);
    EXPECT_EQ(PreferenceStore::GetInt("TmpLevel"), 4);
}

TEST_F(LevelScreens, DeathShowsTheFailScreenAfterTwoSecondsAndRestartReplaysTheLevel) {
    Boot(2, 40);
    Tap(0.5f, 0.5f);
    auto& bridge = run->Runtime().Containers().Project().Resolve<Brimvale::LevelScenesBridge>();
    // The controller is used right below, so the test ends here if the loaded level did not
    // provide one.
    ASSERT_NE(bridge.PlayerController, nullptr);
    // Damage goes through the same interface the game uses, so the death and the delayed fail
    // screen follow without further help from the test.
    bridge.PlayerController->TakeDamage(100);
    run->Frames(1);
    ASSERT_EQ(run->Events("player_died").size(), 1u);
    const double died = run->Events("player_died")[0]["time"];
    FailScreenView& fail = *FailScreenView::Instance();
    // 2.0 / kFrame is 120 frames, so this runs 117, which is 1.95 s after the death and still too
    // early. The four frames that follow bring it to 121, just past two seconds.
    run->Frames(int(2.0 / kFrame) - 3);
    EXPECT_FALSE(fail.IsShown());
    run->Frames(4);
    ASSERT_TRUE(fail.IsShown());
    ASSERT_EQ(run->Events("level_failed").size(), 1u);
    EXPECT_EQ(run->Events("level_failed")[0]["level"], 2);
    // The delay can only end on a frame, so the screen may come up to one frame away from the
    // exact two seconds; the tiny extra term covers rounding.
    EXPECT_NEAR(run->Events("level_failed")[0]["time"].get<double>() - died, 2.0, kFrame + 1e-6);
    EXPECT_EQ(TextOf("Fail Level Title"), "LEVEL 2");
    EXPECT_FALSE(Object("Level Info").ActiveSelf());

    // Remembered before the restart so that the second load can be compared with it: a retry must
    // open the same scene, not just the same number.
    const std::string scene = run->Events("level_loaded")[0]["scene"];
    TapOn("Restart Button");
    run->Frames(30);
    ASSERT_EQ(run->Events("level_loaded").size(), 2u);
    EXPECT_EQ(run->Events("level_loaded")[1]["scene"], scene);
    EXPECT_EQ(Game().LevelNumber.Value(), 2);
    // The balance is still the saved 40, as a lost level pays nothing.
    EXPECT_EQ(Game().Coins.Value(), 40);
    EXPECT_FALSE(fail.IsShown());
    EXPECT_TRUE(Menu().IsShown());
    EXPECT_EQ(Shown("FailScreenView"), (std::vector<bool>{true, false}));
    EXPECT_TRUE(run->Events("level_won").empty());
}

// Needs no running game: each case loads a small scene built in memory with one faulty component
// and expects an error that tells a scene's author where to look.
TEST(LevelScreensData, BadSettingsNameTheirComponentAndField) {
    // Each row breaks one setting: a missing or null reference, a reference to an object without
    // the needed component, or a duration out of range. The field named last is the one the
    // message must mention; the fields before it in the row are valid.
    struct Case {
        const char* component;
        const char* settings;
        const char* field;
    } cases[] = {
        {"Brimvale::UI::MainMenuView", R"({})", "_fullscreenButton"},
        {"Brimvale::UI::MainMenuView", R"({"_fullscreenButton": "#button", "_pulseDuration": 0})",
         "_pulseDuration"},
        {"Brimvale::UI::WinScreenView", R"({"_winScreenView": "#panel", "_levelNumberText": "#title"})",
         "_continueButton"},
        {"Brimvale::UI::WinScreenView",
         R"({"_winScreenView": "#panel", "_continueButton": "#title", "_levelNumberText": "#title"})",
         "_continueButton"},
        {"Brimvale::UI::FailScreenView",
         R"({"_failScreenView": null, "_restartButton": "#button", "_levelNumberText": "#title"})",
         "_failScreenView"},
        {"Brimvale::UI::FailScreenView",
         R"({"_failScreenView": "#panel", "_restartButton": "#button", "_levelNumberText": "#button"})",
         "_levelNumberText"},
        {"Brimvale::UI::FailScreenView",
         R"({"_failScreenView": "#panel", "_restartButton": "#button", "_levelNumberText": "#title",
             "_popDuration": -1})",
         "_popDuration"},
    };
    for (const Case& c : cases) {
        json component = json::parse(c.settings);
        component["type"] = c.component;
        // The references of the form #id resolve to these objects. The panel has no components,
        // the title has only a text and the button has an image and a button, so #title works as a
        // level number but fails as a button, and #button the other way round.
        json data = {
            {"objects",
             {{{"name", "Screen"}, {"components", {component}}},
              {{"id", "panel"}, {"name", "Panel"}},
              {{"id", "title"}, {"name", "Title"}, {"components", {{{"type", "Engine::Ui::Text"}}}}},
              {{"id", "button"},
               {"name", "Button"},
               {"components", {{{"type", "Engine::Ui::Image"}}, {{"type", "Engine::Ui::Button"}}}}}}}};
        // A new manager for each case, so nothing from an earlier load is carried over.
        Engine::SceneManager scenes;
        try {
            scenes.LoadSceneFromData("Bad", data, "scenes/Bad.json");
            // Reached only if the bad settings were accepted. It records the failure without
            // stopping, so the remaining cases still run.
            ADD_FAILURE() << c.component << " loaded with " << c.settings;
        } catch (const Engine::SceneDataError& e) {
            const std::string what = e.what();
            // The message must hold the component type, the field and the file path together,
            // since one of them alone would not lead to the faulty entry.
            EXPECT_NE(what.find(c.component), std::string::npos) << what;
            EXPECT_NE(what.find(c.field), std::string::npos) << what;
            EXPECT_NE(what.find("scenes/Bad.json"), std::string::npos) << what;
        }
    }
}
