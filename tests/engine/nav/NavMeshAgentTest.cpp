/*
 * Walks navigation agents over floors and walls made of boxes and checks where they end up, how
 * their path state changes, and how they react to stops, warps, rebuilds and odd frame times. A
 * typical test lays out the geometry, builds the mesh, gives an agent a destination and then steps
 * navigation at a fixed 60 frames a second until the path is gone. The fixture supplies the scene,
 * the surface and the physics world, and positions are compared with tolerances because agents
 * stop near a point, not exactly on it.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include <glm/geometric.hpp>

#include "NavFixture.h"
#include "engine/physics/Rigidbody.h"

namespace NavTests {

namespace {

class Agents : public NavTest {};

}  // namespace

TEST_F(Agents, WalkRoundAWallToTheDestinationAndThenHaveNoPath) {
    Floor(20, 20);
    // The wall covers x from -6 to 6 on a floor reaching from -10 to 10, which leaves a gap of 4
    // at either end.
    Wall({0, 1, 0}, {12, 2, 1});  // across the straight line, open at both ends
    Build();
    NavMeshAgent& a = Agent("Walker", {0, 0, -5});
    EXPECT_TRUE(a.SetDestination({0, 0, 5}));
    EXPECT_TRUE(a.PathPending());
    bool crossedTheWall = false;
    bool arrived = RunUntil(15, [&] {
        Vector3 p = At(a);
        // Tested after every frame against the wall's own footprint, since the end position alone
        // would not show a walk through it.
        if (std::abs(p.z) < 0.5f && std::abs(p.x) < 6.0f) crossedTheWall = true;
        // HasPath is also false while a destination is still pending, so checking it alone could
        // take waiting for arrival.
        return !a.PathPending() && !a.HasPath();
    });
    ASSERT_TRUE(arrived);
    EXPECT_FALSE(crossedTheWall);
    EXPECT_LT(Flat(At(a), {0, 0, 5}), 0.1f);
    EXPECT_NEAR(At(a).y, 0.0f, 0.15f);
    EXPECT_FLOAT_EQ(a.RemainingDistance(), 0.0f);
    EXPECT_LT(glm::length(a.Velocity()), 1e-3f);
}

TEST_F(Agents, PathStatesFollowTheCrowd) {
    Floor(20, 20);
    NavMeshAgent& a = Agent("Walker", {-5, 0, 0});
    // Before the mesh exists the destination waits for it.
    EXPECT_TRUE(a.SetDestination({5, 0, 0}));
    EXPECT_TRUE(a.PathPending());
    EXPECT_FALSE(a.HasPath());
    EXPECT_FALSE(a.IsOnNavMesh());
    // This only asks for a build. The next Step carries it out, puts the agent on the mesh and
    // finds its path, but does not move it yet, so about 10 units remain from -5 to 5.
    surface->RequestBuild();
    Step();
    EXPECT_TRUE(a.IsOnNavMesh());
    EXPECT_FALSE(a.PathPending());
    EXPECT_TRUE(a.HasPath());
    EXPECT_NEAR(a.RemainingDistance(), 10.0f, 0.2f);
    Step();
    EXPECT_GT(At(a).x, -5.0f) << "walks from the next frame on";
}

TEST_F(Agents, TwoAgentsWalkingAtEachOtherDoNotPassThrough) {
    Floor(20, 6);
    NavMeshAgent& a = Agent("A", {-5, 0, 0});
    NavMeshAgent& b = Agent("B", {5, 0, 0});
    Build();
    a.SetDestination({5, 0, 0});
    b.SetDestination({-5, 0, 0});
    // Starts above any distance the two can have on this floor, so the first sample replaces it.
    float closest = 100;
    bool both = RunUntil(20, [&] {
        // Sampled every frame because the smallest gap occurs while they pass each other.
        closest = std::min(closest, Flat(At(a), At(b)));
        return !a.HasPath() && !b.HasPath();
    });
    EXPECT_TRUE(both);
    // Each keeps out of the other's radius (0.4 each); the crowd allows a little overlap in a step.
    EXPECT_GT(closest, 0.7f);
    EXPECT_LT(Flat(At(a), {5, 0, 0}), 0.3f);
    EXPECT_LT(Flat(At(b), {-5, 0, 0}), 0.3f);
}

TEST_F(Agents, ADestinationOffTheMeshEndsAtTheNearestPointOnIt) {
    Floor(10, 10);  // walkable to 4.5 from the middle once the agent radius is taken off
    Build();
    struct Case {
        const char* what;
        Vector3 destination, end;
    } cases[] = {
        {"beyond the +X edge", {12, 0, 1}, {4.5f, 0, 1}},
        {"beyond a corner", {9, 0, -9}, {4.5f, 0, -4.5f}},
        {"under the floor", {2, -5, 2}, {2, 0, 2}},
        {"high above", {-1, 30, 3}, {-1, 0, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        NavMeshAgent& a = Agent(c.what, {0, 0, 0});
        ASSERT_TRUE(a.SetDestination(c.destination));
        ASSERT_TRUE(RunUntil(10, [&] { return !a.PathPending() && !a.HasPath(); }));
        EXPECT_LT(Flat(At(a), c.end), 0.25f);
        EXPECT_NEAR(At(a).y, 0.0f, 0.15f);
        // Agents steer round one another, so a finished one is taken out before the next case
        // walks.
        a.SetEnabled(false);
    }
}

TEST_F(Agents, AnUnreachableDestinationEndsAtTheNearestReachablePoint) {
    Floor(10, 10);
    // This floor spans z from 15 to 25 and the first ends at 5, so a gap of 10 separates them.
    Floor(10, 10, {0, 0, 20});  // an island with no way to it
    Build();
    NavMeshAgent& a = Agent("Walker", {0, 0, 0});
    a.SetDestination({0, 0, 20});
    ASSERT_TRUE(RunUntil(10, [&] { return !a.PathPending() && !a.HasPath(); }));
    // 4.5 is the far edge of the walkable part of the first floor, the closest the agent can get.
    EXPECT_LT(Flat(At(a), {0, 0, 4.5f}), 0.3f);
}

// A frame of game time far beyond any the clock gives (a time scale once configured as 1e30 made
// one) walks in the bounded number of steps: no overflow, and the agent stays on the mesh.
TEST_F(Agents, AHugeFrameWalksInBoundedSteps) {
    Floor(20, 20);
    Build();
    NavMeshAgent& a = Agent("Walker", {-5, 0, 0});
    a.SetDestination({5, 0, 0});
    Navigation::Update(1e30f);
    // Nearly any product with the largest float overflows to infinity, which the finiteness check
    // would reveal in the position.
    Navigation::Update(std::numeric_limits<float>::max());
    const Vector3 p = At(a);
    EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.z));
    // The floor ends at 10; the rest is tolerance.
    EXPECT_LE(std::abs(p.x), 10.5f);
}

TEST_F(Agents, StoppingDistanceEndsThePathShortOfTheDestination) {
    Floor(20, 6);
    Build();
    NavMeshAgent& a = Agent("Walker", {-6, 0, 0});
    a.SetStoppingDistance(2.0f);
    a.SetDestination({6, 0, 0});
    // HasPath alone is enough here: the mesh already exists, so the first step turns the
    // destination into a path. Were it not so, the wait would end at once with 12 units left and
    // the next check would fail.
    ASSERT_TRUE(RunUntil(10, [&] { return !a.HasPath(); }));
    float left = Flat(At(a), {6, 0, 0});
    EXPECT_LE(left, 2.0f);
    // The lower bound shows that the agent halted on entering the stopping distance and did not
    // carry on toward the destination.
    EXPECT_GT(left, 1.7f);
    for (int i = 0; i < 30; ++i) Step();
    EXPECT_NEAR(Flat(At(a), {6, 0, 0}), left, 0.05f) << "stands where it arrived";
}

TEST_F(Agents, AStoppedAgentStandsAndKeepsItsPathUntilResumed) {
    Floor(20, 6);
    Build();
    NavMeshAgent& a = Agent("Walker", {-6, 0, 0});
    a.SetDestination({6, 0, 0});
    for (int i = 0; i < 30; ++i) Step();
    a.Stop();
    // Taken right after Stop, so the small tolerance below also rules out coasting.
    Vector3 held = At(a);
    for (int i = 0; i < 60; ++i) Step();
    EXPECT_LT(Flat(At(a), held), 0.02f);
    EXPECT_TRUE(a.HasPath());
    EXPECT_FALSE(a.PathPending());
    a.Resume();
    // No destination is given again; the agent finishes the path it kept.
    ASSERT_TRUE(RunUntil(10, [&] { return !a.HasPath(); }));
    EXPECT_LT(Flat(At(a), {6, 0, 0}), 0.1f);
}

TEST_F(Agents, MoveAtTheirSpeedAndTurnTowardTheirMovement) {
    Floor(30, 12);
    Build();
    NavMeshAgent& a = Agent("Walker", {-12, 0, -3});
    NavMeshAgent& fixed = Agent("Fixed heading", {-12, 0, 3});
    fixed.SetUpdateRotation(false);
    for (NavMeshAgent* agent : {&a, &fixed}) {
        agent->SetSpeed(2.0f);
        // Reaches speed 2 in 0.02 seconds, little more than one frame, so distance walked is close
        // to speed times time.
        agent->SetAcceleration(100.0f);
        agent->SetTurnSpeed(90.0f);  // a quarter turn takes a second
        // Keeping its own z makes each agent walk straight along +X, a quarter turn from the +Z it
        // faces at first.
        agent->SetDestination({12, 0, agent->transform().Position().z});
    }
    for (int i = 0; i < 30; ++i) Step();
    EXPECT_NEAR(a.Velocity().x, 2.0f, 0.05f);
    Vector3 forward = a.transform().Forward();
    EXPECT_NEAR(std::atan2(forward.x, forward.z) * Math::Rad2Deg, 45.0f, 3.0f)
        << "half a second at 90 degrees a second";
    // Brings the total to 1.5 seconds. The turn was complete after one, and the agent with
    // rotation updates off still faces +Z.
    for (int i = 0; i < 60; ++i) Step();
    EXPECT_NEAR(a.transform().Forward().x, 1.0f, 1e-3f);
    EXPECT_NEAR(fixed.transform().Forward().z, 1.0f, 1e-5f);
    // 1.5 seconds at speed 2 is 3 units, from -12 to -9.
    EXPECT_NEAR(At(a).x, -12.0f + 2.0f * 1.5f, 0.15f);
}

TEST_F(Agents, NoGameTimeNoMovement) {
    Floor(20, 6);
    Build();
    NavMeshAgent& a = Agent("Walker", {-6, 0, 0});
    a.SetDestination({6, 0, 0});
    // One normal step first, so the agent has a path it could follow during the steps of zero
    // length.
    Step();
    Vector3 before = At(a);
    for (int i = 0; i < 10; ++i) Step(0.0f);
    EXPECT_EQ(At(a), before);
}

TEST_F(Agents, WarpAndOutsideMovesKeepTheDestination) {
    Floor(20, 20);
    Build();
    NavMeshAgent& a = Agent("Walker", {-6, 0, -6});
    a.SetDestination({6, 0, 6});
    for (int i = 0; i < 10; ++i) Step();
    // The target lies half a unit above the floor, and the agent is set down on the mesh beneath
    // it.
    EXPECT_TRUE(a.Warp({6, 0.5f, -6}));
    EXPECT_LT(glm::distance(At(a), Vector3(6, 0, -6)), 0.15f) << "put on the mesh";
    // There is no mesh near this point: the warp reports failure and the agent counts as off the
    // mesh.
    EXPECT_FALSE(a.Warp({60, 0, 60}));
    EXPECT_FALSE(a.IsOnNavMesh());
    a.transform().SetPosition({-3, 0, 3});  // moved by something else: picked up at the next step
    ASSERT_TRUE(RunUntil(10, [&] { return !a.PathPending() && !a.HasPath(); }));
    // The destination was set only once, before both warps and the outside move, so arriving here
    // shows that it outlived them.
    EXPECT_LT(Flat(At(a), {6, 0, 6}), 0.1f);
}

TEST_F(Agents, DisablingDropsThePathAndARebuildKeepsAgentsWalking) {
    Floor(20, 6);
    Build();
    NavMeshAgent& a = Agent("Walker", {-6, 0, 0});
    a.SetDestination({6, 0, 0});
    Step();
    a.SetEnabled(false);
    EXPECT_FALSE(a.HasPath());
    EXPECT_FALSE(a.PathPending());
    // A disabled agent refuses a destination, so it has to be set again after enabling.
    EXPECT_FALSE(a.SetDestination({6, 0, 0}));
    a.SetEnabled(true);
    a.SetDestination({6, 0, 0});
    for (int i = 0; i < 20; ++i) Step();
    EXPECT_TRUE(surface->BuildNavMesh());
    EXPECT_EQ(a.Surface(), nullptr) << "the old crowd is gone";
    // No new destination follows the rebuild. An agent that had lost it would end this wait at
    // once, and the distance check would fail.
    ASSERT_TRUE(RunUntil(10, [&] { return !a.PathPending() && !a.HasPath(); }));
    EXPECT_LT(Flat(At(a), {6, 0, 0}), 0.1f);
}

TEST_F(Agents, AKinematicBodyRidesWithTheAgent) {
    Floor(20, 6);
    Build();
    NavMeshAgent& a = Agent("Walker", {-6, 0, 0});
    auto* body = a.gameObject().AddComponent<Physics::Rigidbody>();
    // A kinematic body is not moved by forces or gravity, so physics does not pull the agent off
    // its path.
    body->SetIsKinematic(true);
    a.gameObject().AddComponent<Physics::BoxCollider>()->SetCenter({0, 0.9f, 0});
    a.SetDestination({6, 0, 0});
    bool arrived = RunUntil(10, [&] {
        // RunUntil steps navigation before calling this, so physics runs after the agent has moved
        // in each frame.
        world.Step(kFrame);
        return !a.HasPath();
    });
    EXPECT_TRUE(arrived);
    EXPECT_LT(Flat(At(a), {6, 0, 0}), 0.1f);
}

}  // namespace NavTests
