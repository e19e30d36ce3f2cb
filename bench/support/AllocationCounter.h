// Counts every heap allocation of a benchmark process: the C allocation functions (malloc, calloc,
// realloc, and the aligned forms posix_memalign, aligned_alloc, memalign, valloc, pvalloc) are
// replaced for the whole process, shared libraries included, and `new` is counted through them
// (the C++ library's operator new allocates with malloc and aligned_alloc). Each bench/*.cpp is its
// own program: include this header from exactly one file of it.
//
// AllocationCount() counts the allocations of every thread, ThreadAllocationCount() those of the
// calling thread. With BRIMVALE_ALLOC_STACKS=N in the environment, the first N allocations made
// while CountStacks(true) is in force print their call stacks on standard error (addresses; feed
// them to addr2line -Cfe with the binary), to find where a frame allocates. A benchmark that only
// knows later which frames count keeps the stacks instead (KeepStacks(tag): up to N are kept, each
// with the tag in force when it was taken) and prints the ones it wants later (PrintKeptStacks).
#pragma once

#include <execinfo.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstdlib>

extern "C" {
void* __libc_malloc(size_t size);
void* __libc_calloc(size_t count, size_t size);
void* __libc_realloc(void* p, size_t size);
void __libc_free(void* p);
void* __libc_memalign(size_t alignment, size_t size);
void* __libc_valloc(size_t size);
void* __libc_pvalloc(size_t size);
}

namespace AllocationCounter {
inline std::atomic<long> g_all{0};
inline thread_local long t_thread = 0;
inline thread_local bool t_inside = false;  // the stack printer's own allocations are not counted
inline std::atomic<bool> g_stacks{false};
inline std::atomic<long> g_stacksLeft{0};
inline std::atomic<bool> g_stacksRead{false};
// Kept stacks: a buffer of N, taken from the C library uncounted when the count is first read.
constexpr int kFrames = 24;
struct KeptStack {
    long tag;
    int frames;
    void* at[kFrames];
};
inline KeptStack* g_kept = nullptr;
inline std::atomic<long> g_keptCount{0}, g_keptCapacity{0};
inline std::atomic<bool> g_keeping{false};
inline std::atomic<long> g_keepTag{0};
inline thread_local bool t_keeper = false;  // kept stacks are those of the thread that keeps them

// "== allocation", then the tag of a kept stack, then the stack's frames.
inline void WriteStack(void* const* frames, int n, const long* tag = nullptr) {
    char header[48] = "== allocation";
    size_t length = sizeof "== allocation" - 1;
    if (tag) {
        length += size_t(std::snprintf(header + length, sizeof header - length, " %ld", *tag));
        length = std::min(length, sizeof header - 2);
    }
    header[length++] = '\n';
    ssize_t ignored = write(2, header, length);
    (void)ignored;
    backtrace_symbols_fd(frames, n, 2);
}

inline void PrintStack() {
    if (t_inside) return;
    t_inside = true;
    if (!g_stacksRead.exchange(true)) {
        const char* n = std::getenv("BRIMVALE_ALLOC_STACKS");
        g_stacksLeft = n ? std::atol(n) : 0;
        if (g_stacksLeft > 0) {
            g_kept = static_cast<KeptStack*>(__libc_malloc(sizeof(KeptStack) * size_t(g_stacksLeft.load())));
            g_keptCapacity = g_kept ? g_stacksLeft.load() : 0;
        }
        void* warm[2];
        backtrace(warm, 2);  // loads the unwinder now, outside a counted allocation
    }
    if (g_keeping) {
        // Up to N kept at a time (N: the buffer's size).
        if (const long i = t_keeper ? g_keptCount.fetch_add(1) : g_keptCapacity.load(); i < g_keptCapacity) {
            void* frames[kFrames];
            const int n = backtrace(frames, kFrames);
            KeptStack& kept = g_kept[i];
            kept.tag = g_keepTag;
            kept.frames = n;
            for (int f = 0; f < n; ++f) kept.at[f] = frames[f];
        }
    } else if (g_stacksLeft.fetch_sub(1) > 0) {
        void* frames[kFrames];
        const int n = backtrace(frames, kFrames);
        WriteStack(frames, n);
    }
    t_inside = false;
}

inline void Count() {
    if (t_inside) return;
    ++g_all;
    ++t_thread;
    if (g_stacks.load(std::memory_order_relaxed)) PrintStack();
}
}  // namespace AllocationCounter

/// Allocations of every thread since the process started.
inline long AllocationCount() {
    return AllocationCounter::g_all.load();
}
/// Allocations of the calling thread since it started.
inline long ThreadAllocationCount() {
    return AllocationCounter::t_thread;
}
/// Turns the printing of allocation stacks (BRIMVALE_ALLOC_STACKS) on or off.
inline void CountStacks(bool on) {
    AllocationCounter::g_stacks = on;
}
/// From now on the stacks of the calling thread are kept with `tag`, and no stacks are printed.
inline void KeepStacks(long tag) {
    AllocationCounter::g_keepTag = tag;
    AllocationCounter::t_keeper = true;
    AllocationCounter::g_keeping = true;
}
/// Prints the kept stacks whose tag `wanted` accepts, in the order they were taken, and forgets
/// every kept stack.
template <typename Wanted>
void PrintKeptStacks(Wanted&& wanted) {
    using namespace AllocationCounter;
    const long n = std::min(g_keptCount.load(), g_keptCapacity.load());
    for (long i = 0; i < n; ++i)
        if (wanted(g_kept[i].tag)) WriteStack(g_kept[i].at, g_kept[i].frames, &g_kept[i].tag);
    g_keptCount = 0;
}

extern "C" {
void* malloc(size_t size) noexcept {
    AllocationCounter::Count();
    return __libc_malloc(size);
}
void* calloc(size_t count, size_t size) noexcept {
    AllocationCounter::Count();
    return __libc_calloc(count, size);
}
void* realloc(void* p, size_t size) noexcept {
    AllocationCounter::Count();
    return __libc_realloc(p, size);
}
void free(void* p) noexcept {
    __libc_free(p);
}
void* memalign(size_t alignment, size_t size) noexcept {
    AllocationCounter::Count();
    return __libc_memalign(alignment, size);
}
void* aligned_alloc(size_t alignment, size_t size) noexcept {
    AllocationCounter::Count();
    return __libc_memalign(alignment, size);
}
int posix_memalign(void** out, size_t alignment, size_t size) noexcept {
    if (alignment % sizeof(void*) != 0 || (alignment & (alignment - 1)) != 0) return EINVAL;
    AllocationCounter::Count();
    void* p = __libc_memalign(alignment, size);
    if (!p) return ENOMEM;
    *out = p;
    return 0;
}
void* valloc(size_t size) noexcept {
    AllocationCounter::Count();
    return __libc_valloc(size);
}
void* pvalloc(size_t size) noexcept {
    AllocationCounter::Count();
    return __libc_pvalloc(size);
}
}
