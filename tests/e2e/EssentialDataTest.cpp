// A data file the game cannot do without (the floor cubes' and the ragdolls' templates) that cannot
// be loaded stops the game with an error naming the file and the place, instead of a game that runs
// on without its ripples or its falls.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "Headless.h"
#include "support/TempDir.h"

namespace fs = std::filesystem;

namespace {
// A game data folder of links to the real one, but for `broken`, which holds `text`.
fs::path AssetsWith(const TestSupport::TempDir& dir, const std::string& broken, const std::string& text) {
    const fs::path source = BRIMVALE_ASSETS_DIR, assets = dir.Path() / "assets";
    for (const auto& e : fs::recursive_directory_iterator(source)) {
        const fs::path relative = fs::relative(e.path(), source), at = assets / relative;
        if (e.is_directory()) {
            fs::create_directories(at);
        } else if (relative != broken) {
            fs::create_symlink(e.path(), at);
        }
    }
    dir.Write("assets/" + broken, text);
    return assets;
}
}  // namespace

TEST(EssentialData, AMalformedCubeOrRagdollTemplateIsFatalAndNamed) {
    for (const std::string name : {"Cube", "Ragdoll"}) {
        SCOPED_TRACE(name);
        TestSupport::TempDir dir;
        const std::string file = "templates/" + name + ".json";
        const fs::path assets = AssetsWith(dir, file, "{\n  \"root\": {\n    \"name\": \"" + name + "\",,\n");
        auto r = E2E::RunGame(dir.Path(), {"--frames", "120", "--assets", assets.string()});
        EXPECT_EQ(r.status, 1) << r.output;
        EXPECT_NE(r.output.find("file '" + file + "', line 3, column"), std::string::npos) << r.output;
    }
}
