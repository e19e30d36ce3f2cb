/*
 * Runs the delivery of the events file against a local HTTP server and checks what arrives and how
 * far the file counts as sent. Events go through AnalyticsClient into the file; delivery posts
 * them from there as JSON arrays and keeps a byte position per file, which is what lets a later
 * run continue where the last one ended. The tests wait for the server to record requests, then
 * call Stop before they look at that position. Settings parsing is tested on its own, without a
 * server.
 */
#include "engine/services/AnalyticsDelivery.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <string>
#include <vector>

#include "LoopbackHttpServer.h"
#include "engine/services/AnalyticsClient.h"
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
        // Delivery works on the events file in dir, so it stops before the store closes and the
        // folder is deleted.
        AnalyticsDelivery::Stop();
        PreferenceStore::Close();
    }
    AnalyticsDeliverySettings Settings(const std::string& url, int batch = 50) {
        AnalyticsDeliverySettings s;
        s.endpoint = url;
        s.batchSize = batch;
        // Short waits here and for the retries keep each test well inside the 30 seconds that
        // WaitFor allows.
        s.flushSeconds = 0.05;
        // Generous: a request that times out on a busy machine after the server took it is sent
        // again, and the exact counts below would see it twice.
        s.timeoutSeconds = 20;
        s.retrySeconds = 0.05;
        s.maxRetrySeconds = 0.2;
        return s;
    }
    void SendNamed(const std::vector<std::string>& names) {
        // The parameter is the length of the name, so "level_start" carries 11.
        for (const auto& n : names) AnalyticsClient::Send(n, {{"n", static_cast<int32_t>(n.size())}});
    }
    std::filesystem::path File() const { return AnalyticsClient::FilePath(); }
    uint64_t FileSize() const { return std::filesystem::file_size(File()); }

    TestSupport::TempDir dir;
};

TEST_F(AnalyticsDeliveryTest, PostsEveryEventInOrderInBoundedJsonBatches) {
    LoopbackHttpServer server;
    AnalyticsDelivery::Start(Settings(server.Url(), 2), File());
    SendNamed({"a", "b", "c", "d", "e"});
    // Five events with two per batch need at least three requests. The exact number depends on
    // when a flush falls between two sends, so only the names are counted.
    ASSERT_TRUE(server.WaitFor([](const Requests& r) { return Names(r).size() == 5; }))
        << Names(server.Requests()).size();
    Requests requests = server.Requests();
    EXPECT_EQ(Names(requests), (std::vector<std::string>{"a", "b", "c", "d", "e"}));
    for (const auto& r : requests) {
        // With start position 0, rfind can only match at the very beginning, which makes this a
        // "starts with" check.
        EXPECT_EQ(r.head.rfind("POST /events HTTP/1.1", 0), 0u) << r.head;
        EXPECT_NE(r.head.find("Content-Type: application/json"), std::string::npos);
        EXPECT_LE(nlohmann::json::parse(r.body).size(), 2u);
        EXPECT_TRUE(nlohmann::json::parse(r.body)[0].contains("params"));
    }
    // The server records a request before it answers, so WaitFor can return while the client still
    // waits for the last reply. The position is therefore compared after Stop.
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
    // Four pieces: a complete event, a line cut off in the middle but ended by a newline, another
    // complete event, and a tail without a newline.
    std::string file = good1 + "\n" + "{\"time\":1,\"na\n" + good2 + "\n" + R"({"time":3,"name":"thr)";
    std::filesystem::path events = dir.Write("analytics.ndjson", file);
    LoopbackHttpServer server;
    AnalyticsDelivery::Start(Settings(server.Url()), events);
    ASSERT_TRUE(server.WaitFor([](const Requests& r) { return Names(r).size() == 2; }));
    AnalyticsDelivery::Stop();
    EXPECT_EQ(Names(server.Requests()), (std::vector<std::string>{"one", "two"}));
    // The position ends just behind the last newline. The torn line counts as passed, while the
    // unfinished tail stays unsent because the rest of it may still be written.
    EXPECT_EQ(AnalyticsDelivery::SentBytes(events), file.rfind('\n') + 1);
}

TEST_F(AnalyticsDeliveryTest, SettingsFallBackToSafeValues) {
    // Each row gives the settings text, the values expected from it and whether a warning is due.
    // A bad value falls back alone: a batch size of 0 becomes 50 while the endpoint of the same
    // row is kept. An empty endpoint is valid and gives no warning, but a scheme other than http
    // or https, or a value of the wrong type, does.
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
        {"[1, 2]", "", 50, true},
    };
    for (const auto& c : cases) {
        std::vector<std::string> warnings;
        AnalyticsDeliverySettings s =
            AnalyticsDeliverySettings::Parse(c.text, "project/analytics.json", warnings);
        EXPECT_EQ(s.endpoint, c.endpoint) << c.text;
        EXPECT_EQ(s.batchSize, c.batchSize) << c.text;
        EXPECT_EQ(!warnings.empty(), c.warns) << c.text;
        // Each warning must name the settings file, so that whoever reads the log knows what to
        // correct.
        for (const auto& w : warnings) EXPECT_NE(w.find("project/analytics.json"), std::string::npos) << w;
    }
    // The checked-in settings send nothing.
    AnalyticsDelivery::StartFromSettings("project/analytics.json", File());
    EXPECT_FALSE(AnalyticsDelivery::Running());
}

}  // namespace
}  // namespace Engine::Services
