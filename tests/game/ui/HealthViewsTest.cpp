/*
 * Checks how the health bar and the damage flash react to a player's health. Loading a level makes
 * a new player, puts it behind the bridge and tells both views, which then follow that player.
 * Health changes reach the bar at once, while the flash runs on tweens that the tests advance by
 * hand in steps of 0.02 s.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "engine/core/Time.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/Image.h"
#include "game/session/LevelScenesBridge.h"
#include "game/ui/DamageIndicator.h"
#include "game/ui/HealthBarView.h"
#include "support/FreshRun.h"
#include "support/TestPlayer.h"

using Brimvale::UI::DamageIndicator;
using Brimvale::UI::HealthBarView;
using TestSupport::TestPlayerController;

namespace {
// The health bar and the damage flash of the main scene's interface, with a level's player behind
// the bridge. The flash fades in over 0.1 s and out over 0.3 s of game time.
class HealthViews : public ::testing::Test {
protected:
    void SetUp() override {
        auto& bar = scene.CreateObject("Health Bar");
        barFill = bar.AddComponent<Engine::Ui::Image>();
        healthBar = bar.AddComponent<HealthBarView>();
        healthBar->SetFillImage(barFill);
        healthBar->SetBridge(&bridge);
        auto& flash = scene.CreateObject("Damage Flash");
        flashImage = flash.AddComponent<Engine::Ui::Image>();
        flashImage->SetEnabled(false);
        indicator = flash.AddComponent<DamageIndicator>();
        DamageIndicator::Parts parts;
        parts.duration1 = 0.1f;
        parts.duration2 = 0.3f;
        // Linear easing makes the alpha a plain fraction of the elapsed time, so the tests can
        // work it out.
        parts.ease1 = parts.ease2 = Engine::Tween::Ease::Linear;
        parts.image = flashImage;
        parts.bridge = &bridge;
        indicator->SetParts(parts);
        LoadLevel();
    }
    void TearDown() override { sm.UnloadAll(); }
    void LoadLevel() {
        player = std::make_unique<TestPlayerController>();
        // The bridge must point to the new player before the views are told, because they look the
        // player up through it.
        bridge.PlayerController = player.get();
        healthBar->OnLevelLoaded();
        indicator->OnLevelLoaded();
    }
    void Run(float seconds) {
        // Rounded and not cut off, since a float quotient can fall just below the whole number and
        // lose a step.
        for (long i = std::lround(seconds / 0.02f); i > 0; --i)
            Engine::Tween::TweenManager::Instance().Update(0.02f, 0.02f);
    }
    // A hit lands during a frame whose tween update does not advance the new flash.
    void Hit() {
        player->TakeDamage(1);
        Engine::Tween::TweenManager::Instance().Update(0, 0);
    }
    float Alpha() const { return flashImage->GetColor().a; }

    TestSupport::FreshRun run;
    Engine::SceneManager sm;
    Engine::Scene& scene = sm.CreateScene("Main");
    Brimvale::LevelScenesBridge bridge;
    std::unique_ptr<TestPlayerController> player;
    Engine::Ui::Image* barFill = nullptr;
    HealthBarView* healthBar = nullptr;
    Engine::Ui::Image* flashImage = nullptr;
    DamageIndicator* indicator = nullptr;
};
}  // namespace

TEST_F(HealthViews, BarFollowsHealthOfTheCurrentLevelsPlayer) {
    EXPECT_FLOAT_EQ(barFill->FillAmount(), 1) << "a fresh character fills the bar at the load";
    // A fresh player has 10 health, so 3 damage leaves 7 / 10 = 0.7 of the bar.
    player->TakeDamage(3);
    EXPECT_FLOAT_EQ(barFill->FillAmount(), 0.7f);
    player->TakeDamage(7);
    EXPECT_FLOAT_EQ(barFill->FillAmount(), 0);
    player->TakeDamage(2);
    EXPECT_FLOAT_EQ(barFill->FillAmount(), 0) << "below zero stays empty";

    // The old player is kept alive so that its health can still change after the new level has
    // loaded.
    auto old = std::move(player);
    LoadLevel();
    EXPECT_FLOAT_EQ(barFill->FillAmount(), 1);
    old->HealthCur = 5;  // the closed level's character is no longer heard
    EXPECT_FLOAT_EQ(barFill->FillAmount(), 1);
}

TEST_F(HealthViews, LoadAndRisesShowNoFlash) {
    EXPECT_FALSE(indicator->Flashing());
    player->HealthCur = 10;
    player->HealthCur = 12;
    EXPECT_FALSE(indicator->Flashing());
    EXPECT_FALSE(flashImage->Enabled());
}

TEST_F(HealthViews, DropFlashesInThenOutAndDisablesTheImage) {
    // A visible alpha beforehand, so that the zero checked after the hit must come from the flash.
    flashImage->SetAlpha(0.6f);
    Hit();
    EXPECT_TRUE(indicator->Flashing());
    EXPECT_FLOAT_EQ(Alpha(), 0) << "the flash starts from transparent at once";
    Run(0.02f);
    EXPECT_TRUE(flashImage->Enabled());
    Run(0.08f);  // 0.1 s
    EXPECT_NEAR(Alpha(), 1, 1e-4);
    Run(0.06f);  // 0.06 s into the fade-out
    // 0.06 s of the 0.3 s fade-out are over: 1 - 0.06 / 0.3 = 0.8.
    EXPECT_NEAR(Alpha(), 0.8f, 1e-3);
    Run(0.26f);
    EXPECT_FALSE(indicator->Flashing());
    EXPECT_FALSE(flashImage->Enabled());
    EXPECT_NEAR(Alpha(), 0, 1e-4);
}

TEST_F(HealthViews, NewDropCutsTheRunningFlashOffAndRestartsFromZero) {
    Hit();
    Run(0.16f);
    ASSERT_GT(Alpha(), 0.5f);
    Hit();
    EXPECT_FLOAT_EQ(Alpha(), 0);
    EXPECT_TRUE(flashImage->Enabled()) << "the cut-off flash leaves the image on";
    // The first flash had 0.24 s left when it was cut off, so its end would fall inside this
    // stretch. The second lasts 0.4 s and is still fading out.
    Run(0.3f);
    EXPECT_TRUE(indicator->Flashing()) << "the first flash's end does not stop the second";
    EXPECT_TRUE(flashImage->Enabled());
    // 0.42 s after the second hit, just past the end of its flash.
    Run(0.12f);
    EXPECT_FALSE(indicator->Flashing());
    EXPECT_FALSE(flashImage->Enabled());
}
