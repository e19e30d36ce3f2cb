/*
 * Starts the ads SDK, keeps full-screen ads loaded and shows them on request. Start reads the
 * settings and initialises the SDK; its answer reaches OnSdkInitialized, which sets up each format
 * and requests the first ads. From then on the event handlers keep things going: a failed load is
 * retried after a growing delay, and a dismissal or a failed display loads the next ad. The Show
 * methods store one completion in onRewardSeenActions, a single slot shared by the full-screen
 * formats. While an ad covers the game, both time scales are held at 0 and given back afterwards.
 */
#include "game/analytics/HomeScreen.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Trace.h"
#include "engine/rx/Scheduler.h"
#include "engine/scene/SettingsReader.h"
#include "game/analytics/AdsManager.h"
#include "game/analytics/GameplayAnalytics.h"
#include "game/camera/PrePhysicsSetDeltaTimeSystem.h"

using Engine::Services::AdEvent;
using Engine::Services::AdsSdk;
using Engine::Services::AdUnitEvents;

namespace {

void Say(const std::string& line) {
    Engine::Log::Info(line);
}

std::string Code(const AdEvent& e) {
    return std::to_string(e.errorCode);
}

// The -1 and "" arguments are the values AdParams leaves out, so these events carry no level
// details apart from level_random as "False". ReportRewarded does the same for rewarded ads.
void ReportInter(const std::string& state, const std::string& placement, const std::string& result) {
    CustomAnalytics::GameplayAnalytics::Instance()->InterShowing(state, placement, result, -1, "", -1, "",
                                                                 false, "");
}

void ReportRewarded(const std::string& state, const std::string& placement, const std::string& result) {
    CustomAnalytics::GameplayAnalytics::Instance()->AdsShowing(state, placement, result, -1, "", -1, "",
                                                               false, "");
}

// Without a current AdsManager there is no timer to restart, and the call does nothing.
void ResetAdsTimer() {
    if (AdsManager* ads = AdsManager::Current()) ads->ResetTimer();
}

}  // namespace

void HomeScreen::Read(Engine::SettingsReader& reader) {
    reader.Optional("settings", _settingsPath);
}

// Doubles with each attempt and is clamped at both ends: attempts 1, 2 and 3 give 2, 4 and 8, and
// attempt 6 or higher gives 64. The clamp keeps a long time offline from stretching the wait
// without limit. The handlers count a failure before asking, so the first retry waits 2, not 1.
double HomeScreen::RetryDelay(int attempt) {
    return std::pow(2.0, std::min(6, std::max(0, attempt)));
}

// `fields` is this method's own copy, so it can be extended and then moved into the trace. A
// "unit" or "action" already in it is overwritten.
void HomeScreen::TraceAd(const char* unit, const char* action, nlohmann::json fields) {
    fields["unit"] = unit;
    fields["action"] = action;
    Engine::Trace::Emit("ad", std::move(fields));
}

void HomeScreen::Start() {
    // Settings given beforehand win, and the file is then not read.
    _settings = _given ? *_given : AdsSettings::Load(_settingsPath);
    // Logged before the validity test, because valid settings can carry warnings too, such as a
    // missing unit.
    for (const std::string& w : _settings.warnings)
        Engine::Log::Warning(w, gameObject().Name(), "HomeScreen");
    // With invalid settings the SDK is neither configured nor initialised, so no handler is set up
    // and no ad is requested.
    if (!_settings.valid) return;
    AdsSdk::Configure(_settings.simulation);
    AdsSdk::SetGameVisibilityCallback([this](bool shown) { OnGameVisibility(shown); });
    // Subscribed before InitializeSdk, so the answer cannot be missed however soon it comes. All
    // loading hangs on this one event.
    _lifetimeDisposables += AdsSdk::OnSdkInitialized().Subscribe(
        [this](const Engine::Services::AdsSdkConfiguration&) { OnSdkInitialized(); });
    AdsSdk::SetSdkKey(_settings.sdkKey);
    AdsSdk::InitializeSdk();
}

void HomeScreen::LateUpdate() {
    // After the tweens: a slow-motion tween running on real time must not wake the game under an
    // ad. What it wrote is the scale to come back to (it may have finished meanwhile).
    if (_covered) HoldGameTime();
}

// Called when an ad covers the game and again each frame until it is gone. A scale other than 0
// was written by someone else since the last hold, so it is remembered before being zeroed; a 0 is
// taken for the hold itself and ignored. For example, a game at 1 is held, a tween writes 0.5,
// LateUpdate remembers 0.5 and sets 0, and the game resumes at 0.5.
void HomeScreen::HoldGameTime() {
    using Brimvale::Controllers::PrePhysicsSetDeltaTimeSystem;
    if (Engine::Time::timeScale() != 0.0f) _timeScaleBeforeAd = Engine::Time::timeScale();
    // The physics scale is checked on its own, since either scale can be rewritten without the
    // other.
    if (PrePhysicsSetDeltaTimeSystem::timeScale != 0.0f)
        _physicsScaleBeforeAd = PrePhysicsSetDeltaTimeSystem::timeScale;
    Engine::Time::SetTimeScale(0);
    PrePhysicsSetDeltaTimeSystem::timeScale = 0;
}

void HomeScreen::OnDestroy() {
    // The handlers and the retry timers below capture `this`, so they have to go before the object
    // does; a timer left running would call Load on a destroyed component.
    _lifetimeDisposables.Clear();
    _interstitialRetry.Dispose();
    _rewardedRetry.Dispose();
    _rewardedInterstitialRetry.Dispose();
    // Destroyed under an ad, the component still has to give the time scales back: they are
    // global, and nothing here would lift the 0 later. This needs `_covered` still set, which
    // OnGameVisibility clears.
    if (_covered) OnGameVisibility(true);
    AdsSdk::Shutdown();
}

void HomeScreen::OnGameVisibility(bool isGameShown) {
    if (!isGameShown) {
        // The first cover takes the scales as they are, 0 included, which HoldGameTime would skip:
        // a game already paused comes back paused. A repeated "hidden" must not do this again, or
        // it would save the held 0 as the scale to return to.
        if (!_covered) {
            _timeScaleBeforeAd = Engine::Time::timeScale();
            _physicsScaleBeforeAd = Brimvale::Controllers::PrePhysicsSetDeltaTimeSystem::timeScale;
        }
        _covered = true;
        HoldGameTime();
        return;
    }
    // A "shown" with no "hidden" before it has nothing to restore; going on would write old saved
    // scales over the current ones.
    if (!_covered) return;
    _covered = false;
    Engine::Time::SetTimeScale(_timeScaleBeforeAd);
    Brimvale::Controllers::PrePhysicsSetDeltaTimeSystem::timeScale = _physicsScaleBeforeAd;
}

// Each SetUp method adds its handlers anew, so this is meant to run once per start; a second run
// would double every reaction.
void HomeScreen::OnSdkInitialized() {
    Say("ads SDK initialised");
    TraceAd("sdk", "initialized");
    SetUpInterstitial();
    SetUpRewarded();
    SetUpRewardedInterstitial();
    SetUpBanner();
    SetUpMRec();
}

void HomeScreen::Load(AdFormat format, const std::string& unit) {
    AdsSdk::LoadAd(format, unit);
}

// The caller raises `attempt` before the call, and the delay follows from it. The timer goes into
// the format's own subscription, which lets OnDestroy cancel a pending retry.
void HomeScreen::RetryLater(AdFormat format, const std::string& unit, int& attempt,
                            Engine::Subscription& timer) {
    double delay = RetryDelay(attempt);
    TraceAd(Engine::Services::AdFormatName(format), "retry", {{"delay", delay}, {"attempt", attempt}});
    // `format` and `unit` are captured by value because the retry runs long after this call has
    // returned.
    timer = Engine::Scheduler::Delay(delay, [this, format, unit] { Load(format, unit); });
}

// The exchange leaves the slot empty, so a stored completion runs at most once, and a later
// dismissal or reward finds nothing to run.
void HomeScreen::RunPendingCompletion() {
    // Taken first: the completion may start another ad, which stores its own.
    std::function<void()> done = std::exchange(onRewardSeenActions, nullptr);
    // The slot is empty when no completion was stored, and calling an empty std::function throws.
    if (done) done();
}

// Interstitials run the stored completion when the ad is dismissed; no reward event is involved.
// The handlers keep their own copy of the unit id for the reloads.
void HomeScreen::SetUpInterstitial() {
    AdUnitEvents& ev = AdsSdk::Events(AdFormat::Interstitial);
    const std::string unit = _settings.interstitialUnit;
    _lifetimeDisposables += ev.OnLoaded.Subscribe([this](const AdEvent&) {
        Say("Interstitial loaded");
        TraceAd("interstitial", "loaded");
        // A successful load starts the delays over: after failures that waited 2, 4 and 8, the
        // next failure waits 2 again.
        interstitialRetryAttempt = 0;
    });
    _lifetimeDisposables += ev.OnLoadFailed.Subscribe([this, unit](const AdEvent& e) {
        Say("Interstitial failed to load with error code: " + Code(e));
        TraceAd("interstitial", "load_failed", {{"result", e.errorMessage}, {"code", e.errorCode}});
        ++interstitialRetryAttempt;
        // Loading happens ahead of any request to show, so the report names the placement of the
        // latest ShowInterstitial call.
        ReportInter("video_ads_started", _lastInterPlacement, "failed_load");
        RetryLater(AdFormat::Interstitial, unit, interstitialRetryAttempt, _interstitialRetry);
    });
    _lifetimeDisposables += ev.OnDisplayed.Subscribe([](const AdEvent& e) {
        Say("Interstitial displayed");
        TraceAd("interstitial", "shown", {{"placement", e.placement}});
    });
    _lifetimeDisposables += ev.OnDisplayFailed.Subscribe([this, unit](const AdEvent& e) {
        Say("Interstitial failed to display with error code: " + Code(e));
        TraceAd("interstitial", "display_failed",
                {{"placement", e.placement}, {"result", e.errorMessage}, {"code", e.errorCode}});
        ReportInter("video_ads_started", e.placement, "failed_display");
        // Reloads at once and leaves the attempt count alone; only failed loads are delayed.
        Load(AdFormat::Interstitial, unit);
    });
    _lifetimeDisposables += ev.OnClicked.Subscribe([](const AdEvent& e) {
        Say("Interstitial clicked");
        TraceAd("interstitial", "clicked", {{"placement", e.placement}});
    });
    _lifetimeDisposables += ev.OnDismissed.Subscribe([this, unit](const AdEvent& e) {
        Say("Interstitial dismissed");
        TraceAd("interstitial", "dismissed", {{"placement", e.placement}});
        // The completion comes first, then the ads timer restarts, so the interval is counted from
        // the end of the ad. The next ad is requested last, to have it ready in time for the next
        // request.
        RunPendingCompletion();
        ResetAdsTimer();
        Load(AdFormat::Interstitial, unit);
    });
    _lifetimeDisposables += ev.OnRevenuePaid.Subscribe([](const AdEvent& e) {
        Say("Interstitial revenue paid");
        (void)AdsSdk::Configuration();
        TraceAd("interstitial", "revenue", {{"placement", e.placement}, {"revenue", e.revenue}});
    });
    // Requested after all the subscriptions, so that even an immediate result reaches its handler.
    Load(AdFormat::Interstitial, unit);
}

// Built like SetUpInterstitial, with one difference that matters: the completion hangs on the
// reward and not on the dismissal, since it is what the player gets for watching.
void HomeScreen::SetUpRewarded() {
    AdUnitEvents& ev = AdsSdk::Events(AdFormat::Rewarded);
    const std::string unit = _settings.rewardedUnit;
    _lifetimeDisposables += ev.OnLoaded.Subscribe([this](const AdEvent&) {
        Say("Rewarded ad loaded");
        TraceAd("rewarded", "loaded");
        rewardedRetryAttempt = 0;
    });
    _lifetimeDisposables += ev.OnLoadFailed.Subscribe([this, unit](const AdEvent& e) {
        Say("Rewarded ad failed to load with error code: " + Code(e));
        TraceAd("rewarded", "load_failed", {{"result", e.errorMessage}, {"code", e.errorCode}});
        ++rewardedRetryAttempt;
        // The placement is the one from the latest ShowRewardedAd call, for the same reason as
        // with interstitials.
        ReportRewarded("video_ads_started", lastTryPlacement, "failed_load");
        RetryLater(AdFormat::Rewarded, unit, rewardedRetryAttempt, _rewardedRetry);
    });
    _lifetimeDisposables += ev.OnDisplayFailed.Subscribe([this, unit](const AdEvent& e) {
        Say("Rewarded ad failed to display with error code: " + Code(e));
        TraceAd("rewarded", "display_failed",
                {{"placement", e.placement}, {"result", e.errorMessage}, {"code", e.errorCode}});
        ReportRewarded("video_ads_started", lastTryPlacement, "failed_display");
        Load(AdFormat::Rewarded, unit);
    });
    _lifetimeDisposables += ev.OnDisplayed.Subscribe([](const AdEvent& e) {
        Say("Rewarded ad displayed");
        TraceAd("rewarded", "shown", {{"placement", e.placement}});
    });
    _lifetimeDisposables += ev.OnClicked.Subscribe([](const AdEvent& e) {
        Say("Rewarded ad clicked");
        TraceAd("rewarded", "clicked", {{"placement", e.placement}});
    });
    // Only reloads. Running the completion here as well would pay out for an ad that was closed
    // without a reward.
    _lifetimeDisposables += ev.OnDismissed.Subscribe([this, unit](const AdEvent& e) {
        Say("Rewarded ad dismissed");
        TraceAd("rewarded", "dismissed", {{"placement", e.placement}});
        Load(AdFormat::Rewarded, unit);
    });
    _lifetimeDisposables += ev.OnRewardReceived.Subscribe([this](const AdEvent& e) {
        Say("Rewarded ad received reward");
        TraceAd("rewarded", "reward", {{"placement", e.placement}});
        // The only place where a rewarded ad pays out. The slot is emptied on the way, so a
        // repeated reward event would not pay twice.
        RunPendingCompletion();
        ResetAdsTimer();
    });
    _lifetimeDisposables += ev.OnRevenuePaid.Subscribe([](const AdEvent& e) {
        Say("Rewarded ad revenue paid");
        (void)AdsSdk::Configuration();
        TraceAd("rewarded", "revenue", {{"placement", e.placement}, {"revenue", e.revenue}});
    });
    Load(AdFormat::Rewarded, unit);
}

// Follows the interstitial pattern: the completion runs on dismissal, and the reward event is just
// logged. No analytics events are sent for this format, and its only trace entries are the retries
// from RetryLater.
void HomeScreen::SetUpRewardedInterstitial() {
    AdUnitEvents& ev = AdsSdk::Events(AdFormat::RewardedInterstitial);
    const std::string unit = _settings.rewardedInterstitialUnit;
    _lifetimeDisposables += ev.OnLoaded.Subscribe([this](const AdEvent&) {
        Say("Rewarded interstitial loaded");
        rewardedInterstitialRetryAttempt = 0;
    });
    _lifetimeDisposables += ev.OnLoadFailed.Subscribe([this, unit](const AdEvent& e) {
        Say("Rewarded interstitial failed to load with error code: " + Code(e));
        // Counted separately from the other formats, so trouble with one unit does not lengthen
        // the delays of another.
        ++rewardedInterstitialRetryAttempt;
        RetryLater(AdFormat::RewardedInterstitial, unit, rewardedInterstitialRetryAttempt,
                   _rewardedInterstitialRetry);
    });
    _lifetimeDisposables += ev.OnDisplayFailed.Subscribe([this, unit](const AdEvent& e) {
        Say("Rewarded interstitial failed to display with error code: " + Code(e));
        Load(AdFormat::RewardedInterstitial, unit);
    });
    _lifetimeDisposables += ev.OnDismissed.Subscribe([this, unit](const AdEvent&) {
        Say("Rewarded interstitial dismissed");
        RunPendingCompletion();
        ResetAdsTimer();
        Load(AdFormat::RewardedInterstitial, unit);
    });
    _lifetimeDisposables +=
        ev.OnRewardReceived.Subscribe([](const AdEvent&) { Say("Rewarded interstitial received reward"); });
    _lifetimeDisposables +=
        ev.OnDisplayed.Subscribe([](const AdEvent&) { Say("Rewarded interstitial displayed"); });
    _lifetimeDisposables +=
        ev.OnClicked.Subscribe([](const AdEvent&) { Say("Rewarded interstitial clicked"); });
    Load(AdFormat::RewardedInterstitial, unit);
}

// Banners are not shown on request, so there is no completion, no ads timer and no retry here: a
// failed load is only logged. The handlers are in place before the banner is created.
void HomeScreen::SetUpBanner() {
    AdUnitEvents& ev = AdsSdk::Events(AdFormat::Banner);
    _lifetimeDisposables += ev.OnLoaded.Subscribe([](const AdEvent&) { Say("Banner ad loaded"); });
    _lifetimeDisposables += ev.OnLoadFailed.Subscribe(
        [](const AdEvent& e) { Say("Banner ad failed to load with error code: " + Code(e)); });
    _lifetimeDisposables += ev.OnClicked.Subscribe([](const AdEvent&) { Say("Banner ad clicked"); });
    _lifetimeDisposables += ev.OnRevenuePaid.Subscribe([](const AdEvent&) {
        Say("Banner ad revenue paid");
        (void)AdsSdk::Configuration();
    });
    AdsSdk::CreateBanner(_settings.bannerUnit, 0x000000ffu);
}

// The same arrangement as the banner: events are logged, and nothing is retried from here.
void HomeScreen::SetUpMRec() {
    AdUnitEvents& ev = AdsSdk::Events(AdFormat::MRec);
    _lifetimeDisposables += ev.OnLoaded.Subscribe([](const AdEvent&) { Say("MRec ad loaded"); });
    _lifetimeDisposables += ev.OnLoadFailed.Subscribe(
        [](const AdEvent& e) { Say("MRec ad failed to load with error code: " + Code(e)); });
    _lifetimeDisposables += ev.OnClicked.Subscribe([](const AdEvent&) { Say("MRec ad clicked"); });
    _lifetimeDisposables += ev.OnRevenuePaid.Subscribe([](const AdEvent&) {
        Say("MRec ad revenue paid");
        (void)AdsSdk::Configuration();
    });
    AdsSdk::CreateMRec(_settings.mrecUnit);
}

// Stores the completion and the placement before ShowAd, because the handlers read them once
// events arrive. A completion still waiting from an earlier call is replaced.
void HomeScreen::ShowInterstitial(std::function<void()> onReward, const std::string& placement) {
    onRewardSeenActions = std::move(onReward);
    _lastInterPlacement = placement;
    if (AdsSdk::IsAdReady(_settings.interstitialUnit)) {
        ReportInter("video_ads_available", placement, "success");
        AdsSdk::ShowAd(_settings.interstitialUnit, placement);
        return;
    }
    // Nothing is loaded from here; the event handlers and the retry timer already see to that. The
    // analytics event has the same name as on success and differs in its result.
    Engine::Log::Error("cant show inter");
    TraceAd("interstitial", "unavailable", {{"placement", placement}, {"result", "failed"}});
    ReportInter("video_ads_available", placement, "failed");
}

// Works like ShowInterstitial, but the stored action waits for the reward event.
void HomeScreen::ShowRewardedAd(std::function<void()> onSuccessAction, const std::string& placement,
                                const std::string& replaceParameter1, const std::string& replaceParameter2) {
    (void)replaceParameter1, (void)replaceParameter2;
    onRewardSeenActions = std::move(onSuccessAction);
    lastTryPlacement = placement;
    if (AdsSdk::IsAdReady(_settings.rewardedUnit)) {
        ReportRewarded("video_ads_available", placement, "success");
        // Reported before the ad is on screen. If the display then fails, the handler sends a
        // second "video_ads_started" with the result "failed_display", so counting real starts
        // means looking at the result too.
        ReportRewarded("video_ads_started", placement, "success");
        AdsSdk::ShowAd(_settings.rewardedUnit, placement);
        return;
    }
    TraceAd("rewarded", "unavailable", {{"placement", placement}, {"result", "not_available"}});
    ReportRewarded("video_ads_available", placement, "not_available");
}

// The same test ShowRewardedAd makes. The answer holds only for the moment, so ShowRewardedAd
// checks again itself.
bool HomeScreen::CanShowRewarded() const {
    return AdsSdk::IsAdReady(_settings.rewardedUnit);
}
