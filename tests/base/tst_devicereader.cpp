// The reader thread's pass: it queues every report with a class and a kind,
// reports a failed read as a lost base (but not while paused), and reads
// single reports for the firmware writer without overrunning its buffer.
#include "base/basedataevents.h"
#include "base/basemanagement.h"
#include "base/devicereader.h"
#include "base/irawdata.h"
#include "base/protocoltallyvox.h"
#include "base/settingsapi.h"
#include "base/simulatedbasestation.h"
#include "base/specificationcollectiontallyvox1479f03rev7.h"

#include "recordingbaseevents.h"
#include "recordingtransport.h"

#include <QtTest>

#include <atomic>
#include <thread>

namespace {

// A reader with its station, management and queue, plus one thread to run its passes. The members
// are declared in the order they depend on each other, so each pointer handed on refers to an
// object already built and destroyed later.
struct Rig
{
    FakeSleeper sleeper;
    SimulatedBaseStation station;
    WriterBaseLoop writer{ &station, &sleeper, 64 };
    SpecificationCollectionTallyvox1479F03Rev7 table{ &station, &writer };
    SettingsAPI settings;
    ProtocolTallyvox protocol{ &sleeper, &table, &settings };
    RecordingBaseEvents events;
    BaseManagement management{ &events };
    IRawData queue;
    BaseDataEvents dataEvents;
    DeviceReader reader{ &protocol, &dataEvents, &management, &queue, nullptr };

    std::thread pass;
    std::atomic<bool> passDone{false};
    std::atomic<bool> stopping{false};

    ~Rig()
    {
        // Set before the reader is released, so that startLoop() does not begin another pass. The
        // thread is joined last, because until then it still uses the members.
        stopping = true;
        reader.requestStop();
        station.close();
        if (pass.joinable())
            pass.join();
    }
    void open()
    {
        station.init();
        // Marks the base as connected, without which a pass would wait for one. The "open" event
        // this raises is cleared, so tests see only what the reader causes.
        management.baseIsOpen();
        events.clear();
    }
    // One reader pass on a thread of its own.
    void startPass()
    {
        passDone = false;
        // Only for a rig whose thread is not running: assigning to a std::thread that is still
        // joinable terminates the program.
        pass = std::thread([this] {
            reader.readDevice();
            passDone = true;
        });
    }
    // Passes one after another, as the reader thread runs them.
    void startLoop()
    {
        pass = std::thread([this] {
            while (!stopping.load())
                reader.readDevice();
        });
    }
    bool finishPass()
    {
        // Waits up to 5 s and joins only a pass that is done, so a stuck pass fails the test
        // instead of blocking it here; the destructor then deals with the thread.
        if (!QTest::qWaitFor([this] { return passDone.load(); }, 5000))
            return false;
        pass.join();
        return true;
    }
    std::size_t queued()
    {
        // The reader thread fills the queue while the test looks at it, so each access from the
        // test takes the mutex of the data events.
        std::lock_guard<std::mutex> lock(dataEvents.mutex());
        return queue.size();
    }
    QStringList takeQueued()
    {
        QStringList result;
        std::lock_guard<std::mutex> lock(dataEvents.mutex());
        while (!queue.isEmpty()) {
            IRawData::Element element = queue.takeFront();
            const std::vector<unsigned char> bytes = element->getRawData();
            result << QString::fromLatin1(QByteArray(reinterpret_cast<const char *>(bytes.data()), int(bytes.size()))
                                                  .toHex(' '));
            // An element without a time adds an extra entry, so the comparison of the bytes fails
            // on a missing time stamp as well.
            if (element->getDate().is_not_a_date_time())
                result << "no time";
        }
        return result;
    }
};

std::vector<unsigned char> bytes(const char *hex)
{
    const QByteArray b = QByteArray::fromHex(QByteArray(hex).replace(' ', ""));
    return std::vector<unsigned char>(b.begin(), b.end());
}

} // namespace

class TestDeviceReader : public QObject
{
    Q_OBJECT
private slots:
    void reportsWithoutClassOrKindAreNotQueued();
    void failedReadReportsTheBaseGoneOnce();
    void failedReadWhilePausedIsNoDisconnection();
    void pausedPassWaitsForResume();
    void stopReleasesAReaderWaitingForABase();
    void readDeviceOnceNeverWritesPastLength_data();
    void readDeviceOnceNeverWritesPastLength();
};

void TestDeviceReader::reportsWithoutClassOrKindAreNotQueued()
{
    Rig rig;
    rig.open();
    rig.startPass();
    // The first two reports each have a zero in one of the two leading bytes and must be dropped;
    // the third has both set. If a dropped one were queued after all, it would come before the
    // third, and the comparison of the contents would show it.
    rig.station.injectReport(bytes("01 00 15 16"));
    rig.station.injectReport(bytes("00 15 00 00 04"));
    rig.station.injectReport(bytes("01 15 00 00 04 02 21 41"));
    QTRY_COMPARE(rig.queued(), std::size_t(1));
    const QStringList queued = rig.takeQueued();
    // Eight bytes were injected, but the queue holds a full report of 64, filled up with zeros.
    QCOMPARE(queued, QStringList{ QString::fromLatin1(
                             QByteArray::fromHex("0115000004022141").leftJustified(64, '\0').toHex(' ')) });
}

void TestDeviceReader::failedReadReportsTheBaseGoneOnce()
{
    Rig rig;
    rig.open();
    rig.startPass();
    // Once a report is queued the pass is reading.
    rig.station.injectReport(bytes("01 12 AA"));
    QTRY_COMPARE(rig.queued(), std::size_t(1));
    rig.station.unplug();
    QVERIFY(rig.finishPass());
    // Exactly one event, although the pass runs on its own thread: finishPass() has joined it, so
    // no later event can follow.
    QCOMPARE(rig.events.events(), QStringList{ "disconnected" });
    QVERIFY(!rig.management.isConnected());
}

void TestDeviceReader::failedReadWhilePausedIsNoDisconnection()
{
    Rig rig;
    rig.open();
    rig.startPass();
    rig.station.injectReport(bytes("01 12 AA"));
    QTRY_COMPARE(rig.queued(), std::size_t(1));
    // The pause has to be in force before the read fails, otherwise the failure would count as a
    // lost base.
    rig.reader.stopReadDeviceLoop();
    rig.station.unplug();
    QVERIFY(rig.finishPass());
    QVERIFY(rig.events.events().isEmpty());
    QVERIFY(rig.management.isConnected());
}

void TestDeviceReader::pausedPassWaitsForResume()
{
    Rig rig;
    rig.open();
    rig.reader.stopReadDeviceLoop();
    rig.station.injectReport(bytes("01 12 AA"));
    // A loop, not a single pass: the paused pass ends at the resume without reading, and the pass
    // after it picks up the report.
    rig.startLoop();
    QCOMPARE(rig.queued(), std::size_t(0));
    rig.reader.startReadDeviceLoop();
    // A paused pass ends at the resume, well before its 10 s.
    QTRY_COMPARE_WITH_TIMEOUT(rig.queued(), std::size_t(1), 5000);
    // The report was taken from the station once and is not left there to be read again.
    QCOMPARE(rig.station.pendingInputReports(), std::size_t(0));
}

void TestDeviceReader::stopReleasesAReaderWaitingForABase()
{
    Rig rig;
    // open() is not called, so the management is not connected and the pass has to wait.
    rig.startPass(); // no base: waits for one
    QVERIFY(!rig.passDone.load());
    rig.reader.requestStop();
    QVERIFY(rig.finishPass());
    QVERIFY(rig.events.events().isEmpty());
    // Runs on the test thread, so a pass that still waited would hang the test here.
    rig.reader.readDevice(); // later passes return at once
}

void TestDeviceReader::readDeviceOnceNeverWritesPastLength_data()
{
    QTest::addColumn<int>("length");
    QTest::newRow("8") << 8;
    QTest::newRow("64") << 64;
    QTest::newRow("70") << 70;
    QTest::newRow("0") << 0;
}

// Regression: length bytes were zeroed but 64 were always written, so a
// buffer shorter than a report was overrun.
void TestDeviceReader::readDeviceOnceNeverWritesPastLength()
{
    QFETCH(int, length);
    Rig rig;
    rig.station.init();
    // The fill differs from both the 0xEE guard and the zero padding, so each byte of the buffer
    // tells where it came from.
    std::vector<unsigned char> report(64, 0x5A);
    report[0] = 0x01;
    report[1] = 0x17;
    rig.station.injectReport(report);
    // Longer than the greatest length tested, so bytes written past the end land in the guard area
    // and are noticed.
    std::vector<unsigned char> buffer(80, 0xEE);
    rig.reader.readDeviceOnce(buffer.data(), length);
    for (int i = 0; i < 80; ++i) {
        // With length 70, bytes 0 to 63 come from the report, 64 to 69 are zero and 70 to 79 keep
        // the guard. With 8, only the first eight change, and with 0 the buffer stays untouched.
        const unsigned char expected = i >= length ? 0xEE : i < 64 ? report[std::size_t(i)] : 0x00;
        QCOMPARE(int(buffer[std::size_t(i)]), int(expected));
    }
    QCOMPARE(rig.queued(), std::size_t(0)); // read, not queued
}

QTEST_GUILESS_MAIN(TestDeviceReader)
#include "tst_devicereader.moc"
