// The game's SDL2 window with its OpenGL 3.3 core context: portrait 9:16 by default, resizable,
// high-DPI aware (the screen size is the drawable size in pixels), with a fullscreen toggle. Its
// events are read by Platform::EventPump. With SDL_VIDEODRIVER=offscreen the same window renders
// without a display.
#pragma once

#include <string>

#include "engine/core/Math.h"

struct SDL_Window;

namespace Engine::Render {

struct WindowOptions {
    std::string title = "Brimvale";
    /// Window units; 0 (the default) fits the display (see FitDisplay), 540 x 960 offscreen.
    int width = 0;
    int height = 0;
    bool fullscreen = false;
    bool vsync = true;
    bool hidden = false;
    /// Render without a display (headless screenshots, tests). SDL_VIDEODRIVER, when set, wins.
    bool offscreen = false;
};

class Window {
public:
    /// Opens the window and makes its GL context current. Throws std::runtime_error with SDL's
    /// reason when the window or a GL 3.3 core context cannot be had.
    explicit Window(const WindowOptions& options = {});
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    void SwapBuffers();
    /// Makes this window's GL context the current one again (after another context was used).
    void MakeCurrent();

    bool IsFullscreen() const;
    void SetFullscreen(bool on);
    void ToggleFullscreen() { SetFullscreen(!IsFullscreen()); }
    /// The default window size for a display's usable area (desktop minus task bars): portrait 9:16
    /// like a phone held upright, 85% of the usable height, narrowed to fit a display taller than
    /// it is wide. 540 x 960 when the area is unknown (empty).
    static Vector2Int FitDisplay(Vector2Int usable);
    /// Size in window units (what the desktop calls the window's size).
    Vector2Int Size() const;
    /// Size in pixels of the drawing surface (larger than Size on a high-DPI display).
    Vector2Int DrawableSize() const;
    SDL_Window* Handle() const { return _window; }
    /// Gives Screen this window's drawable size and DPI: at opening, on a fullscreen change, and
    /// from the event pump when the size changes.
    void UpdateScreen();

private:
    SDL_Window* _window = nullptr;
    void* _context = nullptr;  // the SDL_GLContext
};

}  // namespace Engine::Render
