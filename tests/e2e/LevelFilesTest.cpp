// The checked-in level scenes are exactly what tools/make-levels makes from the maps in
// tools/levels: a map edited without rerunning the tool, or a hand edit of a scene, fails here.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "Headless.h"

TEST(LevelFiles, MatchTheirGenerator) {
    if (std::system("python3 -c '' >/dev/null 2>&1") != 0) GTEST_SKIP() << "no python3 to run the generator";
    const std::filesystem::path tool =
        std::filesystem::path(BRIMVALE_ASSETS_DIR).parent_path() / "tools" / "make-levels";
    FILE* p = popen(("python3 " + E2E::Quote(tool.string()) + " --check 2>&1").c_str(), "r");
    ASSERT_NE(p, nullptr);
    std::string output;
    char buf[1024];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) output.append(buf, n);
    EXPECT_EQ(pclose(p), 0) << output;
}
