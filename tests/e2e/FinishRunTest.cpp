// The end of a level, headless, on level scenes left with one enemy just ahead of the spawn: a
// slash kills it. On level 1 the finish area opens, a run up the level reaches the jump pad, the
// character runs on to the jump point, leaps onto the landing platform and its landing sets off the
// final wave; the level is won 2 s later. On level 2 the kill wins the level at once.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "Headless.h"
#include "OneEnemyAssets.h"
#include "support/TempDir.h"

using E2E::OneEnemyAssets;
using E2E::RunGame;

namespace {

namespace fs = std::filesystem;

// A tap (what starts a level from its menu), a slash straight ahead at 1.1 s; then, from 2 s, the
// finger drags up the screen and holds.
const char* SlashThenRun = R"([{"t": 0.6, "pointer": "down", "x": 0.5, "y": 0.5},
                               {"t": 0.65, "pointer": "up"},
                               {"t": 0.8, "pointer": "down", "x": 0.5, "y": 0.75},
                               {"t": 0.85, "pointer": "move", "x": 0.5, "y": 0.6},
                               {"t": 1.1, "pointer": "up"},
                               {"t": 2.0, "pointer": "down", "x": 0.5, "y": 0.75},
                               {"t": 2.05, "pointer": "move", "x": 0.5, "y": 0.6},
                               {"t": 9.5, "pointer": "up"}])";

std::vector<nlohmann::json> LevelFinishes(const E2E::Result& r) {
    std::vector<nlohmann::json> out;
    for (auto& e : r.Events("analytics"))
        if (e["name"] == "level_finish") out.push_back(e);
    return out;
}

}  // namespace

TEST(FinishRun, OnAnOddLevelTheLastKillOpensTheFinishAndTheLeapEndsInTheFinalWave) {
    TestSupport::TempDir d;
    const fs::path assets =
        OneEnemyAssets(d, 1, {{"template", "Enemy"}, {"name", "Enemy 1"}, {"position", {0, 0, 4.5}}});
    d.Write("prefs.json", R"({"version": 1, "values": {"TmpLevel": 1}})");
    d.Write("input.json", SlashThenRun);
    auto r = RunGame(d.Path(),
                     {"--seconds", "14", "--assets", assets.string(), "--prefs",
                      (d.Path() / "prefs.json").string(), "--input", (d.Path() / "input.json").string()});
    ASSERT_EQ(r.status, 0) << r.output;

    auto deaths = r.Events("enemy_died");
    ASSERT_FALSE(deaths.empty()) << r.output;
    const int killFrame = deaths[0]["frame"];
    auto finishes = LevelFinishes(r);
    ASSERT_EQ(finishes.size(), 1u) << "one report, though the finish area's enemies die too";
    EXPECT_EQ(finishes[0]["params"]["result"], "win");
    EXPECT_EQ(finishes[0]["params"]["progress"], 100);
    EXPECT_EQ(finishes[0]["frame"], killFrame) << "reported at the last kill";
    auto opened = r.Events("finish_opened");
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0]["frame"], killFrame);

    // The run up the level reaches the pad: the finish machine takes the character over.
    auto started = r.Events("finish_started");
    ASSERT_EQ(started.size(), 1u) << r.output;
    auto states = r.Events("finish_state");
    ASSERT_EQ(states.size(), 3u);
    EXPECT_EQ(states[0]["to"], "GoToJumpPoint");
    EXPECT_EQ(states[0]["frame"], started[0]["frame"]);
    EXPECT_EQ(states[1]["to"], "Jump");
    EXPECT_GT(states[1]["frame"].get<int>(), states[0]["frame"].get<int>()) << "it ran before it leapt";
    EXPECT_EQ(states[2]["to"], "Wave");
    bool playerOff = false;
    for (auto& s : r.Events("player_state"))
        if (s["to"] == "None") playerOff = s["frame"] == started[0]["frame"];
    EXPECT_TRUE(playerOff) << "the player machine stops as the finish run starts";

    // The leap lands on the landing platform, 15 past the jump pad's jump point.
    auto jump = r.Events("finish_jump");
    ASSERT_EQ(jump.size(), 1u);
    EXPECT_NEAR(jump[0]["target"][2].get<double>(), 20 + 15, 0.5);
    EXPECT_EQ(jump[0]["frame"], states[1]["frame"]);

    // The landing's wave: a full circle on the landing platform, in the frame the machine turned
    // to Wave, and it takes the finish area's enemies.
    nlohmann::json finalWave;
    for (auto& w : r.Events("wave_spawned"))
        if (w["frame"] == states[2]["frame"]) finalWave = w;
    ASSERT_FALSE(finalWave.is_null()) << "no wave at the landing";
    EXPECT_TRUE(finalWave["dir"].is_null());
    EXPECT_GT(finalWave["pos"][1].get<double>(), 30);
    int finishEnemies = 0;
    for (auto& e : deaths) finishEnemies += e["object"].get<std::string>().rfind("Finish Enemy", 0) == 0;
    EXPECT_EQ(finishEnemies, 3);

    // Won 2 s of game time after the final wave, and the fireworks go up.
    auto won = r.Events("level_won");
    ASSERT_EQ(won.size(), 1u);
    EXPECT_EQ(won[0]["level"], 1);
    EXPECT_NEAR(won[0]["time"].get<double>() - states[2]["time"].get<double>(), 2.0, 0.05);
    auto fireworks = r.Events("fireworks_started");
    ASSERT_EQ(fireworks.size(), 1u);
    EXPECT_EQ(fireworks[0]["frame"], won[0]["frame"]);
    EXPECT_FALSE(r.Events("confetti").empty());
    // The win screen 2 s of game time after the win.
    nlohmann::json winScreen;
    for (auto& e : r.Events("screen"))
        if (e["name"] == "WinScreenView" && e["shown"] == true) winScreen = e;
    ASSERT_FALSE(winScreen.is_null());
    EXPECT_NEAR(winScreen["time"].get<double>() - won[0]["time"].get<double>(), 2.0, 0.05);
}

TEST(FinishRun, FastTapsDuringTheLeapWidenTheFinalWave) {
    TestSupport::TempDir d;
    const fs::path assets =
        OneEnemyAssets(d, 1, {{"template", "Enemy"}, {"name", "Enemy 1"}, {"position", {0, 0, 4.5}}});
    d.Write("prefs.json", R"({"version": 1, "values": {"TmpLevel": 1}})");
    // The run's finger lifts once the finish has the character (the pad is reached at about 4.4 s),
    // before the leap; then, with taps, eleven a second until the landing.
    nlohmann::json input = nlohmann::json::parse(SlashThenRun);
    input.back()["t"] = 4.6;
    const std::string quiet = input.dump();
    for (double t = 5.0; t < 8.0; t += 0.09) {
        input.push_back({{"t", t}, {"pointer", "down"}, {"x", 0.5}, {"y", 0.5}});
        input.push_back({{"t", t + 0.03}, {"pointer", "up"}});
    }
    d.Write("quiet.json", quiet);
    d.Write("taps.json", input.dump());
    auto finalRadius = [&](const std::string& script, nlohmann::json& meter) {
        auto r =
            RunGame(d.Path(), {"--seconds", "9", "--assets", assets.string(), "--prefs",
                               (d.Path() / "prefs.json").string(), "--input", (d.Path() / script).string()});
        EXPECT_EQ(r.status, 0) << r.output;
        auto meters = r.Events("tap_fast");
        auto states = r.Events("finish_state");
        if (meters.size() != 1 || states.size() != 3) {
            ADD_FAILURE() << script << ": " << meters.size() << " meter readings, " << states.size()
                          << " finish states\n"
                          << r.output;
            return -1;
        }
        meter = meters[0];
        for (auto& w : r.Events("wave_spawned"))
            if (w["frame"] == states[2]["frame"]) return w["radius"].get<int>();
        return -1;
    };
    nlohmann::json quietMeter, tapMeter;
    const int quietRadius = finalRadius("quiet.json", quietMeter);
    const int tapRadius = finalRadius("taps.json", tapMeter);
    EXPECT_EQ(quietMeter["fill"], 0.0);
    EXPECT_EQ(quietRadius, quietMeter["radius"]);
    EXPECT_EQ(tapRadius, tapMeter["radius"]) << "the final wave takes the meter's radius";
    EXPECT_GT(tapRadius, quietRadius);
}

TEST(FinishRun, OnAnEvenLevelTheLastKillWinsAtOnce) {
    TestSupport::TempDir d;
    const fs::path assets =
        OneEnemyAssets(d, 2, {{"template", "Enemy"}, {"name", "Enemy 1"}, {"position", {-4, 0, 4.5}}});
    d.Write("prefs.json", R"({"version": 1, "values": {"TmpLevel": 2}})");
    d.Write("input.json", SlashThenRun);
    auto r = RunGame(d.Path(),
                     {"--seconds", "4", "--assets", assets.string(), "--prefs",
                      (d.Path() / "prefs.json").string(), "--input", (d.Path() / "input.json").string()});
    ASSERT_EQ(r.status, 0) << r.output;
    auto deaths = r.Events("enemy_died");
    ASSERT_EQ(deaths.size(), 1u) << r.output;
    auto won = r.Events("level_won");
    ASSERT_EQ(won.size(), 1u);
    EXPECT_EQ(won[0]["level"], 2);
    EXPECT_EQ(won[0]["frame"], deaths[0]["frame"]);
    auto finishes = LevelFinishes(r);
    ASSERT_EQ(finishes.size(), 1u);
    EXPECT_EQ(finishes[0]["params"]["result"], "win");
    EXPECT_EQ(finishes[0]["params"]["progress"], 100);
    EXPECT_TRUE(r.Events("finish_opened").empty());
    EXPECT_TRUE(r.Events("finish_state").empty()) << "no finish run";
    auto fireworks = r.Events("fireworks_started");
    ASSERT_EQ(fireworks.size(), 1u);
    EXPECT_EQ(fireworks[0]["frame"], deaths[0]["frame"]);
    int winScreens = 0;
    for (auto& e : r.Events("screen"))
        if (e["name"] == "WinScreenView" && e["shown"] == true) {
            ++winScreens;
            EXPECT_NEAR(e["time"].get<double>() - won[0]["time"].get<double>(), 2.0, 0.05);
        }
    EXPECT_EQ(winScreens, 1);
}
