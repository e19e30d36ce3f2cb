/*
 * Checks that the in-level HUD follows the game's state when driven through real signals and
 * calls: enemies killed by wave impulses, coins added, a level number set, a level start raised.
 * HUD objects are looked up by name in the scene that survives level loads, then their text,
 * sprite, colour, fill amount or active flag is compared. The level number is a shared value of
 * the game controller that the HUD reads while handling a level load, so the tests set it first
 * and then call the load handler themselves.
 */
#include <gtest/gtest.h>

#include <string>

#include "game/enemies/EnemiesFixture.h"
#include "game/session/GameController.h"
#include "game/session/RuntimeGameState.h"
#include "game/ui/HudView.h"

using Brimvale::GameController;
using Brimvale::Enemies::EnemyView;
using Brimvale::UI::HudView;
using Engine::Vector3;

namespace {
// The main scene's HUD over level 0, with enemies made into a test level.
class HudInGame : public EnemiesTests::EnemiesTest {
protected:
    Engine::GameObject& Find(const std::string& name) {
        Engine::GameObject* go = Scenes().DontDestroyOnLoadScene().Find(name);
        EXPECT_NE(go, nullptr) << name;
        return *go;
    }
    std::string TextOf(const std::string& name) {
        return Find(name).GetComponent<Engine::Ui::Text>()->GetText();
    }
    Engine::Ui::Image& ImageOf(const std::string& name) {
        return *Find(name).GetComponent<Engine::Ui::Image>();
    }
    // The fill amount is the bar's own 0 to 1 fraction, so it can be compared directly with the
    // enemy manager's progress.
    float Progress() { return ImageOf("Kill Progress Fill").FillAmount(); }
    HudView& Hud() { return *HudView::Instance(); }
    Brimvale::RuntimeGameState& GameState() {
        return run.Runtime().Containers().Project().Resolve<Brimvale::RuntimeGameState>();
    }
};
}  // namespace

TEST_F(HudInGame, KillProgressFillsToExactlyOneAsALossWouldReportItAndCoinsShowAtOnce) {
    EXPECT_EQ(TextOf("Level Title Text"), "LEVEL 0");
    EXPECT_FALSE(Find("Levels Bar").ActiveSelf()) << "the tutorial level has no level bar";
    player.position = EnemiesTests::kOrigin + Vector3(0, 0, 30);
    std::vector<EnemyView*> enemies;
    // Four enemies at x = -6, -3, 0 and 3 make each kill worth exactly a quarter of the bar.
    for (int i = 0; i < 4; ++i) enemies.push_back(&Spawn({-6.0f + 3 * i, 0, 0}));
    run.Frames(2);
    EXPECT_FLOAT_EQ(Progress(), 0);
    enemies[0]->ApplyWaveImpulse(Wave(*enemies[0], 1.0f));
    // No frame runs between the impulse and this check, so the kill has to reach the bar within
    // the call itself.
    EXPECT_FLOAT_EQ(Progress(), 0.25f);
    EXPECT_FLOAT_EQ(Manager().CurrentProgress(), 0.25f);
    // A loss now reports the same progress to the analytics.
    GameState().OnLevelLost.Raise();
    // The report is looked for one frame after the signal. Its progress is a whole percentage, so
    // one kill of four (0.25) reads 25.
    run.Frames(1);
    auto lost = run.Events("analytics");
    ASSERT_FALSE(lost.empty());
    EXPECT_EQ(lost.back()["params"]["result"], "lose");
    EXPECT_EQ(lost.back()["params"]["progress"], 25);
    for (int i = 1; i < 4; ++i) enemies[i]->ApplyWaveImpulse(Wave(*enemies[i], 1.0f + i));
    // Plain equality leaves no rounding tolerance: a sum of fractions ending just under one would
    // fail here.
    EXPECT_EQ(Progress(), 1.0f);

    // The balance at this point is the base, so the check holds whatever the count was before the
    // seven coins.
    const int64_t coins = CoinCount();
    GameController::Instance()->AddCoins(7);
    EXPECT_EQ(TextOf("Coin Count"), std::to_string(coins + 7));
}

TEST_F(HudInGame, LevelBarMarksTheGroupOfFiveAndItsSettingPictures) {
    struct Case {
        // The expected values follow from the level: the icon at (level - 1) % 5 is the current
        // one, and the setting is ((level - 1) / 5) % 4 with the next one after it, wrapping.
        // Level 7 gives icon 1 and setting 1, hence cxlll; level 20 gives icon 4 and setting 3,
        // followed by setting 0.
        int level;
        const char* icons;  // c: completed, x: current, l: locked
        int current, next;
    } cases[] = {
        {1, "xllll", 0, 1},  {5, "ccccx", 0, 1},  {6, "xllll", 1, 2},  {7, "cxlll", 1, 2},
        {10, "ccccx", 1, 2}, {11, "xllll", 2, 3}, {20, "ccccx", 3, 0}, {21, "xllll", 0, 1},
    };
    // As the main scene authors them.
    const Engine::Vector4 completed = Engine::Vector4(0x3c, 0xcf, 0x6e, 0xff) / 255.0f;
    const Engine::Vector4 current = Engine::Vector4(0xff, 0xcc, 0x1f, 0xff) / 255.0f;
    for (const Case& c : cases) {
        GameController::Instance()->LevelNumber = c.level;
        // Called directly, so no scene has to load for the many level numbers.
        Hud().OnLevelLoaded();
        const std::string at = "level " + std::to_string(c.level);
        EXPECT_EQ(TextOf("Level Title Text"), "LEVEL " + std::to_string(c.level)) << at;
        EXPECT_EQ(TextOf("Current Setting Number"), std::to_string(c.level)) << at;
        // The numbers beside the pictures count levels, not groups: level 7 shows 7 and 8 beside
        // setting_1 and setting_2.
        EXPECT_EQ(TextOf("Next Setting Number"), std::to_string(c.level + 1)) << at;
        EXPECT_TRUE(Find("Levels Bar").ActiveSelf()) << at;
        for (int i = 0; i < 5; ++i) {
            Engine::Ui::Image& icon = ImageOf("Level Icon " + std::to_string(i + 1));
            const char kind = c.icons[i];
            EXPECT_EQ(icon.GetSprite().Name(), kind == 'l' ? "level_locked" : "level_unlocked")
                << at << " icon " << i;
            // Completed and current icons share the unlocked sprite, so only the tint tells them
            // apart. A locked icon is plain white.
            const Engine::Vector4 want = kind == 'l' ? Engine::Vector4(1) : kind == 'x' ? current : completed;
            // The tolerance is smaller than one step of an 8-bit colour channel (about 0.004), so
            // a tint off by a single step fails.
            EXPECT_NEAR(glm::distance(icon.GetColor().ToVector(), want), 0, 1e-3) << at << " icon " << i;
        }
        EXPECT_EQ(ImageOf("Current Setting").GetSprite().Name(), "setting_" + std::to_string(c.current))
            << at;
        EXPECT_EQ(ImageOf("Next Setting").GetSprite().Name(), "setting_" + std::to_string(c.next)) << at;
    }

    // Back on level 0: the bar hides and its icons keep what they showed.
    GameController::Instance()->LevelNumber = 0;
    Hud().OnLevelLoaded();
    EXPECT_EQ(TextOf("Level Title Text"), "LEVEL 0");
    EXPECT_EQ(TextOf("Next Setting Number"), "1");
    EXPECT_FALSE(Find("Levels Bar").ActiveSelf());
    // Level 21, the last case above, made icon 1 the current one, which is why it still has the
    // unlocked sprite.
    EXPECT_EQ(ImageOf("Level Icon 1").GetSprite().Name(), "level_unlocked");
}

TEST_F(HudInGame, StartHidesTheBarAndTheNextLoadShowsTheLevelInformation) {
    GameController::Instance()->LevelNumber = 3;
    Hud().OnLevelLoaded();
    // The start hides only the bar; the title must stay visible, so its whole parent chain is
    // checked rather than its own flag.
    GameState().OnLevelStarted.Raise();
    EXPECT_FALSE(Find("Levels Bar").ActiveSelf());
    EXPECT_TRUE(Find("Level Title Text").ActiveInHierarchy());
    Hud().LevelInfoRoot()->SetActive(false);  // as a level screen does
    Hud().OnLevelLoaded();
    EXPECT_TRUE(Find("Level Info").ActiveSelf());
    EXPECT_TRUE(Find("Levels Bar").ActiveSelf());
}
