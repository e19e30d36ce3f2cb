/*
 * Forwards a slider's values to a text label and to the listeners of OnValueChanged. OnEnable
 * subscribes to the slider, and OnDisable or OnDestroy drops that subscription, since its handler
 * uses this view.
 */
#include "game/ui/dev/DevParameterView.h"

#include "engine/core/Format.h"
#include "engine/scene/SettingsReader.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"

namespace Brimvale::Dev {

namespace {
// The failure text in Read spells this limit out as 15, so the two must change together.
constexpr int kMaxFractionDigits = 15;
}

void DevParameterView::Read(Engine::SettingsReader& reader) {
    reader.Optional("_fractionDigits", _fractionDigits);
    if (_fractionDigits < 0 || _fractionDigits > kMaxFractionDigits)
        reader.Fail("_fractionDigits", "must be from 0 to 15");
    Engine::Ui::Slider* slider = nullptr;
    Engine::Ui::Text* text = nullptr;
    reader.Field("_slider", slider);
    reader.Field("_valueText", text);
    // Both parts are demanded here because the methods below pass silently over a missing one.
    if (!slider) reader.Fail("_slider", "must name an object with a slider");
    if (!text) reader.Fail("_valueText", "must name an object with a text label");
    _slider = slider;
    _valueText = text;
}

// Does not go through the range check of Read, so the caller keeps fractionDigits within 0 to 15.
void DevParameterView::SetParts(Engine::Ui::Slider* slider, Engine::Ui::Text* valueText, int fractionDigits) {
    _slider = slider;
    _valueText = valueText;
    _fractionDigits = fractionDigits;
}

void DevParameterView::OnEnable() {
    Engine::Ui::Slider* slider = _slider.Get();
    if (!slider) return;
    _lifetimeDisposables += slider->OnValueChanged().Subscribe([this](const float& value) {
        // The label is written before the listeners run; without a label they are still told.
        if (Engine::Ui::Text* text = _valueText.Get())
            text->SetText(Engine::FixedPoint(value, _fractionDigits));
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
    if (Engine::Ui::Slider* slider = _slider.Get()) slider->SetValueWithoutNotify(value);
}

}  // namespace Brimvale::Dev
