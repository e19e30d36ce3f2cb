// One labelled slider of the developer panel: shows the slider's value as text and tells its
// listener about every value the slider takes while this view is enabled.
#pragma once

#include "engine/core/Object.h"
#include "engine/rx/Signal.h"
#include "engine/rx/Subscription.h"
#include "engine/scene/Component.h"

namespace Engine::Ui {
class Slider;
class Text;
}  // namespace Engine::Ui

namespace Brimvale::Dev {

class DevParameterView : public Engine::Component {
public:
    /// Raised with the slider's value when the view is enabled and whenever the slider moves.
    Engine::Signal<float> OnValueChanged;

    /// Settings: "_fractionDigits" (decimals shown, default 2), "_slider", "_valueText" (objects
    /// with a slider and a text label).
    void Read(Engine::SettingsReader& reader) override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    /// Moves the slider without raising OnValueChanged; the value text stays as it is.
    void SetValueWithoutNotify(float value);

    Engine::Ui::Slider* Slider() const { return _parts.slider.Get(); }
    Engine::Ui::Text* ValueText() const { return _parts.valueText.Get(); }
    /// The slider, its label and its decimals, as the scene settings of the same names (with a
    /// leading "_") give them.
    struct Parts {
        Engine::WeakRef<Engine::Ui::Slider> slider;
        Engine::WeakRef<Engine::Ui::Text> valueText;
        int fractionDigits = 2;
    };
    /// For views built in code; takes effect at the next enable.
    void SetParts(const Parts& parts) { _parts = parts; }

private:
    Parts _parts;
    Engine::SubscriptionBag _lifetimeDisposables;
};

}  // namespace Brimvale::Dev
