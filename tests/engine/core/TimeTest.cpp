#include "engine/core/Time.h"

#include <gtest/gtest.h>

#include <limits>

#include "support/FreshRun.h"

using Engine::Time;

// Whatever a tween or a setting asks for, game time runs between stopped and kMaxTimeScale.
TEST(Time, TheTimeScaleStaysWithinItsRange) {
    TestSupport::FreshRun run;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        float asked, kept;
    } cases[] = {{0.25f, 0.25f}, {-1, 0}, {1e30f, Time::kMaxTimeScale}, {nan, 0}};
    for (const auto& c : cases) {
        Time::SetTimeScale(c.asked);
        EXPECT_EQ(Time::timeScale(), c.kept) << c.asked;
    }
}
