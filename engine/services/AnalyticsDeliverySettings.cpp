// What both forms of the analytics delivery share (the native worker, AnalyticsDelivery.cpp, and
// the browser's sender, web/AnalyticsDeliveryWeb.cpp): the settings and where they come from, and
// where the delivered position is kept.
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <exception>
#include <iterator>

#include "engine/core/Assets.h"
#include "engine/core/Files.h"
#include "engine/core/Json.h"
#include "engine/core/Log.h"
#include "engine/services/AnalyticsDelivery.h"
#include "engine/services/detail/DeliveryQueue.h"

namespace Engine::Services {
namespace {

// A function-local static is built on the first call, whatever the order in which other statics
// start. An empty path means no file was named, and StartFromSettings then turns to the asset.
std::filesystem::path& SettingsFile() {
    static std::filesystem::path file;
    return file;
}

}  // namespace

// Every problem becomes a warning, never an error for the caller. Text that does not parse, a
// document that is not an object, or an unknown field gives back plain defaults; a bad value costs
// that one field, and the others are still read.
AnalyticsDeliverySettings AnalyticsDeliverySettings::Parse(const std::string& text, const std::string& file,
                                                           std::vector<std::string>& warnings) {
    AnalyticsDeliverySettings s;
    nlohmann::json j;
    std::string error;
    if (!Json::TryParse(text, j, error)) {
        warnings.push_back(file + ", " + error + ": analytics are not delivered over HTTP");
        return s;
    }
    if (!j.is_object()) {
        warnings.push_back(file + ": not a JSON object: analytics are not delivered over HTTP");
        return s;
    }
    // A misspelt field would quietly keep its default (an endpoint never used): none is taken.
    static const char* const kFields[] = {"endpoint",       "batchSize",    "flushSeconds",
                                          "timeoutSeconds", "retrySeconds", "maxRetrySeconds"};
    for (const auto& [key, value] : j.items()) {
        (void)value;
        if (std::find(std::begin(kFields), std::end(kFields), key) == std::end(kFields)) {
            warnings.push_back(file + ": unknown field \"" + key +
                               "\": analytics are not delivered over HTTP");
            return AnalyticsDeliverySettings{};
        }
    }
    if (j.contains("endpoint")) {
        const auto& e = j["endpoint"];
        // A value of another type becomes an empty string here, because get<std::string>() on it
        // would throw. The type is tested again below, so that it still earns its warning.
        std::string url = e.is_string() ? e.get<std::string>() : std::string();
        if (!e.is_string() || (!url.empty() && url.rfind("http://", 0) != 0 && url.rfind("https://", 0) != 0))
            warnings.push_back(file +
                               ": \"endpoint\" must be an http:// or https:// address (or empty): "
                               "analytics are not delivered over HTTP");
        else
            s.endpoint = url;
    }
    // Both bounds are allowed values. An absent or refused field leaves `out` untouched, so the
    // default it held on entry stays.
    auto number = [&](const char* field, double& out, double min, double max) {
        if (!j.contains(field)) return;
        const auto& v = j[field];
        if (!v.is_number() || v.get<double>() < min || v.get<double>() > max) {
            warnings.push_back(file + ": \"" + field + "\" must be a number from " + std::to_string(min) +
                               " to " + std::to_string(max) + ": the default is used");
            return;
        }
        out = v.get<double>();
    };
    // Read as a double so that a fraction can be noticed: 2.5 passes the range check, differs from
    // its floor 2, and the default comes back with a warning. The range up to 10000 also keeps the
    // later cast within an int.
    double batch = s.batchSize;
    number("batchSize", batch, 1, 10000);
    if (batch != std::floor(batch)) {
        warnings.push_back(file + ": \"batchSize\" must be a whole number: the default is used");
        batch = AnalyticsDeliverySettings{}.batchSize;
    }
    s.batchSize = static_cast<int>(batch);
    number("flushSeconds", s.flushSeconds, 0, 3600);
    number("timeoutSeconds", s.timeoutSeconds, 0.1, 600);
    number("retrySeconds", s.retrySeconds, 0.01, 3600);
    number("maxRetrySeconds", s.maxRetrySeconds, 0.01, 86400);
    // Must come after both fields are read. With retrySeconds 600 and maxRetrySeconds 60 the
    // longest wait becomes 600, so it is never below the first one.
    s.maxRetrySeconds = std::max(s.maxRetrySeconds, s.retrySeconds);
    return s;
}

void AnalyticsDelivery::UseSettingsFile(const std::filesystem::path& file) {
    SettingsFile() = file;
}

void AnalyticsDelivery::StartFromSettings(const std::string& relativePath,
                                          const std::filesystem::path& eventsFile) {
    const std::filesystem::path& given = SettingsFile();
    // A missing asset is normal and ends quietly without a start. A named file that is missing
    // goes on instead, so that the failed read is warned about.
    if (given.empty() && !Assets::Exists(relativePath)) return;
    std::vector<std::string> warnings;
    AnalyticsDeliverySettings settings;
    if (!given.empty()) {
        std::string text, why;
        if (Files::ReadRegular(given, text, why))
            settings = AnalyticsDeliverySettings::Parse(text, given.string(), warnings);
        else
            warnings.push_back(given.string() + ": " + why + ": analytics are not delivered over HTTP");
    } else {
        try {
            settings =
                AnalyticsDeliverySettings::Parse(Assets::ReadText(relativePath), relativePath, warnings);
        } catch (const std::exception& e) {
            warnings.push_back(std::string(e.what()) + ": analytics are not delivered over HTTP");
        }
    }
    for (const std::string& w : warnings) Log::Warning(w);
    // A delivery already running on the same events file goes on as it is; the settings just read
    // are dropped, though their warnings are logged.
    if (Running() && CurrentFile() == eventsFile) return;
    Start(settings, eventsFile);
}

// += extends the file name itself, so "events.log" becomes "events.log.sent" in the same folder;
// /= would name a file inside it.
std::filesystem::path AnalyticsDelivery::CursorPath(const std::filesystem::path& eventsFile) {
    std::filesystem::path p = eventsFile;
    p += ".sent";
    return p;
}

// A position that cannot be read counts as 0, the same as nothing delivered, and the reason is not
// passed on.
uint64_t AnalyticsDelivery::SentBytes(const std::filesystem::path& eventsFile) {
    std::string why;
    return Detail::ReadDeliveredPosition(CursorPath(eventsFile), why).value_or(0);
}

}  // namespace Engine::Services
