// A value picked by dragging along a track: `minValue` to `maxValue`, optionally whole numbers.
// The fill rectangle grows from the track's start to the value and the handle sits at it (both
// through their anchors). A pointer that goes down on the slider moves the value to it (on the
// handle it keeps its offset, so the handle does not jump) and drags it from there.
//
// `OnValueChanged()` is the value stream: a subscriber hears the current value at once and every
// change after it. `SetValueWithoutNotify` moves the value and the visuals but tells no one.
//
// Scene settings: "minValue" (0), "maxValue" (1), "wholeNumbers" (false), "value" (0),
// "interactable" (true), "direction" ("LeftToRight", "RightToLeft", "BottomToTop",
// "TopToBottom"), "fillRect" and "handleRect" (objects with RectTransforms, optional).
#pragma once

#include <functional>

#include "engine/core/Object.h"
#include "engine/rx/ObservableValue.h"
#include "engine/scene/Component.h"
#include "engine/ui/detail/IPointerHandler.h"

namespace Engine::Ui {

class RectTransform;

enum class SliderDirection { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

class Slider : public Component, public IPointerHandler {
public:
    /// Subscriptions to a slider's value.
    class ValueStream {
    public:
        explicit ValueStream(ObservableValue<float>& cell) : _cell(&cell) {}
        /// Calls `handler` with the current value now and with every later change.
        Subscription Subscribe(std::function<void(const float&)> handler) {
            return _cell->Subscribe(std::move(handler));
        }
        /// Only later changes.
        Subscription SubscribeChanges(std::function<void(const float&)> handler) {
            return _cell->SubscribeChanges(std::move(handler));
        }

    private:
        ObservableValue<float>* _cell;
    };

    void Read(SettingsReader& reader) override;
    void Awake() override;
    void OnDisable() override;

    ValueStream OnValueChanged() { return ValueStream(_value); }

    float Value() const { return _value.Value(); }
    /// Clamps (and rounds, with whole numbers) and notifies when the value changes.
    void SetValue(float v);
    void SetValueWithoutNotify(float v);
    /// The value as a fraction of the range, 0 to 1.
    float NormalizedValue() const;
    void SetNormalizedValue(float t);

    /// Sets the range and pulls the value into it.
    void SetRange(float min, float max);
    void SetWholeNumbers(bool on);
    bool Interactable() const { return _interactable; }
    void SetInteractable(bool on) { _interactable = on; }
    SliderDirection Direction() const { return _direction; }
    RectTransform* FillRect() const { return _fill.Get(); }
    RectTransform* HandleRect() const { return _handle.Get(); }
    void SetFillRect(RectTransform* r);
    void SetHandleRect(RectTransform* r);

    void HandlePointerDown(const PointerEventData& data) override;
    void HandleDrag(const PointerEventData& data) override;
    void HandlePointerUp(const PointerEventData& data) override;

private:
    float Constrain(float v) const;
    void UpdateVisuals();
    /// Along the track, 0 at its start and 1 at its end, for a screen point.
    float TrackFraction(Vector2 screenPoint) const;
    const RectTransform* Track() const;
    bool Reversed() const;
    int Axis() const;

    ObservableValue<float> _value{0};
    float _min = 0, _max = 1;
    bool _wholeNumbers = false;
    bool _interactable = true;
    SliderDirection _direction = SliderDirection::LeftToRight;
    WeakRef<RectTransform> _fill, _handle;
    int _pointer = -1;
    float _grabOffset = 0;  // track fraction between the pointer and the handle, kept while dragging
};

}  // namespace Engine::Ui
