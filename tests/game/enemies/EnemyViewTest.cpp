#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include "EnemiesFixture.h"
#include "engine/anim/Animator.h"
#include "engine/anim/ModelInstance.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/BlobShadow.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "game/camera/TimeController.h"
#include "game/core/Constants.h"
#include "game/enemies/RagdollSpawner.h"
#include "game/waves/WavesManager.h"

using namespace EnemiesTests;
using Engine::Anim::Animator;
using Engine::Physics::Collider;
using Engine::Physics::Rigidbody;

namespace {
// The animator may sit on a child of the enemy, whereas the agent below is looked up on the
// enemy's own object. Both results are dereferenced directly, so the template must carry the
// component.
Animator& AnimatorOf(EnemyView& e) {
    return *e.gameObject().GetComponentInChildren<Animator>();
}
Engine::Nav::NavMeshAgent& AgentOf(EnemyView& e) {
    return *e.gameObject().GetComponent<Engine::Nav::NavMeshAgent>();
}
}  // namespace

TEST_F(EnemiesTest, NoticesThePlayerOnlyStrictlyInsideSight) {
    EnemyConfig().Sight = 9;
    // A fixed wait of 100 seconds holds an enemy that has noticed the player in WaitBeforeAttack,
    // so three frames later the state still shows the noticing.
    EnemyConfig().WaitTimeBeforeAttack = {100, 100};
    // At exactly the sight distance of 9 the player goes unseen; at 8.98 the enemy reacts.
    struct Case {
        float distance;
        EEnemyState state;
    } cases[] = {{9.0f, EEnemyState::UnawareOfPlayer}, {8.98f, EEnemyState::WaitBeforeAttack}};
    for (const Case& c : cases) {
        EnemyView& e = Spawn({0, 0, 0});
        // Measured from where the enemy really stands rather than from the spawn point, because
        // the boundary case needs a distance of exactly 9.
        player.position = e.transform().Position() + Vector3(c.distance, 0, 0);
        run.Frames(3);
        EXPECT_EQ(e.State(), c.state) << "at " << c.distance;
        // Noticing keeps the idle running: its animation is not restarted.
        EXPECT_EQ(AnimatorOf(e).CurrentState(), "Idle");
        // One enemy per case: the old one is gone before the next is spawned at the same spot.
        Engine::Destroy(e.gameObject());
        run.Frames(1);
    }
}

TEST_F(EnemiesTest, WaitBeforeRunningLastsItsTimeInGameTime) {
    EnemyConfig().Sight = 9;
    EnemyConfig().WaitTimeBeforeAttack = {1, 1};
    for (float scale : {1.0f, 0.5f}) {
        // At scale 0.5 one second of game time takes two real seconds, which still fits the
        // four-second limit below.
        Engine::Time::SetTimeScale(scale);
        EnemyView& e = Spawn({0, 0, 0});
        // The scale is part of the name, so the event filter below picks out this pass's enemy
        // only.
        std::string name = "Waiter " + std::to_string(scale);
        e.gameObject().SetName(name);
        player.position = kOrigin + Vector3(0, 0, 5);
        ASSERT_TRUE(RunUntil([&] { return e.State() == EEnemyState::ComeCloserToPlayer; }, 4));
        double noticed = 0, ran = 0, noticedReal = 0, ranReal = 0;
        for (auto& ev : run.Events("enemy_state")) {
            if (ev["object"] != name) continue;
            if (ev["to"] == "WaitBeforeAttack") noticed = ev["time"], noticedReal = ev["unscaled"];
            if (ev["to"] == "ComeCloserToPlayer") ran = ev["time"], ranReal = ev["unscaled"];
        }
        // The change can only happen on a frame, so it may come up to one frame late. In game time
        // a frame is 1/60 s times the scale, or 1/120 s at half speed; in real time it stays 1/60
        // s.
        EXPECT_NEAR(ran - noticed, 1.0, 1.0 / 60 * scale + 1e-4);
        EXPECT_NEAR(ranReal - noticedReal, 1.0 / scale, 1.0 / 60 + 1e-4);
        EXPECT_EQ(AnimatorOf(e).CurrentState(), "Run");
        Engine::Destroy(e.gameObject());
        run.Frames(1);
    }
    // The time scale is global, so it goes back to normal speed for whatever runs next.
    Engine::Time::SetTimeScale(1);
}

TEST_F(EnemiesTest, ComesUpStrikesThroughItsAnimationAndRunsOnWhenThePlayerLeaves) {
    EnemyConfig().Sight = 9;
    EnemyConfig().AttackRange = 1.4f;
    // Equal ends make each random range a fixed time, which keeps the approach short enough for
    // three hits within 12 seconds.
    EnemyConfig().WaitTimeBeforeAttack = {0.1f, 0.1f};
    EnemyConfig().WaitTimeBeforeHit = {0.2f, 0.2f};
    EnemyView& e = Spawn({0, 0, 0});
    e.gameObject().SetName("Striker");
    player.position = kOrigin + Vector3(0, 0, 6);
    ASSERT_TRUE(RunUntil([&] { return player.damage >= 3; }, 12)) << "damage " << player.damage;

    // Every point of damage came from a strike's impact event.
    int impacts = 0;
    for (auto& ev : run.Events("anim_event"))
        if (ev["name"] == "OnHit") ++impacts;
    // Equality holds both ways: no strike lands without its animation event, and each event takes
    // exactly one point.
    EXPECT_EQ(impacts, player.damage);
    EXPECT_LT(e.DistanceToPlayer(), 1.4f);
    Vector3 toPlayer = glm::normalize(player.position - e.transform().Position());
    // A dot product above 0.99 means facing within about 8 degrees of the player.
    EXPECT_GT(glm::dot(e.transform().Forward(), Vector3(toPlayer.x, 0, toPlayer.z)), 0.99f);

    std::vector<std::string> states = StatesOf("Striker");
    // With one blow per Hit state, three points of damage mean at least eight entries (the
    // approach's two and three PrepareToHit and Hit pairs), so the first six can be taken.
    std::vector<std::string> opening(states.begin(), states.begin() + 6);
    EXPECT_EQ(opening, (std::vector<std::string>{"WaitBeforeAttack", "ComeCloserToPlayer", "PrepareToHit",
                                                 "Hit", "PrepareToHit", "Hit"}));
    // Each strike plays one of the three punches.
    for (auto& ev : run.Events("anim_event"))
        if (ev["name"] == "OnHit") {
            EXPECT_TRUE(ev["state"].get<std::string>().starts_with("Boxing "));
        }

    // A player who steps out of range during a swing makes the enemy run at once; the cut swing
    // deals nothing.
    ASSERT_TRUE(RunUntil([&] { return e.State() == EEnemyState::PrepareToHit; }, 3));
    // Waiting for PrepareToHit first makes this a fresh swing. Looking for Hit alone could catch
    // the swing whose blow has just landed, and the damage count below would then prove nothing.
    ASSERT_TRUE(RunUntil([&] { return e.State() == EEnemyState::Hit; }, 3));
    int damage = player.damage;
    // The enemy is within 1.4 of z = 6, so the player is now at least 4.6 away from it, well out
    // of attack range.
    player.position = kOrigin + Vector3(0, 0, 12);
    run.Frames(1);
    EXPECT_EQ(e.State(), EEnemyState::ComeCloserToPlayer);
    EXPECT_FALSE(AgentOf(e).IsStopped());
    run.Frames(60);
    EXPECT_EQ(player.damage, damage);
}

TEST_F(EnemiesTest, AWaveKillsANormalEnemyIntoARagdollWithItsCoinsAndYaw) {
    WaveConfig().ImpulseEnemies = 10;
    WaveConfig().ImpulseEnemiesNearAddon_p = 0.4f;
    player.position = kOrigin + Vector3(0, 0, 30);  // out of sight
    EnemyView& e = *Scenes()
                        .Instantiate("Enemy", kOrigin + Vector3(5, 0, 3), Engine::Math::Euler(0, 90, 0))
                        .GetComponent<EnemyView>();
    e.SetPlayerController(&player);
    e.SetCoinsManager(&Coins());
    run.Frames(2);
    ASSERT_EQ(Manager().EnemiesAlive().size(), 1u);

    std::vector<Ragdolls::RagdollSpawnCommand> ragdolls;
    // Subscribed before the wave is applied, because the death is announced during
    // ApplyWaveImpulse itself; the checks after it run without a frame in between.
    auto sub = Ragdolls::RagdollSpawner::OnSpawnRagdoll().Subscribe(
        [&](const Ragdolls::RagdollSpawnCommand& c) { ragdolls.push_back(c); });
    std::vector<std::string> order;
    auto s1 = Manager().EnemyDied.Subscribe([&](bool) { order.push_back("EnemyDied"); });
    auto s2 = Manager().AllEnemiesDied.Subscribe([&] { order.push_back("AllEnemiesDied"); });
    int64_t coins = CoinCount();
    Vector3 where = e.transform().Position();

    e.ApplyWaveImpulse(Wave(e, 1.0f));
    EXPECT_EQ(e.State(), EEnemyState::Dead);
    EXPECT_FALSE(e.gameObject().ActiveSelf());
    EXPECT_GT(CoinCount(), coins);
    ASSERT_EQ(ragdolls.size(), 1u);
    // The wave has the default proximity 0.5, so the strength is 10 * (1 + 0.4 * 0.5) = 12, and
    // the direction (0, 0.6, 0.8) times 12 gives (0, 7.2, 9.6).
    EXPECT_NEAR(glm::length(ragdolls[0].Impulse - Vector3(0, 7.2f, 9.6f)), 0, 1e-4f);
    EXPECT_NEAR(glm::length(ragdolls[0].Position - where), 0, 1e-4f);
    // The enemy was placed with a yaw of 90 degrees, which turns +X to -Z; the ragdoll has to take
    // over that heading.
    Vector3 turned = ragdolls[0].Rotation * Vector3(1, 0, 0);
    EXPECT_NEAR(glm::length(turned - Vector3(0, 0, -1)), 0, 1e-4f);
    EXPECT_TRUE(Manager().EnemiesAlive().empty());
    // When the last enemy falls, AllEnemiesDied goes out before EnemyDied. Listeners see them in
    // that order.
    EXPECT_EQ(order, (std::vector<std::string>{"AllEnemiesDied", "EnemyDied"}));
    auto died = run.Events("enemy_died");
    run.Frames(1);
    died = run.Events("enemy_died");
    ASSERT_EQ(died.size(), 1u);
    EXPECT_EQ(died[0]["boss"], false);
    EXPECT_EQ(died[0]["superWave"], false);
    EXPECT_EQ(run.Events("all_enemies_died").size(), 1u);
    EXPECT_EQ(run.Events("ragdoll_spawned").size(), 1u);
    EXPECT_TRUE(run.Events("camera_shake").empty()) << "only a boss's death shakes the camera";

    // A dead enemy takes no more waves.
    e.ApplyWaveImpulse(Wave(e, 2.0f));
    EXPECT_EQ(ragdolls.size(), 1u);
    EXPECT_EQ(order.size(), 2u);
}

TEST_F(EnemiesTest, ABossFallsAtTheFirstWaveGetsUpAndDiesInPlaceAtTheSecond) {
    // Once up again the boss would soon strike; the long wait keeps it in PrepareToHit until the
    // second wave.
    EnemyConfig().WaitTimeBeforeHit = {100, 100};
    player.position = kOrigin + Vector3(0, 0, 30);  // out of sight: a hurt boss engages anyway
    EnemyView& boss = Spawn({0, 0, 0}, "Boss");
    run.Frames(2);
    ASSERT_TRUE(boss.IsBoss());
    EXPECT_EQ(boss.Health(), 2);
    Rigidbody* root = boss.gameObject().GetComponent<Rigidbody>();
    std::vector<Rigidbody*> limbs;
    for (Rigidbody* b : boss.gameObject().GetComponentsInChildren<Rigidbody>())
        if (b != root) limbs.push_back(b);
    ASSERT_GE(limbs.size(), 5u);
    // While the boss lives, its limb bodies are kinematic with their colliders off, so physics
    // neither moves them nor lets them block anything.
    for (Rigidbody* b : limbs) {
        EXPECT_TRUE(b->IsKinematic());
        EXPECT_FALSE(b->gameObject().GetComponent<Collider>()->Enabled());
    }

    // One hit per wave: the same wave again, or an earlier one, does nothing.
    boss.ApplyWaveImpulse(Wave(boss, 1.0f));
    boss.ApplyWaveImpulse(Wave(boss, 1.0f));
    boss.ApplyWaveImpulse(Wave(boss, 0.5f));
    // A push counts only if its wave was spawned later than the last one that hit. Of spawn times
    // 1.0, 1.0 and 0.5 just the first does, taking health from 2 to 1; the wave at 2.0 below
    // counts again.
    EXPECT_EQ(boss.Health(), 1);
    EXPECT_EQ(boss.State(), EEnemyState::Hurt);
    EXPECT_TRUE(AgentOf(boss).IsStopped());
    EXPECT_EQ(AnimatorOf(boss).CurrentState(), "Sweep Fall");
    ASSERT_TRUE(RunUntil([&] { return boss.State() == EEnemyState::PrepareToHit; }, 3));
    EXPECT_EQ(AnimatorOf(boss).CurrentState(), "Idle 1");

    WaveConfig().ImpulseBoss = 8;
    // With no nearness bonus the full push is 8 along +X. Each limb gets its own share of it, from
    // half to all, hence the bounds 4 and 8 below.
    WaveConfig().ImpulseEnemiesNearAddon_p = 0;
    // A dead boss turns its own body limp instead of asking for a separate ragdoll, so this count
    // must not change.
    int ragdollsBefore = static_cast<int>(run.Events("ragdoll_spawned").size());
    boss.ApplyWaveImpulse(Wave(boss, 2.0f, {1, 0, 0}));
    EXPECT_EQ(boss.State(), EEnemyState::Dead);
    EXPECT_TRUE(boss.gameObject().ActiveSelf());  // stays where it fell
    EXPECT_EQ(AnimatorOf(boss).CurrentState(), "Death 1");
    EXPECT_FALSE(AnimatorOf(boss).Enabled());
    EXPECT_FALSE(AgentOf(boss).Enabled());
    EXPECT_FALSE(boss.gameObject().GetComponent<Collider>()->Enabled());
    // The contact shadow goes with the body standing on its feet; the limbs leave the layer that
    // the invisible walls hold up.
    EXPECT_FALSE(boss.gameObject().GetComponent<Engine::Render::BlobShadow>()->Enabled());
    for (Rigidbody* b : limbs) {
        EXPECT_FALSE(b->IsKinematic());
        EXPECT_EQ(b->gameObject().Layer(), Brimvale::Layers::Dead);
        EXPECT_TRUE(b->gameObject().GetComponent<Collider>()->Enabled());
        float speed = b->Velocity().x;
        EXPECT_GE(speed, 4.0f - 1e-4f);
        EXPECT_LE(speed, 8.0f + 1e-4f);
    }
    Engine::Color tint = boss.gameObject().GetComponentInChildren<Engine::Anim::ModelInstance>()->Tint();
    EXPECT_NE(tint, Engine::Color(1, 1, 1, 1));
    // The released limbs fly off along the wave, and the skeleton goes with them: the hips
    // follow their body.
    Rigidbody* hipsBody = nullptr;
    for (Rigidbody* b : limbs)
        if (b->gameObject().Name() == "Limb Hips") hipsBody = b;
    ASSERT_NE(hipsBody, nullptr);
    const Vector3 fell = hipsBody->transform().Position();
    Engine::Transform* hipsJoint =
        boss.gameObject().GetComponentInChildren<Engine::Anim::ModelInstance>()->FindNode("Hips");
    // The gap between body and joint at the moment of death. If the skeleton stayed behind, the
    // gap would grow with the body's travel of more than 0.5, so it may not widen beyond rounding.
    const Vector3 offset = hipsBody->transform().Position() - hipsJoint->Position();
    run.Frames(30);
    EXPECT_GT(hipsBody->transform().Position().x - fell.x, 0.5f);
    EXPECT_LT(glm::length(hipsBody->transform().Position() - hipsJoint->Position()),
              glm::length(offset) + 1e-3f);
    EXPECT_EQ(static_cast<int>(run.Events("ragdoll_spawned").size()), ragdollsBefore);
    auto died = run.Events("enemy_died");
    ASSERT_EQ(died.size(), 1u);
    EXPECT_EQ(died[0]["boss"], true);
    EXPECT_EQ(run.Events("camera_shake").size(), 1u) << "a boss's death shakes the camera";

    // Boss deaths alternate between the two death animations for the whole run.
    EXPECT_EQ(boss.GetAnimationStateName(EEnemyState::Dead), "Death 2");
    EXPECT_EQ(boss.GetAnimationStateName(EEnemyState::Dead), "Death 1");
}

TEST_F(EnemiesTest, AFinishAreaEnemyOnlyFacesThePlayerAndDropsNoCoins) {
    EnemyConfig().Sight = 9;
    EnemyView& e = Spawn({0, 0, 0});
    e.SetFinishDude(true);
    // Three units is well inside the sight of 9, so only the finish-area flag keeps this enemy
    // from noticing.
    player.position = kOrigin + Vector3(3, 0, 0);
    run.Frames(10);
    EXPECT_EQ(e.State(), EEnemyState::UnawareOfPlayer);
    EXPECT_FALSE(AgentOf(e).Enabled());
    EXPECT_NEAR(glm::dot(e.transform().Forward(), Vector3(1, 0, 0)), 1.0f, 1e-4f);
    int64_t coins = CoinCount();
    e.ApplyWaveImpulse(Wave(e, 1.0f));
    EXPECT_EQ(e.State(), EEnemyState::Dead);
    // The ragdoll still appears, as checked below; only the coins are left out.
    EXPECT_EQ(CoinCount(), coins);
    run.Frames(1);
    EXPECT_EQ(run.Events("ragdoll_spawned").size(), 1u);
}

TEST_F(EnemiesTest, ImpossibleStatesAreRefused) {
    EnemyView& e = Spawn({0, 0, 0});
    player.position = kOrigin + Vector3(0, 0, 30);
    run.Frames(1);
    // Caught by hand rather than with EXPECT_THROW so that the message can be compared too.
    try {
        e.Transition(EEnemyState::UnawareOfPlayer);
        ADD_FAILURE() << "no error";
    } catch (const std::logic_error& err) {
        EXPECT_STREQ(err.what(), "Enemy is already in state: UnawareOfPlayer");
    }
    EXPECT_EQ(e.State(), EEnemyState::UnawareOfPlayer);
    EXPECT_THROW(e.GetAnimationStateName(EEnemyState::None), std::out_of_range);
    EXPECT_THROW(e.GetAnimationStateName(static_cast<EEnemyState>(42)), std::out_of_range);
}

TEST_F(EnemiesTest, EveryDeathDipsTheTimeScale) {
    player.position = kOrigin + Vector3(0, 0, 30);
    EnemyView& e = Spawn({0, 0, 0});
    run.Frames(2);
    e.ApplyWaveImpulse(Wave(e, 1.0f));
    EXPECT_TRUE(Controllers::TimeController::Instance()->DeathTweenRunning());
    // The dip is passing, so the smallest scale is gathered in the condition, which RunUntil
    // evaluates before each frame.
    float lowest = 1;
    RunUntil(
        [&] {
            lowest = std::min(lowest, Engine::Time::timeScale());
            return !Controllers::TimeController::Instance()->DeathTweenRunning();
        },
        10);
    EXPECT_LT(lowest, 1.0f);
}

TEST_F(EnemiesTest, ASlashWaveReachesTheEnemiesThroughTheManager) {
    player.position = kOrigin + Vector3(0, 0, -30);  // nobody notices anyone
    EnemyView& ahead = Spawn({0, 0, 4});
    EnemyView& behind = Spawn({0, 0, -4});
    run.Frames(2);
    int64_t coins = CoinCount();
    // The wave starts midway between the two enemies and heads along +Z. Both stand 4 units from
    // it, so direction alone decides which one is hit.
    Waves::WavesManager::Instance()->SpawnWave({kOrigin.x, kOrigin.z}, Engine::Vector2(0, 1));
    ASSERT_TRUE(RunUntil([&] { return ahead.State() == EEnemyState::Dead; }, 3));
    // Half a second more lets the wave travel on, so that the survivor is not just one it had yet
    // to reach.
    run.Frames(30);
    EXPECT_NE(behind.State(), EEnemyState::Dead);  // outside the slash's sector
    EXPECT_EQ(Manager().EnemiesAlive(), std::vector<EnemyView*>{&behind});
    EXPECT_EQ(run.Events("enemy_died").size(), 1u);
    EXPECT_EQ(run.Events("ragdoll_spawned").size(), 1u);
    EXPECT_GT(CoinCount(), coins);
    EXPECT_FALSE(run.Events("coins").empty());
    // The ragdoll flies away from the wave: forward and up.
    EXPECT_GT(ahead.WaveImpulse().z, 0);
    EXPECT_GT(ahead.WaveImpulse().y, 0);
}
