/*
 * Checks how navigation settings are read from JSON: the project's own file, a partial object, bad
 * values and a missing file. Parse takes JSON already in memory plus a path that serves error
 * messages, so the bad cases need no files on disk.
 */
#include <gtest/gtest.h>

#include "engine/nav/detail/NavigationSettings.h"
#include "engine/scene/SceneDataError.h"

namespace NavTests {

using Engine::SceneDataError;
using Engine::Nav::NavigationSettings;

TEST(NavigationSettings, TheProjectFileLoads) {
    NavigationSettings s = NavigationSettings::Load();
    EXPECT_GT(s.agentRadius, 0.0f);
    // An agent has to be taller than the step it can climb.
    EXPECT_GT(s.agentHeight, s.agentClimb);
    EXPECT_EQ(s.obstacleLayers, (std::vector<std::string>{"Invisible Walls"}));
}

TEST(NavigationSettings, FieldsAreReadAndTheRestKeepTheirDefaults) {
    auto s = NavigationSettings::Parse(
        nlohmann::json::parse(R"({"agentRadius": 0.5, "walkableLayers": ["Default", 3], "maxAgents": 10})"),
        "project/navigation.json");
    EXPECT_FLOAT_EQ(s.agentRadius, 0.5f);
    EXPECT_EQ(s.walkableLayers, (std::vector<std::string>{"Default", "3"}));
    EXPECT_EQ(s.maxAgents, 10);
    // A field absent from the JSON equals that of a default-constructed object.
    EXPECT_FLOAT_EQ(s.agentHeight, NavigationSettings{}.agentHeight);
}

// The cases cover wrong types, values out of range, a fraction where a whole number is needed, and
// a misspelt key, which is an error and not skipped. For a list the message gives the index of the
// bad entry: 32 is the second, hence [1].
TEST(NavigationSettings, ErrorsNameTheFileAndTheField) {
    struct Case {
        const char* json;
        const char* field;
    } cases[] = {
        {R"({"agentRadius": "wide"})", "agentRadius"},
        {R"({"agentRadius": -0.1})", "agentRadius"},
        {R"({"agentHeight": 0})", "agentHeight"},
        {R"({"maxSlope": 90})", "maxSlope"},
        {R"({"cellSize": 0})", "cellSize"},
        {R"({"maxAgents": 2.5})", "maxAgents"},
        {R"({"maxAgents": 0})", "maxAgents"},
        {R"({"walkableLayers": "Default"})", "walkableLayers"},
        {R"({"obstacleLayers": ["Walls", 32]})", "obstacleLayers[1]"},
        {R"({"agentRaduis": 0.4})", "agentRaduis"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        try {
            NavigationSettings::Parse(nlohmann::json::parse(c.json), "project/navigation.json");
            // This records the failure and carries on, so one accepted value does not hide the
            // remaining cases.
            ADD_FAILURE() << "expected an error";
        } catch (const SceneDataError& e) {
            std::string what = e.what();
            EXPECT_NE(what.find("project/navigation.json"), std::string::npos) << what;
            // The quotes are part of the search, so a longer name that merely contains the field
            // does not match.
            EXPECT_NE(what.find(std::string("'") + c.field + "'"), std::string::npos) << what;
        }
    }
}

TEST(NavigationSettings, AMissingFileIsAnErrorOrTheDefaults) {
    EXPECT_THROW(NavigationSettings::Load("project/none.json"), SceneDataError);
    // The same missing path that makes Load throw gives default values here.
    NavigationSettings s = NavigationSettings::LoadOrDefault("project/none.json");
    EXPECT_FLOAT_EQ(s.agentRadius, NavigationSettings{}.agentRadius);
}

}  // namespace NavTests
