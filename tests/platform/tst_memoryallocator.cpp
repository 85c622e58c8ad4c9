#include "platform/memoryallocator.h"
#include "support/sanitizerbuild.h"

#include <QFile>
#include <QtTest>

#include <cctype>
#include <cstdint>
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
    void workerHeapTakesLargePages();
};

namespace {

// Whether the mapping that holds address asks the kernel for large pages
// (the "hg" of its flags in the kernel's account of the process's mappings).
bool asksForLargePages(std::uintptr_t address)
{
    QFile smaps(QStringLiteral("/proc/self/smaps"));
    if (!smaps.open(QIODevice::ReadOnly))
        return false;
    bool inside = false;
    for (const QByteArray &line : smaps.readAll().split('\n')) {
        const int dash = line.indexOf('-');
        const int space = line.indexOf(' ');
        // A mapping's line starts with its range in lower-case hex; its
        // fields start with a capital.
        const bool range = !line.isEmpty() && std::isxdigit(uchar(line.at(0))) && !std::isupper(uchar(line.at(0)));
        if (range && dash > 0 && space > dash) {
            inside = line.left(dash).toULongLong(nullptr, 16) <= address
                     && address < line.mid(dash + 1, space - dash - 1).toULongLong(nullptr, 16);
        } else if (inside && line.startsWith("VmFlags:")) {
            return line.mid(8).simplified().split(' ').contains("hg");
        }
    }
    return false;
}

// Whether a block of some MB, taken on this thread after the advice, lies in
// memory that asks for large pages.
bool blockAsksForLargePages()
{
    MemoryAllocator::preferLargePagesOnThisThread();
    const size_t size = 16 * 1024 * 1024;
    // volatile: the compiler may not leave out an unused block.
    auto *volatile block = static_cast<char *>(std::malloc(size));
    const bool asks = asksForLargePages(reinterpret_cast<std::uintptr_t>(block) + size / 2);
    std::free(block);
    return asks;
}

} // namespace

// Blocks the size of a record's bytes (16 MiB here) are served from a heap,
// on the interface thread and on a worker thread alike, not from a mapping of
// their own that is set up and torn down, page fault by page fault, for
// every record.
void TestMemoryAllocator::blocksOfSomeMegabytesComeFromTheHeap()
{
#ifndef __GLIBC__
    QSKIP("the C library is not glibc");
#else
    if (const char *sanitizer = sanitizerOfThisBuild())
        QSKIP(qPrintable(QStringLiteral("%1 replaces the C library's allocator").arg(QLatin1String(sanitizer))));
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

// A loader thread's heap asks for 2 MiB pages, so that it fills with one
// page fault where it took 512; the first thread's heap, shared with the
// whole interface, is left as it is.
void TestMemoryAllocator::workerHeapTakesLargePages()
{
#ifndef __GLIBC__
    QSKIP("the C library is not glibc");
#else
    if (const char *sanitizer = sanitizerOfThisBuild())
        QSKIP(qPrintable(QStringLiteral("%1 replaces the C library's allocator").arg(QLatin1String(sanitizer))));
    QFile mode(QStringLiteral("/sys/kernel/mm/transparent_hugepage/enabled"));
    if (!mode.open(QIODevice::ReadOnly) || mode.readAll().contains("[never]"))
        QSKIP("this system gives no large pages to processes");
    MemoryAllocator::growInLargeSteps();
    bool onWorker = false;
    std::thread([&] { onWorker = blockAsksForLargePages(); }).join();
    QVERIFY(onWorker);
    QVERIFY(!blockAsksForLargePages());
#endif
}

QTEST_GUILESS_MAIN(TestMemoryAllocator)
#include "tst_memoryallocator.moc"
