/*
 * Pins down the numeric conventions of the engine's helpers: rounding, rotation order, angle signs
 * and interpolation at its edges. Most checks compare one call with a worked value, while the
 * damping and clock tests carry state from step to step. In the clock test the order of frames
 * matters, because time not yet taken as fixed steps stays owed. Text formatting comes last.
 */
#include "engine/core/Math.h"

#include <gtest/gtest.h>

#include "engine/core/Format.h"
#include "engine/core/Time.h"
#include "support/FreshRun.h"

using namespace Engine;

// Compares each axis on its own, so a failure shows which one is off; eps is an absolute
// tolerance.
static void ExpectNear(Vector3 a, Vector3 b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

TEST(Math, RoundingHalvesGoToEven) {
    struct Case {
        float in;
        int out;
    } cases[] = {{0.5f, 0},   {1.5f, 2},   {2.5f, 2},  {-0.5f, 0},
                 {-1.5f, -2}, {-2.5f, -2}, {0.49f, 0}, {2.51f, 3}};
    for (auto c : cases) EXPECT_EQ(Math::RoundToInt(c.in), c.out) << c.in;
    // Flooring goes towards negative infinity, where a plain cast to int would turn -0.5 into 0.
    EXPECT_EQ(Math::FloorToInt(-0.5f), -1);
    EXPECT_EQ(Math::FloorToInt(0.5f), 0);
    EXPECT_EQ(Math::FloorToInt(-2.0f), -2);
}

TEST(Math, EulerAppliesZThenXThenY) {
    // Yaw 90 takes +X to -Z.
    ExpectNear(Math::Euler(0, 90, 0) * Vector3(1, 0, 0), {0, 0, -1});
    // Z first, then X: roll 90 takes +X to +Y, then pitch 90 takes +Y to +Z.
    ExpectNear(Math::Euler(90, 0, 90) * Vector3(1, 0, 0), {0, 0, 1});
    // Round trip through Euler angles.
    Vector3 e{30, 200, 10};
    Quaternion q = Math::Euler(e);
    // Different Euler triples can describe one rotation, so the test compares rotated vectors and
    // not the angles.
    Quaternion back = Math::Euler(Math::ToEuler(q));
    ExpectNear(back * Vector3(1, 2, 3), q * Vector3(1, 2, 3));
}

TEST(Math, LookRotationPointsForwardWithWorldUp) {
    Quaternion q = Math::LookRotation({1, 0, 0});
    ExpectNear(q * Vector3(0, 0, 1), {1, 0, 0});
    ExpectNear(q * Vector3(0, 1, 0), {0, 1, 0});
    // A zero direction has no heading; the result must leave +Z where it was.
    ExpectNear(Math::LookRotation({0, 0, 0}) * Vector3(0, 0, 1), {0, 0, 1});
    ExpectNear(Math::LookRotation({0, 1, 0}) * Vector3(0, 0, 1), {0, 1, 0});  // straight up still works
}

TEST(Math, AnglesBetweenVectors) {
    EXPECT_NEAR(Math::Angle(Vector2(1, 0), Vector2(0, 1)), 90, 1e-4);
    EXPECT_NEAR(Math::SignedAngle(Vector2(1, 0), Vector2(0, 1)), 90, 1e-4);
    EXPECT_NEAR(Math::SignedAngle(Vector2(1, 0), Vector2(0, -1)), -90, 1e-4);
    EXPECT_NEAR(Math::Angle(Vector3(1, 0, 0), Vector3(-1, 0, 0)), 180, 1e-3);
    // A zero-length vector gives 0 and not the NaN that normalising it could produce.
    EXPECT_EQ(Math::Angle(Vector3(0), Vector3(1, 0, 0)), 0);
    // X cross Z is -Y, so measured about +Y the turn is negative.
    EXPECT_NEAR(Math::SignedAngle(Vector3(1, 0, 0), Vector3(0, 0, 1), Vector3(0, 1, 0)), -90, 1e-4);
    // The short way across the wrap: 20 forward, not 340 back.
    EXPECT_NEAR(Math::DeltaAngle(350, 10), 20, 1e-4);
}

TEST(Math, InverseLerpAndSmoothDamp) {
    EXPECT_FLOAT_EQ(Math::InverseLerp(2, 4, 3), 0.5f);
    // Clamped: (9 - 2) / (4 - 2) would be 3.5. Equal ends, as below, give 0 where the division
    // would be by zero.
    EXPECT_FLOAT_EQ(Math::InverseLerp(2, 4, 9), 1.0f);
    EXPECT_FLOAT_EQ(Math::InverseLerp(2, 2, 9), 0.0f);
    float v = 0, x = 0;
    // The velocity v must survive between calls, since each step continues from it; 300 steps make
    // 5 seconds.
    for (int i = 0; i < 300; ++i) x = Math::SmoothDamp(x, 10, v, 0.3f, 1e9f, 1 / 60.0f);
    EXPECT_NEAR(x, 10, 1e-3);
    // Speed limit: after one second at most maxSpeed units travelled.
    v = 0;
    x = 0;
    for (int i = 0; i < 60; ++i) x = Math::SmoothDamp(x, 100, v, 0.01f, 5, 1 / 60.0f);
    EXPECT_LE(x, 5.0f + 1e-3f);
    // Never overshoots.
    Vector3 vel(0), p(0);
    for (int i = 0; i < 120; ++i) {
        p = Math::SmoothDamp(p, Vector3(1, 0, 0), vel, 0.1f, 1e9f, 1 / 30.0f);
        EXPECT_LE(p.x, 1.0f + 1e-5f);
    }
}

TEST(Time, FixedStepsCatchUpOnScaledTime) {
    TestSupport::FreshRun run;
    Time::SetFixedDeltaTime(0.02f);
    Time::BeginFrame(0.05f);
    EXPECT_EQ(Time::TakeFixedSteps(), 2);  // 0.04 of 0.05 owed
    Time::BeginFrame(0.05f);
    EXPECT_EQ(Time::TakeFixedSteps(), 3);  // 0.10 owed in all, 0.04 taken
    Time::SetTimeScale(0.5f);
    Time::BeginFrame(0.04f);  // 0.02 of game time
    EXPECT_NEAR(Time::deltaTime(), 0.02f, 1e-6);
    // The second frame left nothing owed, so 0.02 of game time yields exactly one step.
    EXPECT_EQ(Time::TakeFixedSteps(), 1);
    Time::SetTimeScale(0);
    Time::BeginFrame(1.0f);
    EXPECT_EQ(Time::TakeFixedSteps(), 0);
    // Unscaled time counts the first three frames in full, 0.05 + 0.05 + 0.04, and the one-second
    // frame as a third of a second.
    EXPECT_NEAR(Time::unscaledTime(), 0.14 + 1.0 / 3.0, 1e-6);  // a long frame is clamped
}

TEST(Format, IndexedPlaceholders) {
    EXPECT_EQ(Format("LEVEL {0}", 3), "LEVEL 3");
    EXPECT_EQ(Format("{1}-{0}-{1}", "a", "b"), "b-a-b");
    // Doubled braces print as single ones, and a placeholder without a matching argument stays as
    // written.
    EXPECT_EQ(Format("{{0}} {2}", 1), "{0} {2}");
    EXPECT_EQ(FixedPoint(3.14159, 2), "3.14");
    EXPECT_EQ(FixedPoint(2.5, 0), "2");
}
