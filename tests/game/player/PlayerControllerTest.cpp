/*
 * Checks the player controller as the hub between the session state, the touch input, the playing
 * and finish state machines, the view and the waves. Tests raise the events it listens to or call
 * it directly, then read its observable values, the two machines' states, the spawned waves and
 * the event log. The tests of touch, level start and charge call Initialize first; others rely on
 * the fixture, which leaves a controller that can already take damage and jump.
 */
#include "game/player/PlayerController.h"

#include <gtest/gtest.h>

#include "PlayerFixture.h"
#include "game/player/InputController.h"
#include "game/player/PlayerAnimListener.h"
#include "game/session/GameController.h"

using Brimvale::Player::EPlayerFinishState;
using Brimvale::Player::EPlayerState;
using Brimvale::Player::PlayerController;
using Engine::Vector3;
using PlayerTests::PlayerTest;

namespace {

class PlayerControllerTest : public PlayerTest {
protected:
    void SetUp() override {
        PlayerTest::SetUp();
        game = scene.CreateObject("Game").AddComponent<Brimvale::GameController>();
        input = scene.CreateObject("Input").AddComponent<Brimvale::Controllers::InputController>();
    }
    Brimvale::GameController* game = nullptr;
    Brimvale::Controllers::InputController* input = nullptr;
};

}  // namespace

TEST_F(PlayerControllerTest, ANewLevelStartsAtFullHealthNeitherRunningNorDeadNorFinishing) {
    controller.Initialize();
    EXPECT_EQ(controller.HealthCur.Value(), 10);
    EXPECT_EQ(controller.HealthMax.Value(), 10);
    EXPECT_FALSE(controller.IsRunning.Value());
    EXPECT_FALSE(controller.IsDead());
    EXPECT_FALSE(controller.IsFinish());
    EXPECT_EQ(controller.Position(), Vector3(2.5f, 0, -1.5f));
}

TEST_F(PlayerControllerTest, TenStrikesKillOnceAndTellTheLossOnceBeforeDying) {
    controller.Initialize();
    std::vector<bool> deadWhenLost;
    // The flag is sampled inside the callback: one entry of false proves both that the loss was
    // told a single time and that it came before IsDead turned true.
    auto lost = state.OnLevelLost.Subscribe([&] { deadWhenLost.push_back(controller.IsDead()); });
    for (int i = 0; i < 9; ++i) controller.TakeDamage(1);
    EXPECT_FALSE(controller.IsDead());
    EXPECT_TRUE(deadWhenLost.empty());
    controller.TakeDamage(1);
    controller.TakeDamage(1);
    EXPECT_TRUE(controller.IsDead());
    EXPECT_EQ(controller.HealthCur.Value(), 0) << "a strike after death changes nothing";
    EXPECT_EQ(deadWhenLost, std::vector<bool>{false});
    EXPECT_EQ(Events("player_damaged").size(), 10u);
    EXPECT_EQ(Events("player_damaged").back()["health"], 0);
    EXPECT_EQ(Events("player_died").size(), 1u);
    EXPECT_EQ(view->played.back(), "Death");
}

TEST_F(PlayerControllerTest, NothingHurtsTheCharacterUntilTheLevelStarts) {
    // Other tests take damage without touching this flag, so it is already on when a test begins
    // and has to be cleared here.
    controller.IsLevelStarted = false;
    controller.Initialize();
    controller.TakeDamage(10);
    EXPECT_EQ(controller.HealthCur.Value(), 10);
    EXPECT_FALSE(controller.IsDead());
    EXPECT_TRUE(Events("player_damaged").empty());
    state.OnLevelStarted.Raise();
    EXPECT_TRUE(controller.IsLevelStarted.Value());
    controller.TakeDamage(1);
    EXPECT_EQ(controller.HealthCur.Value(), 9);
}

TEST_F(PlayerControllerTest, AStrikeBeyondTheRemainingHealthKillsBelowZero) {
    // 10 - 8 = 2, then 2 - 3 = -1: health is not clamped at zero, so death has to be judged as
    // zero or less, not as exactly zero.
    controller.TakeDamage(8);
    controller.TakeDamage(3);
    EXPECT_EQ(controller.HealthCur.Value(), -1);
    EXPECT_TRUE(controller.IsDead());
}

TEST_F(PlayerControllerTest, LiftingTheFingerSlashesOnlyWhileRunning) {
    controller.Initialize();
    input->OnTouchEnd.Raise();
    EXPECT_EQ(fsm.State(), EPlayerState::Idle);
    EXPECT_TRUE(waves->Waves().empty());
    // The steered direction takes effect on the next frame, so Frame has to run before the finger
    // lifts; the first lift came while idle and sent no wave.
    fsm.joystick = {0, 0, 1};
    Frame();
    input->OnTouchEnd.Raise();
    EXPECT_EQ(fsm.State(), EPlayerState::Attacking);
    EXPECT_EQ(waves->Waves().size(), 1u);
    controller.Dispose();
    fsm.joystick = {0, 0, 1};
    Frame();
    input->OnTouchEnd.Raise();
    EXPECT_EQ(waves->Waves().size(), 1u) << "a disposed controller no longer listens";
}

TEST_F(PlayerControllerTest, SuperJumpIsPossibleInEveryPlayingStateOnly) {
    struct Case {
        EPlayerState state;
        bool can;
    };
    for (const Case& c : {Case{EPlayerState::Idle, true}, Case{EPlayerState::Running, true},
                          Case{EPlayerState::Attacking, true}, Case{EPlayerState::SuperAttack, true},
                          Case{EPlayerState::None, false}, Case{EPlayerState::Dead, false}}) {
        fsm.Transition(c.state, false);
        EXPECT_EQ(controller.CanStartSuperPowerJump(), c.can) << ToString(c.state);
    }
    // The loop leaves the fixture's machine in Dead, which refuses the jump by itself, so the
    // finish case gets its own set. Controller and machines refer to each other, so all are built
    // first and linked afterwards.
    PlayerTests::SteeredFsm other;
    Brimvale::Player::FinishFsm otherFinish;
    PlayerController finishing;
    other.Set(*view, finishing, *config);
    otherFinish.Set(*view, finishing, nullptr);
    finishing.Set(*view, other, otherFinish);
    finishing.StartFinishScene();
    EXPECT_TRUE(finishing.IsFinish());
    EXPECT_FALSE(finishing.CanStartSuperPowerJump());
    EXPECT_FALSE(finishing.IsRunning.Value());
    EXPECT_EQ(otherFinish.State(), EPlayerFinishState::GoToJumpPoint);
    EXPECT_FALSE(view->colliderOn);
}

TEST_F(PlayerControllerTest, SuperJumpStopsPlaysTheJumpAndItsLandingSendsOneCircularWave) {
    int onWave = 0, onJump = 0;
    // The landing's circular wave reaches the log without raising OnWave, which is why this count
    // must still be 0 after the landing.
    auto subWave = controller.OnWave.Subscribe([&] { ++onWave; });
    auto subJump = controller.OnSuperPowerJump.Subscribe([&] {
        EXPECT_EQ(fsm.State(), EPlayerState::SuperAttack) << "the jump has started when it is told";
        ++onJump;
    });
    // Running first gives the zero velocity check something to prove, and the joystick stays held
    // to the end of the test.
    fsm.joystick = {1, 0, 0};
    Frame();
    controller.SuperPowerJumpStart();
    EXPECT_EQ(fsm.State(), EPlayerState::SuperAttack);
    EXPECT_EQ(onJump, 1);
    EXPECT_EQ(view->velocity, Vector3(0));
    EXPECT_EQ(view->played.back(), "Jump Attack");
    Frame();
    EXPECT_EQ(fsm.State(), EPlayerState::SuperAttack) << "the jump ignores the joystick";
    const size_t playedBefore = view->played.size();
    // Moved in mid-jump, so the wave has to start where the body lands. Both coordinates are exact
    // in binary, so the logged numbers compare equal without a tolerance.
    body->transform().SetPosition({4.25f, 0, 3.75f});
    // The landing arrives as the jump animation's event.
    Brimvale::Player::PlayerAnimListener& listener =
        *scene.CreateObject("Model").AddComponent<Brimvale::Player::PlayerAnimListener>();
    listener.Set(&controller);
    listener.OnAnimationEvent("OnGroundHit");
    EXPECT_EQ(fsm.State(), EPlayerState::Idle);
    EXPECT_EQ(view->played.size(), playedBefore) << "the landing animation plays on";
    auto spawned = Events("wave_spawned");
    ASSERT_EQ(spawned.size(), 1u);
    EXPECT_EQ(spawned[0]["pos"], nlohmann::json::array({4.25, 3.75}));
    EXPECT_TRUE(spawned[0]["dir"].is_null());
    EXPECT_EQ(onWave, 0);
    Frame();
    EXPECT_EQ(fsm.State(), EPlayerState::Running) << "a held joystick runs on after the landing";
}

TEST_F(PlayerControllerTest, DeathDuringASuperJumpIgnoresItsLanding) {
    controller.SuperPowerJumpStart();
    controller.TakeDamage(10);
    EXPECT_TRUE(controller.IsDead());
    // A landing that arrives after death is dropped quietly, unlike a second landing in the
    // finish, which throws.
    controller.SuperPowerJumpEnd();
    EXPECT_EQ(fsm.State(), EPlayerState::Dead);
    EXPECT_TRUE(Events("wave_spawned").empty());
}

TEST_F(PlayerControllerTest, FinishLandingEntersTheFinishWaveBeforeTheWaveGoesOff) {
    std::vector<std::string> order;
    auto subFinish = controller.OnFinishWave.Subscribe([&] { order.push_back("finish wave"); });
    auto subSpawn = waves->OnSpawnWave.Subscribe([&](const Brimvale::Waves::WaveSpawnCommand& w) {
        order.push_back(w.Dir ? "directed wave" : "circular wave");
    });
    controller.StartFinishScene();
    EXPECT_EQ(fsm.State(), EPlayerState::None);
    // The landing is told straight from the run, without passing through Jump. OnFinishWave is
    // raised before the wave is spawned, and a repeated call throws without spawning another.
    controller.SuperPowerJumpEnd();
    EXPECT_EQ(finish.State(), EPlayerFinishState::Wave);
    EXPECT_EQ(order, (std::vector<std::string>{"finish wave", "circular wave"}));
    EXPECT_THROW(controller.SuperPowerJumpEnd(), std::logic_error) << "one landing per finish jump";
    EXPECT_EQ(waves->Waves().size(), 1u);
}

TEST_F(PlayerControllerTest, ChargeEffectFollowsTheSuperPowerFromTheStart) {
    state.IsSuperPowerCharged = true;
    controller.Initialize();
    // The power is charged before Initialize, yet the view must have been told exactly once by the
    // time it returns; a second entry would mean the effect was switched on twice.
    EXPECT_EQ(view->chargeFx, std::vector<bool>{true});
    state.IsSuperPowerCharged = false;
    EXPECT_EQ(view->chargeFx, (std::vector<bool>{true, false}));
}
