#include "engine/platform/Heap.h"

#include <mutex>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace eng {

void TrimHeap() {
#if defined(__GLIBC__)
    // Threads fall idle together (the image decoders do). A first trim also sets the C allocator up
    // (under the sanitizers nothing has before), which a second one running alongside would find
    // half made.
    static std::mutex running;
    if (std::unique_lock lock(running, std::try_to_lock); lock.owns_lock()) malloc_trim(0);
#endif
}

void KeepLargeBlocksApart() {
#if defined(__GLIBC__)
    mallopt(M_MMAP_THRESHOLD, 256 * 1024);
#endif
}

}  // namespace eng
