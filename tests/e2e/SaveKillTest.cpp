// The game killed (SIGKILL) at random moments while it goes from level to level, saving as it goes:
// after every kill the save still reads as a store and holds at least the progress it held before
// (level number, coins). BRIMVALE_KILL_TRIALS sets the number of trials (scripts/fuzz runs many),
// BRIMVALE_KILL_SEED the seed of the kill moments.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "support/TempDir.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {
unsigned EnvNumber(const char* name, unsigned fallback) {
    const char* v = std::getenv(name);
    return v && *v ? static_cast<unsigned>(std::strtoul(v, nullptr, 10)) : fallback;
}

std::string ReadFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

struct Progress {
    int level = 0;
    long long coins = 0;
};

// The save as the store writes it: {"version": 1, "values": {...}} with whole-number progress.
::testing::AssertionResult ReadProgress(const fs::path& file, Progress& out) {
    const std::string text = ReadFile(file);
    nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object() || !doc.contains("values") || !doc["values"].is_object())
        return ::testing::AssertionFailure() << "the save does not parse as a store:\n" << text;
    const auto& v = doc["values"];
    if (!v.contains("TmpLevel") || !v["TmpLevel"].is_number_integer() || !v.contains("TmpCoins") ||
        !v["TmpCoins"].is_number_integer())
        return ::testing::AssertionFailure() << "the save lacks its level or coins:\n" << text;
    out.level = v["TmpLevel"].get<int>();
    out.coins = v["TmpCoins"].get<long long>();
    return ::testing::AssertionSuccess();
}

// Starts the game headless with its trace on a pipe and its messages in `errors`; returns its pid
// and the pipe's read end.
pid_t StartGame(const std::vector<std::string>& args, const fs::path& errors, int& traceFd) {
    int fds[2];
    if (pipe(fds) != 0) return -1;
    pid_t pid = fork();
    if (pid == 0) {
        dup2(fds[1], STDOUT_FILENO);
        int err = open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (err >= 0) dup2(err, STDERR_FILENO);
        close(fds[0]);
        close(fds[1]);
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        _exit(127);
    }
    close(fds[1]);
    traceFd = fds[0];
    return pid;
}

// Reads trace text until `count` lines holding `event` have arrived; false on end of output or
// after `limit`.
bool WaitForEvents(int fd, const std::string& event, int count, std::string& buffer,
                   std::chrono::milliseconds limit) {
    const auto until = Clock::now() + limit;
    const std::string needle = "\"event\":\"" + event + "\"";
    auto seen = [&] {
        int n = 0;
        for (size_t at = buffer.find(needle); at != std::string::npos; at = buffer.find(needle, at + 1)) ++n;
        return n;
    };
    while (seen() < count) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now()).count();
        if (left <= 0) return false;
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, static_cast<int>(left)) <= 0) return false;
        char chunk[4096];
        ssize_t n = read(fd, chunk, sizeof chunk);
        if (n <= 0) return false;
        buffer.append(chunk, static_cast<size_t>(n));
    }
    return true;
}
}  // namespace

TEST(SaveKill, ProgressSurvivesKillsAtRandomMomentsOfSaving) {
    const unsigned trials = EnvNumber("BRIMVALE_KILL_TRIALS", 25);
    const unsigned seed = EnvNumber("BRIMVALE_KILL_SEED", 2026);
    std::mt19937 random(seed);
    TestSupport::TempDir dir;
    const fs::path save = dir.Path() / "prefs.json";
    dir.Write("prefs.json", R"({"version": 1, "values": {"TmpLevel": 0, "TmpCoins": 250}})");
    // A level change every half second of game time: headless, that is a save every few
    // milliseconds of real time.
    std::string input = "[";
    for (int i = 0; i < 200; ++i)
        input +=
            (i ? ", " : "") + std::string("{\"t\": ") + std::to_string(0.1 + i * 0.5) + ", \"key\": \"N\"}";
    dir.Write("input.json", input + "]");
    const std::vector<std::string> args = {BRIMVALE_BINARY, "--headless",
                                           "--seconds",     "100",
                                           "--trace",       "-",
                                           "--prefs",       save.string(),
                                           "--input",       (dir.Path() / "input.json").string(),
                                           "--assets",      BRIMVALE_ASSETS_DIR};

    Progress before;
    ASSERT_TRUE(ReadProgress(save, before));
    const Progress first = before;
    unsigned killedInsideWrite = 0;
    for (unsigned trial = 0; trial < trials; ++trial) {
        SCOPED_TRACE("trial " + std::to_string(trial) + " of seed " + std::to_string(seed));
        int fd = -1;
        pid_t pid = StartGame(args, dir.Path() / "errors.txt", fd);
        ASSERT_GT(pid, 0);
        std::string trace;
        // After one to three saves, at a random moment of the next save interval (as long as the
        // saves so far took each, so the kill lands alike on a fast or a slow machine).
        const int saves = std::uniform_int_distribution<int>(1, 3)(random);
        const bool started = WaitForEvents(fd, "level_loaded", 1, trace, std::chrono::seconds(20));
        const auto from = Clock::now();
        const bool saved =
            started && WaitForEvents(fd, "prefs_saved", saves, trace, std::chrono::seconds(20));
        const auto interval =
            std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - from) / saves;
        if (saved)
            std::this_thread::sleep_for(std::chrono::microseconds(
                std::uniform_int_distribution<long long>(0, interval.count())(random)));
        kill(pid, SIGKILL);
        int status = 0;
        waitpid(pid, &status, 0);
        close(fd);
        const std::string messages = ReadFile(dir.Path() / "errors.txt");
        ASSERT_TRUE(started) << "the game loaded no level:\n" << messages;
        ASSERT_TRUE(saved) << "the game saved no progress:\n" << messages;
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the game ended before the kill:\n"
                                                                        << messages;
        if (fs::exists(fs::path(save.string() + ".tmp"))) ++killedInsideWrite;

        Progress after;
        ASSERT_TRUE(ReadProgress(save, after));
        EXPECT_GE(after.level, before.level) << "the level went back";
        EXPECT_GE(after.coins, before.coins) << "coins were lost";
        before = after;
    }
    for (const auto& e : fs::directory_iterator(dir.Path()))
        EXPECT_EQ(e.path().string().find(".corrupt"), std::string::npos)
            << "a save was found unreadable: " << e.path().filename();
    EXPECT_GT(before.level, first.level) << "no trial got as far as a save";
    std::printf("%u kill trials: level %d -> %d, coins %lld -> %lld, %u killed inside a write\n", trials,
                first.level, before.level, first.coins, before.coins, killedInsideWrite);
}
