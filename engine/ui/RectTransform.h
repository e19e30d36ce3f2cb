// The rectangle of an interface object, laid out inside its parent's rectangle (or the canvas):
// anchors pick a sub-rectangle of the parent as fractions, `sizeDelta` is added to that size,
// `anchoredPosition` places the pivot relative to the anchors' reference point, and the pivot is
// the fraction of the rectangle that the transform's position and scale act on.
//
// The object's Transform stays the truth for placement: laying out writes the pivot's position
// into the transform's local position, and a position changed on the transform (a tween) becomes
// the new anchoredPosition at the next layout. World positions of interface objects are canvas
// units. Layout runs every frame for the canvases in use and on every query.
//
// Scene settings: "anchorMin", "anchorMax", "pivot" ([x, y] fractions; defaults 0.5),
// "position" (anchoredPosition, default [0, 0]) and "size" (sizeDelta, default [100, 100]).
#pragma once

#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/ui/detail/LayoutFrame.h"

namespace Engine::Ui {

class Canvas;

class RectTransform : public Component {
public:
    void Read(SettingsReader& reader) override;
    void Awake() override;

    Vector2 AnchorMin() const { return _anchorMin; }
    void SetAnchorMin(Vector2 v) { _anchorMin = v; }
    Vector2 AnchorMax() const { return _anchorMax; }
    void SetAnchorMax(Vector2 v) { _anchorMax = v; }
    Vector2 Pivot() const { return _pivot; }
    void SetPivot(Vector2 v) { _pivot = v; }
    void SetSizeDelta(Vector2 v) { _sizeDelta = v; }
    /// The pivot's offset from the anchors' reference point, in the parent's units.
    Vector2 AnchoredPosition() const;
    void SetAnchoredPosition(Vector2 p);

    /// The rectangle in local units, relative to the pivot (x, y: lower-left corner).
    Rect LocalRect() const { return Frame().local; }
    /// Width and height in local units.
    Vector2 Size() const;
    /// In canvas units with every scale applied (x, y: lower-left corner).
    Rect CanvasRect() const { return Frame().CanvasRect(); }
    /// In screen pixels, origin top left (x, y: the top-left corner), as the draw list takes.
    Rect ScreenRect() const;
    /// A screen point (pixels, origin top left) in local units relative to the pivot, y up.
    Vector2 ScreenToLocalPoint(Vector2 screenPoint) const;
    /// Moves the pivot onto a screen point, keeping the anchors.
    void SetScreenPosition(Vector2 screenPoint);
    /// This object's frame (lays out its ancestors and itself).
    LayoutFrame Frame() const;

    /// Lays this rectangle out in its parent's frame and returns its own frame. Called by the
    /// layout walk (LayoutFrame::Child); writes the pivot position into the transform.
    LayoutFrame Layout(const LayoutFrame& parent) const;

private:
    Vector2 _anchorMin{0.5f}, _anchorMax{0.5f}, _pivot{0.5f};
    Vector2 _sizeDelta{100, 100};
    // The anchored position and what the last layout wrote, so that a move made on the transform
    // in between is noticed.
    mutable Vector2 _anchoredPosition{0};
    mutable Vector2 _laidOutLocal{0};
    mutable Vector2 _laidOutReference{0};
    mutable bool _laidOut = false;
};

}  // namespace Engine::Ui
