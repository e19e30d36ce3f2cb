// What the event system tells an interface element about a pointer it holds. The element under a
// pointer when it goes down (the topmost raycast target, or the nearest ancestor of it that handles
// pointers) keeps the pointer until it lifts: drags and the lift go to it wherever they happen.
#pragma once

#include "engine/core/Math.h"

namespace Engine {
class GameObject;
}

namespace Engine::Ui {

class Canvas;

struct PointerEventData {
    int pointerId = 0;
    Vector2 position{0};       // screen pixels, origin top left
    Vector2 pressPosition{0};  // where the pointer went down
    Vector2 delta{0};          // since the previous event of this pointer
    /// The object of the topmost raycast target under `position` now (null over nothing).
    GameObject* hovered = nullptr;
    /// The canvas of the element that holds the pointer.
    const Canvas* canvas = nullptr;
};

class IPointerHandler {
public:
    virtual ~IPointerHandler() = default;
    virtual void HandlePointerDown(const PointerEventData& data) { (void)data; }
    virtual void HandleDrag(const PointerEventData& data) { (void)data; }
    virtual void HandlePointerUp(const PointerEventData& data) { (void)data; }
};

}  // namespace Engine::Ui
