// A scene with one canvas on a known screen, helpers to build interface objects and to play
// pointer events through the event system as the frame loop would.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "engine/core/Screen.h"
#include "engine/input/Input.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "support/FreshRun.h"

namespace UiTests {

// The tests fill this with positional braces, so the order of the fields matters: anchors,
// position, size, pivot. An empty {} is a 100 x 100 rectangle centred in its parent. The size is a
// size delta: it is added to the span between the anchors and is the full size only when they
// coincide.
struct RectSpec {
    Engine::Vector2 anchorMin{0.5f}, anchorMax{0.5f};
    Engine::Vector2 position{0};
    Engine::Vector2 size{100, 100};
    Engine::Vector2 pivot{0.5f};
};

class UiScene : public ::testing::Test {
protected:
    // Both screen sides are half the reference, so one canvas unit is 0.5 pixels whatever the
    // width or height match is. A derived fixture that overrides this has to call it before it
    // uses the canvas.
    void SetUp() override {
        Engine::Screen::SetSize(540, 960);
        root = &scene.CreateObject("Canvas");
        canvas = root->AddComponent<Engine::Ui::Canvas>();
        canvas->SetReferenceResolution({1080, 1920});
    }
    // Runs before the fixture's members are destroyed, so objects are unloaded while whatever they
    // refer to in the fixture still exists. The safe area is global and would otherwise carry over
    // to the next test.
    void TearDown() override {
        sm.UnloadAll();
        Engine::Screen::ClearSafeArea();
    }

    // Without a parent the object goes directly under the canvas.
    Engine::GameObject& Make(const std::string& name, const RectSpec& layout,
                             Engine::GameObject* parent = nullptr) {
        Engine::GameObject& go = scene.CreateObject(name, &(parent ? parent : root)->transform());
        auto* rt = go.AddComponent<Engine::Ui::RectTransform>();
        rt->SetAnchorMin(layout.anchorMin);
        rt->SetAnchorMax(layout.anchorMax);
        rt->SetPivot(layout.pivot);
        rt->SetSizeDelta(layout.size);
        rt->SetAnchoredPosition(layout.position);
        return go;
    }
    Engine::Ui::Image& MakeImage(const std::string& name, const RectSpec& layout,
                                 Engine::GameObject* parent = nullptr) {
        return *Make(name, layout, parent).AddComponent<Engine::Ui::Image>();
    }

    /// Feeds pointer events (screen pixels) and runs one interface step, as a frame would.
    void Pointer(Engine::PointerPhase phase, Engine::Vector2 at, int id = 1) {
        // Each call is a frame of its own: the event is fed, handled, and then the next frame
        // begins, so a Down and the Move after it are never handled in one step.
        Engine::Input::FeedPointer({id, phase, at});
        Engine::Ui::EventSystem::Process();
        Engine::Input::BeginFrame();
    }
    void Down(Engine::Vector2 at, int id = 1) { Pointer(Engine::PointerPhase::Down, at, id); }
    void Move(Engine::Vector2 at, int id = 1) { Pointer(Engine::PointerPhase::Move, at, id); }
    void Up(Engine::Vector2 at, int id = 1) { Pointer(Engine::PointerPhase::Up, at, id); }
    /// The screen point (pixels) at the centre of an object's rectangle.
    static Engine::Vector2 CentreOf(const Engine::GameObject& go) {
        // For example, a 200 x 200 object centred at canvas (930, 150) covers {415, 835, 100, 100}
        // on the 540 x 960 screen, which gives (465, 885).
        Engine::Rect r = go.GetComponent<Engine::Ui::RectTransform>()->ScreenRect();
        return {r.x + r.width / 2, r.y + r.height / 2};
    }

    TestSupport::FreshRun run;
    // Declared before the scene, whose initialiser uses it.
    Engine::SceneManager sm;
    Engine::Scene& scene = sm.CreateScene("UI");
    Engine::GameObject* root = nullptr;
    Engine::Ui::Canvas* canvas = nullptr;
};

inline void ExpectRect(const Engine::Rect& actual, const Engine::Rect& expected, float eps = 1e-3f) {
    EXPECT_NEAR(actual.x, expected.x, eps);
    EXPECT_NEAR(actual.y, expected.y, eps);
    EXPECT_NEAR(actual.width, expected.width, eps);
    EXPECT_NEAR(actual.height, expected.height, eps);
}

}  // namespace UiTests
