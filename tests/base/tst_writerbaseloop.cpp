/*
 * Runs the command writer against a recording transport and a fake sleeper, so that order and
 * pacing are checked without real 40 ms waits. Commands are queued as 64-byte reports and sent
 * either by executeCommand() on the test's own thread or by run() on a second thread until
 * requestStop(). The fake clock advances with each pause and stamps the writes, and the onSleep
 * hook lets a test look at the writer, or hold it, in the middle of a pause.
 */
#include "base/writerbaseloop.h"

#include "recordingtransport.h"

#include <QtTest>

#include <atomic>
#include <condition_variable>
#include <thread>

namespace {

// The value goes into byte 2, where it tells the reports apart. The length matches the 64 given to
// the writers.
QByteArray command(unsigned char value)
{
    QByteArray report(64, '\0');
    report[1] = 1;
    report[2] = char(value);
    return report;
}

// The pointer is good only while the array lives. For a temporary that is the end of the
// statement, so the writer must have copied the bytes before addCommandToQueue returns.
const unsigned char *bytesOf(const QByteArray &report)
{
    return reinterpret_cast<const unsigned char *>(report.constData());
}

} // namespace

class TestWriterBaseLoop : public QObject
{
    Q_OBJECT

private slots:
    void sendsInOrderWith40msAfterEach();
    void queueIsEmptyOnlyAfterTheLastPause();
    void queueingDoesNotWaitForThePause();
    void failedWriteIsDroppedAndTheRestGoesOut();
    void writerThreadDrainsAndStops();
};

void TestWriterBaseLoop::sendsInOrderWith40msAfterEach()
{
    FakeSleeper sleeper;
    RecordingTransport transport(&sleeper);
    WriterBaseLoop writer(&transport, &sleeper, 64);
    for (unsigned char value : { 0x12, 0x16, 0x13 })
        writer.addCommandToQueue(bytesOf(command(value)));
    writer.executeCommand();

    const QList<RecordingTransport::Write> writes = transport.writes();
    QCOMPARE(writes.size(), 3);
    QCOMPARE(writes[0].report, command(0x12));
    QCOMPARE(writes[1].report, command(0x16));
    QCOMPARE(writes[2].report, command(0x13));
    // Times are in microseconds: the first report goes out at once and the others 40000 apart. The
    // clock ends at 120000, not 80000, because the last report is followed by a pause too.
    QCOMPARE(writes[0].at.count(), 0);
    QCOMPARE(writes[1].at.count(), 40000);
    QCOMPARE(writes[2].at.count(), 80000);
    QCOMPARE(sleeper.count(40, 'm'), 3);
    QCOMPARE(sleeper.now().count(), 120000);
}

void TestWriterBaseLoop::queueIsEmptyOnlyAfterTheLastPause()
{
    FakeSleeper sleeper;
    RecordingTransport transport(&sleeper);
    WriterBaseLoop writer(&transport, &sleeper, 64);
    QVERIFY(writer.isCommandsQueueEmpty());
    for (unsigned char value : { 0x10, 0x11, 0x12 })
        writer.addCommandToQueue(bytesOf(command(value)));
    QVERIFY(!writer.isCommandsQueueEmpty());
    QList<bool> emptyDuringPauses;
    // Runs inside each pause. In the third one all reports are already written, yet the queue must
    // not count as empty, so whoever waits for it to empty also waits out the last pause.
    sleeper.onSleep = [&](const FakeSleeper::Call &) { emptyDuringPauses << writer.isCommandsQueueEmpty(); };
    writer.executeCommand();
    QCOMPARE(emptyDuringPauses, QList<bool>({ false, false, false }));
    QVERIFY(writer.isCommandsQueueEmpty());
}

// Regression: the writer held the queue lock through each 40 ms pause, so a
// thread queueing a command (the GUI) waited for the whole drain.
void TestWriterBaseLoop::queueingDoesNotWaitForThePause()
{
    FakeSleeper sleeper;
    RecordingTransport transport(&sleeper);
    WriterBaseLoop writer(&transport, &sleeper, 64);

    std::mutex mutex;
    std::condition_variable condition;
    bool inPause = false;
    bool release = false;
    // Runs on the writer thread. The first pause announces itself and then blocks; wait() releases
    // the mutex so that the test can go on. Once release is set, later pauses pass straight
    // through.
    sleeper.onSleep = [&](const FakeSleeper::Call &) {
        std::unique_lock<std::mutex> lock(mutex);
        inPause = true;
        condition.notify_all();
        condition.wait(lock, [&] { return release; });
    };

    writer.addCommandToQueue(bytesOf(command(0x12)));
    std::thread writerThread([&] { writer.run(); });
    {
        std::unique_lock<std::mutex> lock(mutex);
        condition.wait(lock, [&] { return inPause; });
    }
    // The writer sits in its pause: queueing returns at once.
    QVERIFY(writer.addCommandToQueue(bytesOf(command(0x16))));
    QVERIFY(!writer.isCommandsQueueEmpty());
    // Only the first report is out, so the second was queued during the pause and not sent by the
    // caller.
    QCOMPARE(transport.writes().size(), 1);

    {
        std::lock_guard<std::mutex> lock(mutex);
        release = true;
        condition.notify_all();
    }
    // Let the queue drain before asking for the stop, so the result does not depend on what a stop
    // does with waiting commands.
    QTRY_VERIFY(writer.isCommandsQueueEmpty());
    writer.requestStop();
    writerThread.join();
    QCOMPARE(transport.reports(), QList<QByteArray>({ command(0x12), command(0x16) }));
    QCOMPARE(sleeper.count(40, 'm'), 2);
}

void TestWriterBaseLoop::failedWriteIsDroppedAndTheRestGoesOut()
{
    FakeSleeper sleeper;
    RecordingTransport transport(&sleeper);
    transport.failWrites = 1;
    WriterBaseLoop writer(&transport, &sleeper, 64);
    writer.addCommandToQueue(bytesOf(command(0x10)));
    writer.addCommandToQueue(bytesOf(command(0x11)));
    writer.executeCommand();
    // The failed report is not tried again: 0x10 is missing, and 0x11 still goes out.
    QCOMPARE(transport.reports(), QList<QByteArray>({ command(0x11) }));
    QCOMPARE(sleeper.count(40, 'm'), 2); // the failed report is paced like any other
    QVERIFY(writer.isCommandsQueueEmpty());
}

void TestWriterBaseLoop::writerThreadDrainsAndStops()
{
    FakeSleeper sleeper;
    RecordingTransport transport(&sleeper);
    WriterBaseLoop writer(&transport, &sleeper, 64);
    std::thread writerThread([&] { writer.run(); });
    // A failed check returns early: the writer still stops and is joined,
    // so the failure is reported instead of ending the program.
    struct StopAndJoin {
        WriterBaseLoop &writer;
        std::thread &thread;
        ~StopAndJoin()
        {
            writer.requestStop();
            // On the normal path the thread has been joined already, and a second join would
            // throw.
            if (thread.joinable())
                thread.join();
        }
    } stopAndJoin{writer, writerThread};
    std::thread producer([&] {
        for (int i = 0; i < 500; ++i) {
            QByteArray report = command(0x13);
            // 500 numbers do not fit into one byte, so the low half goes into byte 3 and the high
            // half into byte 4: 300 becomes 0x2C and 0x01.
            report[3] = char(i & 0xFF);
            report[4] = char(i >> 8);
            writer.addCommandToQueue(bytesOf(report));
        }
    });
    // Joined before the first check that can return early, since destroying a std::thread that was
    // not joined ends the program.
    producer.join();
    // Generous: a loaded machine or an instrumented build is many times slower.
    QTRY_COMPARE_WITH_TIMEOUT(transport.writes().size(), 500, 60000);
    QTRY_VERIFY_WITH_TIMEOUT(writer.isCommandsQueueEmpty(), 60000);
    writer.requestStop();
    writerThread.join();
    const QList<QByteArray> reports = transport.reports();
    for (int i = 0; i < 500; ++i)
        QCOMPARE((uchar(reports[i][3]) | (uchar(reports[i][4]) << 8)), i);
}

QTEST_GUILESS_MAIN(TestWriterBaseLoop)
#include "tst_writerbaseloop.moc"
