/*
 * Follows a ragdoll request from RagdollSpawner to the bodies that RagdollSpawnSystem creates from
 * a template. The fixture builds a small world by hand with a config, a two-body template and the
 * system; a test asks for a ragdoll, updates the world once and reads the new entities' placement
 * and velocities. The last test does the same inside the full game, with a key press as the
 * request, and checks what a level restart removes and what it keeps.
 */
#include <gtest/gtest.h>

#include "../flow/GameRun.h"
#include "engine/core/Time.h"
#include "engine/core/Trace.h"
#include "engine/ecs/Components.h"
#include "engine/ecs/EntityManager.h"
#include "engine/ecs/World.h"
#include "engine/ecs/physics/PhysicsComponents.h"
#include "engine/scene/SceneManager.h"
#include "game/core/ConfigRefs.h"
#include "game/enemies/RagdollComponent.h"
#include "game/enemies/RagdollSpawnSystem.h"
#include "game/enemies/RagdollSpawner.h"
#include "game/session/GameController.h"
#include "game/session/RagdollPrefabRef.h"
#include "support/FreshRun.h"

using namespace Engine::Ecs;
using Brimvale::ECS::RagdollComponent;
using Brimvale::ECS::RagdollPrefabRef;
using Brimvale::Ragdolls::RagdollSpawner;
using Engine::Vector3;

namespace {
// A world with a two-body ragdoll template: the root (also the torso) at the origin, and an arm
// at template position (1, 0, 0) that fills the other six limbs.
class Ragdolls : public ::testing::Test {
protected:
    void SetUp() override {
        // The config is published through a ConfigRefs component; the raw pointer kept here lets a
        // test change values before its request.
        auto* refs = scene.CreateObject("Config").AddComponent<Brimvale::ConfigRefs>();
        refs->RagdollConfig = std::make_shared<Brimvale::Configs::RagdollConfig>();
        config = refs->RagdollConfig.get();
        EntityManager& em = world.Entities();
        Entity root = em.CreateEntity(Translation{}, Rotation{}, PhysicsVelocity{});
        arm = em.CreateEntity(Translation{{1, 0, 0}}, Rotation{Engine::Math::Euler(0, 0, 30)},
                              PhysicsVelocity{});
        em.AddComponent(root, RagdollComponent{arm, root, arm, arm, arm, arm, arm});
        em.AddComponent(root, LinkedEntityGroup{{root, arm}});
        // The Prefab tag hides the template from ordinary queries, which is why Spawned() returns
        // copies only.
        em.AddComponent(root, Prefab{});
        em.AddComponent(arm, Prefab{});
        prefab = root;
        // The reference entity is how the system gets at the template.
        em.CreateEntity(RagdollPrefabRef{prefab});
        world.CreateSystem<Brimvale::ECS::RagdollSpawnSystem>();
        world.Update();  // starts running: listens to requests from now on
    }
    std::vector<Entity> Spawned() {
        std::vector<Entity> roots;
        world.Entities().CreateQuery(QueryDesc().With<RagdollComponent>()).ForEach([&](Entity e) {
            roots.push_back(e);
        });
        return roots;
    }

    // Members are built in this order and destroyed in reverse, so the run outlasts the scenes and
    // the world, and the scene manager exists before it creates the scene.
    TestSupport::FreshRun run;
    Engine::SceneManager sm;
    Engine::Scene& scene = sm.CreateScene("Main");
    World world{"test"};
    Brimvale::Configs::RagdollConfig* config = nullptr;
    Entity prefab, arm;
};
}  // namespace

TEST_F(Ragdolls, PlacedWhereTheEnemyStoodAndTurnedItsWay) {
    RagdollSpawner::SpawnRagdoll({5, 0, 3}, 90, {0, 0, 0});
    world.Update();
    auto roots = Spawned();
    ASSERT_EQ(roots.size(), 1u);
    EntityManager& em = world.Entities();
    Entity limb = em.GetComponent<RagdollComponent>(roots[0]).Head;
    Vector3 p = em.GetComponent<Translation>(limb).Value;
    EXPECT_NEAR(p.x, 5, 1e-5);
    EXPECT_NEAR(p.y, 0, 1e-5);
    EXPECT_NEAR(p.z, 2, 1e-5);  // +X turned 90 degrees about Y points to -Z
    // The yaw multiplies from the left, so the arm's own 30 degree tilt is kept and then turned
    // with the whole body.
    Engine::Quaternion expected = Engine::Math::Euler(0, 90, 0) * Engine::Math::Euler(0, 0, 30);
    Engine::Quaternion q = em.GetComponent<Rotation>(limb).Value;
    // A quaternion and its negative are the same rotation, hence the absolute value.
    EXPECT_NEAR(std::fabs(glm::dot(q, expected)), 1.0f, 1e-5);
    EXPECT_TRUE(em.HasComponent<Prefab>(prefab));  // the template stays a template
}

TEST_F(Ragdolls, LimbsFlyAlongTheImpulseWithoutDeviationOrSpin) {
    // With deviation and spin at zero, the only randomness left is each limb's speed, from half
    // the impulse up to but not including all of it: 5 to 10 here.
    config->MaxAngleDeviation = 0;
    config->Angular = {0, 0, 0};
    RagdollSpawner::SpawnRagdoll({0, 0, 0}, 0, {0, 10, 0});
    world.Update();
    EntityManager& em = world.Entities();
    auto roots = Spawned();
    ASSERT_EQ(roots.size(), 1u);
    for (Entity limb : {em.GetComponent<RagdollComponent>(roots[0]).Torso,
                        em.GetComponent<RagdollComponent>(roots[0]).Head}) {
        auto v = em.GetComponent<PhysicsVelocity>(limb);
        EXPECT_NEAR(v.Linear.x, 0, 1e-5);
        EXPECT_NEAR(v.Linear.z, 0, 1e-5);
        EXPECT_GE(v.Linear.y, 5.0f);
        EXPECT_LT(v.Linear.y, 10.0f);
        EXPECT_EQ(v.Angular, Vector3(0));
    }
}

TEST_F(Ragdolls, SeveralDeathsInOneFrameSpawnInOrderWithTheirOwnDraws) {
    config->MaxAngleDeviation = 20;
    config->Angular = {1, 1, 1};
    Engine::Trace::Capture(true);
    // Both requests are made before a single update, so the system has to queue them rather than
    // keep just the latest.
    RagdollSpawner::SpawnRagdoll({1, 0, 0}, 0, {0, 30, 0});
    RagdollSpawner::SpawnRagdoll({2, 0, 0}, -45, {0, 30, 0});
    world.Update();
    auto events = Engine::Trace::TakeCaptured();
    Engine::Trace::Capture(false);
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0]["position"][0], 1.0);
    EXPECT_EQ(events[1]["position"][0], 2.0);
    EXPECT_NEAR(events[1]["rotationY"].get<double>(), -45, 1e-3);
    auto roots = Spawned();
    ASSERT_EQ(roots.size(), 2u);
    EntityManager& em = world.Entities();
    auto a = em.GetComponent<PhysicsVelocity>(em.GetComponent<RagdollComponent>(roots[0]).Torso);
    auto b = em.GetComponent<PhysicsVelocity>(em.GetComponent<RagdollComponent>(roots[1]).Torso);
    // Both deaths had the same impulse, so equal velocities would mean that they shared one random
    // draw.
    EXPECT_NE(a.Linear, b.Linear);
    for (auto& v : {a, b}) {
        float speed = glm::length(v.Linear);
        EXPECT_GE(speed, 15.0f - 1e-3f);
        EXPECT_LT(speed, 30.0f);
        // Two deviations of up to 20 degrees on perpendicular axes combine to about 28.3 degrees
        // at most. The clamp keeps a ratio rounded slightly above 1 from turning acos into NaN.
        EXPECT_LE(glm::degrees(std::acos(std::clamp(v.Linear.y / speed, -1.0f, 1.0f))),
                  20 * std::sqrt(2.0f) + 1e-2);
    }
}

TEST(RagdollsInTheGame, SpaceKeyDropsARagdollAndClosingTheLevelRemovesIt) {
    TestSupport::GameRun run;
    run.Frames(3);
    run.PressKey("Space");
    run.Frames(1);
    auto spawned = run.Events("ragdoll_spawned");
    ASSERT_EQ(spawned.size(), 1u);
    EXPECT_EQ(spawned[0]["position"], nlohmann::json({1.0, 0.0, 1.0}));
    EXPECT_NEAR(spawned[0]["rotationY"].get<double>(), -45, 1e-3);
    EntityManager& em = World::Default().Entities();
    // The query is counted afresh at each call, so this one object serves before the restart,
    // after it and in the next level.
    auto ragdolls = em.CreateQuery(QueryDesc().With<RagdollComponent>());
    EXPECT_EQ(ragdolls.CalculateEntityCount(), 1);
    Brimvale::GameController::Instance()->RestartLevel();
    // No frame runs in between: the ragdolls must be gone by the time RestartLevel returns.
    EXPECT_EQ(ragdolls.CalculateEntityCount(), 0);
    // Clearing the level must spare the entities that are not ragdolls: the template reference and
    // the physics settings are each still there once.
    EXPECT_EQ(em.CreateQuery(QueryDesc().With<RagdollPrefabRef>()).CalculateEntityCount(), 1);
    EXPECT_EQ(em.CreateQuery(QueryDesc().With<PhysicsStep>()).CalculateEntityCount(), 1);
    // The template survives: the next level's deaths spawn ragdolls again.
    run.Frames(2);
    run.PressKey("Space");
    run.Frames(1);
    EXPECT_EQ(ragdolls.CalculateEntityCount(), 1);
}
