#include "engine/services/AnalyticsDelivery.h"

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <filesystem>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "LoopbackHttpServer.h"
#include "engine/core/Log.h"
#include "engine/services/AnalyticsClient.h"
#include "engine/services/DiskWriter.h"
#include "engine/services/PreferenceStore.h"
#include "support/TempDir.h"

namespace Engine::Services {
namespace {

using TestSupport::LoopbackHttpServer;
using Requests = std::vector<LoopbackHttpServer::Request>;

// The event names posted so far, batch after batch.
std::vector<std::string> Names(const Requests& requests) {
    // Parsing without exceptions gives a discarded value for a bad body; that is not an array, so
    // the request adds no names. An event without a name shows up as "?".
    std::vector<std::string> out;
    for (const auto& r : requests) {
        nlohmann::json batch = nlohmann::json::parse(r.body, nullptr, false);
        if (!batch.is_array()) continue;
        for (const auto& e : batch) out.push_back(e.value("name", "?"));
    }
    return out;
}

class AnalyticsDeliveryTest : public ::testing::Test {
protected:
    void SetUp() override { PreferenceStore::Open(dir.Path() / "prefs.json"); }
    void TearDown() override {
        AnalyticsDelivery::Stop();
        AnalyticsDelivery::UseSettingsFile({});
        PreferenceStore::Close();
        Log::SetListener({});
    }
    AnalyticsDeliverySettings Settings(const std::string& url, int batch = 50) {
        AnalyticsDeliverySettings s;
        s.endpoint = url;
        s.batchSize = batch;
        s.flushSeconds = 0.05;
        // Generous: a request that times out on a busy machine after the server took it is sent
        // again, and the exact counts below would see it twice.
        s.timeoutSeconds = 20;
        s.retrySeconds = 0.05;
        s.maxRetrySeconds = 0.2;
        return s;
    }
    // Sends the events and lets the writer's reports reach the delivery, as a frame does.
    void SendNamed(const std::vector<std::string>& names) {
        for (const auto& n : names) AnalyticsClient::Send(n, {{"n", static_cast<int32_t>(n.size())}});
        DiskWriter::Instance().Wait();
        DiskWriter::Instance().Update();
    }
    std::filesystem::path File() const { return AnalyticsClient::FilePath(); }
    uint64_t FileSize() const { return std::filesystem::file_size(File()); }
    // Waits (bounded) until the delivered position recorded beside `events` is `bytes`.
    static bool WaitForSent(const std::filesystem::path& events, uint64_t bytes) {
        auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (AnalyticsDelivery::SentBytes(events) != bytes) {
            if (std::chrono::steady_clock::now() > end) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return true;
    }
    // The warnings the delivery said (it says them on the main thread).
    std::vector<std::string> Warnings() {
        AnalyticsDelivery::FlushMessages();
        return warnings;
    }
    void SetUpWarnings() {
        Log::SetListener([this](LogLevel level, std::string_view m) {
            if (level == LogLevel::Warning) warnings.emplace_back(m);
        });
    }
    std::vector<std::string> warnings;

    TestSupport::TempDir dir;
};

// The HTTP library (and the TLS stack under it) is opened by the first delivery, not at start:
// a run without an endpoint never holds it in memory.
TEST_F(AnalyticsDeliveryTest, OpensTheHttpLibraryOnlyToDeliver) {
    auto opened = [] {
        void* handle = dlopen("libcurl.so.4", RTLD_NOW | RTLD_NOLOAD);
        if (handle) dlclose(handle);
        return handle != nullptr;
    };
    ASSERT_FALSE(opened()) << "the test program links the HTTP library itself";
    AnalyticsDelivery::Start(Settings(""), File());
    SendNamed({"a"});
    EXPECT_FALSE(AnalyticsDelivery::Running());
    EXPECT_FALSE(opened());

    LoopbackHttpServer server;
    AnalyticsDelivery::Start(Settings(server.Url()), File());
    EXPECT_TRUE(opened());
    ASSERT_TRUE(server.WaitFor([](const Requests& r) { return Names(r).size() == 1; }));
}

TEST_F(AnalyticsDeliveryTest, PostsEveryEventInOrderInBoundedJsonBatches) {
    LoopbackHttpServer server;
    AnalyticsDelivery::Start(Settings(server.Url(), 2), File());
    SendNamed({"a", "b", "c", "d", "e"});
    ASSERT_TRUE(server.WaitFor([](const Requests& r) { return Names(r).size() == 5; }))
        << Names(server.Requests()).size();
    Requests requests = server.Requests();
    EXPECT_EQ(Names(requests), (std::vector<std::string>{"a", "b", "c", "d", "e"}));
    std::set<std::string> ids;
    for (const auto& r : requests) {
        EXPECT_EQ(r.head.rfind("POST /events HTTP/1.1", 0), 0u) << r.head;
        EXPECT_NE(r.head.find("Content-Type: application/json"), std::string::npos);
        EXPECT_LE(nlohmann::json::parse(r.body).size(), 2u);
        EXPECT_TRUE(nlohmann::json::parse(r.body)[0].contains("params"));
        for (const auto& e : nlohmann::json::parse(r.body)) ids.insert(e.value("id", ""));
    }
    EXPECT_EQ(ids.size(), 5u) << "every event carries an id of its own";
    EXPECT_EQ(ids.count(""), 0u);
    AnalyticsDelivery::Stop();
    EXPECT_EQ(AnalyticsDelivery::SentBytes(File()), FileSize());
}

TEST_F(AnalyticsDeliveryTest, UnsentEventsStayOnDiskAndGoOnceAfterARestart) {
    {
        // The last status of the script repeats, so this server refuses every request with 503.
        LoopbackHttpServer down({503});
        AnalyticsDelivery::Start(Settings(down.Url()), File());
        SendNamed({"level_start", "level_finish"});
        ASSERT_TRUE(down.WaitFor([](const Requests& r) { return r.size() >= 2; }));  // retried
        AnalyticsDelivery::Stop();
    }
    // A refused batch does not move the position, so both events are still due in the next run.
    EXPECT_EQ(AnalyticsDelivery::SentBytes(File()), 0u);
    // The game stopped; in the next run nothing at all was sent yet when the first new event comes.
    {
        AnalyticsDelivery::Start(Settings("http://127.0.0.1:9/events"), File());  // nothing listens
        // Appended behind the two unsent events, so the file now holds three lines with the
        // position still at 0.
        SendNamed({"video_ads_watch"});
        AnalyticsDelivery::Stop();
    }
    LoopbackHttpServer up;
    AnalyticsDelivery::Start(Settings(up.Url()), File());
    // Waits for three or more and then compares the whole list, so an event that was posted twice
    // fails the comparison.
    ASSERT_TRUE(up.WaitFor([](const Requests& r) { return Names(r).size() >= 3; }));
    EXPECT_EQ(Names(up.Requests()),
              (std::vector<std::string>{"level_start", "level_finish", "video_ads_watch"}));
    AnalyticsDelivery::Stop();
    // Counted after Stop, so no late request can change the number that the next run is measured
    // against.
    size_t requests = up.Requests().size();
    AnalyticsDelivery::Start(Settings(up.Url()), File());  // a third run sends nothing again
    SendNamed({"level_start"});
    ASSERT_TRUE(up.WaitFor([](const Requests& r) { return Names(r).size() == 4; }));
    // One more request with one more name: the restart continued from the stored position and did
    // not post the first three again.
    EXPECT_EQ(up.Requests().size(), requests + 1);
    EXPECT_EQ(Names(up.Requests()).back(), "level_start");
}

TEST_F(AnalyticsDeliveryTest, TornLinesAreSkippedAndAnUnfinishedLineWaits) {
    std::string good1 = R"({"time":1,"name":"one","params":{}})";
    std::string good2 = R"({"time":2,"name":"two","params":{}})";
    std::string file = good1 + "\n" + "{\"time\":1,\"na\n" + good2 + "\n" + R"({"time":3,"name":"thr)";
    std::filesystem::path events = dir.Write("analytics.ndjson", file);
    LoopbackHttpServer server;
    AnalyticsDelivery::Start(Settings(server.Url()), events);
    // Delivered up to the line still being written, and recorded so.
    ASSERT_TRUE(WaitForSent(events, file.rfind('\n') + 1)) << AnalyticsDelivery::SentBytes(events);
    AnalyticsDelivery::Stop();
    EXPECT_EQ(Names(server.Requests()), (std::vector<std::string>{"one", "two"}));
    EXPECT_EQ(AnalyticsDelivery::SentBytes(events), file.rfind('\n') + 1);
}

// A position that is not one says so and starts again from the top; one inside a line resumes at
// that line's start; one on a line start resumes there without a word.
TEST_F(AnalyticsDeliveryTest, CorruptPositionSaysSoAndResumesAtALineStartItAllows) {
    const std::string a = R"({"time":1,"name":"a","params":{},"id":"1"})";
    const std::string b = R"({"time":2,"name":"b","params":{},"id":"2"})";
    const std::string c = R"({"time":3,"name":"c","params":{},"id":"3"})";
    const std::string file = a + "\n" + b + "\n" + c + "\n";
    const std::string insideB = std::to_string(a.size() + 5),
                      startOfC = std::to_string(a.size() + b.size() + 2);
    struct Case {
        std::string position;
        std::vector<std::string> sent;
        const char* said;  // a part of the warning, or null
    } cases[] = {
        {"", {"a", "b", "c"}, "holds no position (empty)"},
        {"twelve\n", {"a", "b", "c"}, "holds no position"},
        {"-40\n", {"a", "b", "c"}, "holds no position"},
        {"184467440737095516160\n", {"a", "b", "c"}, "too large"},
        {"7\n", {"a", "b", "c"}, "inside the first line"},
        {insideB + "\n", {"b", "c"}, "inside a line"},
        {startOfC + "\n", {"c"}, nullptr},
    };
    SetUpWarnings();
    for (const auto& k : cases) {
        SCOPED_TRACE("position \"" + k.position + "\"");
        warnings.clear();
        std::filesystem::path events = dir.Write("analytics.ndjson", file);
        dir.Write("analytics.ndjson.sent", k.position);
        LoopbackHttpServer server;
        AnalyticsDelivery::Start(Settings(server.Url()), events);
        ASSERT_TRUE(WaitForSent(events, file.size()));
        AnalyticsDelivery::Stop();
        EXPECT_EQ(Names(server.Requests()), k.sent);
        std::vector<std::string> said = Warnings();
        if (!k.said) {
            EXPECT_TRUE(said.empty()) << said.front();
            continue;
        }
        ASSERT_EQ(said.size(), 1u);
        EXPECT_NE(said[0].find(k.said), std::string::npos) << said[0];
        EXPECT_NE(said[0].find("analytics.ndjson.sent"), std::string::npos) << said[0];
    }
}

// The position cannot be written: the batch the server took is not posted again and again; the
// delivery says so and waits, and goes on once the position can be kept.
TEST_F(AnalyticsDeliveryTest, PositionThatCannotBeWrittenPausesDeliveryInsteadOfPostingAgain) {
    SetUpWarnings();
    LoopbackHttpServer server;
    // A folder where the position's temporary file would go.
    const std::filesystem::path blocker = AnalyticsDelivery::CursorPath(File()).string() + ".tmp";
    std::filesystem::create_directories(blocker);
    AnalyticsDelivery::Start(Settings(server.Url()), File());
    SendNamed({"level_start"});
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (Warnings().empty() && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("cannot write"), std::string::npos) << warnings[0];
    std::filesystem::remove(blocker);
    ASSERT_TRUE(WaitForSent(File(), FileSize()));
    AnalyticsDelivery::Stop();
    EXPECT_EQ(server.Requests().size(), 1u) << "the accepted batch was posted again";
    EXPECT_EQ(warnings.size(), 1u);
}

// A stop while a post waits for its answer waits for it (up to the timeout), so an accepted batch
// is recorded and not sent again by the next run. An answer that comes after the timeout makes
// the batch go again: with the same ids, which the receiver drops.
TEST_F(AnalyticsDeliveryTest, StopWaitsForThePostInFlightAndARepostCarriesTheSameIds) {
    {
        LoopbackHttpServer slow;
        slow.SetAnswerDelays({0.3});
        // Both events are in the file before delivery starts, so that its first batch holds them
        // both however late its thread first reads.
        SendNamed({"level_start", "level_finish"});
        AnalyticsDelivery::Start(Settings(slow.Url()), File());
        ASSERT_TRUE(slow.WaitFor([](const Requests& r) { return !r.empty(); }));
        AnalyticsDelivery::Stop();
        EXPECT_EQ(AnalyticsDelivery::SentBytes(File()), FileSize());
        EXPECT_EQ(slow.Requests().size(), 1u);
    }
    LoopbackHttpServer late;
    late.SetAnswerDelays({1.0, 0});
    AnalyticsDeliverySettings s = Settings(late.Url());
    s.timeoutSeconds = 0.2;
    AnalyticsDelivery::Start(s, File());
    SendNamed({"video_ads_watch"});
    ASSERT_TRUE(WaitForSent(File(), FileSize()));
    AnalyticsDelivery::Stop();
    // However often it went (the server takes one at a time, so tries may pile up), it is the one
    // event under the one id.
    Requests requests = late.Requests();
    ASSERT_GE(requests.size(), 2u);
    std::set<std::string> ids;
    for (const auto& r : requests)
        for (const auto& e : nlohmann::json::parse(r.body)) {
            EXPECT_EQ(e["name"], "video_ads_watch");
            ids.insert(e.value("id", ""));
        }
    EXPECT_EQ(ids.size(), 1u);
}

TEST_F(AnalyticsDeliveryTest, SettingsFallBackToSafeValues) {
    struct Case {
        const char* text;
        std::string endpoint;
        int batchSize;
        bool warns;
    } cases[] = {
        {R"({"endpoint": ""})", "", 50, false},
        {R"({"endpoint": "https://collect.example/e", "batchSize": 10})", "https://collect.example/e", 10,
         false},
        {R"({"endpoint": "file:///etc/passwd"})", "", 50, true},
        {R"({"endpoint": 3})", "", 50, true},
        {R"({"endpoint": "http://h/e", "batchSize": 0})", "http://h/e", 50, true},
        {R"({"endpoint": "http://h/e", "retrySeconds": "soon"})", "http://h/e", 50, true},
        {R"({"endpoint": "http://h/e", "batchSize": 2.5})", "http://h/e", 50, true},
        // A misspelt field is not quietly left out: nothing is delivered, and it is said.
        {R"({"endpoint": "http://h/e", "batchSzie": 10})", "", 50, true},
        {"[1, 2]", "", 50, true},
        {"{\"endpoint\": ", "", 50, true},
    };
    for (const auto& c : cases) {
        std::vector<std::string> warnings;
        AnalyticsDeliverySettings s =
            AnalyticsDeliverySettings::Parse(c.text, "project/analytics.json", warnings);
        EXPECT_EQ(s.endpoint, c.endpoint) << c.text;
        EXPECT_EQ(s.batchSize, c.batchSize) << c.text;
        EXPECT_EQ(!warnings.empty(), c.warns) << c.text;
        for (const auto& w : warnings) EXPECT_NE(w.find("project/analytics.json"), std::string::npos) << w;
    }
    std::vector<std::string> said;
    AnalyticsDeliverySettings::Parse(R"({"endpoint": "http://h/e", "batchSzie": 10})",
                                     "project/analytics.json", said);
    ASSERT_EQ(said.size(), 1u);
    EXPECT_NE(said[0].find("\"batchSzie\""), std::string::npos) << said[0];
    said.clear();
    AnalyticsDeliverySettings::Parse("{\n  \"endpoint\": ,\n}", "project/analytics.json", said);
    ASSERT_EQ(said.size(), 1u);
    EXPECT_NE(said[0].find("line 2, column 15"), std::string::npos) << said[0];
    // The checked-in settings send nothing.
    AnalyticsDelivery::StartFromSettings("project/analytics.json", File());
    EXPECT_FALSE(AnalyticsDelivery::Running());
}

// The command line's settings file stands in for the game data's: its endpoint is the one posted
// to; one that cannot be read is said, naming it, and nothing is delivered.
TEST_F(AnalyticsDeliveryTest, AGivenSettingsFileReplacesTheProjectSettings) {
    SetUpWarnings();
    LoopbackHttpServer server;
    const std::filesystem::path given =
        dir.Write("delivery.json", R"({"endpoint": ")" + server.Url() + R"(", "flushSeconds": 0.05})");
    AnalyticsDelivery::UseSettingsFile(given);
    AnalyticsDelivery::StartFromSettings("project/analytics.json", File());
    EXPECT_TRUE(AnalyticsDelivery::Running());
    SendNamed({"level_start"});
    ASSERT_TRUE(server.WaitFor([](const Requests& r) { return Names(r).size() == 1; }));
    AnalyticsDelivery::Stop();

    AnalyticsDelivery::UseSettingsFile(dir.Path() / "missing.json");
    AnalyticsDelivery::StartFromSettings("project/analytics.json", File());
    AnalyticsDelivery::UseSettingsFile({});
    EXPECT_FALSE(AnalyticsDelivery::Running());
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("missing.json"), std::string::npos) << warnings[0];
}

}  // namespace
}  // namespace Engine::Services
