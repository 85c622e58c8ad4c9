/*
 * Checks which byte reports ProtocolTallyvox sends for its operations, and that a refused call
 * returns false and sends nothing. Most tests build a Stack: the protocol turns a call into
 * commands through the specification table, the writer's own thread takes them from its queue, and
 * the recording transport keeps each report for comparison. Pauses go to fake sleepers, so gaps
 * and timeouts are compared as numbers on a fake clock. Since the writing happens on another
 * thread, tests read the reports through sent(), which waits for the queue to empty. The
 * table-driven tests carry just a name per row and look the operation up in a shared map.
 */
#include "base/protocoltallyvox.h"
#include "base/settingsapi.h"
#include "base/specificationcollectiontallyvox1479f03rev7.h"
#include "base/usbclickerexception.h"

#include "recordingtransport.h"

#include <QtTest>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <thread>

namespace {

using Operation = std::function<bool(ProtocolTallyvox &)>;

// The protocol over a recording transport, with its writer thread running.
struct Stack
{
    // Protocol and writer get separate sleepers, so that a test can tell whose pauses it counts
    // and neither one moves the other's clock.
    FakeSleeper protocolSleeper;
    FakeSleeper writerSleeper;
    // Shares the writer's sleeper, so the times noted with the writes are on the writer's clock.
    RecordingTransport transport{ &writerSleeper };
    WriterBaseLoop writer{ &transport, &writerSleeper, 64 };
    SpecificationCollectionTallyvox1479F03Rev7 table{ &transport, &writer };
    SettingsAPI settings;
    ProtocolTallyvox protocol{ &protocolSleeper, &table, &settings };
    std::thread writerThread;

    Stack()
    {
        // Started in the constructor body, when the members the loop uses have all been built.
        writerThread = std::thread([this] { writer.run(); });
    }
    ~Stack()
    {
        // The stop request has to come before the join, which otherwise waits for a loop that goes
        // on running. The join in turn has to finish before the members are destroyed, as the
        // thread uses them.
        writer.requestStop();
        writerThread.join();
    }
    // Everything queued so far, once written.
    QList<QByteArray> sent()
    {
        // Gives up after 10 s with a warning only. The comparison in the calling test then fails
        // on whatever was written by that time.
        if (!QTest::qWaitFor([this] { return writer.isCommandsQueueEmpty(); }, 10000))
            qWarning("the writer did not finish");
        return transport.reports();
    }
};

// The pointer belongs to the array and is valid only while that array lives unchanged.
const unsigned char *data(const QByteArray &array)
{
    return reinterpret_cast<const unsigned char *>(array.constData());
}

// Shared by the functions that add rows and the tests that run them. A name added twice keeps the
// later operation, so two rows of one table must not share a name.
QMap<QString, Operation> &operations()
{
    static QMap<QString, Operation> table;
    return table;
}

void addRow(const char *name, Operation operation, QList<QByteArray> reports)
{
    operations().insert(name, std::move(operation));
    QTest::newRow(name) << QString(name) << reports;
}

// Has no column of expected reports: each such row expects false and an empty transport.
void addRefusal(const char *name, Operation operation)
{
    operations().insert(name, std::move(operation));
    QTest::newRow(name) << QString(name);
}

QByteArray hexOf(const QByteArray &prefixHex, const QByteArray &tail)
{
    // The prefix is hex text with optional spaces, the tail raw bytes. The result is filled with
    // zeros to 64 bytes and cut there if longer: "00 01 13" with 16 characters is 19 bytes and
    // gets 45 zeros.
    return (QByteArray::fromHex(QByteArray(prefixHex).replace(' ', "")) + tail).leftJustified(64, '\0', true);
}

} // namespace

Q_DECLARE_METATYPE(QList<QByteArray>)

class TestProtocolTallyvox : public QObject
{
    Q_OBJECT

private slots:
    void reportsOfEachOperation_data();
    void reportsOfEachOperation();
    void refusalsSendNothing_data();
    void refusalsSendNothing();
    void openSequenceInOrderWith40msGaps();
    void openWaitsForTheDevice();
    void openGivesUpAfter500Tries();
    void commandsWithoutADeviceAreRefused();
    void firmwareWaitPausesUntilTheWriterIsDone();
    void transportErrorsBecomeFalse();
    void firmwareVersionComesOnlyFromReports();
};

void TestProtocolTallyvox::reportsOfEachOperation_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QList<QByteArray>>("reports");
    // The bytes count from 1 to 60, all different and none zero, so a shifted, lost or padded byte
    // shows up in the comparison.
    const QByteArray sixty = []{ QByteArray b; for (int i = 0; i < 60; ++i) b.append(char(i + 1)); return b; }();

    // The low digit of each frequency byte is the place of the letter, A being 1 and D being 4.
    // The high digit is 2 for the first frequency and 4 for the second. The flag changes the last
    // byte: 03 for true, 05 for false.
    addRow("setFrequencies A B", [](ProtocolTallyvox &p) { return p.setFrequencies('A', 'B', true); },
           { reportFromHex("00 01 10 21 42 03") });
    addRow("setFrequencies D A", [](ProtocolTallyvox &p) { return p.setFrequencies('D', 'A', false); },
           { reportFromHex("00 01 10 24 41 05") });
    // Here both letters share one byte as its two hex digits, so B and C give BC.
    addRow("setFixedFrequencies B C", [](ProtocolTallyvox &p) { return p.setFixedFrequencies('B', 'C', true); },
           { reportFromHex("00 01 21 BC") });
    addRow("setFixedFrequencies D D", [](ProtocolTallyvox &p) { return p.setFixedFrequencies('D', 'D', true); },
           { reportFromHex("00 01 21 DD") });
    addRow("setEnableFixedFrequencies false", [](ProtocolTallyvox &p) { return p.setEnableFixedFrequencies(false); },
           { reportFromHex("00 01 21 00") });
    // Sends two reports: the one that stopRFActivity() sends, then the request with both
    // frequencies and the time, 30 s being 1E.
    addRow("soundFrequencies B C 30", [](ProtocolTallyvox &p) { return p.soundFrequencies('B', 'C', 30); },
           { reportFromHex("00 01 12"), reportFromHex("00 01 2A 22 43 1E") });
    // Three reports in a fixed order. Only the last byte of the second depends on the mode: 66
    // here, 67 for numeric, 68 for both short and long answers.
    addRow("startVotes multiple choice", [](ProtocolTallyvox &p) { return p.startVotes(IVoteConstants::MultipleChoice); },
           { reportFromHex("00 01 32"), reportFromHex("00 01 19 66"), reportFromHex("00 01 11") });
    addRow("startVotes numeric", [](ProtocolTallyvox &p) { return p.startVotes(IVoteConstants::Numeric); },
           { reportFromHex("00 01 32"), reportFromHex("00 01 19 67"), reportFromHex("00 01 11") });
    addRow("startVotes short answer", [](ProtocolTallyvox &p) { return p.startVotes(IVoteConstants::ShortAnswer); },
           { reportFromHex("00 01 32"), reportFromHex("00 01 19 68"), reportFromHex("00 01 11") });
    addRow("startVotes long answer", [](ProtocolTallyvox &p) { return p.startVotes(IVoteConstants::LongAnswer); },
           { reportFromHex("00 01 32"), reportFromHex("00 01 19 68"), reportFromHex("00 01 11") });
    addRow("prepareStopVotes", [](ProtocolTallyvox &p) { return p.prepareStopVotes(); },
           { reportFromHex("00 01 17 01 03 07") });
    addRow("stopVotes", [](ProtocolTallyvox &p) { return p.stopVotes(); },
           { reportFromHex("00 01 12"), reportFromHex("00 01 16") });
    // The ID passed in does not appear in the report.
    addRow("startLogin", [](ProtocolTallyvox &p) { return p.startLogin("A1B2C3D0"); }, { reportFromHex("00 01 16") });
    addRow("queryBaseFirmwareVersion", [](ProtocolTallyvox &p) { return p.queryBaseFirmwareVersion(); },
           { reportFromHex("00 01 17 04") });
    addRow("clearBaseStatusInfo", [](ProtocolTallyvox &p) { return p.clearBaseStatusInfo(); },
           { reportFromHex("00 01 17 05") });
    // This query and the status query send the same report, so the report alone does not tell
    // which one was asked.
    addRow("firmware version query", [](ProtocolTallyvox &p) { return p.sendQueryBaseFirmwareVersionRequest(); },
           { reportFromHex("00 01 15") });
    addRow("status query", [](ProtocolTallyvox &p) { return p.sendQueryBaseStatusRequest(); },
           { reportFromHex("00 01 15") });
    addRow("fixed frequency query", [](ProtocolTallyvox &p) { return p.sendQueryBaseFixedFrequencyRequest(); },
           { reportFromHex("00 01 22") });
    addRow("boot-loader query",
           [](ProtocolTallyvox &p) { return p.sendQueryBaseBootloaderModeWithOriginalInterfaceRequest(); },
           { reportFromHex("00 01 15 B1") });
    // Text is filled with spaces to the 16 columns of the display, so a shorter text overwrites
    // what a longer one left behind.
    addRow("display line 1 padded", [](ProtocolTallyvox &p) { return p.PrintToScreenDevice("Hello", 1); },
           { hexOf("00 01 13", "Hello           ") });
    addRow("display line 2 cut", [](ProtocolTallyvox &p) { return p.PrintToScreenDevice("0123456789ABCDEFGH", 2); },
           { hexOf("00 01 14", "0123456789ABCDEF") });
    addRow("display line 0 is the lower line", [](ProtocolTallyvox &p) { return p.PrintToScreenDevice("x", 0); },
           { hexOf("00 01 14", "x               ") });
    // Width is counted in bytes, not characters: these three characters take five bytes, so 11
    // spaces follow and not 13.
    addRow("display text as UTF-8 bytes", [](ProtocolTallyvox &p) { return p.PrintToScreenDevice("\xC3\xA9t\xC3\xA9", 1); },
           { hexOf("00 01 13", "\xC3\xA9t\xC3\xA9           ") });
    // "0" and the empty string both clear the ID with the report that clearInstructorRemoteId()
    // sends, and so skip the check of the eight digits.
    addRow("smart instructor ID 0 clears", [](ProtocolTallyvox &p) { return p.setSmartInstructorRemoteId("0"); },
           { reportFromHex("00 01 1F") });
    addRow("smart instructor ID empty clears", [](ProtocolTallyvox &p) { return p.setSmartInstructorRemoteId(""); },
           { reportFromHex("00 01 1F") });
    // The fourth byte is a check byte, the XOR of the other three: A1 ^ B2 ^ C3 = D0. It is
    // verified but not sent, so the report carries three bytes of the four.
    addRow("smart instructor ID", [](ProtocolTallyvox &p) { return p.setSmartInstructorRemoteId("A1B2C3D0"); },
           { reportFromHex("00 01 1E A1 B2 C3") });
    addRow("smart instructor ID lower case", [](ProtocolTallyvox &p) { return p.setSmartInstructorRemoteId("a1b2c3d0"); },
           { reportFromHex("00 01 1E A1 B2 C3") });
    addRow("instructor ID", [](ProtocolTallyvox &p) { return p.setInstructorRemoteId("12345670"); },
           { reportFromHex("00 01 1E 12 34 56") });
    addRow("getInstructorRemoteId", [](ProtocolTallyvox &p) { return p.getInstructorRemoteId(); },
           { reportFromHex("00 01 20") });
    addRow("clearInstructorRemoteId", [](ProtocolTallyvox &p) { return p.clearInstructorRemoteId(); },
           { reportFromHex("00 01 1F") });
    // Characters are translated to codes of the display: a space becomes 80, 2 becomes 82, H
    // becomes 92.
    addRow("welcome HI 2", [](ProtocolTallyvox &p) { return p.setWelcomeMessage("HI 2"); },
           { reportFromHex("00 01 29 92 93 80 82") });
    // Lower-case letters are neither refused nor raised to upper case. Each is sent as 80, the
    // code of a space.
    addRow("welcome lower case", [](ProtocolTallyvox &p) { return p.setWelcomeMessage("hi"); },
           { reportFromHex("00 01 29 80 80") });
    // The longest text accepted: 3 bytes of header and 60 of text make 63, which leaves one zero
    // at the end of the report. 61 characters are refused.
    addRow("welcome of 60 characters", [](ProtocolTallyvox &p) { return p.setWelcomeMessage(std::string(60, 'A')); },
           { hexOf("00 01 29", QByteArray(60, '\x8B')) });
    addRow("stopRFActivity", [](ProtocolTallyvox &p) { return p.stopRFActivity(); }, { reportFromHex("00 01 12") });
    addRow("resetBase", [](ProtocolTallyvox &p) { return p.resetBase(); }, { reportFromHex("00 01 18") });
    addRow("setEnabledCapabilities", [](ProtocolTallyvox &p) { return p.setEnabledCapabilities(); },
           { reportFromHex("00 01 32 00 00") });
    addRow("RF firmware checksum", [](ProtocolTallyvox &p) { return p.setRFMicroFirmwareCRC(0x12, 0x34, true); },
           { reportFromHex("00 01 17 0B 12 34") });
    // The first two arguments go ahead of the data in the order given, here 00 then 10.
    addRow("RF firmware record", [](ProtocolTallyvox &p) {
               const unsigned char record[] = { 1, 2, 3 };
               return p.setRFMicroFirmwareDataRecord(0x00, 0x10, record, 3, true);
           },
           { reportFromHex("00 01 17 0C 00 10 01 02 03") });
    // The largest record: 6 bytes of header and 57 of data make 63. The lambda holds a copy of
    // sixty because it stays in the static map after this function has returned.
    addRow("RF firmware record of 57 bytes", [sixty](ProtocolTallyvox &p) {
               return p.setRFMicroFirmwareDataRecord(0xAB, 0xCD, data(sixty), 57, true);
           },
           { hexOf("00 01 17 0C AB CD", sixty.left(57)) });
    addRow("RF download start", [](ProtocolTallyvox &p) { return p.startRFMicroFirmwareDownload(true); },
           { reportFromHex("00 01 17 5A") });
    addRow("RF download end", [](ProtocolTallyvox &p) { return p.endRFMicroFirmwareDownload(true); },
           { reportFromHex("00 01 17 A5") });
    addRow("USB update start", [](ProtocolTallyvox &p) { return p.startUSBMicroFirmwareUpdate(1, 2, 3, true); },
           { reportFromHex("00 01 40 01 02 03") });
    addRow("USB data block", [sixty](ProtocolTallyvox &p) { return p.setUSBMicroFirmwareDataBlock(data(sixty), 60, true); },
           { hexOf("00 01 41", sixty) });
    // A block may be shorter than 60 bytes. Just the bytes given follow the header.
    addRow("USB short data block", [](ProtocolTallyvox &p) {
               const unsigned char block[] = { 9, 8 };
               return p.setUSBMicroFirmwareDataBlock(block, 2, true);
           },
           { reportFromHex("00 01 41 09 08") });
    addRow("USB update end", [](ProtocolTallyvox &p) { return p.endUSBMicroFirmwareUpdate(4, 5, 6, true); },
           { reportFromHex("00 01 42 04 05 06") });
}

void TestProtocolTallyvox::reportsOfEachOperation()
{
    QFETCH(QString, name);
    QFETCH(QList<QByteArray>, reports);
    // A new stack for each row, so the reports read below come from this operation alone.
    Stack stack;
    QVERIFY(operations().value(name)(stack.protocol));
    const QList<QByteArray> sent = stack.sent();
    // Catches extra or missing reports, and keeps the loop below from reading past the end of
    // sent.
    QCOMPARE(sent.size(), reports.size());
    for (int i = 0; i < reports.size(); ++i)
        QCOMPARE(sent[i].toHex(' '), reports[i].toHex(' '));
}

void TestProtocolTallyvox::refusalsSendNothing_data()
{
    QTest::addColumn<QString>("name");
    // One byte more than the largest USB block, so the lengths 58 and 61 used below lie within
    // real memory and the refusal rests on the length alone.
    const QByteArray big(61, '\x01');
    addRefusal("frequency E", [](ProtocolTallyvox &p) { return p.setFrequencies('A', 'E', true); });
    addRefusal("frequency lower case", [](ProtocolTallyvox &p) { return p.setFrequencies('a', 'B', true); });
    addRefusal("fixed frequency E", [](ProtocolTallyvox &p) { return p.setFixedFrequencies('E', 'A', true); });
    // Only false is accepted by this call, as the table above shows. Turning the fixed frequencies
    // on takes setFixedFrequencies(), which names them.
    addRefusal("enable fixed frequencies", [](ProtocolTallyvox &p) { return p.setEnableFixedFrequencies(true); });
    // 0 and 31 lie just outside the accepted range, whose upper end, 30, is in the table above.
    addRefusal("listen 0 s", [](ProtocolTallyvox &p) { return p.soundFrequencies('A', 'B', 0); });
    addRefusal("listen 31 s", [](ProtocolTallyvox &p) { return p.soundFrequencies('A', 'B', 31); });
    addRefusal("listen on E", [](ProtocolTallyvox &p) { return p.soundFrequencies('E', 'B', 5); });
    // One digit away from the valid A1B2C3D0: the XOR of the first three bytes is D0, so D1 does
    // not match.
    addRefusal("instructor ID bad check byte", [](ProtocolTallyvox &p) { return p.setSmartInstructorRemoteId("A1B2C3D1"); });
    addRefusal("instructor ID short", [](ProtocolTallyvox &p) { return p.setSmartInstructorRemoteId("A1B2C3"); });
    addRefusal("instructor ID not hex", [](ProtocolTallyvox &p) { return p.setSmartInstructorRemoteId("G1B2C3D0"); });
    addRefusal("plain instructor ID bad", [](ProtocolTallyvox &p) { return p.setInstructorRemoteId("A1B2C3D1"); });
    addRefusal("welcome of 61 characters", [](ProtocolTallyvox &p) { return p.setWelcomeMessage(std::string(61, 'A')); });
    addRefusal("welcome of 100000 characters", [](ProtocolTallyvox &p) { return p.setWelcomeMessage(std::string(100000, 'A')); });
    // One byte over the limit of 57, where the header would leave no spare byte in the 64.
    addRefusal("RF record of 58 bytes", [big](ProtocolTallyvox &p) { return p.setRFMicroFirmwareDataRecord(0, 0, data(big), 58, true); });
    // A negative length has to be caught as such, since a test against the upper limit alone would
    // let it through.
    addRefusal("RF record of negative length", [big](ProtocolTallyvox &p) { return p.setRFMicroFirmwareDataRecord(0, 0, data(big), -1, true); });
    addRefusal("USB block of 61 bytes", [big](ProtocolTallyvox &p) { return p.setUSBMicroFirmwareDataBlock(data(big), 61, true); });
    addRefusal("USB block without data", [](ProtocolTallyvox &p) { return p.setUSBMicroFirmwareDataBlock(nullptr, 4, true); });
}

void TestProtocolTallyvox::refusalsSendNothing()
{
    QFETCH(QString, name);
    Stack stack;
    QVERIFY(!operations().value(name)(stack.protocol));
    // Looks at the queue right after the refusal. The next check then covers a command that the
    // writer might already have taken and written.
    QVERIFY(stack.writer.isCommandsQueueEmpty());
    QVERIFY(stack.sent().isEmpty());
}

void TestProtocolTallyvox::openSequenceInOrderWith40msGaps()
{
    Stack stack;
    QVERIFY(stack.protocol.openBase());
    // The comma operator runs sent() first for its wait and drops the result. Only then are the
    // writes read, this time with their times.
    const QList<RecordingTransport::Write> writes = (stack.sent(), stack.transport.writes());
    const QList<QByteArray> expected = {
        reportFromHex("00 01 12"),
        reportFromHex("00 01 16"),
        hexOf("00 01 13", "Tallyvox System "),
        hexOf("00 01 14", "                "),
        reportFromHex("00 01 2E"),
        reportFromHex("00 01 32 00 00"),
        reportFromHex("00 01 15"),
        reportFromHex("00 01 17 04"),
    };
    QCOMPARE(writes.size(), expected.size());
    for (int i = 0; i < expected.size(); ++i) {
        QCOMPARE(writes[i].report.toHex(' '), expected[i].toHex(' '));
        // Times are in microseconds: the first report goes out at 0, the second at 40000, the
        // eighth at 280000.
        QCOMPARE(writes[i].at.count(), qint64(i) * 40000);
    }
    // Eight pauses for eight reports: the writer pauses after each write, the last one included,
    // which is why the first is at 0.
    QCOMPARE(stack.writerSleeper.count(40, 'm'), 8);
    QCOMPARE(stack.transport.requestedDepth, 8192ul);
    QCOMPARE(stack.protocolSleeper.count(100, 'm'), 1); // the pause before opening
}

void TestProtocolTallyvox::openWaitsForTheDevice()
{
    Stack stack;
    stack.transport.ready = false;
    // Plays a device that becomes ready during the third pause of 40 ms. Testing the value keeps
    // the single 100 ms pause before opening out of the count.
    stack.protocolSleeper.onSleep = [&](const FakeSleeper::Call &call) {
        if (call.value == 40 && stack.protocolSleeper.count(40, 'm') == 3)
            stack.transport.ready = true;
    };
    QVERIFY(stack.protocol.openBase());
    QCOMPARE(stack.protocolSleeper.count(40, 'm'), 3);
    QCOMPARE(stack.sent().size(), 8);
}

void TestProtocolTallyvox::openGivesUpAfter500Tries()
{
    Stack stack;
    stack.transport.ready = false;
    QVERIFY(!stack.protocol.openBase());
    QCOMPARE(stack.protocolSleeper.count(40, 'm'), 500);
    // 100 ms before opening and 500 pauses of 40 ms make 20100 ms, or 20100000 microseconds on the
    // fake clock.
    QCOMPARE(stack.protocolSleeper.now().count(), qint64(100 + 500 * 40) * 1000); // about 20 s
    QVERIFY(stack.sent().isEmpty());
}

void TestProtocolTallyvox::commandsWithoutADeviceAreRefused()
{
    Stack stack;
    stack.transport.ready = false;
    QVERIFY(!stack.protocol.setFrequencies('A', 'B', true));
    QVERIFY(!stack.protocol.startVotes(IVoteConstants::MultipleChoice));
    QVERIFY(!stack.protocol.stopVotes());
    QVERIFY(!stack.protocol.PrintToScreenDevice("x", 1));
    QVERIFY(!stack.protocol.startRFMicroFirmwareDownload(true)); // returns, does not wait
    // Swaps the two conditions: the device now reports ready but is not attached. Either one
    // missing is enough for a refusal.
    stack.transport.attached = false;
    stack.transport.ready = true;
    QVERIFY(!stack.protocol.setWelcomeMessage("HI"));
    QVERIFY(!stack.protocol.setInstructorRemoteId("A1B2C3D0"));
    QVERIFY(!stack.protocol.pingBasePlug());
    QVERIFY(stack.sent().isEmpty());
}

// Regression: the firmware operations spun on the writer's flag without
// pausing. They must pause between polls and return only after the writer.
void TestProtocolTallyvox::firmwareWaitPausesUntilTheWriterIsDone()
{
    Stack stack;
    std::mutex mutex;
    std::condition_variable condition;
    bool release = false;
    // Runs on the writer's thread and holds it in the pause after its first write until release is
    // set. The report is then out while the writer still counts as busy, the state in which the
    // firmware call must keep waiting.
    stack.writerSleeper.onSleep = [&](const FakeSleeper::Call &) {
        std::unique_lock<std::mutex> lock(mutex);
        condition.wait(lock, [&] { return release; });
    };
    // Written by the updater thread and read by this one, hence atomic. result is stored first, so
    // whoever sees returned set also sees the final result.
    std::atomic<bool> returned{false};
    std::atomic<bool> result{false};
    // The call blocks until the writer is done, so it needs a thread of its own while this one
    // watches and then releases the writer.
    std::thread updater([&] {
        result = stack.protocol.startUSBMicroFirmwareUpdate(1, 2, 3, true);
        returned = true;
    });
    // Written, its pause not over; meanwhile the protocol keeps pausing.
    QTRY_COMPARE(stack.transport.writes().size(), 1);
    // Three pauses of 10 ms show a loop that sleeps between its polls. There can be more, as the
    // fake sleeps go by quickly.
    QTRY_VERIFY(stack.protocolSleeper.count(10, 'm') >= 3);
    QVERIFY(!returned.load());
    QCOMPARE(stack.transport.writes().size(), 1);
    {
        // release changes under the mutex that guards the waiting condition, so the writer cannot
        // miss the wake-up between its test and its wait.
        std::lock_guard<std::mutex> lock(mutex);
        release = true;
        condition.notify_all();
    }
    // Comes after the release, without which the updater would not finish and the join would
    // block.
    updater.join();
    QVERIFY(result.load());
    QVERIFY(stack.writer.isCommandsQueueEmpty());
}

void TestProtocolTallyvox::transportErrorsBecomeFalse()
{
    // Throws from both device queries, so each call below meets the exception at whichever of them
    // it asks first. It has to come back as false and not leave the protocol.
    class ThrowingTransport : public RecordingTransport
    {
    public:
        bool deviceIsReady() override { throw UsbClickerException("gone"); }
        bool isDeviceConnected(bool &) override { throw UsbClickerException("gone"); }
    };
    FakeSleeper sleeper;
    ThrowingTransport transport;
    // Built by hand without a writer thread, as these calls fail before there is anything to
    // write.
    WriterBaseLoop writer(&transport, &sleeper, 64);
    SpecificationCollectionTallyvox1479F03Rev7 table(&transport, &writer);
    ProtocolTallyvox protocol(&sleeper, &table, nullptr);
    QVERIFY(!protocol.setFrequencies('A', 'B', true));
    QVERIFY(!protocol.pingBasePlug());
    QVERIFY(!protocol.openBase());
    QVERIFY(!protocol.startVotes(IVoteConstants::Numeric));
    QVERIFY(!protocol.setWelcomeMessage("HI"));
}

void TestProtocolTallyvox::firmwareVersionComesOnlyFromReports()
{
    Stack stack;
    // Starts at a value other than 0, to show that the call resets its output even when it returns
    // false.
    unsigned int version = 99;
    QVERIFY(!stack.protocol.getBaseFirmwareVersion(version));
    QCOMPARE(version, 0u);
    // stopLogin() also returns false and, as the next check shows, sends nothing.
    QVERIFY(!stack.protocol.stopLogin());
    QVERIFY(stack.sent().isEmpty());
}

QTEST_GUILESS_MAIN(TestProtocolTallyvox)
#include "tst_protocoltallyvox.moc"
