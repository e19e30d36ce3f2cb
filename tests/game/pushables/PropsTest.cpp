/*
 * Follows a prop from standing frozen, through being flung by waves, to lying still and
 * disappearing. A push frees the kinematic body, gives it speed and spin, and may drop one coin; a
 * rest of two seconds then deactivates it. Each wave carries its spawn time, and the tests use
 * that to tell a repeated push from a new one. Booking happens on a prop's first frame and lasts
 * until the level closes.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "PushablesFixture.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "game/core/Constants.h"
#include "game/waves/PushableSets.h"

using namespace PushablesTests;
using Brimvale::Props::EPropState;
using Brimvale::Props::PropsManager;
using Brimvale::Props::PropView;
using Engine::Physics::CollisionDetectionMode;

namespace {
// Looks for this very object in the set the waves search, not for an equal one.
bool Booked(PropView& p) {
    auto props = Brimvale::Waves::PushableSets::Get(Brimvale::Waves::EPushableKind::Prop);
    return std::find(props.begin(), props.end(), &p) != props.end();
}
}  // namespace

TEST_F(PushablesTest, PropStandsFrozenUntilAWaveFlingsItOncePerWave) {
    PropView& prop = Prop({0, 0, 0});
    run.Frames(1);
    EXPECT_TRUE(Booked(prop));  // booked on its first frame
    EXPECT_TRUE(Body(prop).IsKinematic());
    EXPECT_EQ(Body(prop).CollisionDetection(), CollisionDetectionMode::Discrete);

    WaveConfig().ImpulseProps = {6, 10};
    // Kept in a variable so that the same push, with the same spawn time, can be applied again
    // below.
    Brimvale::Waves::PushCommand wave = Wave(prop, 1.0f);
    prop.ApplyWaveImpulse(wave);
    EXPECT_FALSE(Body(prop).IsKinematic());
    EXPECT_TRUE(Body(prop).UseGravity());
    EXPECT_EQ(Body(prop).CollisionDetection(), CollisionDetectionMode::Continuous);
    EXPECT_EQ(prop.gameObject().Layer(), Brimvale::Layers::PushedProps);
    EXPECT_EQ(prop.State(), EPropState::InMotion);
    Vector3 v = Body(prop).Velocity();
    // The speed is only bounded, because the configuration gives a range from 6 to 10; the
    // direction is exact and is checked on the normalized velocity.
    float speed = glm::length(v);
    EXPECT_GE(speed, 6.0f);
    EXPECT_LE(speed, 10.0f);
    EXPECT_NEAR(glm::dot(v / speed, wave.ImpulseDir), 1.0f, 1e-5f);  // along the push
    Vector3 spin = Body(prop).AngularVelocity();
    for (int i = 0; i < 3; ++i) EXPECT_LE(std::abs(spin[i]), 5.0f);

    // The same wave in the next frame does nothing; a later wave pushes again.
    run.Frames(1);
    // Read after the frame, since the physics step may have changed the spin by itself. An
    // unchanged value then shows that the repeated push was ignored, and a changed one that the
    // next wave got through.
    Vector3 before = Body(prop).AngularVelocity();
    prop.ApplyWaveImpulse(wave);
    EXPECT_EQ(Body(prop).AngularVelocity(), before);
    prop.ApplyWaveImpulse(Wave(prop, 1.5f));
    EXPECT_NE(Body(prop).AngularVelocity(), before);
}

TEST_F(PushablesTest, WavesReachPropsOnlyStrictlyBetweenTheHeightLimits) {
    struct Case {
        float y;
        bool pushed;
    } cases[] = {{15.0f, false}, {14.9f, true}, {-1.0f, false}, {-0.9f, true}, {0.0f, true}};
    // Spaces the props 3 units apart so that they do not overlap. No frame runs in this test, so a
    // push also has to work on a prop that is not booked yet.
    int i = 0;
    for (auto c : cases) {
        PropView& prop = Prop({3.0f * i++, c.y, 5});  // kinematic: it stays at that height
        prop.ApplyWaveImpulse(Wave(prop, 1.0f));
        EXPECT_EQ(prop.State() == EPropState::InMotion, c.pushed) << c.y;
        EXPECT_EQ(!Body(prop).IsKinematic(), c.pushed) << c.y;
    }
}

TEST_F(PushablesTest, PropDropsOneCoinOnItsFirstPushOnly) {
    PropView& prop = Prop({0, 0, 0});
    prop.SetSpawnCoin(true);
    run.Frames(1);
    int64_t before = CoinCount();
    prop.ApplyWaveImpulse(Wave(prop, 1.0f));
    EXPECT_EQ(CoinCount(), before + 1);  // counted in the frame of the push
    EXPECT_TRUE(prop.IsCoinSpawned());
    // Waves 2 and 3 have new spawn times and are not turned away as repeats, so the limit of one
    // coin must come from the prop remembering its drop.
    prop.ApplyWaveImpulse(Wave(prop, 2.0f));
    prop.ApplyWaveImpulse(Wave(prop, 3.0f));
    EXPECT_EQ(CoinCount(), before + 1);
    run.Frames(1);
    auto coins = run.Events("coins");
    ASSERT_EQ(coins.size(), 1u);
    EXPECT_EQ(coins[0]["type"], "FromProp");
    EXPECT_EQ(coins[0]["total"], before + 1);
    EXPECT_TRUE(Coins().Coins.empty());  // a dropped coin is never booked

    // Never given SetSpawnCoin(true), so its first push must leave the count alone.
    PropView& plain = Prop({4, 0, 0});
    plain.ApplyWaveImpulse(Wave(plain, 4.0f));
    EXPECT_EQ(CoinCount(), before + 1);
}

TEST_F(PushablesTest, PropLyingStillForTwoSecondsDisappearsAndANewWaveStartsOver) {
    // Equal ends of the range fix the push speed at 2, slow enough for the prop to come to rest on
    // the test floor in time.
    WaveConfig().ImpulseProps = {2, 2};
    PropView& prop = Prop({0, 0, 0});
    run.Frames(1);
    prop.ApplyWaveImpulse(Wave(prop, 1.0f));
    ASSERT_TRUE(RunUntil([&] { return prop.State() == EPropState::Settled; }, 10));
    run.Frames(60);  // 1 s of the 2 s
    ASSERT_TRUE(prop.gameObject().ActiveSelf());

    prop.ApplyWaveImpulse(Wave(prop, 2.0f));
    EXPECT_EQ(prop.State(), EPropState::InMotion);
    run.Frames(1);
    ASSERT_TRUE(RunUntil([&] { return prop.State() == EPropState::Settled; }, 10));
    double settled = Engine::Time::time();
    ASSERT_TRUE(RunUntil([&] { return !prop.gameObject().ActiveSelf(); }, 5));
    // The wait is measured from the second rest. Had the first second still counted, the prop
    // would be gone after about 1 s, far outside the tolerance of 2.5 frames.
    EXPECT_NEAR(Engine::Time::time() - settled, 2.0, 2.5 / 60);  // the timer restarted at the new rest
    // The prop reaches Settled twice but one event is expected: the rest that the second wave
    // broke off adds none.
    EXPECT_EQ(CountEvents("prop_settled"), 1);
    EXPECT_TRUE(Booked(prop));  // stays booked until the level closes
}

TEST_F(PushablesTest, ClosingTheLevelEmptiesThePropsAndTheNextLevelsBookThemselves) {
    // Level 0 brings props of its own, so the checks compare with this baseline and not with zero.
    const size_t placed = PropsManager::Instance()->Props.size();  // level 0's own props
    PropView& a = Prop({0, 0, 0});
    Prop({2, 0, 0});
    run.Frames(1);
    EXPECT_EQ(PropsManager::Instance()->Props.size(), placed + 2);
    EXPECT_TRUE(Booked(a));
    Game().RestartLevel();
    // Empty as soon as the call returns, before any frame runs. The restart also replaces the test
    // level, so the prop references taken above must not be used from here on.
    EXPECT_TRUE(PropsManager::Instance()->Props.empty());
    run.Frames(2);  // level 0 again, replacing every other level
    EXPECT_EQ(PropsManager::Instance()->Props.size(), placed);
    Scenes().Instantiate("Barrel", Vector3(0, 0, 5));
    // Creating a prop does not book it; the count goes up only after its first frame.
    EXPECT_EQ(PropsManager::Instance()->Props.size(), placed);
    run.Frames(1);
    EXPECT_EQ(PropsManager::Instance()->Props.size(), placed + 1);
}

TEST_F(PushablesTest, ACoinTemplateThatCannotBeMadeCostsOnlyTheCoin) {
    // From the level's loading on: the coins a level makes ready when it loads cannot be made either.
    CoinsConfig().Prefab = "NoSuchCoin";
    Game().RestartLevel();
    run.Frames(2);
    PropView& prop = Prop({0, 0, 0});
    prop.SetSpawnCoin(true);
    run.Frames(1);
    int64_t before = CoinCount();
    // Taken after the restart, because loading with the bad template may log errors of its own.
    // The push must then add exactly one.
    int errors = Engine::Log::ErrorCount();
    // The failure to make a coin must stay inside the push: the prop still starts moving and the
    // count does not change.
    EXPECT_NO_THROW(prop.ApplyWaveImpulse(Wave(prop, 1.0f)));
    EXPECT_EQ(prop.State(), EPropState::InMotion);
    EXPECT_EQ(CoinCount(), before);
    EXPECT_EQ(Engine::Log::ErrorCount(), errors + 1);
}
