// The game binary, headless: boot, saves, scripted input, bad data.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <sstream>

#include "Headless.h"
#include "support/TempDir.h"

using E2E::RunGame;

namespace {
// Only builds the path and creates nothing, so a test that writes no prefs.json first starts the
// game without a save.
std::string Prefs(const TestSupport::TempDir& d) {
    return (d.Path() / "prefs.json").string();
}
// A file that can't be opened gives an empty string and no exception, so a missing file shows up
// later as a failed comparison or a JSON parse error.
std::string ReadFile(const std::filesystem::path& p) {
    std::ifstream in(p);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}
// Keeps trace order, so comparing the result with a list checks which scenes loaded, in what
// sequence, and that no others did.
std::vector<std::string> LoadedScenes(const E2E::Result& r) {
    std::vector<std::string> out;
    for (auto& e : r.Events("scene_loaded")) out.push_back(e["scene"]);
    return out;
}
}  // namespace

TEST(Boot, FreshInstallGoesThroughLoadingAndMainToTheTutorial) {
    TestSupport::TempDir d;
    auto r = RunGame(d.Path(), {"--frames", "30", "--prefs", Prefs(d)});
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_EQ(LoadedScenes(r), (std::vector<std::string>{"Loading", "Main", "NLevel 0"}));
    auto unloaded = r.Events("scene_unloaded");
    ASSERT_GE(unloaded.size(), 1u);
    // Only the first unload is pinned; later ones may follow.
    EXPECT_EQ(unloaded[0]["scene"], "Loading");
    auto level = r.Events("level_loaded");
    ASSERT_EQ(level.size(), 1u);
    EXPECT_EQ(level[0]["level"], 0);
    EXPECT_TRUE(r.Events("error").empty()) << r.output;
}

TEST(Boot, SameArgumentsWriteTheSameTrace) {
    // One directory per run, so that the second run can't pick up a save left by the first.
    TestSupport::TempDir a, b;
    auto ra = RunGame(a.Path(), {"--frames", "40", "--seed", "7", "--prefs", Prefs(a)});
    auto rb = RunGame(b.Path(), {"--frames", "40", "--seed", "7", "--prefs", Prefs(b)});
    ASSERT_EQ(ra.status, 0);
    EXPECT_EQ(E2E::WithoutWallClock(ra.trace), E2E::WithoutWallClock(rb.trace));
}

TEST(Boot, SavedLevelAndScriptedNextLevelKey) {
    TestSupport::TempDir d;
    // Past the thirty looping level scenes: level 32 plays the second of them.
    d.Write("prefs.json", R"({"version": 1, "values": {"TmpLevel": 32}})");
    // The key comes halfway through the one-second run, which leaves time for the next level to
    // load and be saved.
    d.Write("input.json", R"([{"t": 0.5, "key": "N"}])");
    auto r = RunGame(d.Path(),
                     {"--seconds", "1", "--prefs", Prefs(d), "--input", (d.Path() / "input.json").string()});
    ASSERT_EQ(r.status, 0) << r.output;
    auto level = r.Events("level_loaded");
    // One load for the saved level and one for the key press. The scene numbers below follow from
    // the thirty scenes: 32 - 30 = 2, then 33 - 30 = 3.
    ASSERT_EQ(level.size(), 2u);
    EXPECT_EQ(level[0]["scene"], "NLevel 2");
    EXPECT_EQ(level[1]["level"], 33);
    EXPECT_EQ(level[1]["scene"], "NLevel 3");
    EXPECT_FALSE(r.Events("prefs_saved").empty());
    // This is a plain text search, so it also depends on the save being written with one space
    // after the colon.
    EXPECT_NE(ReadFile(d.Path() / "prefs.json").find("\"TmpLevel\": 33"), std::string::npos);
}

TEST(Boot, CorruptSaveIsKeptAsideAndTheGameStartsFresh) {
    TestSupport::TempDir d;
    // The text stops before its two closing braces. The 3 can still be read, yet the game must
    // start at level 0 and not rescue it.
    d.Write("prefs.json", "{\"values\": {\"TmpLevel\": 3");
    auto r = RunGame(d.Path(), {"--frames", "20", "--prefs", Prefs(d)});
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_EQ(ReadFile(d.Path() / "prefs.json.corrupt"), "{\"values\": {\"TmpLevel\": 3");
    auto warnings = r.Events("warning");
    ASSERT_FALSE(warnings.empty());
    EXPECT_NE(warnings[0]["message"].get<std::string>().find("prefs.json"), std::string::npos);
    EXPECT_EQ(r.Events("level_loaded")[0]["level"], 0);
}

TEST(Boot, MalformedSceneFailsWithItsLocation) {
    TestSupport::TempDir d;
    // The whole tree is copied so that one scene can be overwritten without touching the real
    // assets.
    std::filesystem::copy(BRIMVALE_ASSETS_DIR, d.Path() / "assets", std::filesystem::copy_options::recursive);
    // A run with no save reaches level 0, so this scene is certain to be loaded.
    d.Write(
        "assets/scenes/NLevel 0.json",
        R"({"objects": [{"name": "Floor", "components": [{"type": "Brimvale::GameController", "_levelScenesCount": "five"}]}]})");
    auto r = RunGame(d.Path(),
                     {"--frames", "30", "--prefs", Prefs(d), "--assets", (d.Path() / "assets").string()});
    EXPECT_EQ(r.status, 1);
    // Each part is looked for separately, which leaves the message's wording and order free.
    for (const char* part :
         {"scenes/NLevel 0.json", "'Floor'", "Brimvale::GameController", "'_levelScenesCount'"})
        EXPECT_NE(r.output.find(part), std::string::npos) << r.output;
}

TEST(Boot, MalformedProjectRecordsAreFatalAndNamed) {
    struct Case {
        const char* file;
        // Edits the parsed JSON in place. The file stays valid JSON with a single wrong field, so
        // the failure comes from checking the record and not from parsing it.
        std::function<void(nlohmann::json&)> spoil;
        std::vector<std::string> mentions;
    } cases[] = {
        {"configs/FinishConfig.json",
         [](nlohmann::json& j) { j.erase("JumpDelay"); },
         {"configs/FinishConfig.json", "'JumpDelay'", "missing"}},
        {"configs/CoinsConfig.json",
         [](nlohmann::json& j) { j["TweenEase"] = "Wobbly"; },
         {"configs/CoinsConfig.json", "'TweenEase'", "Wobbly"}},
        {"configs/RootConfig.json",
         [](nlohmann::json& j) { j["Finish"] = 3; },
         {"configs/RootConfig.json", "'Finish'"}},
        {"configs/WaveConfig.json",
         [](nlohmann::json& j) { j["nCycles"] = 0; },
         {"configs/WaveConfig.json", "'nCycles'", "must be greater than 0"}},
        {"configs/WaveConfig.json",
         [](nlohmann::json& j) { j["WaveWidth_p"] = -0.2; },
         {"configs/WaveConfig.json", "'WaveWidth_p'", "must be greater than 0"}},
        {"configs/WaveConfig.json",
         [](nlohmann::json& j) { j["DirDevPow"] = 0; },
         {"configs/WaveConfig.json", "'DirDevPow'", "must be greater than 0"}},
        {"templates/ProjectContext.json",
         [](nlohmann::json& j) { j["root"]["components"][0].erase("_rootConfig"); },
         {"templates/ProjectContext.json", "Brimvale::Installers::ProjectInstaller", "'_rootConfig'"}},
    };
    for (const auto& c : cases) {
        // A new directory for each case keeps one spoiled file out of the next. The copy also
        // needs it, since without an overwrite option it throws on files that already exist.
        TestSupport::TempDir d;
        std::filesystem::copy(BRIMVALE_ASSETS_DIR, d.Path() / "assets",
                              std::filesystem::copy_options::recursive);
        // A wrong path in the table reads as empty text, which makes the parse throw, so the case
        // can't pass unnoticed.
        nlohmann::json data = nlohmann::json::parse(ReadFile(d.Path() / "assets" / c.file));
        // Erasing a key that isn't there does nothing. If a field is renamed in the assets, its
        // case here must follow, or the game runs on unspoiled data.
        c.spoil(data);
        d.Write(std::string("assets/") + c.file, data.dump(2));
        auto r = RunGame(d.Path(),
                         {"--frames", "30", "--prefs", Prefs(d), "--assets", (d.Path() / "assets").string()});
        EXPECT_EQ(r.status, 1) << c.file << "\n" << r.output;
        for (const auto& m : c.mentions)
            EXPECT_NE(r.output.find(m), std::string::npos) << r.output << " lacks " << m;
        // In Itanium-style mangling a nested name starts with N, then each part with its length:
        // Brimvale has 8 letters.
        EXPECT_EQ(r.output.find("N8Brimvale"), std::string::npos) << r.output;  // no mangled type names
        EXPECT_TRUE(r.Events("level_loaded").empty()) << c.file;  // no level plays on without them
    }
}

TEST(Boot, BadCommandLineAndInputScript) {
    TestSupport::TempDir d;
    auto r = RunGame(d.Path(), {"--frames", "ten"});
    // Status 2 is for a bad command line; bad data, such as the script below, ends with 1.
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.output.find("--frames"), std::string::npos);
    d.Write("bad.json", R"([{"t": "soon", "key": "N"}])");
    r = RunGame(d.Path(),
                {"--frames", "5", "--prefs", Prefs(d), "--input", (d.Path() / "bad.json").string()});
    EXPECT_EQ(r.status, 1);
    // Events are counted from 0, so this names the script's first and only entry.
    EXPECT_NE(r.output.find("event 0"), std::string::npos) << r.output;
}

// A charge above 1 (kills while the button was ready) is a charge like any other, and coins at the
// save's limit stay there when more are picked up: both come back as they went.
TEST(Boot, ASavedChargeAboveOneAndCoinsAtTheLimitComeBackAsTheyWent) {
    TestSupport::TempDir d;
    // 2147483647 is 2^31 - 1, the largest signed 32-bit value, so a single coin added without a
    // clamp would overflow it.
    d.Write("prefs.json",
            R"({"version": 1, "values": {"TmpLevel": 1, "TmpCoins": 2147483647, "TmpCharge": 1.6}})");
    // The menu's tap, a slash that kills the enemies ahead (their coins are picked up at once), then
    // the next level, which saves.
    d.Write("input.json", R"([{"t": 0.6, "pointer": "down", "x": 0.5, "y": 0.5}, {"t": 0.65, "pointer": "up"},
                              {"t": 0.8, "pointer": "down", "x": 0.5, "y": 0.75},
                              {"t": 0.85, "pointer": "move", "x": 0.5, "y": 0.6},
                              {"t": 1.1, "pointer": "up"}, {"t": 3.0, "key": "N"}])");
    auto r = RunGame(d.Path(),
                     {"--seconds", "4", "--prefs", Prefs(d), "--input", (d.Path() / "input.json").string()});
    ASSERT_EQ(r.status, 0) << r.output;
    // A complaint about the saved charge would be expected to name its key.
    EXPECT_EQ(r.output.find("TmpCharge"), std::string::npos) << r.output;
    auto coins = r.Events("coins");
    // With no coin events the loop below would check nothing and still pass.
    ASSERT_FALSE(coins.empty()) << "no coin was picked up";
    for (auto& c : coins) EXPECT_EQ(c["total"], 2147483647) << c;
    ASSERT_EQ(r.Events("level_closed").size(), 1u);
    const nlohmann::json values = nlohmann::json::parse(ReadFile(d.Path() / "prefs.json"))["values"];
    EXPECT_EQ(values["TmpLevel"], 2);
    EXPECT_EQ(values["TmpCoins"], 2147483647);
    // A lower bound, because the kills may add to the charge. Cutting it to 1 on load or save
    // would fail here, while the 1e-6 allows for rounding.
    EXPECT_GE(values["TmpCharge"].get<double>(), 1.6 - 1e-6);
}
