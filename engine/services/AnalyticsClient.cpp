/*
 * Turns each event into one line of JSON and hands it to the disk writer, after copying it to the
 * trace when tracing is on. Send derives the file from the preference store's current path,
 * prepares that file if it is not the one already prepared, then appends. The outcome comes back
 * later through Hear, which logs trouble and wakes the delivery once lines are written. The
 * derived path, the prepared path and the id generator are function-local statics that all calls
 * share.
 */
#include "engine/services/AnalyticsClient.h"

#include <nlohmann/json.hpp>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <random>

#include "engine/core/Log.h"
#include "engine/core/Trace.h"
#include "engine/services/AnalyticsDelivery.h"
#include "engine/services/DiskWriter.h"
#include "engine/services/PreferenceStore.h"

namespace Engine::Services {
namespace {

template <typename Json>
Json ToJson(const AnalyticsValue& value) {
    return std::visit(
        [](const auto& v) -> Json {
            using V = std::decay_t<decltype(v)>;
            // Decided at compile time, so the other branch is never instantiated for
            // std::monostate, which has no value to convert.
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
    // Rounds to whole milliseconds: 1700000000.12345 becomes 1700000000.123.
    return std::round(s * 1000.0) / 1000.0;
}

// The file whose reports this client hears (one at a time: the one beside the open save).
std::filesystem::path& Prepared() {
    static std::filesystem::path file;
    return file;
}

void Hear(const std::filesystem::path& file, const DiskWriter::Report& r) {
    using Kind = DiskWriter::Report::Kind;
    switch (r.kind) {
        // The delivery reads its events from the file, so it is woken only after a write, not when
        // an event is queued.
        case Kind::Written:
            AnalyticsDelivery::FlushMessages();
            AnalyticsDelivery::Notify();
            break;
        case Kind::Failing:
            Log::Warning("cannot append to analytics file '" + file.string() + "' (" + r.text +
                         "); events are kept (up to " + std::to_string(DiskWriter::kMaxQueuedBytes >> 10) +
                         " KiB) and written once it works again");
            break;
        case Kind::Restored:
            Log::Info("analytics file '" + file.string() +
                      "' is writable again; the events kept are written");
            break;
        case Kind::Dropped:
            Log::Warning(std::to_string(r.count) + " analytics event(s) dropped: too many wait for '" +
                         file.string() + "' to be writable");
            break;
        case Kind::Note:
            Log::Warning("analytics file " + r.text);
            break;
    }
}

// A process-wide source of event ids, apart from the game's seeded random source.
std::mt19937_64& IdSource() {
    // Seeded once, on first use. The clock reading still varies the seed where random_device
    // yields a repeatable sequence.
    static std::mt19937_64 source = [] {
        std::random_device device;
        std::seed_seq seed{
            device(), device(), device(), device(),
            static_cast<unsigned>(std::chrono::steady_clock::now().time_since_epoch().count())};
        return std::mt19937_64(seed);
    }();
    return source;
}

}  // namespace

const std::filesystem::path& AnalyticsClient::FilePath() {
    static std::filesystem::path store, file;
    const std::filesystem::path& current = PreferenceStore::Path();
    // Recomputes only when the store's path changes: "saves/prefs.json" gives
    // "saves/analytics.ndjson". Callers hold a reference to the static, so its value can change on
    // a later call.
    if (current.native() != store.native()) {
        store = current;
        file = current.empty() ? std::filesystem::path() : current.parent_path() / FileName;
    }
    return file;
}

std::string AnalyticsClient::NewEventId() {
    // A random (version 4) UUID.
    uint64_t hi = IdSource()(), lo = IdSource()();
    // Replaces the version digit with 4: low bits 0xabcd become 0x4bcd.
    hi = (hi & ~uint64_t{0xf000}) | 0x4000;
    // Sets the top two bits to 10, so the fourth group starts with 8, 9, a or b.
    lo = (lo & ~(uint64_t{3} << 62)) | (uint64_t{2} << 62);
    // 32 hexadecimal digits, 4 hyphens and the terminating null.
    char text[37];
    std::snprintf(text, sizeof text, "%08x-%04x-%04x-%04x-%012llx", static_cast<unsigned>(hi >> 32),
                  static_cast<unsigned>((hi >> 16) & 0xffff), static_cast<unsigned>(hi & 0xffff),
                  static_cast<unsigned>(lo >> 48), static_cast<unsigned long long>(lo & 0xffffffffffffULL));
    return text;
}

std::string AnalyticsClient::Line(double secondsSince1970, std::string_view name,
                                  const AnalyticsParams& params, std::string_view id) {
    nlohmann::ordered_json p = nlohmann::ordered_json::object();
    // A repeated key keeps its first position but takes the last value.
    for (const auto& [key, value] : params) p[key] = ToJson<nlohmann::ordered_json>(value);
    nlohmann::ordered_json line = nlohmann::ordered_json::object();
    line["time"] = secondsSince1970;
    line["name"] = name;
    line["params"] = std::move(p);
    if (!id.empty()) line["id"] = id;
    // Indent -1 keeps the output on one line, and line breaks inside texts are escaped, so one
    // event stays one line. Invalid UTF-8 is replaced instead of making dump throw.
    return line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

bool AnalyticsClient::Failing() {
    const std::filesystem::path& file = FilePath();
    return !file.empty() && DiskWriter::Instance().Failing(file);
}

void AnalyticsClient::Prepare(const std::filesystem::path& file) {
    // Send calls this for every event, so an unchanged path must return cheaply and not queue
    // another empty append.
    if (file.empty() || Prepared() == file) return;
    DiskWriter& writer = DiskWriter::Instance();
    if (!Prepared().empty()) {
        // The events the old file could not take are given up rather than written there later.
        writer.Flush();
        if (writer.Failing(Prepared())) {
            writer.Discard(Prepared());
            Log::Warning("analytics events that could not be written to '" + Prepared().string() +
                         "' are given up");
        }
        writer.SetReporter(Prepared(), {});
    }
    Prepared() = file;
    // The lambda copies the path because the reporter outlives this call.
    writer.SetReporter(file, [file](const DiskWriter::Report& r) { Hear(file, r); });
    // An append of nothing: a torn last line left by an earlier run is set aside before anything
    // reads or appends.
    writer.Append(file, {});
}

void AnalyticsClient::Send(std::string_view name, const AnalyticsParams& params) {
    // Comes before the file check, so events are traced even when the store has no file.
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
    const std::filesystem::path& file = FilePath();
    if (file.empty()) return;
    AnalyticsDelivery::FlushMessages();
    // Must precede the append, so that the reporter is in place and the torn-line check is queued
    // ahead of the event.
    Prepare(file);
    DiskWriter::Instance().Append(file, Line(SecondsSince1970(), name, params, NewEventId()) + "\n");
}

}  // namespace Engine::Services
