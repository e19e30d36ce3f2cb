/*
 * Checks that layers decide which boxes collide and which ones queries find, using the project's
 * physics settings. Sliding boxes test the collision matrix against a wall; raycasts and overlaps
 * test masks, triggers and the collider that a hit names.
 */
#include <gtest/gtest.h>

#include "PhysicsFixture.h"

namespace PhysicsTests {

namespace {

// These have to agree with the layer numbers in the project's physics settings, which the fixture
// loads.
constexpr int kDefault = 0, kInvisibleWalls = 8, kPushedProps = 13;

class Layers : public PhysicsTest {
protected:
    Layers() : PhysicsTest(PhysicsSettings::Load()) {}

    /// A wall across +X at x = 3 and a box sliding into it without gravity.
    GameObject& SlideIntoWall(int layer) {
        // The near face is at x = 2.5, so a box one unit wide is stopped with its centre near x =
        // 2. The tests' limit of 2.6 leaves some slack.
        Box("Invisible Wall", {3, 0, 0}, {1, 4, 10}, kInvisibleWalls);
        GameObject& box = Box("Box", {0, 0, 0}, Vector3(1), layer);
        Rigidbody& body = Body(box);
        body.SetUseGravity(false);
        body.SetVelocity({4, 0, 0});
        return box;
    }
};

}  // namespace

TEST_F(Layers, ProjectMatrixLetsPushedPropsThroughInvisibleWalls) {
    EXPECT_FALSE(world.Settings().LayersCollide(kInvisibleWalls, kPushedProps));
    EXPECT_TRUE(world.Settings().LayersCollide(kInvisibleWalls, kDefault));
    GameObject& prop = SlideIntoWall(kPushedProps);
    // Three units to the side, so it misses the prop but still meets the wall, which reaches 5
    // either way along Z.
    GameObject& other = Box("Other", {0, 0, 3}, Vector3(1), kDefault);
    Rigidbody& body = Body(other);
    body.SetUseGravity(false);
    body.SetVelocity({4, 0, 0});
    Run(2.0f);
    EXPECT_GT(prop.transform().Position().x, 6.0f) << "layer 13 passes";
    EXPECT_LT(other.transform().Position().x, 2.6f) << "layer 0 is stopped";
}

TEST_F(Layers, ALayerChangeIsHonouredAtTheNextStep) {
    GameObject& box = SlideIntoWall(kDefault);
    Run(1.5f);
    EXPECT_LT(box.transform().Position().x, 2.6f);
    box.SetLayer(kPushedProps);
    // The wall has taken the box's speed, so it needs a new push. Past x = 4 the whole box is
    // beyond the wall's far face at 3.5.
    box.GetComponent<Rigidbody>()->SetVelocity({4, 0, 0});
    Run(1.5f);
    EXPECT_GT(box.transform().Position().x, 4.0f);
}

TEST_F(Layers, QueriesKeepToTheirLayerMaskAndSkipTriggersUnlessAsked) {
    GameObject& wall = Box("Invisible Wall", {0, 0, 5}, {10, 10, 1}, kInvisibleWalls);
    GameObject& zone = Box("Zone", {0, 0, 2}, {10, 10, 1});
    ColliderOf(zone).SetIsTrigger(true);

    // The direction has length 2, yet the distance comes back in world units: 5 - 0.5 = 4.5. The
    // trigger zone is nearer but is skipped.
    auto hit = world.Raycast({0, 0, 0}, {0, 0, 2});
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider, &ColliderOf(wall));
    EXPECT_NEAR(hit->distance, 4.5f, 1e-3f);
    EXPECT_NEAR(hit->point.z, 4.5f, 1e-3f);
    EXPECT_NEAR(hit->normal.z, -1.0f, 1e-3f);

    hit = world.Raycast({0, 0, 0}, {0, 0, 1}, 100, kAllLayers, true);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider, &ColliderOf(zone));
    // The mask has every layer but the wall's, and the zone is still skipped as a trigger, so
    // nothing is left to hit.
    EXPECT_FALSE(world.Raycast({0, 0, 0}, {0, 0, 1}, 100, ~(1u << kInvisibleWalls)));
    EXPECT_FALSE(world.Raycast({0, 0, 0}, {0, 0, 1}, 4.0f)) << "too short";

    EXPECT_EQ(world.OverlapBox({0, 0, 3.5f}, {1, 1, 2}), std::vector<Collider*>{&ColliderOf(wall)});
    EXPECT_EQ(world.OverlapBox({0, 0, 3.5f}, {1, 1, 2}, {1, 0, 0, 0}, kAllLayers, true).size(), 2u);
    // The zone is on this layer, but triggers were not asked for, and the wall is masked out.
    EXPECT_TRUE(world.OverlapBox({0, 0, 3.5f}, {1, 1, 2}, {1, 0, 0, 0}, 1u << kDefault).empty());
}

TEST_F(Layers, RaycastNamesTheChildColliderOfABody) {
    GameObject& root = Box("Root", {0, 0, 0});
    Body(root).SetIsKinematic(true);
    GameObject& child = Box("Child", {0, 0, 0}, Vector3(1), kDefault, &root.transform());
    child.transform().SetLocalPosition({0, 0, 3});
    auto hit = world.Raycast({0, 0, 10}, {0, 0, -1});
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider, &ColliderOf(child));
    // The child has no body of its own and belongs to the root's, but the hit still names the
    // child's collider.
    EXPECT_EQ(hit->collider->attachedRigidbody(), root.GetComponent<Rigidbody>());
    // The child's face toward the ray is at z = 3.5, and 10 - 3.5 = 6.5.
    EXPECT_NEAR(hit->distance, 6.5f, 1e-3f);
}

}  // namespace PhysicsTests
