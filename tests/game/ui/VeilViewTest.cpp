// The veil on the real main scene: it fades in before a level change, the change happens under
// it, and it fades out once the new level has loaded.
#include "game/ui/VeilView.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Time.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Image.h"
#include "game/flow/GameRun.h"
#include "game/session/GameController.h"

using Brimvale::GameController;
using Brimvale::UI::VeilView;
using nlohmann::json;
using TestSupport::GameRun;

namespace {

constexpr double kFade = 0.35;  // the main scene's "_duration"
constexpr double kFrame = 1.0 / 60;

class Veil : public ::testing::Test {
protected:
    void SetUp() override {
        run.Frames(40);  // the main scene, the first level, and the veil's fade-out after it
        veil = VeilView::Instance();
        ASSERT_NE(veil, nullptr);
        image =
            run.Runtime().Scenes().DontDestroyOnLoadScene().Find("Veil")->GetComponent<Engine::Ui::Image>();
        ASSERT_NE(image, nullptr);
    }
    std::vector<bool> Shown() const {
        std::vector<bool> out;
        for (const json& e : run.Events("screen"))
            if (e["name"] == "VeilView") out.push_back(e["shown"]);
        return out;
    }
    float Alpha() const { return image->GetColor().a; }
    bool Visible() const { return image->gameObject().ActiveSelf(); }

    GameRun run;
    VeilView* veil = nullptr;
    Engine::Ui::Image* image = nullptr;
};

}  // namespace

TEST_F(Veil, TheFirstLevelLoadIsUncoveredByAFadeOut) {
    EXPECT_EQ(Shown(), (std::vector<bool>{true, false}));
    EXPECT_FALSE(Visible());
    EXPECT_FALSE(veil->IsFading());
    std::vector<json> screens;
    for (const json& e : run.Events("screen"))
        if (e["name"] == "VeilView") screens.push_back(e);
    const double loaded = run.Events("level_loaded")[0]["time"];
    EXPECT_NEAR(screens[0]["time"].get<double>(), loaded, 1e-9);
    EXPECT_NEAR(screens[1]["time"].get<double>() - loaded, kFade + kFrame, 2 * kFrame + 1e-6);
}

TEST_F(Veil, NextLevelKeyChangesTheLevelUnderTheVeil) {
    const int level = GameController::Instance()->LevelNumber.Value();
    run.PressKey("N");
    const double pressed = Engine::Time::time();
    EXPECT_TRUE(Visible());
    EXPECT_TRUE(image->RaycastTarget());  // nothing under it is pressed again while it comes in
    EXPECT_LT(Alpha(), 0.2f);
    run.Frames(10);
    EXPECT_GT(Alpha(), 0.2f);
    EXPECT_LT(Alpha(), 0.9f);
    EXPECT_TRUE(run.Events("level_closed").empty());  // nothing changes while the veil comes in

    run.Frames(20);
    ASSERT_EQ(run.Events("level_closed").size(), 1u);
    const json closed = run.Events("level_closed")[0];
    EXPECT_NEAR(closed["time"].get<double>() - pressed, kFade, kFrame + 1e-6);
    EXPECT_EQ(GameController::Instance()->LevelNumber.Value(), level + 1);
    ASSERT_EQ(run.Events("level_loaded").size(), 2u);
    // The new level appears under an opaque veil, which then clears and hides.
    EXPECT_TRUE(Visible());
    EXPECT_FALSE(image->RaycastTarget());  // the new level takes touches as the veil clears
    EXPECT_LT(run.Events("level_loaded")[1]["time"].get<double>() - closed["time"].get<double>(), 3 * kFrame);
    run.Frames(30);
    EXPECT_FALSE(Visible());
    EXPECT_EQ(Shown(), (std::vector<bool>{true, false, true, false}));
}

TEST_F(Veil, RestartFadesAndReloadsTheSameLevel) {
    GameController& gc = *GameController::Instance();
    const int level = gc.LevelNumber.Value();
    const std::string scene = run.Events("level_loaded")[0]["scene"];
    gc.RestartLevelVeil();
    run.Frames(30);
    ASSERT_EQ(run.Events("level_loaded").size(), 2u);
    EXPECT_EQ(run.Events("level_loaded")[1]["scene"], scene);
    EXPECT_EQ(gc.LevelNumber.Value(), level);
}

TEST_F(Veil, ASecondRequestDuringTheFadeReplacesTheFirst) {
    GameController& gc = *GameController::Instance();
    const int level = gc.LevelNumber.Value();
    gc.OpenNextLevelVeil();
    run.Frames(12);
    gc.RestartLevelVeil();  // starts from clear again: the change comes one whole fade later
    const double second = Engine::Time::time();
    EXPECT_LT(Alpha(), 0.05f);
    run.Frames(60);
    ASSERT_EQ(run.Events("level_closed").size(), 1u);
    EXPECT_NEAR(run.Events("level_closed")[0]["time"].get<double>() - second, kFade, 2 * kFrame);
    EXPECT_EQ(gc.LevelNumber.Value(), level);  // only the restart happened
    EXPECT_EQ(run.Events("level_loaded").size(), 2u);
}

TEST_F(Veil, ARequestJustAfterALoadIsNotUncoveredByThatLoadsFadeOut) {
    GameController& gc = *GameController::Instance();
    gc.RestartLevel();
    run.Frames(1);  // the level-loaded notice: the veil covers the screen and waits a frame
    ASSERT_EQ(run.Events("level_loaded").size(), 2u);
    gc.OpenNextLevelVeil();
    run.Frames(5);
    const float early = Alpha();
    run.Frames(5);
    // The veil keeps coming in: the load's fade-out, due this frame, was called off.
    EXPECT_GT(Alpha(), early);
    EXPECT_TRUE(Visible());
    run.Frames(11);
    EXPECT_EQ(run.Events("level_closed").size(), 2u);
}
