/*
 * Checks the tutorial at two levels. The first tests run the game frame by frame, change the
 * player's flags or raise a wave, and read which of four hint objects is active. The later ones
 * load a single hint from scene data and step the tween manager by hand, comparing positions,
 * scales and visibility with values worked out from the hint's settings. The two fixtures share no
 * state: one takes its time from game frames, the other from Run alone. Sequences depend on exact
 * frame counts, so adding or removing a frame in a test moves what its later checks see.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "../flow/GameRun.h"
#include "engine/routine/Routines.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneDataError.h"
#include "engine/scene/SceneManager.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/Image.h"
#include "game/session/GameController.h"
#include "game/session/LevelScenesBridge.h"
#include "game/session/RuntimeGameState.h"
#include "game/ui/Tutorial.h"
#include "game/ui/TutorialStep1.h"
#include "game/ui/TutorialStep2.h"
#include "game/ui/TutorialStep3.h"
#include "game/waves/WavesManager.h"
#include "support/FreshRun.h"
#include "support/TestPlayer.h"

using Brimvale::GameController;
using Brimvale::UI::Tutorial;
using Engine::Vector3;
using nlohmann::json;

namespace {

// The real main scene and level 0, with a tutorial of its own: four bare hint objects, a run state
// and a bridge of the test's, so that the scene's authored tutorial stays out of the way.
class TutorialFlow : public ::testing::Test {
protected:
    void SetUp() override {
        run.Frames(3);
        bridge.PlayerController = &player;
        player.IsLevelStarted = false;  // level 0 is loaded, its start to come
        Engine::Scene& scene = run.Runtime().Scenes().ActiveScene();
        Tutorial::Parts parts;
        // Addresses of the four part references, so that one index ties together a hint, its slot
        // and its digit in Shown().
        Engine::WeakRef<Engine::GameObject>* slots[] = {&parts.step1, &parts.step2, &parts.step3,
                                                        &parts.step4};
        for (int i = 0; i < 4; ++i) {
            hints[i] = &scene.CreateObject("Test Hint " + std::to_string(i + 1));
            hints[i]->SetActive(false);
            *slots[i] = hints[i];
        }
        parts.runtimeGameState = &state;
        parts.bridge = &bridge;
        tutorial = scene.CreateObject("Test Tutorial").AddComponent<Tutorial>();
        // Called last, once the hints, the run state and the bridge are all filled in.
        tutorial->SetParts(parts);
    }

    /// Which hints are shown, as "1000" for the first alone.
    std::string Shown() const {
        std::string s;
        for (auto* h : hints) s += h->ActiveSelf() ? '1' : '0';
        return s;
    }
    // Acts as the player's slash: the tutorial moves on when a wave is spawned.
    void Wave() {
        Brimvale::Waves::WavesManager::Instance()->OnSpawnWave.Raise({{0, 0}, Engine::Vector2{0, 1}, 5});
    }
    /// Frames until the shown hints change (at most `limit`); returns how many passed.
    int FramesUntilChange(int limit = 200) {
        // Compares the whole string, so a hint that appears counts as much as one that goes.
        const std::string before = Shown();
        for (int n = 1; n <= limit; ++n) {
            run.Frames(1);
            if (Shown() != before) return n;
        }
        // Nothing changed within the limit. Callers compare the result with about 60, so -1 fails
        // their check.
        return -1;
    }

    TestSupport::GameRun run;
    Brimvale::RuntimeGameState state;
    Brimvale::LevelScenesBridge bridge;
    TestSupport::TestPlayerController player;
    Engine::GameObject* hints[4] = {};
    Tutorial* tutorial = nullptr;
};

TEST_F(TutorialFlow, HintsFollowTheRunAndTwoSlashesThenTheClosingHintShowsForASecond) {
    ASSERT_EQ(GameController::Instance()->LevelNumber.Value(), 0);
    run.Frames(5);
    EXPECT_EQ(Shown(), "0000") << "nothing before the level starts";
    EXPECT_TRUE(tutorial->IsRunning());

    player.IsLevelStarted = true;
    run.Frames(1);
    EXPECT_EQ(Shown(), "1000");
    run.Frames(30);
    EXPECT_EQ(Shown(), "1000") << "the run hint waits for the character to run";

    player.IsRunning = true;
    run.Frames(1);
    EXPECT_EQ(Shown(), "0100");
    player.IsRunning = false;  // the slash stops the run; the hint now waits for a wave only
    run.Frames(20);
    EXPECT_EQ(Shown(), "0100");

    Wave();
    // One frame is enough to take the hint away; the one-second pause before the next hint starts
    // with the wave.
    run.Frames(1);
    EXPECT_EQ(Shown(), "0000");
    run.Frames(20);
    Wave();  // during the pause: not the slash the third hint asks for
    const int pause = FramesUntilChange();
    EXPECT_EQ(Shown(), "0010");
    // 21 frames had already passed since the first wave, the 1 and the 20 run above. At 60 frames
    // a second the rest of the pause is about 39, and 39 + 21 = 60.
    EXPECT_NEAR(pause + 21, 60, 2) << "one second after the first slash";
    run.Frames(30);
    EXPECT_EQ(Shown(), "0010");

    Wave();
    run.Frames(1);
    EXPECT_EQ(Shown(), "0000");
    // The second wave is followed by a pause of about 60 frames, and the closing hint then stays
    // for another 60 with no input.
    EXPECT_NEAR(FramesUntilChange(), 60, 2);
    EXPECT_EQ(Shown(), "0001");
    EXPECT_NEAR(FramesUntilChange(), 60, 2);
    EXPECT_EQ(Shown(), "0000");
    EXPECT_FALSE(tutorial->IsRunning());

    std::vector<int> steps;
    // The main scene's own tutorial may trace steps as well, so only those naming this test's hint
    // objects are kept.
    for (auto& e : run.Events("tutorial_step"))
        if (e["object"].get<std::string>().starts_with("Test Hint")) steps.push_back(e["step"]);
    EXPECT_EQ(steps, (std::vector<int>{1, 2, 3, 4}));
    // The scene's own tutorial may also show: the test's is the last to open and to close.
    auto screens = run.Events("screen");
    ASSERT_GE(screens.size(), 2u);
    EXPECT_EQ(screens.back()["name"], "Tutorial");
    EXPECT_EQ(screens.back()["shown"], false);
}

TEST_F(TutorialFlow, ARunUnderWayWhenTheFirstHintShowsHidesItAtTheNextCheck) {
    player.IsRunning = true;
    // Running before the level has started must not count: the tutorial still waits for the start.
    run.Frames(1);
    player.IsLevelStarted = true;
    // The first hint is shown even though the player already runs. The run is looked at only on
    // the following frame, which brings up the second hint.
    run.Frames(1);
    EXPECT_EQ(Shown(), "1000");
    run.Frames(1);
    EXPECT_EQ(Shown(), "0100");
}

TEST_F(TutorialFlow, TheLevelsEndTakesTheHintsAwayAndTheNextLevelZeroStartsAfresh) {
    run.Frames(1);
    player.IsLevelStarted = true;
    player.IsRunning = true;
    // The first frame shows hint one, the second sees the run and moves on to hint two.
    run.Frames(2);
    ASSERT_EQ(Shown(), "0100");
    // Won (or lost): the hints go at once.
    state.OnLevelWon.Raise();
    // No frame has run since the event, so the hints must be hidden by the event itself and not by
    // a later update.
    EXPECT_EQ(Shown(), "0000");
    EXPECT_FALSE(tutorial->IsRunning());
    // This wave would have ended the second hint. The 120 frames that follow are twice the
    // one-second pause, long enough for a leftover sequence to show the third.
    Wave();
    run.Frames(120);
    EXPECT_EQ(Shown(), "0000") << "nothing more shows over the win";
    // Level 0 loads again (a restart): the tutorial starts from its first hint with the level.
    player.IsLevelStarted = false;
    // Loading the level restarts the tutorial but shows nothing yet. The player is still marked as
    // running, and the first hint must appear all the same once the level starts.
    GameController::Instance()->OnLevelLoaded.Raise();
    EXPECT_TRUE(tutorial->IsRunning());
    run.Frames(5);
    EXPECT_EQ(Shown(), "0000");
    player.IsLevelStarted = true;
    run.Frames(1);
    EXPECT_EQ(Shown(), "1000");
    // Closed midway: gone again.
    GameController::Instance()->OnLevelClosed.Raise();
    EXPECT_EQ(Shown(), "0000");
    EXPECT_FALSE(tutorial->IsRunning());
    player.IsRunning = true;
    run.Frames(60);
    EXPECT_EQ(Shown(), "0000");
}

TEST(TutorialLevels, OnLevelOneOrLaterNoHintEverShows) {
    for (int level : {1, 6}) {
        // A new run for each level, so that no saved value, event or object is carried from level
        // 1 to level 6.
        TestSupport::GameRun run;
        TestSupport::GameRun::Save(
            run.PrefsPath(), R"({"version": 1, "values": {"TmpLevel": )" + std::to_string(level) + "}}");
        Engine::Services::PreferenceStore::Open(run.PrefsPath());
        run.Frames(3);
        ASSERT_EQ(GameController::Instance()->LevelNumber.Value(), level);
        Brimvale::RuntimeGameState state;
        Brimvale::LevelScenesBridge bridge;
        TestSupport::TestPlayerController player;
        bridge.PlayerController = &player;
        Engine::Scene& scene = run.Runtime().Scenes().ActiveScene();
        Engine::GameObject& hint = scene.CreateObject("Hint");
        hint.SetActive(false);
        Tutorial* tutorial = scene.CreateObject("Tutorial").AddComponent<Tutorial>();
        // One object fills all four hint slots, so a single check catches any step that shows.
        tutorial->SetParts({&hint, &hint, &hint, &hint, &state, &bridge});
        run.Frames(1);
        state.OnLevelStarted.Raise();
        player.IsRunning = true;
        // Looks after every frame, because a hint shown for only a moment would be missed by one
        // check at the end.
        for (int i = 0; i < 120; ++i) {
            run.Frames(1);
            EXPECT_FALSE(hint.ActiveSelf()) << "level " << level;
        }
        EXPECT_FALSE(tutorial->IsRunning());
        EXPECT_TRUE(run.Events("tutorial_step").empty()) << "level " << level;
        // The scene's own tutorial is quiet too.
        auto* authored = run.Runtime().Scenes().DontDestroyOnLoadScene().Find("Tutorial");
        ASSERT_NE(authored, nullptr);
        EXPECT_FALSE(authored->GetComponent<Tutorial>()->IsRunning()) << "level " << level;
    }
}

// One interface hint on a canvas of its own, built from scene data, with game and real time driven
// by hand.
json HintScene(const json& component, const json& children) {
    // The hint is stretched over the whole canvas and starts inactive, so a test decides when it
    // begins by activating it. In these nested braces, a list made up of string and value pairs
    // becomes a JSON object and any other list becomes an array.
    return {{"objects",
             {{{"name", "Canvas"},
               {"components", {{{"type", "Engine::Ui::Canvas"}}}},
               {"children",
                {{{"name", "Hint"},
                  {"active", false},
                  {"components",
                   {{{"type", "Engine::Ui::RectTransform"},
                     {"anchorMin", {0, 0}},
                     {"anchorMax", {1, 1}},
                     {"size", {0, 0}}},
                    component}},
                  {"children", children}}}}}}}};
}
// The id and the name are the same, so "#hand" in a component and Object("hand") in a test mean
// one object. Components in `extra` are added after the transform and must come as an array, even
// a single one.
json Rect(const std::string& id, float x, float y, json extra = json::array()) {
    json components = {{{"type", "Engine::Ui::RectTransform"}, {"position", {x, y}}, {"size", {10, 10}}}};
    for (auto& c : extra) components.push_back(c);
    return {{"id", id}, {"name", id}, {"components", components}};
}

// There is no game loop here, so nothing moves between two calls of Run.
class TutorialHints : public ::testing::Test {
protected:
    void TearDown() override { sm.UnloadAll(); }
    Engine::GameObject& Load(const json& component, const json& children) {
        Engine::Scene& scene = sm.LoadSceneFromData("Hints", HintScene(component, children), "hints.json");
        return *scene.Find("Hint");
    }
    Engine::GameObject& Object(const std::string& name) { return *sm.ActiveScene().Find(name); }
    Vector3 Position(const std::string& name) { return Object(name).transform().Position(); }
    /// Advances game time (`real` false) or real time, in steps of 1/100 s.
    void Run(float seconds, bool real = false) {
        // Adding 0.5 rounds to the nearest step. 0.7f - 0.55f comes out just under 0.15, which
        // would be cut to 14 steps instead of 15. With `real` false both clocks advance by 0.01 s
        // a step; with it true the game clock gets 0.
        for (int i = static_cast<int>(seconds * 100 + 0.5f); i > 0; --i)
            Engine::Tween::TweenManager::Instance().Update(real ? 0 : 0.01f, real ? 0.01f : 0.01f);
    }

    TestSupport::FreshRun run;
    Engine::SceneManager sm;
};

// With the waypoints used below, both legs are 100 units long, so at speed 100 each takes about a
// second.
json PathHint() {
    return {{"type", "Brimvale::UI::TutorialStep1"},
            {"_speed", 100},
            {"_hand", "#hand"},
            {"_waypoints", {"#p0", "#p1", "#p2"}}};
}

TEST_F(TutorialHints, PathHandRunsOnRealTimeAndStartsOverFromTheFirstWaypointWhenShownAgain) {
    Engine::GameObject& hint = Load(
        PathHint(), {Rect("p0", 0, 0), Rect("p1", 100, 0), Rect("p2", 100, 100), Rect("hand", -50, -50)});
    hint.SetActive(true);
    auto* step = hint.GetComponent<Brimvale::UI::TutorialStep1>();
    ASSERT_EQ(step->PathPoints().size(), 3u);
    EXPECT_NEAR(glm::distance(step->PathPoints()[0], Position("p0")), 0, 1e-4);
    EXPECT_NEAR(glm::distance(step->PathPoints()[2], Position("p2")), 0, 1e-4);

    Run(0.5f, /*real=*/true);  // slow motion or a pause of game time does not hold it
    // Half a second at this speed is about 50 units; 30 leaves room for how the path is followed.
    EXPECT_GT(glm::distance(Position("hand"), Position("p0")), 30);
    hint.SetActive(false);
    Run(0.3f, true);
    hint.SetActive(true);
    // No time has passed since the hint was shown again, so the hand must be put back on the first
    // waypoint by the activation itself.
    EXPECT_NEAR(glm::distance(Position("hand"), Position("p0")), 0, 1e-3);
    Run(0.01f, true);
    // One step of 0.01 s is about 1 unit of travel. A hand that carried on from where it was
    // hidden would be about 50 away.
    EXPECT_LT(glm::distance(Position("hand"), Position("p0")), 2.5f);
    EXPECT_TRUE(step->CurrentTween().IsPlaying());

    // Past the path's end (about 2 s at 100 units a second) it goes round again.
    Run(2.5f, true);
    EXPECT_TRUE(step->CurrentTween().IsPlaying());
    // About 2.51 s in, the second round is half a second old and the hand is some 50 units from
    // the start. Resting at the path's end it would be about 141 away.
    EXPECT_LT(glm::distance(Position("hand"), Position("p0")), 100);
}

TEST_F(TutorialHints, PressHintGrowsTheHandAndCircleAndSwitchesTheCircleInRhythm) {
    json press = {{"type", "Brimvale::UI::TutorialStep2"},
                  {"_handScale1", 0.5},
                  {"_handScale2", 1.0},
                  {"_circleScale1", 2.0},
                  {"_circleScale2", 3.0},
                  {"_duration1", 0.2},
                  {"_duration1_hideCircle", 0.0},
                  {"_duration2", 0.4},
                  {"_duration2_showCircle", 0.1},
                  {"_delay1", 0.3},
                  {"_delay2", 0.5},
                  {"_ease1", "Linear"},
                  {"_ease2", "Linear"},
                  {"_hand", "#hand"},
                  {"_circle", "#circle"}};
    Engine::GameObject& hint = Load(
        press,
        {Rect("hand", 0, 0), Rect("circle", 0, 0, {{{"type", "Engine::Ui::Image"}, {"enabled", false}}})});
    hint.SetActive(true);
    auto* step = hint.GetComponent<Brimvale::UI::TutorialStep2>();
    step->Tween();
    // The two movements and the two waits added up: 0.2 + 0.3 + 0.4 + 0.5 = 1.4.
    EXPECT_FLOAT_EQ(step->LoopDuration(), 1.4f);
    auto* circle = Object("circle").GetComponent<Engine::Ui::Image>();
    auto handScale = [&] { return Object("hand").transform().LocalScale().x; };
    auto circleScale = [&] { return Object("circle").transform().LocalScale().x; };
    // The press ends at 0.2 s, the release runs from 0.5 to 0.9 s and the circle goes off at 0.6 s.
    struct Sample {
        float at;  // seconds into the loop
        // Both scales start at 1 and the eases are linear, so the values can be worked out by
        // hand. At 0.55 s the release is 0.05 of 0.4 s in, an eighth of the way: the hand is at
        // 0.5 + 0.5 / 8 = 0.5625 and the circle at 2 + 1 / 8 = 2.125. At 1.5 s the second loop is
        // 0.1 s old and matches the first sample.
        float hand, circleScale;
        bool circleOn;
    } samples[] = {
        {0.1f, 0.75f, 1.5f, true},      {0.2f, 0.5f, 2.0f, true},   {0.45f, 0.5f, 2.0f, true},
        {0.55f, 0.5625f, 2.125f, true}, {0.7f, 0.75f, 2.5f, false}, {0.9f, 1.0f, 3.0f, false},
        {1.3f, 1.0f, 3.0f, false},      {1.5f, 0.75f, 1.5f, true},  // the next loop starts over
    };
    float now = 0;
    for (const Sample& s : samples) {
        // Runs only the time since the previous sample, so the samples must stay in rising order.
        Run(s.at - now);
        now = s.at;
        // Room for being one step out: during the press the hand changes by 0.025 in a step and
        // the circle by 0.05.
        EXPECT_NEAR(handScale(), s.hand, 0.03f) << "at " << s.at;
        EXPECT_NEAR(circleScale(), s.circleScale, 0.06f) << "at " << s.at;
        EXPECT_EQ(circle->Enabled(), s.circleOn) << "at " << s.at;
    }
    // On real time alone it does not move.
    const float before = handScale();
    // At this point the hand is halfway through the press, so any movement would change its scale.
    // Real time is tried in small steps and then in one large one.
    Run(0.2f, /*real=*/true);
    Engine::Tween::TweenManager::Instance().Update(0, 0.2f);
    EXPECT_FLOAT_EQ(handScale(), before);
}

TEST_F(TutorialHints, SwipeHintMovesTheHandThereAndBackWhileTheCircleBlinksInTheMiddle) {
    json swipe = {{"type", "Brimvale::UI::TutorialStep3"},
                  {"_duration1", 1.0},
                  {"_duration1_hideCircle", 0.2},
                  {"_duration2", 0.5},
                  {"_handScale1", 2.0},
                  {"_handScale1_EaseIn", "Linear"},
                  {"_handScale1_EaseOut", "Linear"},
                  {"_ease1", "Linear"},
                  {"_ease2", "Linear"},
                  {"_hand", "#hand"},
                  {"_hand_p0", "#p0"},
                  {"_hand_p1", "#p1"},
                  {"_circle", "#circle"}};
    // The hand starts at height 300, off the line between the two points, so the height check
    // below shows that the hint puts it on that line.
    Engine::GameObject& hint =
        Load(swipe, {Rect("p0", -100, 0), Rect("p1", 100, 0), Rect("hand", 0, 300), Rect("circle", 0, 0)});
    hint.SetActive(true);
    hint.GetComponent<Brimvale::UI::TutorialStep3>()->Tween();
    const Vector3 p0 = Position("p0"), p1 = Position("p1");
    auto handAt = [&] {
        // Projects the hand's offset from p0 onto the line to p1 and divides by the line's length.
        // With p0 at -100 and p1 at 100, a hand at -40 gives 60 / 200 = 0.3. Sideways drift does
        // not show in this value, so the height is checked separately.
        return glm::dot(Position("hand") - p0, glm::normalize(p1 - p0)) / glm::distance(p0, p1);
    };
    struct Sample {
        float at;
        // The way there takes 1 s and the way back 0.5 s, so 1.25 s is the middle of the return
        // and 1.6 s is 0.1 s into the second loop. The scale climbs from 1 to 2 by 0.5 s and is
        // back at 1 by 1 s. The circle is hidden for the first and last 0.2 s of the way there and
        // for the whole return.
        float along;  // 0 at p0, 1 at p1
        float scale;
        bool circle;
    } samples[] = {
        {0.1f, 0.1f, 1.2f, false}, {0.3f, 0.3f, 1.6f, true},  {0.5f, 0.5f, 2.0f, true},
        {0.7f, 0.7f, 1.6f, true},  {0.9f, 0.9f, 1.2f, false}, {1.25f, 0.5f, 1.0f, false},
        {1.5f, 0.0f, 1.0f, false}, {1.6f, 0.1f, 1.2f, false},  // and again
    };
    float now = 0;
    for (const Sample& s : samples) {
        Run(s.at - now);
        now = s.at;
        EXPECT_NEAR(handAt(), s.along, 0.03f) << "at " << s.at;
        EXPECT_NEAR(Position("hand").y, p0.y, 1e-3) << "at " << s.at;
        EXPECT_NEAR(Object("hand").transform().LocalScale().x, s.scale, 0.05f) << "at " << s.at;
        // This hint switches the circle's whole object, whereas the press hint only enables and
        // disables its image.
        EXPECT_EQ(Object("circle").ActiveSelf(), s.circle) << "at " << s.at;
    }
}

TEST_F(TutorialHints, BadSettingsAreErrorsNamingTheField) {
    // Each case breaks one rule: a speed of 0, a path with a single point, a hand left out, a
    // circle hidden for 0.8 s at both ends of a 1 s movement, and a loop whose durations and
    // delays are all 0.
    struct Case {
        json component;
        const char* field;
    } cases[] = {
        {{{"type", "Brimvale::UI::TutorialStep1"},
          {"_speed", 0},
          {"_hand", "#hand"},
          {"_waypoints", {"#p0", "#p1"}}},
         "_speed"},
        {{{"type", "Brimvale::UI::TutorialStep1"}, {"_hand", "#hand"}, {"_waypoints", {"#p0"}}},
         "_waypoints"},
        {{{"type", "Brimvale::UI::TutorialStep1"}, {"_waypoints", {"#p0", "#p1"}}}, "_hand"},
        {{{"type", "Brimvale::UI::TutorialStep3"},
          {"_duration1", 1.0},
          {"_duration1_hideCircle", 0.8},
          {"_duration2", 0.5},
          {"_handScale1", 2.0},
          {"_hand", "#hand"},
          {"_hand_p0", "#p0"},
          {"_hand_p1", "#p1"},
          {"_circle", "#p0"}},
         "_duration1_hideCircle"},
        {{{"type", "Brimvale::UI::TutorialStep2"},
          {"_handScale1", 1},
          {"_handScale2", 1},
          {"_circleScale1", 1},
          {"_circleScale2", 1},
          {"_duration1", 0},
          {"_duration2", 0},
          {"_duration2_showCircle", 0},
          {"_delay1", 0},
          {"_delay2", 0},
          {"_hand", "#hand"},
          {"_circle", "#circle"}},
         "_duration1"},
    };
    for (const Case& c : cases) {
        // A manager of its own for every case, so that nothing from a failed load reaches the next
        // one.
        Engine::SceneManager local;
        try {
            // Every object the cases refer to exists in this scene, so an error can come only from
            // the broken setting. The hint is never activated: the settings have to be checked
            // during the load.
            local.LoadSceneFromData(
                "Hints",
                HintScene(c.component, {Rect("p0", 0, 0), Rect("p1", 1, 0), Rect("hand", 0, 0),
                                        Rect("circle", 0, 0, {{{"type", "Engine::Ui::Image"}}})}),
                "scenes/Hints.json");
            // Unlike FAIL, this records the failure without returning, so the remaining cases
            // still run.
            ADD_FAILURE() << "loaded " << c.component.dump();
        } catch (const Engine::SceneDataError& e) {
            const std::string what = e.what();
            // The message must give both the scene file and the field, so that whoever edits the
            // scene can find the bad value.
            EXPECT_NE(what.find("scenes/Hints.json"), std::string::npos) << what;
            EXPECT_NE(what.find(c.field), std::string::npos) << what;
        }
    }
}

}  // namespace
