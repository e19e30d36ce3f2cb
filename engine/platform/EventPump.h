// The SDL event pump: turns the platform's events into Input (keys by name; the mouse is pointer 0,
// touch fingers get their own ids from 1 up) and keeps Screen in step with the window's size. It also
// tracks quitting and minimising, and owns the fullscreen shortcut (F11 or Alt+Enter).
#pragma once

#include <cstdint>
#include <map>

#include "engine/core/Math.h"

union SDL_Event;
struct SDL_KeyboardEvent;
struct SDL_WindowEvent;
struct SDL_TouchFingerEvent;

namespace Engine::Render {
class Window;
}

namespace Engine::Platform {

/// What one pump of the event queue saw.
struct PumpReport {
    bool quit = false;
    bool resized = false;
    bool minimizedChanged = false;
};

class EventPump {
public:
    /// Pumps the events of `window`, which must outlive the pump.
    explicit EventPump(Render::Window& window);

    /// Handles the pending events: keys and pointers go to Input, size changes to Screen.
    PumpReport Pump();
    /// While minimised, sleeps on the event queue until restored or quit, using no CPU. The frame
    /// loop calls it and then restarts its clock, so no game time passes while minimised.
    void WaitWhileMinimized();

    bool QuitRequested() const { return _quit; }
    /// Minimised, or sent to the background on a phone. The frame loop pauses the game meanwhile.
    bool IsMinimized() const { return _minimized; }

private:
    void HandleEvent(const SDL_Event& e, PumpReport& out);
    void HandleKey(const SDL_KeyboardEvent& key);
    void HandleWindowEvent(const SDL_WindowEvent& e, PumpReport& out);
    void FeedMouse(int phase, int x, int y);
    void FeedFinger(const SDL_TouchFingerEvent& f);
    void ReleasePointers();
    Vector2 WindowToPixels(int x, int y) const;
    Vector2 OnScreen(Vector2 pixels) const;

    Render::Window& _window;
    bool _quit = false;
    bool _minimized = false;
    bool _mouseHeld = false;
    std::map<int64_t, int> _fingers;  // SDL finger -> pointer id
};

}  // namespace Engine::Platform
