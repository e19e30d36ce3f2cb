#include <gtest/gtest.h>

#include <vector>

#include "UiTestScene.h"
#include "engine/ui/Button.h"
#include "engine/ui/FloatingJoystick.h"

using namespace Engine;
using namespace Engine::Ui;

namespace {

// The lower half of a 540 x 960 screen is the touch area. The background is 300 canvas units
// across, so its radius is 75 pixels on this screen.
class Joystick : public UiTests::UiScene {
protected:
    void SetUp() override {
        UiScene::SetUp();
        area = &Make("Joystick", {{0, 0}, {1, 0.5f}, {0, 0}, {0, 0}});
        GameObject& bg = Make("Background", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {300, 300}}, area);
        bg.AddComponent<Image>();
        GameObject& handle = Make("Handle", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {120, 120}}, &bg);
        handle.AddComponent<Image>();
        stick = area->AddComponent<FloatingJoystick>();
        stick->SetParts(bg.GetComponent<RectTransform>(), handle.GetComponent<RectTransform>());
        ups = stick->OnPointerUp.Subscribe([this] {
            atSignal.push_back({stick->Direction(), stick->Background()->gameObject().ActiveSelf()});
        });
    }
    bool BackgroundShown() const { return stick->Background()->gameObject().ActiveSelf(); }
    Vector2 HandleOffset() const { return stick->Handle()->AnchoredPosition(); }

    struct Seen {
        Vector2 direction;
        bool backgroundShown;
    };
    GameObject* area = nullptr;
    FloatingJoystick* stick = nullptr;
    std::vector<Seen> atSignal;
    Subscription ups;
};

void ExpectVec(Vector2 a, Vector2 b, float eps = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
}

}  // namespace

TEST_F(Joystick, ShowsUnderTheFingerAndReportsTheOffsetOverTheRadius) {
    EXPECT_FALSE(BackgroundShown());
    Down({200, 800});
    ASSERT_TRUE(BackgroundShown());
    const Rect r = stick->Background()->ScreenRect();
    ExpectVec({r.x + r.width / 2, r.y + r.height / 2}, {200, 800});
    ExpectVec(stick->Direction(), {0, 0});

    Move({200 + 37.5f, 800});  // half the radius to the right
    ExpectVec(stick->Direction(), {0.5f, 0});
    ExpectVec(HandleOffset(), {75, 0});  // canvas units: the handle follows the finger
    Move({200, 800 - 75});               // up the screen is +y
    ExpectVec(stick->Direction(), {0, 1});
    Move({200 + 300, 800 + 300});  // far down-right: clamped to length 1
    ExpectVec(stick->Direction(), {0.70711f, -0.70711f});
}

TEST_F(Joystick, FingerUpHidesThenSignalsThenResets) {
    struct Case {
        const char* name;
        std::vector<Vector2> drag;  // pixels from the touch-down point
        Vector2 atSignal;
    } cases[] = {
        {"tap without movement", {}, {0, 0}},
        {"drag right at full range", {{40, 0}, {75, 0}}, {1, 0}},
        {"drag past the range", {{200, 0}}, {1, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        atSignal.clear();
        const Vector2 start{270, 700};
        Down(start);
        for (Vector2 d : c.drag) Move(start + d);
        if (!c.drag.empty()) ExpectVec(stick->Direction(), c.atSignal);
        Up(start + (c.drag.empty() ? Vector2(0) : c.drag.back()));
        ASSERT_EQ(atSignal.size(), 1u);
        // Listeners read the last direction, with the background already hidden...
        ExpectVec(atSignal[0].direction, c.atSignal);
        EXPECT_FALSE(atSignal[0].backgroundShown);
        // ... and afterwards the joystick is at rest.
        ExpectVec(stick->Direction(), {0, 0});
        ExpectVec(HandleOffset(), {0, 0});
        EXPECT_FALSE(stick->IsHeld());
    }
}

TEST_F(Joystick, DeadZoneAxisAndASecondFinger) {
    stick->SetDeadZone(0.2f);
    Down({270, 700});
    Move({270 + 7.5f, 700});  // 0.1 of the radius: inside the dead zone
    ExpectVec(stick->Direction(), {0, 0});
    Move({270 + 30, 700});
    ExpectVec(stick->Direction(), {0.4f, 0});
    Down({100, 900}, 2);  // another finger on the area does not take over the steering...
    Move({100, 600}, 2);
    ExpectVec(stick->Direction(), {0.4f, 0});
    Up({100, 600}, 2);  // ... but its lift is heard, and the steering goes on
    ASSERT_EQ(atSignal.size(), 1u);
    ExpectVec(atSignal[0].direction, {0.4f, 0});
    EXPECT_TRUE(atSignal[0].backgroundShown);
    ExpectVec(stick->Direction(), {0.4f, 0});
    EXPECT_TRUE(stick->IsHeld());
    Up({300, 700});
    EXPECT_EQ(atSignal.size(), 2u);

    stick->SetAxis(JoystickAxis::Horizontal);
    Down({270, 700});
    Move({270 + 30, 700 - 60});
    ExpectVec(stick->Direction(), {0.4f, 0});
    Up({300, 640});
}

TEST_F(Joystick, HiddenFromCodeSignalsOnceAndShowsAgainLater) {
    Down({270, 700});
    Move({345, 700});
    // What the game does to hide the joystick: switch it off, then run the finger-up handling.
    area->SetActive(false);
    stick->OnPointerUpHandler();
    ASSERT_EQ(atSignal.size(), 1u);
    ExpectVec(atSignal[0].direction, {1, 0});
    ExpectVec(stick->Direction(), {0, 0});
    Up({345, 700});  // the real lift comes later and is not reported again
    EXPECT_EQ(atSignal.size(), 1u);

    area->SetActive(true);
    Down({270, 700});
    EXPECT_TRUE(BackgroundShown());
    Up({270, 700});
    EXPECT_EQ(atSignal.size(), 2u);
}

TEST_F(Joystick, ControlsOverTheTouchAreaTakeTheFingerFirst) {
    // A button drawn over the touch area (a later sibling).
    Image& image = MakeImage("Super", {{1, 0}, {1, 0}, {-150, 150}, {200, 200}});
    auto* button = image.gameObject().AddComponent<Button>();
    int clicks = 0;
    Subscription s = button->OnClick.Subscribe([&] { ++clicks; });
    const Vector2 onButton = CentreOf(image.gameObject());

    Down(onButton);
    EXPECT_FALSE(BackgroundShown());
    EXPECT_FALSE(stick->IsHeld());
    Move(onButton + Vector2(-150, 0));  // sliding onto the open area does not hand the finger over
    EXPECT_FALSE(BackgroundShown());
    Up(onButton + Vector2(-150, 0));
    EXPECT_TRUE(atSignal.empty());

    // A button that does not catch touches (a charging super button) lets them through.
    image.SetRaycastTarget(false);
    Down(onButton);
    EXPECT_TRUE(BackgroundShown());
    Up(onButton);
    EXPECT_EQ(atSignal.size(), 1u);
    EXPECT_EQ(clicks, 0);
}
