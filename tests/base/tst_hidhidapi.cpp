/*
 * Drives the HID transport with no device attached: a scripted port stands in for the HID library,
 * a fake sleeper records pauses, and a plain function supplies the enumeration result. Reports
 * travel from deliver() into the port's queue, from there through read() on the transport's pump
 * thread into the transport's own queue, and out through getInputReportTimeOut(). The test thread
 * and the pump share the port, so its counters and queues are guarded by one mutex. Tests about
 * the transport's queue call waitDelivered() first, because only then do the reports sit there and
 * no longer in the port.
 */
#include "base/hidbuffer.h"
#include "base/hidhidapi.h"

#include "support/fakesleeper.h"

#include <QtTest>

#include <atomic>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <thread>

namespace {

// The HID library as a script: reports to deliver, a failure to report, and
// every write kept.
class FakeHidPort : public IHidPort
{
public:
    // Set before init(), as open() reads it only when it is called.
    bool openSucceeds = true;

    bool open(std::uint16_t, std::uint16_t) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_open = openSucceeds;
        return m_open;
    }
    void close() override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_open = false;
        // Wakes a read() that is still waiting, so closing does not have to sit out the read's
        // timeout.
        m_condition.notify_all();
    }
    bool setNonBlocking() override { return true; }
    int read(unsigned char *buffer, std::size_t length, int timeoutMs) override
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        // Counted on entry, before any waiting: a new read is the sign that the pump has finished
        // with the previous report, and waitDelivered() depends on it.
        ++m_reads;
        m_condition.notify_all();
        // Ends early for a report, a failure or a closed port; otherwise it lasts for the whole
        // timeout.
        m_condition.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                             [&] { return !m_reports.empty() || m_fail || !m_open; });
        // Reports go before failure and closing, so what was scripted ahead of an unplug is still
        // handed out.
        if (!m_reports.empty()) {
            const QByteArray report = m_reports.front();
            m_reports.pop_front();
            std::memcpy(buffer, report.constData(), std::min<std::size_t>(length, report.size()));
            ++m_delivered;
            // Remembers which read took this report. As long as m_reads equals it, the pump may
            // still be storing the bytes.
            m_readsAtLastDelivery = m_reads;
            m_condition.notify_all();
            return report.size();
        }
        // A timeout and a closed port both give 0; only a scripted failure gives -1.
        return m_fail ? -1 : 0;
    }
    int write(const unsigned char *buffer, std::size_t length) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Keeps a copy, so the caller may reuse its buffer without changing the record.
        m_writes << QByteArray(reinterpret_cast<const char *>(buffer), int(length));
        return int(length);
    }

    void deliver(const QByteArray &report)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_reports.push_back(report);
        m_condition.notify_all();
    }
    void fail()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Never cleared: once the reports have run out, each further read returns -1.
        m_fail = true;
        m_condition.notify_all();
    }
    // Waits until the transport's pump has read n reports and queued the
    // last of them (it reads again only after queueing).
    void waitDelivered(int n)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        // If reads 1 to 3 return one report each, m_readsAtLastDelivery is 3, and waitDelivered(3)
        // returns when read 4 begins. There is no time limit, so asking for more reports than were
        // delivered hangs the test.
        m_condition.wait(lock, [&] { return m_delivered >= n && m_reads > m_readsAtLastDelivery; });
    }
    QList<QByteArray> writes() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_writes;
    }

private:
    // Mutable because writes() is const and still has to lock.
    mutable std::mutex m_mutex;
    // Shared by the pump waiting for reports and the test waiting for deliveries; notify_all is
    // used because a single wake-up could reach the wrong one.
    std::condition_variable m_condition;
    std::deque<QByteArray> m_reports;
    QList<QByteArray> m_writes;
    bool m_open = false;
    bool m_fail = false;
    int m_delivered = 0;
    int m_reads = 0;
    int m_readsAtLastDelivery = 0;
};

QByteArray numberedReport(int n)
{
    QByteArray report(64, '\0');
    report[0] = 0x02;
    report[1] = 0x30;
    // The number is split low byte first: 300 is 0x012C, giving 2C in byte 2 and 01 in byte 3.
    report[2] = char(n & 0xFF);
    report[3] = char(n >> 8);
    return report;
}

TallyvoxStationNode *nothingAttached() { return nullptr; }

TallyvoxStationNode *serialBaseOnly()
{
    TallyvoxStationNode *node = stationenumeration::makeHidNode("/dev/ttyACM0");
    // makeHidNode marks the node as HID in two places, and both are changed so that they agree.
    node->family = TALLYVOX_STATION_24GHZ;
    node->descriptor.kind = TALLYVOX_STATION_24GHZ;
    return node;
}

} // namespace

class TestHIDHIDAPI : public QObject
{
    Q_OBJECT

private slots:
    void nothingAttachedIsReportedThroughTheFlag();
    void serialBaseIsDetectedButDoesNotOpen();
    void closedTransportRefusesReadsAndWrites();
    void timedReadWithoutDataLeavesBufferAlone();
    void writeDuringBlockedReadWaits100msOnceAndGoesOut();
    void writeWithoutReadDoesNotPause();
    void reportsAreReadInOrderAndFailureComesAfterThem();
    void inputQueueKeepsTheNewestReportsUpToItsDepth();
    void inputQueueHolds8192Reports();
    void convertHexAsciiToChar_data();
    void convertHexAsciiToChar();
    void bufferToOutRendersLabelAndBytes();
};

void TestHIDHIDAPI::nothingAttachedIsReportedThroughTheFlag()
{
    // The transport is given pointers to these objects. They are declared before it and therefore
    // destroyed after it.
    DeviceIDHID id = DeviceIDHID::hidBase();
    FakeHidPort port;
    FakeSleeper sleeper;
    HIDHIDAPI transport(&id, &port, &sleeper, &nothingAttached);
    // Starts as the opposite of the expected answer, so the call has to write the flag. The return
    // value only tells that the question could be answered.
    bool connected = true;
    QVERIFY(transport.isDeviceConnected(connected));
    QVERIFY(!connected);
}

void TestHIDHIDAPI::serialBaseIsDetectedButDoesNotOpen()
{
    DeviceIDHID id = DeviceIDHID::hidBase();
    FakeHidPort port;
    // Detection asks the enumeration function, while init() depends on the port, so a station can
    // be found and still not open.
    port.openSucceeds = false;
    FakeSleeper sleeper;
    HIDHIDAPI transport(&id, &port, &sleeper, &serialBaseOnly);
    bool connected = false;
    QVERIFY(transport.isDeviceConnected(connected));
    QVERIFY(connected);
    QCOMPARE(transport.tallyvoxBaseStationFamily(), int(TALLYVOX_STATION_24GHZ));
    QCOMPARE(QByteArray(reinterpret_cast<const char *>(transport.lastStationDescriptor().path)),
             QByteArray("/dev/ttyACM0"));
    QVERIFY(!transport.init());
    QVERIFY(!transport.deviceIsReady());
}

void TestHIDHIDAPI::closedTransportRefusesReadsAndWrites()
{
    DeviceIDHID id = DeviceIDHID::hidBase();
    FakeHidPort port;
    FakeSleeper sleeper;
    HIDHIDAPI transport(&id, &port, &sleeper, &nothingAttached);
    unsigned char buffer[64] = {};
    QVERIFY(!transport.getInputReportTimeOut(buffer, 64, nullptr, nullptr, 0));
    QVERIFY(!transport.getInputReport(buffer));
    QVERIFY(!transport.sendOutputReport(buffer));
    QVERIFY(port.writes().isEmpty());
    // A refused query does not leave the old value in place: 7 must become 0.
    unsigned int version = 7;
    QVERIFY(!transport.tallyvoxBaseFirmwareVersion(version));
    QCOMPARE(version, 0u);
    QVERIFY(!transport.tallyvoxBaseExitLogin());
}

void TestHIDHIDAPI::timedReadWithoutDataLeavesBufferAlone()
{
    DeviceIDHID id = DeviceIDHID::hidBase();
    FakeHidPort port;
    FakeSleeper sleeper;
    HIDHIDAPI transport(&id, &port, &sleeper, &nothingAttached);
    QVERIFY(transport.init());
    unsigned char buffer[64];
    // With a fill other than zero, a read that merely cleared the buffer would be noticed.
    std::memset(buffer, 0x5A, sizeof buffer);
    // Running out of time is no failure: the call returns true and leaves the buffer as it was, so
    // the return value alone does not tell whether a report came.
    QVERIFY(transport.getInputReportTimeOut(buffer, 64, nullptr, nullptr, 0));
    QVERIFY(transport.getInputReport(buffer));
    for (unsigned char b : buffer)
        QCOMPARE(int(b), 0x5A);
    QVERIFY(!transport.isReadInProgress());
}

// A write issued while the reader sits in a long timed read pauses 100 ms
// once and goes out while the read is still waiting.
void TestHIDHIDAPI::writeDuringBlockedReadWaits100msOnceAndGoesOut()
{
    DeviceIDHID id = DeviceIDHID::hidBase();
    FakeHidPort port;
    FakeSleeper sleeper;
    HIDHIDAPI transport(&id, &port, &sleeper, &nothingAttached);
    QVERIFY(transport.init());

    std::atomic<bool> readReturned{false};
    unsigned char input[64] = {};
    std::thread reader([&] {
        // Sixty seconds is far beyond the test's needs, so in practice only the report delivered
        // later ends this read.
        transport.getInputReportTimeOut(input, 64, nullptr, nullptr, 60000);
        readReturned = true;
    });
    // Without this wait the write could overtake the reader thread, and no pause would be
    // recorded.
    QTRY_VERIFY(transport.isReadInProgress());

    unsigned char report[64] = { 0x00, 0x01, 0x12 };
    QVERIFY(transport.sendOutputReport(report));
    QCOMPARE(port.writes().size(), 1);
    QCOMPARE(port.writes().first(), QByteArray(reinterpret_cast<const char *>(report), 64));
    QCOMPARE(sleeper.calls().size(), std::size_t(1));
    QCOMPARE(sleeper.calls().front().value, 100ul);
    QCOMPARE(sleeper.calls().front().unit, (unsigned char)'m');
    // Proves the order: the write has gone out although no report has come to release the reader.
    QVERIFY(!readReturned.load());

    port.deliver(numberedReport(1));
    // input is written by the reader thread and may be looked at only after the join.
    reader.join();
    QVERIFY(readReturned.load());
    QCOMPARE(int(input[0]), 0x02);
    QVERIFY(!transport.isReadInProgress());
}

void TestHIDHIDAPI::writeWithoutReadDoesNotPause()
{
    DeviceIDHID id = DeviceIDHID::hidBase();
    FakeHidPort port;
    FakeSleeper sleeper;
    HIDHIDAPI transport(&id, &port, &sleeper, &nothingAttached);
    QVERIFY(transport.init());
    unsigned char report[64] = { 0x00, 0x01, 0x15 };
    QVERIFY(transport.sendOutputReport(report));
    // The pump's background reading of the port does not count as a read in progress; only a
    // caller inside a timed read makes a write pause.
    QVERIFY(sleeper.calls().empty());
    QCOMPARE(port.writes().size(), 1);
}

void TestHIDHIDAPI::reportsAreReadInOrderAndFailureComesAfterThem()
{
    DeviceIDHID id = DeviceIDHID::hidBase();
    FakeHidPort port;
    FakeSleeper sleeper;
    HIDHIDAPI transport(&id, &port, &sleeper, &nothingAttached);
    QVERIFY(transport.init());
    for (int n = 0; n < 3; ++n)
        port.deliver(numberedReport(n));
    // Moves all three reports into the transport's queue before the failure, so the loop below
    // tests that queue and not the port's order.
    port.waitDelivered(3);
    port.fail(); // unplugged after three reports

    unsigned char buffer[64];
    for (int n = 0; n < 3; ++n) {
        QVERIFY(transport.getInputReportTimeOut(buffer, 64, nullptr, nullptr, 60000));
        QCOMPARE(QByteArray(reinterpret_cast<const char *>(buffer), 64), numberedReport(n));
    }
    // Returns because of the failure, with the queue now empty, and not by running out of its
    // sixty seconds.
    QVERIFY(!transport.getInputReportTimeOut(buffer, 64, nullptr, nullptr, 60000));
    QVERIFY(transport.close());
    QVERIFY(!transport.deviceIsReady());
}

void TestHIDHIDAPI::inputQueueKeepsTheNewestReportsUpToItsDepth()
{
    DeviceIDHID id = DeviceIDHID::hidBase();
    FakeHidPort port;
    FakeSleeper sleeper;
    HIDHIDAPI transport(&id, &port, &sleeper, &nothingAttached);
    QVERIFY(transport.init());
    QVERIFY(transport.setReportBufferPageSize(4));
    unsigned long depth = 0;
    // The getter takes the address of a pointer and stores the depth through it.
    unsigned long *where = &depth;
    QVERIFY(transport.getReportBufferPageSize(&where));
    QCOMPARE(depth, 4ul);
    for (int n = 0; n < 6; ++n)
        port.deliver(numberedReport(n));
    // Reading sooner would make room in the queue, and nothing would be pushed out.
    port.waitDelivered(6);
    unsigned char buffer[64];
    // Six reports into four places: 0 and 1 are dropped, and 2 to 5 remain in order.
    for (int n = 2; n < 6; ++n) {
        QVERIFY(transport.getInputReportTimeOut(buffer, 64, nullptr, nullptr, 60000));
        QCOMPARE(int(buffer[2]), n);
    }
}

// A class answering at once: 8192 reports arrive while nobody reads.
void TestHIDHIDAPI::inputQueueHolds8192Reports()
{
    DeviceIDHID id = DeviceIDHID::hidBase();
    FakeHidPort port;
    FakeSleeper sleeper;
    HIDHIDAPI transport(&id, &port, &sleeper, &nothingAttached);
    QVERIFY(transport.init());
    QCOMPARE(transport.maxReportBufferPageSize(), 8192ul);
    QVERIFY(transport.setReportBufferPageSize(transport.maxReportBufferPageSize()));
    for (int n = 0; n < 8192; ++n)
        port.deliver(numberedReport(n));
    port.waitDelivered(8192);
    unsigned char buffer[64];
    for (int n = 0; n < 8192; ++n) {
        QVERIFY(transport.getInputReportTimeOut(buffer, 64, nullptr, nullptr, 60000));
        // The last number, 8191, is 0x1FFF and needs both bytes. One dropped report would shift
        // those behind it and fail at the first mismatch.
        QCOMPARE(int(buffer[2] | (buffer[3] << 8)), n);
    }
}

void TestHIDHIDAPI::convertHexAsciiToChar_data()
{
    QTest::addColumn<char>("digit");
    QTest::addColumn<int>("value");
    QTest::newRow("0") << '0' << 0;
    QTest::newRow("9") << '9' << 9;
    QTest::newRow("A") << 'A' << 10;
    QTest::newRow("f") << 'f' << 15;
    // A character that is no hex digit gives 0, the same as '0', so the result cannot be used to
    // detect bad input.
    QTest::newRow("G") << 'G' << 0;
    QTest::newRow("blank") << ' ' << 0;
}

void TestHIDHIDAPI::convertHexAsciiToChar()
{
    QFETCH(char, digit);
    QFETCH(int, value);
    // The leading :: is needed because this slot has the same name and would hide the function.
    QCOMPARE(int(::convertHexAsciiToChar(digit)), value);
}

void TestHIDHIDAPI::bufferToOutRendersLabelAndBytes()
{
    unsigned char report[64] = { 0x00, 0x01, 0x10, 0xAB };
    const std::string text = BufferToOut(report, "Reader:");
    // Bytes appear in lower-case hex without leading zeros, so 0x01 is "1". Searching backwards
    // from position 0 matches only at the start, and the rest of the text is left unchecked.
    QVERIFY(text.rfind("Reader: 0 1 10 ab 0", 0) == 0);
}

QTEST_GUILESS_MAIN(TestHIDHIDAPI)
#include "tst_hidhidapi.moc"
