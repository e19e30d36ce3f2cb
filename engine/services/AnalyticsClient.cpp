/*
 * Turns each analytics event into one line of JSON and appends it to a file beside the preference
 * store. Send copies the event to the trace first if tracing is on, then writes the line, and only
 * after a successful write notifies the delivery, which reads the events from that file. One flag
 * remembers a failed write, so that a run of failures logs a single warning.
 */
#include "engine/services/AnalyticsClient.h"

#include <nlohmann/json.hpp>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <system_error>

#include "engine/core/Log.h"
#include "engine/core/Trace.h"
#include "engine/services/AnalyticsDelivery.h"
#include "engine/services/PreferenceStore.h"

namespace Engine::Services {
namespace {

bool g_failing = false;

template <typename Json>
Json ToJson(const AnalyticsValue& value) {
    return std::visit(
        [](const auto& v) -> Json {
            using V = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<V, std::monostate>) {
                return nullptr;
            } else {
                return v;
            }
        },
        value);
}

double SecondsSince1970() {
    using namespace std::chrono;
    double s = duration<double>(system_clock::now().time_since_epoch()).count();
    // Rounds to milliseconds: 12.3456 becomes 12.346.
    return std::round(s * 1000.0) / 1000.0;
}

bool Append(const std::filesystem::path& file, const std::string& line) {
    std::error_code ec;
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
    // Binary mode keeps the line break a single byte on every platform, which the delivery's byte
    // offsets count on.
    std::FILE* f = std::fopen(file.string().c_str(), "ab");
    if (!f) return false;
    bool ok = std::fwrite(line.data(), 1, line.size(), f) == line.size();
    // The call stands before ok so that flushing, and closing below, happen even after a short
    // write.
    ok = std::fflush(f) == 0 && ok;
    return std::fclose(f) == 0 && ok;
}

}  // namespace

std::filesystem::path AnalyticsClient::FilePath() {
    const std::filesystem::path& store = PreferenceStore::Path();
    if (store.empty()) return {};
    return store.parent_path() / FileName;
}

std::string AnalyticsClient::Line(double secondsSince1970, std::string_view name,
                                  const AnalyticsParams& params) {
    nlohmann::ordered_json p = nlohmann::ordered_json::object();
    // A repeated key keeps its first place but takes the last value.
    for (const auto& [key, value] : params) p[key] = ToJson<nlohmann::ordered_json>(value);
    nlohmann::ordered_json line = nlohmann::ordered_json::object();
    line["time"] = secondsSince1970;
    line["name"] = name;
    line["params"] = std::move(p);
    // No indentation keeps the event on one line, with line breaks in texts escaped. Invalid UTF-8
    // is replaced, where the default handler would throw.
    return line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

bool AnalyticsClient::Failing() {
    return g_failing;
}

void AnalyticsClient::Send(std::string_view name, const AnalyticsParams& params) {
    if (Trace::Enabled()) {
        // The trace's objects sort their keys, so the order travels alongside.
        nlohmann::json p = nlohmann::json::object();
        nlohmann::json keys = nlohmann::json::array();
        for (const auto& [key, value] : params) {
            p[key] = ToJson<nlohmann::json>(value);
            keys.push_back(key);
        }
        Trace::Emit("analytics", {{"name", name}, {"params", std::move(p)}, {"keys", std::move(keys)}});
    }
    std::filesystem::path file = FilePath();
    if (file.empty()) return;
    // Logs what the delivery worker has queued since the last event, on the calling thread.
    AnalyticsDelivery::FlushMessages();
    if (Append(file, Line(SecondsSince1970(), name, params) + "\n")) {
        if (g_failing) Log::Info("analytics file '" + file.string() + "' is writable again");
        g_failing = false;
        AnalyticsDelivery::Notify();
        return;
    }
    if (!g_failing)
        Log::Warning("cannot append to analytics file '" + file.string() + "'; analytics events are dropped");
    g_failing = true;
}

}  // namespace Engine::Services
