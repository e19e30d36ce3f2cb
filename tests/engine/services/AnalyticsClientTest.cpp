/*
 * Checks how analytics events reach two outputs, an append-only file with one JSON object per line
 * and the captured trace. The file's place follows from the preference store: opening a save puts
 * the events file in the same folder, and opening an empty path leaves the trace alone. The store,
 * the log counters and the trace are static state shared by the tests, so the fixture resets them
 * around each one. The last test moves the client between failing and working by swapping a plain
 * file in and out of the folder's place.
 */
#include "engine/services/AnalyticsClient.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Trace.h"
#include "engine/services/PreferenceStore.h"
#include "support/TempDir.h"

namespace Engine::Services {
namespace {

// A missing file gives an empty vector, and a last line without a newline still counts as a line.
std::vector<std::string> Lines(const std::filesystem::path& file) {
    std::vector<std::string> out;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

class AnalyticsClientTest : public ::testing::Test {
protected:
    void SetUp() override {
        Trace::Capture(true);
        Log::ResetCounts();
    }
    void TearDown() override {
        // Closed here because the store is static and would otherwise keep a path into dir, which
        // is deleted right after TearDown.
        PreferenceStore::Close();
        Trace::Capture(false);
    }
    TestSupport::TempDir dir;
    // Covers integer, string, bool, null and negative values. The names are deliberately not
    // sorted: a container that sorts its keys would move alpha to the front.
    const AnalyticsParams params{{"level_count", 3},
                                 {"result", std::string("win")},
                                 {"connection", false},
                                 {"level_name", std::monostate{}},
                                 {"alpha", -7}};
};

TEST_F(AnalyticsClientTest, LineKeepsTheParameterOrderAndValueTypes) {
    // The fraction .25 is exact in binary, so the printed time needs no rounding and can be
    // compared as text.
    EXPECT_EQ(AnalyticsClient::Line(1700000000.25, "level_finish", params),
              R"({"time":1700000000.25,"name":"level_finish","params":)"
              R"({"level_count":3,"result":"win","connection":false,"level_name":null,"alpha":-7}})");
}

TEST_F(AnalyticsClientTest, EventsAreAppendedBesideTheSaveFileAcrossRuns) {
    PreferenceStore::Open(dir.Path() / "save" / "prefs.json");
    EXPECT_EQ(AnalyticsClient::FilePath(), dir.Path() / "save" / "analytics.ndjson");
    AnalyticsClient::Send("level_start", params);
    AnalyticsClient::Send("level_finish", {});
    PreferenceStore::Close();
    auto first = Lines(dir.Path() / "save" / "analytics.ndjson");
    ASSERT_EQ(first.size(), 2u);

    PreferenceStore::Open(dir.Path() / "save" / "prefs.json");  // the next run
    AnalyticsClient::Send("video_ads_watch", {{"ad_type", std::string("rewarded")}});
    auto lines = Lines(dir.Path() / "save" / "analytics.ndjson");
    ASSERT_EQ(lines.size(), 3u);
    // Both earlier lines must be unchanged, which shows that the second run appends instead of
    // starting the file again.
    EXPECT_EQ(lines[0], first[0]);
    EXPECT_EQ(lines[1], first[1]);
    auto last = nlohmann::ordered_json::parse(lines[2]);
    EXPECT_EQ(last["name"], "video_ads_watch");
    EXPECT_EQ(last["params"].dump(), R"({"ad_type":"rewarded"})");
    EXPECT_GT(last["time"].get<double>(), 1.6e9);  // seconds since 1970
    EXPECT_EQ(Log::WarningCount(), 0);
}

TEST_F(AnalyticsClientTest, TraceCarriesNameParamsAndTheirOrder) {
    PreferenceStore::Open({});  // no save file: the trace only
    EXPECT_TRUE(AnalyticsClient::FilePath().empty());
    AnalyticsClient::Send("level_finish", params);
    auto events = Trace::TakeCaptured();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0]["event"], "analytics");
    EXPECT_EQ(events[0]["name"], "level_finish");
    EXPECT_EQ(events[0]["params"]["result"], "win");
    EXPECT_TRUE(events[0]["params"]["level_name"].is_null());
    // nlohmann::json sorts the keys of an object, so params cannot show the order they were given
    // in; the separate keys array carries it.
    EXPECT_EQ(events[0]["keys"],
              (nlohmann::json{"level_count", "result", "connection", "level_name", "alpha"}));
}

TEST_F(AnalyticsClientTest, UnwritableFolderWarnsOnceAndRecoversWhenWritable) {
    // A regular file where the save folder should be: nothing can be created inside it.
    dir.Write("blocked", "not a folder");
    PreferenceStore::Open(dir.Path() / "blocked" / "prefs.json");
    for (int i = 0; i < 3; ++i) EXPECT_NO_THROW(AnalyticsClient::Send("level_start", params));
    EXPECT_EQ(Log::WarningCount(), 1);
    EXPECT_TRUE(AnalyticsClient::Failing());
    EXPECT_EQ(Trace::TakeCaptured().size(), 3u + 1u);  // every event, and the one warning

    // With the file gone the next Send can create the folder itself; the test does not make it.
    std::filesystem::remove(dir.Path() / "blocked");
    AnalyticsClient::Send("level_finish", params);
    EXPECT_FALSE(AnalyticsClient::Failing());
    // Only the event sent after the recovery is in the file. The three that failed went to the
    // trace and are not written later.
    EXPECT_EQ(Lines(dir.Path() / "blocked" / "analytics.ndjson").size(), 1u);

    std::filesystem::remove_all(dir.Path() / "blocked");
    dir.Write("blocked", "not a folder");
    AnalyticsClient::Send("level_start", params);
    EXPECT_EQ(Log::WarningCount(), 2);  // a new failure after a recovery warns again
    std::filesystem::remove(dir.Path() / "blocked");
    AnalyticsClient::Send("level_start", params);
    EXPECT_FALSE(AnalyticsClient::Failing());
}

}  // namespace
}  // namespace Engine::Services
