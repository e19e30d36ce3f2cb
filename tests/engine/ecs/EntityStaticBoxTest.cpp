/*
 * Ties a scene component to the entity world: while its game object is active, the component keeps
 * one collider entity there, and it removes that entity when it is disabled or destroyed. The
 * tests switch the object on and off and count colliders through a query, including when the
 * entity or the whole world has gone first.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engine/ecs/World.h"
#include "engine/ecs/physics/EntityStaticBox.h"
#include "engine/ecs/physics/PhysicsComponents.h"
#include "engine/scene/SceneManager.h"

namespace Engine::Ecs {
namespace {

struct EntityStaticBoxFixture : ::testing::Test {
    SceneManager sm;
    Scene& scene = sm.CreateScene("Level");
    // Declared before boxes, which is built from it, and after sm. Members are destroyed in
    // reverse, so the world goes before the scene manager.
    std::unique_ptr<World> world = std::make_unique<World>();
    // Nothing else in these tests carries a PhysicsCollider, so the count is the number of boxes.
    EntityQuery boxes = world->Entities().CreateQuery(QueryDesc().With<PhysicsCollider>());

    EntityStaticBox& AddBox(GameObject& go) {
        go.SetActive(false);  // settings first, as a platform does before switching its box on
        auto* box = go.AddComponent<EntityStaticBox>();
        box->SetWorld(*world);
        box->SetBox({1, -0.25f, 2}, {4, 0.5f, 6});
        go.SetActive(true);
        return *box;
    }
};

TEST_F(EntityStaticBoxFixture, EnablingMakesTheBoxAndDisablingOrDestroyingRemovesIt) {
    GameObject& go = scene.CreateObject("Platform");
    EntityStaticBox& box = AddBox(go);
    ASSERT_EQ(boxes.CalculateEntityCount(), 1);
    Entity e = box.BoxEntity();
    EXPECT_EQ(world->Entities().GetComponent<Translation>(e).Value, Vector3(1, -0.25f, 2));
    EXPECT_EQ(world->Entities().GetComponent<PhysicsCollider>(e).Size, Vector3(4, 0.5f, 6));

    go.SetActive(false);
    EXPECT_FALSE(world->Entities().Exists(e));
    go.SetActive(true);
    EXPECT_EQ(boxes.CalculateEntityCount(), 1);
    box.SetBox({0, 0, 0}, {1, 1, 1});
    EXPECT_EQ(boxes.CalculateEntityCount(), 1) << "moving re-makes the one box";

    Destroy(go);
    sm.EndOfFrame();
    EXPECT_EQ(boxes.CalculateEntityCount(), 0);
}

TEST_F(EntityStaticBoxFixture, APurgeFirstThenDisablingLeavesTheEntityNowInItsSlotAlone) {
    GameObject& go = scene.CreateObject("Platform");
    EntityStaticBox& box = AddBox(go);
    EntityManager& em = world->Entities();
    em.DestroyEntity(box.BoxEntity());                 // the level purge
    Entity newcomer = em.CreateEntity(Translation{});  // reuses the freed slot
    // The box still holds its old handle, which now shares an index with newcomer and differs only
    // in generation. Disabling must therefore go by the whole handle.
    ASSERT_EQ(newcomer.Index, box.BoxEntity().Index);

    go.SetActive(false);
    EXPECT_TRUE(em.Exists(newcomer));
}

TEST_F(EntityStaticBoxFixture, OutlivingItsWorldIsHarmless) {
    GameObject& go = scene.CreateObject("Platform");
    AddBox(go);
    // The object is still active here, so the component is left holding a box in a world that no
    // longer exists.
    world.reset();
    EXPECT_NO_THROW(go.SetActive(false));
    EXPECT_NO_THROW(go.SetActive(true)) << "no world: a warning, no box";
}

}  // namespace
}  // namespace Engine::Ecs
