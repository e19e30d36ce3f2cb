/*
 * Keeps a material's named floats in one vector searched from the front; SetFloat overwrites a
 * name it finds and appends only a new one, so no name is stored twice.
 */
#include "engine/render/Material.h"

namespace Engine::Render {

bool Material::HasFloat(std::string_view name) const {
    for (const auto& [key, value] : _floats)
        if (key == name) return true;
    return false;
}

float Material::GetFloat(std::string_view name, float fallback) const {
    for (const auto& [key, value] : _floats)
        if (key == name) return value;
    return fallback;
}

void Material::SetFloat(std::string_view name, float value) {
    for (auto& [key, v] : _floats)
        if (key == name) {
            v = value;
            return;
        }
    _floats.emplace_back(std::string(name), value);
}

}  // namespace Engine::Render
