// Ad pacing: an interstitial may be requested only once `interDelayTimer` seconds of game time have
// passed since the start or since the last completed ad; it asks at every level load (the game
// controller's OnLevelLoading). A rewarded video, asked for by interface controls, gives its reward, resets
// that gap and is reported when watched to the end. Ads are shown through the adapter `usedAdsMediator`.
//
// Scene settings: "interDelayTimer" (seconds, default 20), "usedAdsMediator" (an object with a
// HomeScreen). Writes the trace event `ad` with action "requested" for every request.
#pragma once

#include <functional>
#include <string>

#include "engine/routine/Routine.h"
#include "engine/rx/Subscription.h"
#include "engine/scene/Component.h"

class HomeScreen;

class AdsManager : public Engine::Component {
public:
    /// The registered ad pacing of the run (Singletons), or null.
    static AdsManager* Current();

    HomeScreen* usedAdsMediator = nullptr;
    float lastShownDateTime = 0;
    bool canShowInter = false;
    float interDelayTimer = 20;
    bool isShowing = false;

    void Read(Engine::SettingsReader& reader) override;
    void Awake() override;
    /// Listens to the game controller's level loads.
    void OnEnable() override;
    void OnDisable() override;
    void Start() override;
    void OnDestroy() override;

    void TryShowInterstitial(const std::string& placement, int level_number, const std::string& level_name,
                             int level_count, const std::string& level_diff, bool level_random,
                             const std::string& level_type);
    void TryShowRewardedVideo(std::function<void()> onReward, const std::string& placement, int level_number,
                              const std::string& level_name, int level_count, const std::string& level_diff,
                              bool level_random, const std::string& level_type);
    /// The mediator has a rewarded ad ready.
    bool CanShowRewarded() const;
    /// lastShownDateTime = now, canShowInter = false.
    void ResetTimer();
    /// How many interstitial requests passed the gate (the mediator shows them).
    int InterstitialRequests() const { return _interstitialRequests; }

private:
    Engine::Routine Gate();
    static float Now();
    HomeScreen* Mediator();

    Engine::SubscriptionBag _lifetimeDisposables;
    int _interstitialRequests = 0;
    bool _warnedNoMediator = false;
};
