// How the C library's heap gives memory back to the system. glibc serves blocks of 128 KB and more
// from maps of their own, returned when they are freed, but raises that bar to the size of the
// largest such block freed (up to 32 MB). A load frees large buffers (files read whole, the
// driver's shader compilations), and from then on large blocks come from the heap, which keeps
// what they leave when freed: resident memory that nothing uses. A program that keeps the bar low
// gives a freed large block back at once.
#pragma once

#include <cstddef>

namespace Engine {

class HeapPolicy {
public:
    /// Blocks of this size and more are mapped apart and given back when freed.
    static constexpr size_t kMappedBlockBytes = 64 * 1024;

    /// Fixes the bar at kMappedBlockBytes for the rest of the process. Call it first in main.
    /// Does nothing where the C library has no such setting.
    static void Apply();
    /// Gives the free pages inside the heap back to the system (after a load, whose buffers and
    /// documents are freed in the middle of the heap, where the heap's top cannot return them).
    /// Does nothing where the C library cannot.
    static void GiveBackFreePages();
};

}  // namespace Engine
