/*
 * Feeds the same bytes to the quick reading (readPlain), the checked reading (readChecked) and
 * fromBytes, which picks between them, then compares the resulting records as lists of text lines.
 * Tables of rows supply ordinary, unusual and damaged documents, and a sweep over Unicode tries
 * names of many characters. Later tests put the bytes in temporary course folders and hold
 * clsSession to the verdict the readers gave, before and after an edit. The last one swaps a file
 * in from a second thread while it is being read.
 */
#include "records/clssession.h"
#include "records/sessionrecord.h"
#include "support/fixturecourse.h"
#include "support/generatedcourse.h"

#include <QDir>
#include <QFile>
#include <QSet>
#include <QTemporaryDir>
#include <QtTest>

#include <chrono>
#include <thread>

// A record reads the same through the quick libxml2 reading as through the
// checked stream reading, and whatever the quick one declines (a refused,
// damaged or unusual document) gets the checked reading's result and error.
class TestSessionRecordReaders : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test runs the function ending in _data first, then its namesake once for each row, so the
    // two names must stay paired and the columns must match the QFETCH lines in name and type.
    void programsRecordsReadAlike_data();
    void programsRecordsReadAlike();
    void writtenRecordsReadAlike();
    void unusualButWellFormedRecordsReadAlike_data();
    void unusualButWellFormedRecordsReadAlike();
    void refusedAndDamagedRecordsKeepTheCheckedError_data();
    void refusedAndDamagedRecordsKeepTheCheckedError();
    void bothReadersGiveTheSameVotes_data();
    void bothReadersGiveTheSameVotes();
    void namesOfAnyCharacterGetOneVerdict();
    void readingAndEditingGiveOneVerdict_data();
    void readingAndEditingGiveOneVerdict();
    void aTextHasOneNumberInARecord();
    void recordMissingForAMomentIsReadOnceBack();
};

namespace {

// Every field of a record, one line each, so a difference names itself.
QStringList describe(const SessionRecord &r)
{
    // A null string and an empty one compare equal as QString, so null gets its own spelling here.
    // Without it, a reader that leaves an attribute null where the other stores an empty text
    // would go unnoticed.
    const auto text = [](const QString &s) { return s.isNull() ? QStringLiteral("<null>") : s; };
    QStringList lines;
    lines << QStringLiteral("loaded %1 error %2").arg(r.loaded).arg(text(r.error))
          << QStringLiteral("name %1 %2").arg(r.hasSessionName).arg(text(r.sessionName))
          << QStringLiteral("part %1 perf %2 minrep %3").arg(text(r.participation), text(r.performanceCap), text(r.minimumReplies))
          << QStringLiteral("requirement %1 %2").arg(r.hasRequirement).arg(text(r.requirement));
    // Questions, responses and votes are written in the order the record holds them, so two
    // readings that find the same items in a different order count as different.
    for (const SessionRecord::Question &q : r.questions) {
        lines << QStringList{QStringLiteral("q"), text(q.idxText), QString::number(q.idx), text(q.name), text(q.type),
                             text(q.sig), text(q.selfPaced), text(q.anonymous), text(q.deleted), text(q.start),
                             text(q.stop), text(q.correct), text(q.correctPoints), text(q.anyPoints),
                             QString::number(q.hasAnyPoints), QString::number(q.hasCorrectPoints)}
                     .join(QLatin1Char('|'));
        for (const SessionRecord::Response &x : q.responses)
            lines << QStringList{QStringLiteral(" r"), text(x.text), text(x.key), text(x.value)}.join(QLatin1Char('|'));
        // A vote holds numbers into the record's table of texts. Looking the text up makes records
        // comparable even if their readers numbered the texts differently; the numbering itself is
        // checked by textsAreDistinct.
        const auto field = [&r, &text](SessionRecord::Text t) { return text(r.text(t)); };
        for (const SessionRecord::Vote &v : q.votes)
            lines << QStringList{QStringLiteral(" v"), field(v.key), field(v.id), field(v.answer), field(v.firstResponse),
                                 field(v.score), field(v.answerTime), field(v.attempts), field(v.time),
                                 field(v.loanedTo), field(v.totalScore)}
                         .join(QLatin1Char('|'));
    }
    return lines;
}

// The record's table holds each text once, the null text first: equal
// numbers are equal texts and equal texts equal numbers.
bool textsAreDistinct(const SessionRecord &r)
{
    // Entry 0 has to exist and be null, even in a record without votes.
    if (r.texts.isEmpty() || !r.texts.first().isNull())
        return false;
    QSet<QString> seen;
    // Starts at 1 because entry 0 was checked above. A table of null, "A", "B", "A" fails at t =
    // 3, where "A" is already in the set.
    for (int t = 1; t < r.texts.size(); ++t) {
        // An empty text may not have an entry of its own either: isEmpty is true for null and for
        // empty strings, so no number after 0 can stand for a text without characters.
        if (r.texts.at(t).isEmpty() || seen.contains(r.texts.at(t)))
            return false;
        seen.insert(r.texts.at(t));
    }
    return true;
}

QByteArray contentOf(const QString &path)
{
    // A file that can't be opened gives the same empty array as an empty file, so a caller that
    // depends on the content has to check for that itself.
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// An XML declaration is accepted only at the very start of a document, so this has to come first
// in whatever is built from it.
const QByteArray head = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";

} // namespace

void TestSessionRecordReaders::programsRecordsReadAlike_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("written, A|C correct") << "L2601121000.xml";
    QTest::newRow("written, capped") << "L2601191000.xml";
    QTest::newRow("hand-made") << "L2601261000.xml";
    QTest::newRow("deleted session") << "xL2601051000.xml";
}

void TestSessionRecordReaders::programsRecordsReadAlike()
{
    QFETCH(QString, name);
    FixtureCourse course;
    QVERIFY(course.isValid());
    // The bytes are read once and handed to all three readings, so a difference can't come from
    // the file.
    const QByteArray bytes = contentOf(course.sessionDataFile(name));
    QVERIFY(!bytes.isEmpty());
    SessionRecord plain;
    // A decline has to fail here by itself. fromBytes would fall back to the checked reading and
    // still give the right record, hiding that the quick path was lost.
    QVERIFY2(SessionRecord::readPlain(bytes, &plain), "the quick reading declined a record of the course");
    const SessionRecord checked = SessionRecord::readChecked(bytes);
    QVERIFY(checked.loaded);
    // Two empty records would also compare equal, so the checked one has to hold questions for the
    // comparison below to mean something.
    QVERIFY(!checked.questions.isEmpty());
    QCOMPARE(describe(plain), describe(checked));
    QCOMPARE(describe(SessionRecord::fromBytes(bytes)), describe(checked));
    QVERIFY(textsAreDistinct(plain));
    QVERIFY(textsAreDistinct(checked));
}

void TestSessionRecordReaders::writtenRecordsReadAlike()
{
    // Two records of the benchmarks' course as the writer makes them, with
    // voters who skip polls.
    GeneratedCourse::Course course(2, 6, 40);
    // qAsConst keeps the range loop from detaching the shared Qt container, which would copy the
    // list for nothing.
    for (const QString &path : qAsConst(course.files)) {
        const QByteArray bytes = contentOf(path);
        SessionRecord plain;
        QVERIFY(SessionRecord::readPlain(bytes, &plain));
        const SessionRecord checked = SessionRecord::readChecked(bytes);
        // Matches the 6 passed to the course above; a reading that lost a question in both readers
        // alike would pass the comparison but fail here.
        QCOMPARE(checked.questions.size(), 6);
        QCOMPARE(describe(plain), describe(checked));
        QVERIFY(textsAreDistinct(plain));
        QVERIFY(textsAreDistinct(checked));
    }
}

void TestSessionRecordReaders::unusualButWellFormedRecordsReadAlike_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("plain"); // the quick reading takes it

    // XML turns a literal tab or line end in an attribute into a blank, while a character
    // reference keeps its character. The part value reaches the reader as blank, 2, blank, and the
    // carriage return with line feed after the 3 becomes one blank, but the newline written as a
    // reference in ssnn stays a newline.
    QTest::newRow("references and blanks in values")
        << head + "<ssn ssnn=\" A &amp; B&#10;\" part=\"\t2 \" perf=\"3\r\n\" minrep=\"1\" MinPart_S=\"&lt;50%&gt;\">"
                  "<p idx=\" 1 \" qn=\"Q&#x41;\" qType=\"mc\" cans=\" a|c \" anspt=\"\" resp_A=\"2,1\" resp_b=\"&quot;\">"
                  "<v id=\" 1a2b3c4d \" ans=\"&#65;\" tm=\"\"/><v id=\"\" ans=\"B\"/><v ans=\"C\"/>"
                  "</p></ssn>"
        << true;
    // The literals are split because a hex escape takes as many hex digits as follow: "\xa9"
    // directly before "ance" would swallow the a as a third digit. The wide blanks are U+00A0 and
    // U+2003, both outside ASCII, so trimming bytes would miss them.
    QTest::newRow("non-ASCII and wide blanks")
        << QByteArray("<ssn ssnn=\"S\xc3\xa9" "ance \xe4\xb8\xad\"><p idx=\"2\" qType=\"AN\" cans=\"\xc2\xa0" "caf\xc3\xa9\xe2\x80\x83\">"
                      "<respR respS=\"Caf\xc3\x89\" respCP=\"1,2\"/><respR respS=\"x\" respLS=\"Y\"/>"
                      "<v id=\"\xc2\xa0" "0000000a\" ans=\"\xe2\x80\x83" "caf\xc3\xa9\" lto=\"d\xc3\xbc\"/></p></ssn>")
        << true;
    // The vote with id C sits in a CDATA section and is therefore text, not an element. The
    // document also puts a question inside a question, a vote outside the questions, and ans
    // beside y:ans on one vote.
    QTest::newRow("nesting, comments and namespaces")
        << head + "<!-- c --><?pi x?><x:ssn xmlns:x=\"urn:a\" xmlns:y=\"urn:b\"><g><p idx=\"x\" isDel=\" y \" anypt=\"1\">"
                  "<p idx=\"9\"><v id=\"B\" y:ans=\"A\" ans=\"B\"/></p><![CDATA[<v id=\"C\"/>]]>text"
                  "<respR respS=\"ignored: a choice question\"/></p><v id=\"outside\"/>"
                  "<y:p idx=\"3\" qType=\"NU\"><y:respR respS=\"7\"/><y:v id=\"7\"/></y:p></g></x:ssn>"
        << true;
    // The records are compared as text, so "nan" equals "nan" here, which would not hold for two
    // NaN numbers.
    QTest::newRow("numbers that read as NaN or infinite")
        << QByteArray("<ssn part=\"nan\" perf=\"inf\"><p idx=\"1\" qType=\"MC\" cans=\"B\" anspt=\"NaN\" anypt=\"-inf\" "
                      "resp_a=\"nan,1\" resp_b=\"1,nan\"><v id=\"#A\" ans=\"B\"/></p></ssn>")
        << true;
    // XML encoding names are compared without regard to case, and single quotes are as good as
    // double ones in the declaration.
    QTest::newRow("lower-case encoding, standalone") << QByteArray("<?xml version='1.0' encoding='utf-8' standalone='yes'?><ssn/>") << true;
    // From here on the quick reading is expected to decline. That says nothing on whether the
    // checked reading loads the document; the test compares fromBytes with whatever the checked
    // one gives.
    QTest::newRow("Latin-1 declared") << QByteArray("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><ssn ssnn=\"caf\xe9\"/>") << false;
    // The length is passed because the text holds zero bytes: two for the byte order mark and
    // twelve for six characters make 14. Without it the array would end at the first zero, after
    // three bytes.
    QTest::newRow("UTF-16") << QByteArray("\xff\xfe<\0s\0s\0n\0/\0>\0", 14) << false;
    // The byte E9 begins a three-byte sequence in UTF-8, but a quotation mark follows it. With no
    // encoding declared, the document counts as UTF-8 and is malformed.
    QTest::newRow("not UTF-8") << QByteArray("<ssn ssnn=\"caf\xe9\"/>") << false;
    QTest::newRow("XML 1.1") << QByteArray("<?xml version=\"1.1\"?><ssn/>") << false;
}

void TestSessionRecordReaders::unusualButWellFormedRecordsReadAlike()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, plain);
    const SessionRecord checked = SessionRecord::readChecked(bytes);
    SessionRecord quick;
    QCOMPARE(SessionRecord::readPlain(bytes, &quick), plain);
    // A declined document must leave the record as it was constructed, so that nothing half read
    // is left in it when the caller turns to the other reading.
    if (plain)
        QCOMPARE(describe(quick), describe(checked));
    else
        QCOMPARE(describe(quick), describe(SessionRecord()));
    // The fallback is tested here too: for a row the quick reading declines, fromBytes has to give
    // the checked result, error text included.
    QCOMPARE(describe(SessionRecord::fromBytes(bytes)), describe(checked));
}

void TestSessionRecordReaders::refusedAndDamagedRecordsKeepTheCheckedError_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("error"); // part of the checked reading's error

    const QByteArray record = head + "<ssn part=\"2\"><p idx=\"1\" resp_A=\"1,1\"><v id=\"0000000A\" ans=\"A\"/></p></ssn>\n";
    // The last 20 bytes are the answer attribute with the end of its tag (9), the two end tags (4
    // and 6) and the newline (1), so the cut falls inside the vote's start tag.
    QTest::newRow("cut off") << record.left(record.size() - 20) << "line";
    // The expected message is about the declaration itself, so the refusal doesn't depend on how
    // far the entities would expand; here b would give eight letters.
    QTest::newRow("entities") << QByteArray("<!DOCTYPE ssn [<!ENTITY a \"aaaa\"><!ENTITY b \"&a;&a;\">]><ssn ssnn=\"&b;\"/>")
                              << "document type declarations are not accepted";
    QTest::newRow("external entity") << QByteArray("<!DOCTYPE ssn SYSTEM \"file:///etc/passwd\"><ssn/>")
                                     << "document type declarations are not accepted";
    QTest::newRow("undeclared entity") << QByteArray("<ssn ssnn=\"&nope;\"/>") << "line 1";
    QTest::newRow("entity in text") << QByteArray("<ssn><p>&nope;</p></ssn>") << "line 1";
    QByteArray deep = "<ssn>";
    // With the root, 301 elements are open, past the limit of 256. They are left unclosed, and the
    // expected message is the one on depth, so the limit has to strike before the missing end tags
    // are noticed.
    for (int i = 0; i < 300; ++i)
        deep += "<g>";
    QTest::newRow("nested too deep") << deep << "elements nested deeper than 256";
    QTest::newRow("another root") << QByteArray("<session><p idx=\"1\"/></session>") << "the root element is not \"ssn\"";
    // The zero byte is added as a char, since a zero inside one string literal would end the array
    // there.
    QTest::newRow("NUL byte") << QByteArray("<ssn><p idx=\"1\"/>") + '\0' + QByteArray("</ssn>") << "line 1";
    QTest::newRow("extra root") << QByteArray("<ssn/><ssn/>") << "line 1";
    QTest::newRow("undeclared prefix") << QByteArray("<ssn><q:p idx=\"1\"/></ssn>") << "line 1";
    // Repeating an attribute in one tag breaks well-formedness in XML, so neither value may be
    // picked silently.
    QTest::newRow("twice the same attribute") << QByteArray("<ssn><p idx=\"1\" idx=\"2\"/></ssn>") << "line 1";
    QTest::newRow("mismatched end") << QByteArray("<ssn><p></v></ssn>") << "line 1";
    QTest::newRow("no element") << QByteArray("<!-- nothing -->") << "";
    // Names that only the fifth edition of XML 1.0 allows (U+2070, a
    // superscript zero, to start a name): the quick reading took them and
    // the gradebook showed a session that the review called damaged.
    QTest::newRow("fifth-edition element name")
        << QByteArray("<ssn><p idx=\"1\"><\xe2\x81\xb0x/><v id=\"0000000A\" ans=\"A\"/></p></ssn>") << "line 1";
    QTest::newRow("fifth-edition attribute name")
        << QByteArray("<ssn><p idx=\"1\" \xe2\x81\xb0x=\"1\"><v id=\"0000000A\" ans=\"A\"/></p></ssn>") << "line 1";
    QTest::newRow("fifth-edition instruction name")
        << QByteArray("<ssn><?\xe2\x81\xb0x data?><p idx=\"1\"><v id=\"0000000A\" ans=\"A\"/></p></ssn>") << "line 1";
}

void TestSessionRecordReaders::refusedAndDamagedRecordsKeepTheCheckedError()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, error);
    const SessionRecord checked = SessionRecord::readChecked(bytes);
    const SessionRecord read = SessionRecord::fromBytes(bytes);
    // Compares the whole description, so the error that fromBytes reports has to be the checked
    // reading's word for word; the column below pins just a part of it.
    QCOMPARE(describe(read), describe(checked));
    QVERIFY(!read.loaded);
    QVERIFY(read.questions.isEmpty());
    QVERIFY2(read.error.contains(error), qPrintable(read.error));
    // The quick reading takes none of them (a record it took would have
    // loaded).
    SessionRecord quick;
    QVERIFY(!SessionRecord::readPlain(bytes, &quick));
    // The refusal must also show in the record itself, for a caller that looks at it after a
    // failed reading.
    QVERIFY(!quick.loaded && quick.questions.isEmpty());
}

void TestSessionRecordReaders::bothReadersGiveTheSameVotes_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("votes"); // "id answer" of the first question's votes

    // A remote that answered "\uFEFFyes": the quick reading dropped the mark,
    // scored the vote as the correct "yes" and showed a row the file lacks.
    const QByteArray mark = "\xef\xbb\xbf";
    // The mark at byte 0 is the signature of the encoding and no part of the content, while a mark
    // inside a value is an ordinary character. The second vote has two in front of "no", and both
    // have to come back.
    QTest::newRow("byte order mark at the start of a value")
        << QByteArray(mark + "<ssn ssnn=\"" + mark + "Week 1\"><p idx=\"1\" qType=\"AN\" cans=\"yes\" anspt=\"2\">"
                      "<respLs><respR respS=\"" + mark + "YES\" respLS=\"" + mark + "yes\" respCP=\"1,0.00\"/>"
                      "<respR respS=\"" + mark + mark + "NO\" respCP=\"1,0.00\"/></respLs>"
                      "<v id=\"0000000A\" ans=\"" + mark + "yes\"/><v id=\"0000000B\" ans=\"" + mark + mark + "no\"/>"
                      "</p></ssn>")
        << QStringList{"0000000A \uFEFFyes", "0000000B \uFEFF\uFEFFno"};
    // The record's "id" has no prefix, as a reading without namespaces
    // sees it; the quick reading took the first "id", the checked one the
    // last, and credited different remotes.
    QTest::newRow("a namespaced id beside the id")
        << QByteArray("<ssn xmlns:y=\"urn:x\"><p idx=\"1\" resp_A=\"1,1\">"
                      "<v y:id=\"0000000F\" id=\"0000000A\" ans=\"A\" y:ans=\"C\"/>"
                      "<v id=\"0000000B\" y:id=\"0000000E\" y:ans=\"C\" ans=\"B\"/>"
                      "<v y:id=\"0000000D\" ans=\"A\"/></p></ssn>")
        << QStringList{"0000000A A", "0000000B B"};
}

void TestSessionRecordReaders::bothReadersGiveTheSameVotes()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, votes);
    const SessionRecord checked = SessionRecord::readChecked(bytes);
    SessionRecord quick;
    QVERIFY(SessionRecord::readPlain(bytes, &quick));
    // The two readings could agree on a wrong vote, so this comparison is followed by one with
    // votes spelt out in the row.
    QCOMPARE(describe(quick), describe(checked));
    QVERIFY(checked.loaded);
    QCOMPARE(checked.questions.size(), 1);
    QStringList read;
    // Reading the checked record is enough, since the quick one was just shown to describe the
    // same. The order of the votes counts as well.
    for (const SessionRecord::Vote &vote : checked.questions.first().votes)
        read << checked.text(vote.id) + QLatin1Char(' ') + checked.text(vote.answer);
    QCOMPARE(read, votes);
}

void TestSessionRecordReaders::namesOfAnyCharacterGetOneVerdict()
{
    // Characters across the whole range, at the start of a name and inside
    // one, for each kind of name: what the quick reading takes, the checked
    // one reads alike, and the quick one takes nothing the checked one refuses.
    const QStringList shapes{"<ssn><p idx=\"1\"><%1/><v id=\"A\" ans=\"A\"/></p></ssn>",
                             "<ssn><p idx=\"1\"><a%1/><v id=\"A\" ans=\"A\"/></p></ssn>",
                             "<ssn><p idx=\"1\" %1=\"1\"><v id=\"A\" ans=\"A\"/></p></ssn>",
                             "<ssn><p idx=\"1\" a%1=\"1\"><v id=\"A\" ans=\"A\"/></p></ssn>",
                             "<ssn><?%1 d?><p idx=\"1\"><v id=\"A\" ans=\"A\"/></p></ssn>"};
    // The edits give the same verdict, a record that reads never being
    // damaged to them: checked for every tenth character, a file each.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("L2601011000.xml"));
    // Writes the document over the previous one and asks the editing side for its verdict. It
    // stops the program with qFatal on a write error because QVERIFY contains a plain return,
    // which a lambda returning bool can't have.
    const auto damagedToTheEdits = [&path](const QByteArray &bytes) {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
            qFatal("the record cannot be written");
        // Closing flushes the buffer; otherwise the check below could open a file that is still
        // empty or cut short.
        file.close();
        return clsSession::isDamagedRecord(path);
    };
    int taken = 0;
    int refused = 0;
    int seen = 0;
    // Steps by 7 up to U+FFFF and by 997 beyond, from U+00A0 to below U+30000. That makes 9179
    // characters after the surrogates are skipped, or 45895 documents in the five shapes, few
    // enough to parse twice each.
    for (uint c = 0xA0; c < 0x30000; c += c < 0x10000 ? 7 : 997) {
        // Surrogates are halves of UTF-16 pairs, not characters, and have no valid UTF-8 form, so
        // they would test the encoding and not the names.
        if (c >= 0xD800 && c < 0xE000)
            continue;
        // Beyond U+FFFF this gives a string of two QChars, which is why the character is held as a
        // string.
        const QString character = QString::fromUcs4(&c, 1);
        // Counts after the surrogates are skipped. The tenth, twentieth and later characters also
        // go through a file, in each of the shapes, which keeps the disk writes to a tenth.
        const bool sampled = ++seen % 10 == 0;
        for (const QString &shape : shapes) {
            const QByteArray bytes = shape.arg(character).toUtf8();
            SessionRecord quick;
            const bool plain = SessionRecord::readPlain(bytes, &quick);
            const SessionRecord checked = SessionRecord::readChecked(bytes);
            // Three outcomes are possible: the quick reading takes the document and the checked
            // one must agree, both refuse it, or only the checked one reads it, which fails the
            // test. For these plain documents a decline is thus a verdict on the name.
            if (plain) {
                ++taken;
                QVERIFY2(checked.loaded, qPrintable(QString::fromUtf8(bytes) + " " + checked.error));
                QCOMPARE(describe(quick), describe(checked));
                if (sampled)
                    QVERIFY2(!damagedToTheEdits(bytes), qPrintable(QString::fromUtf8(bytes)));
            } else if (!checked.loaded) {
                ++refused;
                if (sampled)
                    QVERIFY2(damagedToTheEdits(bytes), qPrintable(QString::fromUtf8(bytes)));
            } else {
                // A name the quick reading refuses, the checked one refuses too.
                QFAIL(qPrintable(QString::fromUtf8(bytes) + " is read by the checked reading only"));
            }
        }
    }
    // Guards against a sweep that proves nothing, such as a quick reading that declines everything
    // or shapes that no longer reach the name rules.
    QVERIFY(taken > 1000);
    QVERIFY(refused > 1000);
}

void TestSessionRecordReaders::aTextHasOneNumberInARecord()
{
    // One remote spelt four ways, answers spelt with blanks around them and
    // an answer that is also a remote's ID: every vote of the remote gets
    // one key number, every equal answer one number.
    const QByteArray bytes = "<ssn><p idx=\"1\" qType=\"AN\" cans=\"0000000A\">"
                             "<v id=\"#0000000a\" ans=\"Paris\" lto=\"=Ada, \"/>"
                             "<v id=\" 0000000A \" ans=\" Paris \"/>"
                             "<v id=\"a\" ans=\"0000000A\" scr=\"\"/>"
                             "<v id=\"#A\" ans=\"#0000000A\" lto=\" =Ada,\"/></p>"
                             "<p idx=\"2\"><v id=\"0000000a\" ans=\"Paris\"/></p></ssn>";
    SessionRecord quick;
    QVERIFY(SessionRecord::readPlain(bytes, &quick));
    const SessionRecord checked = SessionRecord::readChecked(bytes);
    QCOMPARE(describe(quick), describe(checked));
    // The list holds copies of both records, and each is checked on its own, because describe
    // compares texts and would not show a text stored under two numbers.
    for (const SessionRecord &record : {quick, checked}) {
        QVERIFY(textsAreDistinct(record));
        const SessionRecord::Question &first = record.questions.at(0);
        QCOMPARE(first.votes.size(), 4);
        // The four spellings "#0000000a", "0000000A" with blanks around it, "a" and "#A" come to
        // one key: trimmed, in capitals, filled with zeros to eight digits and led by a single
        // "#".
        QCOMPARE(record.text(first.votes.at(0).key), QString("#0000000A"));
        for (const SessionRecord::Vote &vote : first.votes)
            QCOMPARE(vote.key, first.votes.at(0).key);
        // The numbers hold across questions, so votes of one remote can be matched through the
        // whole record by comparing integers.
        QCOMPARE(record.questions.at(1).votes.at(0).key, first.votes.at(0).key);
        // "Paris" with blanks around it is stored trimmed, so it shares the number of the bare
        // answer.
        QCOMPARE(first.votes.at(1).answer, first.votes.at(0).answer);
        QCOMPARE(record.questions.at(1).votes.at(0).answer, first.votes.at(0).answer);
        // The key text is the answer "#0000000A" too: one number for both.
        QCOMPARE(first.votes.at(3).answer, first.votes.at(0).key);
        // The two spellings differ in outer blanks alone; the equals sign and the comma stay part
        // of the text.
        QCOMPARE(first.votes.at(3).loanedTo, first.votes.at(0).loanedTo);
        // An attribute that is present but empty gets the number of no text, just like the missing
        // lto checked in the next line.
        QCOMPARE(first.votes.at(2).score, SessionRecord::kNoText);
        QCOMPARE(first.votes.at(1).loanedTo, SessionRecord::kNoText);
    }
}

void TestSessionRecordReaders::readingAndEditingGiveOneVerdict_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("loaded");

    // Each "%1" holds the name in question; the record has one choice
    // question that Ann's remote answered.
    const QString body = QStringLiteral("<p idx=\"1\" qn=\"Jos\u00e9\" qType=\"MC\" isDel=\"N\" cans=\"A\" anspt=\"1\" "
                                        "resp_a=\"1,1.00\"><v id=\"#0000000A\" lto=\"Ann\" ans=\"A\"/></p>");
    // The root text goes into the start tag and the end tag alike. Rows that add a namespace
    // declaration to it therefore cut that declaration out of the end tag again with replace, as
    // an end tag can't carry attributes.
    const auto record = [&body](const QString &root, const QString &inside) {
        return QStringLiteral("<%1 part=\"1\">%2%3</%1>").arg(root, inside, body).toUtf8();
    };
    // Names the record readers take and the edits' own parser refused: the
    // gradebook scored the session while the review called it damaged.
    QTest::newRow("U+00B7 inside an element name") << record("ssn", "<a\u00b7b/>") << true;
    QTest::newRow("U+0387 inside an element name") << record("ssn", "<a\u0387b/>") << true;
    QTest::newRow("U+06DD inside an attribute name") << record("ssn", "<g a\u06dd=\"1\"/>") << true;
    QTest::newRow("U+06DE inside an element name") << record("ssn", "<a\u06de/>") << true;
    QTest::newRow("U+212E starting an element name") << record("ssn", "<\u212e/>") << true;
    QTest::newRow("prefixed root") << record("x:ssn xmlns:x=\"urn:a\"", QString()).replace("</x:ssn xmlns:x=\"urn:a\">", "</x:ssn>")
                                   << true;
    QTest::newRow("default namespace") << record("ssn xmlns=\"urn:a\"", QString()).replace("</ssn xmlns=\"urn:a\">", "</ssn>")
                                       << true;
    QTest::newRow("namespace prefix with U+00B7")
        << record("ssn xmlns:a\u00b7b=\"urn:a\"", QString()).replace("</ssn xmlns:a\u00b7b=\"urn:a\">", "</ssn>") << true;
    // The expected verdict is taken from the checked reading at run time instead of being fixed,
    // so this row asks that reading and editing agree, whichever way it goes.
    QTest::newRow("namespace prefix starting with U+2070")
        << record("ssn xmlns:\u2070b=\"urn:a\"", QString()).replace("</ssn xmlns:\u2070b=\"urn:a\">", "</ssn>")
        << SessionRecord::readChecked(record("ssn xmlns:\u2070b=\"urn:a\"", QString())
                                          .replace("</ssn xmlns:\u2070b=\"urn:a\">", "</ssn>"))
               .loaded;
    // Names refused by every reader: refused for editing too.
    QTest::newRow("U+00B7 starting an element name") << record("ssn", "<\u00b7b/>") << false;
    // The same character as in the namespace prefix above, but at the start of an element name,
    // where the verdict is fixed as a refusal.
    QTest::newRow("U+2070 starting an element name") << record("ssn", "<\u2070b/>") << false;
    QTest::newRow("undeclared prefix") << record("ssn", "<q:g/>") << false;
    QTest::newRow("another root") << record("session", QString()) << false;
}

void TestSessionRecordReaders::readingAndEditingGiveOneVerdict()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, loaded);
    const SessionRecord read = SessionRecord::fromBytes(bytes);
    QCOMPARE(read.loaded, loaded);
    SessionRecord quick;
    // A quick reading may decline here, and then there is nothing to compare; the verdict itself
    // was already checked through fromBytes.
    if (SessionRecord::readPlain(bytes, &quick))
        QCOMPARE(describe(quick), describe(SessionRecord::readChecked(bytes)));

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // Opening a file for writing doesn't create its folders, so the course folder and SessionData
    // have to exist first.
    QVERIFY(QDir(dir.path()).mkpath("Chem/SessionData"));
    const QString path = dir.filePath("Chem/SessionData/L2601011000.xml");
    {
        // The inner block closes the file before the session opens it, so the bytes are on the
        // disk by then.
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(bytes), qint64(bytes.size()));
    }
    QCOMPARE(clsSession::isDamagedRecord(path), !loaded);
    clsSession session(1, path, dir.filePath("Chem"), "L2601011000.xml");
    QCOMPARE(session.isLoaded(), loaded);
    // What reads is edited, through the document and through a stylesheet
    // alike, and reads back whole; what does not read is left as it is.
    QCOMPARE(session.setSessionName("Lab 3"), loaded);
    // The answer is given as a small letter, as in the attribute resp_a. Both edits have to report
    // the same verdict as the load, so an edit of a refused record must return false.
    QCOMPARE(session.setResponsePoints(1, "a", 2), loaded);
    if (!loaded) {
        // Compared byte for byte: a refused edit may not even reformat the file.
        QCOMPARE(contentOf(path), bytes);
        return;
    }
    QVERIFY(session.editError().isEmpty());
    // Read afresh from the disk, so the name is checked as saved and not as the session remembers
    // it.
    const SessionRecord edited = SessionRecord::read(path);
    QVERIFY2(edited.loaded, qPrintable(edited.error));
    QCOMPARE(edited.sessionName, QString("Lab 3"));
    // Asked of the session that made the edits, without loading it again, so its own score has to
    // reflect the new points.
    QCOMPARE(session.getParticipant_Score("#0000000A"), 3.0);
    QCOMPARE(session.getLoanClicker().value("#0000000A"), QString("Ann"));
    QCOMPARE(edited.questions.size(), read.questions.size());
    // The name was written with U+00E9 and is compared with the bytes C3 A9 read as UTF-8, so an
    // edit that saved in another encoding would show here.
    QCOMPARE(edited.questions.at(0).name, QString::fromUtf8("Jos\xc3\xa9"));
    QVERIFY(!clsSession::isDamagedRecord(path));
}

void TestSessionRecordReaders::recordMissingForAMomentIsReadOnceBack()
{
    // A share or a FUSE mount shows no file for the moment another
    // computer's program replaces it: the record is read once it is back,
    // by the reader and by a session alike; one deleted stays unread.
    const QByteArray bytes = "<ssn part=\"1\"><p idx=\"1\" qn=\"Q1\" qType=\"MC\" isDel=\"N\" cans=\"A\" "
                             "anspt=\"1\"><v id=\"#0000000A\" lto=\"O'Neil, &quot;Jo&quot;\" ans=\"A\"/></p></ssn>";
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QVERIFY(QDir(dir.path()).mkpath("Bio, 2026 (1)/SessionData"));
    const QString path = dir.filePath("Bio, 2026 (1)/SessionData/L2601121007 (1).xml");
    // Staged in the same folder, so the rename stays within one file system and the complete file
    // appears at once.
    const QString staged = path + ".backup";
    // The first pass reads through SessionRecord and the second through clsSession, each with its
    // own gap.
    for (const bool bySession : {false, true}) {
        {
            QFile file(staged);
            QVERIFY(file.open(QIODevice::WriteOnly));
            QCOMPARE(file.write(bytes), qint64(bytes.size()));
        }
        // Makes the gap. The second pass also needs it because QFile::rename refuses to overwrite,
        // and the file from the first pass is still there; in the first pass there is nothing to
        // remove, so the result is ignored.
        QFile::remove(path);
        std::thread replacer([&] {
            // The file stays away for at least 40 ms while the main thread already tries to read
            // it, so the reader has to keep trying at least that long.
            std::this_thread::sleep_for(std::chrono::milliseconds(40));
            QFile::rename(staged, path);
        });
        bool loaded = false;
        QString error;
        if (bySession) {
            clsSession session(1, path, dir.filePath("Bio, 2026 (1)"), "L2601121007 (1).xml");
            loaded = session.isLoaded();
            error = session.loadError();
        } else {
            const SessionRecord read = SessionRecord::read(path);
            loaded = read.loaded;
            error = read.error;
        }
        // Joined before the check, since a failing QVERIFY2 returns from the function, and
        // destroying a thread that was not joined ends the program. The lambda also uses local
        // variables by reference.
        replacer.join();
        QVERIFY2(loaded, qPrintable(error));
    }
    QVERIFY(QFile::remove(path));
    const SessionRecord gone = SessionRecord::read(path);
    // With no file coming back, the retries have to end by themselves and leave an error.
    QVERIFY(!gone.loaded);
    QVERIFY(!gone.error.isEmpty());
}

// Runs with QCoreApplication and so needs no display. The moc file is included below because the
// class with Q_OBJECT is declared in this source file.
QTEST_GUILESS_MAIN(TestSessionRecordReaders)
#include "tst_sessionrecordreaders.moc"
