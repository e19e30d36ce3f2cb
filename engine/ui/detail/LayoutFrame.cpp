#include "engine/ui/detail/LayoutFrame.h"

#include <algorithm>
#include <vector>

#include "engine/core/Screen.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

namespace Engine::Ui {

LayoutFrame LayoutFrame::OfCanvas(Canvas* canvas) {
    LayoutFrame f;
    f.canvas = canvas;
    const Vector2 size =
        canvas ? canvas->Size()
               : Vector2(static_cast<float>(Screen::Width()), static_cast<float>(Screen::Height()));
    f.local = {0, 0, size.x, size.y};
    return f;
}

LayoutFrame LayoutFrame::For(const GameObject& go) {
    // Down the chain from the object's canvas (or the root when there is none) to the object; the
    // recursion keeps the chain on the stack, as this runs for every drag of a finger.
    const Transform& t = go.transform();
    if (Canvas* c = t.gameObject().GetComponent<Canvas>()) return OfCanvas(c);
    const LayoutFrame above = t.Parent() ? For(t.Parent()->gameObject()) : OfCanvas(nullptr);
    return above.Child(t.gameObject());
}

LayoutFrame LayoutFrame::Child(GameObject& child) const {
    if (const RectTransform* rt = child.GetComponent<RectTransform>()) return rt->Layout(*this);
    const Transform& t = child.transform();
    const Vector2 p(t.LocalPosition()), s(t.LocalScale());
    LayoutFrame f = *this;
    f.origin = ToCanvas(p);
    f.scale = scale * s;
    // The same rectangle on the canvas, seen from the child's local units.
    const Vector2 safe(s.x != 0 ? s.x : 1, s.y != 0 ? s.y : 1);
    const Vector2 min = (Vector2(local.x, local.y) - p) / safe;
    f.local = {min.x, min.y, local.width / safe.x, local.height / safe.y};
    return f;
}

Rect LayoutFrame::CanvasRect() const {
    const Vector2 a = ToCanvas({local.x, local.y});
    const Vector2 b = ToCanvas({local.x + local.width, local.y + local.height});
    const Vector2 lo = glm::min(a, b), hi = glm::max(a, b);
    return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

Vector2 LayoutFrame::ToLocal(Vector2 p) const {
    return {scale.x != 0 ? (p.x - origin.x) / scale.x : 0, scale.y != 0 ? (p.y - origin.y) / scale.y : 0};
}

}  // namespace Engine::Ui
