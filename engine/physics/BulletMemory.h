// Where Bullet's memory comes from. Bullet allocates everything through one process-wide hook;
// the engine points it at free lists of blocks by size, so that what a simulation gives back
// (contact manifolds and collision algorithms past the worlds' pools as contacts come and go, the
// bodies and joints of a closed level, arrays that grew) serves the next request instead of going
// back to the C library. A steady simulation then allocates nothing, and one that grows takes its
// memory in slabs of many blocks. Blocks are kept until the program ends, so the memory held is
// what the busiest moment needed (in blocks rounded up to their size class).
//
// Under AddressSanitizer the blocks kept (given back, or not yet handed out) are poisoned, so a
// use of Bullet memory after its free is reported as it would be with the plain allocator.
//
// Both physics worlds install it before they make anything of Bullet's: every Bullet block must
// come from it, since it frees only its own.
#pragma once

#include <cstddef>

namespace Engine::Physics {

class BulletMemory {
public:
    /// Points Bullet's allocation hook at the free lists (once; later calls do nothing).
    static void Install();
    /// Blocks handed out and not yet given back, and the bytes taken from the C library (tests).
    static size_t BlocksInUse();
    static size_t BytesReserved();
};

/// Installs BulletMemory when constructed: the first member of what holds a Bullet world.
struct BulletMemoryInstalled {
    BulletMemoryInstalled() { BulletMemory::Install(); }
};

}  // namespace Engine::Physics
