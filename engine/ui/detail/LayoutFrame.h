// Where an interface object sits on its canvas: the canvas position of its local origin (its
// pivot), the scale it is drawn at (its own and its ancestors' transform scales) and its rectangle
// in local units around the pivot. Canvas units have their origin at the canvas's bottom-left
// corner with y up. Rotations of interface objects are not drawn.
#pragma once

#include "engine/core/Math.h"

namespace Engine {
class GameObject;
}

namespace Engine::Ui {

class Canvas;

struct LayoutFrame {
    Vector2 origin{0};         // canvas position of local (0, 0)
    Vector2 scale{1};          // canvas units per local unit
    Rect local{};              // the object's rectangle in local units
    Canvas* canvas = nullptr;  // null outside any canvas (then canvas units are screen pixels)

    /// The frame of a canvas: the whole canvas, pivot at its bottom-left corner.
    static LayoutFrame OfCanvas(Canvas* canvas);
    /// The frame of any object: walks up to its canvas, then lays out every object on the way down.
    static LayoutFrame For(const GameObject& go);

    /// The frame of a child object: its RectTransform's rectangle, or this rectangle again for a
    /// child without one (moved and scaled by its transform, as its own children will be).
    LayoutFrame Child(GameObject& child) const;

    /// The rectangle in canvas units (scales applied, lower-left corner and size).
    Rect CanvasRect() const;
    Vector2 ToCanvas(Vector2 localPoint) const { return origin + scale * localPoint; }
    /// Local units from canvas units; a zero scale maps everything onto the origin.
    Vector2 ToLocal(Vector2 canvasPoint) const;
};

}  // namespace Engine::Ui
