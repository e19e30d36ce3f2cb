// Ad pacing in headless runs of the game: the interstitial gap, the back-off of a failing ads
// simulator, and a rewarded view closing the gap. Level loads come from the N key.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Headless.h"
#include "support/TempDir.h"

using E2E::RunGame;

namespace {

// Picks the ad events of one unit and action, in trace order, so the tests can index them as
// first, second and so on.
std::vector<nlohmann::json> Ad(const E2E::Result& r, const std::string& unit, const std::string& action) {
    std::vector<nlohmann::json> out;
    for (auto& e : r.Events("ad"))
        if (e["unit"] == unit && e["action"] == action) out.push_back(e);
    return out;
}

E2E::Result Play(const TestSupport::TempDir& d, const std::string& input, const std::string& seconds,
                 std::vector<std::string> extra = {}) {
    // Input and preferences both live in the test's temporary directory, so a run neither reads
    // nor changes saved state from elsewhere.
    std::filesystem::path in = d.Write("input.json", input);
    std::vector<std::string> args{"--seconds", seconds,   "--input",
                                  in.string(), "--prefs", (d.Path() / "prefs.json").string()};
    args.insert(args.end(), extra.begin(), extra.end());
    return RunGame(d.Path(), args);
}

// A copy of the game's data (links to it) whose ads settings are rewritten by `edit`.
std::filesystem::path AssetsWithAds(const TestSupport::TempDir& d, void (*edit)(nlohmann::json&)) {
    namespace fs = std::filesystem;
    fs::path source = BRIMVALE_ASSETS_DIR, root = d.Path() / "assets";
    // The project directory is a real one, not a link: writing ads.json through a linked directory
    // would overwrite the game's own file.
    fs::create_directories(root / "project");
    for (auto& entry : fs::directory_iterator(source))
        if (entry.path().filename() != "project")
            fs::create_symlink(entry.path(), root / entry.path().filename());
    for (auto& entry : fs::directory_iterator(source / "project"))
        if (entry.path().filename() != "ads.json")
            fs::create_symlink(entry.path(), root / "project" / entry.path().filename());
    nlohmann::json ads = nlohmann::json::parse(std::ifstream(source / "project" / "ads.json"));
    edit(ads);
    std::ofstream(root / "project" / "ads.json") << ads.dump(2);
    return root;
}

}  // namespace

// The presses at 5 and 22 seconds fall on either side of a gap of about 20 seconds, so the same
// key gets a refusal first and an ad later.
TEST(Ads, NoInterstitialBeforeTheGapOneAfterItAndGameTimeWaitsForIt) {
    TestSupport::TempDir d;
    auto r = Play(d, R"([{"t": 5.0, "key": "N"}, {"t": 22.0, "key": "N"}])", "32");
    ASSERT_EQ(r.status, 0) << r.output;
    auto requests = Ad(r, "interstitial", "requested");
    // Asserted, not just expected, because the lines below index into the list.
    ASSERT_EQ(requests.size(), 3u);  // the first level, then the two N presses
    EXPECT_EQ(requests[0]["result"], "too_soon");
    EXPECT_EQ(requests[1]["result"], "too_soon");
    EXPECT_EQ(requests[2]["result"], "passed");
    auto shown = Ad(r, "interstitial", "shown");
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_GT(shown[0]["time"].get<double>(), 20.0);
    auto dismissed = Ad(r, "interstitial", "dismissed");
    ASSERT_EQ(dismissed.size(), 1u);
    // Game time stood still while the ad was up; real time went on.
    EXPECT_NEAR(dismissed[0]["time"].get<double>(), shown[0]["time"].get<double>(), 0.02);
    EXPECT_GT(dismissed[0]["unscaled"].get<double>() - shown[0]["unscaled"].get<double>(), 3.0);
    // The interstitial must also reach analytics as a watched video ad, whatever other events are
    // logged around it.
    bool watched = false;
    for (auto& e : r.Events("analytics"))
        watched |= e["name"] == "video_ads_watch" && e["params"]["ad_type"] == "interstitial";
    EXPECT_TRUE(watched);
}

TEST(Ads, FailingSimulatorBacksOffTwoFourEightSeconds) {
    TestSupport::TempDir d;
    // A fail rate of 1 makes every load fail, so the back-off keeps growing and no success resets
    // it.
    auto assets = AssetsWithAds(d, [](nlohmann::json& ads) { ads["simulation"]["loadFailRate"] = 1.0; });
    auto r = Play(d, "[]", "20", {"--assets", assets.string()});
    ASSERT_EQ(r.status, 0) << r.output;
    for (const char* unit : {"interstitial", "rewarded"}) {
        auto retries = Ad(r, unit, "retry");
        auto failures = Ad(r, unit, "load_failed");
        ASSERT_GE(retries.size(), 3u) << unit;
        ASSERT_GE(failures.size(), 4u) << unit;
        // Each attempt takes about a second to fail, which adds to the wait before it. The
        // failures are therefore 3, 5 and 9 seconds apart; with the first at about 1 second, the
        // fourth comes at about 18, inside the 20-second run.
        double loadDelay = 1.0;
        for (int i = 0; i < 3; ++i) {
            // Shifting gives 2, 4 and 8 for i = 0, 1 and 2.
            double delay = 2 << i;
            EXPECT_EQ(retries[i]["delay"].get<double>(), delay) << unit;
            double gap = failures[i + 1]["time"].get<double>() - failures[i]["time"].get<double>();
            EXPECT_NEAR(gap, delay + loadDelay, 0.05) << unit << " retry " << i;
        }
        EXPECT_TRUE(Ad(r, unit, "loaded").empty());
    }
}

// The load at 31 seconds is late enough for an interstitial if only the time since the start
// counted; the rewarded view begun at 21 is what holds it back.
TEST(Ads, RewardedViewJustBeforeALevelLoadBlocksThatInterstitial) {
    TestSupport::TempDir d;
    auto r = Play(d, R"([{"t": 21.0, "key": "R"}, {"t": 31.0, "key": "N"}])", "34");
    ASSERT_EQ(r.status, 0) << r.output;
    auto reward = Ad(r, "rewarded", "reward");
    ASSERT_EQ(reward.size(), 1u);
    auto requests = Ad(r, "interstitial", "requested");
    // The first level's own request and the one from the N press.
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_LT(reward[0]["frame"].get<int>(), requests[1]["frame"].get<int>());
    // Confirms that the reward really fell within the gap; otherwise the refusal below would have
    // another cause.
    EXPECT_LT(requests[1]["time"].get<double>() - reward[0]["time"].get<double>(), 20.0);
    EXPECT_EQ(requests[1]["result"], "too_soon");
    EXPECT_TRUE(Ad(r, "interstitial", "shown").empty());
}

// Taps the top right corner at 3.0 seconds, then the close button at 3.5. Only the second may end
// the ad.
TEST(Ads, TappingCloseEndsARewardedAdEarlyWithoutItsReward) {
    TestSupport::TempDir d;
    // The close button sits low in the middle, where a thumb reaches; the top right corner, where
    // it once was, is just the ad.
    auto r = Play(d,
                  R"([{"t": 2.0, "key": "R"}, {"t": 3.0, "pointer": "down", "x": 0.9, "y": 0.057},
                      {"t": 3.1, "pointer": "up"}, {"t": 3.5, "pointer": "down", "x": 0.5, "y": 0.9},
                      {"t": 3.6, "pointer": "up"}])",
                  "5");
    ASSERT_EQ(r.status, 0) << r.output;
    ASSERT_EQ(Ad(r, "rewarded", "shown").size(), 1u);
    auto dismissed = Ad(r, "rewarded", "dismissed");
    ASSERT_EQ(dismissed.size(), 1u);
    // Matches the release of the second tap at 3.6, which shows that the corner tap did nothing
    // and that the ad closes on release, not on press. Real time is used because game time can
    // stand still during an ad.
    EXPECT_NEAR(dismissed[0]["unscaled"].get<double>(), 3.6, 0.05);
    EXPECT_TRUE(Ad(r, "rewarded", "reward").empty());
    std::vector<bool> shown;
    for (auto& e : r.Events("screen"))
        if (e["name"] == "SimulatedAdView") shown.push_back(e["shown"]);
    // The ad view opened once and closed once, with no second showing.
    EXPECT_EQ(shown, (std::vector<bool>{true, false}));
}
