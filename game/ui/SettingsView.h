// The settings panel: a button that expands or collapses it and two toggles, sound and haptics. A
// toggle's image shows the enabled colour while its setting is on and the disabled colour while it
// is off (the authored tint of both is the enabled colour: every run starts with both on).
#pragma once

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/rx/Subscription.h"
#include "engine/scene/Component.h"

namespace Engine::Ui {
class Button;
}

namespace Brimvale::UI {

class SettingsView : public Engine::Component {
public:
    /// Settings: "_bgCollapsed", "_bgExpanded" (objects), "_settingsButton", "_soundButton",
    /// "_hapticButton" (objects with buttons), "_enabledColor", "_disabledColor".
    void Read(Engine::SettingsReader& reader) override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    void ExpandCollapse();
    void ToggleSound();
    void ToggleHaptic();

    bool IsExpanded() const { return _isExpanded; }
    bool HapticEnabled() const { return _hapticEnabled; }

private:
    /// Stands for SoundPlayer's switch, read and written in place; null without a sound player.
    bool* _soundEnabled() const;
    void Tint(Engine::Ui::Button* button, bool on) const;

    Engine::WeakRef<Engine::GameObject> _bgCollapsed;
    Engine::WeakRef<Engine::GameObject> _bgExpanded;
    Engine::WeakRef<Engine::Ui::Button> _settingsButton;
    Engine::WeakRef<Engine::Ui::Button> _soundButton;
    Engine::WeakRef<Engine::Ui::Button> _hapticButton;
    Engine::Color _enabledColor{1, 1, 1, 1};
    Engine::Color _disabledColor{0.5f, 0.5f, 0.5f, 1};
    Engine::SubscriptionBag _lifetimeDisposables;
    bool _isExpanded = false;
    bool _hapticEnabled = true;
};

}  // namespace Brimvale::UI
