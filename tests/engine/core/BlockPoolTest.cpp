/*
 * Exercises BlockPool, which keeps freed blocks by size class and hands them out again, and then a
 * vector that allocates through PoolAllocator. Which block comes back depends on the order of Take
 * and Give calls, so the steps of the test build on one another.
 */
#include "engine/core/BlockPool.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "engine/core/Sanitizer.h"

namespace Engine {
namespace {

TEST(BlockPoolTest, ABlockGivenBackServesTheNextRequestOfItsSize) {
    if (BRIMVALE_ASAN) GTEST_SKIP() << "the sanitizer build hands every block to the plain allocator";
    void* a = BlockPool::Take(100);
    std::memset(a, 1, 128);  // a block holds its whole size class
    BlockPool::Give(a, 100);
    // `a` is in use again from here until it is given back near the end.
    EXPECT_EQ(BlockPool::Take(120), a) << "100 and 120 bytes are of one size class";
    void* b = BlockPool::Take(100);
    EXPECT_NE(b, a) << "a block in use is never handed out twice";
    void* other = BlockPool::Take(200);
    BlockPool::Give(other, 200);
    void* c = BlockPool::Take(100);
    EXPECT_NE(c, other) << "a block of another size class is not taken";
    BlockPool::Give(c, 100);
    void* large = BlockPool::Take(1 << 16);  // not kept: straight from and back to the heap
    std::memset(large, 0, 1 << 16);
    BlockPool::Give(large, 1 << 16);
    // Sizes within one class are interchangeable, so 120 matches this block although it was first
    // taken as 100.
    BlockPool::Give(a, 120);
    BlockPool::Give(b, 100);
    BlockPool::Give(nullptr, 100);

    std::vector<int, PoolAllocator<int>> list(10, 7);
    // Goes beyond the ten initial elements, which makes the vector take a larger block and give
    // back the old one.
    list.push_back(8);
    EXPECT_EQ(list.size(), 11u);
    EXPECT_EQ(list.back(), 8);
}

}  // namespace
}  // namespace Engine
