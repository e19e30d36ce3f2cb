// The level screens in headless runs of the game: a tap on the main menu starts level 1; a death
// brings up the fail screen whose restart fades out and reloads the same level; a won level's
// continue pays the reward and opens the next level under the veil.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "Headless.h"
#include "OneEnemyAssets.h"
#include "support/TempDir.h"

using E2E::RunGame;
using nlohmann::json;

namespace {

std::vector<json> Screens(const E2E::Result& r, const std::string& view) {
    std::vector<json> out;
    for (auto& e : r.Events("screen"))
        if (e["name"] == view) out.push_back(e);
    return out;
}

std::vector<json> Analytics(const E2E::Result& r, const std::string& name) {
    std::vector<json> out;
    for (auto& e : r.Events("analytics"))
        if (e["name"] == name) out.push_back(e);
    return out;
}

}  // namespace

TEST(LevelScreensRun, ATapOnTheMainMenuStartsLevelOne) {
    TestSupport::TempDir d;
    d.Write("prefs.json", R"({"version": 1, "values": {"TmpLevel": 1}})");
    d.Write("input.json", R"([{"t": 1.0, "pointer": "down", "x": 0.5, "y": 0.4},
                              {"t": 1.1, "pointer": "up"}])");
    auto r = RunGame(d.Path(), {"--seconds", "1.5", "--prefs", (d.Path() / "prefs.json").string(), "--input",
                                (d.Path() / "input.json").string()});
    ASSERT_EQ(r.status, 0) << r.output;
    auto loaded = r.Events("level_loaded");
    ASSERT_EQ(loaded.size(), 1u);
    EXPECT_EQ(loaded[0]["level"], 1);

    // Up with the level, down with the tap; the level starts with the tap and not before.
    auto menu = Screens(r, "MainMenuView");
    ASSERT_EQ(menu.size(), 2u) << r.output;
    EXPECT_EQ(menu[0]["shown"], true);
    EXPECT_EQ(menu[0]["frame"], loaded[0]["frame"]);
    EXPECT_EQ(menu[1]["shown"], false);
    EXPECT_NEAR(menu[1]["unscaled"].get<double>(), 1.1, 0.02);
    auto clicks = r.Events("ui_click");
    ASSERT_EQ(clicks.size(), 1u);
    EXPECT_EQ(clicks[0]["object"], "Main Menu Button");
    EXPECT_EQ(clicks[0]["frame"], menu[1]["frame"]);

    auto starts = Analytics(r, "level_start");
    ASSERT_EQ(starts.size(), 1u);
    EXPECT_EQ(starts[0]["frame"], menu[1]["frame"]);
    EXPECT_EQ(starts[0]["params"]["level_number"], 2);
    EXPECT_EQ(starts[0]["params"]["level_name"], "level_2");
    EXPECT_TRUE(r.Events("player_state").empty()) << "the tap was the menu's, not the joystick's";
}

TEST(LevelScreensRun, DeathShowsTheFailScreenTwoSecondsLaterAndRestartReloadsTheLevel) {
    TestSupport::TempDir d;
    d.Write("prefs.json", R"({"version": 1, "values": {"TmpLevel": 1, "TmpCoins": 25}})");
    const std::string prefs = (d.Path() / "prefs.json").string();
    // Started with a tap on the menu and then left alone on level 1, the character is struck to
    // death by the enemies in sight.
    const std::string start =
        R"({"t": 1.0, "pointer": "down", "x": 0.5, "y": 0.4}, {"t": 1.1, "pointer": "up"})";
    d.Write("input.json", "[" + start + "]");
    const std::string input = (d.Path() / "input.json").string();
    auto alone = RunGame(d.Path(), {"--seconds", "20", "--prefs", prefs, "--input", input});
    ASSERT_EQ(alone.status, 0) << alone.output;
    auto died = alone.Events("player_died");
    auto failed = alone.Events("level_failed");
    ASSERT_EQ(died.size(), 1u) << alone.output;
    ASSERT_EQ(failed.size(), 1u);
    EXPECT_EQ(failed[0]["level"], 1);
    EXPECT_NEAR(failed[0]["time"].get<double>() - died[0]["time"].get<double>(), 2.0, 0.02);
    auto fail = Screens(alone, "FailScreenView");
    ASSERT_EQ(fail.size(), 1u);
    EXPECT_EQ(fail[0]["shown"], true);
    EXPECT_EQ(fail[0]["frame"], failed[0]["frame"]);

    // The same run (the same seed and frame time), now with a tap on restart once the screen is up.
    const double up = failed[0]["unscaled"];
    d.Write("input.json", "[" + start + ", {\"t\": " + std::to_string(up + 0.5) +
                              ", \"pointer\": \"down\", \"x\": 0.5, \"y\": 0.72}, {\"t\": " +
                              std::to_string(up + 0.6) + ", \"pointer\": \"up\"}]");
    auto r = RunGame(d.Path(), {"--seconds", std::to_string(up + 2.0), "--prefs", prefs, "--input", input});
    ASSERT_EQ(r.status, 0) << r.output;
    auto clicks = r.Events("ui_click");
    ASSERT_EQ(clicks.size(), 2u) << r.output;
    EXPECT_EQ(clicks[0]["object"], "Main Menu Button");
    EXPECT_EQ(clicks[1]["object"], "Restart Button");
    EXPECT_EQ(r.Events("player_died")[0]["frame"], died[0]["frame"]) << "the same run up to the restart";

    // The veil comes in, the level closes under it and loads again, the veil clears.
    auto closed = r.Events("level_closed");
    auto loaded = r.Events("level_loaded");
    ASSERT_EQ(closed.size(), 1u);
    ASSERT_EQ(loaded.size(), 2u);
    EXPECT_EQ(loaded[1]["level"], 1);
    EXPECT_EQ(loaded[1]["scene"], loaded[0]["scene"]);
    auto veil = Screens(r, "VeilView");
    ASSERT_EQ(veil.size(), 4u);  // the first load's fade-out, then the restart's fade in and out
    EXPECT_EQ(veil[2]["shown"], true);
    EXPECT_EQ(veil[2]["frame"], clicks[1]["frame"]);
    EXPECT_NEAR(closed[0]["time"].get<double>() - veil[2]["time"].get<double>(), 0.35, 0.02);
    EXPECT_EQ(veil[3]["shown"], false);
    EXPECT_GT(veil[3]["frame"].get<int>(), loaded[1]["frame"].get<int>());

    // The fail screen goes with the reload, the main menu waits again, and nothing was paid.
    fail = Screens(r, "FailScreenView");
    ASSERT_EQ(fail.size(), 2u);
    EXPECT_EQ(fail[1]["shown"], false);
    EXPECT_EQ(fail[1]["frame"], loaded[1]["frame"]);
    auto menu = Screens(r, "MainMenuView");
    ASSERT_EQ(menu.size(), 3u);
    EXPECT_EQ(menu[2]["shown"], true);
    EXPECT_EQ(menu[2]["frame"], loaded[1]["frame"]);
    EXPECT_TRUE(r.Events("level_won").empty());
    std::ifstream saved(prefs);
    const json values = json::parse(saved)["values"];
    EXPECT_EQ(values["TmpLevel"], 1);
    EXPECT_EQ(values["TmpCoins"], 25);
}

TEST(LevelScreensRun, ContinueOnTheWinScreenPaysTheRewardAndLoadsTheNextLevel) {
    TestSupport::TempDir d;
    // Level 2 with one enemy ahead of the spawn: the tap on the menu, then a slash kills it and the
    // level is won at once.
    const auto assets =
        E2E::OneEnemyAssets(d, 2, {{"template", "Enemy"}, {"name", "Enemy 1"}, {"position", {-4, 0, 4.5}}});
    d.Write("prefs.json", R"({"version": 1, "values": {"TmpLevel": 2, "TmpCoins": 30}})");
    const std::string prefs = (d.Path() / "prefs.json").string(), input = (d.Path() / "input.json").string();
    const std::string play =
        R"({"t": 0.6, "pointer": "down", "x": 0.5, "y": 0.5}, {"t": 0.65, "pointer": "up"},
                                {"t": 0.8, "pointer": "down", "x": 0.5, "y": 0.75},
                                {"t": 0.85, "pointer": "move", "x": 0.5, "y": 0.6}, {"t": 1.1, "pointer": "up"})";
    d.Write("input.json", "[" + play + "]");
    auto won = RunGame(d.Path(),
                       {"--seconds", "4", "--assets", assets.string(), "--prefs", prefs, "--input", input});
    ASSERT_EQ(won.status, 0) << won.output;
    auto win = Screens(won, "WinScreenView");
    ASSERT_EQ(win.size(), 1u) << won.output;
    EXPECT_EQ(win[0]["shown"], true);

    // The same run with a tap on continue once the screen is up.
    const double up = win[0]["unscaled"];
    d.Write("input.json", "[" + play + ", {\"t\": " + std::to_string(up + 0.5) +
                              ", \"pointer\": \"down\", \"x\": 0.5, \"y\": 0.72}, {\"t\": " +
                              std::to_string(up + 0.6) + ", \"pointer\": \"up\"}]");
    auto r = RunGame(d.Path(), {"--seconds", std::to_string(up + 2.0), "--assets", assets.string(), "--prefs",
                                prefs, "--input", input});
    ASSERT_EQ(r.status, 0) << r.output;
    auto clicks = r.Events("ui_click");
    ASSERT_EQ(clicks.size(), 2u) << r.output;
    EXPECT_EQ(clicks[1]["object"], "Continue Button");

    auto veil = Screens(r, "VeilView");
    auto closed = r.Events("level_closed");
    auto loaded = r.Events("level_loaded");
    ASSERT_EQ(veil.size(), 4u);
    EXPECT_EQ(veil[2]["shown"], true);
    EXPECT_EQ(veil[2]["frame"], clicks[1]["frame"]);
    ASSERT_EQ(closed.size(), 1u);
    EXPECT_NEAR(closed[0]["time"].get<double>() - veil[2]["time"].get<double>(), 0.35, 0.02);
    ASSERT_EQ(loaded.size(), 2u);
    EXPECT_EQ(loaded[1]["level"], 3);
    EXPECT_EQ(loaded[1]["scene"], "NLevel 3");
    EXPECT_EQ(veil[3]["shown"], false);
    win = Screens(r, "WinScreenView");
    ASSERT_EQ(win.size(), 2u);
    EXPECT_EQ(win[1]["shown"], false);
    EXPECT_EQ(win[1]["frame"], loaded[1]["frame"]);

    // The save of the next level holds the coins picked up in the level plus the reward.
    int64_t coins = 30;
    for (auto& e : r.Events("coins"))
        if (e["frame"] < closed[0]["frame"]) coins = e["total"];
    std::ifstream saved(prefs);
    const json values = json::parse(saved)["values"];
    EXPECT_EQ(values["TmpLevel"], 3);
    EXPECT_EQ(values["TmpCoins"], coins + 150);
}

TEST(LevelScreensRun, IdleOnTheMainMenuOfEveryLevelNothingStirsAndNothingIsReported) {
    // One run over levels 1 to 30: a minute of game time on each level's menu with no touch (a
    // little more in real time, which an interstitial between levels holds still), then N.
    TestSupport::TempDir d;
    d.Write("prefs.json", R"({"version": 1, "values": {"TmpLevel": 1}})");
    constexpr int kLevels = 30;
    constexpr double kStay = 68;
    json input = json::array();
    for (int i = 1; i < kLevels; ++i) input.push_back({{"t", kStay * i}, {"key", "N"}});
    d.Write("input.json", input.dump());
    auto r = RunGame(d.Path(),
                     {"--seconds", std::to_string(kStay * kLevels), "--dt", "0.1", "--prefs",
                      (d.Path() / "prefs.json").string(), "--input", (d.Path() / "input.json").string()});
    ASSERT_EQ(r.status, 0) << r.output;

    auto loaded = r.Events("level_loaded");
    auto closed = r.Events("level_closed");
    ASSERT_EQ(loaded.size(), static_cast<size_t>(kLevels));
    ASSERT_EQ(closed.size(), static_cast<size_t>(kLevels - 1));
    for (int i = 0; i < kLevels; ++i) {
        EXPECT_EQ(loaded[i]["level"], i + 1);
        const double end =
            i + 1 < kLevels ? closed[i]["time"].get<double>() : r.trace.back()["time"].get<double>();
        EXPECT_GE(end - loaded[i]["time"].get<double>(), 60.0) << "level " << i + 1 << " idled a minute";
    }
    EXPECT_TRUE(r.Events("player_damaged").empty());
    EXPECT_TRUE(r.Events("player_died").empty());
    EXPECT_TRUE(r.Events("enemy_state").empty()) << "no enemy noticed the character on the menu";
    EXPECT_TRUE(Analytics(r, "level_start").empty());
    EXPECT_TRUE(Analytics(r, "level_finish").empty());
    EXPECT_TRUE(Screens(r, "FailScreenView").empty());
}
