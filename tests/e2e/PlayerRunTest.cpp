// The character on level 1, headless: a drag runs it, the walls at the platform's edge hold it, the
// lift slashes a wave of floor cubes.
#include <gtest/gtest.h>

#include "Headless.h"
#include "support/TempDir.h"

using E2E::RunGame;

TEST(PlayerRun, DragRunsIntoTheEdgeWallAndTheLiftSlashesAWaveOfCubes) {
    TestSupport::TempDir d;
    d.Write("prefs.json", R"({"version": 1, "values": {"TmpLevel": 1}})");
    // A tap on the main menu once the veil has cleared starts the level; then down in the
    // joystick's area, a full-range drag to the right held for 3 s, then lifted.
    d.Write("input.json", R"([{"t": 0.6, "pointer": "down", "x": 0.5, "y": 0.5},
                              {"t": 0.7, "pointer": "up"},
                              {"t": 0.9, "pointer": "down", "x": 0.5, "y": 0.75},
                              {"t": 1.0, "pointer": "move", "x": 0.9, "y": 0.75},
                              {"t": 3.9, "pointer": "up"}])");
    auto r = RunGame(d.Path(), {"--seconds", "4.4", "--prefs", (d.Path() / "prefs.json").string(), "--input",
                                (d.Path() / "input.json").string()});
    ASSERT_EQ(r.status, 0) << r.output;
    auto states = r.Events("player_state");
    ASSERT_GE(states.size(), 2u) << r.output;
    EXPECT_EQ(states[0]["from"], "Idle");
    EXPECT_EQ(states[0]["to"], "Running");
    EXPECT_NEAR(states[0]["time"].get<double>(), 1.0, 0.05);
    EXPECT_EQ(states[1]["from"], "Running");
    EXPECT_EQ(states[1]["to"], "Attacking");

    auto waves = r.Events("wave_spawned");
    ASSERT_EQ(waves.size(), 1u);
    EXPECT_EQ(waves[0]["frame"], states[1]["frame"]) << "the slash and its wave come in one frame";
    EXPECT_NEAR(waves[0]["dir"][0].get<double>(), 1.0, 1e-3);
    EXPECT_NEAR(waves[0]["dir"][1].get<double>(), 0.0, 1e-3);
    // Platform A spans x from -6 to 6: three seconds at full speed would carry the body far past it.
    const double x = waves[0]["pos"][0].get<double>();
    EXPECT_GT(x, 5.0);
    EXPECT_LT(x, 6.0);
    EXPECT_NEAR(waves[0]["pos"][1].get<double>(), 0.0, 0.05);

    auto cubes = r.Events("wave_cubes");
    ASSERT_EQ(cubes.size(), 1u);
    EXPECT_FALSE(cubes[0]["cells"].empty());
    EXPECT_GE(cubes[0]["frame"].get<int>(), waves[0]["frame"].get<int>());
}

// Slashes, each followed by the next touch soon or very soon (within 0.2 s, when the swing turns into
// a run at once), some in the slow motion of a kill: every swing's effect and strike sound start
// with its wave, at the lift.
TEST(PlayerRun, EverySwingsEffectAndSoundStartWithItsWave) {
    TestSupport::TempDir d;
    d.Write("prefs.json", R"({"version": 1, "values": {"TmpLevel": 1}})");
    nlohmann::json input = nlohmann::json::parse(R"([{"t": 0.6, "pointer": "down", "x": 0.5, "y": 0.5},
                                                     {"t": 0.7, "pointer": "up"}])");
    double t = 0.9;
    for (double gap : {0.6, 0.05, 0.1, 0.15, 0.4, 0.08}) {
        input.push_back({{"t", t}, {"pointer", "down"}, {"x", 0.5}, {"y", 0.75}});
        input.push_back({{"t", t + 0.05}, {"pointer", "move"}, {"x", 0.5}, {"y", 0.6}});
        input.push_back({{"t", t + 0.3}, {"pointer", "up"}});
        t += 0.3 + gap;
    }
    d.Write("input.json", input.dump());
    auto r = RunGame(d.Path(),
                     {"--seconds", std::to_string(t + 0.5), "--prefs", (d.Path() / "prefs.json").string(),
                      "--input", (d.Path() / "input.json").string()});
    ASSERT_EQ(r.status, 0) << r.output;
    auto waves = r.Events("wave_spawned");
    ASSERT_EQ(waves.size(), 6u) << r.output;
    auto fx = r.Events("slash_fx");
    std::vector<nlohmann::json> strikes;
    for (auto& s : r.Events("sound"))
        if (s["name"] == "strike") strikes.push_back(s);
    ASSERT_EQ(fx.size(), waves.size()) << "one swing effect for every slash";
    ASSERT_EQ(strikes.size(), waves.size()) << "one strike sound for every slash";
    for (size_t i = 0; i < waves.size(); ++i) {
        const int lift = waves[i]["frame"];
        EXPECT_GE(fx[i]["frame"].get<int>(), lift);
        EXPECT_LE(fx[i]["frame"].get<int>(), lift + 2) << "slash " << i;
        EXPECT_GE(strikes[i]["frame"].get<int>(), lift);
        EXPECT_LE(strikes[i]["frame"].get<int>(), lift + 2) << "slash " << i;
        EXPECT_FALSE(fx[i]["attack"].get<std::string>().empty());
    }
}
