/*
 * Turns a JSON object into navigation settings, starting from the struct's defaults and
 * overwriting only the fields that are present. Load reads the file and hands it to Parse, which
 * refuses unknown keys before the helpers check and store the values. The first bad value throws,
 * so a caller never gets half-read settings. LoadOrDefault wraps this path and answers a failure
 * with a log line and the defaults.
 */
#include "engine/nav/detail/NavigationSettings.h"

#include <cmath>

#include "engine/core/Assets.h"
#include "engine/core/Json.h"
#include "engine/core/Log.h"
#include "engine/scene/SceneDataError.h"

namespace Engine::Nav {

using nlohmann::json;

namespace {

// The upper bound is always allowed; minIncluded decides only whether the lower one is. With {0,
// 20, false} a height of 0 is refused and 20 passes.
struct Limits {
    float min, max;
    bool minIncluded;
};

void ReadNumber(const json& data, const std::string& file, const char* field, Limits limits, float& out) {
    if (!data.contains(field)) return;
    const json& v = data[field];
    float f = 0;
    if (!Json::FloatOf(v, f)) ThrowDataError(file, field, "expected a number a float holds");
    bool low = limits.minIncluded ? f < limits.min : f <= limits.min;
    if (low || f > limits.max) {
        std::string bound = limits.minIncluded ? "at least " : "above ";
        ThrowDataError(
            file, field,
            "must be " + bound + std::to_string(limits.min) + " and at most " + std::to_string(limits.max));
    }
    out = f;
}

// A list that is present replaces the default layers instead of adding to them, so an empty one
// leaves no layers.
void ReadLayers(const json& data, const std::string& file, const char* field, std::vector<std::string>& out) {
    if (!data.contains(field)) return;
    const json& v = data[field];
    if (!v.is_array()) ThrowDataError(file, field, "expected a list of layer names or numbers");
    std::vector<std::string> layers;
    for (size_t i = 0; i < v.size(); ++i) {
        const std::string at = std::string(field) + "[" + std::to_string(i) + "]";
        if (v[i].is_number_integer()) {
            int layer = v[i].get<int>();
            if (layer < 0 || layer > 31) ThrowDataError(file, at, "layer numbers run from 0 to 31");
            // Kept as decimal text, so 8 and "8" give the same entry.
            layers.push_back(std::to_string(layer));
        } else if (v[i].is_string() && !v[i].get<std::string>().empty()) {
            layers.push_back(v[i].get<std::string>());
        } else {
            ThrowDataError(file, at, "expected a layer name or number");
        }
    }
    out = std::move(layers);
}

}  // namespace

NavigationSettings NavigationSettings::Parse(const json& data, const std::string& file) {
    if (!data.is_object()) ThrowDataError(file, "", "expected an object of navigation settings");
    static const char* const known[] = {"agentRadius", "agentHeight",   "agentClimb",     "maxSlope",
                                        "cellSize",    "cellHeight",    "walkableLayers", "obstacleLayers",
                                        "maxAgents",   "maxAgentRadius"};
    for (auto& [key, v] : data.items()) {
        bool ok = false;
        // A misspelt key fails here instead of quietly leaving its default in force. A new setting
        // needs an entry in this list as well as a read below.
        for (const char* k : known) ok = ok || key == k;
        if (!ok) ThrowDataError(file, key, "unknown field");
    }
    NavigationSettings s;
    ReadNumber(data, file, "agentRadius", {0, 10, true}, s.agentRadius);
    ReadNumber(data, file, "agentHeight", {0, 20, false}, s.agentHeight);
    ReadNumber(data, file, "agentClimb", {0, 10, true}, s.agentClimb);
    ReadNumber(data, file, "maxSlope", {0, 89.9f, true}, s.maxSlope);
    // The lower bound stays above zero because the mesh builder divides by both cell sizes.
    ReadNumber(data, file, "cellSize", {0.01f, 10, true}, s.cellSize);
    ReadNumber(data, file, "cellHeight", {0.01f, 10, true}, s.cellHeight);
    ReadNumber(data, file, "maxAgentRadius", {0, 10, false}, s.maxAgentRadius);
    ReadLayers(data, file, "walkableLayers", s.walkableLayers);
    ReadLayers(data, file, "obstacleLayers", s.obstacleLayers);
    if (data.contains("maxAgents")) {
        const json& v = data["maxAgents"];
        // The type test comes first, so 128.0 is refused as a float. The range is checked in 64
        // bits because 4294967297 narrowed to an int would pass as 1.
        if (!v.is_number_integer() || v.get<int64_t>() < 1 || v.get<int64_t>() > 4096)
            ThrowDataError(file, "maxAgents", "expected a whole number from 1 to 4096");
        s.maxAgents = v.get<int>();
    }
    return s;
}

NavigationSettings NavigationSettings::Load(const std::string& file) {
    return Parse(ReadDataFile(file), file);
}

NavigationSettings NavigationSettings::LoadOrDefault(const std::string& file) {
    if (!Assets::Exists(file)) {
        Log::Warning("navigation settings '" + file + "' not found: using the defaults");
        return {};
    }
    try {
        return Load(file);
    } catch (const std::exception& e) {
        Log::Error(std::string(e.what()) + " (navigation settings ignored: using the defaults)");
        return {};
    }
}

}  // namespace Engine::Nav
