/*
 * Pushes made-up SDL events into the queue, pumps them and checks what reaches Input, Screen and
 * the pump's own state. Nothing arrives until Pump runs, so each test queues its events first,
 * pumps, then asserts. The window is shared by all tests and the SDL queue is global, so events
 * are flushed before each test and changes to the window need care.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include <memory>

#include "engine/core/Screen.h"
#include "engine/input/Input.h"
#include "engine/platform/EventPump.h"
#include "engine/render/Window.h"
#include "support/FreshRun.h"

using namespace Engine;
using namespace Engine::Platform;

namespace {

// One hidden offscreen window for the whole binary; each test gets a fresh pump.
Render::Window& TestWindow() {
    // Created on first use and kept until the program ends.
    static std::unique_ptr<Render::Window> window = [] {
        Render::WindowOptions o;
        o.offscreen = true;
        o.hidden = true;
        o.vsync = false;
        o.title = "event pump test";
        return std::make_unique<Render::Window>(o);
    }();
    return *window;
}

class WindowEventPump : public ::testing::Test {
protected:
    void SetUp() override {
        // Pumping first brings waiting system events into the queue, so that the flush removes
        // them too. Otherwise they could mix with those a test pushes.
        SDL_PumpEvents();
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    }
    // The event is taken by value, so a caller can change its own copy and push it again. SDL
    // returns 1 only if the event was queued; 0 means a filter dropped it.
    void Push(SDL_Event e) {
        e.common.timestamp = SDL_GetTicks();
        ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
    }
    void Key(SDL_Keycode key, bool down, uint16_t mod = KMOD_NONE) {
        SDL_Event e{};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.keysym.sym = key;
        e.key.keysym.mod = mod;
        e.key.windowID = SDL_GetWindowID(window.Handle());
        Push(e);
    }
    void Mouse(Uint32 type, int x, int y, Uint32 which = 0) {
        SDL_Event e{};
        e.type = type;
        // SDL_Event is a union, so only the member that belongs to the type is filled in. Buttons
        // are always the left one.
        if (type == SDL_MOUSEMOTION) {
            e.motion.which = which, e.motion.x = x, e.motion.y = y;
        } else {
            e.button.which = which, e.button.button = SDL_BUTTON_LEFT, e.button.x = x, e.button.y = y;
        }
        Push(e);
    }
    // SDL gives finger positions as fractions of the window from 0 to 1, not in pixels.
    void Finger(Uint32 type, SDL_FingerID id, float x, float y) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.fingerId = id;
        e.tfinger.x = x;
        e.tfinger.y = y;
        Push(e);
    }
    TestSupport::FreshRun run;
    Render::Window& window = TestWindow();
    EventPump pump{window};
};

}  // namespace

TEST_F(WindowEventPump, KeysReachInputByTheirNames) {
    Key(SDLK_n, true);
    Key(SDLK_SPACE, true);
    // Pressed and released within one pump: the release must still be reported, although the key
    // is no longer held.
    Key(SDLK_s, true);
    Key(SDLK_s, false);
    pump.Pump();
    EXPECT_TRUE(Input::GetKeyDown("N"));
    EXPECT_TRUE(Input::GetKeyDown("Space"));
    EXPECT_TRUE(Input::GetKeyUp("S"));
    EXPECT_FALSE(Input::GetKey("S"));
}

TEST_F(WindowEventPump, MouseIsPointerZeroAndSyntheticTouchMiceAreIgnored) {
    Mouse(SDL_MOUSEMOTION, 5, 5);  // hovering is no touch
    // SDL marks mouse events it makes from touches with this id. Fingers are reported separately,
    // so letting these through would count a touch twice.
    Mouse(SDL_MOUSEBUTTONDOWN, 100, 200, SDL_TOUCH_MOUSEID);
    Mouse(SDL_MOUSEBUTTONDOWN, 10, 20);
    Mouse(SDL_MOUSEMOTION, 30, 40);
    Mouse(SDL_MOUSEBUTTONUP, 30, 41);
    pump.Pump();
    const auto& events = Input::PointerEvents();
    // Five events went in; the hover and the touch mouse leave no trace.
    ASSERT_EQ(events.size(), 3u);
    const PointerPhase phases[] = {PointerPhase::Down, PointerPhase::Move, PointerPhase::Up};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(events[i].id, 0);
        EXPECT_EQ(events[i].phase, phases[i]);
    }
    // Window units become drawable pixels (equal here: no high-DPI scale offscreen).
    const Vector2 scale = Vector2(window.DrawableSize()) / Vector2(window.Size());
    EXPECT_EQ(events[0].position, Vector2(10, 20) * scale);
    EXPECT_FALSE(Input::PointerHeld());
}

TEST_F(WindowEventPump, FingersGetTheirOwnIdsInPixels) {
    // The large SDL ids are mapped to small ones from 1 up, as 0 is the mouse. 9001 gets 1 and
    // 9002 gets 2; once 9001 lifts, 9003 gets 1.
    Finger(SDL_FINGERDOWN, 9001, 0.5f, 0.25f);
    Finger(SDL_FINGERDOWN, 9002, 0.1f, 0.1f);
    Finger(SDL_FINGERMOTION, 9001, 0.6f, 0.25f);
    Finger(SDL_FINGERUP, 9001, 0.6f, 0.25f);
    Finger(SDL_FINGERDOWN, 9003, 0.9f, 0.9f);    // takes the freed id
    Finger(SDL_FINGERMOTION, 4242, 0.2f, 0.2f);  // never went down: ignored
    pump.Pump();
    const auto& e = Input::PointerEvents();
    ASSERT_EQ(e.size(), 5u);
    EXPECT_EQ(e[0].id, 1);
    EXPECT_EQ(e[1].id, 2);
    EXPECT_EQ(e[2].id, 1);
    EXPECT_EQ(e[3].phase, PointerPhase::Up);
    EXPECT_EQ(e[4].id, 1);
    const Vector2Int px = window.DrawableSize();
    EXPECT_FLOAT_EQ(e[0].position.x, 0.5f * px.x);
    EXPECT_FLOAT_EQ(e[0].position.y, 0.25f * px.y);
    // Lifts the two fingers still down, so the test does not end with held pointers in Input.
    Finger(SDL_FINGERUP, 9002, 0, 0);
    Finger(SDL_FINGERUP, 9003, 0, 0);
    pump.Pump();
}

TEST_F(WindowEventPump, MinimisingReportsAndReleasesHeldPointers) {
    Mouse(SDL_MOUSEBUTTONDOWN, 10, 20);
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = SDL_WINDOWEVENT_MINIMIZED;
    e.window.windowID = SDL_GetWindowID(window.Handle());
    Push(e);
    auto report = pump.Pump();
    EXPECT_TRUE(report.minimizedChanged);
    EXPECT_TRUE(pump.IsMinimized());
    EXPECT_FALSE(Input::PointerHeld()) << "a finger held while minimised must not stay down";

    e.window.event = SDL_WINDOWEVENT_RESTORED;
    // The restore must be queued before the wait, since nothing else here would end it.
    Push(e);
    pump.WaitWhileMinimized();  // returns once the restore arrives
    EXPECT_FALSE(pump.IsMinimized());
}

TEST_F(WindowEventPump, ResizeUpdatesTheScreenSize) {
    SDL_SetWindowSize(window.Handle(), 360, 640);
    pump.Pump();
    // Screen holds drawable pixels, which equal window units here, as the last check shows.
    const Vector2Int px = window.DrawableSize();
    EXPECT_EQ(Screen::Width(), px.x);
    EXPECT_EQ(Screen::Height(), px.y);
    EXPECT_EQ(px, Vector2Int(360, 640));
    // Other tests share this window, so it is not left at the small size.
    SDL_SetWindowSize(window.Handle(), 540, 960);
    pump.Pump();
}
