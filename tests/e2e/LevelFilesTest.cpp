// The checked-in level scenes are exactly what tools/make-levels makes from the maps in
// tools/levels: a map edited without rerunning the tool, or a hand edit of a scene, fails here. The
// tool also turns down maps a player could not finish.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "Headless.h"
#include "support/TempDir.h"

namespace {

struct ToolRun {
    int status;
    std::string output;
};

ToolRun RunLevelTool(const std::string& args) {
    const std::filesystem::path tool =
        std::filesystem::path(BRIMVALE_ASSETS_DIR).parent_path() / "tools" / "make-levels";
    FILE* p = popen(("python3 " + E2E::Quote(tool.string()) + " " + args + " 2>&1").c_str(), "r");
    if (p == nullptr) return {-1, "popen failed"};
    std::string output;
    char buf[1024];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) output.append(buf, n);
    return {pclose(p), output};
}

bool HavePython() {
    return std::system("python3 -c '' >/dev/null 2>&1") == 0;
}

}  // namespace

TEST(LevelFiles, MatchTheirGenerator) {
    if (!HavePython()) GTEST_SKIP() << "no python3 to run the generator";
    ToolRun r = RunLevelTool("--check");
    EXPECT_EQ(r.status, 0) << r.output;
}

// A map the player could not finish on foot is an error naming the map and the fault; a sound one
// becomes its scene.
TEST(LevelFiles, MapsThatCannotBePlayedAreTurnedDown) {
    if (!HavePython()) GTEST_SKIP() << "no python3 to run the generator";
    // A floor long enough to reach into the finish's landing platform, 15 m ahead of the finish.
    std::string longFloor;
    for (int row = 0; row < 36; ++row) longFloor += "0000\n";
    struct Case {
        const char* what;
        std::string map;
        const char* error;  // nullptr: the map is sound
    } cases[] = {
        {"sound", "0000\n0E00\n0000\n0S0F\n", nullptr},
        {"bridged island", "0000..2222\n0E00112222\n000011B222\n000011E222\n0S0F112222\n", nullptr},
        {"island across a gap", "0000..1111\n0S00..11E1\n0000..1111\nF000\n", "platform 1 cannot be reached"},
        {"touching at a corner only", "....1111\n....11E1\n0000\n0S0F\n", "platform 1 cannot be reached"},
        {"a one-metre join", "..1111\n..11E1\n0000\n0S0F\n", "platform 1 cannot be reached"},
        {"marker off the floor", "0000..E\n0S0F\n", "row 1, column 7: 'E' is not on a platform"},
        {"two spawns", "0000\n0E0S\n0S0F\n", "exactly one spawn"},
        {"no enemy", "0000\n0S0F\n", "no enemy"},
        {"unknown character", "0000\n0Q00\n0S0F\n0E00\n", "unknown map character 'Q'"},
        {"platform numbers with a hole", "0000\n0S0F\n2E22\n", "without holes"},
        {"landing platform blocked", longFloor + "0E00\n0S0F\n",
         "in the way of the finish's landing platform"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TestSupport::TempDir d;
        d.Write("maps/03.txt", "origin: -1 -1\nmap:\n" + c.map);
        std::filesystem::create_directories(d.Path() / "out");
        ToolRun r = RunLevelTool("--maps " + E2E::Quote((d.Path() / "maps").string()) + " --out " +
                                 E2E::Quote((d.Path() / "out").string()));
        if (c.error == nullptr) {
            EXPECT_EQ(r.status, 0) << r.output;
            EXPECT_TRUE(std::filesystem::exists(d.Path() / "out" / "NLevel 3.json"));
        } else {
            EXPECT_NE(r.status, 0);
            EXPECT_NE(r.output.find("03.txt"), std::string::npos) << r.output;
            EXPECT_NE(r.output.find(c.error), std::string::npos) << r.output;
            EXPECT_FALSE(std::filesystem::exists(d.Path() / "out" / "NLevel 3.json"));
        }
    }
}
