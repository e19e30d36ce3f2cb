/*
 * Checks two small interface helpers: a label that shows the mean frame rate, and a component that
 * fits a panel to the screen's safe area. The counter is fed by hand, one time step and one update
 * per frame. The safe area is set before the scene starts, and the anchors are read right after.
 * Time and screen size are global state, so the tests set what they depend on.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/ui/SafeArea.h"
#include "game/ui/dev/FpsCounter.h"
#include "support/FreshRun.h"

using Brimvale::Dev::FpsCounter;
using Brimvale::Utilities::SafeArea;
using Engine::Vector2;

TEST(FpsCounter, MeanOfTheFramesSoFarThenOfTheLast30) {
    TestSupport::FreshRun run;
    Engine::SceneManager sm;
    Engine::GameObject& go = sm.CreateScene("Main").CreateObject("Fps Counter");
    auto* text = go.AddComponent<Engine::Ui::Text>();
    auto* counter = go.AddComponent<FpsCounter>();
    counter->SetLabel(text);
    // BeginFrame comes first because it sets the frame time that Update then samples.
    auto frames = [&](int n, float dt) {
        for (int i = 0; i < n; ++i) {
            Engine::Time::SetTimeScale(0.25f);  // the counter measures real time
            Engine::Time::BeginFrame(dt);
            counter->Update();
        }
    };
    frames(1, 0.1f);
    EXPECT_EQ(text->GetText(), "10");
    frames(9, 0.1f);
    EXPECT_EQ(text->GetText(), "10");
    // The mean is taken over times and not over rates: 2 s for 30 frames is 15, while averaging 10
    // and 20 frames a second by frame count would show 17.
    frames(20, 0.05f);  // 30 frames: (10 x 0.1 + 20 x 0.05) / 30 s each
    EXPECT_EQ(text->GetText(), "15");
    EXPECT_EQ(counter->Samples().size(), 30u);
    frames(10, 0.05f);  // the ring overwrote the ten slow frames
    EXPECT_EQ(text->GetText(), "20");
    frames(30, 0.025f);  // and wraps round
    EXPECT_EQ(text->GetText(), "40");
    EXPECT_EQ(counter->Samples().size(), 30u);
}

TEST(FpsCounter, RoundsHalvesToEven) {
    Engine::SceneManager sm;
    Engine::GameObject& go = sm.CreateScene("Main").CreateObject("Fps Counter");
    auto* text = go.AddComponent<Engine::Ui::Text>();
    auto* counter = go.AddComponent<FpsCounter>();
    counter->SetLabel(text);
    // The halves are exact in binary, so they are true ties: 60.5 goes down to 60 and 59.5 up to
    // 60.
    const std::pair<float, const char*> cases[] = {{59.5f, "60"},  {60.5f, "60"}, {2.5f, "2"},    {3.5f, "4"},
                                                   {59.49f, "59"}, {0.2f, "0"},   {144.7f, "145"}};
    for (auto [fps, shown] : cases) {
        counter->SetText(fps);
        EXPECT_EQ(text->GetText(), shown) << fps;
    }
}

namespace {

class SafeAreaPanel : public ::testing::Test {
protected:
    void SetUp() override { Engine::Screen::SetSize(1080, 2340); }
    void TearDown() override {
        sm.UnloadAll();
        // The safe area is global and would otherwise carry over into later tests.
        Engine::Screen::ClearSafeArea();
        Engine::Log::SetListener({});
    }
    Engine::SceneManager sm;
    Engine::Scene& scene = sm.CreateScene("Main");
};

}  // namespace

TEST_F(SafeAreaPanel, AnchorsFollowTheSafeAreaAsScreenFractions) {
    // The rectangle is x, y, width, height, while anchors are two corners. The far corner is
    // therefore position plus size: 102 + 2106 = 2208 of 2340 in height, and (108 + 864) / 1080 =
    // 0.9 in width.
    struct Case {
        const char* name;
        bool whole;
        Engine::Rect safe;
        Vector2 min, max;
    } cases[] = {
        {"full screen", true, {}, {0, 0}, {1, 1}},
        {"notch and home bar", false, {0, 102, 1080, 2106}, {0, 102.0f / 2340}, {1, 2208.0f / 2340}},
        {"landscape cut-outs", false, {108, 0, 864, 2340}, {0.1f, 0}, {0.9f, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.whole)
            Engine::Screen::ClearSafeArea();
        else
            Engine::Screen::SetSafeArea(c.safe);
        Engine::GameObject& go = scene.CreateObject(c.name);
        auto* rt = go.AddComponent<Engine::Ui::RectTransform>();
        auto* safe = go.AddComponent<SafeArea>();
        sm.RunStart();
        // The test never sets this field, so the component must have found the RectTransform on
        // its own object.
        EXPECT_EQ(safe->panel.Get(), rt);
        EXPECT_NEAR(rt->AnchorMin().x, c.min.x, 1e-6f);
        EXPECT_NEAR(rt->AnchorMin().y, c.min.y, 1e-6f);
        EXPECT_NEAR(rt->AnchorMax().x, c.max.x, 1e-6f);
        EXPECT_NEAR(rt->AnchorMax().y, c.max.y, 1e-6f);
    }
}

TEST_F(SafeAreaPanel, WithoutARectTransformItLogsAndRemovesItsObjectOnly) {
    std::vector<std::string> errors;
    Engine::Log::SetListener([&](Engine::LogLevel level, std::string_view m) {
        if (level == Engine::LogLevel::Error) errors.emplace_back(m);
    });
    Engine::GameObject& parent = scene.CreateObject("Canvas");
    // A RectTransform on the parent shows that the component does not fall back to one further up
    // and resize the whole canvas.
    auto* parentRect = parent.AddComponent<Engine::Ui::RectTransform>();
    Engine::GameObject& panel = scene.CreateObject("Panel", &parent.transform());
    panel.AddComponent<SafeArea>();
    Engine::GameObject& sibling = scene.CreateObject("Sibling", &parent.transform());
    auto* siblingRect = sibling.AddComponent<Engine::Ui::RectTransform>();
    Engine::Screen::SetSafeArea({0, 100, 1080, 2000});

    sm.RunStart();
    // The frame is ended before the checks, so that a removal put off until then has taken place.
    sm.EndOfFrame();
    EXPECT_EQ(errors, std::vector<std::string>{"Cannot apply safe area - no RectTransform found on Panel"});
    EXPECT_EQ(scene.Find("Panel"), nullptr);
    ASSERT_EQ(scene.Find("Canvas/Sibling"), &sibling);
    // Still centred. Had the safe area been applied here, the minimum would be 0 across and 100 /
    // 2340 up.
    EXPECT_EQ(siblingRect->AnchorMin(), Vector2(0.5f));
    EXPECT_EQ(siblingRect->AnchorMax(), Vector2(0.5f));
    EXPECT_EQ(parentRect->AnchorMin(), Vector2(0.5f));
    EXPECT_EQ(parent.transform().Children().size(), 1u);
}
