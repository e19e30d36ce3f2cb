// The checked-in models, controllers and their templates are sound glTF and JSON and exactly what
// tools/make-models makes now: an edit to the generator that was not rerun, or a hand edit of
// its output, fails here.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "Headless.h"

TEST(ModelFiles, MatchTheirGenerator) {
    if (std::system("python3 -c '' >/dev/null 2>&1") != 0) GTEST_SKIP() << "no python3 to run the generator";
    const std::filesystem::path tool =
        std::filesystem::path(BRIMVALE_ASSETS_DIR).parent_path() / "tools" / "make-models";
    FILE* p = popen(("python3 " + E2E::Quote(tool.string()) + " --check 2>&1").c_str(), "r");
    ASSERT_NE(p, nullptr);
    std::string output;
    char buf[1024];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) output.append(buf, n);
    EXPECT_EQ(pclose(p), 0) << output;
}
