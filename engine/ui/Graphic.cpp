/*
 * Turns canvas points and lengths into screen pixels for drawing and combines a graphic's own
 * colour with its tint, channel by channel.
 */
#include "engine/ui/Graphic.h"

#include "engine/scene/SettingsReader.h"
#include "engine/ui/Canvas.h"

namespace Engine::Ui {

Vector2 DrawContext::ToScreen(Vector2 canvasPoint) const {
    return Canvas::CanvasToScreen(canvas, canvasPoint);
}

float DrawContext::PixelsPerUnit() const {
    // Outside a canvas, canvas units are screen pixels.
    return canvas ? canvas->ScaleFactor() : 1.0f;
}

void Graphic::Read(SettingsReader& reader) {
    reader.Optional("color", _color);
    reader.Optional("raycastTarget", _raycastTarget);
}

Color Graphic::DrawColor() const {
    return {_color.r * _tint.r, _color.g * _tint.g, _color.b * _tint.b, _color.a * _tint.a};
}

}  // namespace Engine::Ui
