#include "engine/services/DiskWriter.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/TempDir.h"

namespace Engine::Services {
namespace {

using Kind = DiskWriter::Report::Kind;

std::string Read(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The same cases for the writer with its thread and for the one without (the browser's).
class DiskWriterTest : public ::testing::TestWithParam<bool> {
protected:
    DiskWriterTest() : writer(GetParam()) {
        writer.SetClock([this] { return now; });
    }
    // Hears `file`'s reports.
    void Listen(const std::filesystem::path& file) {
        writer.SetReporter(file, [this](const DiskWriter::Report& r) { reports.push_back(r); });
    }
    // One frame: due retries start, the writes end, their reports arrive.
    void Frame() {
        writer.Update();
        writer.Wait();
        writer.Update();
    }
    int Count(Kind kind) const {
        int n = 0;
        for (const auto& r : reports) n += r.kind == kind;
        return n;
    }

    TestSupport::TempDir dir;
    double now = 0;
    std::vector<DiskWriter::Report> reports;
    DiskWriter writer;
};

TEST_P(DiskWriterTest, WritesInOrderAndTheLatestReplacementWins) {
    const auto save = dir.Path() / "saves" / "prefs.json";
    const auto log = dir.Path() / "saves" / "events.ndjson";
    Listen(log);
    for (int i = 0; i < 20; ++i) {
        writer.Replace(save, "{\"n\": " + std::to_string(i) + "}\n");
        writer.Append(log, std::to_string(i) + "\n");
    }
    Frame();
    EXPECT_EQ(Read(save), "{\"n\": 19}\n");
    std::string expected;
    for (int i = 0; i < 20; ++i) expected += std::to_string(i) + "\n";
    EXPECT_EQ(Read(log), expected);
    EXPECT_FALSE(std::filesystem::exists(save.string() + ".tmp"));
    EXPECT_FALSE(writer.Pending(save));
    ASSERT_GE(Count(Kind::Written), 1);
    EXPECT_EQ(Count(Kind::Failing), 0);
}

// A folder that cannot be written: one report, the bytes wait, a retry every kRetrySeconds, and
// once it works everything is there, in order. Appends beyond the queue's bound drop the oldest.
TEST_P(DiskWriterTest, FailingWritesWaitForTheirRetryAndLoseOnlyWhatOverflows) {
    const auto blocker = dir.Write("saves", "a file where the folder should be");
    const auto log = blocker / "events.ndjson";
    Listen(log);
    writer.Append(log, "first\n");
    Frame();
    EXPECT_TRUE(writer.Failing(log));
    EXPECT_EQ(Count(Kind::Failing), 1);
    const std::string big(DiskWriter::kMaxQueuedBytes / 4, 'x');
    for (int i = 0; i < 6; ++i) writer.Append(log, std::to_string(i) + big + "\n");
    std::filesystem::remove(blocker);
    now += DiskWriter::kRetrySeconds / 2;
    Frame();
    EXPECT_TRUE(writer.Failing(log)) << "tried again before the retry was due";
    now += DiskWriter::kRetrySeconds;
    Frame();
    EXPECT_FALSE(writer.Failing(log));
    EXPECT_EQ(Count(Kind::Failing), 1);
    EXPECT_EQ(Count(Kind::Restored), 1);
    ASSERT_EQ(Count(Kind::Dropped), 1);
    size_t dropped = 0;
    for (const auto& r : reports)
        if (r.kind == Kind::Dropped) dropped = r.count;
    // Four quarters fit with room to spare for none: "first" and the oldest three went.
    std::string expected;
    for (int i = static_cast<int>(dropped) - 1; i < 6; ++i) expected += std::to_string(i) + big + "\n";
    EXPECT_EQ(dropped, 4u);
    EXPECT_EQ(Read(log), expected);
}

// The end: what is queued is tried once more without waiting for its retry, and written.
TEST_P(DiskWriterTest, FlushTriesOnceMoreAndTheEndWritesWhatIsQueued) {
    const auto blocker = dir.Write("saves", "x");
    const auto save = blocker / "prefs.json";
    writer.Replace(save, "one");
    Frame();
    ASSERT_TRUE(writer.Failing(save));
    std::filesystem::remove(blocker);
    writer.Flush();
    EXPECT_EQ(Read(save), "one");
    {
        DiskWriter last(GetParam());
        last.Replace(save, "two");
        last.Append(dir.Path() / "events.ndjson", "line\n");
    }
    EXPECT_EQ(Read(save), "two");
    EXPECT_EQ(Read(dir.Path() / "events.ndjson"), "line\n");
}

// A write cut short (here by a file size limit, as a full disk cuts it) leaves no part of its line;
// a torn last line left by someone else is set aside, with a note, before new lines go in.
TEST_P(DiskWriterTest, AppendLeavesNoTornLineAndSetsAsideOneItFinds) {
    const auto log = dir.Write("events.ndjson", "whole\n");
    Listen(log);
    struct sigaction ignore {
    }, previous{};
    ignore.sa_handler = SIG_IGN;
    sigaction(SIGXFSZ, &ignore, &previous);
    rlimit before{};
    getrlimit(RLIMIT_FSIZE, &before);
    rlimit limit = before;
    limit.rlim_cur = 64;
    setrlimit(RLIMIT_FSIZE, &limit);
    writer.Append(log, std::string(100, 'y') + "\n");
    writer.Wait();
    setrlimit(RLIMIT_FSIZE, &before);
    sigaction(SIGXFSZ, &previous, nullptr);
    writer.Update();
    EXPECT_EQ(Read(log), "whole\n");
    EXPECT_EQ(Count(Kind::Failing), 1);
    writer.Flush();
    EXPECT_EQ(Read(log), "whole\n" + std::string(100, 'y') + "\n");

    std::ofstream(log, std::ios::app) << "{\"torn";
    writer.Append(log, "next\n");
    Frame();
    EXPECT_EQ(Read(log), "whole\n" + std::string(100, 'y') + "\nnext\n");
    EXPECT_EQ(Read(dir.Path() / "events.ndjson.torn"), "{\"torn\n");
    ASSERT_EQ(Count(Kind::Note), 1);
    for (const auto& r : reports)
        if (r.kind == Kind::Note) EXPECT_NE(r.text.find("torn"), std::string::npos) << r.text;
}

INSTANTIATE_TEST_SUITE_P(Forms, DiskWriterTest, ::testing::Values(true, false),
                         [](const auto& info) { return std::string(info.param ? "Threaded" : "Inline"); });

}  // namespace
}  // namespace Engine::Services
