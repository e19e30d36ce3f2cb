/*
 * Turns one pointer's down, drag and lift into the _pressed and _over flags, and those into a tint
 * and, at the lift, a click. State changes set the flags first and then call ApplyTint, which
 * works the colour out afresh, so no earlier colour has to be kept or restored. Click serves both
 * the pointer path and direct callers, so it makes its own checks.
 */
#include "engine/ui/Button.h"

#include "engine/core/Trace.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SettingsReader.h"
#include "engine/ui/Graphic.h"

namespace Engine::Ui {

void Button::Read(SettingsReader& reader) {
    reader.Optional("interactable", _interactable);
    Graphic* target = nullptr;
    reader.Optional("targetGraphic", target);
    if (target) _target = target;
    reader.Optional("normalColor", _normal);
    reader.Optional("pressedColor", _pressedColor);
    reader.Optional("disabledColor", _disabled);
}

void Button::Awake() {
    if (!_target) _target = gameObject().GetComponent<Graphic>();
}

void Button::OnEnable() {
    ApplyTint();
}

void Button::OnDisable() {
    _pressed = _over = false;
    _pointer = -1;
    ApplyTint();
}

void Button::SetInteractable(bool on) {
    _interactable = on;
    // With the press dropped, the lift that follows finds _pressed false and cannot click, even if
    // the button is interactable again by then.
    if (!on) _pressed = _over = false;
    ApplyTint();
}

void Button::ApplyTint() {
    Graphic* g = _target.Get();
    if (!g) return;
    g->SetTint(!_interactable ? _disabled : IsPressed() ? _pressedColor : _normal);
}

Signal<>& Button::OnAnyClick() {
    static Signal<> signal;
    return signal;
}

void Button::Click() {
    if (!_interactable || !IsActiveAndEnabled()) return;
    if (Trace::Enabled()) Trace::Emit("ui_click", {{"object", gameObject().Name()}});
    OnClick.Raise();
    // After the click's own work: a tap on the sound switch sounds only when it turns sound on.
    OnAnyClick().Raise();
}

bool Button::IsOver(const PointerEventData& data) const {
    return data.hovered && data.hovered->transform().IsChildOf(gameObject().transform());
}

void Button::HandlePointerDown(const PointerEventData& data) {
    // While one finger holds the button a second is ignored, so _pointer stays with the first.
    if (!_interactable || _pressed) return;
    _pressed = true;
    _over = true;
    _pointer = data.pointerId;
    ApplyTint();
}

void Button::HandleDrag(const PointerEventData& data) {
    if (!_pressed || data.pointerId != _pointer) return;
    _over = IsOver(data);
    ApplyTint();
}

void Button::HandlePointerUp(const PointerEventData& data) {
    if (!_pressed || data.pointerId != _pointer) return;
    // Tested again at the lift position instead of relying on the last drag. The flags are cleared
    // before Click, so OnClick listeners already see the button released.
    const bool click = IsOver(data);
    _pressed = _over = false;
    _pointer = -1;
    ApplyTint();
    if (click) Click();
}

}  // namespace Engine::Ui
