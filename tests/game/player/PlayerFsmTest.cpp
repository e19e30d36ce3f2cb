/*
 * Drives the player's state machine by setting a joystick vector, running frames and calling
 * transitions directly, then checks what reached the body. Results are read from the recording
 * view, the controller's observables, the waves manager and the trace events. Speeds and times
 * follow from the fixture's configuration of speed 6, dash distance 2 and dash time 0.25 s. A
 * slash always starts from a run, because the run sets the facing that the dash and its wave then
 * take.
 */
#include "game/player/PlayerFsm.h"

#include <gtest/gtest.h>

#include "PlayerFixture.h"

using Brimvale::Player::EPlayerState;
using Engine::Vector3;
using PlayerTests::PlayerTest;

namespace {
using PlayerFsmTest = PlayerTest;
}

TEST_F(PlayerFsmTest, StartsIdleWithoutActionOrAnimation) {
    EXPECT_EQ(fsm.State(), EPlayerState::Idle);
    EXPECT_TRUE(view->played.empty());
    EXPECT_EQ(view->velocity, Vector3(0));
    EXPECT_TRUE(waves->Waves().empty());
}

TEST_F(PlayerFsmTest, JoystickBeyondTheCentreZoneRunsAtItsShareOfTheSpeed) {
    struct Case {
        Vector3 joystick;
        EPlayerState state;
        Vector3 velocity;
        int turns;
    };
    // A stick of 0.05 lies inside the centre zone and gives no motion or turn. Beyond it the speed
    // is the stick's length times 6: 0.5 gives 3, a full push gives 6. The idle case comes first,
    // while IsRunning on the shared controller is still untouched.
    for (const Case& c : {Case{{0.05f, 0, 0}, EPlayerState::Idle, {0, 0, 0}, 0},
                          Case{{0.5f, 0, 0}, EPlayerState::Running, {3, 0, 0}, 1},
                          Case{{0, 0, -1}, EPlayerState::Running, {0, 0, -6}, 1}}) {
        SCOPED_TRACE(c.joystick.x);
        // A fresh machine and view per case, so neither the state nor the turn count carries over;
        // only the controller is shared.
        PlayerTests::SteeredFsm machine;
        PlayerTests::RecordingView v(body->transform());
        machine.Set(v, controller, *config);
        machine.joystick = c.joystick;
        Engine::Time::BeginFrame(Dt);
        machine.Tick();
        EXPECT_EQ(machine.State(), c.state);
        EXPECT_NEAR(glm::length(v.velocity - c.velocity), 0, 1e-5);
        EXPECT_EQ(v.turns, c.turns);
        // The idle case is left out because normalizing its small stick would give +X, a direction
        // the model was never asked to take.
        if (c.turns) {
            EXPECT_NEAR(glm::length(v.forward - glm::normalize(c.joystick)), 0, 1e-5);
        }
        EXPECT_EQ(controller.IsRunning.Value(), c.state == EPlayerState::Running);
    }
}

TEST_F(PlayerFsmTest, SlashDashesSpawnsADirectedWaveAndRaisesOnWaveOnce) {
    int onWave = 0;
    auto sub = controller.OnWave.Subscribe([&] { ++onWave; });
    RunRightAndSlash();
    EXPECT_EQ(fsm.State(), EPlayerState::Attacking);
    EXPECT_FALSE(controller.IsRunning.Value());
    // No frame has run since the transition, so the dash speed, the wave and this notification all
    // come from within Transition() itself.
    EXPECT_EQ(onWave, 1);
    // 2 x D / T along the facing (the run turned the model to +X).
    EXPECT_NEAR(glm::length(view->velocity - Vector3(16, 0, 0)), 0, 1e-4);
    ASSERT_EQ(waves->Waves().size(), 1u);
    auto spawned = Events("wave_spawned");
    ASSERT_EQ(spawned.size(), 1u);
    // The trace writes x and z only: the body at {2.5, 0, -1.5} becomes [2.5, -1.5], and the
    // facing {1, 0, 0} becomes [1, 0].
    EXPECT_EQ(spawned[0]["pos"], nlohmann::json::array({2.5, -1.5}));
    EXPECT_EQ(spawned[0]["dir"], nlohmann::json::array({1.0, 0.0}));
    EXPECT_EQ(view->played.back(), "Attack 1");
}

TEST_F(PlayerFsmTest, DashDiesOutInDashTimeAndTheMachineStaysAttacking) {
    RunRightAndSlash();
    const float start = glm::length(view->velocity);
    const float decel = fsm.DashDeceleration();
    EXPECT_FLOAT_EQ(decel, 2 * 2 / (0.25f * 0.25f));
    float travelled = 0;
    int frames = 0;
    // The cap of 60 frames makes a dash that never stops fail the check below instead of hanging
    // the test.
    for (; frames < 60 && glm::length(view->velocity) > 0; ++frames) {
        const float before = glm::length(view->velocity);
        Frame();
        const float after = glm::length(view->velocity);
        // One frame takes off 64 / 60, about 1.07, so a start of 16 needs 15 frames. The last step
        // is clamped at zero, since the body must not start moving backwards.
        EXPECT_NEAR(after, std::max(0.0f, before - decel * Dt), 1e-3);
        // Adding up the speed after each step falls a little short of the true distance: 15 frames
        // give about 1.87 instead of 2, which the tolerance of 0.2 allows for.
        travelled += after * Dt;
    }
    EXPECT_NEAR(frames * Dt, 0.25f, 1.5f * Dt);  // float steps may leave a sliver for one more frame
    EXPECT_GT(start, 0);
    EXPECT_NEAR(travelled, 2, 0.2f);
    // The end of the dash does not lead back to Idle: with the stick centred the machine waits in
    // Attacking at zero speed.
    for (int i = 0; i < 10; ++i) Frame();
    EXPECT_EQ(view->velocity, Vector3(0));
    EXPECT_EQ(fsm.State(), EPlayerState::Attacking);
}

TEST_F(PlayerFsmTest, SlashesCycleThroughTheThreeAttackAnimations) {
    std::vector<std::string> attacks;
    // Four rounds for three animations, so the last one shows the wrap to the first. Each round
    // can start because steering takes the machine from Attacking back to Running.
    for (int i = 0; i < 4; ++i) {
        RunRightAndSlash();
        attacks.push_back(view->played.back());
    }
    EXPECT_EQ(attacks, (std::vector<std::string>{"Attack 1", "Fireball", "Mutant Swiping", "Attack 1"}));
}

TEST_F(PlayerFsmTest, SteeringDuringADashRunsAtOnce) {
    RunRightAndSlash();
    fsm.joystick = {0, 0, 1};
    // One frame is enough: the run replaces the dash speed of 16 along +X outright, with nothing
    // of it blended into the new direction.
    Frame();
    EXPECT_EQ(fsm.State(), EPlayerState::Running);
    EXPECT_NEAR(glm::length(view->velocity - Vector3(0, 0, 6)), 0, 1e-5);
    EXPECT_EQ(view->played.back(), "Run");
}

TEST_F(PlayerFsmTest, TransitionToTheCurrentStateIsSkippedSilently) {
    fsm.Transition(EPlayerState::Idle);
    EXPECT_TRUE(view->played.empty());
    EXPECT_TRUE(Events("player_state").empty());
    fsm.Transition(EPlayerState::SuperAttack);
    auto changes = Events("player_state");
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(changes[0]["from"], "Idle");
    EXPECT_EQ(changes[0]["to"], "SuperAttack");
    EXPECT_EQ(view->played, std::vector<std::string>{"Jump Attack"});
}

TEST_F(PlayerFsmTest, NoneHasNoAnimationName) {
    fsm.Transition(EPlayerState::None, false);
    // There is no name for None and the lookup throws, so code that may meet this state must not
    // ask for one.
    EXPECT_THROW(fsm.GetAnimationStateName(), std::out_of_range);
    fsm.joystick = {1, 0, 0};
    Frame();
    EXPECT_EQ(fsm.State(), EPlayerState::None) << "a machine in None does no work";
    EXPECT_EQ(view->velocity, Vector3(0));
}

TEST_F(PlayerFsmTest, FailScreenIsDueTwoSecondsOfGameTimeAfterDeath) {
    int due = 0;
    auto sub = state.OnFailScreenDue.Subscribe([&] { ++due; });
    fsm.joystick = {1, 0, 0};
    Frame();
    fsm.Transition(EPlayerState::Dead);
    EXPECT_EQ(view->velocity, Vector3(0));
    EXPECT_EQ(view->played.back(), "Death");
    EXPECT_EQ(Events("player_died").size(), 1u);
    // Slow motion at half speed: 2 s of game time take 4 s of real time.
    Engine::Time::SetTimeScale(0.5f);
    // 230 frames at half speed are 230 / 60 x 0.5 = 1.92 s of game time, just short of the two
    // seconds; the 20 frames after them bring it to 2.08 s.
    for (int i = 0; i < 230; ++i) Frame();
    EXPECT_EQ(due, 0);
    for (int i = 0; i < 20; ++i) Frame();
    EXPECT_EQ(due, 1);
    EXPECT_EQ(view->velocity, Vector3(0)) << "a dead character stays put";
    EXPECT_EQ(fsm.State(), EPlayerState::Dead);
}

TEST_F(PlayerFsmTest, DisposeDropsThePendingFailScreen) {
    int due = 0;
    auto sub = state.OnFailScreenDue.Subscribe([&] { ++due; });
    fsm.Transition(EPlayerState::Dead);
    // TearDown() calls Dispose() again, so the machine has to accept being disposed of twice. The
    // 200 frames that follow are 3.3 s, well past the delay.
    fsm.Dispose();
    for (int i = 0; i < 200; ++i) Frame();
    EXPECT_EQ(due, 0);
}

TEST_F(PlayerFsmTest, EasingTheJoystickBackIntoItsCentreZoneStopsTheBody) {
    fsm.joystick = {1, 0, 0};
    Frame();
    fsm.joystick = {0.08f, 0, 0};
    Frame();
    EXPECT_EQ(fsm.State(), EPlayerState::Idle);
    EXPECT_EQ(view->velocity, Vector3(0));
    EXPECT_EQ(view->played.back(), "Idle");
    EXPECT_NEAR(glm::length(view->forward - Vector3(1, 0, 0)), 0, 1e-5) << "no turn inside the centre zone";
}
