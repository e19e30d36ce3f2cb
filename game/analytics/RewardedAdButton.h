// A control that offers a rewarded video: a tap on its button (or, on a keyboard, its developer key)
// asks AdsManager for one, and a view watched to the end adds `_rewardCoins` coins.
//
// Scene settings: optional "_button" (an object with a button), "_placement" (text reported with
// the ad), "_rewardCoins" (default 50), optional "_key" (a developer key, such as "R").
#pragma once

#include <string>

#include "engine/core/Object.h"
#include "engine/rx/Subscription.h"
#include "engine/scene/Component.h"

namespace Engine::Ui {
class Button;
}

class RewardedAdButton : public Engine::Component {
public:
    void Read(Engine::SettingsReader& reader) override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

    void Offer();

private:
    Engine::WeakRef<Engine::Ui::Button> _button;
    std::string _placement = "reward_coins";
    int _rewardCoins = 50;
    std::string _key;
    Engine::SubscriptionBag _lifetimeDisposables;
};
