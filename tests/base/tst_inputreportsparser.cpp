// The input-report parser: vote reports into votes of the current poll, with
// the report- and vote-number rules, instructor keys into commands, and the
// base's other reports into base-management calls.
#include "base/basedataevents.h"
#include "base/inputreportsparser.h"
#include "base/irawdata.h"
#include "base/rawdataelement.h"
#include "base/settingsapi.h"
#include "registration/capturebasecodesession.h"
#include "session/ivoteelement.h"
#include "support/fakevotesessionstack.h"
#include "support/tempworkingfolder.h"

#include "countingpoll.h"
#include "recordingbasemanagement.h"

#include <QtTest>

#include <boost/date_time/posix_time/posix_time.hpp>

#include <thread>

namespace {

InputReport report(const char *hex, std::size_t size = InputReport::kLength)
{
    // Short input is padded with zeros to size and longer input is cut to it, so size alone
    // decides how many bytes the parser is given.
    const QByteArray bytes = QByteArray::fromHex(QByteArray(hex).replace(' ', "")).leftJustified(int(size), '\0', true);
    return InputReport::fromBytes(reinterpret_cast<const unsigned char *>(bytes.constData()), size,
                                  boost::posix_time::microsec_clock::local_time());
}

// One multiple-choice record of remote A1 B2 C3 with the given key and vote number.
QByteArray mcRecord(char key, int voteNumber)
{
    // The first byte carries the key: 'C' gives 0x81 + 2 = 0x83. With the three ID bytes and the
    // vote number a record is five bytes long.
    return QByteArray::fromHex(QByteArrayLiteral("81A1B2C3")).replace(0, 1, QByteArray(1, char(0x81 + key - 'A')))
           + QByteArray(1, char(voteNumber));
}

// Builds a full 64-byte report: 02 30, the report number, the count of record bytes, then the
// records and zeros. A lengthByte of 0 or more replaces the true count, which lets a test claim
// more or fewer bytes than it supplies.
InputReport voteReport(int reportNumber, const QByteArray &records, int lengthByte = -1)
{
    QByteArray bytes = QByteArray::fromHex("0230");
    bytes += char(reportNumber);
    bytes += char(lengthByte >= 0 ? lengthByte : records.size());
    bytes += records;
    bytes = bytes.leftJustified(64, '\0', true);
    return InputReport::fromBytes(reinterpret_cast<const unsigned char *>(bytes.constData()), 64,
                                  boost::posix_time::microsec_clock::local_time());
}

struct Rig
{
    TempWorkingFolder folder; // losses are written to the error log
    RecordingBaseManagement management;
    SettingsAPI settings;
    IRawData queue;
    BaseDataEvents dataEvents;
    // The parser is given pointers to the members above, so they have to be declared first: they
    // are then built before it and destroyed after it.
    InputReportsParser parser{ nullptr, &queue, &dataEvents, &management, &settings };
    CountingPoll poll;
};

// The last byte, 70, is the XOR of 12, 34 and 56. Records carry only the three ID bytes, and the
// parser compares the completed ID.
const char *kInstructor = "12345670";

} // namespace

class TestInputReportsParser : public QObject
{
    Q_OBJECT
private slots:
    void workedExampleMultipleChoice();
    void workedExampleNumericKeepsThePointAndDropsEmptyPlaces();
    void numericAnswers_data();
    void numericAnswers();
    void alphanumericAnswers_data();
    void alphanumericAnswers();
    void recordKinds();
    void emptyReportCountsAsAReport();
    void repeatedReportIsDroppedOnceAVoteWasTaken();
    void reportNumberGaps_data();
    void reportNumberGaps();
    void voteNumberGapIsSignalledAndTheVoteKept();
    void unknownRecordEndsTheReport();
    void lengthByteBeyondTheReportStopsAtItsEnd_data();
    void lengthByteBeyondTheReportStopsAtItsEnd();
    void recordCutByTheLengthIsIgnored();
    void withoutPollVotesAreDroppedAndKeysStillCommand();
    void instructorKeys_data();
    void instructorKeys();
    void instructorKeysAreDroppedDuringCapture();
    void managementReports_data();
    void managementReports();
    void truncatedManagementReportIsIgnored();
    void pollStartedReplyStartsAPreparedPoll();
    void lateStartReplyDoesNotReopenAStoppedPoll();
    void pollStartedReplyRestartsTheNumbering();
    void initializeParserForgetsTheNumbers();
    void finishedStatusTimerStopsThePoll();
    void listenWaitHandlesInArrivalOrderAndStops();
    void replacedPollIsNeverTouchedAgain();
};

// The length byte 05 announces one record. 81 is key A, the ID A1 B2 C3 is completed by its XOR,
// D0, and 2A is vote number 42. The expected text holds ID, answer, question type and vote number.
void TestInputReportsParser::workedExampleMultipleChoice()
{
    Rig rig;
    rig.parser.setVoteSession(&rig.poll);
    rig.parser.handleReport(report("02 30 07 05 81 A1 B2 C3 2A"));
    QCOMPARE(rig.poll.votes(), QStringList{ "A1B2C3D0 A 102 42" });
    QVERIFY(rig.management.calls().isEmpty());
}

void TestInputReportsParser::workedExampleNumericKeepsThePointAndDropsEmptyPlaces()
{
    Rig rig;
    rig.parser.setVoteSession(&rig.poll);
    // The length 0A covers one numeric record of ten bytes: the kind 87, three ID bytes, four
    // digit bytes, the point byte 1F and vote number 2B, which is 43.
    rig.parser.handleReport(report("02 30 01 0A 87 A1 B2 C3 00 00 03 04 1F 2B"));
    // The point goes after the two empty places; they never reach the answer.
    QCOMPARE(rig.poll.votes(), QStringList{ "A1B2C3D0 1.2 103 43" });
    const std::string answer = rig.poll.getAllVotes().first()->getVoteAnswer();
    // The empty places must be removed and not merely hidden: a zero character inside the string
    // would spoil later comparisons with the plain text.
    QCOMPARE(answer.find('\0'), std::string::npos);
}

void TestInputReportsParser::numericAnswers_data()
{
    QTest::addColumn<QByteArray>("digits");
    QTest::addColumn<int>("point");
    QTest::addColumn<QString>("answer");
    // A nibble n is the (n - 1)-th of " 0123456789E-^": digit d is d + 2.
    QTest::newRow("worked example") << QByteArray("\x00\x00\x03\x04", 4) << 0x1F << "1.2";
    // 34 56 11 11 holds the nibbles 3 4 5 6 and four times 1, which read as 1 2 3 4 and four
    // blanks. Blanks are characters of the answer and are kept at its end.
    QTest::newRow("no point 0F") << QByteArray("\x34\x56\x11\x11", 4) << 0x0F << "1234    ";
    QTest::newRow("no point 8X") << QByteArray("\x34\x56\x11\x11", 4) << 0x83 << "1234    ";
    // The same digits with the point after the second place. In the next row the high nibble 4
    // puts it after the first.
    QTest::newRow("point 2X") << QByteArray("\x34\x56\x11\x11", 4) << 0x20 << "12.34    ";
    QTest::newRow("point 4X") << QByteArray("\x34\x56\x11\x11", 4) << 0x4A << "1.234    ";
    // With a high nibble of 0 the low one places the point: 7 after the fourth place, E after the
    // seventh, F nowhere.
    QTest::newRow("point 07") << QByteArray("\x34\x56\x71\x11", 4) << 0x07 << "1234.5   ";
    QTest::newRow("point 0E") << QByteArray("\x34\x56\x78\x9A", 4) << 0x0E << "1234567.8";
    // The text is shorter than the point's place, so the point is left out and not appended.
    QTest::newRow("point beyond the text") << QByteArray("\x00\x00\x00\x03", 4) << 0x0E << "1";
    // D is the minus sign and C the exponent: D 3 4 C 5 reads as -12E3, and the three nibbles of 1
    // add blanks.
    QTest::newRow("minus and exponent") << QByteArray("\xD3\x4C\x51\x11", 4) << 0x0F << "-12E3   ";
    // Taken nibble by nibble this is F 3 0 F 4 0 F F, of which only 3 and 4 produce characters.
    QTest::newRow("nibbles 0 and F give nothing") << QByteArray("\xF3\x0F\x40\xFF", 4) << 0x0F << "12";
    QTest::newRow("caret") << QByteArray("\xE3\x11\x11\x11", 4) << 0x0F << "^1      ";
}

void TestInputReportsParser::numericAnswers()
{
    QFETCH(QByteArray, digits);
    QFETCH(int, point);
    QFETCH(QString, answer);
    const std::string text = InputReportsParser::convertNumericAnswer(
            reinterpret_cast<const unsigned char *>(digits.constData()), static_cast<unsigned char>(point));
    QCOMPARE(QString::fromStdString(text), answer);
}

void TestInputReportsParser::alphanumericAnswers_data()
{
    QTest::addColumn<QByteArray>("codes");
    QTest::addColumn<QString>("answer");
    // Letters run from code 03 for A to 1C for Z, and code 01 is a blank.
    QTest::newRow("letters") << QByteArray("\x03\x04\x1C\x01\x01\x01\x01\x01", 8) << "ABZ     ";
    // Digits start at 22 for 0 and end at 2B for 9. The letter E has a second code, 21, besides
    // its place in the alphabet.
    QTest::newRow("signs and digits") << QByteArray("\x1E\x1F\x21\x22\x2B\x2C\x2D\x2E", 8) << "+-E09=_^";
    QTest::newRow("blanks at 1, 2, 29") << QByteArray("\x03\x02\x1D\x03", 4) << "A  A";
    // Each code from 80 up stands for a point and a character together. Letters start at 80 here
    // and not at 83, so clearing the top bit does not give the plain code: 80 is ".A", while plain
    // A is 03.
    QTest::newRow("point codes") << QByteArray("\x80\x99\x9B\xA2\xAB", 5) << ".A.Z.+.0.9";
    // Codes 00, 20 and 2F have no character and leave no gap, so the two letters move together.
    QTest::newRow("code 0 places give nothing") << QByteArray("\x00\x03\x20\x2F\x03", 5) << "AA";
    // Both codes have the point but no character for it, and the point alone is kept.
    QTest::newRow("point with no character keeps the point") << QByteArray("\x9A\xA0", 2) << "..";
    QTest::newRow("beyond the tables gives nothing") << QByteArray("\x30\x7F\xB0\xFF\x03", 5) << "A";
}

void TestInputReportsParser::alphanumericAnswers()
{
    QFETCH(QByteArray, codes);
    QFETCH(QString, answer);
    const std::string text = InputReportsParser::convertAlphaNumericAnswer(
            reinterpret_cast<const unsigned char *>(codes.constData()), codes.size());
    QCOMPARE(QString::fromStdString(text), answer);
    // A code without a character must add nothing at all, not a zero byte that the comparison
    // above might not make obvious.
    QCOMPARE(text.find('\0'), std::string::npos);
}

void TestInputReportsParser::recordKinds()
{
    Rig rig;
    rig.parser.setVoteSession(&rig.poll);
    // F, a numeric, an 8-code and a 16-code text record, back to back.
    rig.parser.handleReport(report("02 30 01 31"
                                   " 86 00 00 01 10"
                                   " 87 00 00 02 00 00 00 36 0F 11"
                                   " 88 00 00 03 0A 11 0F 07 01 01 01 01 12"
                                   " 8B 00 00 04 03 03 03 03 03 03 03 03 03 03 03 03 03 03 03 2B 13"));
    // The length 31 is 49 bytes: 5 for the key, 10 for the number, 13 for eight codes and 21 for
    // sixteen. Each record's start follows from the sizes before it, so a wrong size for one kind
    // would garble those behind it.
    QCOMPARE(rig.poll.votes(), (QStringList{ "00000101 F 102 16", "00000202 14 103 17",
                                             "00000303 HOME     104 18", "00000404 AAAAAAAAAAAAAAA9 104 19" }));
    // Vote numbers 10 to 13 run on across the four kinds; they share one sequence.
    QCOMPARE(rig.poll.votesLost.load(), 0);
}

void TestInputReportsParser::emptyReportCountsAsAReport()
{
    Rig rig;
    rig.parser.setVoteSession(&rig.poll);
    rig.parser.handleReport(report("02 30 05 00"));
    QCOMPARE(rig.poll.voteCount(), 0);
    // 6 follows 5: no loss; a vote in it is taken.
    rig.parser.handleReport(voteReport(6, mcRecord('B', 1)));
    QCOMPARE(rig.poll.voteCount(), 1);
    // Had the empty report been skipped without noting its number, no predecessor would be known
    // here and a gap could not be told from a proper sequence.
    QCOMPARE(rig.poll.reportsLost.load(), 0);
}

void TestInputReportsParser::repeatedReportIsDroppedOnceAVoteWasTaken()
{
    Rig rig;
    rig.parser.setVoteSession(&rig.poll);
    // Before the first vote a repeat is processed again.
    rig.parser.handleReport(report("02 30 09 00"));
    // Number 9 was already seen, but in a report without a vote, so its vote is still taken.
    rig.parser.handleReport(voteReport(9, mcRecord('A', 1)));
    QCOMPARE(rig.poll.voteCount(), 1);
    // Now a vote was taken: the same report number again is a repeat.
    rig.parser.handleReport(voteReport(9, mcRecord('A', 1)));
    QCOMPARE(rig.poll.voteCount(), 1);
    rig.parser.handleReport(voteReport(10, mcRecord('C', 2)));
    QCOMPARE(rig.poll.voteCount(), 2);
    QCOMPARE(rig.poll.reportsLost.load(), 0);
    // The dropped repeat leaves the sequences alone: report 10 follows 9 and vote 2 follows 1, so
    // neither counter moves.
    QCOMPARE(rig.poll.votesLost.load(), 0);
}

void TestInputReportsParser::reportNumberGaps_data()
{
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("second");
    QTest::addColumn<int>("lost");
    QTest::newRow("consecutive") << 0x41 << 0x42 << 0;
    QTest::newRow("wraps FF to 00") << 0xFF << 0x00 << 0;
    QTest::newRow("one missing") << 0x05 << 0x07 << 1;
    // Going back from 5 to 3 also counts 1. The counter tells how often the sequence broke, not
    // how many numbers lie between.
    QTest::newRow("backwards") << 0x05 << 0x03 << 1;
}

void TestInputReportsParser::reportNumberGaps()
{
    QFETCH(int, first);
    QFETCH(int, second);
    QFETCH(int, lost);
    Rig rig;
    rig.parser.setVoteSession(&rig.poll);
    rig.parser.handleReport(voteReport(first, mcRecord('A', 1)));
    // Vote numbers 1 and 2 are consecutive, so only the report numbers differ from row to row.
    rig.parser.handleReport(voteReport(second, mcRecord('B', 2)));
    QCOMPARE(rig.poll.reportsLost.load(), lost);
    QCOMPARE(rig.poll.hasLostReports(), lost > 0);
    // A gap is noted, but it does not cost the vote in the report that revealed it.
    QCOMPARE(rig.poll.voteCount(), 2);
}

void TestInputReportsParser::voteNumberGapIsSignalledAndTheVoteKept()
{
    Rig rig;
    rig.parser.setVoteSession(&rig.poll);
    // Vote number 11 is missing between 10 and 12, which gives one loss while both votes are kept.
    rig.parser.handleReport(voteReport(1, mcRecord('A', 0x10) + mcRecord('B', 0x12)));
    QCOMPARE(rig.poll.votesLost.load(), 1);
    QVERIFY(rig.poll.hasLostVotes());
    QCOMPARE(rig.poll.voteCount(), 2);
    // Wrapping FF to 00 is no loss.
    rig.parser.handleReport(voteReport(2, mcRecord('A', 0x13) + mcRecord('A', 0xFF)));
    QCOMPARE(rig.poll.votesLost.load(), 2);
    rig.parser.handleReport(voteReport(3, mcRecord('A', 0x00)));
    QCOMPARE(rig.poll.votesLost.load(), 2);
}

void TestInputReportsParser::unknownRecordEndsTheReport()
{
    Rig rig;
    rig.parser.setVoteSession(&rig.poll);
    // The size of a record follows from its first byte. 89 is no known kind, so the start of the
    // next record cannot be found and the valid key B behind it is given up.
    rig.parser.handleReport(voteReport(1, mcRecord('A', 1) + QByteArray::fromHex("8900000100") + mcRecord('B', 2)));
    QCOMPARE(rig.poll.votes(), QStringList{ "A1B2C3D0 A 102 1" });
}

void TestInputReportsParser::lengthByteBeyondTheReportStopsAtItsEnd_data()
{
    QTest::addColumn<int>("lengthByte");
    QTest::addColumn<int>("received");
    QTest::addColumn<int>("votes");
    // Twelve 5-byte records fill bytes 4 to 63 exactly.
    QTest::newRow("FF, full report") << 0xFF << 64 << 12;
    // The records fill 60 bytes, which is 3C; 3D claims one byte more than the report holds.
    QTest::newRow("3D, one byte too many") << 0x3D << 64 << 12;
    // 24 bytes received less the 4 of the header leave room for four records of five bytes.
    QTest::newRow("FF, cut after 4 records") << 0xFF << 24 << 4;
    QTest::newRow("FF, header only") << 0xFF << 4 << 0;
}

// Regression: the length byte was trusted, so a report claiming up to 255
// record bytes was decoded past the end of its 64 bytes.
void TestInputReportsParser::lengthByteBeyondTheReportStopsAtItsEnd()
{
    QFETCH(int, lengthByte);
    QFETCH(int, received);
    QFETCH(int, votes);
    Rig rig;
    rig.parser.setVoteSession(&rig.poll);
    QByteArray bytes = QByteArray::fromHex("0230 01") + char(lengthByte);
    // Vote numbers count up from 0, so a skipped or repeated record among those decoded would show
    // as a lost vote below.
    for (int i = 0; i < 12; ++i)
        bytes += mcRecord('A' + i % 5, i);
    QCOMPARE(bytes.size(), 64);
    bytes.truncate(received);
    // An element of exactly the received size, so that a read beyond it shows.
    RawDataElement element;
    element.setRawData(reinterpret_cast<const unsigned char *>(bytes.constData()), std::uint32_t(received), nullptr);
    rig.parser.handleReport(InputReport::fromElement(element));
    QCOMPARE(rig.poll.voteCount(), votes);
    // Counted once per report, however far its length byte reaches beyond the received bytes.
    QCOMPARE(rig.parser.overlongReports(), 1ul);
    QCOMPARE(rig.poll.votesLost.load(), 0);
    // All records carry the same ID, so a record put together from bytes outside the report would
    // most likely stand out.
    for (IVoteElement *vote : rig.poll.getAllVotes())
        QCOMPARE(vote->getClickerID(), std::string("A1B2C3D0"));
}

void TestInputReportsParser::recordCutByTheLengthIsIgnored()
{
    Rig rig;
    rig.parser.setVoteSession(&rig.poll);
    // N = 8: the first record fits, the second would end at byte 13.
    rig.parser.handleReport(voteReport(1, mcRecord('A', 1) + mcRecord('B', 2), 8));
    QCOMPARE(rig.poll.votes(), QStringList{ "A1B2C3D0 A 102 1" });
    // A length of 8 lies well inside the 64 bytes. Only a length byte pointing past the received
    // bytes counts as overlong, not a record cut off by it.
    QCOMPARE(rig.parser.overlongReports(), 0ul);
}

void TestInputReportsParser::withoutPollVotesAreDroppedAndKeysStillCommand()
{
    Rig rig;
    rig.parser.setInstructorRemoteId(kInstructor);
    // One report carries a voter's key A and the instructor's key D. Without a poll the first is
    // dropped and the second still becomes a command.
    rig.parser.handleReport(voteReport(1, mcRecord('A', 1) + QByteArray::fromHex("8412345603")));
    QCOMPARE(rig.management.calls(), QStringList{ "key 12345670 D" });
    rig.parser.setVoteSession(&rig.poll);
    rig.parser.handleReport(voteReport(2, mcRecord('B', 4)));
    // Only the new vote is there: the one that arrived before the poll was set has not been held
    // back for it.
    QCOMPARE(rig.poll.voteCount(), 1);
}

void TestInputReportsParser::instructorKeys_data()
{
    QTest::addColumn<QByteArray>("record");
    QTest::addColumn<QString>("key");
    QTest::newRow("A") << QByteArray::fromHex("8112345601") << "A";
    QTest::newRow("F") << QByteArray::fromHex("8612345601") << "F";
    // Special keys come as eight-character text records. 1F is a minus sign, 23 the digit 1 and 2A
    // the digit 8, which together spell --118811.
    QTest::newRow("left") << QByteArray::fromHex("88123456 1F1F2323 2A2A2323 01") << "--118811";
    QTest::newRow("up") << QByteArray::fromHex("88123456 1F1F0101 2A2A0101 01") << "--  88  ";
}

void TestInputReportsParser::instructorKeys()
{
    QFETCH(QByteArray, record);
    QFETCH(QString, key);
    Rig rig;
    rig.parser.setInstructorRemoteId(kInstructor);
    rig.parser.setVoteSession(&rig.poll);
    rig.parser.handleReport(voteReport(1, record));
    QCOMPARE(rig.management.calls(), QStringList{ "key 12345670 " + key });
    // A record from the instructor's remote becomes a command only; it does not also count as a
    // vote in the running poll.
    QCOMPARE(rig.poll.voteCount(), 0);
}

void TestInputReportsParser::instructorKeysAreDroppedDuringCapture()
{
    Rig rig;
    // The instructor ID comes from the settings facade at construction.
    rig.settings.setInstructorRemoteIdInit(kInstructor);
    // The rig's own parser was built before the ID was set and does not know it, so this test
    // needs a parser made afterwards.
    InputReportsParser parser(nullptr, &rig.queue, &rig.dataEvents, &rig.management, &rig.settings);
    CaptureBaseCodeSession capture(nullptr, nullptr);
    parser.setVoteSession(&capture);
    parser.handleReport(voteReport(1, QByteArray::fromHex("8112345601") + mcRecord('C', 2)));
    QVERIFY(rig.management.calls().isEmpty());
    // The instructor's record is dropped altogether: it gives no command and is not captured
    // either, leaving only the other remote.
    QCOMPARE(capture.getAllVotes().size(), 1);
    QCOMPARE(capture.getAllVotes().first()->getClickerID(), std::string("A1B2C3D0"));
}

void TestInputReportsParser::managementReports_data()
{
    QTest::addColumn<QByteArray>("hex");
    QTest::addColumn<QStringList>("calls");
    // What the controller then reads as the base's firmware (0: unchanged).
    QTest::addColumn<int>("version");
    // Bytes 2 to 7 are passed on unchanged as the status. Bytes 4 and 5 are the firmware, 4.2, and
    // bytes 6 and 7 the frequencies, 21 and 42 or 33 and 66 in decimal. The version joins the
    // firmware bytes: 4 * 256 + 2 = 0x0402.
    QTest::newRow("version, frequencies, status")
            << QByteArray("01 15 00 00 04 02 21 42")
            << QStringList{ "firmware 4 2", "frequency 33 66", "status 0 0 4 2 33 66" } << 0x0402;
    // AA in byte 2 is an answer without status data: nothing is called and the version stays as it
    // was.
    QTest::newRow("status AA") << QByteArray("01 15 AA") << QStringList{} << 0;
    // B1, or 177, in byte 2 changes the reading: firmware and frequency are reported as zeros and
    // the version is not updated, while the six raw bytes still go out as status.
    QTest::newRow("boot loader") << QByteArray("01 15 B1 07 08 09 0A 0B")
                                 << QStringList{ "firmware 0 0", "frequency 0 0", "status 177 7 8 9 10 11" } << 0;
    // With 03 01 in bytes 2 and 3 the firmware is read from there and the frequencies from bytes 4
    // and 5, two places earlier than in the first row.
    QTest::newRow("older layout") << QByteArray("01 15 03 01 22 43 00 00")
                                  << QStringList{ "firmware 3 1", "frequency 34 67", "status 3 1 34 67 0 0" } << 0x0301;
    QTest::newRow("baseband ack") << QByteArray("01 17 AA") << QStringList{ "basebandAck" } << 0;
    // The kind alone is not enough: without AA in byte 2 no acknowledgement is passed on.
    QTest::newRow("17 without ack") << QByteArray("01 17 00") << QStringList{} << 0;
    QTest::newRow("fixed frequency") << QByteArray("01 22 AB") << QStringList{ "fixed 171" } << 0;
    QTest::newRow("poll stopped") << QByteArray("01 12 AA") << QStringList{} << 0;
    QTest::newRow("1E 1F 20") << QByteArray("01 1E AA") << QStringList{} << 0;
    QTest::newRow("frequency in use") << QByteArray("02 2B 41 42 00 00 00 00 00 01")
                                      << QStringList{ "occupied 41 42 00 00 00 00 00 01" } << 0;
    QTest::newRow("frequency free") << QByteArray("02 2C") << QStringList{ "free" } << 0;
    QTest::newRow("information") << QByteArray("02 18 04") << QStringList{} << 0;
    QTest::newRow("record ack") << QByteArray("02 18 0E") << QStringList{ "recordAck" } << 0;
    QTest::newRow("unknown kind") << QByteArray("02 77 13 37") << QStringList{} << 0;
    // Kind 15 with plausible data, but under class 05. Both leading bytes have to match before
    // anything is read.
    QTest::newRow("unknown class") << QByteArray("05 15 00 00 04 02") << QStringList{} << 0;
}

void TestInputReportsParser::managementReports()
{
    QFETCH(QByteArray, hex);
    QFETCH(QStringList, calls);
    QFETCH(int, version);
    Rig rig;
    // No poll is set here, so these reports must be handled without one.
    rig.parser.handleReport(report(hex.constData()));
    QCOMPARE(rig.management.calls(), calls);
    QCOMPARE(rig.parser.getBaseFirmwareVersion(), version);
}

void TestInputReportsParser::truncatedManagementReportIsIgnored()
{
    Rig rig;
    // The status needs bytes 0 to 7 and only seven bytes were received, so the firmware is not
    // taken from it although both of its bytes are there.
    rig.parser.handleReport(report("01 15 00 00 04 02 21", 7));
    // This kind keeps the version in bytes 26 and 27, which a report of 20 bytes does not reach.
    rig.parser.handleReport(report("02 18 04", 20));
    QVERIFY(rig.management.calls().isEmpty());
    QCOMPARE(rig.parser.getBaseFirmwareVersion(), 0);
    // The full reports are read.
    QByteArray information = QByteArray::fromHex("021804").leftJustified(64, '\0');
    information[26] = 4;
    information[27] = 2;
    rig.parser.handleReport(InputReport::fromBytes(reinterpret_cast<const unsigned char *>(information.constData()),
                                                   64, {}));
    QCOMPARE(rig.parser.getBaseFirmwareVersion(), 0x0402);
}

void TestInputReportsParser::pollStartedReplyStartsAPreparedPoll()
{
    Rig rig;
    rig.poll.setVoteStatus(IVoteSessionMutators::Prepared);
    rig.parser.setVoteSession(&rig.poll);
    rig.parser.handleReport(report("01 11 AA"));
    // The AA reply moves the poll from prepared to started; no other call in this test does.
    QCOMPARE(rig.poll.getVoteStatus(), IVoteSessionMutators::Started);
}

// Regression: the base's acknowledgement of the start arrives about 150 ms
// after the poll was started; a poll stopped by then was set back to started.
void TestInputReportsParser::lateStartReplyDoesNotReopenAStoppedPoll()
{
    CountingVoteEvents events;
    Rig rig;
    FakePoll poll(1, IVoteConstants::MultipleChoice, false, &events, nullptr);
    poll.setVoteStatus(IVoteSessionMutators::Started);
    poll.setVoteStatus(IVoteSessionMutators::Stopping);
    rig.parser.setVoteSession(&poll);
    rig.parser.handleReport(report("01 11 AA"));
    // The reply moves a poll on only from an earlier stage, so one that is already stopping keeps
    // its status.
    QCOMPARE(poll.getVoteStatus(), IVoteSessionMutators::Stopping);
    // A started poll is not announced a second time either.
    FakePoll running(2, IVoteConstants::MultipleChoice, false, &events, nullptr);
    running.setVoteStatus(IVoteSessionMutators::Started);
    rig.parser.setVoteSession(&running);
    rig.parser.handleReport(report("01 11 AA"));
    // Both starts come from the test's own setVoteStatus calls, one for each poll. A third would
    // mean that the reply had started one of them again.
    QCOMPARE(events.started.load(), 2);
}

void TestInputReportsParser::pollStartedReplyRestartsTheNumbering()
{
    Rig rig;
    rig.parser.setVoteSession(&rig.poll);
    rig.parser.handleReport(voteReport(0x20, mcRecord('A', 0x50)));
    // Drops the remembered report and vote numbers. Without that, 20 to 03 and 50 to 07 would
    // count as a lost report and a lost vote.
    rig.parser.handleReport(report("01 11 AA"));
    // A new poll's numbers start wherever the base is: no loss.
    rig.parser.handleReport(voteReport(0x03, mcRecord('A', 0x07)));
    QCOMPARE(rig.poll.reportsLost.load(), 0);
    QCOMPARE(rig.poll.votesLost.load(), 0);
    // Only the numbering starts afresh; the vote taken before the reply stays in the poll.
    QCOMPARE(rig.poll.voteCount(), 2);
}

void TestInputReportsParser::initializeParserForgetsTheNumbers()
{
    Rig rig;
    rig.parser.setVoteSession(&rig.poll);
    rig.parser.handleReport(voteReport(0x20, mcRecord('A', 0x50)));
    rig.parser.initializeParser();
    // The same report number after a vote would normally be dropped as a repeat, and 50 to 90
    // would count as a lost vote.
    rig.parser.handleReport(voteReport(0x20, mcRecord('B', 0x90)));
    QCOMPARE(rig.poll.voteCount(), 2); // not taken for a repeat
    QCOMPARE(rig.poll.reportsLost.load(), 0);
    QCOMPARE(rig.poll.votesLost.load(), 0);
}

void TestInputReportsParser::finishedStatusTimerStopsThePoll()
{
    Rig rig;
    rig.parser.setVoteSession(&rig.poll);
    // A cancelled timer also runs its handler, with operation_aborted as the error. The handler
    // must then leave the poll alone, so the status is still Created.
    rig.parser.fireTimedFinishedStatus(boost::asio::error::operation_aborted);
    QCOMPARE(rig.poll.getVoteStatus(), IVoteSessionMutators::Created);
    // An empty error code means that the time really ran out, and the poll is stopped.
    rig.parser.fireTimedFinishedStatus(boost::system::error_code());
    QCOMPARE(rig.poll.getVoteStatus(), IVoteSessionMutators::Stopped);
}

void TestInputReportsParser::listenWaitHandlesInArrivalOrderAndStops()
{
    Rig rig;
    rig.parser.setVoteSession(&rig.poll);
    std::thread parserThread([&] { rig.parser.listenWait(); });
    QStringList expected;
    // 300 reports take the one-byte numbers past FF: report 256 carries 00 again and must count
    // neither as a gap nor as a repeat.
    for (int i = 0; i < 300; ++i) {
        const InputReport r = voteReport(i & 0xFF, mcRecord('A' + i % 5, i & 0xFF));
        auto element = std::make_unique<RawDataElement>();
        element->setRawData(r.bytes.data(), 64, nullptr);
        // The element moves into the queue, so a new one is made for each report.
        rig.queue.appendAndWake(std::move(element), rig.dataEvents);
        expected << QStringLiteral("A1B2C3D0 %1 102 %2").arg(QChar('A' + i % 5)).arg(i & 0xFF);
    }
    // Waits until the parser thread has added the last vote; the list is compared only when it no
    // longer grows.
    QTRY_COMPARE(rig.poll.added.load(), 300);
    QCOMPARE(rig.poll.votes(), expected);
    // listenWait() returns only after a stop is requested, so the join below would otherwise never
    // finish.
    rig.parser.requestStop();
    parserThread.join();
    QCOMPARE(rig.poll.votesLost.load(), 0);
    QCOMPARE(rig.poll.reportsLost.load(), 0);
}

void TestInputReportsParser::replacedPollIsNeverTouchedAgain()
{
    Rig rig;
    auto first = std::make_unique<CountingPoll>();
    rig.parser.setVoteSession(first.get());
    std::atomic<bool> done{false};
    std::thread parserThread([&] { rig.parser.listenWait(); });
    std::thread feeder([&] {
        int i = 0;
        while (!done.load()) {
            {
                // Keeps the queue short: the parser is not the one being measured.
                std::unique_lock<std::mutex> lock(rig.dataEvents.mutex());
                if (rig.queue.size() > 1000) {
                    // Unlocked before yielding, so that the parser can get at the queue and
                    // shorten it.
                    lock.unlock();
                    std::this_thread::yield();
                    continue;
                }
            }
            const InputReport r = voteReport(i & 0xFF, mcRecord('A', i & 0xFF));
            auto element = std::make_unique<RawDataElement>();
            element->setRawData(r.bytes.data(), 64, nullptr);
            rig.queue.appendAndWake(std::move(element), rig.dataEvents);
            ++i;
        }
    });
    // Makes sure that the parser is busy with votes for the first poll when it is replaced; an
    // idle parser would prove nothing.
    QTRY_VERIFY(first->added.load() > 100);
    // Once setVoteSession returns, the old poll may be destroyed.
    rig.parser.setVoteSession(&rig.poll);
    // The feeder is still running, so a parser that kept the old pointer would soon use a
    // destroyed poll.
    first.reset();
    // Shows that the parser carried on with the new poll and did not simply stop at the change.
    QTRY_VERIFY(rig.poll.added.load() > 100);
    // The feeder ends first and the parser after it; both are joined before the rig they use goes
    // out of scope.
    done = true;
    feeder.join();
    rig.parser.requestStop();
    parserThread.join();
}

QTEST_GUILESS_MAIN(TestInputReportsParser)
#include "tst_inputreportsparser.moc"
