#pragma once

// How the C library's allocator serves the application's memory.
namespace MemoryAllocator {

// Once, before the first worker thread starts. A course load builds some
// hundred MB of small objects on its loader threads; with the allocator's
// defaults each thread's heap grows 128 KiB at a time, some 17,000 calls to
// the kernel for one gradebook open, each of which holds up the other
// thread's page faults. Heaps grow in larger steps instead, and blocks of
// up to some MB (a record's bytes, a question's votes) come from the heaps
// rather than from mappings of their own. Costs at most a few MB of memory.
void growInLargeSteps();

// Called on a worker thread before it builds much: the thread's heap is
// backed by 2 MiB pages where the system allows them, so filling it takes
// one page fault where it took 512. A first gradebook open makes some 30,000
// faults on its loader threads without. Costs some MB of memory, rounded up
// to whole large pages. Does nothing on the first thread, whose heap is
// shared with everything the interface builds, nor for a further heap the
// thread opens once it outgrows the first (64 MiB).
void preferLargePagesOnThisThread();

} // namespace MemoryAllocator
