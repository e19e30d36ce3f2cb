// Whether the build runs under AddressSanitizer, and marking memory that a pool keeps (not in use)
// as poisoned so the sanitizer reports a use of it as it reports a use after free.
#pragma once

#include <cstddef>

#if defined(__SANITIZE_ADDRESS__)
#define BRIMVALE_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define BRIMVALE_ASAN 1
#endif
#endif
#ifndef BRIMVALE_ASAN
#define BRIMVALE_ASAN 0
#endif

#if BRIMVALE_ASAN
#include <sanitizer/asan_interface.h>
#endif

namespace Engine {

/// Marks `bytes` at `p` unusable until Unpoison (nothing outside the sanitizer build).
inline void Poison([[maybe_unused]] const void* p, [[maybe_unused]] std::size_t bytes) {
#if BRIMVALE_ASAN
    ASAN_POISON_MEMORY_REGION(p, bytes);
#endif
}
/// Marks `bytes` at `p` usable again.
inline void Unpoison([[maybe_unused]] const void* p, [[maybe_unused]] std::size_t bytes) {
#if BRIMVALE_ASAN
    ASAN_UNPOISON_MEMORY_REGION(p, bytes);
#endif
}

}  // namespace Engine
