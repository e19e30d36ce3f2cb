/*
 * Exercises a pool whose handles are a slot index plus a generation, and checks that a handle
 * stops resolving once its slot is released. One test reuses a slot beside a live one; the other
 * clears a pool of move-only values and allocates again.
 */
#include "engine/core/SlotPool.h"

#include <gtest/gtest.h>

#include <memory>

namespace Engine {
namespace {

TEST(SlotPoolTest, ReleasedHandlesReadStaleEvenAfterTheirSlotIsReused) {
    SlotPool<int> pool;
    const uint32_t a = pool.Allocate(), b = pool.Allocate();
    pool[a] = 1;
    pool[b] = 2;
    // The index comes back on reuse, so only the generation tells an old handle from a new one.
    const uint32_t genA = pool.Generation(a);
    EXPECT_NE(genA, SlotPool<int>::kNullGeneration);
    pool.Release(a);
    pool.Release(a);  // a second release of the same slot changes nothing
    EXPECT_EQ(pool.Count(), 1u);
    EXPECT_EQ(pool.Get(a, genA), nullptr);

    const uint32_t c = pool.Allocate();
    EXPECT_EQ(c, a) << "the released slot is reused";
    EXPECT_NE(pool.Generation(c), genA);
    EXPECT_EQ(pool[c], 0) << "a reused slot starts from a fresh value";
    EXPECT_EQ(pool.Get(a, genA), nullptr);
    EXPECT_EQ(*pool.Get(b, pool.Generation(b)), 2);
    // The null generation fails even on a live slot, and an index past the end gives null.
    EXPECT_EQ(pool.Get(b, SlotPool<int>::kNullGeneration), nullptr);
    EXPECT_EQ(pool.Get(99, 1), nullptr);
    EXPECT_EQ(pool.SlotCount(), 2u);
}

TEST(SlotPoolTest, ClearReleasesEveryValueAndEveryHandle) {
    SlotPool<std::unique_ptr<int>> pool;
    uint32_t index[3], generation[3];
    for (int i = 0; i < 3; ++i) {
        index[i] = pool.Allocate();
        generation[i] = pool.Generation(index[i]);
        pool[index[i]] = std::make_unique<int>(i);
    }
    // Leaves one slot already free, so Clear meets both free and live slots.
    pool.Release(index[1]);
    pool.Clear();
    EXPECT_EQ(pool.Count(), 0u);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(pool.Get(index[i], generation[i]), nullptr);
    // All three slots come back, each with a generation none of the old handles has.
    for (int i = 0; i < 3; ++i) {
        const uint32_t k = pool.Allocate();
        EXPECT_LT(k, 3u);
        EXPECT_EQ(pool[k], nullptr);
        // Slots may return in another order, hence the lookup by k; it relies on the first three
        // allocations having given 0, 1 and 2.
        EXPECT_NE(pool.Generation(k), generation[k]);
    }
    EXPECT_EQ(pool.SlotCount(), 3u);
}

}  // namespace
}  // namespace Engine
