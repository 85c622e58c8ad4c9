// The HID base's input reports decoded into driver events, from report fixtures.

#include "base/driver/tallyvox2.h"
#include "eventrecorder.h"

#include <QtTest>

#include <vector>

using Bytes = std::vector<unsigned char>;
// Lets addColumn and QFETCH carry Bytes values. The macro has to stand at global scope, ahead of
// the first use of the type as a test column.
Q_DECLARE_METATYPE(Bytes)

namespace {

// Remote 12 34 56 has check byte 0x70.
const unsigned char kRemote[4] = { 0x12, 0x34, 0x56, 0x70 };
const unsigned char kInstructor[4] = { 0x01, 0x02, 0x03, 0x00 };

// Builds a 64-byte report: a four-byte header, the records, then zeros. Byte 3 holds the length of
// the records alone, so one choice record gives length 5 and occupies bytes 4 to 8. Records must
// total at most 60 bytes, or the resize cuts them while the length byte still counts them.
Bytes report(unsigned char sequence, const Bytes &records)
{
    Bytes bytes = { 0x02, 0x30, sequence, static_cast<unsigned char>(records.size()) };
    bytes.insert(bytes.end(), records.begin(), records.end());
    bytes.resize(64, 0);
    return bytes;
}

// The type byte is the letter's ASCII code plus 0x40, so 'A' (0x41) gives 0x81 and 'F' gives 0x86.
// The fourth ID byte, the check byte, is not part of a record.
Bytes choice(char letter, unsigned char sequence, const unsigned char *id = kRemote)
{
    return { static_cast<unsigned char>(letter + 0x40), id[0], id[1], id[2], sequence };
}

// The callers pass four digit bytes, which makes a ten-byte record.
Bytes numeric(std::initializer_list<unsigned char> digits, unsigned char point, unsigned char sequence)
{
    Bytes record = { 0x87, kRemote[0], kRemote[1], kRemote[2] };
    record.insert(record.end(), digits);
    record.push_back(point);
    record.push_back(sequence);
    return record;
}

// Eight codes make a 13-byte record of type 0x88; another count is sent as 0x8B, which the tests
// use with 16 codes.
Bytes shortAnswer(std::initializer_list<unsigned char> codes, unsigned char sequence, const unsigned char *id = kRemote)
{
    Bytes record = { static_cast<unsigned char>(codes.size() == 8 ? 0x88 : 0x8B), id[0], id[1], id[2] };
    record.insert(record.end(), codes);
    record.push_back(sequence);
    return record;
}

// Takes the left side by value so that sums of several records can be chained into one report.
Bytes operator+(Bytes a, const Bytes &b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

} // namespace

// Calls the decoder directly, with no device opened. The tests read the recorded events as soon as
// feed() returns, so they rely on the decoder calling its sink before it returns.
class TestTallyvox2Decoder : public QObject
{
    Q_OBJECT

private:
    Tallyvox2Api *m_api = nullptr;
    EventRecorder m_events;

    void feed(const Bytes &bytes) { tallyvox2_api_on_report(m_api, bytes.data(), static_cast<int>(bytes.size())); }

private slots:
    // Qt runs this before each data row as well as each test, so no row inherits the sequence
    // numbers of the one before.
    void init()
    {
        m_api = tallyvox2_api_create();
        QVERIFY(m_api);
        m_events.clear();
        tallyvox2_api_reset_decoder(m_api, EventRecorder::sink, &m_events);
    }
    void cleanup() { tallyvox2_api_destroy(m_api); }

    void textAnswers_data()
    {
        QTest::addColumn<Bytes>("record");
        QTest::addColumn<QString>("text");
        // Digits 0x23 0x45 0x11 0x11 with point code 0x40 (position 2).
        QTest::newRow("numeric with point") << numeric({ 0x23, 0x45, 0x11, 0x11 }, 0x40, 1) << "0.123    ";
        QTest::newRow("numeric without point") << numeric({ 0x23, 0x45, 0x11, 0x11 }, 0x0F, 1) << "0123    ";
        QTest::newRow("numeric single-nibble bytes") << numeric({ 0x03, 0x04, 0x05, 0x0C }, 0x0F, 1) << "123E";
        // 0x40 puts the point second in the text and 0x20 puts it third, here behind both digits.
        // 0x0F in the other rows adds none.
        QTest::newRow("numeric point after last digit") << numeric({ 0x03, 0x04, 0x00, 0x00 }, 0x20, 1) << "12.";
        // Nibble 3 gives '1', then the zero low nibble stops the text although 0x45 follows. A
        // zero high nibble, as in 0x03 above, is passed over instead.
        QTest::newRow("numeric zero nibble ends the text") << numeric({ 0x30, 0x45, 0x11, 0x11 }, 0x0F, 1) << "1";
        QTest::newRow("numeric signs") << numeric({ 0xDE, 0xC3, 0x11, 0x11 }, 0x0F, 1) << "-^E1    ";
        QTest::newRow("short answer") << shortAnswer({ 3, 4, 5, 34, 35, 44, 45, 1 }, 1) << "ABC01=_ ";
        // A dotted code yields two characters, so eight codes become ten: 0x80 gives ".A" and 0xA2
        // gives ".0".
        QTest::newRow("short answer dotted") << shortAnswer({ 0x80, 0xA2, 3, 3, 3, 3, 3, 3 }, 1) << ".A.0AAAAAA";
        // Codes 60 and 0xC0 are skipped without ending the text: the B after them and the four
        // spaces still arrive.
        QTest::newRow("short answer code outside the tables") << shortAnswer({ 3, 60, 0xC0, 4, 1, 1, 1, 1 }, 1)
                                                              << "AB    ";
        QTest::newRow("long short answer")
                << shortAnswer({ 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18 }, 1) << "ABCDEFGHIJKLMNOP";
    }
    void textAnswers()
    {
        QFETCH(Bytes, record);
        QFETCH(QString, text);
        feed(report(1, record));
        const auto events = m_events.events();
        QCOMPARE(events.size(), size_t(1));
        QCOMPARE(events[0].type, int32_t(TALLYVOX_EVENT_TEXT_ANSWER));
        // The comparison covers four bytes though the record carried three: the decoder has to
        // supply the check byte 0x70 itself.
        QVERIFY(std::memcmp(events[0].data, kRemote, 4) == 0);
        QCOMPARE(QString::fromLatin1(EventRecorder::text(events[0])), text);
        QCOMPARE(events[0].data[131], static_cast<unsigned char>(0));
    }

    void choiceAnswerCodes()
    {
        feed(report(1, choice('A', 1) + choice('E', 2) + choice('F', 3)));
        const auto events = m_events.events();
        QCOMPARE(events.size(), size_t(3));
        // A to E count up from 1, but F breaks the run and is reported as 128.
        const int32_t expected[] = { 1, 5, 128 };
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(events[i].type, int32_t(TALLYVOX_EVENT_CHOICE_ANSWER));
            QCOMPARE(EventRecorder::code(events[i]), expected[i]);
            QVERIFY(std::memcmp(events[i].data, kRemote, 4) == 0);
        }
    }

    void reportSequence_data()
    {
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("second");
        QTest::addColumn<bool>("gap");
        QTest::newRow("next") << 5 << 6 << false;
        QTest::newRow("wrap 255 to 0") << 255 << 0 << false;
        QTest::newRow("skip one") << 5 << 7 << true;
        QTest::newRow("backwards") << 9 << 3 << true;
    }
    // The first report after a reset raises no gap, whatever its number. A gap event carries the
    // new number, then the previous one (7 and 5 for "skip one"), and comes before the votes of
    // the report that revealed it. The vote numbers 1 and 2 are consecutive, so they add no gap of
    // their own.
    void reportSequence()
    {
        QFETCH(int, first);
        QFETCH(int, second);
        QFETCH(bool, gap);
        feed(report(static_cast<unsigned char>(first), choice('A', 1)));
        feed(report(static_cast<unsigned char>(second), choice('B', 2)));
        const auto events = m_events.events();
        QCOMPARE(events.size(), size_t(gap ? 3 : 2));
        if (gap) {
            QCOMPARE(events[1].type, int32_t(TALLYVOX_EVENT_REPORT_SEQUENCE_GAP));
            QCOMPARE(int(events[1].data[0]), second);
            QCOMPARE(int(events[1].data[1]), first);
            QCOMPARE(events[2].type, int32_t(TALLYVOX_EVENT_CHOICE_ANSWER));
        }
    }

    // The second report holds new votes, numbered 2 and 3, yet its repeated report number 4 is
    // enough to discard them.
    void repeatedReportIsDroppedWhole()
    {
        feed(report(4, choice('A', 1)));
        feed(report(4, choice('B', 2) + choice('C', 3)));
        QCOMPARE(m_events.events().size(), size_t(1));
    }

    // Two votes may share a number, and 10 to 11 is a plain step. From 11 to 14 a gap event with
    // 14 and 11 comes first, then the vote D as code 4.
    void voteSequenceGapPrecedesTheVote()
    {
        feed(report(1, choice('A', 10) + choice('B', 10) + choice('C', 11) + choice('D', 14)));
        const auto events = m_events.events();
        QCOMPARE(events.size(), size_t(5));
        for (int i = 0; i < 3; ++i)
            QCOMPARE(events[i].type, int32_t(TALLYVOX_EVENT_CHOICE_ANSWER));
        QCOMPARE(events[3].type, int32_t(TALLYVOX_EVENT_VOTE_SEQUENCE_GAP));
        QCOMPARE(int(events[3].data[0]), 14);
        QCOMPARE(int(events[3].data[1]), 11);
        QCOMPARE(EventRecorder::code(events[4]), 4);
    }

    // The vote ahead of the unknown type 0x89 is kept, while the valid vote B behind it is not
    // decoded.
    void unknownRecordTypeEndsDecoding()
    {
        feed(report(1, choice('A', 1) + Bytes { 0x89, 1, 2, 3, 4 } + choice('B', 2)));
        const auto events = m_events.events();
        QCOMPARE(events.size(), size_t(1));
        QCOMPARE(EventRecorder::code(events[0]), 1);
    }

    // A length byte beyond the report must not make the decoder read past it.
    void overlongLengthByteReadsNothing_data()
    {
        QTest::addColumn<Bytes>("bytes");
        Bytes overlong = report(1, choice('A', 1));
        overlong[3] = 0xFF;
        QTest::newRow("length 255 in a 64-byte report") << overlong;
        // The header leaves 60 bytes in a 64-byte report, so 61 is the smallest length that does
        // not fit. The intact vote at the front is not reported either: a bad length rejects the
        // whole report.
        Bytes justOver = report(1, choice('A', 1));
        justOver[3] = 61;
        QTest::newRow("length 61") << justOver;
        QTest::newRow("short report") << Bytes { 0x02, 0x30, 0x01, 0x05, 0x81, 0x12 };
        // A 0x87 record takes ten bytes and the length allows six. The padding would supply the
        // rest, so the decoder has to stop at the length and not at the end of the buffer.
        QTest::newRow("record cut by the length") << report(1, Bytes { 0x87, 1, 2, 3, 4, 5 });
        QTest::newRow("zero length") << report(1, Bytes {});
    }
    void overlongLengthByteReadsNothing()
    {
        QFETCH(Bytes, bytes);
        // A heap copy of exactly the report's size lets the address sanitizer see any overread.
        std::vector<unsigned char> exact(bytes.begin(), bytes.end());
        exact.shrink_to_fit();
        tallyvox2_api_on_report(m_api, exact.data(), static_cast<int>(exact.size()));
        QVERIFY(m_events.events().empty());
    }

    void otherReportsAreIgnored_data()
    {
        QTest::addColumn<Bytes>("bytes");
        // The bytes behind the header form a complete choice record, so the report ID alone must
        // cause the rejection.
        QTest::newRow("other report ID") << Bytes { 0x01, 0x30, 0x01, 0x05, 0x81, 1, 2, 3, 4 };
        QTest::newRow("other kind") << Bytes { 0x02, 0x31, 0x01, 0x05, 0x81, 1, 2, 3, 4 };
        QTest::newRow("one byte") << Bytes { 0x02 };
        QTest::newRow("listen ended while not listening") << Bytes { 0x02, 0x2C };
        QTest::newRow("activity while not listening") << Bytes { 0x02, 0x2B };
    }
    void otherReportsAreIgnored()
    {
        QFETCH(Bytes, bytes);
        feed(bytes);
        QVERIFY(m_events.events().empty());
    }
};

// Runs with a QCoreApplication, so no display is needed. The moc include below is required because
// the Q_OBJECT class is declared in a .cpp file.
QTEST_GUILESS_MAIN(TestTallyvox2Decoder)
#include "tst_tallyvox2decoder.moc"
