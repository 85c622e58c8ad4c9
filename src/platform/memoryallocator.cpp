#include "platform/memoryallocator.h"

#include <cstdint>
#include <cstdlib>

#if __has_include(<malloc.h>)
#include <malloc.h>
#endif
#if __has_include(<sys/mman.h>)
#include <sys/mman.h>
#include <unistd.h>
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

void preferLargePagesOnThisThread()
{
#if defined(__GLIBC__) && defined(MADV_HUGEPAGE) && UINTPTR_MAX > 0xffffffffu
    // A thread other than the first has a heap of its own: a reservation of
    // 64 MiB, aligned to its size, that the allocator opens up as it grows.
    // The C library's own switch for this (the glibc.malloc.hugetlb tunable)
    // is read from the environment only, before main.
    const std::uintptr_t heapSize = std::uintptr_t(64) * 1024 * 1024;
    void *probe = std::malloc(1);
    if (!probe)
        return;
    const auto at = reinterpret_cast<std::uintptr_t>(probe);
    std::free(probe);
    const std::uintptr_t heap = at & ~(heapSize - 1);
    // The first thread's heap lies below the program break; it is left alone.
    if (at < reinterpret_cast<std::uintptr_t>(sbrk(0)))
        return;
    // The part of the heap not opened up yet keeps the advice as it opens.
    // Advice, not a demand: refused, nothing changes.
    madvise(reinterpret_cast<void *>(heap), heapSize, MADV_HUGEPAGE);
#endif
}

} // namespace MemoryAllocator
