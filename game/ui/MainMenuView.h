// The start screen shown after every level load: a tap anywhere starts the level. Level 0 (the
// tutorial) starts at once, without it.
#pragma once

#include "engine/core/Object.h"
#include "engine/di/Interfaces.h"
#include "engine/rx/Subscription.h"
#include "engine/scene/Component.h"
#include "engine/tween/Handle.h"

namespace Engine::Ui {
class Button;
}

namespace Brimvale {
class RuntimeGameState;
}

namespace Brimvale::UI {

class MainMenuView : public Engine::Component, public Engine::Di::IInjectable {
public:
    /// Settings: "_fullscreenButton" (a transparent button over the whole screen), optional
    /// "_tapHint" (an object that pulses while the menu waits) and "_pulseScale" (its largest
    /// scale, default 1.08) and "_pulseDuration" (s of real time of one swell, default 0.6).
    void Read(Engine::SettingsReader& reader) override;
    void Inject(Engine::Di::Container& container) override;
    void Start() override;
    void OnDestroy() override;

    /// Hides the menu and raises the run state's level start (the analytics reporter sends the
    /// level's start on it).
    void StartLevel();
    /// Shows the menu on levels from 1 on; level 0 starts at once.
    void OnLevelLoaded();

    /// Whether the menu is up, waiting for its tap.
    bool IsShown() const { return _shown; }

private:
    void Show(bool show);

    Engine::WeakRef<Engine::Ui::Button> _fullscreenButton;
    Engine::WeakRef<Engine::GameObject> _tapHint;
    float _pulseScale = 1.08f;
    float _pulseDuration = 0.6f;
    RuntimeGameState* _runtimeGameState = nullptr;
    Engine::SubscriptionBag _lifetimeDisposables;
    Engine::Tween::Handle _pulse;
    bool _shown = false;
};

}  // namespace Brimvale::UI
