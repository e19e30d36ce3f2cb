// The tutorial, headless: on level 0 its hints advance on a run and two slashes and then it ends; on
// other levels it never shows.
#include <gtest/gtest.h>

#include <string>

#include "Headless.h"
#include "OneEnemyAssets.h"
#include "support/TempDir.h"

using E2E::RunGame;

namespace {

// Drags up and lifts (the first slash), then drags down and lifts again (the second).
const char* kRunAndTwoSlashes = R"([{"t": 0.5, "pointer": "down", "x": 0.5, "y": 0.75},
                                    {"t": 0.6, "pointer": "move", "x": 0.5, "y": 0.6},
                                    {"t": 1.4, "pointer": "up"},
                                    {"t": 3.0, "pointer": "down", "x": 0.5, "y": 0.6},
                                    {"t": 3.1, "pointer": "move", "x": 0.5, "y": 0.75},
                                    {"t": 3.9, "pointer": "up"}])";

// Writes the prefs and the input script into the caller's directory and plays the level from them.
// The directory belongs to the caller, because the run takes its files from there. Both tests use
// the same gestures, so the level alone decides whether the tutorial shows.
E2E::Result Play(TestSupport::TempDir& d, int level) {
    // The level number is spliced between two pieces of JSON: level 0 gives {"version": 1,
    // "values": {"TmpLevel": 0}}.
    d.Write("prefs.json", R"({"version": 1, "values": {"TmpLevel": )" + std::to_string(level) + "}}");
    d.Write("input.json", kRunAndTwoSlashes);
    // Seven seconds leave room for the whole tutorial: the last lift is at 3.9, the fourth step
    // follows about a second after that slash, and the screen closes a second later, near 5.9.
    return RunGame(d.Path(), {"--seconds", "7", "--prefs", (d.Path() / "prefs.json").string(), "--input",
                              (d.Path() / "input.json").string()});
}

double TimeOf(const nlohmann::json& e) {
    return e["time"].get<double>();
}

}  // namespace

TEST(TutorialRun, OnLevelZeroTheHintsAdvanceOnARunAndTwoSlashesAndTheTutorialEnds) {
    TestSupport::TempDir d;
    auto r = Play(d, 0);
    ASSERT_EQ(r.status, 0) << r.output;

    auto steps = r.Events("tutorial_step");
    // Fatal, because the checks below index steps 0 to 3.
    ASSERT_EQ(steps.size(), 4u) << r.output;
    for (int i = 0; i < 4; ++i) EXPECT_EQ(steps[i]["step"], i + 1);
    auto loaded = r.Events("level_loaded");
    ASSERT_FALSE(loaded.empty());
    EXPECT_LE(steps[0]["frame"].get<int>(), loaded[0]["frame"].get<int>() + 1) << "shown as level 0 starts";

    auto states = r.Events("player_state");
    ASSERT_FALSE(states.empty());
    EXPECT_EQ(states[0]["to"], "Running");
    // A frame of difference either way is accepted, so the check does not depend on which of the
    // two events is traced first.
    EXPECT_NEAR(steps[1]["frame"].get<int>(), states[0]["frame"].get<int>(), 1) << "the run hint gives way";

    auto waves = r.Events("wave_spawned");
    ASSERT_EQ(waves.size(), 2u);
    EXPECT_NEAR(TimeOf(steps[2]) - TimeOf(waves[0]), 1.0, 0.05) << "a second after the first slash";
    EXPECT_NEAR(TimeOf(steps[3]) - TimeOf(waves[1]), 1.0, 0.05) << "a second after the second slash";

    std::vector<nlohmann::json> tutorialScreens;
    // Other screens report through the same event, so only the tutorial's are kept; one showing
    // and one hiding must remain.
    for (auto& e : r.Events("screen"))
        if (e["name"] == "Tutorial") tutorialScreens.push_back(e);
    ASSERT_EQ(tutorialScreens.size(), 2u);
    EXPECT_EQ(tutorialScreens[0]["shown"], true);
    EXPECT_EQ(tutorialScreens[1]["shown"], false);
    EXPECT_NEAR(TimeOf(tutorialScreens[1]) - TimeOf(steps[3]), 1.0, 0.05)
        << "the closing hint stays a second";
}

TEST(TutorialRun, OnOtherLevelsItNeverShows) {
    TestSupport::TempDir d;
    auto r = Play(d, 1);
    ASSERT_EQ(r.status, 0) << r.output;
    // Without a loaded level the empty step list below would prove nothing.
    ASSERT_FALSE(r.Events("level_loaded").empty());
    EXPECT_TRUE(r.Events("tutorial_step").empty());
    for (auto& e : r.Events("screen")) EXPECT_NE(e["name"], "Tutorial");
}

// Level 0 won by its first slash: the tutorial ends with the level. No hint shows over the
// fireworks or the win screen, and none follows into level 1, whose own slash would have been
// taken for the tutorial's second.
TEST(TutorialRun, EndsWithLevelZeroWonByTheFirstSlash) {
    TestSupport::TempDir d;
    const auto assets =
        E2E::OneEnemyAssets(d, 0, {{"template", "Enemy"}, {"name", "Enemy 1"}, {"position", {0, 0, 4.5}}});
    d.Write("prefs.json", R"({"version": 1, "values": {"TmpLevel": 0}})");
    // The slash; continue on the win screen; level 1's menu, then a slash there.
    d.Write("input.json", R"([{"t": 0.5, "pointer": "down", "x": 0.5, "y": 0.75},
                              {"t": 0.55, "pointer": "move", "x": 0.5, "y": 0.6},
                              {"t": 1.1, "pointer": "up"},
                              {"t": 4.5, "pointer": "down", "x": 0.5, "y": 0.72}, {"t": 4.6, "pointer": "up"},
                              {"t": 6.5, "pointer": "down", "x": 0.5, "y": 0.5}, {"t": 6.6, "pointer": "up"},
                              {"t": 7.0, "pointer": "down", "x": 0.5, "y": 0.75},
                              {"t": 7.05, "pointer": "move", "x": 0.5, "y": 0.6},
                              {"t": 7.6, "pointer": "up"}])");
    auto r = RunGame(d.Path(),
                     {"--seconds", "10", "--assets", assets.string(), "--prefs",
                      (d.Path() / "prefs.json").string(), "--input", (d.Path() / "input.json").string()});
    ASSERT_EQ(r.status, 0) << r.output;
    auto won = r.Events("level_won"), closed = r.Events("level_closed");
    ASSERT_EQ(won.size(), 1u) << r.output;
    ASSERT_EQ(closed.size(), 1u) << "continue on the win screen";
    ASSERT_EQ(r.Events("wave_spawned").size(), 2u) << "a slash on each level";
    const int wonFrame = won[0]["frame"];
    for (auto& e : r.Events("tutorial_step")) EXPECT_LT(e["frame"].get<int>(), wonFrame) << e;
    std::vector<nlohmann::json> screens;
    for (auto& e : r.Events("screen"))
        if (e["name"] == "Tutorial") screens.push_back(e);
    ASSERT_EQ(screens.size(), 2u);
    EXPECT_EQ(screens[1]["shown"], false);
    EXPECT_EQ(screens[1]["frame"], wonFrame) << "the hints go with the win";
}

// Restarting level 0 (after a death, from the fail screen) starts its tutorial again.
TEST(TutorialRun, StartsAgainWhenLevelZeroRestarts) {
    TestSupport::TempDir d;
    // An enemy next to the spawn strikes the idle character to death.
    const auto assets =
        E2E::OneEnemyAssets(d, 0, {{"template", "Enemy"}, {"name", "Enemy 1"}, {"position", {0, 0, 2}}});
    d.Write("prefs.json", R"({"version": 1, "values": {"TmpLevel": 0}})");
    const std::string prefs = (d.Path() / "prefs.json").string();
    auto alone = RunGame(d.Path(), {"--seconds", "30", "--assets", assets.string(), "--prefs", prefs});
    ASSERT_EQ(alone.status, 0) << alone.output;
    auto failed = alone.Events("level_failed");
    ASSERT_EQ(failed.size(), 1u) << alone.output;
    // The same run with a tap on restart once the fail screen is up.
    const double up = failed[0]["unscaled"];
    d.Write("input.json", "[{\"t\": " + std::to_string(up + 0.5) +
                              ", \"pointer\": \"down\", \"x\": 0.5, \"y\": 0.72}, {\"t\": " +
                              std::to_string(up + 0.6) + ", \"pointer\": \"up\"}]");
    auto r = RunGame(d.Path(), {"--seconds", std::to_string(up + 2.5), "--assets", assets.string(), "--prefs",
                                prefs, "--input", (d.Path() / "input.json").string()});
    ASSERT_EQ(r.status, 0) << r.output;
    auto loaded = r.Events("level_loaded");
    ASSERT_EQ(loaded.size(), 2u) << r.output;
    EXPECT_EQ(loaded[1]["level"], 0);
    std::vector<int> firstHints;
    for (auto& e : r.Events("tutorial_step"))
        if (e["step"] == 1) firstHints.push_back(e["frame"]);
    ASSERT_EQ(firstHints.size(), 2u) << "the run hint with each start of level 0";
    EXPECT_LE(firstHints[1], loaded[1]["frame"].get<int>() + 1);
    for (auto& e : r.Events("screen")) {
        if (e["name"] != "Tutorial" || e["shown"] != false) continue;
        EXPECT_LT(e["frame"].get<int>(), loaded[1]["frame"].get<int>()) << "closed with the lost level";
    }
}
