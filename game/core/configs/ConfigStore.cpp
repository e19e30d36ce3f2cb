/*
 * Holds the untyped half of the store: reading a file into a JSON object, and a list of functions
 * that each empty one record type's cache.
 */
#include "game/core/configs/ConfigStore.h"

#include <vector>

namespace Brimvale::Configs {
namespace {
// A function-local static exists from the first call, so registration doesn't depend on
// initialization order across files.
std::vector<void (*)()>& Clearers() {
    static std::vector<void (*)()> list;
    return list;
}
}  // namespace

void ConfigStore::RegisterClear(void (*clear)()) {
    Clearers().push_back(clear);
}

// Records still held through a shared_ptr outlive this; the next Get loads anew.
void ConfigStore::Clear() {
    for (auto c : Clearers()) c();
}

nlohmann::json ConfigStore::ReadJson(const std::string& file) {
    std::string text;
    try {
        text = Engine::Assets::ReadText(file);
    } catch (const std::exception& e) {
        throw Engine::SceneDataError(Engine::DescribeDataLocation(file, "", "", "") + ": " + e.what());
    }
    nlohmann::json data = Engine::ParseDataText(text, file);
    if (!data.is_object())
        throw Engine::SceneDataError(Engine::DescribeDataLocation(file, "", "", "") + ": not a JSON object");
    return data;
}

}  // namespace Brimvale::Configs
