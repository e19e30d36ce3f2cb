// Fits an interface panel into the screen's safe area (the part that notches and rounded corners
// leave free) by setting its anchors, once on its first frame.
#pragma once

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/scene/Component.h"

namespace Engine::Ui {
class RectTransform;
}

namespace Brimvale::Utilities {

class SafeArea : public Engine::Component {
public:
    /// The rectangle fitted: this object's own, found on the first frame.
    Engine::WeakRef<Engine::Ui::RectTransform> panel;

    void Start() override;
    /// Anchors the panel to `r` (pixels from the screen's bottom-left corner) as fractions of the
    /// screen: minimum (r.x / W, r.y / H), maximum ((r.x + r.width) / W, (r.y + r.height) / H).
    void ApplySafeArea(Engine::Rect r);
};

}  // namespace Brimvale::Utilities
