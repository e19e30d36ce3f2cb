#include "game/player/InputController.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Screen.h"
#include "engine/input/Input.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/FloatingJoystick.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/session/GameController.h"
#include "support/FreshRun.h"

using Brimvale::GameController;
using Brimvale::Controllers::InputController;
using Engine::PointerPhase;
using Engine::Vector2;
using Engine::Vector3;

namespace {

// A 540 x 960 screen whose lower half is the joystick's touch area; the background is 100 px
// across, so a finger 50 px from where it went down is at full range.
class TouchInput : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::Screen::SetSize(540, 960);
        game = scene.CreateObject("Game Controller").AddComponent<GameController>();

        Engine::GameObject& canvasGo = scene.CreateObject("Canvas");
        canvasGo.AddComponent<Engine::Ui::Canvas>()->SetReferenceResolution({1080, 1920});
        Engine::GameObject& area = Rect("Joystick", &canvasGo, {0, 0}, {1, 0.5f}, {0, 0});
        Engine::GameObject& bg = Rect("Background", &area, {0.5f, 0.5f}, {0.5f, 0.5f}, {200, 200});
        bg.AddComponent<Engine::Ui::Image>();
        Engine::GameObject& handle = Rect("Handle", &bg, {0.5f, 0.5f}, {0.5f, 0.5f}, {100, 100});
        handle.AddComponent<Engine::Ui::Image>();
        joystick = area.AddComponent<Engine::Ui::FloatingJoystick>();
        joystick->SetParts(bg.GetComponent<Engine::Ui::RectTransform>(),
                           handle.GetComponent<Engine::Ui::RectTransform>());

        // Built inactive so that the joystick is set before the first enable, as a scene file does.
        Engine::GameObject& inputGo = scene.CreateObject("Input Controller");
        inputGo.SetActive(false);
        input = inputGo.AddComponent<InputController>();
        input->SetJoystick(joystick);
        inputGo.SetActive(true);
        touchEnds = input->OnTouchEnd.Subscribe([this] { dirsAtTouchEnd.push_back(input->JoystickDir()); });
    }
    void TearDown() override { sm.UnloadAll(); }

    Engine::GameObject& Rect(const char* name, Engine::GameObject* parent, Vector2 min, Vector2 max,
                             Vector2 size) {
        Engine::GameObject& go = scene.CreateObject(name, &parent->transform());
        auto* rt = go.AddComponent<Engine::Ui::RectTransform>();
        rt->SetAnchorMin(min);
        rt->SetAnchorMax(max);
        rt->SetSizeDelta(size);
        return go;
    }
    // One frame's pointer event, dispatched as the frame loop does before Update.
    void Pointer(PointerPhase phase, Vector2 at, int finger = 1) {
        Engine::Input::FeedPointer({finger, phase, at});
        Engine::Ui::EventSystem::Process();
        Engine::Input::BeginFrame();
    }

    TestSupport::FreshRun run;
    Engine::SceneManager sm;
    Engine::Scene& scene = sm.CreateScene("Main");
    GameController* game = nullptr;
    Engine::Ui::FloatingJoystick* joystick = nullptr;
    InputController* input = nullptr;
    std::vector<Vector3> dirsAtTouchEnd;
    Engine::Subscription touchEnds;
};

const Vector2 kTouch{270, 720};  // centre of the lower half

}  // namespace

TEST_F(TouchInput, TapWithoutMovementEndsATouchWithNoDirection) {
    Pointer(PointerPhase::Down, kTouch);
    EXPECT_TRUE(joystick->IsHeld());
    Pointer(PointerPhase::Up, kTouch);
    ASSERT_EQ(dirsAtTouchEnd.size(), 1u);
    EXPECT_EQ(dirsAtTouchEnd[0], Vector3(0));
    EXPECT_EQ(input->JoystickDir(), Vector3(0));
}

TEST_F(TouchInput, DragRightReadsFullRangeUntilTheTouchEndHasBeenHeard) {
    Pointer(PointerPhase::Down, kTouch);
    Pointer(PointerPhase::Move, kTouch + Vector2(200, 0));  // four radii: clamped to length 1
    EXPECT_EQ(input->JoystickDir(), Vector3(1, 0, 0));
    Pointer(PointerPhase::Up, kTouch + Vector2(200, 0));
    ASSERT_EQ(dirsAtTouchEnd.size(), 1u);
    EXPECT_EQ(dirsAtTouchEnd[0], Vector3(1, 0, 0));  // listeners still read the drag
    EXPECT_EQ(input->JoystickDir(), Vector3(0));     // reset once the finger-up handling is done
}

TEST_F(TouchInput, EveryFingerThatWentDownOnTheAreaEndsATouchOnceWhenItLifts) {
    struct Case {
        const char* name;
        int firstUp, secondUp;  // the order in which the two fingers lift
        Vector3 atSecondEnd;    // the steering is over once the steering finger has lifted
    } cases[] = {{"second finger lifts first", 2, 1, Vector3(1, 0, 0)},
                 {"steering finger lifts first", 1, 2, Vector3(0)}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dirsAtTouchEnd.clear();
        Pointer(PointerPhase::Down, kTouch, 1);
        Pointer(PointerPhase::Move, kTouch + Vector2(200, 0), 1);
        Pointer(PointerPhase::Down, kTouch + Vector2(-100, 50), 2);
        Pointer(PointerPhase::Up, kTouch, c.firstUp);
        Pointer(PointerPhase::Up, kTouch, c.secondUp);
        ASSERT_EQ(dirsAtTouchEnd.size(), 2u);
        EXPECT_EQ(dirsAtTouchEnd[0], Vector3(1, 0, 0));
        EXPECT_EQ(dirsAtTouchEnd[1], c.atSecondEnd);
        EXPECT_EQ(input->JoystickDir(), Vector3(0));
        EXPECT_FALSE(joystick->IsHeld());
    }
}

TEST_F(TouchInput, DragUpTheScreenSteersAlongTheGroundsDepth) {
    Pointer(PointerPhase::Down, kTouch);
    Pointer(PointerPhase::Move, kTouch + Vector2(0, -25));  // half a radius up (screen y grows down)
    const Vector3 d = input->JoystickDir();
    EXPECT_NEAR(d.x, 0, 1e-5f);
    EXPECT_EQ(d.y, 0);
    EXPECT_NEAR(d.z, 0.5f, 1e-5f);
}

TEST_F(TouchInput, HideJoystickEndsTheTouchOnceAndTheNextLevelShowsItAgain) {
    Pointer(PointerPhase::Down, kTouch);
    Pointer(PointerPhase::Move, kTouch + Vector2(200, 0));
    input->HideJoystick();
    EXPECT_EQ(dirsAtTouchEnd.size(), 1u);
    EXPECT_EQ(input->JoystickDir(), Vector3(0));
    EXPECT_FALSE(joystick->gameObject().ActiveSelf());
    // The finger that was down lifts later: the hidden joystick hears nothing.
    Pointer(PointerPhase::Up, kTouch + Vector2(200, 0));
    EXPECT_EQ(dirsAtTouchEnd.size(), 1u);
    // Touches on the hidden area go nowhere.
    Pointer(PointerPhase::Down, kTouch);
    Pointer(PointerPhase::Up, kTouch);
    EXPECT_EQ(dirsAtTouchEnd.size(), 1u);

    game->OnLevelLoaded.Raise();
    EXPECT_TRUE(joystick->gameObject().ActiveSelf());
    Pointer(PointerPhase::Down, kTouch);
    Pointer(PointerPhase::Up, kTouch);
    EXPECT_EQ(dirsAtTouchEnd.size(), 2u);
}

TEST_F(TouchInput, DisabledControllerHearsNothing) {
    input->SetEnabled(false);
    Pointer(PointerPhase::Down, kTouch);
    Pointer(PointerPhase::Up, kTouch);
    input->HideJoystick();
    game->OnLevelLoaded.Raise();
    EXPECT_TRUE(dirsAtTouchEnd.empty());
    EXPECT_FALSE(joystick->gameObject().ActiveSelf());  // no longer listening for level loads
    input->SetEnabled(true);
    game->OnLevelLoaded.Raise();
    EXPECT_TRUE(joystick->gameObject().ActiveSelf());
}
