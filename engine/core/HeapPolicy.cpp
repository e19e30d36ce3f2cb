#include "engine/core/HeapPolicy.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace Engine {

void HeapPolicy::Apply() {
#if defined(__GLIBC__)
    // Setting the bar also stops glibc from moving it.
    mallopt(M_MMAP_THRESHOLD, static_cast<int>(kMappedBlockBytes));
#endif
}

void HeapPolicy::GiveBackFreePages() {
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

}  // namespace Engine
