// The tap-fast meter: the bump of each tap, the radius it picks, and the meter's life over one
// finish leap, driven frame by frame in a small scene with the waves manager and slow motion.
#include "game/finish/TapFastView.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <memory>
#include <vector>

#include "engine/core/Time.h"
#include "engine/core/Trace.h"
#include "engine/runtime/Runtime.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneDataError.h"
#include "engine/scene/SceneManager.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "game/camera/TimeController.h"
#include "game/core/configs/FinishConfig.h"
#include "game/session/LevelScenesBridge.h"
#include "game/session/RuntimeGameState.h"
#include "game/waves/WavesManager.h"

using Brimvale::TapFastView;
using Engine::Time;
using nlohmann::json;

TEST(TapFastMeter, EachTapAddsABumpThatPeaksAtHalfItsLifetime) {
    struct Case {
        std::vector<double> taps;
        double now;
        float expected;
    };
    // Tap value 0.25, lifetime 0.5 s: one bump is 4 * 0.25 * x * (1 - x) with x = age / 0.5.
    const std::vector<Case> cases = {
        {{}, 3.0, 0.0f},               // no taps
        {{1.0}, 1.0, 0.0f},            // a tap of this instant
        {{1.0}, 1.25, 0.25f},          // half its lifetime old: the peak
        {{1.0}, 1.125, 0.1875f},       // a quarter: 4 * 0.25 * 0.25 * 0.75
        {{1.0}, 1.5, 0.0f},            // exactly its lifetime old: nothing
        {{1.0}, 1.75, 0.0f},           // older: skipped
        {{1.0, 1.25}, 1.5, 0.25f},     // one ending, one at its peak
        {{1.0, 1.1, 1.2}, 1.25, 0.0f}  // the sum of three bumps, filled in below
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        float expected = cases[i].expected;
        if (i == cases.size() - 1) expected = 0.25f + 0.25f * 4 * 0.7f * 0.3f + 0.25f * 4 * 0.1f * 0.9f;
        EXPECT_NEAR(TapFastView::Meter(cases[i].taps, cases[i].now, 0.25f, 0.5f), expected, 1e-5f)
            << "case " << i;
    }
}

TEST(TapFastMeter, RadiusFollowsTheMeterWithinItsRanges) {
    struct Case {
        float fill;
        Engine::Vector2 values;
        Engine::Vector2Int radii;
        int expected;
    };
    const std::vector<Case> cases = {
        {0.0f, {0.1f, 0.9f}, {6, 18}, 6},   // no taps: the smallest radius
        {0.1f, {0.1f, 0.9f}, {6, 18}, 6},   // at the lower value
        {0.9f, {0.1f, 0.9f}, {6, 18}, 18},  // at the upper value
        {1.7f, {0.1f, 0.9f}, {6, 18}, 18},  // beyond it
        {0.5f, {0.1f, 0.9f}, {6, 18}, 12},  // halfway
        {0.5f, {0.0f, 1.0f}, {2, 5}, 4},    // 3.5: the even neighbour
        {0.5f, {0.0f, 1.0f}, {2, 3}, 2},    // 2.5: the even neighbour
        {0.8f, {0.5f, 0.5f}, {4, 10}, 4},   // an empty value range
    };
    for (size_t i = 0; i < cases.size(); ++i)
        EXPECT_EQ(TapFastView::RadiusFor(cases[i].fill, cases[i].values, cases[i].radii), cases[i].expected)
            << "case " << i;
}

namespace {

// A main scene in miniature: the meter with its button, fill and hand, the waves manager it
// writes to and the slow motion it starts. Frames are 1/60 s of real time.
class TapFast : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::Trace::Capture(true);
        runtime = std::make_unique<Engine::Runtime>();
        Engine::Scene& scene = runtime->Scenes().CreateScene("Main");
        Engine::GameObject& root = scene.CreateObject("Tap Fast");
        Engine::GameObject& buttonObject = scene.CreateObject("Tap Fast Button", &root.transform());
        buttonObject.AddComponent<Engine::Ui::Image>();
        button = buttonObject.AddComponent<Engine::Ui::Button>();
        buttonObject.SetActive(false);
        fill = scene.CreateObject("Fill", &root.transform()).AddComponent<Engine::Ui::Image>();
        hand = scene.CreateObject("Hand", &root.transform()).AddComponent<Engine::Ui::Image>();
        view = root.AddComponent<TapFastView>();
        TapFastView::Parts parts;
        parts.valueRange = {0.1f, 0.9f};
        parts.waveRadiusRange = {6, 18};
        parts.tapValue = 0.3f;
        parts.tapLifetime = 0.6f;
        parts.handTweenAddon = 0.2f;
        parts.handTweenDuration = 0.3f;
        parts.button = button;
        parts.fill = fill;
        parts.hand = hand;
        view->SetParts(parts);
        finish.HideUiTime = 1.0f;
        finish.SlomoDelay1 = 0.1f;
        finish.SlomoDuration1 = 0.2f;
        finish.SlomoValue1 = 0.2f;
        finish.SlomoDelay2 = 5.0f;
        finish.SlomoDuration2 = 0.2f;
        finish.SlomoValue2 = 1.0f;
        view->SetDependencies(&bridge, &state, &finish);
        Engine::GameObject& managers = scene.CreateObject("Managers");
        waves = managers.AddComponent<Brimvale::Waves::WavesManager>();
        waves->Radius = 9;
        time = managers.AddComponent<Brimvale::Controllers::TimeController>();
        time->SetFinishConfig(&finish);
        Frames(1);  // Start
        state.OnLevelStarted.Raise();
        view->Attach(onFinishJump, onFinishWave);
    }
    void TearDown() override {
        runtime.reset();
        Engine::Trace::Capture(false);
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            runtime->Frame(1.0f / 60);
            Collect();
        }
    }
    // The meter's picks traced so far (signals raised by the test trace between frames).
    void Collect() {
        for (auto& e : Engine::Trace::TakeCaptured())
            if (e["event"] == "tap_fast") picks.push_back(e);
    }
    // Taps `perSecond` times a second for `seconds` of real time.
    void TapFor(float seconds, float perSecond) {
        const int frames = static_cast<int>(seconds * 60 + 0.5f);
        float owed = 0;
        for (int i = 0; i < frames; ++i) {
            owed += perSecond / 60;
            for (; owed >= 1; owed -= 1) button->Click();
            Frames(1);
        }
    }
    bool ButtonShown() const { return button->gameObject().ActiveSelf(); }

    std::unique_ptr<Engine::Runtime> runtime;
    Engine::Ui::Button* button = nullptr;
    Engine::Ui::Image* fill = nullptr;
    Engine::Ui::Image* hand = nullptr;
    TapFastView* view = nullptr;
    Brimvale::Waves::WavesManager* waves = nullptr;
    Brimvale::Controllers::TimeController* time = nullptr;
    Brimvale::LevelScenesBridge bridge;
    Brimvale::RuntimeGameState state;
    Brimvale::Configs::FinishConfig finish;
    Engine::Signal<> onFinishJump, onFinishWave;
    std::vector<json> picks;
};

}  // namespace

TEST_F(TapFast, FastTapsGiveALargerFinalRadiusThanNone) {
    // Each rate in a fresh leap: the wave comes 0.8 s of real time into it.
    std::vector<int> radii;
    for (float rate : {0.0f, 2.0f, 9.0f}) {
        state.OnLevelStarted.Raise();
        view->Attach(onFinishJump, onFinishWave);
        onFinishJump.Raise();
        EXPECT_TRUE(ButtonShown());
        TapFor(0.8f, rate);
        onFinishWave.Raise();
        Collect();
        EXPECT_FALSE(ButtonShown());
        radii.push_back(waves->Radius);
        ASSERT_EQ(picks.size(), radii.size());
        EXPECT_EQ(picks.back()["radius"], waves->Radius);
        EXPECT_FLOAT_EQ(picks.back()["fill"].get<float>(), view->FillAmount());
    }
    EXPECT_EQ(radii[0], 6);  // no taps: the smallest radius
    EXPECT_LE(radii[0], radii[1]);
    EXPECT_LT(radii[1], radii[2]);
    EXPECT_GT(radii[2], 6);
}

TEST_F(TapFast, TheLeapShowsTheButtonAndSlowsTimeButNotTheMeter) {
    EXPECT_FALSE(ButtonShown());
    onFinishJump.Raise();
    EXPECT_TRUE(ButtonShown());
    EXPECT_TRUE(time->FinishSequenceRunning());
    Frames(30);
    EXPECT_NEAR(Time::timeScale(), 0.2f, 1e-3f);
    // A tap's bump runs on real time: half its lifetime later it is at its peak.
    button->Click();
    Frames(18);
    EXPECT_NEAR(view->FillAmount(), 0.3f, 0.01f);
    EXPECT_NEAR(fill->FillAmount(), view->FillAmount(), 1e-6f);
}

TEST_F(TapFast, TheWaveBeforeTheHideTimeSetsTheRadiusOnce) {
    onFinishJump.Raise();
    Frames(12);
    onFinishWave.Raise();
    Collect();
    ASSERT_EQ(picks.size(), 1u);
    EXPECT_EQ(waves->Radius, 6);
    EXPECT_FALSE(ButtonShown());
    // The delayed close never comes, and later taps change nothing.
    Frames(60 * 8);
    onFinishWave.Raise();
    Collect();
    EXPECT_EQ(picks.size(), 1u);
}

TEST_F(TapFast, WithoutAWaveTheHideTimeClosesTheMeterInGameTime) {
    onFinishJump.Raise();
    // 1 s of game time under a slow motion that holds 0.2 from 0.3 s of real time on.
    Frames(60);
    EXPECT_TRUE(picks.empty());
    EXPECT_TRUE(ButtonShown());
    Frames(60 * 5);
    ASSERT_EQ(picks.size(), 1u);
    EXPECT_NEAR(picks[0]["time"].get<double>(), 1.0, 0.05);
    EXPECT_GT(picks[0]["unscaled"].get<double>(), 3.0);
    EXPECT_FALSE(ButtonShown());
}

TEST_F(TapFast, AFullMeterFreezesUntilTheNextLevel) {
    onFinishJump.Raise();
    TapFor(0.6f, 30.0f);
    ASSERT_GE(view->FillAmount(), 1.0f);
    const float frozen = view->FillAmount();
    Frames(90);  // every bump has ended
    EXPECT_FLOAT_EQ(view->FillAmount(), frozen);
    onFinishWave.Raise();
    EXPECT_EQ(waves->Radius, 18);

    // A new level starts empty, and the old leap's signals no longer reach the meter.
    state.OnLevelStarted.Raise();
    EXPECT_EQ(view->FillAmount(), 0.0f);
    EXPECT_TRUE(view->Taps().empty());
    Frames(1);
    EXPECT_EQ(fill->FillAmount(), 0.0f);
    Engine::Signal<> oldJump;
    view->Attach(oldJump, onFinishWave);
    onFinishJump.Raise();
    EXPECT_FALSE(ButtonShown());
}

TEST_F(TapFast, TheHandPulsesAtTheSamePaceInSlowMotion) {
    Engine::Time::SetTimeScale(0.1f);
    Frames(18);  // one half-pulse of real time
    EXPECT_NEAR(hand->transform().LocalScale().x, 1.2f, 0.01f);
    Frames(18);
    EXPECT_NEAR(hand->transform().LocalScale().x, 1.0f, 0.01f);
}

TEST(TapFastData, OutOfRangeSettingsNameTheirField) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {R"("_waveRadiusRange": [1, 8])", "_waveRadiusRange"},
        {R"("_waveRadiusRange": [9, 4])", "_waveRadiusRange"},
        {R"("_tapLifetime": 0)", "_tapLifetime"},
        {R"("_handTweenDuration": -1)", "_handTweenDuration"},
    };
    for (const auto& [field, name] : cases) {
        json settings = json::parse(R"({"type": "Brimvale::TapFastView", "_valueRange": [0.1, 0.9],
            "_waveRadiusRange": [6, 18], "_tapValue": 0.3, "_tapLifetime": 0.6, "_handTweenAddon": 0.2,
            "_handTweenDuration": 0.3, "_button": "#b", "_fill": "#i", "_hand": "#i"})");
        settings.update(json::parse("{" + field + "}"));
        json data = {{"objects",
                      {{{"name", "Tap Fast"}, {"components", {settings}}},
                       {{"id", "b"}, {"name", "B"}, {"components", {{{"type", "Engine::Ui::Button"}}}}},
                       {{"id", "i"}, {"name", "I"}, {"components", {{{"type", "Engine::Ui::Image"}}}}}}}};
        Engine::SceneManager sm;
        try {
            sm.LoadSceneFromData("Bad", data, "scenes/Bad.json");
            ADD_FAILURE() << field << " loaded";
        } catch (const Engine::SceneDataError& e) {
            EXPECT_NE(std::string(e.what()).find(name), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find("scenes/Bad.json"), std::string::npos) << e.what();
        }
    }
}
