#include "game/player/FinishFsm.h"

#include <gtest/gtest.h>

#include "PlayerFixture.h"

using Brimvale::Player::EPlayerFinishState;
using PlayerTests::PlayerTest;

namespace {
using FinishFsmTest = PlayerTest;
}

TEST_F(FinishFsmTest, IdleInNoneUntilTheFinishRunStarts) {
    EXPECT_EQ(finish.State(), EPlayerFinishState::None);
    Frame();
    EXPECT_EQ(finish.State(), EPlayerFinishState::None);
    EXPECT_TRUE(view->played.empty());
    EXPECT_FALSE(controller.IsFinish());
}

TEST_F(FinishFsmTest, JumpWindsUpTheAnimationOverTheWholeJumpAndAnnouncesItOnce) {
    Brimvale::Configs::FinishConfig config;
    config.JumpDuration = 1;
    config.JumpDelay = 0.2f;
    finish.Set(*view, controller, &config);
    int jumps = 0;
    auto sub = controller.OnFinishJump.Subscribe([&] {
        ++jumps;
        EXPECT_TRUE(view->kinematic) << "the body is held before the jump is announced";
    });
    controller.StartFinishScene();
    EXPECT_EQ(view->played.back(), "Run");
    view->SetLookDir({1, 0, 0});
    view->velocity = {3, 0, 0};
    finish.Transition(EPlayerFinishState::Jump);
    EXPECT_EQ(jumps, 1);
    EXPECT_FLOAT_EQ(view->jumpSpeedMul, 0.8f);
    EXPECT_EQ(view->played.back(), "Jump Attack");
    EXPECT_EQ(view->forward, Engine::Vector3(0, 0, 1));
    EXPECT_EQ(view->velocity, Engine::Vector3(0));
}
