// The on-screen stick that steers: hidden until a finger goes down on its touch area (this
// object's rectangle), then its background shows centred under the finger and the handle follows
// the drag. `Direction()` is the finger's offset from the background's centre divided by the
// background's radius (canvas units, y up the screen), clamped to length 1; below the dead zone it
// reads (0, 0), and the axis option can keep only one component.
//
// When the finger lifts, the joystick first hides its background, then raises `OnPointerUp`, and
// only then sets the direction to (0, 0) and recentres the handle, so listeners still read the
// drag's last direction. One finger steers at a time. Another finger that goes down on the area
// does not steer, but its lift raises `OnPointerUp` too (a tap with a second finger slashes), leaving
// the steering finger's direction as it is: every finger that went down on the area is heard once.
// Interface controls drawn above the touch area take their fingers first (see EventSystem).
//
// Scene settings: "background" and "handle" (objects with RectTransforms; the handle is normally a
// child of the background), "deadZone" (0 to 1, default 0), "handleRange" (how far the handle
// travels, in background radii, default 1), "axis" ("Both", "Horizontal", "Vertical").
#pragma once

#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/rx/Signal.h"
#include "engine/scene/Component.h"
#include "engine/ui/detail/IPointerHandler.h"

namespace Engine::Ui {

class RectTransform;

enum class JoystickAxis { Both, Horizontal, Vertical };

class FloatingJoystick : public Component, public IPointerHandler {
public:
    void Read(SettingsReader& reader) override;
    void Awake() override;
    void OnDisable() override;

    /// Raised each time a finger that went down on the area lifts (and by OnPointerUpHandler).
    Signal<> OnPointerUp;

    Vector2 Direction() const { return _direction; }
    float Horizontal() const { return _direction.x; }
    float Vertical() const { return _direction.y; }
    bool IsHeld() const { return _pointer >= 0; }

    /// The finger-up handling, also run directly when the joystick is hidden from code: hide the
    /// background, raise OnPointerUp, then reset the direction and recentre the handle.
    void OnPointerUpHandler();

    void SetDeadZone(float d) { _deadZone = Math::Clamp01(d); }
    JoystickAxis Axis() const { return _axis; }
    void SetAxis(JoystickAxis a) { _axis = a; }
    RectTransform* Background() const { return _background.Get(); }
    RectTransform* Handle() const { return _handle.Get(); }
    /// For joysticks built in code; the background is hidden until a finger goes down.
    void SetParts(RectTransform* background, RectTransform* handle);

    void HandlePointerDown(const PointerEventData& data) override;
    void HandleDrag(const PointerEventData& data) override;
    void HandlePointerUp(const PointerEventData& data) override;

private:
    void Follow(Vector2 screenPoint);
    void ShowBackground(bool on);

    WeakRef<RectTransform> _background, _handle;
    float _deadZone = 0;
    float _handleRange = 1;
    JoystickAxis _axis = JoystickAxis::Both;
    Vector2 _direction{0};
    int _pointer = -1;                // the steering finger
    std::vector<int> _otherPointers;  // other fingers down on the area, heard when they lift
};

}  // namespace Engine::Ui
