#include "platform/memoryallocator.h"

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

// The kB of 2 MiB pages behind the mapping that holds address, from the
// kernel's account of the process's mappings; -1 when none holds it.
qint64 largePagesKbAt(std::uintptr_t address)
{
    QFile smaps(QStringLiteral("/proc/self/smaps"));
    if (!smaps.open(QIODevice::ReadOnly))
        return -1;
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
        } else if (inside && line.startsWith("AnonHugePages:")) {
            return line.mid(14).trimmed().split(' ').first().toLongLong();
        }
    }
    return -1;
}

} // namespace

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

// A loader thread's heap fills with 2 MiB pages, not page by 4 KiB page,
// where the system gives large pages to a process that asks for them.
void TestMemoryAllocator::workerHeapTakesLargePages()
{
#ifndef __GLIBC__
    QSKIP("the C library is not glibc");
#else
    QFile mode(QStringLiteral("/sys/kernel/mm/transparent_hugepage/enabled"));
    if (!mode.open(QIODevice::ReadOnly) || mode.readAll().contains("[never]"))
        QSKIP("this system gives no large pages to processes");
    MemoryAllocator::growInLargeSteps();
    qint64 largeKb = -1;
    std::thread([&] {
        MemoryAllocator::preferLargePagesOnThisThread();
        const size_t size = 16 * 1024 * 1024;
        auto *block = static_cast<char *>(std::malloc(size));
        // Every page written (volatile: a block freed unread may go unwritten).
        volatile char *bytes = block;
        for (size_t at = 0; at < size; at += 4096)
            bytes[at] = 1;
        largeKb = largePagesKbAt(reinterpret_cast<std::uintptr_t>(block) + size / 2);
        std::free(block);
    }).join();
    QVERIFY2(largeKb > 0, qPrintable(QStringLiteral("%1 kB in large pages").arg(largeKb)));
#endif
}

QTEST_GUILESS_MAIN(TestMemoryAllocator)
#include "tst_memoryallocator.moc"
