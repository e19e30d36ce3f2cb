// A picture for images: a PNG under assets/textures, loaded once and shared. A sprite may carry a
// slicing border (pixels kept unstretched at each edge, so rounded corners stay round when the
// image is sized freely), listed in textures/sprites.json: {"panel": {"border": [l, b, r, t]}}.
#pragma once

#include <memory>
#include <string>

#include "engine/core/Math.h"
#include "engine/render/Draw2D.h"

namespace Engine {
class SettingsReader;
}

namespace Engine::Ui {

class Sprite {
public:
    Sprite() = default;

    /// The sprite "name" (textures/name.png; a ".png" ending may be given). A missing or unreadable
    /// file logs a warning once and gives a sprite without an image, which draws a plain quad.
    static Sprite Load(const std::string& name);
    /// Forgets every loaded sprite (tests that change the asset folder).
    static void ClearCache();

    const std::string& Name() const { return _name; }
    /// Null for no sprite or a missing file.
    const std::shared_ptr<const Render::Image2D>& Image() const { return _image; }
    bool HasImage() const { return _image != nullptr; }
    int Width() const { return _image ? _image->width : 0; }
    int Height() const { return _image ? _image->height : 0; }
    /// Slicing border in pixels: left, bottom, right, top.
    Vector4 Border() const { return _border; }
    bool operator==(const Sprite& o) const { return _name == o._name && _image == o._image; }

private:
    std::string _name;
    std::shared_ptr<const Render::Image2D> _image;
    Vector4 _border{0};
};

/// Reads a sprite field written as its name; an absent field keeps `out`.
void ReadSprite(const SettingsReader& reader, std::string_view field, Sprite& out);
/// Reads a list of sprite names.
void ReadSprites(const SettingsReader& reader, std::string_view field, std::vector<Sprite>& out);

}  // namespace Engine::Ui
