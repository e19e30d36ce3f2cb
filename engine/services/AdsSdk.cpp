/*
 * Simulates an ads SDK inside the process: timers stand in for loading and playing, and results
 * are reported through per-format events. All functions share one State. An ad unit goes from
 * LoadAd through FinishLoad to ready, then from ShowAd through Finish to CloseAd, after which it
 * must be loaded again. InitializeSdk has to complete before a load can succeed, and one
 * full-screen ad can show at a time. Load and show results arrive on a later frame, while CloseAd
 * and ClickAd raise their events at once.
 */
#include "engine/services/AdsSdk.h"

#include <algorithm>
#include <array>
#include <map>
#include <memory>
#include <random>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/rx/Scheduler.h"

namespace Engine::Services {
namespace {

// A failed load goes from Loading back to Idle. Banner and MRec units stop at Ready, because
// ShowAd refuses them.
enum class UnitState { Idle, Loading, Ready, Showing };

struct Unit {
    AdFormat format = AdFormat::Interstitial;
    UnitState state = UnitState::Idle;
};

struct Showing {
    AdFormat format;
    std::string unit;
    std::string placement;
    // Only feeds the countdown in Presenting; the end of the ad itself comes from a timer set in
    // ShowAd.
    double endsAt = 0;  // real time
    bool finished = false;
    uint64_t serial = 0;  // timers of an earlier show of the same unit must not touch this one
};

// Shutdown replaces this object as a whole, so references into it, signals included, must not be
// kept beyond that call.
struct State {
    AdsSimulation simulation;
    std::mt19937 random{1};
    std::string key;
    bool initializing = false;
    bool initialized = false;
    std::unique_ptr<Signal<AdsSdkConfiguration>> onInitialized =
        std::make_unique<Signal<AdsSdkConfiguration>>();
    // Indexed by the format's enum value, so a new format needs a larger array.
    std::array<std::unique_ptr<AdUnitEvents>, 5> events;
    std::map<std::string, Unit> units;
    std::optional<Showing> showing;
    int surfaces = 0;
    uint64_t shows = 0;
    std::function<void(bool)> visibility;
    SubscriptionBag timers;

    State() {
        for (auto& e : events) e = std::make_unique<AdUnitEvents>();
    }
};

// Hands out the owning pointer itself, so that Shutdown can put a new state in its place.
std::unique_ptr<State>& Current() {
    static std::unique_ptr<State> s = std::make_unique<State>();
    return s;
}
State& S() {
    return *Current();
}

// Even a delay of 0 waits for the next frame, so the calling function has returned before its
// result is reported. The timers are held in the state, which lets Shutdown cancel them, and run
// in real time like Showing::endsAt.
void Later(double seconds, std::function<void()> fn) {
    S().timers += seconds <= 0 ? Scheduler::NextFrame(std::move(fn))
                               : Scheduler::Delay(seconds, std::move(fn), TimeKind::Real);
}

AdUnitEvents& EventsOf(AdFormat f) {
    return *S().events[static_cast<size_t>(f)];
}

void Raise(Signal<AdEvent>& signal, AdEvent e) {
    signal.Raise(e);
}

void FailLoad(AdFormat format, const std::string& id, int code, std::string message) {
    State& s = S();
    auto it = s.units.find(id);
    // Set to Idle before the event, so that a handler can start the next load straight away.
    if (it != s.units.end()) it->second.state = UnitState::Idle;
    Raise(EventsOf(format).OnLoadFailed, {id, "", code, std::move(message), 0});
}

void FinishLoad(AdFormat format, const std::string& id) {
    State& s = S();
    auto it = s.units.find(id);
    if (it == s.units.end() || it->second.state != UnitState::Loading) return;
    // A malformed id is noticed only here, so to the caller it looks like a load that starts
    // normally and then fails.
    if (!AdsSdk::IsValidAdUnitId(id))
        return FailLoad(format, id, AdsSdk::ErrorInvalidUnit, "ad unit id is not a live unit");
    std::uniform_real_distribution<double> chance(0.0, 1.0);
    // The draw is at least 0, so a rate of 0 never fails. At 0.25, a draw of 0.1 fails and 0.6
    // loads.
    if (chance(s.random) < s.simulation.loadFailRate)
        return FailLoad(format, id, AdsSdk::ErrorNoFill, "no fill");
    // Ready before the event, so a handler may call ShowAd directly.
    it->second.state = UnitState::Ready;
    Raise(EventsOf(format).OnLoaded, {id, "", 0, "", 0});
}

void Finish() {
    State& s = S();
    if (!s.showing || s.showing->finished) return;
    // Set before any event, so an ad is rewarded and paid once at most.
    s.showing->finished = true;
    // A copy, because a handler of the events below may close the ad and clear s.showing.
    Showing shown = *s.showing;
    if (shown.format == AdFormat::Rewarded || shown.format == AdFormat::RewardedInterstitial)
        Raise(EventsOf(shown.format).OnRewardReceived, {shown.unit, shown.placement, 0, "", 0});
    Raise(EventsOf(shown.format).OnRevenuePaid, {shown.unit, shown.placement, 0, "", s.simulation.revenue});
    // The ad is tested again, as a handler may have closed it. A negative autoCloseSeconds leaves
    // it open until CloseAd is called.
    if (s.simulation.autoCloseSeconds >= 0 && s.showing)
        Later(s.simulation.autoCloseSeconds, [serial = shown.serial] {
            if (S().showing && S().showing->serial == serial) AdsSdk::CloseAd();
        });
}

}  // namespace

const char* AdFormatName(AdFormat format) {
    switch (format) {
        case AdFormat::Interstitial:
            return "interstitial";
        case AdFormat::Rewarded:
            return "rewarded";
        case AdFormat::RewardedInterstitial:
            return "rewarded_interstitial";
        case AdFormat::Banner:
            return "banner";
        case AdFormat::MRec:
            return "mrec";
    }
    return "unknown";
}

void AdsSdk::Configure(const AdsSimulation& simulation) {
    S().simulation = simulation;
    // Restarts the random sequence, so the same seed and the same order of loads give the same
    // failures.
    S().random.seed(simulation.seed);
}

const AdsSimulation& AdsSdk::Simulation() {
    return S().simulation;
}

void AdsSdk::SetSdkKey(std::string key) {
    // Stored unchecked; InitializeSdk tests it.
    S().key = std::move(key);
}

bool AdsSdk::IsValidSdkKey(const std::string& key) {
    if (key.size() != 86) return false;
    for (char c : key) {
        bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
                  c == '_';
        if (!ok) return false;
    }
    return true;
}

// Sixteen lower-case hex digits: "0123456789abcdef" passes, the same id in capitals does not.
bool AdsSdk::IsValidAdUnitId(const std::string& id) {
    if (id.size() != 16) return false;
    for (char c : id)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    return true;
}

void AdsSdk::InitializeSdk() {
    State& s = S();
    // Repeated calls do nothing. After an invalid key neither flag is set, so a call with a
    // corrected key can still succeed.
    if (s.initialized || s.initializing) return;
    if (!IsValidSdkKey(s.key)) {
        // The key is an account secret: its length is all that is said about it.
        Log::Error("ads SDK: the SDK key is not valid (" + std::to_string(s.key.size()) +
                   " characters; an SDK key has 86): ads stay off");
        return;
    }
    s.initializing = true;
    Later(s.simulation.initDelay, [] {
        State& st = S();
        st.initializing = false;
        // Set before the signal, so handlers already see IsInitialized() as true and can load ads.
        st.initialized = true;
        st.onInitialized->Raise(Configuration());
    });
}

Signal<AdsSdkConfiguration>& AdsSdk::OnSdkInitialized() {
    return *S().onInitialized;
}

bool AdsSdk::IsInitialized() {
    return S().initialized;
}

AdsSdkConfiguration AdsSdk::Configuration() {
    return {"ZZ", true};
}

AdUnitEvents& AdsSdk::Events(AdFormat format) {
    return EventsOf(format);
}

void AdsSdk::LoadAd(AdFormat format, const std::string& id) {
    State& s = S();
    Unit& unit = s.units[id];
    unit.format = format;
    // A unit that is loading, ready or showing is left in that state, and the repeated call raises
    // no event of its own.
    if (unit.state != UnitState::Idle) return;
    unit.state = UnitState::Loading;
    if (!s.initialized) {
        Later(0, [format, id] { FailLoad(format, id, ErrorNotInitialized, "the SDK is not initialised"); });
        return;
    }
    Later(s.simulation.loadDelay, [format, id] { FinishLoad(format, id); });
}

bool AdsSdk::IsAdReady(const std::string& id) {
    auto it = S().units.find(id);
    // Looks up with find, so asking about an unknown id does not create a unit.
    return it != S().units.end() && it->second.state == UnitState::Ready;
}

void AdsSdk::ShowAd(const std::string& id, const std::string& placement) {
    State& s = S();
    auto it = s.units.find(id);
    AdFormat format = it != s.units.end() ? it->second.format : AdFormat::Interstitial;
    auto fail = [&](int code, std::string message) {
        // Captures copies, since this runs after ShowAd has returned and its locals are gone.
        Later(0, [format, id, placement, code, message] {
            Raise(EventsOf(format).OnDisplayFailed, {id, placement, code, message, 0});
        });
    };
    if (it == s.units.end() || it->second.state != UnitState::Ready)
        return fail(ErrorNotReady, "no ad is ready");
    if (format == AdFormat::Banner || format == AdFormat::MRec)
        return fail(ErrorNotReady, "banners are not shown full screen");
    // The refused ad stays ready and can be shown later, unlike the case without a surface below.
    if (s.showing) return fail(ErrorAlreadyShowing, "another ad is on screen");
    if (s.surfaces <= 0) {
        // The ad was spent on the attempt, as it is on a phone.
        it->second.state = UnitState::Idle;
        return fail(ErrorNoSurface, "nothing to show the ad on");
    }
    it->second.state = UnitState::Showing;
    double seconds =
        format == AdFormat::Interstitial ? s.simulation.interstitialSeconds : s.simulation.rewardedSeconds;
    uint64_t serial = ++s.shows;
    s.showing = Showing{format, id, placement, Time::unscaledTime() + seconds, false, serial};
    if (s.visibility) s.visibility(false);
    Later(0, [format, id, placement] { Raise(EventsOf(format).OnDisplayed, {id, placement, 0, "", 0}); });
    // If show 1 lasts 30 seconds but is closed after 10 and show 2 begins, the timer of show 1
    // finds serial 2 and does nothing.
    Later(seconds, [serial] {
        if (S().showing && S().showing->serial == serial) Finish();
    });
}

void AdsSdk::CreateBanner(const std::string& id, uint32_t backgroundRgba) {
    (void)backgroundRgba;  // a banner is never drawn on this machine
    LoadAd(AdFormat::Banner, id);
}

void AdsSdk::CreateMRec(const std::string& id) {
    LoadAd(AdFormat::MRec, id);
}

std::optional<AdPresentation> AdsSdk::Presenting() {
    const State& s = S();
    if (!s.showing) return std::nullopt;
    const Showing& sh = *s.showing;
    double left = sh.finished ? 0.0 : std::max(0.0, sh.endsAt - Time::unscaledTime());
    // An interstitial must play to its end, while other formats can be closed early. Closing early
    // clears the show before Finish runs, so there is neither reward nor revenue.
    bool closable = sh.finished || sh.format != AdFormat::Interstitial;
    return AdPresentation{sh.format, sh.unit, sh.placement, left, sh.finished, closable};
}

void AdsSdk::CloseAd() {
    State& s = S();
    std::optional<AdPresentation> p = Presenting();
    if (!p || !p->closable) return;
    Showing shown = *s.showing;
    // The show is cleared and the unit set to Idle before the callback and the event, so their
    // handlers may load or show the next ad.
    s.showing.reset();
    auto it = s.units.find(shown.unit);
    if (it != s.units.end()) it->second.state = UnitState::Idle;
    if (s.visibility) s.visibility(true);
    Raise(EventsOf(shown.format).OnDismissed, {shown.unit, shown.placement, 0, "", 0});
}

void AdsSdk::ClickAd() {
    const State& s = S();
    if (!s.showing) return;
    Raise(EventsOf(s.showing->format).OnClicked, {s.showing->unit, s.showing->placement, 0, "", 0});
}

void AdsSdk::AttachSurface() {
    ++S().surfaces;
}

void AdsSdk::DetachSurface() {
    // Stops at 0, so a surplus detach cannot cancel out a later attach.
    if (S().surfaces > 0) --S().surfaces;
}

void AdsSdk::SetGameVisibilityCallback(std::function<void(bool)> callback) {
    // Called with false when an ad covers the game and with true once it closes. A new callback
    // replaces the previous one.
    S().visibility = std::move(callback);
}

void AdsSdk::Shutdown() {
    std::unique_ptr<State> old = std::move(Current());
    // The new state is in place before the old timers are cleared and the old state destroyed.
    // Apart from the surface count everything starts afresh, so the simulation, key, visibility
    // callback and event handlers have to be set again.
    Current() = std::make_unique<State>();
    S().surfaces = old->surfaces;  // the interface stays attached; it detaches itself
    old->timers.Clear();
}

}  // namespace Engine::Services
