// The developer panel: hidden behind an open button, it holds six sliders that edit the shared wave
// configuration while the game runs. Changes live in memory for the rest of the run.
#pragma once

#include <functional>

#include "engine/core/Object.h"
#include "engine/rx/Subscription.h"
#include "engine/scene/Component.h"

namespace Engine::Ui {
class Button;
}

namespace Brimvale::Configs {
struct WaveConfig;
}

namespace Brimvale::Dev {

class DevParameterView;

class DevMenuView : public Engine::Component {
public:
    /// Settings: "_devMenuPanel" (object), "_devMenuOpenButton", "_devMenuCloseButton" (objects with
    /// buttons), "_radius", "_angle", "_height", "_heightAddon", "_speed", "_width" (objects with
    /// parameter views).
    void Read(Engine::SettingsReader& reader) override;
    void OnEnable() override;
    void OnDisable() override;
    void Start() override;
    void OnDestroy() override;

    /// The wave configuration the sliders edit (the one the configuration references hold), or null.
    Configs::WaveConfig* WaveConfig() const;

    /// Shows `value` on the view's slider without notification and routes every later change of
    /// the view to `setter`.
    void Bind(DevParameterView& dpv, float value, std::function<void(float)> setter);

private:
    Engine::WeakRef<Engine::GameObject> _devMenuPanel;
    Engine::WeakRef<Engine::Ui::Button> _devMenuOpenButton;
    Engine::WeakRef<Engine::Ui::Button> _devMenuCloseButton;
    Engine::WeakRef<DevParameterView> _radius;
    Engine::WeakRef<DevParameterView> _angle;
    Engine::WeakRef<DevParameterView> _height;
    Engine::WeakRef<DevParameterView> _heightAddon;
    Engine::WeakRef<DevParameterView> _speed;
    Engine::WeakRef<DevParameterView> _width;
    Engine::SubscriptionBag _lifetimeDisposables;
};

}  // namespace Brimvale::Dev
