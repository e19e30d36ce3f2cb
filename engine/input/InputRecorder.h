// Writes the input of a session (a player's, a script's or a bot's) to a file in the scripted-input
// format, with the real duration of every frame, so that playing the file back with --input repeats
// the session frame for frame.
#pragma once

#include <nlohmann/json.hpp>

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "engine/input/Input.h"

namespace Engine {

class InputRecorder {
public:
    /// Creates (or empties) `path` and starts taking every key and pointer change fed to Input.
    /// Throws std::runtime_error naming the file when it cannot be written.
    explicit InputRecorder(const std::string& path);
    ~InputRecorder();
    InputRecorder(const InputRecorder&) = delete;
    InputRecorder& operator=(const InputRecorder&) = delete;

    /// Called just before a frame of `dt` seconds that ends at real time `frameEnd` (the time the
    /// scripted input is fed up to): writes the input fed since the previous frame at that time,
    /// then the frame's time.
    void Frame(double frameEnd, float dt);
    /// Stops listening and finishes the file (input fed after the last frame is dropped: no frame
    /// saw it). Returns false when the file could not be written completely. Idempotent.
    bool Close();

    long FramesWritten() const { return _frames; }
    const std::string& Path() const { return _path; }

    // Called by Input for every change it is fed.
    void RecordKey(std::string_view key, bool down);
    void RecordPointer(const PointerEvent& e);

private:
    void NoteScreen();
    void Write(const nlohmann::ordered_json& entry, double t);

    std::string _path;
    std::FILE* _file = nullptr;
    bool _failed = false;
    bool _first = true;
    long _frames = 0;
    int _screenWidth = 0, _screenHeight = 0;
    std::vector<nlohmann::ordered_json> _pending;  // entries without their time yet
};

}  // namespace Engine
