/*
 * Opens an SDL window with an OpenGL 3.3 core context and keeps Screen informed of its pixel size
 * and density. The constructor depends on SDL's order: driver hint, video start, GL attributes,
 * window, context, and only then GL calls. UpdateScreen runs at the end of construction and after
 * a fullscreen change; other resizes need a call to it from outside.
 */
#include "engine/render/Window.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string_view>

#include "engine/core/Log.h"
#include "engine/core/Screen.h"

namespace Engine::Render {

namespace {

[[noreturn]] void Fail(const std::string& what) {
    throw std::runtime_error(what + ": " + SDL_GetError());
}

}  // namespace

Window::Window(const WindowOptions& options) {
    // SDL reads this hint when video starts, so setting it after the init call would have no
    // effect.
    if (options.offscreen) SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) Fail("cannot start SDL video");

    // Attributes apply to windows and contexts created afterwards, so they must all be set before
    // SDL_CreateWindow.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);

    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    if (options.hidden) flags |= SDL_WINDOW_HIDDEN;
    Vector2Int size(options.width, options.height);
    // One missing dimension replaces both: 800 × 0 is sized from the display, not kept 800 wide.
    if (size.x <= 0 || size.y <= 0) {
        // An offscreen display has no real size: its windows keep the phone size, so that
        // screenshots come out the same everywhere.
        SDL_Rect usable{};
        const char* driver = SDL_GetCurrentVideoDriver();
        bool offscreen =
            driver && (std::string_view(driver) == "offscreen" || std::string_view(driver) == "dummy");
        // An empty rectangle makes FitDisplay return its fixed 540 × 960.
        if (offscreen || SDL_GetDisplayUsableBounds(0, &usable) != 0) usable = {};
        size = FitDisplay({usable.w, usable.h});
    }
    _window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, size.x,
                               size.y, flags);
    // A constructor that throws does not run the destructor, so each failing step releases by hand
    // what earlier steps acquired.
    if (!_window) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        Fail("cannot open the window");
    }
    _context = SDL_GL_CreateContext(_window);
    if (!_context) {
        SDL_DestroyWindow(_window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        Fail("cannot create an OpenGL 3.3 core context");
    }
    SDL_GL_MakeCurrent(_window, _context);
    // Only a refused request for vsync is logged; failing to turn it off passes silently.
    if (SDL_GL_SetSwapInterval(options.vsync ? 1 : 0) != 0 && options.vsync)
        Log::Info(std::string("vsync unavailable: ") + SDL_GetError());
    Log::Info(std::string("OpenGL ") + reinterpret_cast<const char*>(glGetString(GL_VERSION)) + " on " +
              reinterpret_cast<const char*>(glGetString(GL_RENDERER)) + " (" + SDL_GetCurrentVideoDriver() +
              ")");
    UpdateScreen();
}

Window::~Window() {
    if (_context) SDL_GL_DeleteContext(_context);
    if (_window) SDL_DestroyWindow(_window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

// Takes 85% of the usable height at 9:16, or 85% of the width when that would be too wide. A 1920
// × 1080 area gives 516 × 918. For 400 × 1000 the first try is about 478 wide, over the limit of
// 340, so the result is 340 × 604.
Vector2Int Window::FitDisplay(Vector2Int usable) {
    if (usable.x <= 0 || usable.y <= 0) return {540, 960};
    constexpr float kShare = 0.85f, kAspect = 9.0f / 16.0f;
    float height = kShare * static_cast<float>(usable.y);
    float width = height * kAspect;
    if (width > kShare * static_cast<float>(usable.x)) {
        width = kShare * static_cast<float>(usable.x);
        height = width / kAspect;
    }
    return {std::max(1, static_cast<int>(std::lround(width))),
            std::max(1, static_cast<int>(std::lround(height)))};
}

Vector2Int Window::Size() const {
    int w = 0, h = 0;
    SDL_GetWindowSize(_window, &w, &h);
    return {w, h};
}

// Counts pixels, whereas Size counts window units; the two differ on high-density displays.
Vector2Int Window::DrawableSize() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(_window, &w, &h);
    return {w, h};
}

bool Window::IsFullscreen() const {
    // SDL's desktop fullscreen flag includes this bit, so the test covers both fullscreen modes.
    return (SDL_GetWindowFlags(_window) & SDL_WINDOW_FULLSCREEN) != 0;
}

void Window::SetFullscreen(bool on) {
    if (SDL_SetWindowFullscreen(_window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0)
        Log::Warning(std::string("fullscreen toggle failed: ") + SDL_GetError());
    UpdateScreen();
}

void Window::SwapBuffers() {
    SDL_GL_SwapWindow(_window);
}

void Window::MakeCurrent() {
    SDL_GL_MakeCurrent(_window, _context);
}

// Scales the density by pixels per window unit. A 540-unit window with 1080 pixels has scale 2, so
// the 96 dpi fallback becomes 192. The fallback also covers a display that cannot be found or
// reports a density of 0.
void Window::UpdateScreen() {
    Vector2Int px = DrawableSize();
    Screen::SetSize(px.x, px.y);
    Vector2Int units = Size();
    float ddpi = 0;
    float scale = units.x > 0 ? static_cast<float>(px.x) / static_cast<float>(units.x) : 1.0f;
    int display = SDL_GetWindowDisplayIndex(_window);
    if (display >= 0 && SDL_GetDisplayDPI(display, &ddpi, nullptr, nullptr) == 0 && ddpi > 0)
        Screen::SetDpi(ddpi * scale);
    else
        Screen::SetDpi(96.0f * scale);
}

}  // namespace Engine::Render
