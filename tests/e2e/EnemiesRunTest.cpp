// Enemies on level 1, headless: left alone once started, the nearest enemies notice the character,
// come up and strike it to death through their animations' impact events, and strike no more; a
// slash kills them into ragdolls that drop coins, every death slows time for a moment, and a later
// loss reports the share killed.
#include <gtest/gtest.h>

#include <set>

#include "Headless.h"
#include "support/TempDir.h"

using E2E::RunGame;

TEST(EnemiesRun, LeftAloneAfterTheMenuTheEnemiesInSightStrikeTheCharacterToDeath) {
    TestSupport::TempDir d;
    d.Write("prefs.json", R"({"version": 1, "values": {"TmpLevel": 1}})");
    // Only the tap that starts the level.
    d.Write("input.json",
            R"([{"t": 0.6, "pointer": "down", "x": 0.5, "y": 0.5}, {"t": 0.65, "pointer": "up"}])");
    auto r = RunGame(d.Path(), {"--seconds", "20", "--prefs", (d.Path() / "prefs.json").string(), "--input",
                                (d.Path() / "input.json").string()});
    ASSERT_EQ(r.status, 0) << r.output;

    // The first enemy to strike went through the whole approach, in order.
    auto states = r.Events("enemy_state");
    ASSERT_FALSE(states.empty());
    std::string striker;
    for (auto& s : states)
        if (s["to"] == "Hit") {
            striker = s["object"];
            break;
        }
    ASSERT_FALSE(striker.empty()) << "nobody struck";
    std::vector<std::string> path;
    for (auto& s : states)
        if (s["object"] == striker && path.size() < 4) path.push_back(s["to"]);
    EXPECT_EQ(path,
              (std::vector<std::string>{"WaitBeforeAttack", "ComeCloserToPlayer", "PrepareToHit", "Hit"}));

    auto died = r.Events("player_died");
    ASSERT_EQ(died.size(), 1u) << r.output;
    // Every point of the ten came from a strike's impact event, all before the death.
    int impacts = 0;
    for (auto& e : r.Events("anim_event"))
        if (e["name"] == "OnHit" && e["frame"].get<int>() <= died[0]["frame"].get<int>()) ++impacts;
    EXPECT_EQ(impacts, 10);
    EXPECT_EQ(r.Events("player_damaged").size(), 10u);
    // Then they stand over the body for the ten seconds left: no new strike, no thud, and the fail
    // screen's sound.
    const int deathFrame = died[0]["frame"];
    for (auto& s : r.Events("enemy_state")) {
        if (s["frame"].get<int>() <= deathFrame) continue;
        EXPECT_NE(s["to"], "Hit") << s;
    }
    int thuds = 0, fails = 0;
    for (auto& s : r.Events("sound")) {
        thuds += s["name"] == "hit" && s["frame"].get<int>() > deathFrame;
        fails += s["name"] == "fail";
    }
    EXPECT_EQ(thuds, 0);
    EXPECT_EQ(fails, 1);

    std::vector<nlohmann::json> finishes;
    for (auto& e : r.Events("analytics"))
        if (e["name"] == "level_finish") finishes.push_back(e);
    ASSERT_EQ(finishes.size(), 1u);
    EXPECT_EQ(finishes[0]["params"]["result"], "lose");
    EXPECT_EQ(finishes[0]["params"]["progress"], 0) << "nobody was killed";
    EXPECT_TRUE(r.Events("enemy_died").empty());
}

TEST(EnemiesRun, ASlashKillsTheEnemiesAheadIntoRagdollsWithCoinsAndSlowMotionAndTheLossCountsThem) {
    TestSupport::TempDir d;
    d.Write("prefs.json", R"({"version": 1, "values": {"TmpLevel": 1}})");
    // The tap that starts the level, then a short drag straight ahead (up the screen) and the lift:
    // one slash along +Z. Then a walk on toward the next enemy, back to the joystick's centre to
    // stand, and the lift while standing (no slash): that enemy comes and strikes the character to
    // death.
    d.Write("input.json", R"([{"t": 0.6, "pointer": "down", "x": 0.5, "y": 0.5},
                              {"t": 0.65, "pointer": "up"},
                              {"t": 0.8, "pointer": "down", "x": 0.5, "y": 0.75},
                              {"t": 0.85, "pointer": "move", "x": 0.5, "y": 0.6},
                              {"t": 1.1, "pointer": "up"},
                              {"t": 2.5, "pointer": "down", "x": 0.5, "y": 0.75},
                              {"t": 2.55, "pointer": "move", "x": 0.5, "y": 0.6},
                              {"t": 3.7, "pointer": "move", "x": 0.5, "y": 0.75},
                              {"t": 3.9, "pointer": "up"}])");
    auto r = RunGame(d.Path(), {"--seconds", "40", "--prefs", (d.Path() / "prefs.json").string(), "--input",
                                (d.Path() / "input.json").string()});
    ASSERT_EQ(r.status, 0) << r.output;
    auto waves = r.Events("wave_spawned");
    ASSERT_EQ(waves.size(), 1u) << r.output;

    auto deaths = r.Events("enemy_died");
    ASSERT_EQ(deaths.size(), 2u) << "the two enemies ahead";
    EXPECT_EQ(deaths[0]["boss"], false);
    EXPECT_EQ(deaths[0]["superWave"], false);
    const int deathFrame = deaths[0]["frame"];
    EXPECT_GE(deathFrame, waves[0]["frame"].get<int>());
    EXPECT_EQ(r.Events("ragdoll_spawned").size(), deaths.size());

    // The coins of the dead raise the total at their deaths.
    std::set<int> deathFrames;
    for (auto& e : deaths) deathFrames.insert(e["frame"].get<int>());
    int dropped = 0;
    for (auto& c : r.Events("coins"))
        if (deathFrames.count(c["frame"].get<int>())) ++dropped;
    EXPECT_GE(dropped, 1);

    // Slow motion: game time falls behind real time after the first death, and only then.
    const double lagAtDeath = deaths[0]["unscaled"].get<double>() - deaths[0]["time"].get<double>();
    EXPECT_NEAR(lagAtDeath, 0.0, 1e-3);
    const nlohmann::json& last = r.trace.back();
    EXPECT_GT(last["unscaled"].get<double>() - last["time"].get<double>(), 0.05);

    // Two of the level's six enemies were killed: the loss reports 33 per cent.
    ASSERT_EQ(r.Events("player_died").size(), 1u);
    std::vector<nlohmann::json> finishes;
    for (auto& e : r.Events("analytics"))
        if (e["name"] == "level_finish") finishes.push_back(e);
    ASSERT_EQ(finishes.size(), 1u);
    EXPECT_EQ(finishes[0]["params"]["result"], "lose");
    EXPECT_EQ(finishes[0]["params"]["progress"], 33);
}
