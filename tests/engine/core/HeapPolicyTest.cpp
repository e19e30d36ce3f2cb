#include "engine/core/HeapPolicy.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace Engine {
namespace {

#if defined(__GLIBC__) && !defined(__SANITIZE_ADDRESS__)
// Bytes the C library holds in blocks mapped apart from its heap.
size_t MappedBytes() {
    return mallinfo2().hblkhd;
}

// Left alone, glibc would serve the second block from its heap after the first was freed (it
// raises its bar to the freed block's size), and keep its pages once it is freed in turn.
TEST(HeapPolicy, LargeBlocksStayMappedApartAfterALargerOneIsFreed) {
    HeapPolicy::Apply();
    void* big = std::malloc(8 << 20);
    ASSERT_NE(big, nullptr);
    std::memset(big, 1, 8 << 20);
    std::free(big);
    const size_t before = MappedBytes();
    void* block = std::malloc(HeapPolicy::kMappedBlockBytes * 4);
    ASSERT_NE(block, nullptr);
    EXPECT_GE(MappedBytes(), before + HeapPolicy::kMappedBlockBytes * 4);
    std::free(block);
    EXPECT_EQ(MappedBytes(), before) << "given back when freed";
}
#endif

}  // namespace
}  // namespace Engine
