// Memory for tweens: a tween's block (its core and the count of its handles) comes from the
// BlockPool, so creating tweens in steady play needs no heap. Reserve makes the blocks of the
// common tweens ready before play.
#pragma once

#include <memory>
#include <utility>

#include "engine/core/BlockPool.h"

namespace Engine::Tween::Detail {

class CorePool {
public:
    /// Makes at least `count` blocks of each common tween's size ready (once per process; later
    /// calls with a larger count top up).
    static void Reserve(int count);
};

/// A new core with its handle count, in pooled memory.
template <typename Core, typename... Args>
std::shared_ptr<Core> MakeCore(Args&&... args) {
    return std::allocate_shared<Core>(PoolAllocator<Core>{}, std::forward<Args>(args)...);
}

}  // namespace Engine::Tween::Detail
