// The web build's analytics delivery, until it posts through the browser's fetch: events stay in
// the events file, and a configured endpoint is reported as not served by this build.
#include "engine/core/Assets.h"
#include "engine/core/Log.h"
#include "engine/services/AnalyticsDelivery.h"

#include <nlohmann/json.hpp>

#include <fstream>
#include <utility>

namespace Engine::Services {

void AnalyticsDelivery::Start(const AnalyticsDeliverySettings& settings, const std::filesystem::path&) {
    static bool said = false;
    if (!settings.endpoint.empty() && !std::exchange(said, true))
        Log::Warning("analytics delivery: this web build does not post events yet; they stay in the file");
}

void AnalyticsDelivery::StartFromSettings(const std::string& relativePath,
                                          const std::filesystem::path& eventsFile) {
    if (!Assets::Exists(relativePath)) return;
    nlohmann::json j = nlohmann::json::parse(Assets::ReadText(relativePath), nullptr, false);
    if (!j.is_object() || !j.contains("endpoint") || !j["endpoint"].is_string()) return;
    AnalyticsDeliverySettings settings;
    settings.endpoint = j["endpoint"].get<std::string>();
    Start(settings, eventsFile);
}
void AnalyticsDelivery::Notify() {}
void AnalyticsDelivery::Stop() {}
bool AnalyticsDelivery::Running() {
    return false;
}
void AnalyticsDelivery::FlushMessages() {}

std::filesystem::path AnalyticsDelivery::CursorPath(const std::filesystem::path& eventsFile) {
    std::filesystem::path p = eventsFile;
    p += ".sent";
    return p;
}

uint64_t AnalyticsDelivery::SentBytes(const std::filesystem::path& eventsFile) {
    std::ifstream in(CursorPath(eventsFile));
    unsigned long long bytes = 0;
    if (!(in >> bytes)) return 0;
    return bytes;
}

}  // namespace Engine::Services
