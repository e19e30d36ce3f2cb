/*
 * Runs the physics world in fixed steps of 0.02 s and compares where objects end up with values
 * worked out by hand. Objects are placed through their transforms, the world is stepped, and
 * results are read back from transforms, bodies and queries. The tests cover resting, fast and
 * kinematic bodies, materials, and colliders that join or leave while the simulation runs.
 * Destroyed objects go at EndOfFrame, so tests that loop over cases call it before placing the
 * next set.
 */
#include <gtest/gtest.h>

#include "PhysicsFixture.h"

namespace PhysicsTests {

using Simulation = PhysicsTest;

TEST_F(Simulation, DynamicBoxFallsAndRestsOnAStaticBox) {
    for (auto mode : {CollisionDetectionMode::Discrete, CollisionDetectionMode::Continuous}) {
        SCOPED_TRACE(mode == CollisionDetectionMode::Discrete ? "discrete" : "continuous");
        // Each mode gets a world and scene of its own. The world is declared last and so destroyed
        // first, while the colliders still exist.
        SceneManager local;
        PhysicsWorld w;
        Scene& s = local.CreateScene("S");
        GameObject& floor = s.CreateObject("Floor");
        floor.transform().SetPosition({0, -0.5f, 0});
        floor.AddComponent<BoxCollider>()->SetSize({20, 1, 20});
        GameObject& box = s.CreateObject("Box");
        box.transform().SetPosition({0, 3, 0});
        box.AddComponent<BoxCollider>();
        auto* body = box.AddComponent<Rigidbody>();
        body->SetCollisionDetection(mode);

        w.Step(kStep);
        EXPECT_LT(box.transform().Position().y, 3.0f) << "the transform follows the body";
        // 200 steps are 4 s, ample time to fall and settle. The box is 1 high, so its centre rests
        // at 0.5.
        for (int i = 0; i < 200; ++i) w.Step(kStep);
        EXPECT_NEAR(box.transform().Position().y, 0.5f, 0.02f);
        EXPECT_NEAR(glm::length(body->Velocity()), 0.0f, 0.05f);
        // A quaternion and its negative are the same rotation, hence the absolute value: a result
        // near 1 means the box did not tip.
        EXPECT_NEAR(std::abs(glm::dot(box.transform().Rotation(), Quaternion(1, 0, 0, 0))), 1.0f, 1e-3f);
        EXPECT_EQ(floor.transform().Position(), Vector3(0, -0.5f, 0)) << "static colliders are not moved";
    }
}

TEST_F(Simulation, ContinuousDetectionStopsAFastBodyAtAThinWall) {
    for (auto mode : {CollisionDetectionMode::Discrete, CollisionDetectionMode::Continuous}) {
        bool continuous = mode == CollisionDetectionMode::Continuous;
        SCOPED_TRACE(continuous ? "continuous" : "discrete");
        GameObject& wall = Box("Wall", {0, 0, 5}, {10, 10, 0.1f});
        GameObject& bullet = Box("Bullet", {0, 0, 0}, Vector3(0.2f));
        Rigidbody& body = Body(bullet);
        body.SetUseGravity(false);
        body.SetCollisionDetection(mode);
        // The wall is 0.1 thick around z = 5. From z = 0 the steps end at 3 and then 6, so no step
        // ends with the bullet touching it.
        body.SetVelocity({0, 0, 150});  // 3 m per step
        Run(0.1f);
        if (continuous) {
            EXPECT_LT(bullet.transform().Position().z, 5.0f);
        } else {
            // The discrete pass must go through, which proves the setup fast enough for the
            // continuous pass to mean something.
            EXPECT_GT(bullet.transform().Position().z, 5.0f);
        }
        // Both passes use the fixture's world, so the wall and bullet are removed before the next
        // pair is placed.
        Destroy(wall);
        Destroy(bullet);
        sm.EndOfFrame();
    }
}

TEST_F(Simulation, KinematicBodyFollowsItsTransformAndCarriesADynamicBox) {
    GameObject& lift = Box("Lift", {0, 0, 0}, {4, 1, 4});
    Rigidbody& liftBody = Body(lift);
    liftBody.SetIsKinematic(true);
    // The lift's top is at 0.5, so a crate centred at y = 1 starts in contact and should hardly
    // move.
    GameObject& crate = Box("Crate", {0, 1, 0});
    Body(crate);
    Run(0.5f);
    EXPECT_EQ(lift.transform().Position(), Vector3(0)) << "gravity does not move a kinematic body";
    EXPECT_NEAR(crate.transform().Position().y, 1.0f, 0.02f);

    for (int i = 1; i <= 50; ++i) {  // up 2 m in 1 s
        // The transform is set before each step, in moves of 0.04, so the lift travels at 2 m/s
        // and can carry the crate. The test moves the lift; the world only follows.
        lift.transform().SetPosition({0, 0.04f * static_cast<float>(i), 0});
        world.Step(kStep);
    }
    EXPECT_NEAR(lift.transform().Position().y, 2.0f, 1e-5f);
    EXPECT_NEAR(crate.transform().Position().y, 3.0f, 0.05f) << "the crate rode up on the lift";
    // The lift now fills y = 1.5 to 2.5 with the crate above it, so a small box at y = 2 finds the
    // lift alone. A collider left at its old place would give no hit.
    auto hits = world.OverlapBox({0, 2, 0}, Vector3(0.1f));
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0], &ColliderOf(lift)) << "the lift's collider moved with its transform";
}

TEST_F(Simulation, SwitchingKinematicOffLaunchesWithTheGivenVelocity) {
    // A prop: frozen until pushed, then flung and spun.
    GameObject& prop = Box("Prop", {0, 5, 0});
    Rigidbody& body = Body(prop);
    body.SetIsKinematic(true);
    Run(0.2f);
    EXPECT_EQ(prop.transform().Position(), Vector3(0, 5, 0));

    body.SetIsKinematic(false);
    body.SetCollisionDetection(CollisionDetectionMode::Continuous);
    body.SetUseGravity(false);
    // Velocities are given only once the body is dynamic, and are readable at once, before any
    // step.
    body.SetVelocity({2, 0, 0});
    body.SetAngularVelocity({0, 3, 0});
    EXPECT_EQ(body.Velocity(), Vector3(2, 0, 0));
    Run(1.0f);
    // With gravity off, 2 m/s for 1 s gives 2 m along x.
    EXPECT_NEAR(prop.transform().Position().x, 2.0f, 0.01f);
    // 3 * exp(-0.05) is about 2.854, so a spin that did not decay would miss the tolerance.
    EXPECT_NEAR(body.AngularVelocity().y, 3.0f * std::exp(-0.05f), 0.01f) << "angular drag 0.05 by default";
}

TEST_F(Simulation, MovingADynamicBodyByHandTeleportsIt) {
    Floor();
    GameObject& box = Box("Box", {0, 0.5f, 0});
    Rigidbody& body = Body(box);
    Run(0.5f);
    box.transform().SetPosition({5, 3, 0});
    // The step has to take over the position set by hand and not write the body's old one back.
    // Treated as motion, 5 m in one step would be 250 m/s, which the velocity check would catch.
    world.Step(kStep);
    EXPECT_NEAR(box.transform().Position().x, 5.0f, 1e-4f);
    EXPECT_LT(std::abs(body.Velocity().x), 0.01f) << "a teleport gives no speed";
    Run(2.0f);
    EXPECT_NEAR(box.transform().Position().y, 0.5f, 0.02f);
}

TEST_F(Simulation, MaterialsSetSlidingAndBouncing) {
    struct Case {
        const char* name;
        PhysicsMaterial material;
        bool slides, bounces;
    };
    // The first number of a material governs sliding and the second bouncing. Floor and objects
    // get the same material, so the outcome does not hang on how two different ones combine.
    const Case cases[] = {
        {"ice", {0, 0}, true, false},
        {"rubber", {1, 0}, false, false},
        {"bouncy", {0.6f, 1}, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject& floor = Floor();
        ColliderOf(floor).SetMaterial(c.material);
        GameObject& slider = Box("Slider", {0, 0.5f, 0});
        ColliderOf(slider).SetMaterial(c.material);
        // Without friction 3 m/s over the 2 s of the loop gives 6 m, past the limit of 5 and still
        // on the floor, which reaches x = 10.
        Body(slider).SetVelocity({3, 0, 0});
        GameObject& ball = Box("Ball", {5, 2.5f, 5});
        ColliderOf(ball).SetMaterial(c.material);
        Body(ball);

        float highestAfterImpact = 0;
        bool hit = false;
        for (int i = 0; i < 100; ++i) {
            world.Step(kStep);
            float y = ball.transform().Position().y;
            // A ball at rest has its centre at 0.5, so below 0.6 it has reached the floor. Heights
            // count only from then on, or the start at 2.5 would pass for a bounce.
            if (y < 0.6f) hit = true;
            if (hit) highestAfterImpact = std::max(highestAfterImpact, y);
        }
        // Comparing with the flag tests both directions: ice must pass 5 and rubber must stay
        // short of it.
        EXPECT_EQ(slider.transform().Position().x > 5.0f, c.slides) << slider.transform().Position().x;
        EXPECT_EQ(highestAfterImpact > 1.5f, c.bounces) << highestAfterImpact;
        for (GameObject* go : {&floor, &slider, &ball}) Destroy(*go);
        sm.EndOfFrame();
    }
}

TEST_F(Simulation, BodyMovesAsOneWithTheCollidersUnderIt) {
    // An L of two boxes: a child box hangs off to the side and lower than the body's own box.
    Floor();
    GameObject& root = Box("Root", {0, 3, 0});
    Rigidbody& body = Body(root);
    GameObject& arm = Box("Arm", {0, 0, 0}, Vector3(1), 0, &root.transform());
    // Set after the parent is placed, this puts the arm at (1, 2, 0) in the world. It has no body
    // of its own and belongs to the root's.
    arm.transform().SetLocalPosition({1, -1, 0});
    Run(3.0f);
    // The floor has no Rigidbody and the arm shares the root's, so one body is counted.
    EXPECT_EQ(world.BodyCount(), 1u);
    EXPECT_LT(root.transform().Position().y, 2.0f) << "the pair fell together";
    // The L may tip over as it lands, so either box can end up lowest.
    float lowest = std::min(ColliderOf(root).Bounds().Min().y, ColliderOf(arm).Bounds().Min().y);
    EXPECT_NEAR(lowest, 0.0f, 0.03f) << "and rests on the floor";
    EXPECT_EQ(ColliderOf(arm).attachedRigidbody(), &body);
    // The offset (1, -1, 0) has length sqrt(2), and it must survive the fall and landing however
    // the pair turns.
    EXPECT_NEAR(glm::distance(root.transform().Position(), arm.transform().Position()), std::sqrt(2.0f),
                1e-4f);
}

TEST_F(Simulation, DisabledCollidersDoNotCollide) {
    GameObject& floor = Floor();
    ColliderOf(floor).SetEnabled(false);
    GameObject& first = Box("First", {0, 2, 0});
    Body(first);
    Run(1.0f);
    EXPECT_LT(first.transform().Position().y, -1.0f) << "fell through the disabled floor";

    ColliderOf(floor).SetEnabled(true);
    // With the first object out of the world, the body count below is 1.
    first.SetActive(false);  // an inactive object leaves the world too
    GameObject& second = Box("Second", {3, 2, 0});
    Body(second);
    Run(2.0f);
    EXPECT_NEAR(second.transform().Position().y, 0.5f, 0.02f) << "the enabled floor holds";
    EXPECT_EQ(world.BodyCount(), 1u);

    floor.SetActive(false);
    Run(1.0f);
    EXPECT_LT(second.transform().Position().y, 0.0f) << "deactivating the floor's object lets go";
}

TEST_F(Simulation, CollidersJoinABodyWhenAddedAtRunTime) {
    Floor();
    GameObject& root = scene.CreateObject("Root");
    root.transform().SetPosition({0, 2, 0});
    Body(root);
    Run(0.5f);
    EXPECT_LT(root.transform().Position().y, 1.0f) << "a body without colliders falls and touches nothing";

    // The body is lifted back above the floor before it gets a shape. The collider must join a
    // body that has already been simulated.
    root.transform().SetPosition({0, 2, 0});
    root.AddComponent<BoxCollider>();
    Run(2.0f);
    EXPECT_NEAR(root.transform().Position().y, 0.5f, 0.02f);
}

TEST_F(Simulation, SameScenesStepAlike) {
    auto build = [](Scene& s) {
        for (int i = 0; i < 5; ++i) {
            GameObject& go = s.CreateObject("Box");
            // The boxes are stacked 1.1 apart, shifted sideways and tilted more the higher they
            // are, so they collide with each other and not just with the floor.
            go.transform().SetPosition(
                {0.3f * static_cast<float>(i), 1.0f + 1.1f * static_cast<float>(i), 0});
            go.transform().SetEulerAngles({10.0f * static_cast<float>(i), 0, 5});
            go.AddComponent<BoxCollider>();
            go.AddComponent<Rigidbody>();
        }
        GameObject& floor = s.CreateObject("Floor");
        floor.transform().SetPosition({0, -0.5f, 0});
        floor.AddComponent<BoxCollider>()->SetSize({20, 1, 20});
    };
    std::vector<Vector3> results[2];
    for (auto& result : results) {
        // The world is declared first and so outlives the scene here.
        PhysicsWorld w;
        SceneManager local;
        Scene& s = local.CreateScene("S");
        build(s);
        for (int i = 0; i < 150; ++i) w.Step(kStep);
        for (GameObject* go : s.AllObjects()) result.push_back(go->transform().Position());
    }
    // The comparison is exact, with no tolerance: any difference in the order contacts are
    // handled, such as one that depends on memory addresses, could make it fail.
    EXPECT_EQ(results[0], results[1]);
}

TEST_F(Simulation, AWorldDestroyedBeforeItsCollidersLetsThemGo) {
    auto w = std::make_unique<PhysicsWorld>();
    GameObject& box = Box("Box", {0, 2, 0});
    Rigidbody& body = Body(box);
    w->Step(kStep);
    // The fixture's own world exists as well, yet the box is counted in the newer one.
    EXPECT_EQ(w->ColliderCount(), 1u);
    w.reset();
    EXPECT_EQ(ColliderOf(box).attachedRigidbody(), nullptr);
    EXPECT_LT(body.Velocity().y, 0.0f) << "the body keeps its last velocity";
    // Deactivating and destroying the box after its world has gone must not reach back into that
    // world.
    box.SetActive(false);
    Destroy(box);
    sm.EndOfFrame();
}

// Colliders leave a body and the world one at a time (in any order) and come back: the rest stay in
// the body, each where it was, and queries find the ones that are there.
TEST_F(Simulation, CollidersLeaveAndRejoinABodyInAnyOrder) {
    Floor();
    GameObject& root = scene.CreateObject("Root");
    root.transform().SetPosition({0, 3, 0});
    Rigidbody& body = Body(root);
    std::vector<GameObject*> parts;
    for (int i = 0; i < 5; ++i) {
        parts.push_back(&Box("Part " + std::to_string(i), {0, 0, 0}, Vector3(1), 0, &root.transform()));
        parts.back()->transform().SetLocalPosition({static_cast<float>(i), 0, 0});
    }
    Run(0.1f);
    // Five parts and the floor.
    EXPECT_EQ(world.ColliderCount(), 6u);
    ColliderOf(*parts[3]).SetEnabled(false);
    ColliderOf(*parts[1]).SetEnabled(false);
    EXPECT_EQ(world.ColliderCount(), 4u);
    Run(2.0f);
    EXPECT_NEAR(root.transform().Position().y, 0.5f, 0.03f) << "the rest came to rest on the floor";
    auto hitAt = [&](float x) {
        auto hit = world.Raycast({x, 5, 0}, {0, -1, 0}, 10);
        return hit ? hit->collider : nullptr;
    };
    // Read after the run, since landing may have shifted the body sideways. Parts are then found
    // relative to it.
    const float x = root.transform().Position().x;
    EXPECT_EQ(hitAt(x + 2), &ColliderOf(*parts[2]));
    // With part 3 gone the ray can go on to the floor, so the check is for a different collider
    // and not for none.
    EXPECT_NE(hitAt(x + 3), &ColliderOf(*parts[3])) << "a collider that left is not hit";
    // One part returns and another is destroyed, so the count stays at 4: the floor and parts 1, 2
    // and 4.
    ColliderOf(*parts[1]).SetEnabled(true);
    Destroy(*parts[0]);
    sm.EndOfFrame();
    Run(0.5f);
    EXPECT_EQ(world.ColliderCount(), 4u);
    EXPECT_EQ(hitAt(root.transform().Position().x + 1), &ColliderOf(*parts[1]));
    EXPECT_EQ(ColliderOf(*parts[4]).attachedRigidbody(), &body);
}

}  // namespace PhysicsTests
