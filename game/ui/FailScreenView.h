// The screen of a lost level: the level's title and a restart button that replays the same level
// under the veil.
#pragma once

#include "engine/core/Object.h"
#include "engine/di/Interfaces.h"
#include "engine/rx/Subscription.h"
#include "game/core/MonoSingleton.h"
#include "game/ui/LevelEndPanel.h"

namespace Engine::Ui {
class Button;
class Text;
}  // namespace Engine::Ui

namespace Brimvale {
class RuntimeGameState;
}

namespace Brimvale::UI {

class FailScreenView : public Utilities::MonoSingletonNoCheck<FailScreenView>,
                       public Engine::Di::IInjectable {
public:
    FailScreenView() : _panel("FailScreenView") {}

    /// Settings: "_failScreenView" (the panel, authored hidden), "_restartButton",
    /// "_levelNumberText", optional "_card" and "_popDuration" (see LevelEndPanel).
    void Read(Engine::SettingsReader& reader) override;
    /// The run state (optional), whose OnFailScreenDue shows the screen.
    void Inject(Engine::Di::Container& container) override;
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    /// Shows the panel (the level is lost: trace event "level_failed") or hides it.
    void ShowHide(bool toShow);
    /// Asks the game controller to restart the level through the veil.
    void OnRestartPressed();
    void OnLevelLoaded();

    bool IsShown() const { return _panel.IsShown(); }

private:
    LevelEndPanel _panel;
    RuntimeGameState* _runtimeGameState = nullptr;
    Engine::WeakRef<Engine::Ui::Button> _restartButton;
    Engine::SubscriptionBag _disposables;
};

}  // namespace Brimvale::UI
