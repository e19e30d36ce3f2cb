// The soak script over 30 levels: the bot plays them headless in one run, and the script passes
// only with a clean exit, no error event and resident memory after the last level within 10% of
// that after the 10th.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "Headless.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;

// The game's assets with the level loop cut to its first `scenes` level scenes (the rest of the
// current data cannot be walked through); every other file is a link to the real one.
fs::path LoopOf(const TestSupport::TempDir& d, int scenes) {
    const fs::path real = BRIMVALE_ASSETS_DIR, assets = d.Path() / "assets";
    fs::create_directories(assets / "scenes");
    for (auto& e : fs::directory_iterator(real))
        if (e.path().filename() != "scenes")
            fs::create_directory_symlink(e.path(), assets / e.path().filename());
    for (auto& e : fs::directory_iterator(real / "scenes"))
        if (e.path().filename() != "Main.json")
            fs::create_symlink(e.path(), assets / "scenes" / e.path().filename());
    nlohmann::json main = nlohmann::json::parse(std::ifstream(real / "scenes" / "Main.json"));
    bool set = false;
    for (auto& o : main["objects"])
        for (auto& c : o["components"])
            if (c.value("type", "") == "Brimvale::GameController") {
                c["_levelScenesCount"] = scenes;
                set = true;
            }
    EXPECT_TRUE(set) << "Main.json has no game controller";
    std::ofstream(assets / "scenes" / "Main.json") << main.dump(1);
    return assets;
}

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

TEST(Soak, ThirtyLevelsWithoutCrashErrorsOrMemoryGrowth) {
    TestSupport::TempDir d;
    const fs::path assets = LoopOf(d, 3);
    const fs::path script = fs::path(BRIMVALE_ASSETS_DIR).parent_path() / "scripts" / "soak";
    int status = -1;
    std::string out =
        RunScript("BRIMVALE_BINARY=" + E2E::Quote(BRIMVALE_BINARY) + " " + E2E::Quote(script.string()) +
                      " 30 --assets " + E2E::Quote(assets.string()),
                  status);
    std::printf("%s", out.c_str());
    EXPECT_EQ(status, 0) << out;
    EXPECT_NE(out.find("soak: 30 levels won"), std::string::npos) << out;
    EXPECT_NE(out.find("after level 10"), std::string::npos) << out;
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
