/*
 * Checks how controller JSON becomes an AnimatorController and how faults in it are worded. Two
 * tests hand parsed JSON straight to FromJson under an invented file name; the last writes a real
 * file and goes through Load, since its number already fails while the text is being read. That
 * test points the shared asset root at a temporary folder, so it ends by setting the root back and
 * clearing the controller cache.
 */
#include <gtest/gtest.h>

#include "engine/anim/detail/AnimatorController.h"
#include "engine/core/Assets.h"
#include "support/TempDir.h"

using namespace Engine::Anim;
using nlohmann::json;

TEST(AnimatorController, ReadsStatesParametersAndEventsInTimeOrder) {
    // The JSON lists the event at 0.8 before the one at 0.1, so finding AttackFX at index 0 below
    // shows that reading sorts events by time.
    const json data = json::parse(R"({
      "crossFade": 0.2, "default": "Idle", "parameters": { "Jump Speed Mul": 1.5 },
      "states": {
        "Idle": { "clip": "Idle" },
        "Jump Attack": { "clip": "JumpAttack", "speed": 2, "loop": false, "speedParameter": "Jump Speed Mul",
                         "events": [ { "time": 0.8, "name": "OnGroundHit" }, { "time": 0.1, "name": "AttackFX" } ] }
      } })");
    const AnimatorController c = AnimatorController::FromJson(data, "animation/Hero.json");
    EXPECT_FLOAT_EQ(c.crossFade, 0.2f);
    ASSERT_EQ(c.states.size(), 2u);
    EXPECT_EQ(c.states[c.defaultState].name, "Idle");
    const AnimatorStateDef& jump = c.states[c.FindState("Jump Attack")];
    EXPECT_EQ(jump.clip, "JumpAttack");
    EXPECT_FALSE(jump.loop);
    EXPECT_TRUE(c.states[c.FindState("Idle")].loop) << "states loop unless told otherwise";
    EXPECT_EQ(jump.speedParameter, c.FindParameter("Jump Speed Mul"));
    ASSERT_EQ(jump.events.size(), 2u);
    EXPECT_EQ(jump.events[0].name, "AttackFX");
    EXPECT_FLOAT_EQ(c.parameters[0].value, 1.5f);
}

TEST(AnimatorController, FaultsNameFileStateAndField) {
    struct Case {
        const char* json;
        // Only a part of the message: the search below accepts it anywhere in the text, so most
        // cases leave out the file name.
        const char* expected;
    };
    // The last case's 1e39 fits a double, so json::parse accepts it, but it exceeds the largest
    // float (about 3.4e38) and FromJson has to refuse it.
    const Case cases[] = {
        {R"({})", "animation/Bad.json: field 'states': missing required field"},
        {R"({"states": {"Idle": {}}})", "animation/Bad.json: state 'Idle': field 'clip'"},
        {R"({"states": {"Idle": {"clip": "Idle", "speed": "fast"}}})",
         "state 'Idle': field 'speed': expected a number"},
        {R"({"states": {"Idle": {"clip": "Idle", "loops": true}}})",
         "state 'Idle': field 'loops': unknown field"},
        {R"({"states": {"Run": {"clip": "Run", "speedParameter": "Mul"}}})",
         "state 'Run': field 'speedParameter': unknown parameter 'Mul'"},
        {R"({"states": {"Hit": {"clip": "Hit", "events": [{"time": -1, "name": "OnHit"}]}}})",
         "state 'Hit': field 'events[0].time': must not be negative"},
        {R"({"states": {"Hit": {"clip": "Hit", "events": [{"time": 1}]}}})",
         "state 'Hit': field 'events[0].name'"},
        {R"({"default": "Walk", "states": {"Idle": {"clip": "Idle"}}})",
         "field 'default': unknown state 'Walk'"},
        {R"({"crossFade": -0.1, "states": {"Idle": {"clip": "Idle"}}})",
         "field 'crossFade': must not be negative"},
        {R"({"states": {"Idle": {"clip": "Idle", "speed": 1e39}}})",
         "state 'Idle': field 'speed': a number beyond the range of a float"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        try {
            // Only ControllerError is caught, so a fault that surfaces as another exception type
            // fails the test too.
            AnimatorController::FromJson(json::parse(c.json), "animation/Bad.json");
            ADD_FAILURE() << "accepted";
        } catch (const ControllerError& e) {
            EXPECT_NE(std::string(e.what()).find(c.expected), std::string::npos) << e.what();
        }
    }
}

// A number too large even for the file's own reading names the controller file and the place,
// not the template whose animator names the controller.
TEST(AnimatorController, AnOverflowingNumberNamesTheControllerFile) {
    TestSupport::TempDir dir;
    // 1e400 is beyond even a double. On the second line two spaces, the quoted key, the colon and
    // a space fill columns 1 to 11, so the number starts at column 12.
    dir.Write("animation/Over.json", "{\"states\": {\"Idle\": {\"clip\": \"Idle\",\n  \"speed\": 1e400}}}");
    Engine::Assets::SetRoot(dir.Path());
    try {
        AnimatorController::Load("animation/Over.json");
        ADD_FAILURE() << "accepted";
    } catch (const ControllerError& e) {
        EXPECT_NE(
            std::string(e.what()).find("file 'animation/Over.json', line 2, column 12: the number 1e400"),
            std::string::npos)
            << e.what();
    }
    Engine::Assets::SetRoot(BRIMVALE_ASSETS_DIR);
    AnimatorController::ClearCache();
}
