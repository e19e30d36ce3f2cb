/*
 * Parses the physics settings from JSON and answers questions about layers and materials. Load
 * reads a file and hands it to Parse, which fills a default object section by section and throws
 * at the first fault; LoadOrDefault turns such a failure into a log entry and default settings.
 * The collision matrix is held as one 32-bit mask per layer, and SetLayersCollide writes both
 * directions, so it stays symmetric.
 */
#include "engine/physics/PhysicsSettings.h"

#include <cmath>
#include <stdexcept>

#include "engine/core/Assets.h"
#include "engine/core/Json.h"
#include "engine/core/Log.h"
#include "engine/scene/SceneDataError.h"

namespace Engine::Physics {

using nlohmann::json;

namespace {

// Guards the mask and name arrays, and the shifts by a layer number, against a value outside 0 to
// 31.
void CheckLayer(int layer) {
    if (layer < 0 || layer >= kLayerCount) throw std::out_of_range("layer");
}

/// A layer written as a number or as the name given in "layers".
int ReadLayer(const PhysicsSettings& s, const json& v, const std::string& file, const std::string& field) {
    if (v.is_number_integer()) {
        int layer = v.get<int>();
        if (layer < 0 || layer >= kLayerCount) ThrowDataError(file, field, "layer numbers run from 0 to 31");
        return layer;
    }
    if (v.is_string()) {
        int layer = s.NameToLayer(v.get<std::string>());
        if (layer < 0) ThrowDataError(file, field, "no layer is named '" + v.get<std::string>() + "'");
        return layer;
    }
    ThrowDataError(file, field, "expected a layer number or name");
}

}  // namespace

PhysicsSettings::PhysicsSettings() {
    _masks.fill(kAllLayers);
}

bool PhysicsSettings::LayersCollide(int a, int b) const {
    CheckLayer(a);
    CheckLayer(b);
    // Row a, bit b. With only layers 8 and 9 ignoring each other, _masks[8] is 0xfffffdff, so
    // shifting it right by 9 leaves a lowest bit of 0.
    return (_masks[static_cast<size_t>(a)] >> b) & 1u;
}

void PhysicsSettings::SetLayersCollide(int a, int b, bool collide) {
    CheckLayer(a);
    CheckLayer(b);
    // Writes one direction; it runs for both orders, since LayersCollide reads just the row of its
    // first argument. With a equal to b the second run changes nothing.
    auto set = [&](int x, int y) {
        LayerMask bit = 1u << y;
        LayerMask& m = _masks[static_cast<size_t>(x)];
        m = collide ? (m | bit) : (m & ~bit);
    };
    set(a, b);
    set(b, a);
}

LayerMask PhysicsSettings::CollisionMask(int layer) const {
    CheckLayer(layer);
    return _masks[static_cast<size_t>(layer)];
}

const std::string& PhysicsSettings::LayerName(int layer) const {
    CheckLayer(layer);
    return _names[static_cast<size_t>(layer)];
}

int PhysicsSettings::NameToLayer(std::string_view name) const {
    // Unnamed layers hold an empty string, so an empty name would otherwise match the first of
    // them.
    if (name.empty()) return -1;
    for (int i = 0; i < kLayerCount; ++i)
        if (_names[static_cast<size_t>(i)] == name) return i;
    return -1;
}

const PhysicsMaterial* PhysicsSettings::FindMaterial(const std::string& name) const {
    auto it = _materials.find(name);
    return it == _materials.end() ? nullptr : &it->second;
}

PhysicsSettings PhysicsSettings::Parse(const json& data, const std::string& file) {
    if (!data.is_object())
        ThrowDataError(file, "", "expected an object with \"layers\", \"ignore\" and \"materials\"");
    PhysicsSettings s;
    for (auto& [key, v] : data.items())
        if (key != "gravity" && key != "layers" && key != "ignore" && key != "materials")
            ThrowDataError(file, key,
                           "unknown field (expected \"gravity\", \"layers\", \"ignore\" or \"materials\")");

    if (data.contains("gravity")) {
        const json& g = data["gravity"];
        if (!g.is_array() || g.size() != 3) ThrowDataError(file, "gravity", "expected a list of 3 numbers");
        for (int i = 0; i < 3; ++i) {
            if (!g[i].is_number()) ThrowDataError(file, "gravity", "expected a list of 3 numbers");
            if (!Json::FloatOf(g[i], s.gravity[i]))
                ThrowDataError(file, "gravity", "a number beyond the range of a float");
        }
    }

    if (data.contains("layers")) {
        const json& layers = data["layers"];
        if (!layers.is_object()) ThrowDataError(file, "layers", "expected an object {\"8\": \"name\", ...}");
        for (auto& [key, v] : layers.items()) {
            const std::string field = "layers." + key;
            size_t used = 0;
            int layer = -1;
            try {
                // stoi stops at the first character that does not belong to the number: "8x" gives
                // 8 with used = 1, which differs from the key's size of 2 and is refused below.
                // Text without a number throws, leaves layer at -1 and fails the range check.
                layer = std::stoi(key, &used);
            } catch (const std::exception&) {
                used = 0;
            }
            if (used != key.size() || layer < 0 || layer >= kLayerCount)
                ThrowDataError(file, field, "layer numbers run from 0 to 31");
            if (!v.is_string() || v.get<std::string>().empty())
                ThrowDataError(file, field, "expected a layer name");
            const std::string name = v.get<std::string>();
            // Names must be unique, or a name in "ignore" could mean two layers.
            int clash = s.NameToLayer(name);
            if (clash >= 0)
                ThrowDataError(file, field, "layer " + std::to_string(clash) + " has the same name");
            s._names[static_cast<size_t>(layer)] = name;
        }
    }

    if (data.contains("ignore")) {
        const json& ignore = data["ignore"];
        if (!ignore.is_array()) ThrowDataError(file, "ignore", "expected a list of layer pairs [a, b]");
        for (size_t i = 0; i < ignore.size(); ++i) {
            const std::string field = "ignore[" + std::to_string(i) + "]";
            const json& pair = ignore[i];
            if (!pair.is_array() || pair.size() != 2)
                ThrowDataError(file, field, "expected a layer pair [a, b]");
            // Names are resolved against s, so "layers" has to be read before this section,
            // whatever their order in the file.
            int a = ReadLayer(s, pair[0], file, field);
            int b = ReadLayer(s, pair[1], file, field);
            s.SetLayersCollide(a, b, false);
        }
    }

    if (data.contains("materials")) {
        const json& materials = data["materials"];
        if (!materials.is_object())
            ThrowDataError(file, "materials", "expected an object {\"name\": {...}, ...}");
        for (auto& [name, v] : materials.items()) {
            // Starts from the default material, so fields left out take its values.
            PhysicsMaterial m;
            std::string error = ParseMaterial(v, m);
            if (!error.empty()) ThrowDataError(file, "materials." + name, error);
            s._materials[name] = m;
        }
    }
    return s;
}

PhysicsSettings PhysicsSettings::Load(const std::string& file) {
    return Parse(ReadDataFile(file), file);
}

PhysicsSettings PhysicsSettings::LoadOrDefault(const std::string& file) {
    // A missing file is checked for first so that it only warns; a file that exists but fails to
    // load or parse is logged as an error below.
    if (!Assets::Exists(file)) {
        Log::Warning("physics settings '" + file + "' not found: every layer collides with every other");
        return {};
    }
    try {
        return Load(file);
    } catch (const std::exception& e) {
        Log::Error(std::string(e.what()) +
                   " (physics settings ignored: every layer collides with every other)");
        return {};
    }
}

}  // namespace Engine::Physics
