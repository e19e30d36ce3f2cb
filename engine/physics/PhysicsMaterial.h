// How a collider's surface meets another: friction and bounciness. Where two colliders touch, the
// contact uses the average of their two values.
#pragma once

#include <nlohmann/json.hpp>

#include <string>
#include <string_view>

namespace Engine {
class SettingsReader;
}

namespace Engine::Physics {

struct PhysicsMaterial {
    /// 0 is ice; 1 and above hold firmly.
    float friction = 0.6f;
    /// 0 does not bounce; 1 bounces back at full speed.
    float bounciness = 0;

    /// The values a contact between `a` and `b` uses.
    static PhysicsMaterial Combine(const PhysicsMaterial& a, const PhysicsMaterial& b) {
        return {(a.friction + b.friction) * 0.5f, (a.bounciness + b.bounciness) * 0.5f};
    }
    bool operator==(const PhysicsMaterial&) const = default;
};

/// Reads `{"friction": f, "bounciness": b}` (either may be left out). Returns an empty text on
/// success, otherwise what is wrong; `out` is then unchanged.
std::string ParseMaterial(const nlohmann::json& value, PhysicsMaterial& out);

/// Reads a material field of scene data: inline as above, or the name of a material of the
/// physics settings. An unknown name warns and keeps `out`; a malformed value is a data error.
void ReadMaterial(const SettingsReader& reader, std::string_view field, PhysicsMaterial& out);

}  // namespace Engine::Physics
