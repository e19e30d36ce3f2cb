/*
 * Turns a finger's offset from the middle of a background panel into a direction of length 1 at
 * most. The first finger down owns the stick: the background moves to it, and Follow recomputes
 * the direction on its down and on each of its drags. Further fingers are only remembered, so that
 * their lifts raise OnPointerUp too. OnPointerUpHandler releases the stick, whether a lift or
 * other code calls it.
 */
#include "engine/ui/FloatingJoystick.h"

#include <algorithm>

#include "engine/scene/GameObject.h"
#include "engine/scene/SettingsReader.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/detail/EnumSetting.h"

namespace Engine::Ui {

void FloatingJoystick::Read(SettingsReader& reader) {
    RectTransform* background = nullptr;
    RectTransform* handle = nullptr;
    reader.Field("background", background);
    // The handle may be missing, but without a background Follow has nothing to measure against
    // and leaves the direction unchanged.
    if (!background) reader.Fail("background", "the joystick needs a background object");
    reader.Optional("handle", handle);
    _background = background;
    _handle = handle;
    float deadZone = _deadZone, range = _handleRange;
    reader.Optional("deadZone", deadZone);
    if (deadZone < 0 || deadZone > 1) reader.Fail("deadZone", "must be from 0 to 1");
    reader.Optional("handleRange", range);
    if (range < 0) reader.Fail("handleRange", "must not be negative");
    _deadZone = deadZone;
    _handleRange = range;
    ReadEnum(reader, "axis", _axis,
             {{"Both", JoystickAxis::Both},
              {"Horizontal", JoystickAxis::Horizontal},
              {"Vertical", JoystickAxis::Vertical}});
}

void FloatingJoystick::Awake() {
    // The touch area catches fingers through a graphic; an invisible one unless one was authored.
    if (!gameObject().GetComponent<Graphic>()) gameObject().AddComponent<Image>()->SetColor({1, 1, 1, 0});
    ShowBackground(false);
}

void FloatingJoystick::OnDisable() {
    // The event system drops the fingers too; the direction waits for OnPointerUpHandler, which the
    // code that hides the joystick runs next.
    _pointer = -1;
    _otherPointers.clear();
}

void FloatingJoystick::SetParts(RectTransform* background, RectTransform* handle) {
    _background = background;
    _handle = handle;
    ShowBackground(IsHeld());
}

void FloatingJoystick::ShowBackground(bool on) {
    if (RectTransform* bg = _background.Get()) bg->gameObject().SetActive(on);
}

void FloatingJoystick::HandlePointerDown(const PointerEventData& data) {
    // A value of -1 means no owner, so owning ids are expected to be 0 or more. A finger is listed
    // once however often it comes down.
    if (_pointer >= 0) {
        if (data.pointerId != _pointer &&
            std::find(_otherPointers.begin(), _otherPointers.end(), data.pointerId) == _otherPointers.end())
            _otherPointers.push_back(data.pointerId);
        return;
    }
    _pointer = data.pointerId;
    if (RectTransform* bg = _background.Get()) {
        ShowBackground(true);
        bg->SetScreenPosition(data.position);
    }
    // Must come after the background has moved, since Follow measures the finger against its
    // current place.
    Follow(data.position);
}

void FloatingJoystick::HandleDrag(const PointerEventData& data) {
    if (data.pointerId == _pointer) Follow(data.position);
}

void FloatingJoystick::HandlePointerUp(const PointerEventData& data) {
    if (data.pointerId == _pointer) {
        OnPointerUpHandler();
        return;
    }
    auto other = std::find(_otherPointers.begin(), _otherPointers.end(), data.pointerId);
    if (other == _otherPointers.end()) return;
    _otherPointers.erase(other);
    OnPointerUp.Raise();
}

void FloatingJoystick::OnPointerUpHandler() {
    _pointer = -1;
    ShowBackground(false);
    // Raised before the direction is cleared, so _direction still holds the last aim while
    // listeners run; _pointer is already free by then.
    OnPointerUp.Raise();
    _direction = Vector2(0);
    if (RectTransform* handle = _handle.Get()) handle->SetAnchoredPosition(Vector2(0));
}

void FloatingJoystick::Follow(Vector2 screenPoint) {
    RectTransform* bg = _background.Get();
    if (!bg) return;
    const Rect r = bg->LocalRect();
    const Vector2 radius(r.width * 0.5f, r.height * 0.5f);
    // An empty background would mean dividing by zero below; the previous direction stays.
    if (radius.x <= 0 || radius.y <= 0) return;
    const Vector2 centre(r.x + radius.x, r.y + radius.y);
    Vector2 input = (bg->ScreenToLocalPoint(screenPoint) - centre) / radius;
    // The unused axis is cleared before the length is taken, so it counts neither towards the dead
    // zone nor in the normalising.
    if (_axis == JoystickAxis::Horizontal) input.y = 0;
    if (_axis == JoystickAxis::Vertical) input.x = 0;
    const float length = glm::length(input);
    // With a radius of 100 on both axes, a finger 150 to the right gives (1.5, 0), which is cut to
    // (1, 0). One at (30, 40) gives length 0.5 and is kept as it is if the dead zone is smaller;
    // lengths beyond the dead zone are not rescaled to start from 0.
    if (length <= _deadZone || length == 0)
        input = Vector2(0);
    else if (length > 1)
        input /= length;
    _direction = input;
    // _handleRange affects only how far the handle is drawn from the centre, as a share of the
    // radius, and not _direction.
    if (RectTransform* handle = _handle.Get())
        handle->SetAnchoredPosition(centre + input * radius * _handleRange);
}

}  // namespace Engine::Ui
