#include "engine/render/Window.h"

#include <epoxy/gl.h>

#include <stdexcept>

#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/input/Input.h"

namespace Engine::Render {

namespace {

[[noreturn]] void Fail(const std::string& what) {
    throw std::runtime_error(what + ": " + SDL_GetError());
}

int NextFreePointerId(const std::map<SDL_FingerID, int>& used) {
    for (int id = 1;; ++id) {
        bool taken = false;
        for (const auto& [finger, pointer] : used) taken |= pointer == id;
        if (!taken) return id;
    }
}

}  // namespace

Window::Window(const WindowOptions& options) {
    // Touch stays touch and the mouse stays the mouse: no synthetic events from one to the other.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    if (options.offscreen) SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) Fail("cannot start SDL video");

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
    _window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                               options.width, options.height, flags);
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

Vector2Int Window::Size() const {
    int w = 0, h = 0;
    SDL_GetWindowSize(_window, &w, &h);
    return {w, h};
}

Vector2Int Window::DrawableSize() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(_window, &w, &h);
    return {w, h};
}

bool Window::IsFullscreen() const {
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

Vector2 Window::WindowToPixels(int x, int y) const {
    Vector2Int units = Size(), px = DrawableSize();
    float sx = units.x > 0 ? static_cast<float>(px.x) / static_cast<float>(units.x) : 1.0f;
    float sy = units.y > 0 ? static_cast<float>(px.y) / static_cast<float>(units.y) : 1.0f;
    return {static_cast<float>(x) * sx, static_cast<float>(y) * sy};
}

WindowEvents Window::PumpEvents() {
    WindowEvents out;
    SDL_Event e;
    while (SDL_PollEvent(&e)) HandleEvent(e, out);
    out.quit = _quit;
    return out;
}

void Window::WaitWhileMinimized() {
    WindowEvents ignored;
    SDL_Event e;
    while (_minimized && !_quit)
        if (SDL_WaitEventTimeout(&e, 250)) HandleEvent(e, ignored);
}

void Window::HandleEvent(const SDL_Event& e, WindowEvents& out) {
    switch (e.type) {
        case SDL_QUIT:
            _quit = true;
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            HandleKey(e.key);
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
            FeedMouse(e.type == SDL_MOUSEBUTTONDOWN ? 0 : 2, e.button.x, e.button.y);
            break;
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID || !_mouseHeld) break;
            FeedMouse(1, e.motion.x, e.motion.y);
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP:
            FeedFinger(e.tfinger);
            break;
        case SDL_WINDOWEVENT:
            HandleWindowEvent(e.window, out);
            break;
        case SDL_APP_WILLENTERBACKGROUND:
            if (!_minimized) out.minimizedChanged = true;
            _minimized = true;
            ReleasePointers();
            break;
        case SDL_APP_DIDENTERFOREGROUND:
            if (_minimized) out.minimizedChanged = true;
            _minimized = false;
            break;
        default:
            break;
    }
}

void Window::HandleKey(const SDL_KeyboardEvent& key) {
    if (key.repeat) return;
    const bool down = key.type == SDL_KEYDOWN;
    if (down &&
        (key.keysym.sym == SDLK_F11 || (key.keysym.sym == SDLK_RETURN && (key.keysym.mod & KMOD_ALT))))
        ToggleFullscreen();
    const char* name = SDL_GetKeyName(key.keysym.sym);
    if (name && *name) Input::FeedKey(name, down);
}

void Window::HandleWindowEvent(const SDL_WindowEvent& e, WindowEvents& out) {
    switch (e.event) {
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            UpdateScreen();
            out.resized = true;
            break;
        case SDL_WINDOWEVENT_MINIMIZED:
            if (!_minimized) out.minimizedChanged = true;
            _minimized = true;
            ReleasePointers();
            break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED:
        case SDL_WINDOWEVENT_SHOWN:
            if (_minimized) out.minimizedChanged = true;
            _minimized = false;
            UpdateScreen();
            break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            ReleasePointers();  // a button released outside the window must not stay held
            break;
        case SDL_WINDOWEVENT_CLOSE:
            _quit = true;
            break;
        default:
            break;
    }
}

void Window::FeedMouse(int phase, int x, int y) {
    if (phase == 0) _mouseHeld = true;
    if (phase == 2) {
        if (!_mouseHeld) return;
        _mouseHeld = false;
    }
    Input::FeedPointer({0, static_cast<PointerPhase>(phase), WindowToPixels(x, y)});
}

void Window::FeedFinger(const SDL_TouchFingerEvent& f) {
    Vector2Int px = DrawableSize();
    Vector2 pos(f.x * static_cast<float>(px.x), f.y * static_cast<float>(px.y));
    auto it = _fingers.find(f.fingerId);
    if (f.type == SDL_FINGERDOWN) {
        if (it != _fingers.end()) return;
        int id = NextFreePointerId(_fingers);
        _fingers.emplace(f.fingerId, id);
        Input::FeedPointer({id, PointerPhase::Down, pos});
        return;
    }
    if (it == _fingers.end()) return;  // a finger that went down before we listened
    if (f.type == SDL_FINGERMOTION) {
        Input::FeedPointer({it->second, PointerPhase::Move, pos});
        return;
    }
    Input::FeedPointer({it->second, PointerPhase::Up, pos});
    _fingers.erase(it);
}

void Window::ReleasePointers() {
    if (_mouseHeld) {
        int x = 0, y = 0;
        SDL_GetMouseState(&x, &y);
        FeedMouse(2, x, y);
    }
    for (const auto& [finger, id] : _fingers)
        Input::FeedPointer({id, PointerPhase::Up, Input::PointerPosition()});
    _fingers.clear();
    Input::ReleaseAllKeys();  // keys released while another window has the focus never reach us
}

}  // namespace Engine::Render
