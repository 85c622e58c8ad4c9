/*
 * Checks how BaseManagement turns the calls of the base threads into events, and how it wakes the
 * threads that wait on it. The tests with a sink and a clock feed in remote keys and compare the
 * recorded event names in order, covering the key mapping and the 250 ms repeat filter. The
 * remaining tests cover the forwarded report callbacks and the connected state, where a second
 * thread waits for the base to come or go and the test thread makes the change.
 */
#include "base/basemanagement.h"

#include "support/fakemonotonicclock.h"

#include <QtTest>

#include <atomic>
#include <thread>

namespace {

// Records the names of the events raised, in order.
class RecordingEvents : public IBaseManagementEvents
{
public:
    // Not locked: the tests here call the methods that raise events from the test thread, and the
    // helper threads only wait.
    QStringList events;
    void add(const char *name) { events << QString::fromLatin1(name); }

    void baseOpening() override { add("opening"); }
    void baseIsOpen() override { add("open"); }
    void baseDisconnected() override { add("disconnected"); }
    void basePingFailed() override { add("pingFailed"); }
    void baseFirmwareVersionReceived(int h, int l) override { events << QString("version %1.%2").arg(h).arg(l); }
    void baseCurrentFrequencyReceived(int a, int b) override { events << QString("frequency %1 %2").arg(a).arg(b); }
    void baseCurrentStatusReceived(int a, int b, int c, int d, int e, int f) override
    {
        events << QString("status %1 %2 %3 %4 %5 %6").arg(a).arg(b).arg(c).arg(d).arg(e).arg(f);
    }
    void baseFixedFrequencyReceived(int f) override { events << QString("fixed %1").arg(f); }
    void baseSendBasebandPacketAckReceived() override { add("basebandAck"); }
    void baseRFMicroFirmwareDataRecordAckReceived() override { add("recordAck"); }
    void frequenciesAreFree() override { add("free"); }
    void frequenciesAreOccupied() override { add("occupied"); }
    void instructorRemoteCommandReceived(std::string id, std::string key) override
    {
        events << QString("received %1 %2").arg(QString::fromStdString(id), QString::fromStdString(key));
    }
    void instructorRemoteCommandStartStopSelect() override { add("StartStopSelect"); }
    void instructorRemoteCommandShowResults() override { add("ShowResults"); }
    void instructorRemoteCommandNext() override { add("Next"); }
    void instructorRemoteCommandPrev() override { add("Prev"); }
    void instructorRemoteCommandSelectAnswer() override { add("SelectAnswer"); }
    void instructorRemoteCommandLeft() override { add("Left"); }
    void instructorRemoteCommandRight() override { add("Right"); }
    void instructorRemoteCommandUp() override { add("Up"); }
    void instructorRemoteCommandDown() override { add("Down"); }
    void instructorRemoteCommandPrevBis() override { add("PrevBis"); }
    void instructorRemoteCommandNextBis() override { add("NextBis"); }
    void instructorRemoteCommandUnrecognized() override { add("Unrecognized"); }
    void instructorRemoteCommandPressedTwice() override { add("PressedTwice"); }

    // Leaves out the "received" entries that precede each key's command, so the repeat filter can
    // be judged on the commands alone. Other events, such as "opening", would stay in the result.
    QStringList commands() const
    {
        QStringList result;
        for (const QString &e : events)
            if (!e.startsWith("received"))
                result << e;
        return result;
    }
};

} // namespace

class TestBaseManagement : public QObject
{
    Q_OBJECT

private slots:
    void keyMapping_data();
    void keyMapping();
    void repeatFilter_data();
    void repeatFilter();
    void repeatFilterIgnoresWallClockSteps();
    void reportCallbacksAreForwarded();
    void baseIsOpenWakesTheReader();
    void baseDisconnectedWakesTheConnectThread();
    void notPluggedInClearsConnectedSilently();
};

void TestBaseManagement::keyMapping_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("command");
    QTest::newRow("A") << "A" << "StartStopSelect";
    QTest::newRow("B") << "B" << "ShowResults";
    QTest::newRow("C") << "C" << "Next";
    QTest::newRow("D") << "D" << "Prev";
    QTest::newRow("E") << "E" << "SelectAnswer";
    // From here to NEXT each command has two spellings, a code and a name, and both must give the
    // same command.
    QTest::newRow("left code") << "--118811" << "Left";
    QTest::newRow("left name") << "ARROW_LEFT" << "Left";
    QTest::newRow("right code") << "--228822" << "Right";
    QTest::newRow("right name") << "ARROW_RIGHT" << "Right";
    // The blanks belong to the code and are compared as they stand; the last row shows that "--88"
    // alone is not accepted.
    QTest::newRow("up code") << "--  88  " << "Up";
    QTest::newRow("up name") << "ARROW_UP" << "Up";
    QTest::newRow("down code") << "--008800" << "Down";
    QTest::newRow("down name") << "ARROW_DOWN" << "Down";
    QTest::newRow("prev code") << "--338833" << "PrevBis";
    QTest::newRow("prev name") << "PREV" << "PrevBis";
    QTest::newRow("next code") << "--448844" << "NextBis";
    QTest::newRow("next name") << "NEXT" << "NextBis";
    // The remaining rows are near misses. The match must be exact in case, length and every
    // character, and an empty key must still raise Unrecognized instead of being dropped.
    QTest::newRow("lower case") << "a" << "Unrecognized";
    QTest::newRow("F") << "F" << "Unrecognized";
    QTest::newRow("empty") << "" << "Unrecognized";
    QTest::newRow("one character off") << "--118812" << "Unrecognized";
    QTest::newRow("up without blanks") << "--88" << "Unrecognized";
}

void TestBaseManagement::keyMapping()
{
    QFETCH(QString, key);
    QFETCH(QString, command);
    RecordingEvents events;
    FakeMonotonicClock clock;
    // A fresh management for each row, so the repeat filter holds no key from the row before.
    BaseManagement management(&events, &clock);
    management.instructorRemoteCommandReceived("A1B2C3D0", key.toStdString());
    // The raw key is passed on first, then its command. Unrecognized keys too produce both
    // entries.
    QCOMPARE(events.events, QStringList({ QString("received A1B2C3D0 %1").arg(key), command }));
}

// Keys at fake times (ms); which of them raise their command.
void TestBaseManagement::repeatFilter_data()
{
    QTest::addColumn<QStringList>("keys");
    // Times count from the start of the row, one for each entry in keys, and must not decrease.
    QTest::addColumn<QList<int>>("times");
    QTest::addColumn<QStringList>("commands");
    QTest::newRow("same key 100 ms apart") << QStringList{ "A", "A" } << QList<int>{ 0, 100 }
                                           << QStringList{ "StartStopSelect" };
    QTest::newRow("different keys 100 ms apart")
            << QStringList{ "A", "B" } << QList<int>{ 0, 100 } << QStringList{ "StartStopSelect", "ShowResults" };
    // The window runs from the last accepted press. The press at 200 is dropped; the one at 400 is
    // 400 ms after the first and counts. Had the dropped press restarted the window, only 200 ms
    // would have passed and the last press would be lost.
    QTest::newRow("ignored key does not restart the window")
            << QStringList{ "A", "A", "A" } << QList<int>{ 0, 200, 400 }
            << QStringList{ "StartStopSelect", "StartStopSelect" };
    // This row and the next pin the limit: a gap of 250 ms is accepted, one of 249 ms is still a
    // repeat.
    QTest::newRow("exactly 250 ms") << QStringList{ "A", "A" } << QList<int>{ 0, 250 }
                                    << QStringList{ "StartStopSelect", "StartStopSelect" };
    QTest::newRow("249 ms") << QStringList{ "A", "A" } << QList<int>{ 0, 249 } << QStringList{ "StartStopSelect" };
    // Only the key before is compared. B takes the place of A, so the second A counts although it
    // comes 100 ms after the first.
    QTest::newRow("A B A within the window")
            << QStringList{ "A", "B", "A" } << QList<int>{ 0, 50, 100 }
            << QStringList{ "StartStopSelect", "ShowResults", "StartStopSelect" };
    QTest::newRow("unrecognized repeats are filtered too")
            << QStringList{ "x", "x" } << QList<int>{ 0, 10 } << QStringList{ "Unrecognized" };
}

void TestBaseManagement::repeatFilter()
{
    QFETCH(QStringList, keys);
    QFETCH(QList<int>, times);
    QFETCH(QStringList, commands);
    RecordingEvents events;
    FakeMonotonicClock clock;
    BaseManagement management(&events, &clock);
    int previous = 0;
    for (int i = 0; i < keys.size(); ++i) {
        // The fake clock moves by steps, so the times are turned into differences: 0, 200, 400
        // advances it by 0, 200 and 200 ms.
        clock.advance(std::chrono::milliseconds(times[i] - previous));
        previous = times[i];
        management.instructorRemoteCommandReceived("A1B2C3D0", keys[i].toStdString());
    }
    QCOMPARE(events.commands(), commands);
    // What is left after taking away the commands are the "received" entries. For A, A at 0 and
    // 100 ms there are 3 events and 1 command, leaving 2 for the 2 keys.
    QCOMPARE(events.events.size() - events.commands().size(), keys.size()); // every key is passed on
}

// Regression: the window was measured on the local wall clock, so after the
// clock was set back the start/stop key was ignored for up to an hour. The
// filter reads only the monotonic clock it is given.
void TestBaseManagement::repeatFilterIgnoresWallClockSteps()
{
    RecordingEvents events;
    FakeMonotonicClock clock;
    BaseManagement management(&events, &clock);
    management.instructorRemoteCommandReceived("A1B2C3D0", "A");
    // 300 ms is past the 250 ms window, so the second press must count whatever the wall clock
    // does meanwhile.
    clock.advance(std::chrono::milliseconds(300));
    management.instructorRemoteCommandReceived("A1B2C3D0", "A");
    QCOMPARE(events.commands(), QStringList({ "StartStopSelect", "StartStopSelect" }));

    // Without an injected clock the steady clock serves: back-to-back presses
    // fall in one window.
    RecordingEvents realEvents;
    // Runs in real time: the two calls below have to follow each other within 250 ms for the
    // second to be dropped.
    BaseManagement real(&realEvents);
    real.instructorRemoteCommandReceived("A1B2C3D0", "A");
    real.instructorRemoteCommandReceived("A1B2C3D0", "A");
    QCOMPARE(realEvents.commands(), QStringList({ "StartStopSelect" }));
}

// Calls each report callback once and compares the whole list, so an event that is missing,
// doubled or out of order fails the test.
void TestBaseManagement::reportCallbacksAreForwarded()
{
    RecordingEvents events;
    BaseManagement management(&events);
    management.baseOpening();
    // Raises no event: "opening" is followed directly by the version in the expected list.
    management.basePluggedIn();
    management.baseFirmwareVersionReceived(4, 2);
    // Numbers reach the sink unchanged and are printed in decimal there: 0x21 is 33, 0x42 is 66,
    // and 0xBC below is 188.
    management.baseCurrentFrequencyReceived(0x21, 0x42);
    management.baseCurrentStatusReceived(0, 0, 4, 2, 0x21, 0x42);
    management.baseFixedFrequencyReceived(0xBC);
    management.baseSendBasebandPacketAckReceived();
    management.baseRFMicroFirmwareDataRecordAckReceived();
    management.frequenceFree();
    // The sink's event has no parameter, so the frequencies given here go no further.
    management.frequenceOccupied("AB      ");
    management.basePingFailed();
    QCOMPARE(events.events, QStringList({ "opening", "version 4.2", "frequency 33 66", "status 0 0 4 2 33 66",
                                          "fixed 188", "basebandAck", "recordAck", "free", "occupied",
                                          "pingFailed" }));
}

void TestBaseManagement::baseIsOpenWakesTheReader()
{
    RecordingEvents events;
    BaseManagement management(&events);
    // Atomic, because the reader thread writes it.
    std::atomic<bool> passed{false};
    // The thread may reach the wait before or after baseIsOpen() below. Both orders must end: a
    // waiting reader is woken, and a late one finds the base connected and does not wait.
    std::thread reader([&] {
        management.blockUntilBaseConnected();
        passed = true;
    });
    QVERIFY(!management.isConnected());
    management.baseIsOpen();
    // The join returns only once blockUntilBaseConnected() has let the reader go; a lost wake-up
    // would show as a hang here.
    reader.join();
    QVERIFY(passed.load());
    QVERIFY(management.isConnected());
    QCOMPARE(events.events, QStringList({ "open" }));
}

void TestBaseManagement::baseDisconnectedWakesTheConnectThread()
{
    RecordingEvents events;
    BaseManagement management(&events);
    // Connected first, so that the predicate below is false until baseDisconnected() is called.
    management.baseIsOpen();
    std::atomic<bool> gone{false};
    std::thread connectThread([&] {
        // The management lends its own mutex and condition to the waiting thread. The predicate is
        // tested under the lock before the first wait, so a disconnection that came earlier is not
        // missed, and again after each wake-up, so a spurious one does not end the wait.
        std::unique_lock<std::mutex> lock(management.disconnectMutex());
        management.disconnectCondition().wait(lock, [&] { return !management.isConnected(); });
        gone = true;
    });
    management.baseDisconnected();
    connectThread.join();
    QVERIFY(gone.load());
    QCOMPARE(events.events, QStringList({ "open", "disconnected" }));
}

void TestBaseManagement::notPluggedInClearsConnectedSilently()
{
    RecordingEvents events;
    BaseManagement management(&events);
    management.baseIsOpen();
    // Clears the connected state like baseDisconnected(), but the sink hears nothing: the list
    // still ends with "open".
    management.baseNotPluggedIn();
    QVERIFY(!management.isConnected());
    QCOMPARE(events.events, QStringList({ "open" }));
}

QTEST_GUILESS_MAIN(TestBaseManagement)
#include "tst_basemanagement.moc"
