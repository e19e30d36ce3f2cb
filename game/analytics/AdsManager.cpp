/*
 * Decides when an ad may be asked for and passes the request to the mediator with a callback for
 * its completion. Interstitials depend on canShowInter, which the Gate routine opens once enough
 * game time has passed and a completed ad closes again. Rewarded videos don't wait for that flag,
 * but their completion restarts the same clock. Awake registers the object, and Gate runs only
 * while some manager is registered.
 */
#include "game/analytics/AdsManager.h"

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "engine/core/Trace.h"
#include "engine/routine/Routines.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SettingsReader.h"
#include "game/analytics/GameplayAnalytics.h"
#include "game/analytics/HomeScreen.h"
#include "game/core/Singletons.h"
#include "game/session/GameController.h"

float AdsManager::Now() {
    return static_cast<float>(Engine::Time::time());
}

void AdsManager::Read(Engine::SettingsReader& r) {
    r.Optional("interDelayTimer", interDelayTimer);
    // Zero is allowed: the gate then opens as soon as game time has moved on from the last reset.
    if (interDelayTimer < 0) r.Fail("interDelayTimer", "must be 0 or more");
    r.Optional("usedAdsMediator", usedAdsMediator);
}

AdsManager* AdsManager::Current() {
    return Brimvale::Utilities::Singletons::Registered<AdsManager>();
}

void AdsManager::Awake() {
    Brimvale::Utilities::Singletons::Register(this);
}

void AdsManager::OnEnable() {
    // The subscription is made only if a game controller exists at this moment. The empty strings
    // and -1 stand for level details this caller doesn't have.
    if (Brimvale::GameController* game = Brimvale::GameController::Instance())
        _lifetimeDisposables +=
            game->OnLevelLoading.Subscribe([this] { TryShowInterstitial("", -1, "", -1, "", false, ""); });
}

void AdsManager::OnDisable() {
    _lifetimeDisposables.Clear();
}

void AdsManager::Start() {
    Engine::Routines::Start(*this, Gate(), "AdsManager interstitial gate");
}

void AdsManager::OnDestroy() {
    _lifetimeDisposables.Clear();
    // Clears the registration only if it is still this object's, so a manager registered later
    // stays in place.
    if (Current() == this) Brimvale::Utilities::Singletons::Register<AdsManager>(nullptr);
}

// The clock starts here, so the first interstitial has to wait out the full delay too. The
// comparison is strict: with a delay of 20, a gap of exactly 20 seconds still keeps the gate shut.
Engine::Routine AdsManager::Gate() {
    lastShownDateTime = Now();
    canShowInter = false;
    for (;;) {
        co_await Engine::WaitEndOfFrame{};
        if (!Current()) co_return;
        if (Now() - lastShownDateTime > interDelayTimer) canShowInter = true;
    }
}

void AdsManager::ResetTimer() {
    lastShownDateTime = Now();
    canShowInter = false;
}

HomeScreen* AdsManager::Mediator() {
    if (!usedAdsMediator && !_warnedNoMediator) {
        // Set before logging so that each manager warns once, however many requests follow.
        _warnedNoMediator = true;
        Engine::Log::Warning("no ads mediator is set: no ad is shown", gameObject().Name(), "AdsManager");
    }
    return usedAdsMediator;
}

// Reads the field directly instead of calling Mediator(), so asking never logs the warning.
bool AdsManager::CanShowRewarded() const {
    return usedAdsMediator && usedAdsMediator->CanShowRewarded();
}

void AdsManager::TryShowInterstitial(const std::string& placement, int level_number,
                                     const std::string& level_name, int level_count,
                                     const std::string& level_diff, bool level_random,
                                     const std::string& level_type) {
    HomeScreen::TraceAd("interstitial", "requested",
                        {{"placement", placement}, {"result", canShowInter ? "passed" : "too_soon"}});
    if (!canShowInter) return;
    // Counted before the mediator is looked up, so requests that passed the gate count even when
    // there is no mediator.
    ++_interstitialRequests;
    Engine::Trace::Emit("interstitial_requested", {{"placement", placement}});
    HomeScreen* mediator = Mediator();
    if (!mediator) return;
    // The ad may finish after this object is gone. The callback therefore holds a weak reference
    // and its own copies of the arguments; the report is still sent, and only the timer update is
    // skipped.
    Engine::WeakRef<AdsManager> self(this);
    mediator->ShowInterstitial(
        [self, placement, level_number, level_name, level_count, level_diff, level_random, level_type] {
            CustomAnalytics::GameplayAnalytics::Instance()->InterShowing(
                "video_ads_watch", placement, "watched", level_number, level_name, level_count, level_diff,
                level_random, level_type);
            if (AdsManager* ads = self.Get()) {
                ads->lastShownDateTime = Now();
                ads->canShowInter = false;
            }
        },
        placement);
}

void AdsManager::TryShowRewardedVideo(std::function<void()> onReward, const std::string& placement,
                                      int level_number, const std::string& level_name, int level_count,
                                      const std::string& level_diff, bool level_random,
                                      const std::string& level_type) {
    isShowing = true;
    HomeScreen* mediator = Mediator();
    HomeScreen::TraceAd("rewarded", "requested",
                        {{"placement", placement},
                         {"result", mediator && mediator->CanShowRewarded() ? "ready" : "not_ready"}});
    Engine::WeakRef<AdsManager> self(this);
    auto completion = [self, onReward = std::move(onReward), placement, level_number, level_name, level_count,
                       level_diff, level_random, level_type] {
        // The reward comes first and doesn't depend on the manager still existing. The weak
        // reference is resolved after it, so a reward that destroys the manager is handled.
        if (onReward) onReward();
        if (AdsManager* ads = self.Get()) {
            ads->ResetTimer();
            ads->isShowing = false;
        }
        CustomAnalytics::GameplayAnalytics::Instance()->AdsShowing("video_ads_watch", placement, "watched",
                                                                   level_number, level_name, level_count,
                                                                   level_diff, level_random, level_type);
    };
    if (!mediator) return;
    if (mediator->CanShowRewarded()) canShowInter = false;
    mediator->ShowRewardedAd(std::move(completion), placement, "", "");
}
