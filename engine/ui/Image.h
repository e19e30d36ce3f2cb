// A picture on the canvas: a sprite (or a plain quad without one) in a colour, stretched over its
// rectangle, nine-sliced so that rounded corners keep their size, and optionally filled part way
// (bars, charge rings).
//
// Scene settings (besides Graphic's): "sprite" (name under textures/), "imageType" ("Simple" or
// "Sliced"), "sliceScale" (canvas units per sprite pixel of the slicing border, default 1),
// "fillMethod" ("None", "Horizontal", "Vertical", "Radial360"), "fillOrigin" ("Left", "Right",
// "Bottom", "Top"), "fillAmount" (0 to 1, default 1), "fillClockwise" (default true),
// "preserveAspect" (default false: fit the sprite's proportions inside the rectangle).
#pragma once

#include <string>
#include <vector>

#include "engine/ui/Graphic.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/detail/ImageGeometry.h"

namespace Engine::Ui {

enum class ImageType { Simple, Sliced };

class Image : public Graphic {
public:
    void Read(SettingsReader& reader) override;

    const Sprite& GetSprite() const { return _sprite; }
    void SetSprite(const Sprite& sprite) { _sprite = sprite; }
    /// Loads the sprite by name (see Sprite::Load); an empty name removes it.
    void SetSprite(const std::string& name);

    ImageType Type() const { return _type; }
    void SetType(ImageType t) { _type = t; }
    FillMethod GetFillMethod() const { return _fillMethod; }
    float FillAmount() const { return _fillAmount; }
    /// Kept in [0, 1]: a charge above 1 shows a full image.
    void SetFillAmount(float amount);

    /// The geometry this image draws for a rectangle in canvas units.
    ImageShape ShapeFor(Rect rect) const;
    void Populate(const DrawContext& context) const override;

private:
    Sprite _sprite;
    ImageType _type = ImageType::Simple;
    float _sliceScale = 1;
    FillMethod _fillMethod = FillMethod::None;
    FillOrigin _fillOrigin = FillOrigin::Left;
    float _fillAmount = 1;
    bool _fillClockwise = true;
    bool _preserveAspect = false;
    mutable std::vector<Render::Vertex2D> _vertices;  // Populate's, kept between frames
};

}  // namespace Engine::Ui
