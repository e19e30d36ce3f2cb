#include "engine/input/InputRecorder.h"

#include <algorithm>
#include <stdexcept>

#include "engine/core/Screen.h"

namespace Engine {

namespace {

const char* PhaseName(PointerPhase p) {
    switch (p) {
        case PointerPhase::Down:
            return "down";
        case PointerPhase::Move:
            return "move";
        case PointerPhase::Up:
            return "up";
    }
    return "move";
}

// A pixel position as a fraction of the screen. Kept in double precision: multiplied back by the
// same screen size it gives the very same float pixel, so a replay feeds identical positions.
double Fraction(float pixels, int size) {
    if (size <= 0) return 0;
    return std::clamp(static_cast<double>(pixels) / static_cast<double>(size), 0.0, 1.0);
}

}  // namespace

InputRecorder::InputRecorder(const std::string& path) : _path(path) {
    _file = std::fopen(path.c_str(), "w");
    if (!_file) throw std::runtime_error("cannot open the input recording '" + path + "' for writing");
    if (std::fputs("[\n", _file) < 0) _failed = true;
    Input::SetRecorder(this);
}

InputRecorder::~InputRecorder() {
    Close();
}

void InputRecorder::NoteScreen() {
    if (Screen::Width() == _screenWidth && Screen::Height() == _screenHeight) return;
    _screenWidth = Screen::Width();
    _screenHeight = Screen::Height();
    _pending.push_back(
        {{"screen", nlohmann::ordered_json{{"width", _screenWidth}, {"height", _screenHeight}}}});
}

void InputRecorder::RecordKey(std::string_view key, bool down) {
    _pending.push_back({{"key", key}, {"down", down}});
}

void InputRecorder::RecordPointer(const PointerEvent& e) {
    NoteScreen();  // fractions are of the screen as it is now
    _pending.push_back({{"pointer", PhaseName(e.phase)},
                        {"x", Fraction(e.position.x, _screenWidth)},
                        {"y", Fraction(e.position.y, _screenHeight)},
                        {"finger", e.id}});
}

void InputRecorder::Write(const nlohmann::ordered_json& entry, double t) {
    if (!_file) return;
    nlohmann::ordered_json line = nlohmann::ordered_json::object();
    line["t"] = t;
    for (auto& [k, v] : entry.items()) line[k] = v;
    std::string text = (_first ? "" : ",\n") + line.dump();
    _first = false;
    if (std::fputs(text.c_str(), _file) < 0) _failed = true;
}

void InputRecorder::Frame(double frameEnd, float dt) {
    if (!_file) return;
    NoteScreen();
    for (const auto& entry : _pending) Write(entry, frameEnd);
    _pending.clear();
    Write({{"dt", dt}}, frameEnd);
    ++_frames;
    // A session that ends in a crash keeps everything up to its last frame.
    if (std::fflush(_file) != 0) _failed = true;
}

bool InputRecorder::Close() {
    if (Input::Recorder() == this) Input::SetRecorder(nullptr);
    if (!_file) return !_failed;
    if (std::fputs(_first ? "]\n" : "\n]\n", _file) < 0) _failed = true;
    if (std::fclose(_file) != 0) _failed = true;
    _file = nullptr;
    _pending.clear();
    return !_failed;
}

}  // namespace Engine
