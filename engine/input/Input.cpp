/*
 * Turns raw key and pointer changes into state that the getters answer from until the next frame.
 * BeginFrame empties the per-frame sets and the event list but keeps what is held, so it must run
 * before a frame's input is fed. The feed methods also pass changes on to the recorder, if one is
 * set.
 */
#include "engine/input/Input.h"

#include <algorithm>

#include "engine/input/InputRecorder.h"

namespace Engine {
namespace {
InputState& S() {
    return CurrentRun<InputState>::Get();
}
// The program's recorder outlives the run: it is not part of the run's state.
InputRecorder* g_recorder = nullptr;
}  // namespace

void Input::BeginFrame() {
    S().down.clear();
    S().up.clear();
    S().events.clear();
}

void Input::FeedKey(std::string_view key, bool down) {
    InputState& s = S();
    std::string k(key);
    // Compared with the held set before that set changes, so a repeated down or a stray up is not
    // recorded.
    if (g_recorder && down != (s.held.count(k) != 0)) g_recorder->RecordKey(k, down);
    if (down) {
        // Key repeat does not count as a new press. A key pressed and released within one frame
        // ends up in both `down` and `up`, though no longer held.
        if (!s.held.count(k)) s.down.insert(k);
        s.held.insert(k);
    } else {
        if (s.held.erase(k)) s.up.insert(k);
    }
}

void Input::FeedPointer(const PointerEvent& e) {
    InputState& s = S();
    if (g_recorder) g_recorder->RecordPointer(e);
    s.events.push_back(e);
    s.position = e.position;
    const bool held = std::find(s.pointers.begin(), s.pointers.end(), e.id) != s.pointers.end();
    // A second Down for a held id adds no duplicate, but the event itself is still listed.
    if (e.phase == PointerPhase::Down && !held) s.pointers.push_back(e.id);
    if (e.phase == PointerPhase::Up) std::erase(s.pointers, e.id);
}

void Input::ReleaseAllKeys() {
    InputState& s = S();
    // Does not go through FeedKey, which would erase from `held` while this loop walks it.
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
void Input::SetRecorder(InputRecorder* recorder) {
    g_recorder = recorder;
}
InputRecorder* Input::Recorder() {
    return g_recorder;
}

}  // namespace Engine
