/*
 * Drains SDL's event queue and passes the results to Input, the window and a PumpReport.
 * HandleEvent is the one switch behind both Pump and WaitWhileMinimized, so state changes alike
 * whether the game runs or sleeps. Mouse and finger positions are brought to drawable pixels and
 * clamped to the screen before Input sees them. The held-mouse flag and the finger map record
 * which pointers are down; losing focus or going out of sight releases them all, and later events
 * for those pointers are ignored until a new press.
 */
#include "engine/platform/EventPump.h"

#include <SDL.h>

#include <algorithm>
#include <type_traits>

#include "engine/input/Input.h"
#include "engine/render/Window.h"

namespace Engine::Platform {

namespace {

// The header declares the finger map with int64_t to do without SDL's headers; this stops the
// build if SDL's id type is another.
static_assert(std::is_same_v<SDL_FingerID, int64_t>, "the pump keeps fingers by SDL's id");

// Returns the smallest unused id from 1 up, as 0 is the mouse. With 1 and 3 taken it gives 2, so
// ids are reused once a finger lifts.
int NextFreePointerId(const std::map<SDL_FingerID, int>& used) {
    for (int id = 1;; ++id) {
        bool taken = false;
        for (const auto& [finger, pointer] : used) taken |= pointer == id;
        if (!taken) return id;
    }
}

}  // namespace

EventPump::EventPump(Render::Window& window) : _window(window) {
    // Touch stays touch and the mouse stays the mouse: no synthetic events from one to the other.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    _window.UpdateScreen();
}

// SDL reports the mouse in window units, which differ from pixels on high-density displays. With
// an 800x600 window and a 1600x1200 drawable, (100, 50) becomes (200, 100). A window side of zero
// falls back to a scale of 1 to avoid the division.
Vector2 EventPump::WindowToPixels(int x, int y) const {
    Vector2Int units = _window.Size(), px = _window.DrawableSize();
    float sx = units.x > 0 ? static_cast<float>(px.x) / static_cast<float>(units.x) : 1.0f;
    float sy = units.y > 0 ? static_cast<float>(px.y) / static_cast<float>(units.y) : 1.0f;
    return OnScreen({static_cast<float>(x) * sx, static_cast<float>(y) * sy});
}

Vector2 EventPump::OnScreen(Vector2 pixels) const {
    // A drag held past the window's edge keeps reporting; the pointer stays on the screen's edge,
    // as a finger does, so every position the game sees is one a recording can hold.
    Vector2Int px = _window.DrawableSize();
    // The inner max keeps the upper bound from dropping below 0, which std::clamp requires.
    return {std::clamp(pixels.x, 0.0f, static_cast<float>(std::max(px.x, 0))),
            std::clamp(pixels.y, 0.0f, static_cast<float>(std::max(px.y, 0)))};
}

PumpReport EventPump::Pump() {
    PumpReport out;
    SDL_Event e;
    while (SDL_PollEvent(&e)) HandleEvent(e, out);
    // Quitting is sticky: once seen, every later report carries it, while the other two flags
    // cover this pump only.
    out.quit = _quit;
    return out;
}

void EventPump::WaitWhileMinimized() {
    PumpReport ignored;
    SDL_Event e;
    // The timeout only makes the loop look at its conditions again every 250 ms. What is handled
    // here goes into a discarded report, so a restore seen here does not show up in the next
    // Pump's minimizedChanged.
    while (_minimized && !_quit)
        if (SDL_WaitEventTimeout(&e, 250)) HandleEvent(e, ignored);
}

void EventPump::HandleEvent(const SDL_Event& e, PumpReport& out) {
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
            // Motion counts only during a drag; a hovering mouse feeds nothing.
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
            // The flag is raised only on a real change, so a background event after a minimise
            // event is not reported twice.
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

void EventPump::HandleKey(const SDL_KeyboardEvent& key) {
    // Auto-repeat is dropped, so holding F11 toggles fullscreen once and Input gets a single
    // press.
    if (key.repeat) return;
    const bool down = key.type == SDL_KEYDOWN;
    if (down &&
        (key.keysym.sym == SDLK_F11 || (key.keysym.sym == SDLK_RETURN && (key.keysym.mod & KMOD_ALT))))
        _window.ToggleFullscreen();
    const char* name = SDL_GetKeyName(key.keysym.sym);
    if (name && *name) Input::FeedKey(name, down);
}

void EventPump::HandleWindowEvent(const SDL_WindowEvent& e, PumpReport& out) {
    switch (e.event) {
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            _window.UpdateScreen();
            out.resized = true;
            break;
        case SDL_WINDOWEVENT_MINIMIZED:
        case SDL_WINDOWEVENT_HIDDEN:  // in the browser: the tab or the page went out of sight
            if (!_minimized) out.minimizedChanged = true;
            _minimized = true;
            ReleasePointers();
            break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED:
        case SDL_WINDOWEVENT_SHOWN:
            if (_minimized) out.minimizedChanged = true;
            _minimized = false;
            _window.UpdateScreen();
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

void EventPump::FeedMouse(int phase, int x, int y) {
    if (phase == 0) _mouseHeld = true;
    // An up without a held button is ignored, such as the real release arriving after
    // ReleasePointers has already sent one.
    if (phase == 2) {
        if (!_mouseHeld) return;
        _mouseHeld = false;
    }
    // The phase is cast directly, so the 0, 1 and 2 passed by callers must match PointerPhase's
    // values for press, move and release.
    Input::FeedPointer({0, static_cast<PointerPhase>(phase), WindowToPixels(x, y)});
}

void EventPump::FeedFinger(const SDL_TouchFingerEvent& f) {
    Vector2Int px = _window.DrawableSize();
    // SDL gives finger positions as fractions of the window, so they scale by the drawable size
    // directly: 0.25 across 1600 pixels is 400.
    Vector2 pos = OnScreen({f.x * static_cast<float>(px.x), f.y * static_cast<float>(px.y)});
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

void EventPump::ReleasePointers() {
    if (_mouseHeld) {
        int x = 0, y = 0;
        SDL_GetMouseState(&x, &y);
        // Goes through FeedMouse so that the held flag is cleared along with the release.
        FeedMouse(2, x, y);
    }
    // The map stores no last position per finger, so each release is sent at Input's current
    // pointer position.
    for (const auto& [finger, id] : _fingers)
        Input::FeedPointer({id, PointerPhase::Up, Input::PointerPosition()});
    _fingers.clear();
    Input::ReleaseAllKeys();  // keys released while another window has the focus never reach us
}

}  // namespace Engine::Platform
