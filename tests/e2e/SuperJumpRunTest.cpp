// The super jump on level 2, headless: the S key fills the charge, a tap on the super power button
// launches the jump, which plays "Jump Attack"; its landing sends one full-circle wave.
#include <gtest/gtest.h>

#include "Headless.h"
#include "support/TempDir.h"

TEST(SuperJumpRun, TheChargedButtonLaunchesTheJumpWhoseLandingSendsOneFullCircleWave) {
    TestSupport::TempDir d;
    d.Write("prefs.json", R"({"version": 1, "values": {"TmpLevel": 2}})");
    // The tap that starts the level; a tap on the button (bottom right) while it is still
    // charging; the S key; the same tap once charged.
    d.Write("input.json", R"([{"t": 0.6, "pointer": "down", "x": 0.5, "y": 0.5},
                              {"t": 0.65, "pointer": "up"},
                              {"t": 0.8, "pointer": "down", "x": 0.848, "y": 0.809},
                              {"t": 0.85, "pointer": "up"},
                              {"t": 1.0, "key": "S"},
                              {"t": 1.5, "pointer": "down", "x": 0.848, "y": 0.809},
                              {"t": 1.55, "pointer": "up"}])");
    auto r = E2E::RunGame(d.Path(), {"--seconds", "4", "--prefs", (d.Path() / "prefs.json").string(),
                                     "--input", (d.Path() / "input.json").string()});
    ASSERT_EQ(r.status, 0) << r.output;

    auto charge = r.Events("super_charge");
    ASSERT_EQ(charge.size(), 2u);
    EXPECT_EQ(charge[0]["value"], 1.0);
    EXPECT_NEAR(charge[0]["unscaled"].get<double>(), 1.0, 1e-3) << "the key fills it";
    EXPECT_EQ(charge[1]["value"], 0.0) << "the jump spends it";

    auto states = r.Events("player_state");
    ASSERT_EQ(states.size(), 2u) << "the tap while charging does nothing";
    EXPECT_EQ(states[0]["from"], "Idle");
    EXPECT_EQ(states[0]["to"], "SuperAttack");
    EXPECT_EQ(states[0]["frame"], charge[1]["frame"]);
    EXPECT_NEAR(states[0]["unscaled"].get<double>(), 1.55, 1e-3);
    EXPECT_EQ(states[1]["from"], "SuperAttack");

    int groundHits = 0, hitFrame = -1;
    for (auto& e : r.Events("anim_event"))
        if (e["name"] == "OnGroundHit") {
            EXPECT_EQ(e["state"], "Jump Attack");
            ++groundHits;
            hitFrame = e["frame"];
        }
    EXPECT_EQ(groundHits, 1);
    auto waves = r.Events("wave_spawned");
    ASSERT_EQ(waves.size(), 1u);
    EXPECT_TRUE(waves[0]["dir"].is_null()) << "a full circle";
    EXPECT_EQ(waves[0]["frame"], hitFrame) << "at the landing";
    EXPECT_EQ(states[1]["frame"], hitFrame);
}
