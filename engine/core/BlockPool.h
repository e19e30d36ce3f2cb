// Memory kept for reuse: a block given back goes to a free list of its size (in steps of 64 bytes,
// up to 1 KiB; larger blocks go back to the heap), and the next request of that size takes it.
// What is made and let go over and over in play (tweens, the member lists of ragdolls) then needs
// no heap once the busiest moment has been seen. Blocks are kept until the program ends. Under
// AddressSanitizer every block comes from the plain allocator, so a use after free is still caught.
// Safe to use from any thread.
#pragma once

#include <cstddef>

namespace Engine {

class BlockPool {
public:
    static void* Take(std::size_t bytes);
    static void Give(void* block, std::size_t bytes) noexcept;
};

/// An allocator for containers and allocate_shared that takes its memory from the BlockPool.
template <typename T>
struct PoolAllocator {
    using value_type = T;
    PoolAllocator() = default;
    template <typename U>
    PoolAllocator(const PoolAllocator<U>&) noexcept {}  // NOLINT: rebinding is implicit
    T* allocate(std::size_t n) { return static_cast<T*>(BlockPool::Take(n * sizeof(T))); }
    void deallocate(T* p, std::size_t n) noexcept { BlockPool::Give(p, n * sizeof(T)); }
    template <typename U>
    bool operator==(const PoolAllocator<U>&) const noexcept {
        return true;
    }
};

}  // namespace Engine
