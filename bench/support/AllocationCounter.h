// Counts every heap allocation of a benchmark process: the C allocation functions (malloc, calloc,
// realloc, and the aligned forms posix_memalign, aligned_alloc, memalign, valloc, pvalloc) are
// replaced for the whole process, shared libraries included, and `new` is counted through them
// (the C++ library's operator new allocates with malloc and aligned_alloc). Each bench/*.cpp is its
// own program: include this header from exactly one file of it.
//
// AllocationCount() counts the allocations of every thread, ThreadAllocationCount() those of the
// calling thread. With BRIMVALE_ALLOC_STACKS=N in the environment, the first N allocations made
// while CountStacks(true) is in force print their call stacks on standard error (addresses; feed
// them to addr2line -Cfe with the binary), to find where a frame allocates.
#pragma once

#include <execinfo.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstddef>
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

inline void PrintStack() {
    if (t_inside) return;
    t_inside = true;
    if (!g_stacksRead.exchange(true)) {
        const char* n = std::getenv("BRIMVALE_ALLOC_STACKS");
        g_stacksLeft = n ? std::atol(n) : 0;
        void* warm[2];
        backtrace(warm, 2);  // loads the unwinder now, outside a counted allocation
    }
    if (g_stacksLeft.fetch_sub(1) > 0) {
        void* frames[24];
        const int n = backtrace(frames, 24);
        static const char kHeader[] = "== allocation\n";
        ssize_t ignored = write(2, kHeader, sizeof kHeader - 1);
        (void)ignored;
        backtrace_symbols_fd(frames, n, 2);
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
