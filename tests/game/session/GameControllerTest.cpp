/*
 * Plays whole starts of the game and checks how the session controller picks, loads, closes and
 * saves levels. A test makes a run, may write a save file and open it as the preference store,
 * then steps frames until the level scene is in. Results are read from the controller's values,
 * the preference store and the run's recorded events. The save must be opened before the first
 * frames, because the controller takes its level, coins and charge while starting. A level request
 * completes on the next frame, so checks on the loaded level come two or more frames after it.
 */
#include "game/session/GameController.h"

#include <gtest/gtest.h>

#include "../flow/GameRun.h"
#include "game/analytics/AdsManager.h"

using Brimvale::GameController;
using Engine::Services::PreferenceStore;
using TestSupport::GameRun;

// Level 0 keeps index 0 and stays outside the loop, while levels from 1 up cycle through 1 to
// count: with five scenes, level 6 gives (6 - 1) % 5 + 1 = 1 and level 12 gives 2. A count of zero
// hands the level back unchanged, since there is nothing to divide by.
TEST(GameController, LevelSceneIndexLoops) {
    struct Case {
        int level, count, index;
    } cases[] = {{0, 5, 0}, {1, 5, 1}, {5, 5, 5}, {6, 5, 1}, {11, 5, 1}, {12, 5, 2}, {3, 0, 3}, {0, 0, 0}};
    for (auto c : cases) EXPECT_EQ(GameController::LevelSceneIndex(c.level, c.count), c.index) << c.level;
}

TEST(GameController, FreshInstallLoadsTheTutorialLevel) {
    GameRun run;
    run.Frames(3);
    auto loaded = run.Events("level_loaded");
    ASSERT_EQ(loaded.size(), 1u);
    EXPECT_EQ(loaded[0]["level"], 0);
    EXPECT_EQ(loaded[0]["scene"], "NLevel 0");
    // One frame after the request the level scene exists.
    auto requested = run.Events("scene_load_requested");
    ASSERT_FALSE(requested.empty());
    EXPECT_EQ(requested.back()["scene"], "NLevel 0");
    EXPECT_EQ(requested.back()["mode"], "single");
    EXPECT_EQ(loaded[0]["frame"].get<int>(), requested.back()["frame"].get<int>() + 1);
    EXPECT_NE(run.Runtime().Scenes().GetSceneByName("NLevel 0"), nullptr);
    EXPECT_EQ(run.Runtime().Scenes().GetSceneByName("Main"), nullptr);  // replaced; its survivors stay
    ASSERT_NE(GameController::Instance(), nullptr);
}

// Level 32 lands on scene 2, so (32 - 1) % count must be 1: the expected name holds only while the
// number of looping scenes divides 30.
TEST(GameController, SavedLevelPicksItsScene) {
    GameRun run;
    GameRun::Save(run.PrefsPath(),
                  R"({"version": 1, "values": {"TmpLevel": 32, "TmpCoins": 12, "TmpCharge": 0.5}})");
    // The file was written directly, not through the store, so the store has to open it before the
    // controller starts.
    PreferenceStore::Open(run.PrefsPath());
    run.Frames(3);
    auto loaded = run.Events("level_loaded");
    ASSERT_EQ(loaded.size(), 1u);
    EXPECT_EQ(loaded[0]["scene"], "NLevel 2");
    EXPECT_EQ(GameController::Instance()->Coins.Value(), 12);
    EXPECT_FLOAT_EQ(GameController::Instance()->Charge.Value(), 0.5f);
}

TEST(GameController, NextLevelSavesBeforeRequestingAndClosesFirst) {
    GameRun run;
    GameRun::Save(run.PrefsPath(), R"({"version": 1, "values": {"TmpLevel": 3}})");
    PreferenceStore::Open(run.PrefsPath());
    run.Frames(3);
    GameController& gc = *GameController::Instance();
    // Both handlers are added after the first load, so the list holds just the notices of the key
    // press. The check inside the closed handler shows that the store already holds 4 at that
    // moment, which comparing values at the end could not prove.
    std::vector<std::string> order;
    Engine::Subscription a = gc.OnLevelClosed.Subscribe([&] {
        order.push_back("closed");
        EXPECT_EQ(PreferenceStore::GetInt("TmpLevel"), 4);  // saved before the new scene is requested
    });
    Engine::Subscription b = gc.OnLevelLoaded.Subscribe([&] { order.push_back("loaded"); });
    run.PressKey("N");  // the developer key
    run.Frames(30);     // the veil's fade-in, the level request and its next-frame notice
    EXPECT_EQ(order, (std::vector<std::string>{"closed", "loaded"}));
    EXPECT_EQ(gc.LevelNumber.Value(), 4);
    EXPECT_EQ(run.Events("level_loaded").back()["scene"], "NLevel 4");
    // The save reached the disk: a new start reads level 4.
    PreferenceStore::Open(run.PrefsPath());
    EXPECT_EQ(PreferenceStore::GetInt("TmpLevel"), 4);
}

TEST(GameController, RestartKeepsTheLevelAndWritesNothing) {
    GameRun run;
    // Level 1, whose main menu waits: level 0 would start again at its load, and the analytics
    // reporter counts (and saves) every level start.
    PreferenceStore::SetInt("TmpLevel", 1);
    run.Frames(3);
    GameController& gc = *GameController::Instance();
    // Changed in memory only. If a restart saved the game, the key looked up at the end would
    // exist.
    gc.Coins = 99;
    // The start may have saved something itself, so the test compares with this count and not with
    // zero.
    int saves = static_cast<int>(run.Events("prefs_saved").size());
    gc.RestartLevel();
    run.Frames(2);
    EXPECT_EQ(gc.LevelNumber.Value(), 1);
    EXPECT_EQ(run.Events("level_loaded").size(), 2u);
    EXPECT_EQ(static_cast<int>(run.Events("prefs_saved").size()), saves);
    EXPECT_FALSE(PreferenceStore::HasKey("TmpCoins"));
}

TEST(GameController, CoinsAreSavedAsTheirLow32Bits) {
    GameRun run;
    run.Frames(3);
    GameController& gc = *GameController::Instance();
    // Assigned directly, because AddCoins would clamp the amount and the cut to 32 bits would
    // never be seen.
    gc.Coins = (int64_t{1} << 32) + 5;
    gc.SaveGame();
    EXPECT_EQ(PreferenceStore::GetInt("TmpCoins"), 5);
    gc.Coins = int64_t{2147483648};  // 2^31: the low 32 bits read back as a negative int
    gc.SaveGame();
    // Written as a subtraction because 2147483648 does not fit an int, so the lowest int has no
    // plain literal.
    EXPECT_EQ(PreferenceStore::GetInt("TmpCoins"), -2147483647 - 1);
}

TEST(GameController, LevelClosedNamesTheLevelTornDown) {
    GameRun run;
    GameRun::Save(run.PrefsPath(), R"({"version": 1, "values": {"TmpLevel": 3}})");
    PreferenceStore::Open(run.PrefsPath());
    run.Frames(3);
    GameController& gc = *GameController::Instance();
    // Called directly, this skips the veil that the developer key waits for, so two frames are
    // enough here.
    gc.OpenNextLevel();
    run.Frames(2);
    gc.RestartLevel();
    run.Frames(2);
    auto closed = run.Events("level_closed");
    ASSERT_EQ(closed.size(), 2u);
    // The level number has already moved on to 4 by the time of this check, yet the event must
    // carry the 3 of the scene that went away.
    EXPECT_EQ(closed[0]["level"], 3);
    EXPECT_EQ(closed[0]["scene"], "NLevel 3");
    EXPECT_EQ(closed[1]["level"], 4);
}

TEST(GameController, LevelLoadsLeaveNoSubscriptionsBehind) {
    GameRun run;
    run.Frames(3);
    GameController& gc = *GameController::Instance();
    // Taken after the first load, so it includes what the controller holds for its whole life. A
    // subscription left behind by each load would raise the count by 25 or more.
    const size_t lifetime = gc.LifetimeDisposables().Count();
    for (int i = 0; i < 25; ++i) {
        gc.RestartLevel();
        run.Frames(2);
    }
    // Two requests in one frame each get their notification.
    gc.RestartLevel();
    gc.RestartLevel();
    EXPECT_EQ(gc.PendingLevelLoads(), 2u);
    run.Frames(2);
    // One load at the start, 25 restarts in the loop and the two requests made in the same frame.
    EXPECT_EQ(run.Events("level_loaded").size(), 28u);
    EXPECT_EQ(gc.PendingLevelLoads(), 0u);
    EXPECT_EQ(gc.LifetimeDisposables().Count(), lifetime);
}

// A missing key reads as zero without a warning, while a value of the wrong type, with a fraction
// where an int is due, or out of range reads as zero with one. Negative coins are accepted because
// saving keeps the low 32 bits, but a negative level or charge is not. 1e39 is valid JSON but too
// large for a float.
TEST(GameController, BadSavedValuesReadAsSafeDefaults) {
    struct Case {
        const char* values;
        int level;
        int64_t coins;
        float charge;
        bool warns;
    } cases[] = {
        {R"("TmpLevel": 2, "TmpCoins": 7, "TmpCharge": 0.25)", 2, 7, 0.25f, false},
        {R"("TmpLevel": -1)", 0, 0, 0, true},
        {R"("TmpLevel": -2147483648)", 0, 0, 0, true},
        {R"("TmpLevel": 2.5)", 0, 0, 0, true},
        {R"("TmpLevel": "7")", 0, 0, 0, true},
        {R"("TmpLevel": 4294967303)", 0, 0, 0, true},  // 2^32 + 7 must not read as 7
        {R"("TmpLevel": 2147483647)", 2147483647, 0, 0, false},
        {R"("TmpCoins": "lots")", 0, 0, 0, true},
        {R"("TmpCoins": 1.5)", 0, 0, 0, true},
        {R"("TmpCoins": 4294967296)", 0, 0, 0, true},
        {R"("TmpCoins": -2147483648)", 0, -2147483648LL, 0, false},  // the low 32 bits of 2^31, as before
        {R"("TmpCharge": "full")", 0, 0, 0, true},
        {R"("TmpCharge": 1e39)", 0, 0, 0, true},
        {R"("TmpCharge": 1.5)", 0, 0, 1.5f, false},  // kills while the button was ready
        {R"("TmpCharge": -0.5)", 0, 0, 0, true},
    };
    for (const auto& c : cases) {
        // A new run for each row keeps one row's warnings and loads out of the next row's events.
        GameRun run;
        GameRun::Save(run.PrefsPath(), std::string(R"({"version": 1, "values": {)") + c.values + "}}");
        PreferenceStore::Open(run.PrefsPath());
        run.Frames(3);
        GameController& gc = *GameController::Instance();
        EXPECT_EQ(gc.LevelNumber.Value(), c.level) << c.values;
        EXPECT_EQ(gc.Coins.Value(), c.coins) << c.values;
        EXPECT_FLOAT_EQ(gc.Charge.Value(), c.charge) << c.values;
        EXPECT_EQ(run.Events("warning").empty(), !c.warns) << c.values;
        EXPECT_TRUE(run.Runtime().Scenes().FatalError().empty()) << c.values;
        // Even a rejected save must still end in one loaded level.
        EXPECT_EQ(run.Events("level_loaded").size(), 1u) << c.values;
    }
}

TEST(GameController, LevelAndCoinArithmeticSaturates) {
    GameRun run;
    GameRun::Save(run.PrefsPath(), R"({"version": 1, "values": {"TmpLevel": 2147483647}})");
    PreferenceStore::Open(run.PrefsPath());
    run.Frames(3);
    GameController& gc = *GameController::Instance();
    // The level is already the largest int, so the next level is the same one again and the load
    // still happens.
    gc.OpenNextLevel();
    run.Frames(2);
    EXPECT_EQ(gc.LevelNumber.Value(), 2147483647);
    EXPECT_EQ(run.Events("level_loaded").back()["level"], 2147483647);

    gc.Coins = 2147483640;
    gc.AddCoins(100);
    EXPECT_EQ(gc.Coins.Value(), 2147483647);
    gc.SaveGame();
    EXPECT_EQ(PreferenceStore::GetInt("TmpCoins"), 2147483647);  // not wrapped to a negative count
    // The coins already stand at the int limit, so even a 64-bit sum would overflow here. The
    // clamp must therefore be decided without first adding the two numbers.
    gc.AddCoins(INT64_MAX);
    EXPECT_EQ(gc.Coins.Value(), 2147483647);
    gc.Coins = -2147483640;
    gc.AddCoins(INT64_MIN);
    EXPECT_EQ(gc.Coins.Value(), -2147483647 - 1);
    gc.Coins = 10;
    gc.AddCoins(-3);
    EXPECT_EQ(gc.Coins.Value(), 7);
}

TEST(AdsManager, InterstitialGateOpensAfterTheGap) {
    GameRun run;
    run.Frames(3);
    AdsManager* ads = AdsManager::Current();
    ASSERT_NE(ads, nullptr);
    EXPECT_FALSE(ads->canShowInter);  // the first level load came before 20 s of game time
    EXPECT_EQ(ads->InterstitialRequests(), 0);
    Engine::Time::SetTimeScale(0);  // a zero time scale stretches the gap
    // 1500 frames are 25 s at 60 frames a second, longer than the 20 s gap, but no game time
    // passes.
    run.Frames(1500);
    EXPECT_FALSE(ads->canShowInter);
    Engine::Time::SetTimeScale(1);
    run.Frames(21 * 60);
    EXPECT_TRUE(ads->canShowInter);
    GameController::Instance()->RestartLevel();
    // The restart asks for the ad within the call itself, as no frame is stepped in between.
    EXPECT_EQ(ads->InterstitialRequests(), 1);
    ads->ResetTimer();
    EXPECT_FALSE(ads->canShowInter);
}
