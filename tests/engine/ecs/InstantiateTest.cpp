/*
 * Copies entities and templates, then checks which references were redirected and that the copies
 * own their data. The fixture builds a four-entity template whose root lists the whole group, plus
 * one ordinary entity outside it. References to group members must follow the copies, while the
 * one leading outside must stay. Later tests cover a template without a group, bulk copying, and
 * copying a live entity while its storage grows.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ecs/EntityManager.h"

namespace Engine::Ecs {
namespace {

/// A root component that refers to the limbs of its own template, like a ragdoll's.
struct Limbs {
    Entity Head, Arm;
    Entity Outside;  // a reference that leaves the group
    // Visits the outside reference as well, so the copying code has to decide by group membership
    // which ones to redirect.
    template <typename F>
    void VisitEntities(F&& visit) {
        visit(Head);
        visit(Arm);
        visit(Outside);
    }
};
struct Name {
    std::string Value;  // non-trivial on purpose: copies must construct, not memcpy
};

struct TemplateFixture : ::testing::Test {
    EntityManager em;
    Entity shared, root, head, arm, hand;

    void SetUp() override {
        shared = em.CreateEntity(Name{"shared"});
        root = em.CreateEntity(Prefab{}, Translation{{1, 0, 0}}, Name{"root"});
        head = em.CreateEntity(Prefab{}, Translation{{0, 2, 0}}, Name{"head"});
        arm = em.CreateEntity(Prefab{}, Translation{{1, 1, 0}}, Name{"arm"});
        hand = em.CreateEntity(Prefab{}, Translation{{0, -1, 0}}, Parent{arm}, Name{"hand"});
        // The limbs have to exist before the root can refer to them, so these two components are
        // added at the end. The group lists the root itself first, and copies keep that order.
        em.AddComponent(root, Limbs{head, arm, shared});
        em.AddComponent(root, LinkedEntityGroup{{root, head, arm, hand}});
    }
};

TEST_F(TemplateFixture, CopyRemapsReferencesInsideTheGroupAndListsTheCopiesRootFirst) {
    Entity copy = em.Instantiate(root);

    ASSERT_TRUE(em.Exists(copy));
    EXPECT_NE(copy, root);
    EXPECT_FALSE(em.HasComponent<Prefab>(copy));
    const auto& group = em.GetComponent<LinkedEntityGroup>(copy).Entities;
    ASSERT_EQ(group.size(), 4u);
    EXPECT_EQ(group[0], copy);
    std::vector<std::string> names;
    for (Entity e : group) {
        EXPECT_FALSE(em.HasComponent<Prefab>(e));
        EXPECT_TRUE(em.Exists(e));
        names.push_back(em.GetComponent<Name>(e).Value);
    }
    // Comparing names shows that each copy took the data of the group member at the same position.
    EXPECT_EQ(names, (std::vector<std::string>{"root", "head", "arm", "hand"}));

    const Limbs& limbs = em.GetComponent<Limbs>(copy);
    EXPECT_EQ(limbs.Head, group[1]);
    EXPECT_EQ(limbs.Arm, group[2]);
    EXPECT_EQ(limbs.Outside, shared) << "references outside the group are kept";
    EXPECT_EQ(em.GetComponent<Parent>(group[3]).Value, group[2]) << "parent links follow the copies";

    // The template itself is untouched and stays out of ordinary queries.
    EXPECT_EQ(em.GetComponent<Limbs>(root).Head, head);
    // Only the four copies count: the template's entities are prefabs, and shared has no
    // Translation.
    EXPECT_EQ(em.CreateQuery(QueryDesc().With<Translation>()).CalculateEntityCount(), 4);
}

TEST_F(TemplateFixture, CopiesAreIndependentAndDestroyingARootTakesItsGroup) {
    Entity a = em.Instantiate(root);
    Entity b = em.Instantiate(root);
    // A copy of the list and not a reference, because destroying the root also destroys the
    // component that holds it.
    const LinkedEntityGroup::List groupA = em.GetComponent<LinkedEntityGroup>(a).Entities;
    em.GetComponent<Translation>(groupA[1]).Value = {9, 9, 9};
    // Goes through b's own reference, so it would also fail if b still pointed at a limb of a.
    EXPECT_EQ(em.GetComponent<Translation>(em.GetComponent<Limbs>(b).Head).Value, Vector3(0, 2, 0));

    em.DestroyEntity(a);
    for (Entity e : groupA) EXPECT_FALSE(em.Exists(e));
    EXPECT_TRUE(em.Exists(b));
    EXPECT_TRUE(em.Exists(em.GetComponent<Limbs>(b).Arm));
    EXPECT_TRUE(em.Exists(root));
}

TEST_F(TemplateFixture, DisablingARootDisablesItsGroup) {
    Entity copy = em.Instantiate(root);
    EntityQuery positioned = em.CreateQuery(QueryDesc().With<Translation>());
    em.SetEnabled(copy, false);
    // Only the root was switched, yet all four drop out of the query. The same query object is
    // used again below, so it has to follow changes made after its creation.
    EXPECT_EQ(positioned.CalculateEntityCount(), 0);
    em.SetEnabled(copy, true);
    EXPECT_EQ(positioned.CalculateEntityCount(), 4);
}

// Refers to its own entity, the smallest case of a reference that has to be redirected.
struct Self {
    Entity Me;
    template <typename F>
    void VisitEntities(F&& visit) {
        visit(Me);
    }
};

TEST(InstantiateTest, SingleEntityTemplateInBulkKeepsValuesAndSelfReferences) {
    EntityManager em;
    Entity cube = em.CreateEntity(Prefab{}, Translation{{0, 5, 0}});
    em.AddComponent(cube, Self{cube});
    std::vector<Entity> copies(100);
    // The size of the vector sets how many copies are made, and their entities are written into
    // it.
    em.Instantiate(cube, copies);
    for (Entity c : copies) {
        EXPECT_EQ(em.GetComponent<Translation>(c).Value.y, 5.0f);
        // The template has no LinkedEntityGroup, yet each copy must refer to itself and not to the
        // cube.
        EXPECT_EQ(em.GetComponent<Self>(c).Me, c);
    }
    EXPECT_EQ(em.CreateQuery(QueryDesc().With<Self>()).CalculateEntityCount(), 100);
    // No entity with this index was ever created here, and copying it must throw instead of
    // returning an empty result.
    EXPECT_THROW(em.Instantiate(Entity{12345, 1}), std::logic_error);
}

struct Label {
    std::string Text;  // not trivially copyable: copied and moved through its constructors
};

// Copying an entity that is not a template puts the copies in the original's own archetype, whose
// arrays grow (and move) under the original's row while it is being copied.
TEST(InstantiateTest, CopiesOfALiveEntityOneByOneAndInBulkSurviveGrowthAndDestruction) {
    EntityManager em;
    // The text is long enough to live on the heap, so a bytewise copy would leave two strings
    // owning one buffer.
    Entity original = em.CreateEntity(Translation{{1, 2, 3}}, Label{"a label too long for small strings"});
    std::vector<Entity> copies;
    for (int i = 0; i < 40; ++i) copies.push_back(em.Instantiate(original));
    std::vector<Entity> bulk(100);
    em.Instantiate(original, bulk);
    copies.insert(copies.end(), bulk.begin(), bulk.end());
    // Destroying every third copy moves the last rows into the holes.
    std::vector<Entity> kept;
    for (size_t i = 0; i < copies.size(); ++i) {
        // Of 140 copies, indices 0, 3, up to 138 go: 47 destroyed and 93 kept. Index 0 is among
        // them, which the last check relies on.
        if (i % 3 == 0)
            em.DestroyEntity(copies[i]);
        else
            kept.push_back(copies[i]);
    }
    // The extra one is the original, which was never in the list.
    EXPECT_EQ(em.EntityCount(), kept.size() + 1);
    for (Entity e : kept) {
        ASSERT_TRUE(em.Exists(e));
        EXPECT_EQ(em.GetComponent<Translation>(e).Value, Vector3(1, 2, 3));
        EXPECT_EQ(em.GetComponent<Label>(e).Text, "a label too long for small strings");
    }
    EXPECT_EQ(em.GetComponent<Label>(original).Text, "a label too long for small strings");
    EXPECT_FALSE(em.Exists(copies[0]));
}

}  // namespace
}  // namespace Engine::Ecs
