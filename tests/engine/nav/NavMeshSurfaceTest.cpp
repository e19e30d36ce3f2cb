/*
 * Builds nav meshes from small scenes of boxes and checks which points an agent may stand on, what
 * paths come back and what a build writes to the trace. Most tests place floors and walls first,
 * build, then probe points just inside and just outside the edge they expect. The mesh is a
 * snapshot: a change to the scene shows up only after another build. The last test adds an agent
 * and follows it as its surface is switched off.
 */
#include <gtest/gtest.h>

#include "NavFixture.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/SceneDataError.h"
#include "engine/scene/SettingsReader.h"

namespace NavTests {

namespace {

class Surface : public NavTest {
protected:
    /// Whether the mesh lies right under `p`.
    bool Walkable(Vector3 p) const {
        // The search reaches 0.05 to the side, so it can land on a mesh edge near `p`. The second
        // check throws such a hit out: a nearest point 0.03 away is found but does not count as
        // walkable.
        Vector3 on;
        return surface->Mesh() && surface->Mesh()->FindNearest(p, {0.05f, 0.5f, 0.05f}, on) &&
               Flat(p, on) < 1e-3f;
    }
    // Other captured events are dropped, so the size of the result is the number of builds
    // reported.
    static std::vector<nlohmann::json> Built() {
        std::vector<nlohmann::json> out;
        for (auto& e : Trace::TakeCaptured())
            if (e["event"] == "navmesh_built") out.push_back(e);
        return out;
    }
};

}  // namespace

TEST_F(Surface, BuildsFromFloorsAndWritesTheTrace) {
    Floor(10, 10);
    Build();
    EXPECT_GT(surface->PolygonCount(), 0);
    auto lines = Built();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0]["event"], "navmesh_built");
    EXPECT_EQ(lines[0]["scene"], "Nav Test");
    EXPECT_EQ(lines[0]["polygons"], surface->PolygonCount());
    EXPECT_GE(lines[0]["ms"].get<double>(), 0.0);
    // The agent radius (0.4) and at most a voxel more are kept from the edges.
    EXPECT_TRUE(Walkable({4.4f, 0, 0}));
    // A floor 10 wide ends at 5, and 5 - 0.4 leaves 4.6 as the furthest walkable point. 4.65 is
    // just past it, and 4.4 leaves room for the voxel.
    EXPECT_FALSE(Walkable({4.65f, 0, 0}));
    EXPECT_FALSE(Walkable({0, 0, -4.65f}));
}

TEST_F(Surface, UprightAndTurnedBoxesVoxeliseAlike) {
    // Upright boxes (quarter turns included) are voxelised as boxes, others as triangles.
    for (float yaw : {0.0f, 90.0f, 0.01f}) {
        // The yaw of 0.01 covers practically the same ground as 0 but is no quarter turn, so it
        // takes the triangle route and must give the same edges.
        SCOPED_TRACE(yaw);
        GameObject& floor = Floor(10, 10);
        floor.transform().SetRotation(Math::Euler(0, yaw, 0));
        Build();
        for (Vector3 inside : {Vector3(4.4f, 0, 0), Vector3(-4.4f, 0, 4.4f), Vector3(0, 0, -4.4f)})
            EXPECT_TRUE(Walkable(inside)) << inside.x << ", " << inside.z;
        for (Vector3 outside : {Vector3(4.65f, 0, 0), Vector3(-4.65f, 0, 0), Vector3(0, 0, 4.65f)})
            EXPECT_FALSE(Walkable(outside)) << outside.x << ", " << outside.z;
        Vector3 on;
        ASSERT_TRUE(surface->Mesh()->FindNearest({0, 0, 0}, {1, 1, 1}, on));
        EXPECT_NEAR(on.y, 0.0f, 0.01f) << "the floor's height";
        // The old floor has to be gone before the next pass, or its shape would still be in the
        // scene when the next yaw is built.
        Destroy(floor);
        sm.EndOfFrame();
    }
}

TEST_F(Surface, OnlyStaticSolidBoxesOnTheWalkableLayersAreFloor) {
    // Each box breaks one condition alone: a trigger, a box with a body (even a kinematic one), a
    // layer that is not walkable, an inactive object. They stand 20 apart and are 10 wide, so none
    // covers another.
    Box("Trigger", {0, -0.25f, 0}, {10, 0.5f, 10}).GetComponent<Physics::BoxCollider>()->SetIsTrigger(true);
    Box("Crate", {20, -0.25f, 0}, {10, 0.5f, 10}).AddComponent<Physics::Rigidbody>()->SetIsKinematic(true);
    Box("Other layer", {40, -0.25f, 0}, {10, 0.5f, 10}, 13);
    GameObject& hidden = Box("Inactive", {60, -0.25f, 0}, {10, 0.5f, 10});
    hidden.SetActive(false);
    EXPECT_FALSE(surface->BuildNavMesh());
    EXPECT_EQ(surface->Mesh(), nullptr);
    auto lines = Built();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0]["polygons"], 0) << "a failed build is reported too";
}

TEST_F(Surface, ObstaclesCutTheFloorAndARebuildSeesNewOnes) {
    Floor(20, 20);
    Build();
    EXPECT_TRUE(Walkable({0, 0, 0}));
    GameObject& wall = Wall({0, 0.5f, 0}, {4, 1, 4});
    // The request is carried out by the following step, unlike Build(), so the step must come
    // before the checks.
    surface->RequestBuild();
    Step();
    EXPECT_FALSE(Walkable({0, 0, 0}));
    // The wall reaches x = 2 and the radius adds 0.4, so the cut runs to about 2.4, and 2.7 is
    // clear of it.
    EXPECT_FALSE(Walkable({2.4f, 0, 0})) << "the agent radius is kept from walls";
    EXPECT_TRUE(Walkable({2.7f, 0, 0}));
    EXPECT_FALSE(Walkable({2, 0, 2}));
    // A wall turned with its object cuts where it stands: a diamond reaching 2.83 along the axes.
    wall.transform().SetRotation(Math::Euler(0, 45, 0));
    Build();
    EXPECT_FALSE(Walkable({2.6f, 0, 0}));
    // The diamond's side runs where x + z = 2.83. The point (2, 2) has a sum of 4, about 0.83 from
    // that side and so beyond the radius, though the unturned wall covered it.
    EXPECT_TRUE(Walkable({2, 0, 2}));
}

// A way round a wall through its gap, a way towards an island that stops at the shore, and a start
// off the mesh moved onto it first.
TEST_F(Surface, FindPathGoesRoundWallsAndStopsShortOfWhatCannotBeReached) {
    Floor(20, 20);
    Floor(4, 4, {30, 0, 0});
    Wall({-2, 0.5f, 0}, {16, 1, 1});  // across the floor, with a gap from x = 6 to the edge
    Build();
    const NavMesh& mesh = *surface->Mesh();

    NavPath round = mesh.FindPath({-5, 0, -5}, {-5, 0, 5});
    // Start, end and at least one turn between them, since the wall blocks the straight line.
    ASSERT_GE(round.cornerCount, 3);
    EXPECT_TRUE(round.complete);
    EXPECT_LT(Flat(round.corners[0], {-5, 0, -5}), 1e-3f) << "starts where asked";
    EXPECT_LT(Flat(round.corners[round.cornerCount - 1], {-5, 0, 5}), 1e-3f) << "ends where asked";
    // The first and last corner are the asked points at x = -5, so only those between them have to
    // lie near the gap.
    for (int i = 1; i + 1 < round.cornerCount; ++i)
        EXPECT_GT(round.corners[i].x, 5.5f) << "corner " << i << " leads through the gap";

    // The island spans x = 28 to 32 and the big floor ends at 10, so no polygons join them. The
    // path is still returned, marked incomplete.
    NavPath shore = mesh.FindPath({-5, 0, -5}, {30, 0, 0});
    ASSERT_GT(shore.cornerCount, 0);
    EXPECT_FALSE(shore.complete);
    EXPECT_LT(shore.corners[shore.cornerCount - 1].x, 10.0f) << "stops on the floor it starts on";

    // The start lies 20 beyond the floor's edge at z = -10. Moving it does not make the path
    // incomplete.
    NavPath onto = mesh.FindPath({-5, 0, -30}, {-5, 0, -5});
    ASSERT_GT(onto.cornerCount, 0);
    EXPECT_TRUE(onto.complete);
    EXPECT_GT(onto.corners[0].z, -10.0f) << "the start is moved onto the mesh";
}

TEST_F(Surface, LayersComeFromTheSettingsOrTheComponent) {
    Box("Raised", {0, -0.25f, 0}, {10, 0.5f, 10}, 13);
    // Layer 13 is not walkable by default, so this build has to fail. It shows that the later
    // success comes from the new settings.
    EXPECT_FALSE(surface->BuildNavMesh());
    NavigationSettings s;
    s.walkableLayers = {"Pushed Props"};
    surface->SetSettings(s);
    EXPECT_TRUE(surface->BuildNavMesh());

    // A layer may be given as a name, a number in quotes or a plain number. All are kept as
    // strings, so 0 reads back as "0".
    nlohmann::json data = {{"walkableLayers", {"13", 0}}, {"obstacleLayers", {"Invisible Walls"}}};
    NavMeshSurface& other = *scene.CreateObject("Second").AddComponent<NavMeshSurface>();
    SettingsReader reader(data, "scenes/Test.json", "Second", "Engine::Nav::NavMeshSurface", nullptr);
    other.Read(reader);
    EXPECT_EQ(other.Settings().walkableLayers, (std::vector<std::string>{"13", "0"}));
    // A field the component's data leaves out comes from the project's settings.
    EXPECT_EQ(other.Settings().agentHeight, NavigationSettings::Load().agentHeight);

    nlohmann::json bad = {{"obstacleLayers", {40}}};
    SettingsReader badReader(bad, "scenes/Test.json", "Second", "Engine::Nav::NavMeshSurface", nullptr);
    try {
        other.Read(badReader);
        FAIL() << "expected an error";
    } catch (const SceneDataError& e) {
        EXPECT_NE(std::string(e.what()).find("scenes/Test.json"), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find("obstacleLayers"), std::string::npos) << e.what();
    }
}

TEST_F(Surface, AgentsAreReleasedWhenTheSurfaceGoes) {
    Floor(10, 10);
    Build();
    NavMeshAgent& a = Agent("Walker", {0, 0, 0});
    a.SetDestination({3, 0, 3});
    // The agent has taken up the surface by the end of this step, which the release below depends
    // on.
    Step();
    ASSERT_EQ(a.Surface(), surface);
    surface->SetEnabled(false);
    // No step runs in between: disabling the surface must itself clear the agent's surface and
    // path.
    EXPECT_EQ(a.Surface(), nullptr);
    EXPECT_FALSE(a.HasPath());
    Step();  // nothing to walk on: the agent waits
    EXPECT_FALSE(a.IsOnNavMesh());
}

}  // namespace NavTests
