// The model gallery, headless: every character plays each of its states in turn and raises the
// animation events of each state; the models are drawn where the gallery places them.
#include <gtest/gtest.h>

#include <stb_image.h>

#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "Headless.h"
#include "support/TempDir.h"

namespace {

using Triple = std::tuple<std::string, std::string, std::string>;  // object, state, event

const std::map<std::string, std::vector<std::string>> kStates = {
    {"Hero", {"Idle", "Run", "Attack 1", "Fireball", "Mutant Swiping", "Jump Attack", "Death"}},
    {"Enemy", {"Idle", "Run", "Boxing 1", "Boxing 2", "Boxing 3", "Sweep Fall", "Death"}},
    {"Boss", {"Idle 1", "Run", "Sword And Shield Slash", "Sweep Fall", "Death 1", "Death 2"}},
};

// The events the game's code waits for, by the state that must raise them.
const std::vector<Triple> kEvents = {
    {"Hero", "Jump Attack", "OnGroundHit"},        {"Enemy", "Boxing 1", "OnHit"},
    {"Enemy", "Boxing 1", "OnAttackAnimationEnd"}, {"Enemy", "Boxing 2", "OnHit"},
    {"Enemy", "Boxing 2", "OnAttackAnimationEnd"}, {"Enemy", "Boxing 3", "OnHit"},
    {"Enemy", "Boxing 3", "OnAttackAnimationEnd"}, {"Enemy", "Sweep Fall", "OnKipUpAnimationEnd"},
    {"Boss", "Sword And Shield Slash", "OnHit"},   {"Boss", "Sword And Shield Slash", "OnAttackAnimationEnd"},
    {"Boss", "Sweep Fall", "OnKipUpAnimationEnd"},
};

class Gallery : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        dir = new TestSupport::TempDir();
        run = new E2E::Result(E2E::RunGame(dir->Path(), {"--scene", "Gallery", "--seconds", "20"}));
    }
    static void TearDownTestSuite() {
        delete run;
        delete dir;
    }
    static TestSupport::TempDir* dir;
    static E2E::Result* run;
};
TestSupport::TempDir* Gallery::dir = nullptr;
E2E::Result* Gallery::run = nullptr;

}  // namespace

TEST_F(Gallery, StartsInTheGalleryAndRunsCleanly) {
    ASSERT_EQ(run->status, 0) << run->output;
    auto loaded = run->Events("scene_loaded");
    ASSERT_EQ(loaded.size(), 1u);
    EXPECT_EQ(loaded[0]["scene"], "Gallery");
    EXPECT_TRUE(run->Events("error").empty()) << run->output;
    EXPECT_TRUE(run->Events("warning").empty()) << run->output;
}

TEST_F(Gallery, EveryCharacterPlaysEachOfItsStates) {
    std::map<std::string, std::set<std::string>> shown;
    for (auto& e : run->Events("showcase_state")) shown[e["object"]].insert(e["state"].get<std::string>());
    for (auto& [object, states] : kStates)
        for (auto& state : states)
            EXPECT_TRUE(shown[object].count(state)) << object << " never played " << state;
}

TEST_F(Gallery, EveryChangeOfStateCrossFadesFromThePoseBefore) {
    std::map<std::string, int> changes;
    for (auto& e : run->Events("showcase_state"))
        if (changes[e["object"]]++ > 0) EXPECT_EQ(e["blending"], true) << e;
    EXPECT_EQ(changes.size(), kStates.size());
}

TEST_F(Gallery, EachStateRaisesItsAnimationEvents) {
    std::set<Triple> raised;
    for (auto& e : run->Events("anim_event"))
        raised.insert(
            {e["object"].get<std::string>(), e["state"].get<std::string>(), e["name"].get<std::string>()});
    for (auto& t : kEvents) {
        EXPECT_TRUE(raised.count(t)) << std::get<0>(t) << " \"" << std::get<1>(t) << "\" never raised "
                                     << std::get<2>(t);
    }
}

TEST_F(Gallery, StrikesHitBeforeTheyEndAndAJumpLandsOncePerPlay) {
    // Within one play of a strike, the impact comes before the end; each jump lands exactly once.
    std::map<std::string, std::string> last;  // object -> last event name of its current play
    int jumps = 0, landings = 0;
    for (auto& e : run->trace) {
        const std::string kind = e.value("event", "");
        if (kind == "showcase_state") {
            last[e["object"]] = "";
            if (e["object"] == "Hero" && e["state"] == "Jump Attack") ++jumps;
        } else if (kind == "anim_event") {
            const std::string object = e["object"], name = e["name"];
            if (name == "OnAttackAnimationEnd") {
                EXPECT_EQ(last[object], "OnHit") << object << " " << e["state"];
            }
            if (name == "OnGroundHit") ++landings;
            last[object] = name;
        }
    }
    ASSERT_GT(jumps, 0);
    // The last jump may still be in the air when the run ends.
    EXPECT_TRUE(landings == jumps || landings == jumps - 1) << jumps << " jumps, " << landings << " landings";
}

TEST(GalleryShot, CharactersAreDrawnWhereTheGalleryPutsThem) {
    TestSupport::TempDir d;
    std::string png = (d.Path() / "gallery.png").string();
    auto r = E2E::RunGame(
        d.Path(), {"--scene", "Gallery", "--frames", "32", "--screenshot", png, "--screenshot-frame", "30"},
        /*drawsWithGl=*/true);
    ASSERT_EQ(r.status, 0) << r.output;
    int w = 0, h = 0, n = 0;
    unsigned char* pixels = stbi_load(png.c_str(), &w, &h, &n, 3);
    ASSERT_NE(pixels, nullptr);
    // Hero blue on the left, enemy red on the right, boss purple in the middle of the upper half;
    // the crate's wood at the bottom left, all of it in the picture.
    int heroLeft = 0, enemyRight = 0, bossMiddle = 0, crate = 0, crateAtTheEdge = 0;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const unsigned char* p = pixels + (y * w + x) * 3;
            const int red = p[0], green = p[1], blue = p[2];
            if (blue > red + 60 && blue > green + 30 && x < w / 2) ++heroLeft;
            if (red > green + 90 && red > blue + 90 && x > w / 2) ++enemyRight;
            if (blue > green + 50 && red > green + 30 && x > w / 3 && x < 2 * w / 3 && y < h / 2)
                ++bossMiddle;
            const bool wood =
                red > green + 25 && green > blue + 20 && red < 200 && y > h * 2 / 3 && x < w / 3;
            crate += wood;
            // A margin of a twentieth of the width, so that a narrower phone still shows it whole.
            crateAtTheEdge += wood && x < w / 20;
        }
    }
    stbi_image_free(pixels);
    EXPECT_GT(heroLeft, 300);
    EXPECT_GT(enemyRight, 300);
    EXPECT_GT(bossMiddle, 1000);
    EXPECT_GT(crate, 1000);
    EXPECT_EQ(crateAtTheEdge, 0) << "the crate is cut off at the left edge";
}

TEST(GalleryShot, UnknownSceneIsAClearErrorWithStatusOne) {
    TestSupport::TempDir d;
    auto r = E2E::RunGame(d.Path(), {"--scene", "No Such Scene", "--frames", "5"});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.output.find("unknown scene 'No Such Scene'"), std::string::npos) << r.output;
}
