/*
 * Checks that the recording option takes a file name, is empty by default, and refuses a missing,
 * empty or shared file.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/runtime/LaunchOptions.h"

using Engine::LaunchOptions;

TEST(RecordOption, TakesAFileOfItsOwn) {
    EXPECT_EQ(LaunchOptions::Parse({"--record", "session.json"}).record, "session.json");
    EXPECT_TRUE(LaunchOptions::Parse({}).record.empty());
    // A clash must be found whether the other option comes before or after, and the error must
    // name --record either way.
    const std::vector<std::vector<std::string>> bad = {{"--record"},
                                                       {"--record", ""},
                                                       {"--record", "a.json", "--trace", "a.json"},
                                                       {"--prefs", "p.json", "--record", "p.json"}};
    for (const auto& args : bad) {
        // The last argument labels the case, so no list here may be empty.
        SCOPED_TRACE(args.back());
        try {
            LaunchOptions::Parse(args);
            ADD_FAILURE() << "accepted";
        } catch (const std::invalid_argument& e) {
            EXPECT_NE(std::string(e.what()).find("--record"), std::string::npos) << e.what();
        }
    }
}
