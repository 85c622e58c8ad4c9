#include "platform/memoryallocator.h"

#include <QtTest>

#include <cstdlib>
#include <thread>

#if __has_include(<malloc.h>)
#include <malloc.h>
#endif

class TestMemoryAllocator : public QObject
{
    Q_OBJECT
private slots:
    void blocksOfSomeMegabytesComeFromTheHeap();
};

// Blocks the size of a record's bytes (16 MiB here) are served from a heap, on the interface
// thread and on a worker thread alike, not from a mapping of their own that
// is set up and torn down, page fault by page fault, for every record.
void TestMemoryAllocator::blocksOfSomeMegabytesComeFromTheHeap()
{
#ifndef __GLIBC__
    QSKIP("the C library is not glibc");
#else
    MemoryAllocator::growInLargeSteps();
    const auto mappedAfterAllocating = [] {
        const size_t before = mallinfo2().hblks;
        // volatile: the compiler may not leave out an unused block.
        auto *volatile block = static_cast<char *>(std::malloc(16 * 1024 * 1024));
        const size_t after = mallinfo2().hblks;
        std::free(block);
        return after - before;
    };
    QCOMPARE(mappedAfterAllocating(), size_t(0));
    size_t onWorker = 1;
    std::thread([&] { onWorker = mappedAfterAllocating(); }).join();
    QCOMPARE(onWorker, size_t(0));
#endif
}

QTEST_GUILESS_MAIN(TestMemoryAllocator)
#include "tst_memoryallocator.moc"
