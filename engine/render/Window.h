// The game's SDL2 window with its OpenGL 3.3 core context: portrait 9:16 by default, resizable,
// high-DPI aware (the screen size is the drawable size in pixels), with a fullscreen toggle
// (F11 or Alt+Enter). Its event pump feeds Input: the mouse is pointer 0, touch fingers get
// their own ids from 1 up. With SDL_VIDEODRIVER=offscreen the same window renders without a
// display.
#pragma once

#include <SDL.h>

#include <map>
#include <string>

#include "engine/core/Math.h"

namespace Engine::Render {

struct WindowOptions {
    std::string title = "Brimvale";
    int width = 540;  // window units; 9:16 like a phone held upright
    int height = 960;
    bool fullscreen = false;
    bool vsync = true;
    bool hidden = false;
    /// Render without a display (headless screenshots, tests). SDL_VIDEODRIVER, when set, wins.
    bool offscreen = false;
};

/// What one pump of the event queue saw.
struct WindowEvents {
    bool quit = false;
    bool resized = false;
    bool minimizedChanged = false;
};

class Window {
public:
    /// Opens the window and makes its GL context current. Throws std::runtime_error with SDL's
    /// reason when the window or a GL 3.3 core context cannot be had.
    explicit Window(const WindowOptions& options = {});
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    /// Handles the pending events: keys and pointers go to Input, size changes to Screen.
    WindowEvents PumpEvents();
    /// While minimised, sleeps on the event queue until restored or quit, using no CPU. The frame
    /// loop calls it and then restarts its clock, so no game time passes while minimised.
    void WaitWhileMinimized();
    void SwapBuffers();
    /// Makes this window's GL context the current one again (after another context was used).
    void MakeCurrent();

    bool QuitRequested() const { return _quit; }
    /// Minimised, or sent to the background on a phone. The frame loop pauses the game meanwhile.
    bool IsMinimized() const { return _minimized; }
    bool IsFullscreen() const;
    void SetFullscreen(bool on);
    void ToggleFullscreen() { SetFullscreen(!IsFullscreen()); }
    /// Size in window units (what the desktop calls the window's size).
    Vector2Int Size() const;
    /// Size in pixels of the drawing surface (larger than Size on a high-DPI display).
    Vector2Int DrawableSize() const;
    SDL_Window* Handle() const { return _window; }

private:
    void HandleEvent(const SDL_Event& e, WindowEvents& out);
    void HandleKey(const SDL_KeyboardEvent& key);
    void HandleWindowEvent(const SDL_WindowEvent& e, WindowEvents& out);
    void FeedMouse(int phase, int x, int y);
    void FeedFinger(const SDL_TouchFingerEvent& f);
    void ReleasePointers();
    void UpdateScreen();
    Vector2 WindowToPixels(int x, int y) const;

    SDL_Window* _window = nullptr;
    SDL_GLContext _context = nullptr;
    bool _quit = false;
    bool _minimized = false;
    bool _mouseHeld = false;
    std::map<SDL_FingerID, int> _fingers;  // SDL finger -> pointer id
};

}  // namespace Engine::Render
