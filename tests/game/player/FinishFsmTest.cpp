/*
 * Drives the player's finish machine from idle through the run to a jump point, the leap and the
 * landing wave to level completion. Tests change its state through the controller or by a direct
 * transition, then read the results from the recorded view, the body's position, the jump tween
 * and the logged events. Those that need a finish area use a fixture whose steps run the frame's
 * ticks before the tweens; the machine's velocity moves the body only where a test applies it.
 */
#include "game/player/FinishFsm.h"

#include <gtest/gtest.h>

#include "PlayerFixture.h"
#include "engine/tween/Handle.h"
#include "engine/tween/TweenManager.h"
#include "game/finish/FinishView.h"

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

// With a duration of 1 and a delay of 0.2 the animation plays at 1 - 0.2 = 0.8 of its speed, so
// the wind-up and the flight together fill 1 / 0.8 = 1.25 s.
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
    // A sideways look and a speed are set first, so that the forward of +z and the zero velocity
    // checked below can only come from the jump.
    view->SetLookDir({1, 0, 0});
    view->velocity = {3, 0, 0};
    finish.Transition(EPlayerFinishState::Jump);
    EXPECT_EQ(jumps, 1);
    EXPECT_FLOAT_EQ(view->jumpSpeedMul, 0.8f);
    EXPECT_EQ(view->played.back(), "Jump Attack");
    EXPECT_EQ(view->forward, Engine::Vector3(0, 0, 1));
    EXPECT_EQ(view->velocity, Engine::Vector3(0));
}

namespace {
// The finish machine over a finish area whose jump point is 10 ahead of the body (at z = 8.5) and
// whose landing point lies 12 beyond it; tweens and timers run with the frames.
class FinishRunTest : public PlayerTest {
protected:
    void SetUp() override {
        PlayerTest::SetUp();
        body->transform().SetPosition({0, 0, -1.5f});
        auto& area = scene.CreateObject("Finish");
        jumpPoint = &scene.CreateObject("Jump Point").transform();
        jumpPoint->SetPosition({0, 0, 8.5f});
        landingPoint = &scene.CreateObject("Landing Point").transform();
        landingPoint->SetPosition({0, 0, 20.5f});
        area.SetActive(false);  // no enemies manager here: nothing to listen to
        view_ = area.AddComponent<Brimvale::FinishView>();
        Brimvale::FinishView::Parts parts;
        parts.jumpPoint = jumpPoint;
        parts.landingPoint = landingPoint;
        view_->SetParts(parts);
        config.JumpDuration = 1;
        config.JumpDelay = 0.2f;
        config.JumpHeight = 3;
        finish.Set(*view, controller, &config, view_);
        completed = view_->OnLevelCompleted.Subscribe([this] { ++completions; });
        // The tween manager is a shared instance, so tweens left by an earlier test would
        // otherwise advance in this one's steps.
        Engine::Tween::TweenManager::Instance().KillAll();
    }
    void TearDown() override {
        finish.Dispose();
        PlayerTest::TearDown();
    }
    // A level frame: the container's ticks, then the tweens, as the frame runs them.
    void Step(float dt = Dt) {
        Frame(dt);
        Engine::Tween::TweenManager::Instance().Update(dt, dt);
    }
    void Run(float seconds) {
        // The slack of 1e-4 keeps rounding in the summed time from adding a frame: at 1/60 s, 0.05
        // s must give three steps, not a fourth when the sum lands just under 0.05.
        for (float t = 0; t < seconds - 1e-4f; t += Dt) Step();
    }
    // The body moves by the velocity the machine set, as the physics step would move it.
    void Move(float dt = Dt) {
        body->transform().SetPosition(body->transform().Position() + view->velocity * dt);
    }

    Brimvale::Configs::FinishConfig config;
    Brimvale::FinishView* view_ = nullptr;
    Engine::Transform* jumpPoint = nullptr;
    Engine::Transform* landingPoint = nullptr;
    Engine::Subscription completed;
    int completions = 0;
};
}  // namespace

TEST_F(FinishRunTest, RunsStraightAtTheJumpPointAndJumpsInTheFirstTickBelowFour) {
    controller.StartFinishScene();
    EXPECT_FALSE(view->colliderOn);
    Step();
    EXPECT_EQ(finish.State(), EPlayerFinishState::GoToJumpPoint);
    EXPECT_NEAR(view->velocity.z, 6, 1e-4f);
    EXPECT_NEAR(glm::length(view->velocity), 6, 1e-4f);
    EXPECT_EQ(view->forward, Engine::Vector3(0, 0, 1));
    int frames = 0;
    // The limit of 200 turns a machine that never jumps into a failed assertion instead of an
    // endless loop.
    while (finish.State() == EPlayerFinishState::GoToJumpPoint && frames < 200) {
        const float before = finish.JumpPointDist();
        Move();
        ++frames;
        Step();
        if (finish.State() == EPlayerFinishState::Jump) {
            EXPECT_GE(before, Brimvale::Player::FinishFsm::JumpDistance) << "not a tick later than needed";
        }
    }
    ASSERT_EQ(finish.State(), EPlayerFinishState::Jump);
    // Strictly below: 10 - 60 x 0.1 leaves 4 and the run goes on; one more frame leaves 3.9 and it
    // jumps.
    EXPECT_LT(finish.JumpPointDist(), 4);
    EXPECT_EQ(frames, 61) << "a tenth of a unit a frame: 4 is reached at the 60th, passed at the 61st";
    auto states = Events("finish_state");
    ASSERT_EQ(states.size(), 2u);
    EXPECT_EQ(states[0]["from"], "None");
    EXPECT_EQ(states[0]["to"], "GoToJumpPoint");
    EXPECT_EQ(states[1]["from"], "GoToJumpPoint");
    EXPECT_EQ(states[1]["to"], "Jump");
}

TEST_F(FinishRunTest, NearTheJumpPointTheRunSlowsSoOneStepNeverPassesIt) {
    body->transform().SetPosition({0, 0, 8.5f - 0.05f});
    finish.Transition(EPlayerFinishState::GoToJumpPoint);
    // Below 4 the first tick jumps: drive the tick by hand to see the run's speed.
    finish.StateTick();
    // Close in, the speed is the remaining distance over the fixed physics step rather than the
    // usual 6, so a single physics step covers exactly the last 0.05.
    EXPECT_NEAR(view->velocity.z, 0.05f / Engine::Time::fixedDeltaTime(), 1e-3f);
}

TEST_F(FinishRunTest, LandingTargetLiesBeyondTheLandingPointByWhatTheRunFellShortOfFour) {
    EXPECT_EQ(Brimvale::Player::FinishFsm::LandingTarget({0, 0, 20}, {0, 0, 10}, 3.9f),
              Engine::Vector3(0, 0, 20.1f));
    // The direction from (0, 0, 0) to (3, 0, 4) has length 5, and a distance of 2 is 4 - 2 = 2
    // short, so the point moves on by 2 x (0.6, 0, 0.8).
    const Engine::Vector3 t = Brimvale::Player::FinishFsm::LandingTarget({3, 0, 4}, {0, 0, 0}, 2);
    EXPECT_NEAR(t.x, 3 + 1.2f, 1e-5f);
    EXPECT_NEAR(t.z, 4 + 1.6f, 1e-5f);
    // Coinciding points give no direction to extend along; the landing point comes back unchanged
    // instead of a division by a zero length.
    EXPECT_EQ(Brimvale::Player::FinishFsm::LandingTarget({1, 0, 1}, {1, 0, 1}, 0), Engine::Vector3(1, 0, 1));
}

TEST_F(FinishRunTest, TheLeapWaitsOutTheWindUpAndLandsWhenTheWholeJumpEnds) {
    body->transform().SetPosition({0, 0, 8.5f - 3.9f});
    controller.StartFinishScene();
    Step();  // 3.9 from the jump point: the first tick jumps
    ASSERT_EQ(finish.State(), EPlayerFinishState::Jump);
    EXPECT_FLOAT_EQ(view->jumpSpeedMul, 0.8f);
    const Engine::Vector3 start = body->transform().Position();
    const Engine::Vector3 target(0, 0, 20.5f + 0.1f);
    ASSERT_TRUE(finish.JumpTween().IsActive());
    EXPECT_NEAR(finish.JumpTween().Duration(), 1.25, 1e-6);
    // 0.24 s stops just short of take-off; the next 0.5 s reaches about the middle of the 1 s
    // flight, and 1.24 + 0.02 s passes the end at 1.25 s.
    Step(0.24f);
    EXPECT_EQ(body->transform().Position(), start) << "take-off after T x p = 0.25 s";
    Step(0.5f);
    EXPECT_GT(body->transform().Position().y, 1) << "in the arc";
    Step(0.5f);
    Step(0.02f);
    EXPECT_FALSE(finish.JumpTween());
    EXPECT_NEAR(body->transform().Position().z, target.z, 1e-4f);
    EXPECT_NEAR(body->transform().Position().y, 0, 1e-4f);
}

TEST_F(FinishRunTest, TheLandingCompletesTheLevelTwoSecondsLaterOnce) {
    body->transform().SetPosition({0, 0, 6});
    controller.StartFinishScene();
    Step();
    ASSERT_EQ(finish.State(), EPlayerFinishState::Jump);
    // Called directly in place of the landing, so the two seconds count from here and not from the
    // end of the jump tween.
    controller.SuperPowerJumpEnd();
    EXPECT_EQ(finish.State(), EPlayerFinishState::Wave);
    Run(1.98f);
    EXPECT_EQ(completions, 0);
    Run(0.05f);
    EXPECT_EQ(completions, 1);
    Run(3);
    EXPECT_EQ(completions, 1);
}

TEST_F(FinishRunTest, DisposingDuringTheJumpStopsTheTweenAndDropsTheCompletion) {
    body->transform().SetPosition({0, 0, 6});
    controller.StartFinishScene();
    Step();
    Engine::Tween::Handle jump = finish.JumpTween();
    ASSERT_TRUE(jump.IsActive());
    finish.Dispose();
    EXPECT_FALSE(jump.IsActive());
    // Half a second is past the 0.25 s wind-up, so a tween still alive would have lifted the body
    // by now.
    Step(0.5f);
    EXPECT_EQ(body->transform().Position(), Engine::Vector3(0, 0, 6));

    // Disposed after the landing: the level is not completed by a machine whose scene went.
    Brimvale::Player::FinishFsm other;
    Brimvale::Player::PlayerController otherController;
    other.Set(*view, otherController, &config, view_);
    otherController.Set(*view, fsm, other);
    other.Transition(EPlayerFinishState::Jump);
    other.Transition(EPlayerFinishState::Wave);
    other.Dispose();
    Run(3);
    EXPECT_EQ(completions, 0);
}
