#include "platform/memoryallocator.h"

#if __has_include(<malloc.h>)
#include <malloc.h>
#endif

namespace MemoryAllocator {

void growInLargeSteps()
{
#ifdef __GLIBC__
    const int step = 32 * 1024 * 1024;
    mallopt(M_TOP_PAD, step);
    // Setting the pad fixes the mapping threshold at 128 KiB, where the
    // allocator would otherwise raise it as such blocks are freed.
    mallopt(M_MMAP_THRESHOLD, step);
#endif
}

} // namespace MemoryAllocator
