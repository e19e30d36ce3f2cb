/*
 * Checks that an impulse reaches both the log and the trace while haptics are on, and neither
 * while they are off. The return value tells the caller whether the impulse was emitted. The
 * on/off switch, the log listener and the trace capture are static, so the fixture puts them back
 * after each test.
 */
#include "engine/services/Haptics.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Trace.h"

namespace Engine::Services {
namespace {

class HapticsTest : public ::testing::Test {
protected:
    void SetUp() override {
        Trace::Capture(true);
        Log::SetListener([this](LogLevel, std::string_view m) { _log.emplace_back(m); });
    }
    void TearDown() override {
        // The listener holds a pointer to this fixture and must be gone before the fixture is
        // destroyed.
        Log::SetListener({});
        Trace::Capture(false);
        Haptics::SetEnabled(true);
    }
    std::vector<std::string> _log;
};

TEST_F(HapticsTest, StartsOnAndEmitsEachImpulseToLogAndTrace) {
    EXPECT_TRUE(Haptics::Enabled());
    EXPECT_TRUE(Haptics::Light());
    EXPECT_TRUE(Haptics::Medium());
    auto lines = Trace::TakeCaptured();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0]["event"], "haptic");
    EXPECT_EQ(lines[0]["strength"], "light");
    EXPECT_EQ(lines[1]["strength"], "medium");
    ASSERT_EQ(_log.size(), 2u);
    EXPECT_NE(_log[0].find("light"), std::string::npos);
    EXPECT_NE(_log[1].find("medium"), std::string::npos);
}

TEST_F(HapticsTest, SwitchedOffEmitsNothingUntilSwitchedBackOn) {
    Haptics::SetEnabled(false);
    EXPECT_FALSE(Haptics::Light());
    EXPECT_FALSE(Haptics::Impulse(HapticStrength::Medium));
    EXPECT_TRUE(Trace::TakeCaptured().empty());
    EXPECT_TRUE(_log.empty());
    Haptics::SetEnabled(true);
    EXPECT_TRUE(Haptics::Medium());
    // A single line: the two impulses requested while switched off are dropped, not played later.
    EXPECT_EQ(Trace::TakeCaptured().size(), 1u);
}

}  // namespace
}  // namespace Engine::Services
