/*
 * Turns the screen's safe rectangle, in pixels, into anchor fractions on the object's own
 * rectangle.
 */
#include "game/ui/SafeArea.h"

#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/RectTransform.h"

namespace Brimvale::Utilities {

void SafeArea::Start() {
    panel = gameObject().GetComponent<Engine::Ui::RectTransform>();
    if (!panel) {
        Engine::Log::Error("Cannot apply safe area - no RectTransform found on " + gameObject().Name(),
                           gameObject().Name(), TypeName());
        // Without a rectangle there is nothing to fit, so the whole object goes, not just this
        // component.
        Engine::Destroy(gameObject());
        return;
    }
    ApplySafeArea(Engine::Screen::SafeArea());
}

// On a 1000 x 2000 screen, r = (0, 100, 1000, 1800) gives anchors (0, 0.05) to (1, 0.95).
void SafeArea::ApplySafeArea(Engine::Rect r) {
    Engine::Ui::RectTransform* rt = panel.Get();
    if (!rt) return;
    const float w = static_cast<float>(Engine::Screen::Width());
    const float h = static_cast<float>(Engine::Screen::Height());
    rt->SetAnchorMin({r.x / w, r.y / h});
    rt->SetAnchorMax({(r.x + r.width) / w, (r.y + r.height) / h});
}

}  // namespace Brimvale::Utilities
