#include "engine/core/BlockPool.h"

#include <mutex>
#include <new>

#include "engine/core/Sanitizer.h"

namespace Engine {
namespace {

constexpr bool kPooled = !BRIMVALE_ASAN;
// Blocks are kept by size in steps of kStep bytes up to kLargest; larger ones are not kept.
constexpr std::size_t kStep = 64, kLargest = 1024, kClasses = kLargest / kStep;

struct FreeBlock {
    FreeBlock* next;
};

struct Pool {
    std::mutex mutex;
    FreeBlock* free[kClasses] = {};
};

Pool& ThePool() {
    static Pool* pool = new Pool;  // never destroyed: blocks may come back from static destructors
    return *pool;
}

// The class of a block of `bytes`, or kClasses when it is not kept.
std::size_t ClassOf(std::size_t bytes) {
    return bytes == 0 || bytes > kLargest ? kClasses : (bytes - 1) / kStep;
}

}  // namespace

void* BlockPool::Take(std::size_t bytes) {
    const std::size_t c = ClassOf(bytes);
    if (!kPooled || c == kClasses) return ::operator new(bytes);
    Pool& pool = ThePool();
    {
        std::lock_guard lock(pool.mutex);
        if (FreeBlock* block = pool.free[c]) {
            pool.free[c] = block->next;
            return block;
        }
    }
    return ::operator new((c + 1) * kStep);
}

void BlockPool::Give(void* block, std::size_t bytes) noexcept {
    if (!block) return;
    const std::size_t c = ClassOf(bytes);
    if (!kPooled || c == kClasses) {
        ::operator delete(block);
        return;
    }
    Pool& pool = ThePool();
    std::lock_guard lock(pool.mutex);
    pool.free[c] = ::new (block) FreeBlock{pool.free[c]};
}

}  // namespace Engine
