// The delivery's rules on their own, driven as a sender drives them, with a clock of the test's and
// the answers it chooses: what to post and when, how long to wait, and (where the events file has
// no other writer) the delivered lines dropped from the file without losing an undelivered one.
#include "engine/services/detail/DeliveryQueue.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/services/DiskFiles.h"
#include "support/TempDir.h"

namespace Engine::Services::Detail {
namespace {

using Step = DeliveryQueue::Step;

std::string Line(const std::string& name) {
    return R"({"time":1,"name":")" + name + R"(","params":{},"id":")" + name + "\"}\n";
}

std::vector<std::string> Names(const Step& step) {
    std::vector<std::string> out;
    if (step.kind != Step::Kind::Post) return out;
    for (const auto& e : nlohmann::json::parse(step.body)) out.push_back(e["name"]);
    return out;
}

class DeliveryQueueTest : public ::testing::Test {
protected:
    AnalyticsDeliverySettings Settings() const {
        AnalyticsDeliverySettings s;
        s.endpoint = "http://127.0.0.1:9/events";
        s.batchSize = 2;
        s.flushSeconds = 5;
        s.retrySeconds = 2;
        s.maxRetrySeconds = 8;
        return s;
    }
    DeliveryQueue Queue(bool dropDelivered = false) {
        return DeliveryQueue(
            Settings(), file,
            [this](bool warning, const std::string& text) { (warning ? warnings : notes).push_back(text); },
            dropDelivered);
    }
    void Append(const std::vector<std::string>& names) {
        std::string lines;
        for (const auto& n : names) lines += Line(n);
        std::string why, note;
        ASSERT_TRUE(DiskFiles::AppendLines(file, lines, why, note)) << why;
    }
    std::string Text(const std::filesystem::path& p) const {
        std::ifstream in(p, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }
    uint64_t Sent() const { return AnalyticsDelivery::SentBytes(file); }

    TestSupport::TempDir dir;
    std::filesystem::path file = dir.Path() / "analytics.ndjson";
    std::vector<std::string> warnings, notes;
};

// Batches of at most batchSize go one after the other while each is accepted; then the queue waits
// for events, lets the first new one gather company for the flush time, and sends a full batch at once.
TEST_F(DeliveryQueueTest, PostsBatchesThenWaitsForEventsAndLetsThemGather) {
    Append({"a", "b", "c"});
    DeliveryQueue q = Queue();
    Step s = q.Next(0);
    EXPECT_EQ(Names(s), (std::vector<std::string>{"a", "b"}));
    EXPECT_TRUE(q.Posting());
    EXPECT_EQ(q.Next(0).kind, Step::Kind::Wait) << "nothing more while a post waits for its answer";
    q.Answered(204, 0);
    EXPECT_EQ(Names(q.Next(0)), (std::vector<std::string>{"c"}));
    EXPECT_EQ(Sent(), Line("a").size() + Line("b").size()) << "kept before the next batch went";
    q.Answered(200, 0);

    s = q.Next(1);
    EXPECT_EQ(s.kind, Step::Kind::Wait);
    EXPECT_EQ(s.until, DeliveryQueue::kForever);
    EXPECT_EQ(s.wakeAfter, 1);
    EXPECT_EQ(Sent(), Text(file).size());

    Append({"d"});
    q.Appended(1, 10);
    s = q.Next(10);
    EXPECT_EQ(s.kind, Step::Kind::Wait);
    EXPECT_EQ(s.until, 15);
    EXPECT_EQ(s.wakeAfter, 1) << "one more event fills the batch";
    EXPECT_EQ(Names(q.Next(15)), (std::vector<std::string>{"d"}));
    q.Answered(200, 15);
    EXPECT_EQ(q.Next(15).until, DeliveryQueue::kForever);

    Append({"e", "f"});
    q.Appended(1, 20);
    q.Appended(1, 20);
    EXPECT_EQ(Names(q.Next(20)), (std::vector<std::string>{"e", "f"})) << "a full batch does not wait";
    EXPECT_TRUE(warnings.empty());
}

// A refused batch goes again, the same, after a pause that doubles up to its cap; new events do not
// cut the pause short; one warning for the stretch of failures and a note when it ends. An
// acceptance starts the pauses over.
TEST_F(DeliveryQueueTest, RetriesTheSameBatchAfterDoublingPauses) {
    Append({"a"});
    DeliveryQueue q = Queue();
    const std::string body = q.Next(0).body;
    double now = 0;
    std::vector<double> pauses;
    for (long status : {503L, 0L, 500L, 404L, 503L}) {
        q.Answered(status, now);
        Step s = q.Next(now);
        ASSERT_EQ(s.kind, Step::Kind::Wait);
        EXPECT_EQ(s.wakeAfter, 0);
        pauses.push_back(s.until - now);
        EXPECT_EQ(q.Next(s.until - 0.01).kind, Step::Kind::Wait);
        now = s.until;
        Step again = q.Next(now);
        ASSERT_EQ(again.kind, Step::Kind::Post);
        EXPECT_EQ(again.body, body);
    }
    EXPECT_EQ(pauses, (std::vector<double>{2, 4, 8, 8, 8}));
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("answered 503"), std::string::npos) << warnings[0];
    q.Answered(200, now);
    EXPECT_EQ(q.Next(now).until, DeliveryQueue::kForever);
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_NE(notes[0].find("accepts events again"), std::string::npos) << notes[0];

    Append({"b"});
    q.Appended(1, now);
    q.Next(now + 5);
    q.Answered(0, now + 5);
    EXPECT_EQ(q.Next(now + 5).until, now + 7) << "the pauses start over after an acceptance";
    EXPECT_NE(warnings.back().find("cannot be reached"), std::string::npos) << warnings.back();
}

// Where the file has no other writer, the delivered lines leave it once they are as many bytes as
// what stays: the file keeps exactly the undelivered lines, the position counts from its new start,
// and a new queue (the next start) goes on with the first undelivered event. Natively the file is
// never rewritten.
TEST_F(DeliveryQueueTest, DeliveredLinesAreDroppedOnlyWhereAsked) {
    for (bool drop : {false, true}) {
        SCOPED_TRACE(drop ? "dropping delivered lines" : "the file only grows");
        std::filesystem::remove(file);
        std::filesystem::remove(AnalyticsDelivery::CursorPath(file));
        Append({"a", "b", "c", "d", "e", "f"});
        const std::string whole = Text(file);
        {
            DeliveryQueue q = Queue(drop);
            q.Next(0);
            q.Answered(200, 0);  // a, b: fewer bytes than the four that stay
            EXPECT_EQ(Names(q.Next(0)), (std::vector<std::string>{"c", "d"}));
            EXPECT_EQ(Text(file), whole);
            q.Answered(200, 0);  // a-d: more than the two that stay
            EXPECT_EQ(Names(q.Next(0)), (std::vector<std::string>{"e", "f"}));
            if (drop) {
                EXPECT_EQ(Text(file), Line("e") + Line("f"));
                EXPECT_EQ(Sent(), 0u);
            } else {
                EXPECT_EQ(Text(file), whole);
                EXPECT_EQ(Sent(), whole.size() - Line("e").size() - Line("f").size());
            }
            // The game stops with e and f in flight, unanswered.
        }
        DeliveryQueue next = Queue(drop);
        EXPECT_EQ(Names(next.Next(0)), (std::vector<std::string>{"e", "f"}));
        next.Answered(200, 0);
        EXPECT_EQ(next.Next(0).until, DeliveryQueue::kForever);
        EXPECT_EQ(Text(file), drop ? std::string() : whole);
        EXPECT_EQ(Sent(), drop ? 0u : whole.size());
        Append({"g"});
        next.Appended(1, 0);
        EXPECT_EQ(Names(next.Next(5)), (std::vector<std::string>{"g"}));
    }
    EXPECT_TRUE(warnings.empty()) << warnings.front();
}

// An unfinished last line (a write cut short) stays when the delivered lines go, and the next
// append sets it aside as it always does; a file that cannot be replaced keeps everything, with the
// position it had, and says so once.
TEST_F(DeliveryQueueTest, DroppingKeepsAnUnfinishedLineAndLosesNothingWhenItFails) {
    Append({"a", "b"});
    { std::ofstream(file, std::ios::binary | std::ios::app) << R"({"time":1,"na)"; }
    DeliveryQueue q = Queue(true);
    EXPECT_EQ(Names(q.Next(0)), (std::vector<std::string>{"a", "b"}));
    q.Answered(200, 0);
    EXPECT_EQ(q.Next(0).until, DeliveryQueue::kForever);
    EXPECT_EQ(Text(file), R"({"time":1,"na)");
    EXPECT_EQ(Sent(), 0u);
    Append({"c"});
    EXPECT_EQ(Text(DiskFiles::TornPath(file)), "{\"time\":1,\"na\n");
    q.Appended(1, 0);
    EXPECT_EQ(Names(q.Next(5)), (std::vector<std::string>{"c"}));

    // A folder where the file's replacement would be written.
    std::filesystem::create_directories(file.string() + ".tmp");
    Append({"d", "e"});
    q.Answered(200, 5);
    const std::string before = Text(file);
    EXPECT_EQ(Names(q.Next(5)), (std::vector<std::string>{"d", "e"}));
    q.Answered(200, 5);
    q.Next(5);
    EXPECT_EQ(Text(file), before) << "nothing left the file";
    EXPECT_EQ(Sent(), Text(file).size());
    Append({"f"});
    q.Appended(1, 5);
    EXPECT_EQ(Names(q.Next(10)), (std::vector<std::string>{"f"}));
    q.Answered(200, 10);
    q.Next(10);
    EXPECT_EQ(Sent(), Text(file).size());
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("cannot drop the delivered events"), std::string::npos) << warnings[0];
}

}  // namespace
}  // namespace Engine::Services::Detail
