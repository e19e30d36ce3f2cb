// The game's adapter over the ads mediation SDK: starts the SDK with the account key, sets up the
// ad units, keeps each unit loaded (failed loads retry after 2, 4, 8 ... 64 s of game time), shows
// interstitials and rewarded ads for AdsManager and reports their steps to analytics. While an ad
// covers the game, game time stands still. Writes the trace event `ad` (`unit`, `action`, and
// `placement`, `result`, `delay`, `attempt` where there are ones).
//
// Scene settings: "settings" (the ads settings file under assets, default "project/ads.json").
#pragma once

#include <functional>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/rx/Subscription.h"
#include "engine/scene/Component.h"
#include "engine/services/AdsSdk.h"
#include "game/analytics/AdsSettings.h"

class HomeScreen : public Engine::Component {
public:
    bool isBannerShowing = false;
    bool isMRecShowing = false;
    int interstitialRetryAttempt = 0;
    int rewardedRetryAttempt = 0;
    int rewardedInterstitialRetryAttempt = 0;
    /// The completion of the ad being shown (interstitial or rewarded); it runs once.
    std::function<void()> onRewardSeenActions;
    std::function<void()> onInterSeenActions;
    std::string lastTryPlacement;

    void Read(Engine::SettingsReader& reader) override;
    void Start() override;
    void LateUpdate() override;
    void OnDestroy() override;

    void ShowInterstitial(std::function<void()> onReward, const std::string& placement);
    void ShowRewardedAd(std::function<void()> onSuccessAction, const std::string& placement,
                        const std::string& replaceParameter1, const std::string& replaceParameter2);
    /// The rewarded unit has an ad ready.
    bool CanShowRewarded() const;

    const AdsSettings& Settings() const { return _settings; }
    /// Settings to start with instead of reading the file (before the first frame).
    void UseSettings(const AdsSettings& settings) { _given = settings; }
    /// The reload delay after `attempt` consecutive failures: 2^min(6, attempt) seconds.
    static double RetryDelay(int attempt);
    /// The trace event `ad`.
    static void TraceAd(const char* unit, const char* action,
                        nlohmann::json fields = nlohmann::json::object());

private:
    using AdFormat = Engine::Services::AdFormat;
    void OnSdkInitialized();
    void SetUpInterstitial();
    void SetUpRewarded();
    void SetUpRewardedInterstitial();
    void SetUpBanner();
    void SetUpMRec();
    void Load(AdFormat format, const std::string& unit);
    void RetryLater(AdFormat format, const std::string& unit, int& attempt, Engine::Subscription& timer);
    void RunPendingCompletion();
    void OnGameVisibility(bool isGameShown);
    void HoldGameTime();

    std::string _settingsPath = "project/ads.json";
    AdsSettings _settings;
    std::optional<AdsSettings> _given;
    std::string _lastInterPlacement;
    bool _covered = false;
    float _timeScaleBeforeAd = 1;
    float _physicsScaleBeforeAd = 1;
    Engine::SubscriptionBag _lifetimeDisposables;
    Engine::Subscription _interstitialRetry, _rewardedRetry, _rewardedInterstitialRetry;
};
