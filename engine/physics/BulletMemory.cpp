#include "engine/physics/BulletMemory.h"

#include <LinearMath/btAlignedAllocator.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <new>
#include <vector>

#include "engine/core/Sanitizer.h"

namespace Engine::Physics {

namespace {

// Every block starts with a header that names its size class (or marks a block too large for
// one, taken and freed alone); the caller's memory follows, aligned to kAlign.
constexpr size_t kAlign = 16;
struct alignas(kAlign) Header {
    uint32_t sizeClass;
    uint32_t magic;
};
constexpr uint32_t kMagic = 0xB1E7B10Cu;
constexpr uint32_t kLarge = 0xFFFFFFFFu;

// Size classes: 16-byte steps up to 256 bytes (bodies, shapes, manifolds, algorithms), then
// powers of two up to 1 MiB (the arrays Bullet grows by doubling).
constexpr size_t kSmallStep = 16, kSmallLimit = 256, kLargeLimit = size_t(1) << 20;
constexpr size_t kSmallClasses = kSmallLimit / kSmallStep;  // 16 .. 256
constexpr size_t kClasses = kSmallClasses + 12;             // 512 .. 1 MiB
// A slab holds this many bytes of blocks at least, and one block at least.
constexpr size_t kSlabBytes = 64 * 1024;

size_t ClassOf(size_t size) {
    if (size <= kSmallLimit) return (size + kSmallStep - 1) / kSmallStep - 1 + (size == 0 ? 1 : 0);
    size_t cls = kSmallClasses, block = kSmallLimit * 2;
    while (block < size) {
        block *= 2;
        ++cls;
    }
    return cls;
}
size_t BlockSize(size_t cls) {
    return cls < kSmallClasses ? (cls + 1) * kSmallStep : kSmallLimit << (cls - kSmallClasses + 1);
}

struct FreeBlock {
    FreeBlock* next;
};

struct Pools {
    std::mutex lock;  // Bullet's hook is global; its callers run on the main thread in practice
    std::array<FreeBlock*, kClasses> free{};
    // The part of each class's newest slab not handed out yet. Blocks are cut from it one at a
    // time, as they are asked for, so a slab's pages are touched (and resident) only once used.
    std::array<std::byte*, kClasses> fresh{}, freshEnd{};
    size_t inUse = 0, reserved = 0;
    // Every slab, so that the leak checker sees them held: the blocks that link the free lists
    // are poisoned under the address sanitizer, and it reads no pointers there.
    std::vector<std::byte*> slabs;

    // A block of `cls`: one given back, else the next of the newest slab, else one of a new slab.
    FreeBlock* Take(size_t cls) {
        if (FreeBlock* block = free[cls]) {
            Unpoison(block, BlockSize(cls));
            free[cls] = block->next;
            return block;
        }
        const size_t stride = sizeof(Header) + BlockSize(cls);
        if (static_cast<size_t>(freshEnd[cls] - fresh[cls]) < stride) {
            const size_t count = stride >= kSlabBytes ? 1 : kSlabBytes / stride;
            auto* slab = static_cast<std::byte*>(std::aligned_alloc(kAlign, stride * count));
            if (!slab) return nullptr;
            reserved += stride * count;
            slabs.push_back(slab);
            fresh[cls] = slab;
            freshEnd[cls] = slab + stride * count;
            Poison(slab, stride * count);
        }
        Unpoison(fresh[cls], stride);
        auto* block = reinterpret_cast<FreeBlock*>(fresh[cls] + sizeof(Header));
        fresh[cls] += stride;
        return block;
    }
};

Pools& ThePools() {
    static Pools* pools = new Pools();  // never destroyed: Bullet's statics may free at exit
    return *pools;
}

Header* HeaderOf(void* p) {
    return reinterpret_cast<Header*>(static_cast<std::byte*>(p) - sizeof(Header));
}

void* Allocate(size_t size, int alignment) {
    if (alignment > static_cast<int>(kAlign) || size > kLargeLimit) {
        // Too large for a class (or aligned beyond the blocks): a block of its own, led by the
        // start of its allocation (for the free) and the header.
        const size_t align = std::max<size_t>(kAlign, static_cast<size_t>(alignment));
        const size_t lead = (sizeof(void*) + sizeof(Header) + align - 1) / align * align;
        auto* raw =
            static_cast<std::byte*>(std::aligned_alloc(align, (lead + size + align - 1) / align * align));
        if (!raw) return nullptr;
        void* p = raw + lead;
        *HeaderOf(p) = {kLarge, kMagic};
        reinterpret_cast<void**>(HeaderOf(p))[-1] = raw;
        Pools& pools = ThePools();
        std::lock_guard guard(pools.lock);
        ++pools.inUse;
        return p;
    }
    const size_t cls = ClassOf(size);
    Pools& pools = ThePools();
    std::lock_guard guard(pools.lock);
    FreeBlock* block = pools.Take(cls);
    if (!block) return nullptr;
    *HeaderOf(block) = {static_cast<uint32_t>(cls), kMagic};
    ++pools.inUse;
    return block;
}

void Free(void* p) {
    if (!p) return;
    Header* header = HeaderOf(p);
    if (header->magic != kMagic) std::abort();  // not a block of this allocator
    Pools& pools = ThePools();
    std::lock_guard guard(pools.lock);
    --pools.inUse;
    if (header->sizeClass == kLarge) {
        std::free(reinterpret_cast<void**>(header)[-1]);
        return;
    }
    auto* block = static_cast<FreeBlock*>(p);
    block->next = pools.free[header->sizeClass];
    pools.free[header->sizeClass] = block;
    Poison(block, BlockSize(header->sizeClass));
}

}  // namespace

void BulletMemory::Install() {
    static const bool installed = [] {
        btAlignedAllocSetCustomAligned(&Allocate, &Free);
        return true;
    }();
    (void)installed;
}

size_t BulletMemory::BlocksInUse() {
    Pools& pools = ThePools();
    std::lock_guard guard(pools.lock);
    return pools.inUse;
}

size_t BulletMemory::BytesReserved() {
    Pools& pools = ThePools();
    std::lock_guard guard(pools.lock);
    return pools.reserved;
}

}  // namespace Engine::Physics
