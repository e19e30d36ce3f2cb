/*
 * Runs the ads components inside a live frame loop and judges them mainly by the trace they leave.
 * Make puts HomeScreen and AdsManager on one object, Seconds steps the runtime at 60 frames a
 * second, and Drain moves the captured trace into a growing log that Ad and Analytics filter. The
 * ads service is reached through static calls, so the fixture shuts it down on both sides of a
 * test. Waits are worked out from the simulation delays in the settings text, so changing a delay
 * there means recalculating the waits. The AdsPacing tests need no frame loop and check plain
 * functions and the settings reader.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Time.h"
#include "engine/core/Trace.h"
#include "engine/runtime/Runtime.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/services/AdsSdk.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Text.h"
#include "game/analytics/AdsManager.h"
#include "game/analytics/AdsSettings.h"
#include "game/analytics/HomeScreen.h"
#include "game/analytics/SimulatedAdView.h"

using Engine::Time;
using Engine::Services::AdsSdk;

namespace {

// With these delays the first ads are ready about 1.5 s after Make (0.5 s to initialise, 1 s to
// load). An interstitial then stays up for about 4 s (3 s of countdown, 1 s until it closes
// itself) and a rewarded ad for about 5 s (4 + 1).
const char* kSettings = R"({
  "sdkKey": "oY_JdOvaaAkDNMADr3Pqq6erOfFuPXjAozl2exQ92kxIC-B1Uta1HiP8_ROHIOrcLjUzyLOojx9byj9HiYqSeG",
  "units": { "interstitial": "fbd8cac63e9fdefa", "rewarded": "542c6d23a479d63f",
             "rewardedInterstitial": "ENTER_REWARD_INTER_AD_UNIT_ID_HERE" },
  "simulation": { "initDelay": 0.5, "loadDelay": 1, "loadFailRate": 0, "interstitialSeconds": 3,
                  "rewardedSeconds": 4, "autoCloseSeconds": 1 } })";

// AdsManager and HomeScreen on one object in a running frame loop, with a surface for the ads.
class Ads : public ::testing::Test {
protected:
    // Shutdown runs first because the service's state is static and could otherwise carry over
    // from an earlier test. Capture is switched on before the runtime exists, so events from its
    // creation onwards can be recorded.
    void SetUp() override {
        AdsSdk::Shutdown();
        Engine::Trace::Capture(true);
        runtime = std::make_unique<Engine::Runtime>();
        scene = &runtime->Scenes().CreateScene("Main");
        AdsSdk::AttachSurface();
    }
    // The runtime goes first, taking the scene and its components with it, so they are gone before
    // the surface and the service they use.
    void TearDown() override {
        runtime.reset();
        AdsSdk::DetachSurface();
        AdsSdk::Shutdown();
        Engine::Trace::Capture(false);
    }
    // Overrides the failure rate after parsing: 0 lets each load succeed, 1 makes each one fail.
    // HomeScreen gets its settings before any frame has run.
    void Make(double loadFailRate = 0) {
        AdsSettings settings = AdsSettings::Parse(kSettings, "ads.json");
        ASSERT_TRUE(settings.valid);
        settings.simulation.loadFailRate = loadFailRate;
        auto& go = scene->CreateObject("Ads");
        home = go.AddComponent<HomeScreen>();
        home->UseSettings(settings);
        ads = go.AddComponent<AdsManager>();
        ads->usedAdsMediator = home;
    }
    // Steps whole frames of real time; game time follows at the current time scale. Adding 0.5
    // rounds to the nearest frame: 4.1 * 60 comes out just under 246 in floating point, and plain
    // truncation would run 245 frames.
    void Seconds(double s) {
        for (int i = 0, n = static_cast<int>(s * 60 + 0.5); i < n; ++i) {
            runtime->Frame(1.0f / 60.0f);
            Drain();
        }
        Drain();
    }
    // Events pile up over the whole test, so counts taken from them are totals since the start. A
    // call made outside a frame leaves its events in the capture until the next Drain, which is
    // why some tests drain by hand before reading.
    void Drain() {
        for (auto& e : Engine::Trace::TakeCaptured()) events.push_back(std::move(e));
    }
    // Matches keep their order of arrival, so back() is the latest one; it needs at least one
    // match.
    std::vector<nlohmann::json> Ad(const std::string& unit, const std::string& action) const {
        std::vector<nlohmann::json> out;
        for (const auto& e : events)
            if (e["event"] == "ad" && e["unit"] == unit && e["action"] == action) out.push_back(e);
        return out;
    }
    // Flattens each event to "name ad_type result", for example "video_ads_watch interstitial
    // watched". A missing parameter becomes an empty string while its space stays, so absent
    // values still show in a comparison.
    std::vector<std::string> Analytics() const {
        std::vector<std::string> out;
        for (const auto& e : events)
            if (e["event"] == "analytics")
                out.push_back(e["name"].get<std::string>() + " " + e["params"].value("ad_type", "") + " " +
                              e["params"].value("result", ""));
        return out;
    }

    // Owns the scene and, through it, the components; the raw pointers below borrow from it and
    // dangle once TearDown resets it.
    std::unique_ptr<Engine::Runtime> runtime;
    Engine::Scene* scene = nullptr;
    HomeScreen* home = nullptr;
    AdsManager* ads = nullptr;
    std::vector<nlohmann::json> events;
};

// The delay is 2 to the power of the attempt, counted from 1, and stops growing at attempt 6:
// attempt 7 would give 128 but stays at 64.
TEST(AdsPacing, RetryDelaysDoubleUpTo64Seconds) {
    std::vector<double> delays;
    for (int attempt = 1; attempt <= 8; ++attempt) delays.push_back(HomeScreen::RetryDelay(attempt));
    EXPECT_EQ(delays, (std::vector<double>{2, 4, 8, 16, 32, 64, 64, 64}));
}

// Faults come in two grades. Broken JSON, an unknown field or a bad key make the settings invalid,
// while a bad unit id or an out-of-range rate leaves them valid with a warning.
TEST(AdsPacing, SettingsFileProblemsNameTheFieldAndKeepTheGameGoing) {
    const std::string key =
        "oY_JdOvaaAkDNMADr3Pqq6erOfFuPXjAozl2exQ92kxIC-B1Uta1HiP8_ROHIOrcLjUzyLOojx9byj9HiYqSeG";
    // Nesting this deep once ran the reader out of stack.
    const std::string deep = R"({"units": )" + std::string(100000, '{') + std::string(100000, '}') + "}";
    const std::string misspelt = R"({"sdkKey": ")" + key + R"(", "unit": {}})";
    const std::string misspeltInside = R"({"sdkKey": ")" + key + R"(", "simulation": {"loadDelai": 2}})";
    // The column in the deep case comes from counting: the text before the run of braces is 10
    // characters, so column 266 is the 256th brace of the run, or level 257 with the outer object.
    // The lone "{" fails at column 2, where the text ends.
    struct Case {
        const char* text;
        bool valid;
        const char* field;
    } cases[] = {
        {"{", false, "line 1, column 2"},
        {deep.c_str(), false, "line 1, column 266: lists and objects nest deeper"},
        {misspelt.c_str(), false, "unknown field \"unit\""},
        {misspeltInside.c_str(), false, "unknown field \"simulation.loadDelai\""},
        {R"({"sdkKey": "abc"})", false, "\"sdkKey\""},
        {R"({"sdkKey": "oY_JdOvaaAkDNMADr3Pqq6erOfFuPXjAozl2exQ92kxIC-B1Uta1HiP8_ROHIOrcLjUzyLOojx9byj9HiYqSeG",
             "units": {"interstitial": "XYZ", "rewarded": "542c6d23a479d63f"}})",
         true, "\"units.interstitial\""},
        {R"({"sdkKey": "oY_JdOvaaAkDNMADr3Pqq6erOfFuPXjAozl2exQ92kxIC-B1Uta1HiP8_ROHIOrcLjUzyLOojx9byj9HiYqSeG",
             "units": {"interstitial": "fbd8cac63e9fdefa", "rewarded": "542c6d23a479d63f"},
             "simulation": {"loadFailRate": 1.5}})",
         true, "\"simulation.loadFailRate\""},
    };
    for (const auto& c : cases) {
        AdsSettings s = AdsSettings::Parse(c.text, "project/ads.json");
        EXPECT_EQ(s.valid, c.valid) << c.text;
        // Has to be an ASSERT, because the checks below index the first warning.
        ASSERT_EQ(s.warnings.size(), 1u) << c.text;
        EXPECT_NE(s.warnings[0].find("project/ads.json"), std::string::npos);
        EXPECT_NE(s.warnings[0].find(c.field), std::string::npos) << s.warnings[0];
        EXPECT_EQ(s.warnings[0].find("oY_Jd"), std::string::npos);  // the key is never repeated
    }
    // The game's own file must parse without a single warning, so an edit to it that earns one
    // fails here.
    AdsSettings shipped = AdsSettings::Load("project/ads.json");
    EXPECT_TRUE(shipped.valid);
    EXPECT_TRUE(shipped.warnings.empty());
}

// The failures fall at 1.5 s (0.5 + 1), 4.5 s (a 2 s wait, then a 1 s load) and 9.5 s (4 + 1).
TEST_F(Ads, FailedLoadsBackOffOnGameTimeAndASuccessResetsTheCount) {
    Make(1.0);
    Seconds(1.6);  // initialised, first loads failed
    ASSERT_EQ(Ad("rewarded", "load_failed").size(), 1u);
    // Ends at about 9.65 s, just after the third failure. The retry event is logged when the wait
    // begins, so the delay of 8 is already listed although that retry has not run.
    Seconds(2 + 1 + 4 + 1 + 0.05);
    std::vector<double> delays;
    for (const auto& e : Ad("rewarded", "retry")) delays.push_back(e["delay"]);
    EXPECT_EQ(delays, (std::vector<double>{2, 4, 8}));
    EXPECT_EQ(home->rewardedRetryAttempt, 3);
    // Game time stops: so do the retries.
    Time::SetTimeScale(0);
    // Twenty real seconds would be ample for the 8 s wait and another failed load; the count
    // staying at 3 shows that the wait runs on game time.
    Seconds(20);
    EXPECT_EQ(Ad("rewarded", "load_failed").size(), 3u);
    Time::SetTimeScale(1);
    // Copies the running simulation and changes the failure rate alone, so the delays the next
    // wait relies on stay as they were.
    AdsSdk::Configure([] {
        auto sim = AdsSdk::Simulation();
        sim.loadFailRate = 0;
        return sim;
    }());
    // Covers what is left of the 8 s wait plus the 1 s load.
    Seconds(8 + 1.1);
    EXPECT_EQ(Ad("rewarded", "loaded").size(), 1u);
    EXPECT_EQ(home->rewardedRetryAttempt, 0);
    EXPECT_EQ(home->interstitialRetryAttempt, 0);
    // Each rewarded load failure is reported as a failed start.
    int failedLoads = 0;
    // Each comparison adds 0 or 1. Interstitial loads fail in this test too, but the text matches
    // rewarded ones alone.
    for (const auto& a : Analytics()) failedLoads += a == "video_ads_started rewarded failed_load";
    EXPECT_EQ(failedLoads, 3);
}

// Follows one interstitial from the closed gate through its showing to the next closed gate, with
// a time-scale tween running across it.
TEST_F(Ads, InterstitialAfterTheGapCoversTheGameAndRestartsTheGap) {
    Make();
    Seconds(5);
    ads->TryShowInterstitial("", -1, "", -1, "", false, "");  // before 20 s of game time
    EXPECT_TRUE(Ad("interstitial", "shown").empty());
    Seconds(16);
    ASSERT_TRUE(ads->canShowInter);
    // A slow-motion dip on real time is under way when the ad comes; it ends while the ad is up.
    Engine::Tween::To<float>([] { return Time::timeScale(); }, [](float v) { Time::SetTimeScale(v); }, 1.0f,
                             1.0f)
        .From(0.3f, false)
        .SetUpdate(Engine::Tween::UpdateType::Real);
    // The tween is 0.1 s into its 1 s when the ad opens, so the time scale is still well below 1.
    // Restoring the value found at that moment would leave the game slow after the ad.
    Seconds(0.1);
    double before = Time::time();
    ads->TryShowInterstitial("", -1, "", -1, "", false, "");
    Seconds(2);
    EXPECT_EQ(Ad("interstitial", "shown").size(), 1u);
    // The tolerance leaves room for one frame of 1/60 s, about 0.017.
    EXPECT_NEAR(Time::time(), before, 0.02);  // game time stands still under the ad
    // Brings the ad to 4.5 s, past its 3 s countdown and the 1 s before it closes.
    Seconds(2.5);                             // the countdown, then the ad closes itself
    ASSERT_EQ(Ad("interstitial", "dismissed").size(), 1u);
    EXPECT_EQ(Time::timeScale(), 1.0f);  // back to where the dip ended, not where it was
    EXPECT_FALSE(ads->canShowInter);
    // The stamp is in game time, which stood still under the ad, so it matches the moment of the
    // request and not a time 4 s later.
    EXPECT_NEAR(ads->lastShownDateTime, before, 0.05);
    EXPECT_EQ(Analytics(), (std::vector<std::string>{"video_ads_available interstitial success",
                                                     "video_ads_watch interstitial watched"}));
    // Reloaded at once for the next time, and the next one waits a full gap.
    Seconds(1.1);
    // Two loads: the one at start-up and the one begun when this ad was used, which needs the 1 s
    // load delay.
    EXPECT_EQ(Ad("interstitial", "loaded").size(), 2u);
    ads->TryShowInterstitial("", -1, "", -1, "", false, "");
    Drain();
    EXPECT_EQ(Ad("interstitial", "requested").back()["result"], "too_soon");
}

TEST_F(Ads, RewardedViewJustBeforeALevelLoadBlocksItsInterstitial) {
    Make();
    // Past the 20 s gap, so an interstitial would be allowed here were it not for the rewarded
    // view that follows.
    Seconds(21);
    ASSERT_TRUE(ads->canShowInter);
    int rewards = 0;
    ads->TryShowRewardedVideo([&] { ++rewards; }, "coins", 3, "level_4", 7, "", false, "");
    EXPECT_TRUE(ads->isShowing);
    EXPECT_FALSE(ads->canShowInter);  // a ready rewarded ad closes the gate at once
    // Just past the 4 s of the ad. The reward arrives and isShowing drops when the countdown ends,
    // about 1 s before the view closes itself.
    Seconds(4.1);
    EXPECT_EQ(rewards, 1);
    EXPECT_FALSE(ads->isShowing);
    Seconds(1.1 + 5);  // closes itself; the level loads 5 s of game time later
    // About 6 s of game time at most have passed since the rewarded view, well short of 20, so the
    // request is refused.
    ads->TryShowInterstitial("", -1, "", -1, "", false, "");
    Drain();
    EXPECT_EQ(Ad("interstitial", "requested").back()["result"], "too_soon");
    EXPECT_TRUE(Ad("interstitial", "shown").empty());
    EXPECT_EQ(rewards, 1);  // the completion ran once
    auto analytics = Analytics();
    EXPECT_EQ(analytics, (std::vector<std::string>{"video_ads_available rewarded success",
                                                   "video_ads_started rewarded success",
                                                   "video_ads_watch rewarded watched"}));
}

TEST_F(Ads, RewardedClosedEarlyOrNotReadyGivesNothing) {
    Make();
    int rewards = 0;
    // The service has not even initialised at this point. The trace calls the result "not_ready",
    // the analytics event "not_available".
    ads->TryShowRewardedVideo([&] { ++rewards; }, "coins", -1, "", -1, "", false, "");  // nothing loaded yet
    Drain();
    EXPECT_EQ(Ad("rewarded", "requested").back()["result"], "not_ready");
    // Longer than the 1.5 s that initialising and loading take, so the second request finds an ad.
    Seconds(2);
    ads->TryShowRewardedVideo([&] { ++rewards; }, "coins", -1, "", -1, "", false, "");
    Seconds(1);
    AdsSdk::CloseAd();  // the player gives up before the end
    // Runs beyond the full 5 s life of a rewarded ad, so a reward still pending after the early
    // close would show up.
    Seconds(6);
    EXPECT_EQ(rewards, 0);
    EXPECT_EQ(Ad("rewarded", "dismissed").size(), 1u);
    EXPECT_TRUE(Ad("rewarded", "reward").empty());
    EXPECT_EQ(Analytics().front(), "video_ads_available rewarded not_available");
}

// The ad view on screen: its countdown line follows the ad second by second, and the next ad
// starts its own line again.
TEST_F(Ads, TheAdViewCountsDownEachAdOnScreen) {
    Make();
    // Builds one scene object with a RectTransform and, unless the second argument is null, one
    // more component. The id doubles as the name, so the same word works for "#id" references and
    // for Find.
    auto rect = [](const char* id, nlohmann::json more) {
        nlohmann::json components = nlohmann::json::array({{{"type", "Engine::Ui::RectTransform"}}});
        if (!more.is_null()) components.push_back(more);
        return nlohmann::json{{"id", id}, {"name", id}, {"components", components}};
    };
    nlohmann::json panel = rect("panel", nullptr);
    // Starts hidden, so the first check that it is active proves the view opened it. The view
    // component sits on the canvas object above the panel, not inside what it hides.
    panel["active"] = false;
    panel["children"] = {rect("title", {{"type", "Engine::Ui::Text"}}),
                         rect("countdown", {{"type", "Engine::Ui::Text"}}),
                         rect("close", {{"type", "Engine::Ui::Button"}})};
    nlohmann::json view = {{"name", "Ad Canvas"},
                           {"components",
                            {{{"type", "Engine::Ui::Canvas"}},
                             {{"type", "SimulatedAdView"},
                              {"_panel", "#panel"},
                              {"_title", "#title"},
                              {"_countdown", "#countdown"},
                              {"_closeButton", "#close"}}}},
                           {"children", {panel}}};
    Engine::Scene& adScene =
        runtime->Scenes().LoadSceneFromData("Ad", {{"objects", {view}}}, "scenes/Ad.json");
    auto* countdown = adScene.Find("countdown")->GetComponent<Engine::Ui::Text>();
    Seconds(21);
    // The second round catches countdown state left over from the first ad.
    for (int show = 0; show < 2; ++show) {
        SCOPED_TRACE(show == 0 ? "first ad" : "second ad");
        ads->TryShowInterstitial("", -1, "", -1, "", false, "");
        Seconds(0.1);
        EXPECT_TRUE(adScene.Find("panel")->ActiveSelf());
        // The line rounds up: 2.9 s left reads 3, and after 1.2 s the 1.8 s left read 2. At 3.2 s
        // the countdown is over but the view is still up.
        EXPECT_EQ(countdown->GetText(), "Close in 3 s");
        Seconds(1.1);
        EXPECT_EQ(countdown->GetText(), "Close in 2 s");
        Seconds(2);
        EXPECT_EQ(countdown->GetText(), "Thanks for watching");
        Seconds(1.5);  // closes itself
        EXPECT_FALSE(adScene.Find("panel")->ActiveSelf());
        Seconds(21);  // the next gap
    }
    EXPECT_EQ(Ad("interstitial", "dismissed").size(), 2u);
}

// Seconds are rounded up, so 3.2 gives 4, exactly 3.0 stays 3 and 0.01 still gives 1; a running
// countdown does not show 0. The first argument picks the rewarded wording and the last one marks
// the ad as finished.
TEST(AdsPacing, CountdownTexts) {
    EXPECT_EQ(SimulatedAdView::CountdownText(true, 3.2, false), "Reward in 4 s");
    EXPECT_EQ(SimulatedAdView::CountdownText(true, 3.0, false), "Reward in 3 s");
    EXPECT_EQ(SimulatedAdView::CountdownText(false, 0.01, false), "Close in 1 s");
    EXPECT_EQ(SimulatedAdView::CountdownText(true, 0, true), "Reward earned!");
}

}  // namespace
