// A lost level on level 1, headless: a slash kills the two enemies ahead, the character then runs on
// at the rest and is struck to death; the lost level reports the share of the level's enemies killed.
#include <gtest/gtest.h>

#include "Headless.h"
#include "support/TempDir.h"

TEST(LostLevelRun, LevelFinishCarriesLoseAndTheShareOfEnemiesKilled) {
    TestSupport::TempDir d;
    d.Write("prefs.json", R"({"version": 1, "values": {"TmpLevel": 1}})");
    // The slash of 0.6 s, then a drag up the screen held to the end (no second slash).
    d.Write("input.json", R"([{"t": 0.3, "pointer": "down", "x": 0.5, "y": 0.75},
                              {"t": 0.35, "pointer": "move", "x": 0.5, "y": 0.6},
                              {"t": 0.6, "pointer": "up"},
                              {"t": 1.5, "pointer": "down", "x": 0.5, "y": 0.75},
                              {"t": 1.55, "pointer": "move", "x": 0.5, "y": 0.6}])");
    auto r = E2E::RunGame(d.Path(), {"--seconds", "25", "--prefs", (d.Path() / "prefs.json").string(),
                                     "--input", (d.Path() / "input.json").string()});
    ASSERT_EQ(r.status, 0) << r.output;
    auto died = r.Events("player_died");
    ASSERT_EQ(died.size(), 1u) << r.output;
    EXPECT_EQ(r.Events("player_damaged").size(), 10u);
    EXPECT_EQ(r.Events("wave_spawned").size(), 1u) << "the held drag never slashes";
    auto kills = r.Events("enemy_died");
    ASSERT_EQ(kills.size(), 2u);
    EXPECT_LT(kills[1]["frame"].get<int>(), died[0]["frame"].get<int>());
    EXPECT_TRUE(r.Events("all_enemies_died").empty());

    std::vector<nlohmann::json> finishes;
    for (auto& e : r.Events("analytics"))
        if (e["name"] == "level_finish") finishes.push_back(e);
    ASSERT_EQ(finishes.size(), 1u);
    EXPECT_EQ(finishes[0]["frame"], died[0]["frame"]);
    EXPECT_EQ(finishes[0]["params"]["result"], "lose");
    EXPECT_EQ(finishes[0]["params"]["progress"], 33) << "two of level 1's six enemies";
}
