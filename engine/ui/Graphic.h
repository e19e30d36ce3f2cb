// Base of everything a canvas draws (images, text). A graphic has a colour (with alpha), a tint
// that controls such as buttons multiply in for their pressed and disabled looks, and a
// raycast-target flag: a raycast target on an active object catches the touches that land on its
// rectangle, whether or not it draws anything (a fully transparent image still blocks).
//
// Scene settings: "color" (colour, default white), "raycastTarget" (default true).
#pragma once

#include "engine/core/Math.h"
#include "engine/render/Draw2D.h"
#include "engine/scene/Component.h"
#include "engine/ui/detail/LayoutFrame.h"

namespace Engine::Ui {

class Canvas;

/// What a graphic needs to draw itself: where it is and how to reach screen pixels.
struct DrawContext {
    Render::DrawList2D& list;
    const Canvas* canvas;  // null outside any canvas
    const LayoutFrame& frame;
    Rect rect;  // canvas units

    /// Screen pixels (origin top left) of a canvas point.
    Vector2 ToScreen(Vector2 canvasPoint) const;
    /// Screen pixels per canvas unit.
    float PixelsPerUnit() const;
};

class Graphic : public Component {
public:
    void Read(SettingsReader& reader) override;

    Color GetColor() const { return _color; }
    void SetColor(Color c) { _color = c; }
    float Alpha() const { return _color.a; }
    void SetAlpha(float a) { _color.a = a; }
    /// Multiplied with the colour when drawing; set by controls (pressed, disabled).
    Color Tint() const { return _tint; }
    void SetTint(Color c) { _tint = c; }
    /// The colour as drawn: colour times tint.
    Color DrawColor() const;

    bool RaycastTarget() const { return _raycastTarget; }
    void SetRaycastTarget(bool on) { _raycastTarget = on; }
    /// Whether a canvas point on this graphic's rectangle catches a touch.
    virtual bool Hit(const Rect& rect, Vector2 canvasPoint) const { return rect.Contains(canvasPoint); }

    /// Appends this graphic's triangles.
    virtual void Populate(const DrawContext& context) const = 0;

private:
    Color _color{1, 1, 1, 1};
    Color _tint{1, 1, 1, 1};
    bool _raycastTarget = true;
};

}  // namespace Engine::Ui
