// The screen of a won level: the level's title, the coin reward and a continue button that pays
// the reward and moves on to the next level under the veil.
#pragma once

#include <cstdint>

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

class WinScreenView : public Utilities::MonoSingletonNoCheck<WinScreenView>, public Engine::Di::IInjectable {
public:
    /// Coins paid by every press of continue.
    static constexpr int64_t Reward = 150;

    WinScreenView() : _panel("WinScreenView") {}

    /// Settings: "_winScreenView" (the panel, authored hidden), "_continueButton", "_levelNumberText",
    /// optional "_rewardText" (written "+150"), "_card" and "_popDuration" (see LevelEndPanel).
    void Read(Engine::SettingsReader& reader) override;
    /// The run state (optional), whose OnWinScreenDue shows the screen.
    void Inject(Engine::Di::Container& container) override;
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    /// Shows the panel (the level has been won) or hides it.
    void ShowHide(bool toShow);
    /// Pays the reward, then asks the game controller for the next level through the veil.
    void OnContinuePressed();
    void OnLevelLoaded();

    bool IsShown() const { return _panel.IsShown(); }

private:
    LevelEndPanel _panel;
    RuntimeGameState* _runtimeGameState = nullptr;
    Engine::WeakRef<Engine::Ui::Button> _continueButton;
    Engine::WeakRef<Engine::Ui::Text> _rewardText;
    Engine::SubscriptionBag _enabledDisposables;
};

}  // namespace Brimvale::UI
