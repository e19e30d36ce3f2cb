// Timed input from a file, for headless runs, tests and replays: a JSON list of events with `t` in
// seconds of real time since start, e.g.
//   [{"t": 1.0, "key": "N"}, {"t": 2.0, "pointer": "down", "x": 0.5, "y": 0.8},
//    {"t": 2.2, "pointer": "move", "x": 0.7, "y": 0.8}, {"t": 2.5, "pointer": "up"}]
// A key event presses the key for one frame (or "down": true/false for press and release).
// Pointer coordinates are normalised to the screen, (0, 0) top left. A pointer event may name its
// "finger" (a whole number, default 0, the mouse's pointer), so that several fingers can be down
// at once; an "up" without a position lifts that finger where it last was.
// Recordings (InputRecorder) add two kinds of entry:
//   {"t": 0.05, "dt": 0.0166}   a frame of `dt` seconds (above 0, at most 1) that ends at `t`; a
//                               file with frames replays with exactly these frame times, and each
//                               frame's `t` is the previous one's plus its `dt`
//   {"t": 0.05, "screen": {"width": 540, "height": 960}}   the screen's size in pixels from then on
#pragma once

#include <nlohmann/json.hpp>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/input/Input.h"

namespace Engine {

class ScriptedInput {
public:
    /// Throws std::runtime_error naming the file and the entry when the script is malformed.
    static ScriptedInput FromFile(const std::string& path);
    static ScriptedInput FromJson(const nlohmann::json& data, const std::string& source);

    /// Feeds every event due by `realTime` that has not been fed yet.
    void Feed(double realTime);
    bool Finished() const { return _next >= _events.size(); }
    double LastTime() const { return _events.empty() ? 0 : _events.back().t; }

    /// Whether the file holds the frame times of a recorded session.
    bool HasFrameTimes() const { return !_frameTimes.empty(); }
    long FrameTimeCount() const { return static_cast<long>(_frameTimes.size()); }
    /// The duration of the next recorded frame, or nothing once they are all used.
    std::optional<float> NextFrameTime();

private:
    struct Event {
        double t;
        enum class Kind { KeyTap, KeyDown, KeyUp, Pointer, Screen } kind;
        std::string key;
        PointerPhase phase;
        double x, y;  // normalised; below 0 for "where the finger was"
        int finger;
        int width, height;  // a screen's size
    };
    std::vector<Event> _events;
    size_t _next = 0;
    std::vector<float> _frameTimes;
    size_t _nextFrame = 0;
    std::vector<std::string> _releaseNext;  // keys tapped last frame
    struct Spot {
        double x, y;
    };
    std::map<int, Spot> _lastPositions;  // finger -> where it was last, normalised
};

}  // namespace Engine
