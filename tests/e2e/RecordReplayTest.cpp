// The game binary, headless: a session recorded with --record and played back with --input writes
// the same trace.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iomanip>
#include <iterator>
#include <sstream>

#include "Headless.h"
#include "support/TempDir.h"

using E2E::RunGame;

namespace {

std::string In(const TestSupport::TempDir& d, const std::string& name) {
    return (d.Path() / name).string();
}

// Runs the game in a window (the tests' video driver draws offscreen), at real speed, with the
// trace in `dir`.
E2E::Result RunWindowed(const std::filesystem::path& dir, const std::vector<std::string>& args) {
    std::filesystem::path trace = dir / "trace.jsonl";
    // Drawing loads the system's GL driver, whose own allocations a sanitizer build would report.
    std::string cmd = "ASAN_OPTIONS=\"$ASAN_OPTIONS:detect_leaks=0\" " + E2E::Quote(BRIMVALE_BINARY) +
                      " --trace " + E2E::Quote(trace.string()) + " --assets " +
                      E2E::Quote(BRIMVALE_ASSETS_DIR);
    for (auto& a : args) cmd += " " + E2E::Quote(a);
    E2E::Result r;
    r.status = std::system((cmd + " >" + E2E::Quote((dir / "out.txt").string()) + " 2>&1").c_str());
    r.status = WIFEXITED(r.status) ? WEXITSTATUS(r.status) : -1;
    std::ifstream out(dir / "out.txt");
    r.output.assign(std::istreambuf_iterator<char>(out), std::istreambuf_iterator<char>());
    std::ifstream in(trace);
    for (std::string line; std::getline(in, line);)
        if (!line.empty()) r.trace.push_back(nlohmann::json::parse(line, nullptr, false));
    return r;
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

// A session in a window, with its real frame times and the window's size, replayed headless: the
// same trace, apart from the window's start-up times, which only a window measures.
TEST(RecordReplay, AWindowedSessionReplaysHeadless) {
    TestSupport::TempDir win, play;
    auto live = RunWindowed(
        win.Path(), {"--seconds", "2.5", "--seed", "9", "--prefs", In(win, "prefs.json"), "--input",
                     BRIMVALE_ASSETS_DIR "/input/autoplay.json", "--record", In(win, "session.json")});
    ASSERT_EQ(live.status, 0) << live.output;
    auto shown = live.Events("first_level_frame");
    if (shown.empty()) GTEST_SKIP() << "no window could be opened here: " << live.output;
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0]["level"], 0);
    EXPECT_GT(shown[0]["ms"].get<double>(), 0);
    auto first = live.Events("first_frame");
    ASSERT_EQ(first.size(), 1u) << "the loading screen's frame, once";
    EXPECT_GT(first[0]["ms"].get<double>(), 0);
    EXPECT_LE(first[0]["ms"].get<double>(), shown[0]["ms"].get<double>());

    auto replayed = RunGame(
        play.Path(), {"--seed", "9", "--prefs", In(play, "prefs.json"), "--input", In(win, "session.json")});
    ASSERT_EQ(replayed.status, 0) << replayed.output;
    std::vector<nlohmann::json> expected;
    for (auto& e : E2E::WithoutWallClock(live.trace))
        if (e.value("event", "") != "first_level_frame" && e.value("event", "") != "first_frame")
            expected.push_back(e);
    ASSERT_FALSE(live.Events("wave_spawned").empty());
    EXPECT_EQ(expected, E2E::WithoutWallClock(replayed.trace));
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
