/*
 * Exercises the entity manager and its queries directly: handle lifetime, component storage across
 * archetype moves, filtering, iteration and singletons. Each test starts from an empty manager,
 * makes entities with chosen component sets, changes them, and reads them back by handle or by
 * query. A handle pairs a slot index with a generation, and the tests rely on both parts being
 * compared. Results are sorted before they are compared where the storage order is not part of
 * what is being checked.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>

#include "engine/ecs/EntityManager.h"

namespace Engine::Ecs {
namespace {

struct Health {
    int Value = 0;
};
// An empty tag: adding it changes which archetype an entity belongs to without bringing any data
// along.
struct Poisoned {};

TEST(EntityManagerTest, DestroyedHandleReadsDeadEvenAfterItsSlotIsReused) {
    EntityManager em;
    Entity a = em.CreateEntity(Translation{{1, 2, 3}});
    em.DestroyEntity(a);
    Entity b = em.CreateEntity(Translation{{4, 5, 6}});

    EXPECT_EQ(b.Index, a.Index) << "the freed slot is reused";
    // The index alone would let the stale handle a reach b's components; the different generation
    // is what tells them apart.
    EXPECT_NE(b.Generation, a.Generation);
    EXPECT_FALSE(em.Exists(a));
    EXPECT_TRUE(em.Exists(b));
    EXPECT_FALSE(em.HasComponent<Translation>(a));
    EXPECT_EQ(em.TryGetComponent<Translation>(a), nullptr);
    EXPECT_THROW(em.GetComponent<Translation>(a), std::logic_error);
    EXPECT_EQ(em.GetComponent<Translation>(b).Value, Vector3(4, 5, 6));
    // Both handles name the same slot, so a destroy that looked only at the index would take b
    // with it. The next line checks that b survives.
    EXPECT_NO_THROW(em.DestroyEntity(a)) << "destroying a dead handle is harmless";
    EXPECT_TRUE(em.Exists(b));
    EXPECT_FALSE(em.Exists(Entity::Null()));
}

TEST(EntityManagerTest, ComponentsSurviveArchetypeMovesOfThemselvesAndTheirNeighbours) {
    EntityManager em;
    std::vector<Entity> all;
    for (int i = 0; i < 50; ++i) all.push_back(em.CreateEntity(Health{i}, Translation{{float(i), 0, 0}}));
    // Moving every other entity to another archetype shuffles rows in both.
    for (int i = 0; i < 50; i += 2) em.AddComponent(all[size_t(i)], Poisoned{});
    // Multiples of 4 are even, so these entities already carry Poisoned and now move a second
    // time. Entity 4 ends with Health and Poisoned, 5 with Health and Translation, and 6 with all
    // three.
    for (int i = 0; i < 50; i += 4) em.RemoveComponent<Translation>(all[size_t(i)]);
    em.DestroyEntity(all[1]);

    // Starts at 2 because entity 1 was destroyed above and its handle would throw on reading.
    for (int i = 2; i < 50; ++i) {
        Entity e = all[size_t(i)];
        EXPECT_EQ(em.GetComponent<Health>(e).Value, i);
        EXPECT_EQ(em.HasComponent<Poisoned>(e), i % 2 == 0);
        EXPECT_EQ(em.HasComponent<Translation>(e), i % 4 != 0);
        if (i % 4 != 0) {
            EXPECT_EQ(em.GetComponent<Translation>(e).Value.x, float(i));
        }
    }
    EXPECT_EQ(em.EntityCount(), 49u);
}

TEST(EntityManagerTest, AddOverwritesAndSetNeedsTheComponent) {
    EntityManager em;
    Entity e = em.CreateEntity();
    // Set only overwrites a component that is there. Add also accepts one that is already present
    // and replaces its value, which is why Health 3 wins over Health 2 below.
    EXPECT_THROW(em.SetComponent(e, Health{1}), std::logic_error);
    em.AddComponent(e, Health{2});
    em.AddComponent(e, Health{3});
    EXPECT_EQ(em.GetComponent<Health>(e).Value, 3);
    em.SetComponent(e, Health{4});
    EXPECT_EQ(em.GetComponent<Health>(e).Value, 4);
    em.DestroyEntity(e);
    EXPECT_THROW(em.AddComponent(e, Health{5}), std::logic_error);
}

TEST(EntityManagerTest, QueriesHonourRequiredExcludedPrefabAndDisabled) {
    EntityManager em;
    Entity plain = em.CreateEntity(Translation{}, Health{});
    Entity poisoned = em.CreateEntity(Translation{}, Health{}, Poisoned{});
    Entity prefab = em.CreateEntity(Translation{}, Health{}, Prefab{});
    Entity disabled = em.CreateEntity(Translation{}, Health{});
    em.SetEnabled(disabled, false);
    Entity bare = em.CreateEntity(Translation{});

    // Sorts what the query returns, since its order follows storage; the expected lists go through
    // the same sort so that the two can be compared directly.
    auto matched = [&](const QueryDesc& d) {
        auto v = em.CreateQuery(d).ToEntityArray();
        std::sort(v.begin(), v.end());
        return v;
    };
    auto sorted = [](std::vector<Entity> v) {
        std::sort(v.begin(), v.end());
        return v;
    };
    struct Case {
        const char* name;
        QueryDesc desc;
        std::vector<Entity> expected;
    };
    // Prefab and disabled entities are left out unless the description asks for them, either
    // through an Include call or by naming the tag in With. So the last case excludes only
    // Poisoned by request, yet prefab and disabled are missing from it too.
    const Case cases[] = {
        {"required", QueryDesc().With<Translation, Health>(), {plain, poisoned}},
        {"excluded", QueryDesc().With<Health>().Without<Poisoned>(), {plain}},
        {"with prefabs", QueryDesc().With<Health>().IncludePrefabs(), {plain, poisoned, prefab}},
        {"with disabled", QueryDesc().With<Health>().IncludeDisabled(), {plain, poisoned, disabled}},
        {"asking for the tag", QueryDesc().With<Prefab>(), {prefab}},
        {"nothing required", QueryDesc().Without<Poisoned>(), {plain, bare}},
    };
    for (const Case& c : cases) EXPECT_EQ(matched(c.desc), sorted(c.expected)) << c.name;

    em.SetEnabled(disabled, true);
    // Once enabled again the entity counts beside plain and poisoned, which makes three; the
    // prefab is still left out.
    EXPECT_EQ(em.CreateQuery(QueryDesc().With<Health>()).CalculateEntityCount(), 3);
}

TEST(EntityManagerTest, QueryPicksUpArchetypesMadeAfterIt) {
    EntityManager em;
    // Made while no entity holds Health, so the match found later cannot come from a list fixed at
    // this point.
    EntityQuery q = em.CreateQuery(QueryDesc().With<Health>());
    EXPECT_TRUE(q.IsEmpty());
    Entity e = em.CreateEntity(Health{7}, Poisoned{});
    int sum = 0;
    q.ForEach<const Health>([&](Entity seen, const Health& h) {
        EXPECT_EQ(seen, e);
        sum += h.Value;
    });
    EXPECT_EQ(sum, 7);
    EXPECT_TRUE(q.Matches(e));
    em.DestroyEntity(e);
    EXPECT_TRUE(q.IsEmpty());
}

TEST(EntityManagerTest, ForEachWritesInPlaceAndRefusesStructuralChanges) {
    EntityManager em;
    for (int i = 0; i < 3; ++i) em.CreateEntity(Health{i}, Translation{});
    EntityQuery q = em.CreateQuery(QueryDesc().With<Health, Translation>());
    // Health 0, 1 and 2 become heights 0, 10 and 20, which a second pass reads back to show the
    // writes went to the stored components.
    q.ForEach<Health, Translation>([](Health& h, Translation& t) { t.Value.y = float(h.Value * 10); });
    std::vector<float> ys;
    q.ForEach<const Translation>([&](const Translation& t) { ys.push_back(t.Value.y); });
    std::sort(ys.begin(), ys.end());
    EXPECT_EQ(ys, (std::vector<float>{0, 10, 20}));

    // The manager refuses structural changes during iteration, and the exception travels out
    // through ForEach. The count of 3 at the end shows that the refused destroy removed nothing.
    EXPECT_THROW(q.ForEach<Health>([&](Entity e, Health&) { em.DestroyEntity(e); }), std::logic_error);
    EXPECT_THROW(q.ForEach<Health>([&](Health&) { em.CreateEntity(); }), std::logic_error);
    EXPECT_FALSE(em.IsIterating()) << "the guard unwinds with the exception";
    EXPECT_EQ(q.CalculateEntityCount(), 3);
}

TEST(EntityManagerTest, SingletonReadFailsForZeroOrSeveral) {
    EntityManager em;
    EXPECT_THROW(em.GetSingleton<Health>(), std::logic_error);
    Entity one = em.CreateEntity(Health{1});
    em.CreateEntity(Health{99}, Prefab{});  // templates do not count
    EXPECT_EQ(em.GetSingleton<Health>().Value, 1);
    // Writes to the one matching entity instead of making another, so the value shows up through
    // the handle one.
    em.SetSingleton(Health{2});
    EXPECT_EQ(em.GetComponent<Health>(one).Value, 2);
    EXPECT_EQ(em.GetSingletonEntity<Health>(), one);
    em.CreateEntity(Health{3});
    try {
        em.GetSingleton<Health>();
        FAIL() << "two entities hold Health";
    } catch (const std::logic_error& e) {
        // The message must give the number of matches: the first entity and the last one make 2,
        // and the prefab is not counted.
        EXPECT_NE(std::string(e.what()).find("matches 2"), std::string::npos) << e.what();
    }
}

TEST(EntityManagerTest, CreateEntityRejectsAComponentGivenTwice) {
    EntityManager em;
    EXPECT_THROW(em.CreateEntity(Health{1}, Health{2}), std::logic_error);
    // A rejected creation must not leave a half-made entity behind.
    EXPECT_EQ(em.EntityCount(), 0u);
}

}  // namespace
}  // namespace Engine::Ecs
