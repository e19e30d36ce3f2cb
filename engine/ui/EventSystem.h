// Routes this frame's pointer events to the interface. A pointer going down is offered to the
// topmost raycast target under it, over every canvas (the highest sort order first); the nearest
// handler on that object or its ancestors then holds the pointer until it lifts. A pointer that
// lands on any raycast target is the interface's even without a handler, so nothing below it (the
// joystick's touch area included) sees it. A holder that is switched off or destroyed loses the
// pointer silently.
#pragma once

#include <utility>
#include <vector>

#include "engine/core/CurrentRun.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/input/Input.h"
#include "engine/ui/detail/IPointerHandler.h"

namespace Engine {
class Component;
}

namespace Engine::Ui {

class Canvas;
class Graphic;

/// The pointers the interface holds in one run (a part of the run's state).
struct EventSystemState {
    struct HeldPointer {
        WeakRef<Component> holder;  // empty when the pointer landed on a target without a handler
        IPointerHandler* handler = nullptr;
        WeakRef<Canvas> canvas;
        Vector2 press{0}, last{0};
    };
    std::vector<std::pair<int, HeldPointer>> held;  // by pointer id: a finger or two
};

class EventSystem {
public:
    /// Lays out every canvas and dispatches Input::PointerEvents(). The frame loop calls it once a
    /// frame, after input and before Update.
    static void Process();
    /// Dispatches one event (canvases as laid out by the last Refresh).
    static void Dispatch(const PointerEvent& e);
    /// The topmost raycast target under a screen point over all canvases (after their Refresh).
    static Graphic* Raycast(Vector2 screenPoint);
    /// Whether a pointer went down on the interface and is still held there.
    static bool IsPointerOverUi(int pointerId);
};

}  // namespace Engine::Ui
