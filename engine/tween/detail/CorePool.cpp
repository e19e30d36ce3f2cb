#include "engine/tween/detail/CorePool.h"

#include <mutex>
#include <new>
#include <vector>

#include "engine/tween/detail/JumpTween.h"
#include "engine/tween/detail/SequenceCore.h"
#include "engine/tween/detail/ValueTween.h"

#include "engine/core/Sanitizer.h"

// Under AddressSanitizer every block comes from the plain allocator and goes back to it.
#define BRIMVALE_TWEEN_POOL !BRIMVALE_ASAN

namespace Engine::Tween::Detail {
namespace {

// Blocks are kept by size in steps of kStep bytes up to kLargest; larger ones are not kept.
constexpr std::size_t kStep = 64, kLargest = 1024, kClasses = kLargest / kStep;

struct FreeBlock {
    FreeBlock* next;
};

struct Pool {
    std::mutex mutex;
    FreeBlock* free[kClasses] = {};
    int reserved = 0;
};

Pool& ThePool() {
    static Pool* pool = new Pool;  // lives as long as the last tween, whenever that goes
    return *pool;
}

// The class of a block of `bytes`, or kClasses when it is not kept.
std::size_t ClassOf(std::size_t bytes) {
    return bytes == 0 || bytes > kLargest ? kClasses : (bytes - 1) / kStep;
}

}  // namespace

void* CorePool::Take(std::size_t bytes) {
    const std::size_t c = ClassOf(bytes);
    if (!BRIMVALE_TWEEN_POOL || c == kClasses) return ::operator new(bytes);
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

void CorePool::Give(void* block, std::size_t bytes) noexcept {
    const std::size_t c = ClassOf(bytes);
    if (!BRIMVALE_TWEEN_POOL || c == kClasses) {
        ::operator delete(block);
        return;
    }
    Pool& pool = ThePool();
    std::lock_guard lock(pool.mutex);
    pool.free[c] = ::new (block) FreeBlock{pool.free[c]};
}

void CorePool::Reserve(int count) {
    if (!BRIMVALE_TWEEN_POOL) return;
    Pool& pool = ThePool();
    {
        std::lock_guard lock(pool.mutex);
        if (count <= pool.reserved) return;
        pool.reserved = count;
    }
    // Made and let go together, so each leaves a block of its size behind.
    std::vector<std::shared_ptr<TweenCore>> made;
    made.reserve(static_cast<std::size_t>(count) * 6);
    for (int i = 0; i < count; ++i) {
        made.push_back(MakeCore<ValueTween<float>>(nullptr, nullptr, 0.0f, 0.0f));
        made.push_back(MakeCore<ValueTween<Vector2>>(nullptr, nullptr, Vector2(0), 0.0f));
        made.push_back(MakeCore<ValueTween<Vector3>>(nullptr, nullptr, Vector3(0), 0.0f));
        made.push_back(MakeCore<ValueTween<Color>>(nullptr, nullptr, Color{}, 0.0f));
        made.push_back(MakeCore<SequenceCore>());
        made.push_back(MakeCore<JumpTween>(nullptr, nullptr, Vector3(0), 0.0f, 1, 0.0f));
    }
}

}  // namespace Engine::Tween::Detail
