/*
 * Turns JSON into friction and bounciness, either written inline or looked up by name in the
 * current physics world's settings.
 */
#include "engine/physics/PhysicsMaterial.h"

#include <cmath>

#include "engine/core/Json.h"
#include "engine/core/Log.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/SettingsReader.h"

namespace Engine::Physics {

std::string ParseMaterial(const nlohmann::json& value, PhysicsMaterial& out) {
    if (!value.is_object()) return "expected a material {\"friction\": f, \"bounciness\": b}";
    // Works on a copy that is assigned at the end, so an error halfway leaves `out` untouched; a
    // field that is left out keeps the value `out` came in with.
    PhysicsMaterial m = out;
    for (auto& [key, v] : value.items()) {
        if (key != "friction" && key != "bounciness") return "unknown material field '" + key + "'";
        float f = 0;
        if (!Json::FloatOf(v, f)) return "'" + key + "' must be a number a float holds";
        if (key == "friction") {
            if (f < 0) return "'friction' must not be negative";
            m.friction = f;
        } else {
            if (f < 0 || f > 1) return "'bounciness' must lie between 0 and 1";
            m.bounciness = f;
        }
    }
    out = m;
    return {};
}

void ReadMaterial(const SettingsReader& reader, std::string_view field, PhysicsMaterial& out) {
    const nlohmann::json& v = reader.Raw(field);
    // A null value keeps what the caller put in `out`.
    if (v.is_null()) return;
    if (v.is_string()) {
        const std::string name = v.get<std::string>();
        if (const PhysicsMaterial* named = PhysicsWorld::Instance().Settings().FindMaterial(name)) {
            out = *named;
            return;
        }
        Log::Warning(reader.Location(field) + ": no physics material named '" + name +
                         "' in the physics settings; the default material is used",
                     reader.ObjectName(), reader.ComponentName());
        return;
    }
    std::string error = ParseMaterial(v, out);
    // On an error ParseMaterial has left `out` alone, and its text goes to the reader together
    // with the field's name.
    if (!error.empty()) reader.Fail(field, error);
}

}  // namespace Engine::Physics
