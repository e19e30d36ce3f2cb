// How a surface looks: a colour and named float properties. Known properties:
//   "_Alpha"  multiplies the colour's alpha (below 1: drawn in the transparent pass)
//   "_Glow"   0..1, how much of the colour shines without light (coins, effects)
//   "_Unlit"  1: colour only, no light, shadow or fog shading beyond the fog itself
//   "_Cells"  0..1, how strongly upward faces show the unit grid of world x and z (the floor)
//   "_Blob"   1: a soft disc fading out from the middle of a unit plane (contact shadows)
// Other names are kept for game code to read and write (e.g. "_MinZ").
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/Math.h"

namespace Engine::Render {

class Material {
public:
    Material() = default;
    explicit Material(std::string name, Color color = {}) : _name(std::move(name)), _color(color) {}

    const std::string& Name() const { return _name; }
    void SetName(std::string name) { _name = std::move(name); }
    Color GetColor() const { return _color; }
    void SetColor(Color c) { _color = c; }

    bool HasFloat(std::string_view name) const;
    /// The property's value, or `fallback` when the material does not have it.
    float GetFloat(std::string_view name, float fallback = 0.0f) const;
    void SetFloat(std::string_view name, float value);
    const std::vector<std::pair<std::string, float>>& Floats() const { return _floats; }

    /// Colour alpha times "_Alpha".
    float Alpha() const { return _color.a * GetFloat("_Alpha", 1.0f); }
    bool IsTransparent() const { return Alpha() < 0.999f; }

private:
    std::string _name;
    Color _color{1, 1, 1, 1};
    std::vector<std::pair<std::string, float>> _floats;  // few per material: a list beats a map
};

}  // namespace Engine::Render
