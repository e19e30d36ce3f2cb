// The game binary and its save file: a path that is not a file, an unwritable folder, the save a
// headless run leaves alone, standard output holding the trace only.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "Headless.h"
#include "support/TempDir.h"

using E2E::RunGame;

namespace {
std::string ReadFile(const std::filesystem::path& p) {
    std::ifstream in(p);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}
// The search resumes one character past each hit, so overlapping matches count too: "aa" is found
// twice in "aaa".
size_t CountOf(const std::string& text, const std::string& part) {
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}
// With exceptions switched off, a line that is not JSON becomes a discarded value instead of
// throwing. It keeps its place in the list, so the result has one element per line.
std::vector<nlohmann::json> TraceLines(const std::string& out) {
    std::vector<nlohmann::json> lines;
    std::istringstream in(out);
    std::string line;
    while (std::getline(in, line)) lines.push_back(nlohmann::json::parse(line, nullptr, false));
    return lines;
}
std::vector<nlohmann::json> Events(const std::vector<nlohmann::json>& trace, const std::string& name) {
    std::vector<nlohmann::json> out;
    for (auto& e : trace)
        if (e.is_object() && e.value("event", "") == name) out.push_back(e);
    return out;
}
}  // namespace

TEST(SaveFile, FolderGivenAsTheSaveIsAnErrorAndKeepsItsName) {
    TestSupport::TempDir d;
    d.Write("saves/prefs.json", R"({"version": 1, "values": {"TmpLevel": 4}})");
    auto r = RunGame(d.Path(), {"--frames", "5", "--prefs", (d.Path() / "saves").string()});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.output.find("'" + (d.Path() / "saves").string() + "' is a folder"), std::string::npos)
        << r.output;
    EXPECT_TRUE(std::filesystem::is_directory(d.Path() / "saves"));
    // Setting the path aside as corrupt would have moved the whole folder, with the progress
    // inside it, so neither the name nor the content may change.
    EXPECT_FALSE(std::filesystem::exists(d.Path() / "saves.corrupt"));
    EXPECT_NE(ReadFile(d.Path() / "saves/prefs.json").find("\"TmpLevel\": 4"), std::string::npos);
}

TEST(SaveFile, UnwritableFolderWarnsOnceWhileTheGameGoesOn) {
    TestSupport::TempDir d;
    d.Write("saves", "a file where the save folder should be");
    // Each N fades the veil in before the level changes; the second comes after the first change.
    d.Write("input.json", R"([{"t": 0.5, "key": "N"}, {"t": 1.2, "key": "N"}])");
    auto r = RunGame(d.Path(), {"--seconds", "2.0", "--prefs", (d.Path() / "saves/prefs.json").string(),
                                "--input", (d.Path() / "input.json").string()});
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_EQ(r.Events("level_loaded").size(), 3u);
    // The progress handed to the writer before the frame heard that its first write failed is said
    // saved; nothing after. When the frame hears it is up to the disk: on a slow one the warning
    // comes after the next save or only at the exit (with the exit's frame number, 0), so the order
    // of the trace's lines tells, not their frame numbers.
    int saveWarnings = 0;
    size_t warning = 0, lastSaved = 0;
    for (size_t i = 0; i < r.trace.size(); ++i) {
        const auto& e = r.trace[i];
        if (e.value("event", "") == "prefs_saved") lastSaved = i;
        if (e.value("event", "") == "warning" &&
            e.value("message", "").find("cannot write preference file") != std::string::npos) {
            ++saveWarnings;
            warning = i;
        }
    }
    EXPECT_EQ(saveWarnings, 1);
    EXPECT_FALSE(r.Events("prefs_saved").empty()) << "the first save is handed over before any failure";
    EXPECT_LT(lastSaved, warning) << "said saved after the warning";
    // At exit the progress could still not be written: that is said, once.
    EXPECT_EQ(CountOf(r.output, "progress since its last write is lost"), 1u) << r.output;
}

TEST(SaveFile, HeadlessRunWithoutPrefsLeavesThePlayersSaveAlone) {
    TestSupport::TempDir d;
    // The save lies under the folder that XDG_DATA_HOME names below. Its level is 7, so a first
    // level of 0 shows that the run did not start from it.
    auto save = d.Write("data/Brimvale/Brimvale/prefs.json", R"({"version": 1, "values": {"TmpLevel": 7}})");
    std::string before = ReadFile(save);
    std::filesystem::create_directories(d.Path() / "tmp");
    d.Write("input.json", R"([{"t": 0.5, "key": "N"}])");
    // HOME and TMPDIR point into the test's folder as well, which keeps the run away from the real
    // ones and lets the end of the test look for leftovers in tmp.
    std::vector<std::string> env = {"XDG_DATA_HOME=" + (d.Path() / "data").string(),
                                    "HOME=" + d.Path().string(), "TMPDIR=" + (d.Path() / "tmp").string()};
    std::vector<std::string> args = {"--seconds", "1",       "--trace",
                                     "-",         "--input", (d.Path() / "input.json").string()};
    auto first = E2E::RunGameSplit(d.Path(), args, env);
    // The second run shares the first one's folders, so progress left behind by the first would
    // show as a different trace.
    auto second = E2E::RunGameSplit(d.Path(), args, env);
    ASSERT_EQ(first.status, 0) << first.err;
    EXPECT_EQ(E2E::WithoutWallClock(TraceLines(first.out)), E2E::WithoutWallClock(TraceLines(second.out)))
        << "the same run twice writes the same trace";
    auto trace = TraceLines(first.out);
    auto levels = Events(trace, "level_loaded");
    ASSERT_FALSE(levels.empty());
    EXPECT_EQ(levels[0]["level"], 0) << "starts fresh";
    // The run did save somewhere; without this, an untouched player's save could just mean that
    // nothing was written at all.
    EXPECT_FALSE(Events(trace, "prefs_saved").empty());
    EXPECT_EQ(ReadFile(save), before);
    EXPECT_TRUE(std::filesystem::is_empty(d.Path() / "tmp")) << "the fresh save's folder is removed";
}

TEST(SaveFile, TraceOnStandardOutputHasNothingElseThere) {
    TestSupport::TempDir d;
    // A corrupt save makes a warning: a message, for standard error.
    d.Write("prefs.json", "{ not json");
    auto r = E2E::RunGameSplit(
        d.Path(), {"--frames", "30", "--trace", "-", "--prefs", (d.Path() / "prefs.json").string()});
    ASSERT_EQ(r.status, 0) << r.err;
    std::istringstream lines(r.out);
    std::string line;
    int n = 0;
    while (std::getline(lines, line)) {
        auto j = nlohmann::json::parse(line, nullptr, false);
        // A message that strayed onto standard output fails here, either as a discarded value or
        // for lack of the two fields, and the assertion stops at the first such line.
        ASSERT_TRUE(j.is_object() && j.contains("event") && j.contains("frame"))
            << "not a trace line: " << line;
        ++n;
    }
    // Empty output would pass the loop without a single check.
    EXPECT_GT(n, 0);
    EXPECT_NE(r.err.find("is unreadable"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("headless run of 30 frames finished"), std::string::npos) << r.err;
}
