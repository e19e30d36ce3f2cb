// The autoplay bot in headless runs: it starts each level scene from the main menu, clears it the
// way the level ends (odd levels through the finish run and its tap-fast meter, even ones at once),
// presses on through the win screen, and `--levels N` ends the run with status 0 once N are won.
// Every finish leap lands on its platform; the dead lie down or go under; every moment is heard.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "Headless.h"
#include "support/TempDir.h"

using E2E::RunGame;
using nlohmann::json;

namespace {

// Level numbers of the level scenes in the game's data ("NLevel <n>.json").
std::vector<int> LevelScenes() {
    std::vector<int> out;
    for (auto& entry :
         std::filesystem::directory_iterator(std::filesystem::path(BRIMVALE_ASSETS_DIR) / "scenes")) {
        std::string name = entry.path().stem().string();
        if (name.starts_with("NLevel ")) out.push_back(std::stoi(name.substr(7)));
    }
    std::sort(out.begin(), out.end());
    return out;
}

// A finish leap's landing, against the platform the leap was aimed at (its resting box): on its top,
// inside its edges. Fails (and returns false) when the level has no leap or no landing.
bool LandedOnThePlatform(const std::vector<json>& trace) {
    json jump, landed;
    for (const json& e : trace) {
        if (e["event"] == "finish_jump") jump = e;
        if (e["event"] == "finish_landed") landed = e;
    }
    if (jump.is_null() || landed.is_null()) {
        ADD_FAILURE() << "no finish leap " << (jump.is_null() ? "taken" : "landed");
        return false;
    }
    bool on = true;
    const json &pos = landed["pos"], &centre = jump["platform"], &size = jump["platformSize"];
    for (int axis : {0, 2}) {
        const double off = std::abs(pos[axis].get<double>() - centre[axis].get<double>());
        EXPECT_LT(off, size[axis].get<double>() / 2)
            << "axis " << axis << ": landed at " << pos << " on " << centre << " sized " << size;
        on = on && off < size[axis].get<double>() / 2;
    }
    const double top = centre[1].get<double>() + size[1].get<double>() / 2;
    EXPECT_NEAR(pos[1].get<double>(), top, 0.1) << "feet on the platform's top";
    return on;
}

// The dead of one level: each one that came to rest lies down (its hips well below their standing
// height: no corpse stands or hangs at hip height), and each one that fell below the platforms
// went under with a splash. Returns the number of splashes.
int ExpectTheDeadLieOrSink(const std::vector<json>& trace) {
    std::vector<std::string> sank;
    for (const json& e : trace)
        if (e["event"] == "splash") sank.push_back(e["object"]);
    for (const json& e : trace) {
        if (e["event"] != "ragdoll_rest") continue;
        const double height = e["height"], standing = e["standing"];
        EXPECT_LT(height, 0.6 * standing) << e;
        const bool under = std::find(sank.begin(), sank.end(), e["object"]) != sank.end();
        if (height < -0.3) {
            EXPECT_TRUE(under) << "below the floor but not gone under: " << e;
        }
    }
    return static_cast<int>(sank.size());
}

// What a player hears: each of these moments plays its sound in the same frame (through the sound
// player, whose switch is on), and the run as a whole plays every sound there is but the loss.
void ExpectEveryMomentHeard(const E2E::Result& r) {
    struct Moment {
        const char* event;
        const char* field;  // with this value, when set
        const char* value;
        const char* sound;
    } moments[] = {
        {"wave_spawned", nullptr, nullptr, "wave"}, {"slash_fx", nullptr, nullptr, "strike"},
        {"finish_jump", nullptr, nullptr, "leap"},  {"fireworks_started", nullptr, nullptr, "fireworks"},
        {"splash", nullptr, nullptr, "splash"},     {"enemy_died", nullptr, nullptr, "death"},
        {"screen", "name", "WinScreenView", "win"}, {"ui_click", nullptr, nullptr, "tap"},
    };
    std::multiset<std::pair<int, std::string>> heard;
    std::set<std::string> names;
    for (const json& e : r.Events("sound")) {
        heard.insert({e["frame"].get<int>(), e["name"].get<std::string>()});
        names.insert(e["name"]);
    }
    for (const Moment& m : moments) {
        int count = 0, silent = 0;
        for (const json& e : r.Events(m.event)) {
            if (m.field && e[m.field] != m.value) continue;
            if (e.contains("shown") && e["shown"] != true) continue;
            ++count;
            silent += heard.count({e["frame"].get<int>(), m.sound}) == 0;
        }
        EXPECT_GT(count, 0) << m.event;
        EXPECT_EQ(silent, 0) << count << " " << m.event << ", of them silent";
    }
    for (const char* name : {"strike", "wave", "hit", "coin", "death", "tap", "leap", "land", "splash",
                             "fireworks", "win", "ready"})
        EXPECT_EQ(names.count(name), 1u) << "never heard: " << name;
    // The ripple is the whoosh.
    bool whoosh = false;
    for (const json& e : r.Events("sound_played")) whoosh = whoosh || e["clip"] == "sounds/whoosh.wav";
    EXPECT_TRUE(whoosh);
}

std::vector<int> Levels(const std::vector<json>& events) {
    std::vector<int> out;
    for (auto& e : events) out.push_back(e.value("level", -1));
    return out;
}

}  // namespace

// One run from a fresh save through every level scene in order (the tutorial, then 1 .. N), each
// cleared without a death and ended its own way; hundreds of enemies die on the way.
TEST(AutoplayRun, ClearsEveryLevelSceneWithItsEnding) {
    const std::vector<int> levels = LevelScenes();
    ASSERT_GE(levels.size(), 2u);
    TestSupport::TempDir d;
    auto r = RunGame(d.Path(), {"--autoplay", "--levels", std::to_string(levels.size())});
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_TRUE(r.Events("error").empty());
    EXPECT_EQ(Levels(r.Events("level_won")), levels);
    EXPECT_EQ(Levels(r.Events("autoplay_level_won")), levels);
    EXPECT_TRUE(r.Events("player_died").empty());
    // The trace cut at each level's load: what happened in that level.
    std::vector<std::vector<json>> byLevel;
    for (const json& e : r.trace) {
        if (e["event"] == "level_loaded") byLevel.emplace_back();
        if (!byLevel.empty()) byLevel.back().push_back(e);
    }
    ASSERT_EQ(byLevel.size(), levels.size());
    int levelsWithTurns = 0, splashes = 0;
    for (size_t i = 0; i < levels.size(); ++i) {
        const int level = levels[i];
        SCOPED_TRACE("level " + std::to_string(level));
        splashes += ExpectTheDeadLieOrSink(byLevel[i]);
        int finishStarted = 0, tapFast = 0, mainMenu = 0, turns = 0;
        bool clearedBeforeLastTurn = false, cleared = false;
        for (const json& e : byLevel[i]) {
            finishStarted += e["event"] == "finish_started";
            cleared = cleared || e["event"] == "all_enemies_died";
            if (e["event"] == "enemy_turn") {
                ++turns;
                clearedBeforeLastTurn = clearedBeforeLastTurn || cleared;
            }
            if (e["event"] != "ui_click") continue;
            tapFast += e["object"] == "Tap Fast Button";
            mainMenu += e["object"] == "Main Menu Button";
        }
        // Odd levels end with the finish run, whose leap the bot taps through; even ones at once.
        const bool finishRun = level % 2 == 1;
        EXPECT_EQ(finishStarted, finishRun ? 1 : 0);
        if (finishRun) {
            EXPECT_GT(tapFast, 5);
            LandedOnThePlatform(byLevel[i]);
        } else
            EXPECT_EQ(tapFast, 0);
        // The tutorial starts by itself; every other level waits for a tap on its main menu.
        EXPECT_EQ(mainMenu, level == 0 ? 0 : 1);
        // Groups that come in turns keep the level open until the last of them is beaten.
        EXPECT_FALSE(clearedBeforeLastTurn) << turns << " turns";
        levelsWithTurns += turns > 0;
    }
    EXPECT_GT(levelsWithTurns, 0);
    EXPECT_GT(splashes, 0) << "what the waves knock off the platforms goes into the sea";
    ExpectEveryMomentHeard(r);
    EXPECT_GT(r.Events("ragdoll_rest").size(), 100u) << "many deaths";
}

// Level 1's last kill comes close to the jump pad, so the leap starts while the landing platform is
// still flying in: with every seed it lands on the platform where it came to rest.
TEST(AutoplayRun, TheFinishLeapLandsOnThePlatformWithEverySeed) {
    TestSupport::TempDir d;
    for (const char* seed : {"2", "3", "4", "5"}) {
        SCOPED_TRACE(std::string("seed ") + seed);
        d.Write("prefs.json", R"({"version": 1, "values": {"TmpLevel": 1}})");
        auto r = RunGame(d.Path(), {"--autoplay", "--levels", "1", "--seed", seed, "--prefs",
                                    (d.Path() / "prefs.json").string()});
        ASSERT_EQ(r.status, 0) << r.output;
        LandedOnThePlatform(r.trace);
    }
}

TEST(AutoplayRun, PlaysOnThroughTheWinScreensFromAFreshSave) {
    TestSupport::TempDir d;
    auto r = RunGame(d.Path(), {"--autoplay", "--levels", "3"});
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_EQ(Levels(r.Events("autoplay_level_won")), (std::vector<int>{0, 1, 2}));
    int continues = 0;
    for (auto& e : r.Events("ui_click")) continues += e["object"] == "Continue Button";
    EXPECT_EQ(continues, 2);
    // The run stops on the third win: no fourth level is loaded.
    EXPECT_EQ(Levels(r.Events("level_loaded")), (std::vector<int>{0, 1, 2}));
}

TEST(AutoplayRun, LevelsAndSkillNeedTheBotAndSoundValues) {
    TestSupport::TempDir d;
    struct Case {
        std::vector<std::string> args;
        int status;
        const char* message;
    } cases[] = {
        {{"--levels", "2"}, 2, "--levels needs --autoplay"},
        {{"--autoplay", "--levels", "0"}, 2, "--levels"},
        {{"--autoplay", "--levels", "x"}, 2, "--levels"},
        {{"--autoplay-skill", "human"}, 2, "--autoplay-skill needs --autoplay"},
        {{"--autoplay", "--autoplay-skill", "pro"},
         1,
         "file 'project/autoplay.json', field 'pro': no such preset"},
    };
    for (const Case& c : cases) {
        auto r = RunGame(d.Path(), c.args);
        EXPECT_EQ(r.status, c.status) << c.args.back();
        EXPECT_NE(r.output.find(c.message), std::string::npos) << r.output;
    }
}

// The "human" preset plays its own game (later, less exact slashes) and, from the same seed, the same
// one every time; the default is the expert.
TEST(AutoplayRun, HumanPresetPlaysReproduciblyAndUnlikeTheExpert) {
    TestSupport::TempDir d;
    auto slashFrames = [](const E2E::Result& r) {
        std::vector<long> frames;
        for (auto& e : r.Events("wave_spawned")) frames.push_back(e["frame"].get<long>());
        return frames;
    };
    const std::vector<std::string> human{"--autoplay", "--autoplay-skill", "human", "--seconds", "8"};
    auto a = RunGame(d.Path(), human), b = RunGame(d.Path(), human);
    auto expert = RunGame(d.Path(), {"--autoplay", "--autoplay-skill", "expert", "--seconds", "8"});
    auto byDefault = RunGame(d.Path(), {"--autoplay", "--seconds", "8"});
    ASSERT_EQ(a.status, 0) << a.output;
    ASSERT_FALSE(slashFrames(a).empty());
    EXPECT_EQ(slashFrames(a), slashFrames(b));
    EXPECT_NE(slashFrames(a), slashFrames(expert));
    EXPECT_EQ(slashFrames(expert), slashFrames(byDefault));
}
