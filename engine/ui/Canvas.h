// The root of an interface tree drawn over the 3D scene. Its children are laid out in canvas
// units, scaled to the screen from a reference resolution: the scale follows the screen's width,
// its height, or a blend of the two (`matchWidthOrHeight` 0 = width, 1 = height). Elements draw in
// hierarchy order, so later siblings are on top and get touches first; canvases with a higher
// sort order draw over (and take touches before) those with a lower one.
//
// Scene settings: "referenceResolution" ([1080, 1920]), "matchWidthOrHeight" (0.5), "sortOrder" (0).
#pragma once

#include <cstddef>
#include <optional>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/render/Draw2D.h"
#include "engine/scene/Component.h"
#include "engine/scene/EnabledList.h"
#include "engine/ui/detail/LayoutFrame.h"

namespace Engine::Ui {

class Graphic;

class Canvas : public Component {
public:
    /// A graphic of this canvas as laid out by the last Refresh.
    struct Element {
        WeakRef<Graphic> graphic;
        LayoutFrame frame;
        Rect rect;  // canvas units
    };

    void Read(SettingsReader& reader) override;
    void OnEnable() override;
    void OnDisable() override;

    void SetReferenceResolution(Vector2 r);
    void SetMatchWidthOrHeight(float m);
    void SetSortOrder(int order) { _sortOrder = order; }

    /// Screen pixels per canvas unit, for the current screen size.
    float ScaleFactor() const;
    /// The canvas's size in canvas units (the screen divided by the scale factor).
    Vector2 Size() const;
    /// Canvas units (origin bottom left, y up) to screen pixels (origin top left, y down), and back.
    Vector2 CanvasToScreen(Vector2 p) const;
    Vector2 ScreenToCanvas(Vector2 p) const;

    /// Lays out the tree and collects its enabled graphics on active objects in draw order.
    void Refresh();
    /// Appends this canvas's graphics (after a Refresh) to `out`.
    void BuildDrawList(Render::DrawList2D& out) const;
    /// The topmost raycast target under a screen point among the last Refresh's elements, or null.
    Graphic* Raycast(Vector2 screenPoint) const;

    /// Enabled canvases on active objects, bottom first (sort order, then the order they were enabled).
    static std::vector<Canvas*> All();
    /// Calls `visit(Canvas&)` for each canvas of All(), bottom first, or top first, without making
    /// the list (the frame's walks allocate nothing); a visit that returns true ends the walk. The
    /// visits must not enable or disable canvases. Each walk passes over the enabled canvases once
    /// per sort order in use.
    template <typename Visit>
    static void WalkBottomFirst(Visit&& visit);
    template <typename Visit>
    static void WalkTopFirst(Visit&& visit);
    /// Refreshes every canvas and draws them all, bottom first, into `out` (cleared first). The
    /// frame loop hands it to the renderer (Renderer::SubmitDrawList) and keeps it for the next
    /// frame, whose list then reuses its memory.
    static void BuildDrawLists(Render::DrawList2D& out);

    /// Conversions for objects outside any canvas: canvas units are then screen pixels, y up.
    static Vector2 CanvasToScreen(const Canvas* canvas, Vector2 p);
    static Vector2 ScreenToCanvas(const Canvas* canvas, Vector2 p);

private:
    void Collect(GameObject& go, const LayoutFrame& frame);
    // The sort order in use next after `after` (the first without it): the next higher one, or
    // the next lower one when `down`.
    static std::optional<int> NextSortOrder(std::optional<int> after, bool down);

    Vector2 _reference{1080, 1920};
    float _match = 0.5f;
    int _sortOrder = 0;
    std::vector<Element> _elements;
    EnabledList<Canvas>::Entry _listed;
    // The scale factor for the screen size it was computed for (every point conversion needs it).
    mutable float _scale = 1;
    mutable Vector2Int _scaleFor{0, 0};
};

template <typename Visit>
void Canvas::WalkBottomFirst(Visit&& visit) {
    const std::vector<Canvas*>& all = EnabledList<Canvas>::All();  // in the order they were enabled
    for (std::optional<int> order = NextSortOrder({}, false); order; order = NextSortOrder(order, false))
        for (size_t i = 0; i < all.size(); ++i)
            if (all[i] && all[i]->_sortOrder == *order && visit(*all[i])) return;
}

template <typename Visit>
void Canvas::WalkTopFirst(Visit&& visit) {
    const std::vector<Canvas*>& all = EnabledList<Canvas>::All();
    for (std::optional<int> order = NextSortOrder({}, true); order; order = NextSortOrder(order, true))
        for (size_t i = all.size(); i-- > 0;)
            if (all[i] && all[i]->_sortOrder == *order && visit(*all[i])) return;
}

}  // namespace Engine::Ui
