/*
 * Keeps a number within a range and converts between it, its fraction of the range and a point on
 * the track. The setters pass through `Constrain` and then `UpdateVisuals`, which writes the
 * fraction into the anchors of the fill and handle. Pointer input runs the other way:
 * `TrackFraction` turns a screen point into a fraction for `SetNormalizedValue`. One pointer is
 * held from press to lift, or until the slider is disabled.
 */
#include "engine/ui/Slider.h"

#include <algorithm>

#include "engine/scene/GameObject.h"
#include "engine/scene/SettingsReader.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/detail/EnumSetting.h"

namespace Engine::Ui {

void Slider::Read(SettingsReader& reader) {
    reader.Optional("minValue", _min);
    reader.Optional("maxValue", _max);
    reader.Optional("wholeNumbers", _wholeNumbers);
    reader.Optional("interactable", _interactable);
    ReadEnum(reader, "direction", _direction,
             {{"LeftToRight", SliderDirection::LeftToRight},
              {"RightToLeft", SliderDirection::RightToLeft},
              {"BottomToTop", SliderDirection::BottomToTop},
              {"TopToBottom", SliderDirection::TopToBottom}});
    RectTransform* fill = nullptr;
    RectTransform* handle = nullptr;
    reader.Optional("fillRect", fill);
    reader.Optional("handleRect", handle);
    _fill = fill;
    _handle = handle;
    float value = _value.Value();
    reader.Optional("value", value);
    // Comes last because `Constrain` needs the range and the whole-number flag read above; the
    // visuals wait for `Awake`.
    _value.SetValueWithoutNotify(Constrain(value));
}

void Slider::Awake() {
    UpdateVisuals();
}

void Slider::OnDisable() {
    // A pointer left held here would make `HandlePointerDown` refuse later presses.
    _pointer = -1;
}

void Slider::SetValue(float v) {
    _value.SetValue(Constrain(v));
    UpdateVisuals();
}

void Slider::SetValueWithoutNotify(float v) {
    _value.SetValueWithoutNotify(Constrain(v));
    UpdateVisuals();
}

float Slider::NormalizedValue() const {
    // An empty range has no fraction to compute, so it reads as the start.
    if (_max == _min) return 0;
    return Math::InverseLerp(_min, _max, _value.Value());
}

void Slider::SetNormalizedValue(float t) {
    SetValue(Math::Lerp(_min, _max, Math::Clamp01(t)));
}

void Slider::SetRange(float min, float max) {
    // Setting the value again applies the new limits: 8 in a range cut to 0 to 5 becomes 5 and
    // subscribers hear it. A value that still fits only has its visuals moved.
    _min = min;
    _max = max;
    SetValue(_value.Value());
}

void Slider::SetWholeNumbers(bool on) {
    _wholeNumbers = on;
    SetValue(_value.Value());
}

void Slider::SetFillRect(RectTransform* r) {
    _fill = r;
    UpdateVisuals();
}

void Slider::SetHandleRect(RectTransform* r) {
    _handle = r;
    UpdateVisuals();
}

float Slider::Constrain(float v) const {
    // `std::clamp` needs its bounds in order, so a range given with the larger number first is
    // sorted here.
    v = std::clamp(v, std::min(_min, _max), std::max(_min, _max));
    if (_wholeNumbers) v = static_cast<float>(Math::RoundToInt(v));
    return v;
}

bool Slider::Reversed() const {
    return _direction == SliderDirection::RightToLeft || _direction == SliderDirection::TopToBottom;
}

int Slider::Axis() const {
    return _direction == SliderDirection::LeftToRight || _direction == SliderDirection::RightToLeft ? 0 : 1;
}

void Slider::UpdateVisuals() {
    const float t = NormalizedValue();
    const int axis = Axis();
    if (RectTransform* fill = _fill.Get()) {
        Vector2 lo = fill->AnchorMin(), hi = fill->AnchorMax();
        // At 0.3 the fill spans 0 to 0.3, or 0.7 to 1 when reversed, with the handle at 0.3 or
        // 0.7. Anchors on the other axis are left alone.
        lo[axis] = Reversed() ? 1 - t : 0;
        hi[axis] = Reversed() ? 1 : t;
        fill->SetAnchorMin(lo);
        fill->SetAnchorMax(hi);
    }
    if (RectTransform* handle = _handle.Get()) {
        Vector2 lo = handle->AnchorMin(), hi = handle->AnchorMax();
        lo[axis] = hi[axis] = Reversed() ? 1 - t : t;
        handle->SetAnchorMin(lo);
        handle->SetAnchorMax(hi);
    }
}

const RectTransform* Slider::Track() const {
    // The handle and the fill move inside their parents' rectangles; without either, the slider's own.
    for (const RectTransform* part : {_handle.Get(), _fill.Get()}) {
        if (!part) continue;
        if (const Transform* parent = part->transform().Parent())
            if (const auto* track = parent->gameObject().GetComponent<RectTransform>()) return track;
    }
    return gameObject().GetComponent<RectTransform>();
}

float Slider::TrackFraction(Vector2 screenPoint) const {
    const RectTransform* track = Track();
    // Without a usable track the current fraction is returned, so a press or drag leaves the value
    // in place.
    if (!track) return NormalizedValue();
    const int axis = Axis();
    const Rect r = track->LocalRect();
    const float start = axis == 0 ? r.x : r.y, length = axis == 0 ? r.width : r.height;
    if (length <= 0) return NormalizedValue();
    // Local points count from the pivot, hence the subtraction: on a track from -100 with length
    // 200, a point at 50 gives 0.75. Points beyond the ends fall outside 0 to 1 and are clamped
    // only after the grab offset is added.
    const float t = (track->ScreenToLocalPoint(screenPoint)[axis] - start) / length;
    return Reversed() ? 1 - t : t;
}

void Slider::HandlePointerDown(const PointerEventData& data) {
    if (!_interactable || _pointer >= 0) return;
    _pointer = data.pointerId;
    _grabOffset = 0;
    const RectTransform* handle = _handle.Get();
    if (handle && data.hovered && data.hovered->transform().IsChildOf(handle->transform()))
        _grabOffset = NormalizedValue() - TrackFraction(data.position);
    SetNormalizedValue(TrackFraction(data.position) + _grabOffset);
}

void Slider::HandleDrag(const PointerEventData& data) {
    // Turning `interactable` off during a drag freezes the value but keeps the pointer, so turning
    // it on again resumes the drag.
    if (data.pointerId != _pointer || !_interactable) return;
    SetNormalizedValue(TrackFraction(data.position) + _grabOffset);
}

void Slider::HandlePointerUp(const PointerEventData& data) {
    if (data.pointerId == _pointer) _pointer = -1;
}

}  // namespace Engine::Ui
