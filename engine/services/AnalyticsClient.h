// The analytics service client of this machine: every event (a name and parameters in the order
// they were added, and an id of its own) is appended as one JSON line to "analytics.ndjson" in the
// preference store's folder, and written to the trace as `analytics` {"name", "params", "keys"}.
// The client only ever appends to the file, through the disk writer: the frame never waits for the
// disk (in the browser the delivery drops what it delivered). While the file cannot be written the
// events wait in the writer's bounded queue (one warning) and are written once it can; the game
// never stops for it. A torn last line (a write cut short) is set aside before the first new line.
// When an HTTP endpoint is set, the file's events are also posted to it in the background
// (AnalyticsDelivery).
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace Engine::Services {

/// A parameter value: no value (null), a 32-bit integer, a boolean or a text.
using AnalyticsValue = std::variant<std::monostate, int32_t, bool, std::string>;
/// Parameters in the order they were added.
using AnalyticsParams = std::vector<std::pair<std::string, AnalyticsValue>>;

class AnalyticsClient {
public:
    static constexpr const char* FileName = "analytics.ndjson";

    /// Delivers one event. Never throws.
    static void Send(std::string_view name, const AnalyticsParams& params);
    /// The analytics file beside the preference store's file; empty when the store has no file
    /// (then events go to the trace only). Made once for each store path: asking allocates nothing.
    /// Main thread.
    static const std::filesystem::path& FilePath();
    /// The line written for an event at `secondsSince1970`, without the line break:
    /// {"time": T, "name": N, "params": {...}, "id": "<id>"} ("id" left out when empty: older files).
    static std::string Line(double secondsSince1970, std::string_view name, const AnalyticsParams& params,
                            std::string_view id = {});
    /// A new unique event id (a random UUID), so that a receiver can drop an event it got twice.
    static std::string NewEventId();
    /// Hears the disk writer's reports on `file` and sets aside a torn last line it may have (the
    /// first Send of a run does it for the file it appends to).
    static void Prepare(const std::filesystem::path& file);
    /// True after a write failed, until a write succeeds again.
    static bool Failing();
};

}  // namespace Engine::Services
