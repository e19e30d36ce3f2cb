/*
 * Turns a sprite, a colour and a fill amount into triangles on the draw list. `Populate` asks
 * `ShapeFor` for a description of the picture in canvas units, has it built into vertices, moves
 * those to screen pixels in place and appends them. `ShapeFor` changes no member, so the geometry
 * for a rectangle can be queried without drawing.
 */
#include "engine/ui/Image.h"

#include <algorithm>
#include <vector>

#include "engine/scene/SettingsReader.h"
#include "engine/ui/detail/EnumSetting.h"

namespace Engine::Ui {

void Image::Read(SettingsReader& reader) {
    Graphic::Read(reader);
    ReadSprite(reader, "sprite", _sprite);
    ReadEnum(reader, "imageType", _type, {{"Simple", ImageType::Simple}, {"Sliced", ImageType::Sliced}});
    reader.Optional("sliceScale", _sliceScale);
    ReadEnum(reader, "fillMethod", _fillMethod,
             {{"None", FillMethod::None},
              {"Horizontal", FillMethod::Horizontal},
              {"Vertical", FillMethod::Vertical},
              {"Radial360", FillMethod::Radial360}});
    ReadEnum(reader, "fillOrigin", _fillOrigin,
             {{"Bottom", FillOrigin::Bottom},
              {"Right", FillOrigin::Right},
              {"Top", FillOrigin::Top},
              {"Left", FillOrigin::Left}});
    // Goes through the setter so that an amount outside 0 to 1 in the settings is clamped.
    float amount = _fillAmount;
    reader.Optional("fillAmount", amount);
    SetFillAmount(amount);
    reader.Optional("fillClockwise", _fillClockwise);
    reader.Optional("preserveAspect", _preserveAspect);
}

void Image::SetSprite(const std::string& name) {
    _sprite = name.empty() ? Sprite() : Sprite::Load(name);
}

void Image::SetFillAmount(float amount) {
    _fillAmount = Math::Clamp01(amount);
}

ImageShape Image::ShapeFor(Rect rect) const {
    // A sprite without an image reports 0 by 0 and keeps the full rectangle; the checks also keep
    // zeros out of the divisions.
    if (_preserveAspect && _sprite.Width() > 0 && _sprite.Height() > 0 && rect.width > 0 && rect.height > 0) {
        // Fit the sprite's proportions, centred in the rectangle.
        const float aspect = static_cast<float>(_sprite.Width()) / static_cast<float>(_sprite.Height());
        // A square sprite in a 200 by 100 rectangle: 2 > 1, so the width becomes 100 and x moves
        // right by 50.
        if (rect.width / rect.height > aspect) {
            const float w = rect.height * aspect;
            rect.x += (rect.width - w) * 0.5f;
            rect.width = w;
        } else {
            const float h = rect.width / aspect;
            rect.y += (rect.height - h) * 0.5f;
            rect.height = h;
        }
    }
    ImageShape s;
    s.rect = rect;
    s.color = DrawColor();
    s.fillMethod = _fillMethod;
    s.fillOrigin = _fillOrigin;
    s.fillAmount = _fillAmount;
    s.fillClockwise = _fillClockwise;
    const Vector4 border = _sprite.Border();
    s.sliced = _type == ImageType::Sliced && _sprite.HasImage() && border != Vector4(0);
    if (s.sliced) {
        // The drawn border scales but its texture share does not: 16 of 64 pixels at scale 0.5
        // gives 8 units and 0.25.
        s.border = border * _sliceScale;
        const float w = static_cast<float>(_sprite.Width()), h = static_cast<float>(_sprite.Height());
        s.uvBorder = {border.x / w, border.y / h, border.z / w, border.w / h};
    }
    return s;
}

void Image::Populate(const DrawContext& context) const {
    const ImageShape shape = ShapeFor(context.rect);
    // This is colour times tint, so a fully transparent tint skips drawing too.
    if (shape.color.a <= 0) return;
    _vertices.clear();
    BuildImageGeometry(shape, _vertices);
    for (Render::Vertex2D& v : _vertices) v.position = context.ToScreen(v.position);
    context.list.AddTriangles(_sprite.Image(), _vertices.data(), _vertices.size());
}

}  // namespace Engine::Ui
