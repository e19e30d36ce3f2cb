/*
 * Keeps key and pointer state in one static State that the Feed functions write and the getters
 * read. Held keys and pointers last across frames, while the down and up sets and the event list
 * cover one frame, so BeginFrame has to run before a frame's input is fed. With a recorder set,
 * the Feed functions and ReleaseAllKeys also report to it.
 */
#include "engine/input/Input.h"

#include <set>

#include "engine/input/InputRecorder.h"

namespace Engine {
namespace {
struct State {
    std::set<std::string, std::less<>> held, down, up;
    std::vector<PointerEvent> events;
    std::set<int> pointers;
    Vector2 position{0};
};
State& S() {
    static State s;
    return s;
}
InputRecorder* g_recorder = nullptr;
}  // namespace

void Input::BeginFrame() {
    S().down.clear();
    S().up.clear();
    S().events.clear();
}

void Input::FeedKey(std::string_view key, bool down) {
    State& s = S();
    std::string k(key);
    // Compared before held changes, so a repeated down of a held key is neither recorded nor,
    // below, counted as a new press.
    if (g_recorder && down != (s.held.count(k) != 0)) g_recorder->RecordKey(k, down);
    if (down) {
        if (!s.held.count(k)) s.down.insert(k);
        s.held.insert(k);
    } else {
        if (s.held.erase(k)) s.up.insert(k);
    }
}

void Input::FeedPointer(const PointerEvent& e) {
    State& s = S();
    if (g_recorder) g_recorder->RecordPointer(e);
    s.events.push_back(e);
    s.position = e.position;
    if (e.phase == PointerPhase::Down) s.pointers.insert(e.id);
    if (e.phase == PointerPhase::Up) s.pointers.erase(e.id);
}

void Input::ReleaseAllKeys() {
    State& s = S();
    // A key pressed in this same frame stays in down and also enters up.
    for (const auto& k : s.held) {
        if (g_recorder) g_recorder->RecordKey(k, false);
        s.up.insert(k);
    }
    s.held.clear();
}

bool Input::GetKey(std::string_view key) {
    return S().held.count(key) != 0;
}
bool Input::GetKeyDown(std::string_view key) {
    return S().down.count(key) != 0;
}
bool Input::GetKeyUp(std::string_view key) {
    return S().up.count(key) != 0;
}
const std::vector<PointerEvent>& Input::PointerEvents() {
    return S().events;
}
bool Input::PointerHeld() {
    return !S().pointers.empty();
}
Vector2 Input::PointerPosition() {
    return S().position;
}
void Input::Reset() {
    S() = State{};
}
void Input::SetRecorder(InputRecorder* recorder) {
    g_recorder = recorder;
}
InputRecorder* Input::Recorder() {
    return g_recorder;
}

}  // namespace Engine
