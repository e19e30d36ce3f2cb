/*
 * Connects a slider to a text label and to this view's own listeners. Read fills in the parts and
 * reports bad settings, OnEnable subscribes to the slider, and OnDisable and OnDestroy drop that
 * subscription. The handler captures this, so the subscription must not outlive the view.
 */
#include "game/ui/dev/DevParameterView.h"

#include "engine/core/Format.h"
#include "engine/scene/SettingsReader.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"

namespace Brimvale::Dev {

namespace {
constexpr int kMaxFractionDigits = 15;
}

void DevParameterView::Read(Engine::SettingsReader& reader) {
    reader.Optional("_fractionDigits", _parts.fractionDigits);
    if (_parts.fractionDigits < 0 || _parts.fractionDigits > kMaxFractionDigits)
        reader.Fail("_fractionDigits", "must be from 0 to 15");
    reader.Field("_slider", _parts.slider);
    reader.Field("_valueText", _parts.valueText);
    if (!_parts.slider) reader.Fail("_slider", "must name an object with a slider");
    if (!_parts.valueText) reader.Fail("_valueText", "must name an object with a text label");
}

void DevParameterView::OnEnable() {
    Engine::Ui::Slider* slider = _parts.slider.Get();
    if (!slider) return;
    // Without the Clear in OnDisable, a second enable would add a second handler and raise each
    // value twice.
    _lifetimeDisposables += slider->OnValueChanged().Subscribe([this](const float& value) {
        // Looked up at each change: if the label is gone, listeners still get the value.
        if (Engine::Ui::Text* text = _parts.valueText.Get())
            text->SetText(Engine::FixedPoint(value, _parts.fractionDigits));
        OnValueChanged.Raise(value);
    });
}

void DevParameterView::OnDisable() {
    _lifetimeDisposables.Clear();
}

void DevParameterView::OnDestroy() {
    _lifetimeDisposables.Clear();
}

void DevParameterView::SetValueWithoutNotify(float value) {
    if (Engine::Ui::Slider* slider = _parts.slider.Get()) slider->SetValueWithoutNotify(value);
}

}  // namespace Brimvale::Dev
