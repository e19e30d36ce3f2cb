/*
 * Checks that a JSON input script is turned into Input events at the right moments, and that bad
 * scripts are refused with a message that locates the mistake. Feed(t) delivers whatever has come
 * due by t, and the tests then read the result back from the static Input state. Input::BeginFrame
 * separates one frame from the next. Pointer coordinates in a script are fractions of the screen,
 * so the tests fix the screen size before feeding.
 */
#include "engine/input/ScriptedInput.h"

#include <gtest/gtest.h>

#include "engine/core/Screen.h"
#include "support/FreshRun.h"
#include "support/TempDir.h"

using namespace Engine;
using nlohmann::json;

TEST(ScriptedInput, FeedsEventsAtTheirTimes) {
    TestSupport::FreshRun run;
    Screen::SetSize(100, 200);
    // The entries are not in time order: the key at 1.0 is listed first, yet the press at 0.5 has
    // to arrive before it.
    auto script = ScriptedInput::FromJson(json::parse(R"([
        {"t": 1.0, "key": "N"},
        {"t": 0.5, "pointer": "down", "x": 0.5, "y": 0.25},
        {"t": 0.6, "pointer": "up"}])"),
                                          "test");
    script.Feed(0.4);
    EXPECT_TRUE(Input::PointerEvents().empty());
    // An event due exactly at the fed time is included.
    script.Feed(0.5);
    ASSERT_EQ(Input::PointerEvents().size(), 1u);
    // 0.5 of width 100 and 0.25 of height 200 both come to 50.
    EXPECT_EQ(Input::PointerEvents()[0].position, Vector2(50, 50));
    EXPECT_TRUE(Input::PointerHeld());
    Input::BeginFrame();
    // The step from 0.5 to 1.0 passes the lift at 0.6, so this one call delivers both the lift and
    // the key.
    script.Feed(1.0);
    EXPECT_FALSE(Input::PointerHeld());
    EXPECT_EQ(Input::PointerEvents()[0].position, Vector2(50, 50));  // lifts where it was
    EXPECT_TRUE(Input::GetKeyDown("N"));
    Input::BeginFrame();
    script.Feed(1.1);
    EXPECT_FALSE(Input::GetKey("N"));  // a tap holds the key for one frame
    EXPECT_TRUE(script.Finished());
}

TEST(ScriptedInput, FingersAreSeparatePointersThatLiftWhereEachWas) {
    TestSupport::FreshRun run;
    Screen::SetSize(100, 200);
    auto script = ScriptedInput::FromJson(json::parse(R"([
        {"t": 0, "pointer": "down", "x": 0.5, "y": 0.5},
        {"t": 0, "pointer": "down", "x": 0.1, "y": 0.9, "finger": 2},
        {"t": 1, "pointer": "move", "x": 0.2, "y": 0.8, "finger": 2},
        {"t": 2, "pointer": "up", "finger": 2},
        {"t": 2, "pointer": "up"}])"),
                                          "test");
    // One call covers all three times, so five events land in a single frame. They keep time
    // order, and entries with equal times keep their listed order.
    script.Feed(2);
    const std::vector<PointerEvent>& e = Input::PointerEvents();
    ASSERT_EQ(e.size(), 5u);
    // The finger number becomes the pointer id, and an entry without one uses 0.
    const int ids[] = {0, 2, 2, 2, 0};
    for (size_t i = 0; i < e.size(); ++i) EXPECT_EQ(e[i].id, ids[i]) << i;
    // 0.2 of 100 is 20 and 0.8 of 200 is 160.
    EXPECT_EQ(e[3].position, Vector2(20, 160));  // finger 2 lifts where it moved to
    EXPECT_EQ(e[4].position, Vector2(50, 100));  // the default pointer where it went down
}

TEST(ScriptedInput, MalformedEntriesNameTheirIndex) {
    // In each list the faulty entry is the last one, which the index check below relies on; a new
    // row must keep to that. In the row with two frame times, 0.1 plus a step of 0.1 reaches 0.2,
    // not 0.3.
    const char* bad[] = {R"({"t": 1})",
                         R"([{"key": "N"}])",
                         R"([{"t": -1, "key": "N"}])",
                         R"([{"t": 0, "pointer": "press", "x": 0, "y": 0}])",
                         R"([{"t": 0, "key": "N"}, {"t": 1, "pointer": "down", "x": 2, "y": 0}])",
                         R"([{"t": 0, "pointer": "down"}])",
                         R"([{"t": 0, "pointer": "up", "finger": -1}])",
                         R"([{"t": 0, "pointer": "up", "finger": 1.5}])",
                         R"([{"t": 0, "dt": 0}])",
                         R"([{"t": 2, "dt": 2}])",
                         R"([{"t": 0.1, "dt": "fast"}])",
                         R"([{"t": 0.1, "dt": 0.1}, {"t": 0.3, "dt": 0.1}])",  // a frame missing
                         R"([{"t": 0, "screen": {"width": 540}}])",
                         R"([{"t": 0, "screen": {"width": 0, "height": 960}}])",
                         R"([{"t": 0, "screen": [540, 960]}])"};
    for (const char* b : bad) {
        try {
            // Only std::runtime_error is caught below. The JSON library's own exceptions do not
            // derive from it, so one escaping from the loader fails the test.
            ScriptedInput::FromJson(json::parse(b), "in.json");
            ADD_FAILURE() << b;
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find("in.json"), std::string::npos);
            // Every entry but the list itself is named by its index.
            if (json::parse(b).is_array()) {
                // A list of one entry must report "event 0", a list of two "event 1".
                EXPECT_NE(std::string(e.what()).find("event " + std::to_string(json::parse(b).size() - 1)),
                          std::string::npos)
                    << e.what();
            }
        }
    }
}

TEST(ScriptedInput, ASyntaxErrorNamesTheFileLineAndColumn) {
    TestSupport::TempDir dir;
    // In the second line the digit 1 is at column 9 and the first comma at 10, so the stray comma
    // is at 11.
    const auto file = dir.Write("in.json", "[\n  {\"t\": 1,, \"key\": \"N\"}\n]");
    try {
        ScriptedInput::FromFile(file.string());
        ADD_FAILURE() << "accepted";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("'" + file.string() + "', line 2, column 11: not valid JSON"),
                  std::string::npos)
            << e.what();
    }
}

TEST(Input, ReleasingAllKeysReportsThemUp) {
    TestSupport::FreshRun run;
    Input::FeedKey("S", true);
    // Moves the press into an earlier frame, so the key counts as held when it is released.
    Input::BeginFrame();
    Input::ReleaseAllKeys();
    EXPECT_FALSE(Input::GetKey("S"));
    EXPECT_TRUE(Input::GetKeyUp("S"));
}
