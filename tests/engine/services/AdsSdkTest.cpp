/*
 * Drives a simulated ad SDK from key checks and initialisation through loading to showing and
 * closing ads. The SDK is static state shared by the tests, so the fixture shuts it down around
 * each one, sets known delays and collects the events of every format as text in one list. Run
 * makes time pass in small frames, and Take empties the list, so each check sees only what
 * happened since the previous one.
 */
#include "engine/services/AdsSdk.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "engine/core/Time.h"
#include "engine/rx/Scheduler.h"
#include "support/FreshRun.h"

namespace Engine::Services {
namespace {

// The key check accepts 86 characters; a key of 85 is refused below.
const std::string kKey(86, 'k');
const std::string kInter = "0123456789abcdef";
const std::string kRewarded = "fedcba9876543210";

// The SDK on its own, driven frame by frame; every unit event is written down as "<format> <event>".
class AdsSdkTest : public ::testing::Test {
protected:
    void SetUp() override {
        AdsSdk::Shutdown();
        AdsSimulation sim;
        sim.initDelay = 0.5;
        sim.loadDelay = 1;
        sim.interstitialSeconds = 3;
        sim.rewardedSeconds = 4;
        // A negative value keeps a finished ad open until CloseAd is called; the rewarded test
        // sets 1 to see an ad close itself.
        sim.autoCloseSeconds = -1;
        Configure(sim);
    }
    void TearDown() override { AdsSdk::Shutdown(); }
    // Subscribes again on each call, so a test that starts over clears subs first to keep events
    // from being logged twice.
    void Configure(const AdsSimulation& sim) {
        AdsSdk::Configure(sim);
        for (AdFormat f : {AdFormat::Interstitial, AdFormat::Rewarded, AdFormat::Banner}) {
            AdUnitEvents& e = AdsSdk::Events(f);
            std::string n = AdFormatName(f);
            auto log = [this, n](const char* what) {
                // The format's name is copied because n ends with this pass of the loop, while the
                // callback lives on. The event's text can stay a pointer since it is a string
                // literal.
                return [this, n, what](const AdEvent& ev) {
                    events.push_back(n + " " + what +
                                     (ev.errorCode ? " " + std::to_string(ev.errorCode) : ""));
                };
            };
            subs += e.OnLoaded.Subscribe(log("loaded"));
            subs += e.OnLoadFailed.Subscribe(log("load_failed"));
            subs += e.OnDisplayed.Subscribe(log("displayed"));
            subs += e.OnDisplayFailed.Subscribe(log("display_failed"));
            subs += e.OnDismissed.Subscribe(log("dismissed"));
            subs += e.OnRewardReceived.Subscribe(log("reward"));
        }
    }
    void Run(double seconds, float timeScale = 1) {
        Time::SetTimeScale(timeScale);
        // Adding 0.05 over and over gathers rounding error. The small margin keeps a sum just
        // under the target from adding a frame, so Run(1) makes 20 steps.
        for (double t = 0; t < seconds - 1e-9; t += 0.05) {
            Time::BeginFrame(0.05f);
            Scheduler::Tick();
        }
    }
    void Init() {
        AdsSdk::SetSdkKey(kKey);
        AdsSdk::InitializeSdk();
        Run(0.6);
        // A failed ASSERT leaves only this helper; the calling test carries on.
        ASSERT_TRUE(AdsSdk::IsInitialized());
    }
    std::vector<std::string> Take() { return std::exchange(events, {}); }

    // Members are destroyed in reverse order: the subscriptions end first, then the list they
    // write to, and the run last.
    TestSupport::FreshRun run;
    std::vector<std::string> events;
    SubscriptionBag subs;
};

TEST_F(AdsSdkTest, KeysAndUnitIdsAreCheckedByShape) {
    // 43 + 2 + 41 = 86 characters, with '-' and '_' allowed. The '=' below is refused although
    // that key has the right length.
    EXPECT_TRUE(AdsSdk::IsValidSdkKey(std::string(43, 'a') + "-_" + std::string(41, 'Z')));
    EXPECT_FALSE(AdsSdk::IsValidSdkKey(std::string(85, 'a')));
    EXPECT_FALSE(AdsSdk::IsValidSdkKey(std::string(85, 'a') + "="));
    EXPECT_TRUE(AdsSdk::IsValidAdUnitId(kInter));
    for (const char* bad : {"0123456789ABCDEF", "0123456789abcde", "ENTER_BANNER_AD_UNIT_ID_HERE", ""})
        EXPECT_FALSE(AdsSdk::IsValidAdUnitId(bad)) << bad;

    AdsSdk::SetSdkKey("short");
    AdsSdk::InitializeSdk();  // a bad key never initialises
    Run(2);
    EXPECT_FALSE(AdsSdk::IsInitialized());
}

TEST_F(AdsSdkTest, UnitsLoadAfterTheDelayOfRealTimeAndPlaceholdersNeverLoad) {
    AdsSdk::LoadAd(AdFormat::Interstitial, kInter);  // before initialisation
    Run(0.1);
    EXPECT_EQ(Take(), (std::vector<std::string>{"interstitial load_failed " +
                                                std::to_string(AdsSdk::ErrorNotInitialized)}));
    Init();
    AdsSdk::LoadAd(AdFormat::Interstitial, kInter);
    AdsSdk::CreateBanner("ENTER_BANNER_AD_UNIT_ID_HERE", 0);
    // 0.9 s at time scale 0 is still short of the 1 s load delay; the 0.2 s that follow pass it.
    // The placeholder's failure also arrives only after the wait.
    Run(0.9, 0);  // a paused game does not hold the SDK back
    EXPECT_TRUE(Take().empty());
    EXPECT_FALSE(AdsSdk::IsAdReady(kInter));
    Run(0.2);
    EXPECT_EQ(Take(),
              (std::vector<std::string>{"interstitial loaded",
                                        "banner load_failed " + std::to_string(AdsSdk::ErrorInvalidUnit)}));
    EXPECT_TRUE(AdsSdk::IsAdReady(kInter));
}

TEST_F(AdsSdkTest, FailureRateIsSeededAndRepeats) {
    auto outcomes = [this](uint32_t seed) {
        // Starts the SDK over, so that each series of loads begins from its seed and not where the
        // last one stopped.
        AdsSdk::Shutdown();
        subs.Clear();
        AdsSimulation sim;
        sim.loadDelay = 0.1;
        sim.loadFailRate = 0.5;
        sim.seed = seed;
        Configure(sim);
        Init();
        std::string out;
        for (int i = 0; i < 24; ++i) {
            char unit[17];
            // Pads the counter to 16 hex digits, the shape of a valid unit id; the 17th char holds
            // the terminator.
            std::snprintf(unit, sizeof unit, "%016x", i);
            AdsSdk::LoadAd(AdFormat::Interstitial, unit);
            Run(0.15);
            out += AdsSdk::IsAdReady(unit) ? 'L' : 'F';
        }
        return out;
    };
    std::string a = outcomes(3);
    EXPECT_EQ(a, outcomes(3));
    EXPECT_NE(a.find('L'), std::string::npos);
    EXPECT_NE(a.find('F'), std::string::npos);
    // With 24 loads at even odds, two seeds are very unlikely to give the same series.
    EXPECT_NE(a, outcomes(4));
}

TEST_F(AdsSdkTest, ShowingNeedsAReadyUnitAndASurface) {
    Init();
    AdsSdk::ShowAd(kInter, "p");  // not loaded
    AdsSdk::LoadAd(AdFormat::Interstitial, kInter);
    Run(1.1);
    AdsSdk::ShowAd(kInter, "p");  // loaded, but nothing to draw it on: spent
    Run(0.1);
    EXPECT_EQ(Take(), (std::vector<std::string>{
                          "interstitial display_failed " + std::to_string(AdsSdk::ErrorNotReady),
                          "interstitial loaded",
                          "interstitial display_failed " + std::to_string(AdsSdk::ErrorNoSurface)}));
    // The failed display used up the loaded ad, so the unit must be loaded again before another
    // try.
    EXPECT_FALSE(AdsSdk::IsAdReady(kInter));
    EXPECT_FALSE(AdsSdk::Presenting());
}

TEST_F(AdsSdkTest, InterstitialCoversTheGameUntilClosedAfterItsCountdown) {
    std::vector<bool> visibility;
    AdsSdk::SetGameVisibilityCallback([&](bool shown) { visibility.push_back(shown); });
    AdsSdk::AttachSurface();
    Init();
    AdsSdk::LoadAd(AdFormat::Interstitial, kInter);
    Run(1.1);
    Take();
    AdsSdk::ShowAd(kInter, "level_end");
    // The game is hidden within ShowAd itself, before another frame passes.
    EXPECT_EQ(visibility, (std::vector<bool>{false}));
    Run(1);
    auto p = AdsSdk::Presenting();
    ASSERT_TRUE(p);
    EXPECT_EQ(p->placement, "level_end");
    // One of the three seconds has passed; the tolerance leaves room for one frame of 0.05 s.
    EXPECT_NEAR(p->secondsLeft, 2.0, 0.06);
    EXPECT_FALSE(p->closable);
    AdsSdk::CloseAd();  // too early: nothing happens
    EXPECT_TRUE(AdsSdk::Presenting());
    // 3.1 s in all, past the countdown: the ad may now be closed but stays open until asked.
    Run(2.1);
    EXPECT_TRUE(AdsSdk::Presenting()->closable);
    AdsSdk::CloseAd();
    EXPECT_FALSE(AdsSdk::Presenting());
    EXPECT_EQ(visibility, (std::vector<bool>{false, true}));
    EXPECT_EQ(Take(), (std::vector<std::string>{"interstitial displayed", "interstitial dismissed"}));
    AdsSdk::DetachSurface();
}

TEST_F(AdsSdkTest, RewardedGrantsOnlyWhenWatchedToTheEndAndCanCloseItself) {
    AdsSimulation sim = AdsSdk::Simulation();
    sim.autoCloseSeconds = 1;
    // Calls the SDK directly and not the fixture's Configure, which would subscribe a second time.
    AdsSdk::Configure(sim);
    AdsSdk::AttachSurface();
    Init();
    // Closed early: dismissed without a reward.
    AdsSdk::LoadAd(AdFormat::Rewarded, kRewarded);
    Run(1.1);
    AdsSdk::ShowAd(kRewarded, "coins");
    Run(2);
    // Two of four seconds watched. Unlike the interstitial above, a rewarded ad can be closed
    // early, at the price of the reward.
    AdsSdk::CloseAd();
    Run(0.1);
    EXPECT_EQ(Take(),
              (std::vector<std::string>{"rewarded loaded", "rewarded displayed", "rewarded dismissed"}));
    // Watched: the reward, then the ad closes by itself a second later.
    AdsSdk::LoadAd(AdFormat::Rewarded, kRewarded);
    Run(1.1);
    AdsSdk::ShowAd(kRewarded, "coins");
    // Past the end at 4 s but before the automatic close at 5 s, so the reward is in and the ad
    // still shows.
    Run(4.1);
    EXPECT_EQ(Take(), (std::vector<std::string>{"rewarded loaded", "rewarded displayed", "rewarded reward"}));
    EXPECT_TRUE(AdsSdk::Presenting()->finished);
    Run(1);
    EXPECT_FALSE(AdsSdk::Presenting());
    EXPECT_EQ(Take(), (std::vector<std::string>{"rewarded dismissed"}));
    AdsSdk::DetachSurface();
}

}  // namespace
}  // namespace Engine::Services
