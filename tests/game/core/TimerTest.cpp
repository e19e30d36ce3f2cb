/*
 * Checks the timer against a hand-driven clock: when it becomes ready, and how far Progress, from
 * 0 to 1, has come. Tests set a timer, move game time on and read both.
 */
#include "game/core/Timer.h"

#include <gtest/gtest.h>

#include "engine/core/Time.h"
#include "support/FreshRun.h"

using Brimvale::Utilities::Timer;

namespace {
// Advances game time to `t` (real time follows at the current scale).
void At(double t) {
    // Turns the game time left into real time, in frames of at most 0.25 s: at half speed, 1 game
    // second takes 2 real ones. The time scale must be above 0, and a `t` already past does
    // nothing.
    while (Engine::Time::time() < t - 1e-9) {
        double left = (t - Engine::Time::time()) / Engine::Time::timeScale();
        Engine::Time::BeginFrame(static_cast<float>(std::min(left, 0.25)));
    }
}
struct TimerTest : ::testing::Test {
    TestSupport::FreshRun run;
};
}  // namespace

TEST_F(TimerTest, NewTimerIsReady) {
    Timer t;
    EXPECT_TRUE(t.IsReady());
    EXPECT_EQ(t.Progress(), 1.0f);
}

TEST_F(TimerTest, SetRunsOnGameTime) {
    At(10);
    Timer t;
    t.Set(2.0f);
    At(11);
    EXPECT_NEAR(t.Progress(), 0.5f, 1e-4);
    At(11.9);
    EXPECT_FALSE(t.IsReady());
    At(12);
    EXPECT_TRUE(t.IsReady());
}

TEST_F(TimerTest, HalfTimeScaleDoublesRealDuration) {
    Timer t;
    t.Set(2.0f);
    Engine::Time::SetTimeScale(0.5f);
    // 3.75 real seconds are 1.875 game seconds, short of 2; one more frame makes exactly 2.
    for (int i = 0; i < 15; ++i) Engine::Time::BeginFrame(0.25f);  // 3.75 real seconds
    EXPECT_FALSE(t.IsReady());
    Engine::Time::BeginFrame(0.25f);  // 4 real seconds
    EXPECT_TRUE(t.IsReady());
}

TEST_F(TimerTest, EndlessZeroAndNegativePeriods) {
    Timer endless;
    // No duration means a timer that does not run out.
    endless.Set(std::optional<float>{});
    At(1000);
    EXPECT_FALSE(endless.IsReady());
    EXPECT_EQ(endless.Progress(), 0.0f);
    for (float d : {0.0f, -3.0f}) {
        Timer t;
        t.Set(d);
        EXPECT_TRUE(t.IsReady());
        EXPECT_EQ(t.Progress(), 1.0f);
    }
}

TEST_F(TimerTest, PauseFreezesProgress) {
    At(10);
    Timer t;
    t.Set(2.0f);
    At(11);
    t.Pause();
    At(13);
    EXPECT_NEAR(t.Progress(), 0.5f, 1e-4);
    EXPECT_FALSE(t.IsReady());
    At(15);
    // One of the two seconds was used before the pause, so the end moves from 12 to 16.
    t.Unpause();
    At(15.9);
    EXPECT_FALSE(t.IsReady());
    At(16);
    EXPECT_TRUE(t.IsReady());
}

TEST_F(TimerTest, SetDurationAddAndReset) {
    Timer t;
    t.Set(10.0f);
    At(3);
    // The start is kept: 3 s have passed, more than the new 1 s.
    t.SetDuration(1.0f);
    EXPECT_TRUE(t.IsReady());
    t.Set(1.0f);
    // Set restarted the timer at 3 and Add makes it 2 s long, so 4.5 is 1.5 / 2 of the way.
    t.Add(1.0f);
    At(4.5);
    EXPECT_NEAR(t.Progress(), 0.75f, 1e-4);
    t.Reset();
    EXPECT_TRUE(t.IsReady());
    EXPECT_EQ(t.Progress(), 1.0f);
}
