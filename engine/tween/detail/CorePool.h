// Memory for tweens: a tween's block (its core and the count of its handles) goes back to a free
// list of its size when the last handle lets go, and the next tween of that size takes it, so
// creating tweens in steady play needs no heap. Reserve makes the blocks of the common tweens
// ready before play. Under AddressSanitizer every block comes from the plain allocator, so a
// use of a tween after its end is still caught.
#pragma once

#include <cstddef>
#include <memory>
#include <utility>

namespace Engine::Tween::Detail {

class CorePool {
public:
    static void* Take(std::size_t bytes);
    static void Give(void* block, std::size_t bytes) noexcept;
    /// Makes at least `count` blocks of each common tween's size ready (once per process; later
    /// calls with a larger count top up).
    static void Reserve(int count);
};

template <typename T>
struct CoreAllocator {
    using value_type = T;
    CoreAllocator() = default;
    template <typename U>
    CoreAllocator(const CoreAllocator<U>&) noexcept {}  // NOLINT: rebinding is implicit
    T* allocate(std::size_t n) { return static_cast<T*>(CorePool::Take(n * sizeof(T))); }
    void deallocate(T* p, std::size_t n) noexcept { CorePool::Give(p, n * sizeof(T)); }
    template <typename U>
    bool operator==(const CoreAllocator<U>&) const noexcept {
        return true;
    }
};

/// A new core with its handle count, in pooled memory.
template <typename Core, typename... Args>
std::shared_ptr<Core> MakeCore(Args&&... args) {
    return std::allocate_shared<Core>(CoreAllocator<Core>{}, std::forward<Args>(args)...);
}

}  // namespace Engine::Tween::Detail
