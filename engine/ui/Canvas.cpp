/*
 * Flattens a tree of objects into a list of graphics with their laid-out rectangles, which both
 * drawing and hit testing then read. Refresh rebuilds that list through Collect; BuildDrawList
 * walks it forwards and Raycast backwards, so both see the tree as it was at the last Refresh.
 * Point conversions go through ScaleFactor, which caches its result for one screen size. The
 * static walks visit the enabled canvases by sort order without building a sorted list.
 */
#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SettingsReader.h"
#include "engine/ui/Graphic.h"

namespace Engine::Ui {

void Canvas::Read(SettingsReader& reader) {
    Vector2 reference = _reference;
    reader.Optional("referenceResolution", reference);
    // ScaleFactor divides by both sides and takes a logarithm, so neither may be zero or negative.
    if (reference.x <= 0 || reference.y <= 0)
        reader.Fail("referenceResolution", "width and height must be above 0");
    _reference = reference;
    float match = _match;
    reader.Optional("matchWidthOrHeight", match);
    if (match < 0 || match > 1) reader.Fail("matchWidthOrHeight", "must be from 0 (width) to 1 (height)");
    _match = match;
    reader.Optional("sortOrder", _sortOrder);
    // A zero _scaleFor marks the cached scale as stale; whatever changes _reference or _match must
    // reset it.
    _scaleFor = {0, 0};
}

void Canvas::SetReferenceResolution(Vector2 r) {
    _reference = {std::max(r.x, 1.0f), std::max(r.y, 1.0f)};
    _scaleFor = {0, 0};
}

void Canvas::SetMatchWidthOrHeight(float m) {
    _match = Math::Clamp01(m);
    _scaleFor = {0, 0};
}

void Canvas::OnEnable() {
    _listed.Add(this);
}

void Canvas::OnDisable() {
    _listed.Remove();
    // Without its elements a disabled canvas can no longer be hit by Raycast.
    _elements.clear();
}

float Canvas::ScaleFactor() const {
    const Vector2Int screen(Screen::Width(), Screen::Height());
    if (screen == _scaleFor) return _scale;
    // A blend in log space, so that a screen twice as wide and half as tall as the reference gives
    // a scale of 1 at the midpoint rather than 1.25.
    const float w = std::log2(static_cast<float>(screen.x) / _reference.x);
    const float h = std::log2(static_cast<float>(screen.y) / _reference.y);
    // With the reference 1080 by 1920, a match of 0.5 and a screen of 1080 by 2400, w is 0 and h
    // is log2(1.25), about 0.322; the blend 0.161 gives a scale of about 1.118.
    _scale = std::exp2(Math::Lerp(w, h, _match));
    _scaleFor = screen;
    return _scale;
}

Vector2 Canvas::Size() const {
    const float s = ScaleFactor();
    return {static_cast<float>(Screen::Width()) / s, static_cast<float>(Screen::Height()) / s};
}

Vector2 Canvas::CanvasToScreen(Vector2 p) const {
    const float s = ScaleFactor();
    // The y axis flips as well as scales: at scale 2 on a screen 2000 pixels high, canvas point
    // (100, 100) becomes (200, 1800).
    return {p.x * s, static_cast<float>(Screen::Height()) - p.y * s};
}

Vector2 Canvas::ScreenToCanvas(Vector2 p) const {
    const float s = ScaleFactor();
    return {p.x / s, (static_cast<float>(Screen::Height()) - p.y) / s};
}

Vector2 Canvas::CanvasToScreen(const Canvas* canvas, Vector2 p) {
    if (canvas) return canvas->CanvasToScreen(p);
    return {p.x, static_cast<float>(Screen::Height()) - p.y};
}

Vector2 Canvas::ScreenToCanvas(const Canvas* canvas, Vector2 p) {
    if (canvas) return canvas->ScreenToCanvas(p);
    return {p.x, static_cast<float>(Screen::Height()) - p.y};
}

void Canvas::Refresh() {
    _elements.clear();
    if (!IsActiveAndEnabled()) return;
    Collect(gameObject(), LayoutFrame::OfCanvas(this));
}

void Canvas::Collect(GameObject& go, const LayoutFrame& frame) {
    if (go.IsDestroying()) return;
    // An object's own graphics are added before its children's, so a parent is drawn beneath them.
    go.ForEachComponent<Graphic>([&](Graphic* g) {
        if (g->IsActiveAndEnabled()) _elements.push_back({g, frame, frame.CanvasRect()});
    });
    for (Transform* child : go.transform().Children()) {
        GameObject& cg = child->gameObject();
        if (!cg.ActiveSelf()) continue;
        // A canvas inside this one draws itself.
        if (const Canvas* nested = cg.GetComponent<Canvas>(); nested && nested->Enabled()) continue;
        Collect(cg, frame.Child(cg));
    }
}

void Canvas::BuildDrawList(Render::DrawList2D& out) const {
    for (const Element& e : _elements)
        if (const Graphic* g = e.graphic.Get()) g->Populate({out, this, e.frame, e.rect});
}

Graphic* Canvas::Raycast(Vector2 screenPoint) const {
    const Vector2 p = ScreenToCanvas(screenPoint);
    // The list is in draw order, so the first match from the back is the topmost. Each graphic is
    // checked again because it may have been disabled or destroyed since the Refresh.
    for (auto it = _elements.rbegin(); it != _elements.rend(); ++it) {
        Graphic* g = it->graphic.Get();
        if (!g || !g->RaycastTarget() || !g->IsActiveAndEnabled()) continue;
        if (g->Hit(it->rect, p)) return g;
    }
    return nullptr;
}

std::vector<Canvas*> Canvas::All() {
    std::vector<Canvas*> out;
    WalkBottomFirst([&](Canvas& c) {
        out.push_back(&c);
        return false;
    });
    return out;
}

std::optional<int> Canvas::NextSortOrder(std::optional<int> after, bool down) {
    std::optional<int> next;
    for (const Canvas* c : EnabledList<Canvas>::All()) {
        if (!c) continue;
        const int order = c->_sortOrder;
        // The strict comparison makes canvases that share an order count once: for orders 5, 0, 5
        // going up, successive calls give 0, then 5, then nothing, which ends the walk.
        if (after && (down ? order >= *after : order <= *after)) continue;
        if (!next || (down ? order > *next : order < *next)) next = order;
    }
    return next;
}

void Canvas::BuildDrawLists(Render::DrawList2D& out) {
    out.Clear();
    WalkBottomFirst([&](Canvas& c) {
        // Laid out again right before drawing, so that changes made since the event system's own
        // Refresh show in this frame.
        c.Refresh();
        c.BuildDrawList(out);
        return false;
    });
}

}  // namespace Engine::Ui
