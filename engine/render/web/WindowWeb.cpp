// The window in the browser: the page's canvas (sized by the page's CSS to fill the screen) with a
// WebGL 2 context, which is OpenGL ES 3.0. Its pixels are the canvas's CSS size times the device's
// pixel ratio, capped by the page's setting (maxPixelRatio, default 2) so that a phone with a
// ratio of 3 does not draw 2.25 times the pixels for a picture the eye hardly tells apart.
#include <SDL.h>
#include <emscripten.h>
#include <emscripten/html5.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/render/Window.h"

namespace Engine::Render {

namespace {

constexpr const char* kCanvas = "#canvas";

// clang-format off
EM_JS(double, PageMaxPixelRatio, (), {
    var page = Module['page'] || {};
    var cap = Number(page['maxPixelRatio']);
    return isFinite(cap) && cap > 0 ? cap : 2;
});
// clang-format on

// The page's safe-area insets in CSS pixels (notches, rounded corners, the home indicator), as the
// browser gives them to a page that covers the whole screen (viewport-fit=cover): top, right,
// bottom, left into `out`.
// clang-format off
EM_JS(void, PageSafeAreaInsets, (double* out), {
    var probe = document.getElementById('safe-area-probe');
    if (!probe) {
        probe = document.createElement('div');
        probe.id = 'safe-area-probe';
        probe.style.cssText = 'position:fixed;visibility:hidden;pointer-events:none;padding:' +
            'env(safe-area-inset-top,0px) env(safe-area-inset-right,0px) env(safe-area-inset-bottom,0px) env(safe-area-inset-left,0px)';
        document.body.appendChild(probe);
    }
    var style = getComputedStyle(probe);
    var sides = ['paddingTop', 'paddingRight', 'paddingBottom', 'paddingLeft'];
    for (var i = 0; i < 4; i++) HEAPF64[(out >> 3) + i] = parseFloat(style[sides[i]]) || 0;
});
// clang-format on

[[noreturn]] void Fail(const std::string& what) {
    throw std::runtime_error(what + ": " + SDL_GetError());
}

double PixelRatio() {
    return std::min(emscripten_get_device_pixel_ratio(), PageMaxPixelRatio());
}

}  // namespace

Window::Window(const WindowOptions& options) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) Fail("cannot start SDL video");
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    // The canvas's CSS size rules; SDL follows it when the window is resizable.
    double cssWidth = 0, cssHeight = 0;
    emscripten_get_element_css_size(kCanvas, &cssWidth, &cssHeight);
    int width = options.width > 0 ? options.width : std::max(1, static_cast<int>(cssWidth));
    int height = options.height > 0 ? options.height : std::max(1, static_cast<int>(cssHeight));
    _window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, width,
                               height, SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE);
    if (!_window) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        Fail("cannot open the canvas");
    }
    _context = SDL_GL_CreateContext(_window);
    if (!_context) {
        SDL_DestroyWindow(_window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        Fail("this browser gives no WebGL 2 context");
    }
    SDL_GL_MakeCurrent(_window, _context);
    Log::Info(std::string("OpenGL ") + reinterpret_cast<const char*>(glGetString(GL_VERSION)) + " on " +
              reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
    UpdateScreen();
}

Window::~Window() {
    if (_context) SDL_GL_DeleteContext(_context);
    if (_window) SDL_DestroyWindow(_window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

Vector2Int Window::FitDisplay(Vector2Int usable) {
    if (usable.x <= 0 || usable.y <= 0) return {540, 960};
    return usable;
}

Vector2Int Window::Size() const {
    int w = 0, h = 0;
    SDL_GetWindowSize(_window, &w, &h);
    return {w, h};
}

Vector2Int Window::DrawableSize() const {
    int w = 0, h = 0;
    emscripten_get_canvas_element_size(kCanvas, &w, &h);
    return {w, h};
}

bool Window::IsFullscreen() const {
    EmscriptenFullscreenChangeEvent status{};
    return emscripten_get_fullscreen_status(&status) == EMSCRIPTEN_RESULT_SUCCESS && status.isFullscreen;
}

void Window::SetFullscreen(bool on) {
    // The page asks for fullscreen itself on the first tap (browsers allow it only in a gesture).
    if (on)
        emscripten_request_fullscreen(kCanvas, false);
    else
        emscripten_exit_fullscreen();
}

void Window::SwapBuffers() {
    // The browser shows the canvas when the frame's callback returns.
}

void Window::MakeCurrent() {
    SDL_GL_MakeCurrent(_window, _context);
}

void Window::UpdateScreen() {
    // SDL sizes the canvas's pixels to its CSS size on a resize; the capped pixel ratio applies on top.
    double cssWidth = 0, cssHeight = 0;
    emscripten_get_element_css_size(kCanvas, &cssWidth, &cssHeight);
    const double ratio = PixelRatio();
    const int w = std::max(1, static_cast<int>(std::lround(cssWidth * ratio)));
    const int h = std::max(1, static_cast<int>(std::lround(cssHeight * ratio)));
    int cw = 0, ch = 0;
    emscripten_get_canvas_element_size(kCanvas, &cw, &ch);
    if (cw != w || ch != h) emscripten_set_canvas_element_size(kCanvas, w, h);
    Screen::SetSize(w, h);
    Screen::SetDpi(96.0f * static_cast<float>(ratio));
    double inset[4] = {0, 0, 0, 0};  // top, right, bottom, left
    PageSafeAreaInsets(inset);
    const auto px = [ratio](double css) { return static_cast<float>(css * ratio); };
    // The engine's safe area is in pixels from the bottom-left corner.
    Screen::SetSafeArea({px(inset[3]), px(inset[2]), static_cast<float>(w) - px(inset[1] + inset[3]),
                         static_cast<float>(h) - px(inset[0] + inset[2])});
}

}  // namespace Engine::Render
