// The super power button: shows the saved charge as a fill, adds charge for every enemy an
// ordinary wave kills, pulses and becomes pressable once full, and then launches the character's
// super jump. Locked on levels 0 and 1; hidden for the finish run. The S key fills the charge (a
// keyboard shortcut). Whether it is ready is the run state's IsSuperPowerCharged.
#pragma once

#include <optional>
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"

#include "engine/core/Object.h"
#include "engine/di/Interfaces.h"
#include "engine/rx/Subscription.h"
#include "engine/tween/Handle.h"
#include "game/core/MonoSingleton.h"
#include "game/ui/ESuperState.h"

namespace Brimvale {
class LevelScenesBridge;
class RuntimeGameState;
}  // namespace Brimvale

namespace Brimvale::UI {

class SuperPowerView : public Utilities::MonoSingleton<SuperPowerView>, public Engine::Di::IInjectable {
public:
    /// Charge added by every kill of an ordinary wave.
    static constexpr float ChargePerKill = 0.06f;
    /// The charge above which the button is ready.
    static constexpr float ReadyCharge = 0.99f;

    /// Settings: "_tweenDuration" (s, one half of the pulse), "_tweenAddon" (extra scale at the
    /// pulse's top), "_button" (an object with a button), "_fill" (an image), "_iconCharging",
    /// "_iconReady" (objects).
    void Read(Engine::SettingsReader& reader) override;
    void Inject(Engine::Di::Container& container) override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    /// Keeps the button hidden for the rest of the level (the finish run).
    void Hide();
    void RefreshState();
    void SetState(ESuperState state);
    void OnClick();

    ESuperState State() const { return _state; }
    bool Hidden() const { return _hide; }
    bool Pulsing() const { return _tween.has_value() && _tween->IsActive(); }
    /// The game controller's charge (0 without one).
    float Charge() const;

private:
    void SetCharge(float value);

    float _tweenDuration = 0.4f;
    float _tweenAddon = 0.12f;
    Engine::WeakRef<Engine::Ui::Button> _button;
    Engine::WeakRef<Engine::Ui::Image> _fill;
    Engine::WeakRef<Engine::GameObject> _iconCharging;
    Engine::WeakRef<Engine::GameObject> _iconReady;
    RuntimeGameState* _runtimeGameState = nullptr;
    LevelScenesBridge* _bridge = nullptr;
    Engine::SubscriptionBag _lifetimeDisposables;
    ESuperState _state = ESuperState::Locked;
    bool _hide = true;
    std::optional<Engine::Tween::Handle> _tween;
};

}  // namespace Brimvale::UI
