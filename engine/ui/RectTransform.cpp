/*
 * Places an interface object from its anchors, pivot, offset and size, and keeps its transform in
 * step. Layout does the work: it computes the rectangle within the parent's frame, writes the
 * pivot's position to the transform and remembers what it wrote. If the transform differs from
 * that the next time, something else moved it, and the offset is adjusted to match. Size, screen
 * and local queries lay out first, so their answers follow the current parent frame.
 */
#include "engine/ui/RectTransform.h"

#include <algorithm>

#include "engine/scene/GameObject.h"
#include "engine/scene/SettingsReader.h"
#include "engine/ui/Canvas.h"

namespace Engine::Ui {

namespace {
LayoutFrame ParentFrame(const GameObject& go) {
    const Transform* parent = go.transform().Parent();
    // A canvas lays itself out as the whole screen, whatever its parents.
    if (!parent || go.GetComponent<Canvas>()) return LayoutFrame::OfCanvas(nullptr);
    return LayoutFrame::For(parent->gameObject());
}
}  // namespace

void RectTransform::Read(SettingsReader& reader) {
    reader.Optional("anchorMin", _anchorMin);
    reader.Optional("anchorMax", _anchorMax);
    reader.Optional("pivot", _pivot);
    reader.Optional("position", _anchoredPosition);
    reader.Optional("size", _sizeDelta);
    // Makes the next Layout take the position just read instead of treating the transform's old
    // place as a move to keep.
    _laidOut = false;
    // Place the transform now, so that world positions read while the scene starts are right.
    Frame();
}

void RectTransform::Awake() {
    Frame();
}

LayoutFrame RectTransform::Frame() const {
    // For stops at the object's own canvas and returns its whole area, so Layout is not run here.
    if (gameObject().GetComponent<Canvas>()) return LayoutFrame::For(gameObject());
    return Layout(ParentFrame(gameObject()));
}

LayoutFrame RectTransform::Layout(const LayoutFrame& parent) const {
    const Rect& p = parent.local;
    const Vector2 pMin(p.x, p.y), pSize(p.width, p.height);
    // In a parent spanning 0 to 200, anchors 0.25 and 0.75 give 50 and 150. A size setting of 20
    // makes the width 120, and a pivot of 0.5 puts the reference at 100.
    const Vector2 aMin = pMin + _anchorMin * pSize, aMax = pMin + _anchorMax * pSize;
    const Vector2 size = glm::max(aMax - aMin + _sizeDelta, Vector2(0));
    const Vector2 reference = aMin + (aMax - aMin) * _pivot;

    Transform& t = gameObject().transform();
    Vector3 local = t.LocalPosition();
    // A move made on the transform since the last layout (a tween, SetPosition) is kept.
    if (_laidOut && Vector2(local) != _laidOutLocal) _anchoredPosition = Vector2(local) - _laidOutReference;
    const Vector2 pivotPosition = reference + _anchoredPosition;
    if (Vector2(local) != pivotPosition) t.SetLocalPosition({pivotPosition.x, pivotPosition.y, local.z});
    // Must equal what was written to the transform, or the next layout would mistake its own
    // placement for an outside move.
    _laidOutLocal = pivotPosition;
    _laidOutReference = reference;
    _laidOut = true;

    LayoutFrame f;
    f.canvas = parent.canvas;
    f.origin = parent.ToCanvas(pivotPosition);
    f.scale = parent.scale * Vector2(t.LocalScale());
    f.local = {-_pivot.x * size.x, -_pivot.y * size.y, size.x, size.y};
    return f;
}

Vector2 RectTransform::AnchoredPosition() const {
    const Vector2 local(gameObject().transform().LocalPosition());
    // Reports an outside move that Layout has not yet taken into the offset.
    if (_laidOut && local != _laidOutLocal) return local - _laidOutReference;
    return _anchoredPosition;
}

void RectTransform::SetAnchoredPosition(Vector2 p) {
    _anchoredPosition = p;
    // There is no reference point before the first layout; the stored offset is applied then.
    if (!_laidOut) return;
    Transform& t = gameObject().transform();
    const Vector2 pivotPosition = _laidOutReference + p;
    t.SetLocalPosition({pivotPosition.x, pivotPosition.y, t.LocalPosition().z});
    _laidOutLocal = pivotPosition;
}

Vector2 RectTransform::Size() const {
    const Rect r = LocalRect();
    return {r.width, r.height};
}

Rect RectTransform::ScreenRect() const {
    const LayoutFrame f = Frame();
    const Rect r = f.CanvasRect();
    // Screen y runs down, so the canvas rectangle's top-left corner becomes the screen rectangle's
    // origin.
    const Vector2 a = Canvas::CanvasToScreen(f.canvas, {r.x, r.y + r.height});
    const Vector2 b = Canvas::CanvasToScreen(f.canvas, {r.x + r.width, r.y});
    return {a.x, a.y, b.x - a.x, b.y - a.y};
}

Vector2 RectTransform::ScreenToLocalPoint(Vector2 screenPoint) const {
    const LayoutFrame f = Frame();
    return f.ToLocal(Canvas::ScreenToCanvas(f.canvas, screenPoint));
}

void RectTransform::SetScreenPosition(Vector2 screenPoint) {
    const LayoutFrame parent = ParentFrame(gameObject());
    // Refreshes the reference subtracted below; a stale one would misplace the object after its
    // parent changed size.
    Layout(parent);
    const Vector2 local = parent.ToLocal(Canvas::ScreenToCanvas(parent.canvas, screenPoint));
    SetAnchoredPosition(local - _laidOutReference);
}

}  // namespace Engine::Ui
