// The project's physics settings: gravity, the names of the 32 layers, which layers collide with
// which (a symmetric 32 x 32 matrix, everything colliding unless listed as ignored) and the named
// physics materials. Read from project/physics.json:
//
//   { "gravity": [0, -9.81, 0],
//     "layers": { "0": "Default", "8": "Invisible Walls", "13": "Pushed Props" },
//     "ignore": [ ["Invisible Walls", "Pushed Props"], [8, 9] ],
//     "materials": { "Invisible Wall": { "friction": 0, "bounciness": 0 } } }
//
// Every field may be left out. Layers in "ignore" are numbers or names from "layers".
#pragma once

#include <nlohmann/json.hpp>

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include "engine/core/Math.h"
#include "engine/physics/PhysicsMaterial.h"

namespace Engine::Physics {

/// One bit per layer: bit n stands for layer n.
using LayerMask = uint32_t;
inline constexpr int kLayerCount = 32;
inline constexpr LayerMask kAllLayers = 0xffffffffu;

class PhysicsSettings {
public:
    static constexpr const char* kFile = "project/physics.json";

    /// Every layer collides with every other; no names, no materials.
    PhysicsSettings();

    /// Throws SceneDataError naming `file` and the offending field.
    static PhysicsSettings Parse(const nlohmann::json& data, const std::string& file);
    /// Reads and parses an asset file. Throws SceneDataError when it is missing or malformed.
    static PhysicsSettings Load(const std::string& file = kFile);
    /// As Load, but a missing file warns and a malformed one logs an error; both give the defaults.
    static PhysicsSettings LoadOrDefault(const std::string& file = kFile);

    Vector3 gravity{0, -9.81f, 0};

    bool LayersCollide(int a, int b) const;
    /// Sets both (a, b) and (b, a). Throws std::out_of_range ("layer") outside 0..31.
    void SetLayersCollide(int a, int b, bool collide);
    /// The layers that `layer` collides with.
    LayerMask CollisionMask(int layer) const;

    /// Empty for an unnamed layer.
    const std::string& LayerName(int layer) const;
    /// -1 when no layer has that name.
    int NameToLayer(std::string_view name) const;
    /// Null when there is no material of that name.
    const PhysicsMaterial* FindMaterial(const std::string& name) const;

private:
    std::array<LayerMask, kLayerCount> _masks;
    std::array<std::string, kLayerCount> _names;
    std::map<std::string, PhysicsMaterial, std::less<>> _materials;
};

}  // namespace Engine::Physics
