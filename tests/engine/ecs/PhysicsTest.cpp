/*
 * Runs the physics systems on small worlds and checks what they write back into the components.
 * The fixture sets the fixed time step and adds the systems; tests then create entities, advance
 * the world frame by frame and read translations and velocities. Bodies are followed from entering
 * the physics to leaving it, and game code's own writes must be picked up on the way. Other tests
 * scale the time step around the physics, drive joints into their limits and compare two identical
 * runs exactly.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/core/Time.h"
#include "engine/ecs/World.h"
#include "engine/ecs/physics/BuildPhysicsWorldSystem.h"
#include "engine/ecs/physics/ExportPhysicsWorldSystem.h"
#include "engine/ecs/physics/PhysicsComponents.h"
#include "engine/ecs/physics/PhysicsSystems.h"
#include "engine/ecs/physics/StepPhysicsWorldSystem.h"
#include "support/FreshRun.h"

namespace Engine::Ecs {
namespace {

// Fifty steps make a second; the frame counts in the tests are chosen with that in mind.
constexpr float kFrame = 0.02f;

struct PhysicsFixture : ::testing::Test {
    TestSupport::FreshRun run;
    World world;
    // Bound to the world above, so the world has to be declared first.
    EntityManager& em = world.Entities();

    void SetUp() override {
        Time::SetFixedDeltaTime(kFrame);
        AddPhysicsSystems(world);
    }

    // Looks the system up on each call and dereferences it unchecked, so the physics systems must
    // already have been added, as SetUp does.
    EntityPhysicsWorld& Physics() { return world.GetExistingSystem<BuildPhysicsWorldSystem>()->Physics(); }
    void Run(int frames) {
        for (int i = 0; i < frames; ++i) world.Update();
    }
    // Without a PhysicsBody the box is static. With the default centre and size its top lies at y
    // = 0, which the height checks use as ground level.
    Entity Floor(Vector3 center = {0, -0.25f, 0}, Vector3 size = {20, 0.5f, 20}) {
        PhysicsCollider box;
        box.Size = size;
        return em.CreateEntity(Translation{center}, Rotation{}, box);
    }
    // The body and velocity components are what make this one move, in contrast to the floor.
    Entity Ball(Vector3 at, float radius = 0.5f, Vector3 velocity = {0, 0, 0}) {
        PhysicsCollider sphere;
        sphere.Shape = ColliderShape::Sphere;
        sphere.Radius = radius;
        return em.CreateEntity(Translation{at}, Rotation{}, sphere, PhysicsBody{},
                               PhysicsVelocity{velocity, {}});
    }
    Vector3 Position(Entity e) { return em.GetComponent<Translation>(e).Value; }
};

/// A ragdoll template built the way conversion builds one: top-level bodies with Prefab, joint
/// entities between them, and the root's LinkedEntityGroup listing all of it.
Entity MakeRagdollTemplate(EntityManager& em) {
    // Filled by the body and joint helpers in call order. The hips come first because they are the
    // root, and one test relies on torso and head being at 1 and 2.
    std::vector<Entity> group;
    auto body = [&](Vector3 at, PhysicsCollider shape, float mass) {
        Entity e = em.CreateEntity(Prefab{}, Translation{at}, Rotation{}, shape,
                                   PhysicsBody{mass, 0.05f, 0.3f}, PhysicsVelocity{});
        group.push_back(e);
        return e;
    };
    auto box = [](Vector3 size) {
        PhysicsCollider c;
        c.Size = size;
        c.Friction = 0.8f;
        return c;
    };
    // The axis says which way the capsule lies: arms pass 0 and have their pivot at a sideways
    // end, legs pass 1 and have it at the top.
    auto capsule = [](float radius, float height, int axis) {
        PhysicsCollider c;
        c.Shape = ColliderShape::Capsule;
        c.Radius = radius;
        c.Height = height;
        c.Axis = axis;
        c.Friction = 0.8f;
        return c;
    };
    PhysicsCollider headShape;
    headShape.Shape = ColliderShape::Sphere;
    headShape.Radius = 0.12f;

    Entity hips = body({0, 1.0f, 0}, box({0.35f, 0.2f, 0.2f}), 3);
    Entity torso = body({0, 1.4f, 0}, box({0.4f, 0.5f, 0.25f}), 5);
    Entity head = body({0, 1.8f, 0}, headShape, 1);
    Entity leftArm = body({-0.4f, 1.55f, 0}, capsule(0.06f, 0.35f, 0), 1);
    Entity rightArm = body({0.4f, 1.55f, 0}, capsule(0.06f, 0.35f, 0), 1);
    Entity leftLeg = body({-0.1f, 0.65f, 0}, capsule(0.08f, 0.5f, 1), 2);
    Entity rightLeg = body({0.1f, 0.65f, 0}, capsule(0.08f, 0.5f, 1), 2);

    // Takes the pivot in template space and stores it relative to each body. Plain subtraction is
    // enough because the bodies start unrotated. For the left leg, the pivot (-0.1, 0.9, 0)
    // becomes (-0.1, -0.1, 0) for the hips and (0, 0.25, 0) for the leg.
    auto joint = [&](Entity a, Entity b, Vector3 pivot, Vector3 axis, JointKind kind) {
        PhysicsJoint j;
        j.BodyA = a;
        j.BodyB = b;
        j.Kind = kind;
        j.PivotA = pivot - em.GetComponent<Translation>(a).Value;
        j.PivotB = pivot - em.GetComponent<Translation>(b).Value;
        j.AxisA = j.AxisB = axis;
        j.LowerLimit = -100;
        j.UpperLimit = 30;
        group.push_back(em.CreateEntity(Prefab{}, j));
    };
    joint(hips, torso, {0, 1.15f, 0}, {0, 1, 0}, JointKind::ConeTwist);
    joint(torso, head, {0, 1.67f, 0}, {0, 1, 0}, JointKind::ConeTwist);
    joint(torso, leftArm, {-0.22f, 1.55f, 0}, {-1, 0, 0}, JointKind::ConeTwist);
    joint(torso, rightArm, {0.22f, 1.55f, 0}, {1, 0, 0}, JointKind::ConeTwist);
    joint(hips, leftLeg, {-0.1f, 0.9f, 0}, {1, 0, 0}, JointKind::Hinge);
    joint(hips, rightLeg, {0.1f, 0.9f, 0}, {1, 0, 0}, JointKind::Hinge);
    // Added last, when the list holds all seven bodies and six joints.
    em.AddComponent(hips, LinkedEntityGroup{group});
    return hips;
}

TEST_F(PhysicsFixture, JoinedRagdollDroppedOnAStaticBoxComesToRest) {
    Floor();
    Entity root = em.Instantiate(MakeRagdollTemplate(em));
    std::vector<Entity> bodies;
    for (Entity e : em.GetComponent<LinkedEntityGroup>(root).Entities) {
        // Joint entities are in the group too but have no Translation.
        if (!em.HasComponent<Translation>(e)) continue;
        bodies.push_back(e);
        // Lift it 2 units and throw it sideways and spinning, as a wave would.
        em.GetComponent<Translation>(e).Value += Vector3(0, 2, 0);
        em.GetComponent<PhysicsVelocity>(e) = {{3, 4, 1}, {2, 0, 1}};
    }
    // New entities enter the physics during an update, so the counts are right only after one
    // frame.
    Run(1);
    EXPECT_EQ(Physics().BodyCount(), 8u);  // floor + 7 limbs
    EXPECT_EQ(Physics().JointCount(), 6u);

    Run(200);  // 4 s
    // Positions after 4 seconds are compared with those one second later; that catches a slow
    // drift that a low speed at the end could hide.
    std::vector<Vector3> before;
    for (Entity e : bodies) before.push_back(Position(e));
    Run(50);
    float fastest = 0;
    for (size_t i = 0; i < bodies.size(); ++i) {
        Entity e = bodies[i];
        Vector3 p = Position(e);
        const PhysicsVelocity& v = em.GetComponent<PhysicsVelocity>(e);
        ASSERT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
        EXPECT_GT(p.y, 0.0f) << "a limb sank into the box";
        EXPECT_LT(p.y, 0.6f) << "a limb is not lying down";
        EXPECT_LT(glm::distance(p, before[i]), 0.01f) << "still moving in the last second";
        // Keeps the highest linear or angular speed of any limb, so one limit covers them all.
        fastest = std::max({fastest, glm::length(v.Linear), glm::length(v.Angular)});
    }
    EXPECT_LT(fastest, 0.05f);
    // Limbs stay joined: the head is still within reach of the torso.
    const auto& group = em.GetComponent<LinkedEntityGroup>(root).Entities;
    EXPECT_LT(glm::distance(Position(group[1]), Position(group[2])), 0.6f);
}

TEST_F(PhysicsFixture, BallRestsOnTopOfAStaticBoxAndEntitiesLeavingThePhysicsAreRemoved) {
    Entity floor = Floor();
    Entity ball = Ball({0, 3, 0});
    Run(150);
    // At rest the centre is one radius, 0.5, above the floor's top.
    EXPECT_NEAR(Position(ball).y, 0.5f, 0.02f);
    EXPECT_EQ(Physics().BodyCount(), 2u);

    em.DestroyEntity(floor);
    em.GetComponent<PhysicsVelocity>(ball).Linear = {0, 0.1f, 0};  // wakes the sleeping ball
    // Half a second of free fall covers more than a unit, which takes the centre from 0.5 to well
    // below 0.
    Run(25);
    EXPECT_EQ(Physics().BodyCount(), 1u);
    EXPECT_LT(Position(ball).y, 0.0f) << "nothing holds the ball once the box is gone";

    em.SetEnabled(ball, false);
    Run(1);
    // Disabling an entity must take its body out of the physics just as destroying it does.
    EXPECT_EQ(Physics().BodyCount(), 0u);
    float frozen = Position(ball).y;
    Run(5);
    // Compared exactly, since nothing should write to the ball while it is disabled.
    EXPECT_EQ(Position(ball).y, frozen);
    em.SetEnabled(ball, true);
    Run(1);
    EXPECT_TRUE(Physics().HasBody(ball));
}

TEST_F(PhysicsFixture, VelocityAndPlacementWrittenByGameCodeArePushedIntoThePhysics) {
    PhysicsStep& step = em.GetSingleton<PhysicsStep>();
    // Without gravity the distance is simply speed times time.
    step.Gravity = {0, 0, 0};
    Entity ball = Ball({0, 0, 0}, 0.5f, {2, 0, 0});
    Run(50);  // 1 s
    EXPECT_NEAR(Position(ball).x, 2.0f, 0.05f);
    // Position and velocity change together. The tight tolerance on x below shows that none of the
    // old speed of 2 along X survives.
    em.GetComponent<Translation>(ball).Value = {10, 0, 0};
    em.GetComponent<PhysicsVelocity>(ball).Linear = {0, 0, -1};
    Run(50);
    EXPECT_NEAR(Position(ball).x, 10.0f, 1e-4f);
    EXPECT_NEAR(Position(ball).z, -1.0f, 0.05f);
}

/// Scales the step around the physics like the game's time control does.
struct ScaleStep : SystemBase {
    // Keeps the step length found before scaling, which RestoreStep reads after the physics has
    // run.
    float scale = 0.25f, previous = 0;
    // Has to run before the physics is built, so that all of its stages see the scaled step.
    ScaleStep() { UpdateBefore<BuildPhysicsWorldSystem>(); }

protected:
    void OnUpdate() override {
        previous = Time::fixedDeltaTime();
        Time::SetFixedDeltaTime(previous * scale);
    }
};
// Puts the saved length back after the export. Without it the step would shrink to a quarter again
// on each frame. It needs a ScaleStep in the same world.
struct RestoreStep : SystemBase {
    RestoreStep() { UpdateAfter<ExportPhysicsWorldSystem>(); }

protected:
    void OnUpdate() override { Time::SetFixedDeltaTime(GetWorld().GetExistingSystem<ScaleStep>()->previous); }
};

TEST_F(PhysicsFixture, StepReadsTheFixedTimeStepAtItsTurnSoSystemsAroundItCanScaleIt) {
    // Created in the opposite order to the one they run in, so their position must come from the
    // declared constraints.
    world.CreateSystem<RestoreStep>();
    world.CreateSystem<ScaleStep>();
    Entity ball = Ball({0, 100, 0});
    Run(40);  // 0.8 s of frames, 0.2 s of physics
    // 0.02 times 0.25.
    EXPECT_FLOAT_EQ(world.GetExistingSystem<StepPhysicsWorldSystem>()->LastStep(), 0.005f);
    EXPECT_FLOAT_EQ(Time::fixedDeltaTime(), kFrame);
    // Forty steps of 0.005 make 0.2 seconds of falling, about -1.96.
    EXPECT_NEAR(em.GetComponent<PhysicsVelocity>(ball).Linear.y, -9.81f * 0.2f, 0.1f);
}

TEST_F(PhysicsFixture, JointLimitsHoldAboutTheAxesTheyName) {
    // A bar held to the world at its left end and driven to spin; how far it turns shows the limit.
    struct Case {
        const char* name;
        JointKind kind;
        Vector3 spin;
        float limit;
    };
    const Case cases[] = {
        {"cone swing about the secondary axis", JointKind::ConeTwist, {0, 0, 5}, 10},
        {"cone swing about the third axis", JointKind::ConeTwist, {0, 5, 0}, 60},
        {"cone twist", JointKind::ConeTwist, {5, 0, 0}, 30},
        {"hinge forward", JointKind::Hinge, {0, 0, 5}, 45},
        {"hinge backward", JointKind::Hinge, {0, 0, -5}, 20},
    };
    em.GetSingleton<PhysicsStep>().Gravity = {0, 0, 0};
    for (const Case& c : cases) {
        PhysicsCollider bar;
        bar.Size = {1, 0.2f, 0.2f};
        // A bar of length 1 centred at x = 0.5 has its left end at the origin, where PivotB places
        // the joint.
        Entity body =
            em.CreateEntity(Translation{{0.5f, 0, 0}}, Rotation{}, bar, PhysicsBody{}, PhysicsVelocity{});
        PhysicsJoint j;
        j.Kind = c.kind;
        // BodyA is left unset, which ties the bar to the world.
        j.BodyB = body;
        j.PivotB = {-0.5f, 0, 0};
        // The hinge turns about Z, while the cone's twist axis runs along the bar. With Z as the
        // cone's secondary axis, Y is the third.
        j.AxisB = c.kind == JointKind::Hinge ? Vector3{0, 0, 1} : Vector3{1, 0, 0};
        j.SecondaryAxisB = c.kind == JointKind::Hinge ? Vector3{1, 0, 0} : Vector3{0, 0, 1};
        // All five limits differ and are set on each joint, so a limit applied to the wrong axis
        // shows up as a wrong angle.
        j.SwingSpan1 = 10;
        j.SwingSpan2 = 60;
        j.TwistSpan = 30;
        j.LowerLimit = -20;
        j.UpperLimit = 45;
        Entity joint = em.CreateEntity(j);
        float widest = 0;
        for (int i = 0; i < 50; ++i) {
            // Written anew each frame, because the joint takes the speed away at its limit.
            // Unhindered, 5 radians per second would turn the bar about 286 degrees in 50 frames,
            // far past the limits tested.
            em.GetComponent<PhysicsVelocity>(body).Angular = c.spin;
            world.Update();
            // The angle of a quaternion has no sign, so the backward hinge is expected at 20 and
            // not at -20.
            widest = std::max(widest, glm::degrees(glm::angle(em.GetComponent<Rotation>(body).Value)));
        }
        EXPECT_NEAR(widest, c.limit, 3.0f) << c.name;
        em.DestroyEntity(body);
        em.DestroyEntity(joint);
        // The joint leaves the physics only on an update, and the next case must start without it.
        world.Update();
        EXPECT_EQ(Physics().JointCount(), 0u) << c.name;
    }
}

TEST_F(PhysicsFixture, SameInputsGiveTheSameResults) {
    // Builds a world of its own on each call, so nothing carries over between the two runs except
    // what is passed in.
    auto simulate = [](std::vector<float> steps) {
        World w;
        AddPhysicsSystems(w);
        PhysicsCollider box;
        box.Size = {20, 0.5f, 20};
        w.Entities().CreateEntity(Translation{{0, -0.25f, 0}}, Rotation{}, box);
        Entity root = w.Entities().Instantiate(MakeRagdollTemplate(w.Entities()));
        for (Entity e : w.Entities().GetComponent<LinkedEntityGroup>(root).Entities)
            if (auto* v = w.Entities().TryGetComponent<PhysicsVelocity>(e)) v->Linear = {1, 5, 0};
        for (float dt : steps) {
            Time::SetFixedDeltaTime(dt);
            w.Update();
        }
        std::vector<Vector3> out;
        // Joints have no Translation and are skipped; the bodies come out in group order, so the
        // two results line up.
        for (Entity e : w.Entities().GetComponent<LinkedEntityGroup>(root).Entities)
            if (auto* t = w.Entities().TryGetComponent<Translation>(e)) out.push_back(t->Value);
        return out;
    };
    std::vector<float> steps(120, kFrame);
    for (size_t i = 30; i < 60; ++i) steps[i] = 0.007f;  // a slow-motion stretch
    // Exact equality without a tolerance: a difference in the last bit already fails.
    EXPECT_EQ(simulate(steps), simulate(steps));
}

}  // namespace
}  // namespace Engine::Ecs
