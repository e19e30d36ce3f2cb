// The trace: a structured event log, one JSON object a line, with frame, game time and real time.
// Headless runs and tests read it instead of peeking into internals.
#pragma once

#include <nlohmann/json.hpp>

#include <string>
#include <string_view>

namespace Engine {

class Trace {
public:
    /// Starts writing to `path`, or to standard output for "-". With "-", standard output holds trace
    /// lines only: until Close, anything else written to it goes to standard error. Throws
    /// std::runtime_error when the file cannot be opened.
    static void Open(const std::string& path);
    static void Close();
    static bool Enabled();
    /// Writes {"frame", "time", "unscaled", "event", ...fields}. Does nothing while closed.
    static void Emit(std::string_view event, nlohmann::json fields = nlohmann::json::object());
    /// Also keep the lines in memory (tests); returns them and empties the buffer on Take.
    static void Capture(bool on);
    static std::vector<nlohmann::json> TakeCaptured();
};

}  // namespace Engine
