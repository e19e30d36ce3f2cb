// The full-screen interface of the simulated ads: while the ads SDK presents an ad it shows a panel
// over everything with the ad's title, a countdown and a close button (a rewarded ad's close button
// works at once but gives up the reward; an interstitial's only once the countdown is over). It
// registers itself with the SDK as the surface ads are drawn on while it is enabled. Writes the
// trace event `screen` (`name` "SimulatedAdView", `shown`) as the panel shows or hides.
//
// Scene settings: "_panel" (the object shown over the game), "_title", "_countdown" (texts),
// "_closeButton" (a button), optional "_body" (a button: a tap on the ad).
#pragma once

#include "engine/core/Object.h"
#include "engine/rx/Subscription.h"
#include "engine/scene/Component.h"

namespace Engine::Ui {
class Button;
class Text;
}  // namespace Engine::Ui

class SimulatedAdView : public Engine::Component {
public:
    void Read(Engine::SettingsReader& reader) override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

    bool IsShown() const { return _shown; }
    /// The countdown line for an ad with `secondsLeft` (rounded up) of its countdown left.
    static std::string CountdownText(bool rewarded, double secondsLeft, bool finished);

private:
    void Refresh();
    /// The whole seconds the countdown shows for `secondsLeft` (at least 1).
    static int ShownSeconds(double secondsLeft);

    Engine::WeakRef<Engine::GameObject> _panel;
    Engine::WeakRef<Engine::Ui::Text> _title, _countdown;
    Engine::WeakRef<Engine::Ui::Button> _closeButton, _body;
    Engine::SubscriptionBag _lifetimeDisposables;
    bool _shown = false;
    bool _attached = false;
    int _countdownShown = -1;  // the countdown line in the text (ShownSeconds, rewarded, finished), -1: none
};
