// The game binary, headless: a session recorded with --record and played back with --input writes
// the same trace.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iomanip>
#include <sstream>

#include "Headless.h"
#include "support/TempDir.h"

using E2E::RunGame;

namespace {

std::string In(const TestSupport::TempDir& d, const std::string& name) {
    return (d.Path() / name).string();
}

}  // namespace

TEST(RecordReplay, AScriptedRunPlayedBackFromItsRecordingWritesTheSameTrace) {
    TestSupport::TempDir rec, play;
    auto recorded = RunGame(
        rec.Path(), {"--seconds", "6", "--seed", "5", "--input", BRIMVALE_ASSETS_DIR "/input/autoplay.json",
                     "--record", In(rec, "session.json")});
    ASSERT_EQ(recorded.status, 0) << recorded.output;
    // The replay runs as long as the recording: no length given.
    auto replayed = RunGame(play.Path(), {"--seed", "5", "--input", In(rec, "session.json")});
    ASSERT_EQ(replayed.status, 0) << replayed.output;
    ASSERT_FALSE(recorded.Events("wave_spawned").empty()) << "the scripted drag should have slashed";
    EXPECT_EQ(E2E::WithoutWallClock(recorded.trace), E2E::WithoutWallClock(replayed.trace));
    EXPECT_EQ(recorded.trace.back()["frame"], replayed.trace.back()["frame"]);
}

// A window's session has frames of uneven length: they are recorded, and the replay keeps them.
TEST(RecordReplay, UnevenFrameTimesArePlayedBack) {
    TestSupport::TempDir d;
    std::ostringstream session;
    session << "[";
    double t = 0;
    for (int f = 0; f < 240; ++f) {
        double dt = static_cast<double>(static_cast<float>(0.008 + 0.004 * (f % 7)));  // 8 to 32 ms
        t += dt;
        session << (f ? ",\n" : "") << R"({"t": )" << std::setprecision(17) << t << R"(, "dt": )" << dt
                << "}";
        if (f == 150) session << R"(, {"t": )" << t << R"(, "pointer": "down", "x": 0.5, "y": 0.75})";
        if (f == 170) session << R"(, {"t": )" << t << R"(, "pointer": "move", "x": 0.62, "y": 0.66})";
        if (f == 200) session << R"(, {"t": )" << t << R"(, "pointer": "up"})";
    }
    session << "]";
    d.Write("window.json", session.str());

    auto first = RunGame(d.Path(), {"--input", In(d, "window.json"), "--record", In(d, "again.json")});
    ASSERT_EQ(first.status, 0) << first.output;
    auto second = RunGame(d.Path(), {"--input", In(d, "again.json")});
    ASSERT_EQ(second.status, 0) << second.output;
    EXPECT_EQ(E2E::WithoutWallClock(first.trace), E2E::WithoutWallClock(second.trace));
    ASSERT_FALSE(second.trace.empty());
    EXPECT_EQ(second.trace.back()["frame"], 240);
    EXPECT_NEAR(second.trace.back()["unscaled"].get<double>(), t, 1e-5);  // not 240 / 60 s
}

TEST(RecordReplay, ABrokenRecordingNamesTheFileAndTheEntry) {
    TestSupport::TempDir d;
    d.Write("broken.json", R"([{"t": 0.016, "dt": 0.016}, {"t": 0.5, "dt": 0.016}])");
    auto r = RunGame(d.Path(), {"--input", In(d, "broken.json")});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.output.find("broken.json"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("event 1"), std::string::npos) << r.output;

    // A recording that cannot be written is a failed run, not a silent loss.
    auto full = RunGame(d.Path(), {"--frames", "10", "--record", "/dev/full"});
    EXPECT_EQ(full.status, 1) << full.output;
    EXPECT_NE(full.output.find("/dev/full"), std::string::npos) << full.output;
}
