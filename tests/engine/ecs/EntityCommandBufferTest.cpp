/*
 * Checks that changes recorded in a command buffer reach the entity manager only at Playback, in
 * the order they were recorded. Each test makes its own manager and buffer, records commands, then
 * plays them back or clears them and reads the outcome through the manager. The component types
 * cover a plain value, heap-owning text and a stored entity handle, because the buffer has to keep
 * such values alive and patch handles inside them.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/ecs/EntityCommandBuffer.h"
#include "engine/ecs/EntityManager.h"

namespace Engine::Ecs {
namespace {

struct Score {
    int Value = 0;
};
struct Label {
    std::string Text;
};
struct Link {
    Entity Target;
    // Passes the handle itself rather than a copy, so a visitor can replace a placeholder in
    // place.
    template <typename F>
    void VisitEntities(F&& visit) {
        visit(Target);
    }
};

TEST(EntityCommandBufferTest, NothingHappensUntilPlaybackThenCommandsApplyInOrder) {
    EntityManager em;
    Entity a = em.CreateEntity(Score{1});
    Entity b = em.CreateEntity(Score{2});
    EntityCommandBuffer ecb;
    ecb.SetComponent(a, Score{10});
    ecb.AddComponent(a, Label{"a long enough label to live on the heap"});
    ecb.RemoveComponent<Score>(b);
    ecb.AddComponent(b, Score{20});  // after the removal: b ends with Score 20
    ecb.DestroyEntity(a);
    ecb.DestroyEntity(a);  // twice is harmless
    EXPECT_EQ(em.GetComponent<Score>(a).Value, 1);
    // Two commands for a, two for b and two destroys: the repeated destroy is recorded, not
    // merged.
    EXPECT_EQ(ecb.CommandCount(), 6u);

    ecb.Playback(em);
    EXPECT_FALSE(em.Exists(a));
    EXPECT_EQ(em.GetComponent<Score>(b).Value, 20);
    EXPECT_TRUE(ecb.IsEmpty());
}

TEST(EntityCommandBufferTest, PlaceholdersBecomeEntitiesAlsoInsideRecordedValues) {
    EntityManager em;
    Entity prefab = em.CreateEntity(Prefab{}, Score{5});
    EntityCommandBuffer ecb;
    Entity made = ecb.CreateEntity();
    Entity copy = ecb.Instantiate(prefab);
    EXPECT_TRUE(made.IsDeferred());
    EXPECT_FALSE(em.Exists(made));
    ecb.AddComponent(made, Link{copy});
    ecb.AddComponent(copy, Label{"copy"});
    ecb.Playback(em);

    // The local handle made is still a placeholder after playback, so the real entity is looked up
    // by its Link.
    Entity linker = em.CreateQuery(QueryDesc().With<Link>()).GetSingletonEntity();
    Entity target = em.GetComponent<Link>(linker).Target;
    ASSERT_TRUE(em.Exists(target));
    EXPECT_EQ(em.GetComponent<Score>(target).Value, 5);
    EXPECT_EQ(em.GetComponent<Label>(target).Text, "copy");
    EXPECT_FALSE(em.HasComponent<Prefab>(target));
}

TEST(EntityCommandBufferTest, ChangesToEntitiesGoneByPlaybackAreSkippedWithAWarning) {
    EntityManager em;
    Entity gone = em.CreateEntity(Score{1});
    Entity kept = em.CreateEntity(Score{1});
    EntityCommandBuffer ecb;
    ecb.SetComponent(gone, Score{2});
    ecb.SetComponent(kept, Score{3});
    em.DestroyEntity(gone);
    // Reset after the setup so that the count covers playback alone; the one command for the dead
    // entity gives one warning.
    Log::ResetCounts();
    ecb.Playback(em);
    EXPECT_EQ(Log::WarningCount(), 1);
    EXPECT_EQ(em.GetComponent<Score>(kept).Value, 3);
}

TEST(EntityCommandBufferTest, DestroysWhatAQueryFoundAfterTheIteration) {
    EntityManager em;
    for (int i = 0; i < 10; ++i) em.CreateEntity(Score{i});
    EntityQuery q = em.CreateQuery(QueryDesc().With<Score>());
    EntityCommandBuffer ecb;
    q.ForEach<const Score>([&](Entity e, const Score& s) {
        // Odd values 1, 3, 5, 7 and 9 give the five commands counted below.
        if (s.Value % 2) ecb.DestroyEntity(e);
    });
    EXPECT_THROW(q.ForEach<Score>([&](Score&) { ecb.Playback(em); }), std::logic_error);
    EXPECT_EQ(ecb.CommandCount(), 5u) << "a refused playback keeps its commands";
    ecb.Playback(em);
    std::vector<int> left;
    q.ForEach<const Score>([&](const Score& s) { left.push_back(s.Value); });
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<int>{0, 2, 4, 6, 8}));
}

TEST(EntityCommandBufferTest, ClearDropsRecordedValuesWithoutPlayingThem) {
    EntityManager em;
    Entity e = em.CreateEntity();
    EntityCommandBuffer ecb;
    for (int i = 0; i < 2000; ++i) ecb.AddComponent(e, Label{std::string(100, 'x')});  // spans several blocks
    ecb.Clear();
    // Had a recorded value outlived Clear, this playback would give e a Label.
    ecb.Playback(em);
    EXPECT_FALSE(em.HasComponent<Label>(e));
}

}  // namespace
}  // namespace Engine::Ecs
