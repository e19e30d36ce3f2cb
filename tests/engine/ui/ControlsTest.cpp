#include <gtest/gtest.h>

#include <vector>

#include "UiTestScene.h"
#include "engine/core/Trace.h"
#include "engine/ui/Button.h"
#include "engine/ui/Slider.h"

using namespace Engine;
using namespace Engine::Ui;
using UiTests::RectSpec;

namespace {

class Controls : public UiTests::UiScene {
protected:
    void SetUp() override {
        UiScene::SetUp();
        Trace::Capture(true);
        Trace::TakeCaptured();
    }
    void TearDown() override {
        Trace::Capture(false);
        UiScene::TearDown();
    }
    Button& MakeButton(const std::string& name, const RectSpec& layout) {
        Image& image = MakeImage(name, layout);
        Button* b = image.gameObject().AddComponent<Button>();
        subscriptions += b->OnClick.Subscribe([this] { ++clicks; });
        return *b;
    }
    int clicks = 0;
    SubscriptionBag subscriptions;
};

struct Gesture {
    const char* name;
    std::vector<std::pair<PointerPhase, Vector2>> steps;  // screen pixels
    int clicks;
};

}  // namespace

TEST_F(Controls, ButtonClicksOnlyOnReleaseOverIt) {
    // 200 x 100 canvas units at the centre: pixels (220, 455) to (320, 505).
    MakeButton("Play", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 100}});
    const Vector2 in{270, 480}, out{100, 100}, edge{318, 500};
    const Gesture gestures[] = {
        {"tap", {{PointerPhase::Down, in}, {PointerPhase::Up, in}}, 1},
        {"tap on the edge", {{PointerPhase::Down, edge}, {PointerPhase::Up, edge}}, 1},
        {"slide off and lift",
         {{PointerPhase::Down, in}, {PointerPhase::Move, out}, {PointerPhase::Up, out}},
         0},
        {"slide off and back",
         {{PointerPhase::Down, in},
          {PointerPhase::Move, out},
          {PointerPhase::Move, in},
          {PointerPhase::Up, in}},
         1},
        {"start outside, lift inside",
         {{PointerPhase::Down, out}, {PointerPhase::Move, in}, {PointerPhase::Up, in}},
         0},
    };
    for (const Gesture& g : gestures) {
        SCOPED_TRACE(g.name);
        clicks = 0;
        for (auto [phase, at] : g.steps) Pointer(phase, at);
        EXPECT_EQ(clicks, g.clicks);
    }
    // Each click wrote its trace event, naming the button's object.
    int traced = 0;
    for (const auto& line : Trace::TakeCaptured())
        if (line["event"] == "ui_click") {
            EXPECT_EQ(line["object"], "Play");
            ++traced;
        }
    EXPECT_EQ(traced, 3);
}

TEST_F(Controls, ButtonTintsWhilePressedAndIgnoresPointersWhenNotPressable) {
    Button& b = MakeButton("Super", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 100}});
    Graphic* image = b.TargetGraphic();
    ASSERT_NE(image, nullptr);
    Down({270, 480});
    EXPECT_TRUE(b.IsPressed());
    EXPECT_EQ(image->Tint(), b.PressedColor());
    Move({10, 10});  // off the button: normal look until it comes back
    EXPECT_EQ(image->Tint(), b.NormalColor());
    Up({10, 10});

    b.SetInteractable(false);
    EXPECT_EQ(image->Tint(), b.DisabledColor());
    Down({270, 480});
    EXPECT_FALSE(b.IsPressed());
    Up({270, 480});
    EXPECT_EQ(clicks, 0);
    b.Click();  // a click from code obeys the flag too
    EXPECT_EQ(clicks, 0);
    // The pointer was still the interface's: it landed on a raycast target.
    Down({270, 480}, 2);
    EXPECT_TRUE(EventSystem::IsPointerOverUi(2));
    Up({270, 480}, 2);

    b.SetInteractable(true);
    Down({270, 480});
    Up({270, 480});
    EXPECT_EQ(clicks, 1);
}

TEST_F(Controls, ReleaseOverAControlOnTopIsNoClick) {
    MakeButton("Under", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 100}});
    MakeImage("Cover", {{0.5f, 0.5f}, {0.5f, 0.5f}, {60, 0}, {80, 100}});  // over the button's right part
    Down({240, 480});
    Up({300, 480});
    EXPECT_EQ(clicks, 0);
}

namespace {

class Sliders : public UiTests::UiScene {
protected:
    // A 400 x 40 track (pixels 170..370 across at y 470..490) with a fill and a 40 x 40 handle.
    void SetUp() override {
        UiScene::SetUp();
        Image& track = MakeImage("Slider", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {400, 40}});
        GameObject& fillArea = Make("Fill Area", {{0, 0}, {1, 1}, {0, 0}, {0, 0}}, &track.gameObject());
        Image& fill = MakeImage("Fill", {{0, 0}, {0, 1}, {0, 0}, {0, 0}}, &fillArea);
        GameObject& handleArea = Make("Handle Area", {{0, 0}, {1, 1}, {0, 0}, {0, 0}}, &track.gameObject());
        Image& handle = MakeImage("Handle", {{0, 0}, {0, 1}, {0, 0}, {40, 0}}, &handleArea);
        slider = track.gameObject().AddComponent<Slider>();
        slider->SetFillRect(fill.gameObject().GetComponent<RectTransform>());
        slider->SetHandleRect(handle.gameObject().GetComponent<RectTransform>());
        values = slider->OnValueChanged().SubscribeChanges([this](float v) { heard.push_back(v); });
    }
    Slider* slider = nullptr;
    std::vector<float> heard;
    Subscription values;
};

}  // namespace

TEST_F(Sliders, ValueStreamStartsWithTheCurrentValueAndQuietSetsRaiseNothing) {
    slider->SetValueWithoutNotify(0.3f);
    EXPECT_TRUE(heard.empty());
    EXPECT_FLOAT_EQ(slider->Value(), 0.3f);
    EXPECT_FLOAT_EQ(slider->FillRect()->AnchorMax().x, 0.3f);  // the visuals follow a quiet set

    std::vector<float> stream;
    Subscription s = slider->OnValueChanged().Subscribe([&](float v) { stream.push_back(v); });
    EXPECT_EQ(stream, std::vector<float>{0.3f});
    slider->SetValue(0.3f);  // no change, no call
    slider->SetValue(2);     // clamped to the range
    slider->SetValueWithoutNotify(0.1f);
    EXPECT_EQ(stream, (std::vector<float>{0.3f, 1}));

    slider->SetRange(0, 10);
    slider->SetWholeNumbers(true);
    slider->SetValue(4.6f);
    EXPECT_FLOAT_EQ(slider->Value(), 5);
    EXPECT_FLOAT_EQ(slider->HandleRect()->AnchorMin().x, 0.5f);
}

TEST_F(Sliders, DraggingMovesTheValueAndTheHandleKeepsItsGrip) {
    Down({220, 480});  // a quarter along the track
    EXPECT_NEAR(slider->Value(), 0.25f, 1e-4f);
    Move({320, 480});
    EXPECT_NEAR(slider->Value(), 0.75f, 1e-4f);
    Move({500, 480});  // past the end
    EXPECT_FLOAT_EQ(slider->Value(), 1);
    Up({500, 480});
    ASSERT_EQ(heard.size(), 3u);
    EXPECT_NEAR(heard[0], 0.25f, 1e-4f);

    // Grabbing the handle off its centre does not make it jump.
    slider->SetValue(0.5f);
    Down({275, 480});  // the handle spans 260..280 at the middle of the track
    EXPECT_NEAR(slider->Value(), 0.5f, 1e-4f);
    Move({295, 480});  // a tenth of the track further
    EXPECT_NEAR(slider->Value(), 0.6f, 1e-4f);
    Up({295, 480});

    slider->SetInteractable(false);
    Down({200, 480});
    EXPECT_NEAR(slider->Value(), 0.6f, 1e-4f);
}
