/*
 * Checks the queue that carries input reports from a reader thread to a parser thread, together
 * with the report element and the event loop. Numbered reports go in through appendAndWake or
 * pushBack and come out in batches through waitAndTakeAll, which works with a shared
 * BaseDataEvents and a stop flag. A counter of live elements shows whether reports are freed once
 * handled or when the queue dies. Tests that start a thread join it before they compare what it
 * wrote.
 */
#include "base/basedataevents.h"
#include "base/eventloop.h"
#include "base/irawdata.h"
#include "base/rawdataelement.h"

#include <boost/asio/steady_timer.hpp>

#include <QtTest>

#include <atomic>
#include <cstring>
#include <thread>

namespace {

// Atomic because under load elements are built on the reader thread and destroyed on the parser's.
std::atomic<int> g_liveElements{0};

// A report element that counts how many exist, so a test sees what is freed.
class CountedElement : public RawDataElement
{
public:
    CountedElement() { ++g_liveElements; }
    ~CountedElement() override { --g_liveElements; }
};

std::unique_ptr<IRawDataElement> reportNumbered(std::uint32_t n)
{
    // The number is copied in at offset 2 in the machine's own byte order and numberOf copies it
    // back from the same offset, so the two must change together. The order of its bytes cancels
    // out: 7 goes in and 7 comes out on any machine.
    unsigned char bytes[64] = {};
    bytes[0] = 0x02;
    bytes[1] = 0x30;
    std::memcpy(bytes + 2, &n, sizeof n);
    auto element = std::make_unique<CountedElement>();
    element->setRawData(bytes, sizeof bytes, nullptr);
    return element;
}

std::uint32_t numberOf(const IRawDataElement &element)
{
    const std::vector<unsigned char> bytes = element.getRawData();
    std::uint32_t n = 0;
    std::memcpy(&n, bytes.data() + 2, sizeof n);
    return n;
}

} // namespace

class TestRawDataQueue : public QObject
{
    Q_OBJECT

private slots:
    // QtTest calls init before each test function, so a count left over from one test can't upset
    // the next.
    void init() { g_liveElements = 0; }
    void elementKeepsBytesAndStamp();
    void keepsOrderAndLosesNothingUnderLoad();
    void reportArrivingWhileBusyIsFoundWithoutAnotherWakeUp();
    void destroyingTheQueueFreesWhatItHolds();
    void stopReleasesAWaitingParser();
    void eventLoopRunsTimersOnItsThread();
};

void TestRawDataQueue::elementKeepsBytesAndStamp()
{
    RawDataElement element;
    QVERIFY(element.getDate().is_not_a_date_time());
    unsigned char bytes[64] = { 0x01, 0x15, 0x00 };
    TallyvoxEventData event{};
    event.type = 130;
    element.setRawData(bytes, 64, &event);
    QCOMPARE(element.getRawDataSize(), 64u);
    QCOMPARE(element.getRawData(), std::vector<unsigned char>(bytes, bytes + 64));
    QCOMPARE(element.getEventData().type, 130);
    QVERIFY(!element.getDate().is_not_a_date_time());
}

// A reader thread appends 200000 reports in bursts while the parser drains;
// every report arrives once, in order.
void TestRawDataQueue::keepsOrderAndLosesNothingUnderLoad()
{
    constexpr std::uint32_t total = 200000;
    {
        // The inner block destroys the queue before the live count is read, so an element still
        // held there would have to be freed too for the count to reach 0.
        IRawData queue;
        BaseDataEvents events;
        std::atomic<bool> stop{false};

        std::thread reader([&] {
            for (std::uint32_t n = 0; n < total; ++n) {
                queue.appendAndWake(reportNumbered(n), events);
                // Yields at 0, 5000, 10000 and so on, 40 times in all, which gives the parser
                // chances to run between bursts.
                if (n % 5000 == 0)
                    std::this_thread::yield();
            }
        });

        std::uint32_t expected = 0;
        bool inOrder = true;
        int wakeUps = 0;
        std::deque<IRawData::Element> taken;
        while (expected < total) {
            queue.waitAndTakeAll(events, taken, stop);
            ++wakeUps;
            while (!taken.empty()) {
                // The result is gathered in a flag because a failing QVERIFY returns at once, and
                // leaving while the reader is still joinable would end the program in
                // std::thread's destructor.
                inOrder = inOrder && numberOf(*taken.front()) == expected;
                ++expected;
                taken.pop_front(); // handled, then deleted
            }
        }
        reader.join();
        QVERIFY(inOrder);
        QCOMPARE(expected, total);
        // One wake-up may deliver many reports, so the number of rounds depends on scheduling and
        // just a lower bound can be checked.
        QVERIFY(wakeUps >= 1);
        QVERIFY(queue.isEmpty());
    }
    QCOMPARE(g_liveElements.load(), 0);
}

void TestRawDataQueue::reportArrivingWhileBusyIsFoundWithoutAnotherWakeUp()
{
    IRawData queue;
    BaseDataEvents events;
    std::atomic<bool> stop{false};
    // Appended while nobody waits: the wake-up is lost, the report is not.
    {
        std::lock_guard<std::mutex> lock(events.mutex());
        queue.pushBack(reportNumbered(7));
    }
    std::deque<IRawData::Element> taken;
    QCOMPARE(queue.waitAndTakeAll(events, taken, stop), std::size_t(1));
    QCOMPARE(numberOf(*taken.front()), 7u);
}

void TestRawDataQueue::destroyingTheQueueFreesWhatItHolds()
{
    {
        IRawData queue;
        BaseDataEvents events;
        for (std::uint32_t n = 0; n < 10; ++n)
            queue.appendAndWake(reportNumbered(n), events);
        QCOMPARE(queue.size(), std::size_t(10));
        QCOMPARE(g_liveElements.load(), 10);
        // Report 0 now belongs to the local variable and the other nine stay queued; both go when
        // the block ends, taking the count from 10 to 0.
        auto first = queue.takeFront();
        QCOMPARE(numberOf(*first), 0u);
    }
    QCOMPARE(g_liveElements.load(), 0);
}

void TestRawDataQueue::stopReleasesAWaitingParser()
{
    IRawData queue;
    BaseDataEvents events;
    std::atomic<bool> stop{false};
    std::atomic<bool> returned{false};
    std::thread parser([&] {
        std::deque<IRawData::Element> taken;
        queue.waitAndTakeAll(events, taken, stop);
        returned = true;
    });
    // The flag is set before the wake-up so that a woken parser finds it true. The parser may not
    // have reached its wait yet, and must return in that case as well.
    stop = true;
    events.inputReportReceived();
    parser.join();
    QVERIFY(returned.load());
}

void TestRawDataQueue::eventLoopRunsTimersOnItsThread()
{
    EventLoop loop;
    std::thread::id loopThread;
    std::thread::id handlerThread;
    std::atomic<bool> fired{false};
    std::thread thread([&] {
        loopThread = std::this_thread::get_id();
        loop.run();
    });
    // The loop's thread may enter run() before this timer is armed, so the test relies on run()
    // not returning just because there is no work yet.
    boost::asio::steady_timer timer(loop.getClickIoService(), std::chrono::milliseconds(1));
    timer.async_wait([&](const boost::system::error_code &) {
        handlerThread = std::this_thread::get_id();
        fired = true;
    });
    QTRY_VERIFY(fired.load());
    loop.stop();
    thread.join();
    // Both ids are plain variables written on the other thread; the join above makes reading them
    // here well defined.
    QCOMPARE(handlerThread, loopThread);
}

QTEST_GUILESS_MAIN(TestRawDataQueue)
#include "tst_rawdataqueue.moc"
