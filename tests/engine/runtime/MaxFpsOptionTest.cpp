/*
 * Checks how the frame rate cap is read from the command line: the default, accepted whole
 * numbers, and values refused with an error naming the option.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/runtime/LaunchOptions.h"

using Engine::LaunchOptions;

TEST(MaxFpsOption, CapsAtSixtyUnlessToldOtherwise) {
    EXPECT_EQ(LaunchOptions::Parse({}).maxFps, 60);
    EXPECT_EQ(LaunchOptions::Parse({"--max-fps", "30"}).maxFps, 30);
    EXPECT_EQ(LaunchOptions::Parse({"--max-fps", "0"}).maxFps, 0);  // no cap
    for (const char* bad : {"-1", "2.5", "fast", "1001"}) {
        SCOPED_TRACE(bad);
        try {
            LaunchOptions::Parse({"--max-fps", bad});
            // This records a failure without throwing, so the catch below sees only what Parse
            // threw.
            ADD_FAILURE() << "accepted";
        } catch (const std::invalid_argument& e) {
            EXPECT_NE(std::string(e.what()).find("--max-fps"), std::string::npos) << e.what();
        }
    }
}
