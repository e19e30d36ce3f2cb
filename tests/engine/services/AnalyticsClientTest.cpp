#include "engine/services/AnalyticsClient.h"

#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Trace.h"
#include "engine/services/DiskWriter.h"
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
    EXPECT_EQ(
        AnalyticsClient::Line(1700000000.25, "level_finish", params, "e-1"),
        R"({"time":1700000000.25,"name":"level_finish","params":)"
        R"({"level_count":3,"result":"win","connection":false,"level_name":null,"alpha":-7},"id":"e-1"})");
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
    DiskWriter::Instance().Wait();
    auto lines = Lines(dir.Path() / "save" / "analytics.ndjson");
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], first[0]);
    EXPECT_EQ(lines[1], first[1]);
    auto last = nlohmann::ordered_json::parse(lines[2]);
    EXPECT_EQ(last["name"], "video_ads_watch");
    EXPECT_EQ(last["params"].dump(), R"({"ad_type":"rewarded"})");
    EXPECT_GT(last["time"].get<double>(), 1.6e9);  // seconds since 1970
    // Every event has an id of its own.
    std::set<std::string> ids;
    for (const auto& line : lines) ids.insert(nlohmann::json::parse(line).value("id", ""));
    EXPECT_EQ(ids.size(), 3u);
    EXPECT_EQ(ids.count(""), 0u);

    // A store opened elsewhere in the same run takes the file beside it along.
    PreferenceStore::Open(dir.Path() / "other" / "prefs.json");
    EXPECT_EQ(AnalyticsClient::FilePath(), dir.Path() / "other" / "analytics.ndjson");
    PreferenceStore::Open({});
    EXPECT_TRUE(AnalyticsClient::FilePath().empty());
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

// A folder that cannot be written (a full disk alike): the events wait in memory, one warning is
// said, and they are all written, in order, once the folder can be written again.
TEST_F(AnalyticsClientTest, EventsWaitWhileTheFolderIsUnwritableAndAreWrittenOnceItIs) {
    DiskWriter& writer = DiskWriter::Instance();
    double now = 0;
    writer.SetClock([&] { return now; });
    auto frame = [&] {
        writer.Update();
        writer.Wait();
        writer.Update();
    };
    // A regular file where the save folder should be: nothing can be created inside it.
    dir.Write("blocked", "not a folder");
    PreferenceStore::Open(dir.Path() / "blocked" / "prefs.json");
    for (int i = 0; i < 3; ++i)
        EXPECT_NO_THROW(AnalyticsClient::Send("level_start", {{"i", static_cast<int32_t>(i)}}));
    frame();
    EXPECT_EQ(Log::WarningCount(), 1);
    EXPECT_TRUE(AnalyticsClient::Failing());
    EXPECT_EQ(Trace::TakeCaptured().size(), 3u + 1u);  // every event, and the one warning

    std::filesystem::remove(dir.Path() / "blocked");
    AnalyticsClient::Send("level_finish", {{"i", 3}});
    frame();
    EXPECT_TRUE(AnalyticsClient::Failing()) << "tried again before the retry was due";
    now += DiskWriter::kRetrySeconds;
    frame();
    EXPECT_FALSE(AnalyticsClient::Failing());
    auto lines = Lines(dir.Path() / "blocked" / "analytics.ndjson");
    ASSERT_EQ(lines.size(), 4u);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(nlohmann::json::parse(lines[i])["params"]["i"], i);
    EXPECT_EQ(Log::WarningCount(), 1);
    writer.SetClock({});
}

// A write cut short in an earlier run (a full disk, a crash) left a torn last line: it is set aside,
// said once, and the next event starts on a line of its own instead of being glued onto it.
TEST_F(AnalyticsClientTest, TornLastLineIsSetAsideBeforeTheNextEvent) {
    const std::string whole = R"({"time":1,"name":"level_start","params":{}})";
    auto file = dir.Write("analytics.ndjson", whole + "\n" + R"({"time":2,"name":"lev)");
    PreferenceStore::Open(dir.Path() / "prefs.json");
    AnalyticsClient::Send("level_finish", params);
    DiskWriter::Instance().Wait();
    DiskWriter::Instance().Update();
    auto lines = Lines(file);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], whole);
    EXPECT_EQ(nlohmann::json::parse(lines[1])["name"], "level_finish");
    EXPECT_EQ(Lines(dir.Path() / "analytics.ndjson.torn"),
              (std::vector<std::string>{R"({"time":2,"name":"lev)"}));
    EXPECT_EQ(Log::WarningCount(), 1);
}

}  // namespace
}  // namespace Engine::Services
