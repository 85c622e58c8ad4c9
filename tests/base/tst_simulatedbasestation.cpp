/*
 * Runs the real protocol and writer against a simulated base station and compares the raw 64-byte
 * reports it sends back. A protocol call queues commands, the writer thread sends them to the
 * base, and the base changes its state and queues replies, which SimStack::replies() collects.
 * Since sending happens on another thread, a test calls replies() before it looks at state that a
 * queued command should have changed. Key presses, faults and unplugging are triggered directly on
 * the base.
 */
#include "base/protocoltallyvox.h"
#include "base/settingsapi.h"
#include "base/simulatedbasestation.h"
#include "base/specificationcollectiontallyvox1479f03rev7.h"

#include "recordingtransport.h"

#include <QtTest>

#include <atomic>
#include <thread>

namespace {

// The protocol and writer over a simulated base, opened.
struct SimStack
{
    FakeSleeper protocolSleeper;
    FakeSleeper writerSleeper;
    // Order matters here: the writer and table hold pointers to the base, and the protocol to the
    // table and settings, so each must be declared after what it points to. Destruction then runs
    // in reverse.
    SimulatedBaseStation base;
    WriterBaseLoop writer{ &base, &writerSleeper, 64 };
    SpecificationCollectionTallyvox1479F03Rev7 table{ &base, &writer };
    SettingsAPI settings;
    ProtocolTallyvox protocol{ &protocolSleeper, &table, &settings };
    std::thread writerThread;

    explicit SimStack(bool open = true)
    {
        // Started in the constructor body, when the members the thread uses have all been built.
        writerThread = std::thread([this] { writer.run(); });
        base.setListeningTimeScale(0);
        if (open) {
            // The result is kept for the test to check. Draining the replies and clearing the
            // written reports lets a test start without traces of the opening; passing false
            // leaves the base closed so that a test can watch the opening itself.
            protocolOk = protocol.openBase();
            replies();
            base.clearWrittenReports();
        }
    }
    ~SimStack()
    {
        // The stop request must come before the join, or run() would have no reason to end. Both
        // must happen here, before the members the thread uses are destroyed.
        writer.requestStop();
        writerThread.join();
    }
    // Every input report waiting, once the writer has sent what was queued.
    QList<QByteArray> replies()
    {
        // Waits up to ten seconds while Qt events keep running. A timeout just logs a warning, and
        // the reports that have arrived so far are still returned, so the caller's comparison
        // shows what is absent.
        if (!QTest::qWaitFor([this] { return writer.isCommandsQueueEmpty(); }, 10000))
            qWarning("the writer did not finish");
        QList<QByteArray> result;
        while (base.pendingInputReports() > 0) {
            unsigned char buffer[64] = {};
            // A timeout of 0 is enough because the loop has just seen a pending report.
            base.getInputReportTimeOut(buffer, 64, nullptr, nullptr, 0);
            result << QByteArray(reinterpret_cast<const char *>(buffer), 64);
        }
        return result;
    }
    bool protocolOk = false;
};

QList<QByteArray> hexReports(std::initializer_list<const char *> hex)
{
    // The strings give just the leading bytes of a report. The comparison is against full 64-byte
    // buffers, so reportFromHex has to fill up the rest.
    QList<QByteArray> result;
    for (const char *h : hex)
        result << reportFromHex(h);
    return result;
}

void compareReports(const QList<QByteArray> &actual, const QList<QByteArray> &expected)
{
    // Hex text makes a mismatch readable in the test log. A failing QCOMPARE returns from this
    // helper alone, so the calling test is marked as failed but carries on with its next line.
    QStringList a, e;
    for (const QByteArray &r : actual)
        a << QString::fromLatin1(r.toHex(' '));
    for (const QByteArray &r : expected)
        e << QString::fromLatin1(r.toHex(' '));
    QCOMPARE(a, e);
}

// The fourth byte of an id is the XOR of the first three: A1 ^ B2 = 13 and 13 ^ C3 = D0. The
// instructor's works out the same way, 12 ^ 34 ^ 56 = 70. Vote reports carry the first three bytes
// without it.
const char *kStudent = "A1B2C3D0";
const char *kInstructor = "12345670";

} // namespace

class TestSimulatedBaseStation : public QObject
{
    Q_OBJECT

private slots:
    void openSequenceIsAnswered();
    void radioSettingsAreKeptAndReported();
    void pollStartsAndStops();
    void keyPresses_data();
    void keyPresses();
    void studentRemotesAreHeardOnlyDuringAPoll();
    void instructorKeysAreHeardOutsideAPoll();
    void batchPacksRecordsIntoFullReports();
    void reportFaults();
    void failingWriteChangesNothing();
    void unknownCommandAndBadCheckByte();
    void unplugFailsABlockedReadAndReplugRestarts();
    void listeningFindsFreeAndOccupiedPairs();
    void bootLoaderQuery();
};

void TestSimulatedBaseStation::openSequenceIsAnswered()
{
    SimStack stack(false);
    QVERIFY(stack.base.isPlugged());
    QVERIFY(!stack.base.isOpen());
    stack.base.setFirmwareVersion(4, 2);
    QVERIFY(stack.protocol.openBase());
    QByteArray information = reportFromHex("02 18 04");
    // The information report holds the firmware version set above, 4 and 2, at offsets 26 and 27.
    information[26] = 4;
    information[27] = 2;
    compareReports(stack.replies(), hexReports({ "01 12 AA", "01 16 AA", "01 2E AA", "01 32 AA",
                                                 "01 15 00 00 04 02 21 41", "01 17 AA" })
                                            << information);
    QVERIFY(stack.base.isOpen());
    QVERIFY(stack.base.isInLoginMode());
    QVERIFY(!stack.base.isVoting());
    QCOMPARE(stack.base.displayLine(1), std::string("Tallyvox System "));
    QCOMPARE(stack.base.displayLine(2), std::string(16, ' '));
    // Eight reports went out but seven came back, so written reports and replies can't be paired
    // one to one.
    QCOMPARE(stack.base.writtenReports().size(), std::size_t(8));
}

void TestSimulatedBaseStation::radioSettingsAreKeptAndReported()
{
    SimStack stack;
    QVERIFY(stack.protocolOk);
    QVERIFY(stack.protocol.setFrequencies('B', 'C', true));
    QVERIFY(stack.protocol.setFixedFrequencies('B', 'C', true));
    QVERIFY(stack.protocol.sendQueryBaseFixedFrequencyRequest());
    QVERIFY(stack.protocol.setSmartInstructorRemoteId(kInstructor));
    QVERIFY(stack.protocol.getInstructorRemoteId());
    QVERIFY(stack.protocol.setWelcomeMessage("HI 2"));
    QVERIFY(stack.protocol.sendQueryBaseStatusRequest());
    QVERIFY(stack.protocol.PrintToScreenDevice("02:05 NUM     12", 1));
    QVERIFY(stack.protocol.PrintToScreenDevice("  5  4  0  3  0", 2));
    // An accepted command is acknowledged as 01, its code, AA, while queries return data. Fixed
    // pair B and C is packed as the hex digits BC. In the status reply the letters sit in the low
    // half of the last two bytes: 22 43 for B and C, against 21 41 for A and A after opening. The
    // two screen prints produce no reply.
    compareReports(stack.replies(), hexReports({ "01 10 AA", "01 21 AA", "01 22 BC", "01 1E AA",
                                                 "01 20 01 12 34 56", "01 29 AA",
                                                 "01 15 00 00 04 02 22 43" }));
    QCOMPARE(stack.base.frequencies(), std::string("BC"));
    QCOMPARE(int(stack.base.fixedFrequencyCode()), 0xBC);
    QCOMPARE(stack.base.instructorRemoteId(), std::string(kInstructor));
    QCOMPARE(stack.base.welcomeText(), std::string("HI 2"));
    QCOMPARE(stack.base.displayLine(1), std::string("02:05 NUM     12"));
    // The text sent has 15 characters and the display line is filled with a blank to its width of
    // 16.
    QCOMPARE(stack.base.displayLine(2), std::string("  5  4  0  3  0 "));

    QVERIFY(stack.protocol.setEnableFixedFrequencies(false));
    QVERIFY(stack.protocol.clearInstructorRemoteId());
    // Called for its waiting, not its result: both commands above are merely queued until the
    // writer has sent them.
    stack.replies();
    QCOMPARE(int(stack.base.fixedFrequencyCode()), 0);
    QCOMPARE(stack.base.instructorRemoteId(), std::string());
}

void TestSimulatedBaseStation::pollStartsAndStops()
{
    SimStack stack;
    QVERIFY(stack.protocol.startVotes(IVoteConstants::Numeric));
    // Starting a poll takes three acknowledged commands in this order and stopping it takes two,
    // the same 12 and 16 that begin the opening sequence.
    compareReports(stack.replies(), hexReports({ "01 32 AA", "01 19 AA", "01 11 AA" }));
    QVERIFY(stack.base.isVoting());
    QCOMPARE(int(stack.base.voteModeCode()), 0x67);
    QVERIFY(stack.protocol.stopVotes());
    compareReports(stack.replies(), hexReports({ "01 12 AA", "01 16 AA" }));
    QVERIFY(!stack.base.isVoting());
    QVERIFY(stack.base.isInLoginMode());
}

void TestSimulatedBaseStation::keyPresses_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("input");
    QTest::addColumn<QByteArray>("report");
    // After 02 30 come the report number, the length of what follows, the key code, three id bytes
    // and the vote number. Length 05 covers 81 A1 B2 C3 00; choices A to F run from 81 to 86.
    QTest::newRow("multiple choice A") << "mc" << "A" << reportFromHex("02 30 00 05 81 A1 B2 C3 00");
    QTest::newRow("multiple choice F") << "mc" << "F" << reportFromHex("02 30 00 05 86 A1 B2 C3 00");
    // Each digit takes half a byte and is stored plus 2, with 1 as filler: 12.5 gives 3, 4, 7 and
    // then 1s. A minus sign is D, so -3 starts with D5. The point takes no half-byte; the byte
    // after the digits changes with it.
    QTest::newRow("numeric 12.5") << "nu" << "12.5" << reportFromHex("02 30 00 0A 87 A1 B2 C3 34 71 11 11 20 00");
    QTest::newRow("numeric -3") << "nu" << "-3" << reportFromHex("02 30 00 0A 87 A1 B2 C3 D5 11 11 11 0F 00");
    QTest::newRow("numeric 1234567.8")
            << "nu" << "1234567.8" << reportFromHex("02 30 00 0A 87 A1 B2 C3 34 56 78 9A 0E 00");
    // Letters are stored as their place in the alphabet plus 2: H is the 8th, giving 0A, and E the
    // 5th, giving 07. Eight places are sent, the unused ones filled with 01.
    QTest::newRow("text HELLO") << "an" << "HELLO"
                                << reportFromHex("02 30 00 0D 88 A1 B2 C3 0A 07 0E 0E 11 01 01 01 00");
    // Three characters take two places: A is 03, and the dot together with B becomes the one code
    // 81.
    QTest::newRow("text with dotted code") << "an" << "A.B"
                                           << reportFromHex("02 30 00 0D 88 A1 B2 C3 03 81 01 01 01 01 01 01 00");
    // Ten characters don't fit eight places, so the record uses key code 8B with sixteen. Its
    // length is 15 hex, or 21: the key code, three id bytes, sixteen places and the vote number.
    QTest::newRow("long text") << "an" << "ABCDEFGHI0"
                               << reportFromHex("02 30 00 15 8B A1 B2 C3 03 04 05 06 07 08 09 0A 0B 22 "
                                                "01 01 01 01 01 01 00");
}

void TestSimulatedBaseStation::keyPresses()
{
    QFETCH(QString, kind);
    QFETCH(QString, input);
    QFETCH(QByteArray, report);
    // QtTest runs this function once per data row, and a new stack each time makes report and vote
    // numbers start at 00, as the rows expect.
    SimStack stack;
    // The poll is multiple choice for every row, so the base must also accept numeric and text
    // presses in that mode.
    QVERIFY(stack.protocol.startVotes(IVoteConstants::MultipleChoice));
    stack.replies();
    const std::string text = input.toStdString();
    bool taken = false;
    if (kind == "mc")
        taken = stack.base.pressMultipleChoice(kStudent, text[0]);
    else if (kind == "nu")
        taken = stack.base.pressNumeric(kStudent, text);
    else
        taken = stack.base.pressAlphanumeric(kStudent, text);
    QVERIFY(taken);
    compareReports(stack.replies(), { report });
}

void TestSimulatedBaseStation::studentRemotesAreHeardOnlyDuringAPoll()
{
    SimStack stack;
    QVERIFY(!stack.base.pressMultipleChoice(kStudent, 'A'));
    QVERIFY(stack.replies().isEmpty());
    QVERIFY(stack.protocol.startVotes(IVoteConstants::MultipleChoice));
    stack.replies();
    QVERIFY(!stack.base.pressMultipleChoice("A1B2C3D1", 'A')); // bad check byte
    QVERIFY(!stack.base.pressMultipleChoice(kStudent, 'G'));
    // A number can't begin with the point, and nine digits exceed the eight half-bytes available.
    // For text, lower case is refused, and so are 17 characters where sixteen places are the
    // limit.
    QVERIFY(!stack.base.pressNumeric(kStudent, ".5"));
    QVERIFY(!stack.base.pressNumeric(kStudent, "123456789"));
    QVERIFY(!stack.base.pressAlphanumeric(kStudent, "hello"));
    QVERIFY(!stack.base.pressAlphanumeric(kStudent, std::string(17, 'A')));
    QVERIFY(stack.replies().isEmpty());
    QVERIFY(stack.base.pressMultipleChoice(kStudent, 'B'));
    QVERIFY(stack.base.pressMultipleChoice(kStudent, 'C'));
    // The refused presses used up no numbers: the first accepted one is still report 0 and vote 0.
    compareReports(stack.replies(), hexReports({ "02 30 00 05 82 A1 B2 C3 00", "02 30 01 05 83 A1 B2 C3 01" }));
}

void TestSimulatedBaseStation::instructorKeysAreHeardOutsideAPoll()
{
    SimStack stack;
    QVERIFY(!stack.base.pressInstructorKey(SimulatedBaseStation::InstructorKey::A)); // none set
    QVERIFY(stack.protocol.setSmartInstructorRemoteId(kInstructor));
    stack.replies();
    QVERIFY(stack.base.pressInstructorKey(SimulatedBaseStation::InstructorKey::A));
    QVERIFY(stack.base.pressInstructorKey(SimulatedBaseStation::InstructorKey::Left));
    QVERIFY(stack.base.pressInstructorKey(SimulatedBaseStation::InstructorKey::Up));
    // No poll is running, yet the keys are reported under the id just set. Report and vote numbers
    // go up by one per key, whatever the kind of record.
    compareReports(stack.replies(),
                   hexReports({ "02 30 00 05 81 12 34 56 00",
                                "02 30 01 0D 88 12 34 56 1F 1F 23 23 2A 2A 23 23 01",
                                "02 30 02 0D 88 12 34 56 1F 1F 01 01 2A 2A 01 01 02" }));
}

void TestSimulatedBaseStation::batchPacksRecordsIntoFullReports()
{
    SimStack stack;
    QVERIFY(stack.protocol.startVotes(IVoteConstants::MultipleChoice));
    stack.replies();
    stack.base.beginBatch();
    // A multiple choice record is 5 bytes and a 64-byte report has 60 left after its 4-byte head,
    // so twelve records fill the first report and the 13th needs a second one.
    for (int i = 0; i < 13; ++i)
        QVERIFY(stack.base.pressMultipleChoice(kStudent, 'A'));
    stack.base.endBatch();
    const QList<QByteArray> reports = stack.replies();
    QCOMPARE(reports.size(), 2);
    QCOMPARE(int(uchar(reports[0][3])), 60);
    QCOMPARE(int(uchar(reports[1][2])), 1);
    QCOMPARE(int(uchar(reports[1][3])), 5);
    QCOMPARE(int(uchar(reports[1][8])), 12); // the 13th vote number
}

void TestSimulatedBaseStation::reportFaults()
{
    SimStack stack;
    QVERIFY(stack.protocol.startVotes(IVoteConstants::MultipleChoice));
    stack.replies();
    auto press = [&] { QVERIFY(stack.base.pressMultipleChoice(kStudent, 'A')); };
    press();                                  // report 0, vote 0
    // Each fault is armed before a press and spent by it. The dropped report still uses up its
    // numbers, which is how a receiver can notice the gap: the next report carries 02 and vote 02.
    stack.base.dropNextVoteReport(); press(); // report 1 lost, vote 1
    stack.base.duplicateNextVoteReport(); press(); // report 2 twice, vote 2
    // The number passed over is 3, so the report goes out as 4 while the vote number moves on
    // normally. The next line does the reverse: report 5 follows in order but vote 4 is left out.
    stack.base.skipNextReportNumber(); press();    // report 4, vote 3
    stack.base.skipNextVoteNumber(); press();      // report 5, vote 5
    // Just the length byte is altered; the 5-byte record behind it is intact.
    stack.base.corruptNextLengthByte(0xFF); press(); // report 6 claims 255 bytes
    stack.base.injectUnknownReport();
    compareReports(stack.replies(), hexReports({ "02 30 00 05 81 A1 B2 C3 00",
                                                 "02 30 02 05 81 A1 B2 C3 02",
                                                 "02 30 02 05 81 A1 B2 C3 02",
                                                 "02 30 04 05 81 A1 B2 C3 03",
                                                 "02 30 05 05 81 A1 B2 C3 05",
                                                 "02 30 06 FF 81 A1 B2 C3 06",
                                                 "02 77 13 37" }));
}

void TestSimulatedBaseStation::failingWriteChangesNothing()
{
    SimStack stack;
    stack.base.failNextWrites(1);
    QVERIFY(stack.protocol.setFrequencies('C', 'D', true)); // queued; the write fails later
    QVERIFY(stack.protocol.setFixedFrequencies('C', 'D', true));
    // The failed write is neither answered nor sent again, so the one reply belongs to the second
    // command and the base keeps its old pair AA.
    compareReports(stack.replies(), hexReports({ "01 21 AA" }));
    QCOMPARE(stack.base.frequencies(), std::string("AA"));
    QCOMPARE(int(stack.base.fixedFrequencyCode()), 0xCD);
}

void TestSimulatedBaseStation::unknownCommandAndBadCheckByte()
{
    SimStack stack;
    // These two reports go straight to the base, past the protocol and the writer, since the
    // protocol isn't asked to build such commands.
    unsigned char unknown[64] = { 0x00, 0x01, 0x26 };
    QVERIFY(stack.base.sendOutputReport(unknown));
    unsigned char badCheck[64] = { 0x00, 0x01, 0x10, 0x22, 0x43, 0x00 };
    QVERIFY(stack.base.sendOutputReport(badCheck));
    // Both sends return true because that tells of delivery, not acceptance. The unknown command
    // gets no reply at all, while the bad check byte is answered with 00 in the place of AA and
    // the frequencies stay unchanged.
    compareReports(stack.replies(), hexReports({ "01 10 00" }));
    QCOMPARE(stack.base.frequencies(), std::string("AA"));
}

void TestSimulatedBaseStation::unplugFailsABlockedReadAndReplugRestarts()
{
    SimStack stack;
    QVERIFY(stack.protocol.setFrequencies('B', 'D', true));
    QVERIFY(stack.protocol.startVotes(IVoteConstants::MultipleChoice));
    // Empties the input queue so that the reader below finds no waiting report and has to block.
    stack.replies();
    QVERIFY(stack.base.isVoting());

    // -1 means the read hasn't returned, 0 that it failed and 1 that it delivered a report.
    std::atomic<int> readResult{-1};
    std::thread reader([&] {
        unsigned char buffer[64];
        readResult = stack.base.getInputReportTimeOut(buffer, 64, nullptr, nullptr, 60000) ? 1 : 0;
    });
    // The reader may or may not be inside its read by now; it has to fail in both cases.
    stack.base.unplug();
    reader.join();
    QCOMPARE(readResult.load(), 0);

    // Preset to true so that the false checked below must come from the call. The return value
    // says the query worked, and the connection state comes back through the argument.
    bool connected = true;
    QVERIFY(stack.base.isDeviceConnected(connected));
    QVERIFY(!connected);
    QVERIFY(!stack.base.init());
    QVERIFY(!stack.base.deviceIsReady());
    // Unlike a write that fails later, a missing base is reported at once by the protocol call
    // itself.
    QVERIFY(!stack.protocol.setFrequencies('A', 'B', true)); // nothing to talk to
    QVERIFY(!stack.base.pressMultipleChoice(kStudent, 'A'));

    stack.base.plug();
    QVERIFY(stack.base.isDeviceConnected(connected));
    QVERIFY(connected);
    QVERIFY(stack.protocol.openBase());
    stack.replies();
    // After replugging and opening again the poll is gone and the welcome line is back, but the
    // frequencies set before the unplugging are kept.
    QVERIFY(!stack.base.isVoting());
    QCOMPARE(stack.base.frequencies(), std::string("BD"));
    QCOMPARE(stack.base.displayLine(1), std::string("Tallyvox System "));
}

void TestSimulatedBaseStation::listeningFindsFreeAndOccupiedPairs()
{
    SimStack stack;
    stack.base.setFrequencyPairInUse("BC", true);
    QVERIFY(stack.protocol.soundFrequencies('B', 'C', 5));
    QVERIFY(stack.protocol.soundFrequencies('A', 'A', 5));
    // Each listening request is acknowledged twice before its result. The pair marked as in use
    // gives 2B followed by its letters in ASCII, 42 43 for B and C; the free pair gives 2C with no
    // letters.
    compareReports(stack.replies(), hexReports({ "01 12 AA", "01 2A AA", "02 2B 42 43", "01 12 AA",
                                                 "01 2A AA", "02 2C" }));
}

void TestSimulatedBaseStation::bootLoaderQuery()
{
    SimStack stack;
    QVERIFY(stack.protocol.sendQueryBaseBootloaderModeWithOriginalInterfaceRequest());
    compareReports(stack.replies(), hexReports({ "01 15 00 00 04 02 21 41" }));
    stack.base.setBootloaderMode(true);
    QVERIFY(stack.protocol.sendQueryBaseBootloaderModeWithOriginalInterfaceRequest());
    // The same request is answered under the same code 15 in both modes, so the bytes after it
    // tell them apart: B1 here, the normal status data above.
    compareReports(stack.replies(), hexReports({ "01 15 B1" }));
}

QTEST_GUILESS_MAIN(TestSimulatedBaseStation)
#include "tst_simulatedbasestation.moc"
