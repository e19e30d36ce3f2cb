/*
 * Checks how the animation showcase reads its list of states from scene data. A small helper wraps
 * any JSON value as the component's "states" field, and each test loads the result through the
 * scene manager. Good data must come back as ordered steps, and bad data must raise a scene error
 * that tells where to look.
 */
#include "game/ui/dev/AnimationShowcase.h"

#include <gtest/gtest.h>

#include "engine/scene/SceneDataError.h"
#include "engine/scene/SceneManager.h"

using nlohmann::json;

namespace {
json ShowcaseScene(const json& states) {
    json showcase = {{"type", "Brimvale::Dev::AnimationShowcase"}};
    // A null leaves the field out altogether, which is how the missing case below is made.
    if (!states.is_null()) showcase["states"] = states;
    return {{"objects", json::array({{{"name", "Hero"}, {"components", json::array({showcase})}}})}};
}
}  // namespace

TEST(AnimationShowcaseData, ReadsTheStatesInOrderWithTheirTimes) {
    Engine::SceneManager sm;
    Engine::Scene& scene = sm.LoadSceneFromData(
        "Gallery", ShowcaseScene(json::parse(R"([{"state": "Idle", "seconds": 2}, {"state": "Run"}])")),
        "scenes/Gallery.json");
    auto* showcase = scene.FindObjectOfType<Brimvale::Dev::AnimationShowcase>();
    ASSERT_NE(showcase, nullptr);
    ASSERT_EQ(showcase->Steps().size(), 2u);
    EXPECT_EQ(showcase->Steps()[0].state, "Idle");
    EXPECT_FLOAT_EQ(showcase->Steps()[0].seconds, 2.0f);
    EXPECT_EQ(showcase->Steps()[1].state, "Run");
    // The second state gives no time, so it gets the default of 1 s.
    EXPECT_FLOAT_EQ(showcase->Steps()[1].seconds, 1.0f);
}

TEST(AnimationShowcaseData, BadStatesAreErrorsNamingTheFileAndField) {
    const char* cases[] = {
        "null",                                  // missing
        "[]",                                    // empty
        R"(["Idle"])",                           // not an object
        R"([{"seconds": 1}])",                   // no name
        R"([{"state": "Idle", "seconds": 0}])",  // no time to show it
        R"([{"state": "Idle", "seconds": "two"}])",
    };
    for (const char* states : cases) {
        // A new manager for each case, so a failed load leaves nothing for the next.
        Engine::SceneManager sm;
        try {
            sm.LoadSceneFromData("Gallery", ShowcaseScene(json::parse(states)), "scenes/Gallery.json");
            // Reached only if the load did not throw, which is itself the failure.
            ADD_FAILURE() << "loaded with states " << states;
        } catch (const Engine::SceneDataError& e) {
            const std::string what = e.what();
            EXPECT_NE(what.find("scenes/Gallery.json"), std::string::npos) << what;
            EXPECT_NE(what.find("states"), std::string::npos) << what;
        }
    }
}
