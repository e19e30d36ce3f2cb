// A pressable control: a pointer that goes down on it and lifts over it again clicks it. While
// held it tints its target graphic with the pressed colour (and back to normal when the pointer
// slides off); while not pressable it shows the disabled tint and ignores pointers (it still
// catches them, so they do not reach what lies below). A click raises `OnClick` and writes the
// trace event "ui_click" {object: this object's name}; every click also raises OnAnyClick.
//
// Scene settings: "interactable" (default true), "targetGraphic" (the graphic to tint, default the
// one on this object), "normalColor", "pressedColor", "disabledColor".
#pragma once

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/rx/Signal.h"
#include "engine/scene/Component.h"
#include "engine/ui/detail/IPointerHandler.h"

namespace Engine::Ui {

class Graphic;

class Button : public Component, public IPointerHandler {
public:
    void Read(SettingsReader& reader) override;
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    Signal<> OnClick;
    /// Raised by every button's click just after its own OnClick (an interface tap sound).
    static Signal<>& OnAnyClick();

    bool Interactable() const { return _interactable; }
    void SetInteractable(bool on);
    bool IsPressed() const { return _pressed && _over; }
    Graphic* TargetGraphic() const { return _target.Get(); }

    Color NormalColor() const { return _normal; }
    Color PressedColor() const { return _pressedColor; }
    Color DisabledColor() const { return _disabled; }

    /// Clicks as if tapped (the trace event included), when interactable.
    void Click();

    void HandlePointerDown(const PointerEventData& data) override;
    void HandleDrag(const PointerEventData& data) override;
    void HandlePointerUp(const PointerEventData& data) override;

private:
    bool IsOver(const PointerEventData& data) const;
    void ApplyTint();

    WeakRef<Graphic> _target;
    Color _normal{1, 1, 1, 1};
    Color _pressedColor{0.78f, 0.78f, 0.78f, 1};
    Color _disabled{0.78f, 0.78f, 0.78f, 0.5f};
    bool _interactable = true;
    bool _pressed = false;  // a pointer went down here and has not lifted
    bool _over = false;     // that pointer is over the button now
    int _pointer = -1;
};

}  // namespace Engine::Ui
