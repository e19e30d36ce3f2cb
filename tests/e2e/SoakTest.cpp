// The soak script over 40 levels: the bot plays them headless in one run (every level scene, then
// the first of the loop again), and the script passes only with a clean exit, no error event and
// resident memory after the last level within 10% of that after the first loop.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "Headless.h"

namespace {

namespace fs = std::filesystem;

std::string RunScript(const std::string& cmd, int& status) {
    std::string out;
    FILE* p = popen((cmd + " 2>&1").c_str(), "r");
    if (!p) return out;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    int st = pclose(p);
    status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    return out;
}

}  // namespace

TEST(Soak, FortyLevelsWithoutCrashErrorsOrMemoryGrowth) {
    const fs::path script = fs::path(BRIMVALE_ASSETS_DIR).parent_path() / "scripts" / "soak";
    std::string env = "BRIMVALE_BINARY=" + E2E::Quote(BRIMVALE_BINARY) + " ";
#if defined(__SANITIZE_ADDRESS__)
    // AddressSanitizer keeps freed memory in a quarantine, so resident memory climbs with every
    // allocation until it is full: without one, the figures measure what the game keeps.
    const char* asan = std::getenv("ASAN_OPTIONS");
    env += "ASAN_OPTIONS=" + E2E::Quote(std::string(asan ? asan : "") + ":quarantine_size_mb=0") + " ";
#endif
    int status = -1;
    std::string out = RunScript(env + E2E::Quote(script.string()) + " 40", status);
    std::printf("%s", out.c_str());
    EXPECT_EQ(status, 0) << out;
    EXPECT_NE(out.find("soak: 40 levels won"), std::string::npos) << out;
    EXPECT_NE(out.find("after level 31"), std::string::npos) << out;
}

TEST(Soak, RejectsABadCount) {
    const fs::path script = fs::path(BRIMVALE_ASSETS_DIR).parent_path() / "scripts" / "soak";
    int status = -1;
    std::string out = RunScript(
        "BRIMVALE_BINARY=" + E2E::Quote(BRIMVALE_BINARY) + " " + E2E::Quote(script.string()) + " ten",
        status);
    EXPECT_EQ(status, 2);
    EXPECT_NE(out.find("whole number"), std::string::npos) << out;
}
