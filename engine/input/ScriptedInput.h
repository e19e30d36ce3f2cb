// Timed input from a file, for headless runs and tests: a JSON list of events with `t` in seconds of
// real time since start, e.g.
//   [{"t": 1.0, "key": "N"}, {"t": 2.0, "pointer": "down", "x": 0.5, "y": 0.8},
//    {"t": 2.2, "pointer": "move", "x": 0.7, "y": 0.8}, {"t": 2.5, "pointer": "up"}]
// A key event presses the key for one frame (or "down": true/false for press and release).
// Pointer coordinates are normalised to the screen, (0, 0) top left. A pointer event may name its
// "finger" (a whole number, default 0, the mouse's pointer), so that several fingers can be down
// at once; an "up" without a position lifts that finger where it last was.
#pragma once

#include <nlohmann/json.hpp>

#include <map>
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

private:
    struct Event {
        double t;
        enum class Kind { KeyTap, KeyDown, KeyUp, Pointer } kind;
        std::string key;
        PointerPhase phase;
        Vector2 position;  // normalised
        int finger;
    };
    std::vector<Event> _events;
    size_t _next = 0;
    std::vector<std::string> _releaseNext;  // keys tapped last frame
    std::map<int, Vector2> _lastPositions;  // finger -> where it was last, normalised
};

}  // namespace Engine
