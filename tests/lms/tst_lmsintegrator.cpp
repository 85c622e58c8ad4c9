/*
 * Tests the parts of LMSIntegrator that work without a real LMS: building the XML grade document
 * in chunks, reading the issues out of a reply, merging remote registrations into
 * SessionData/RemoteID.csv, wording a refused score write, and reading large JSON pages in parts.
 * Score tables go in with the header as row 0 and students from row 1; a cursor passed by
 * reference carries the position from one chunk to the next. The JSON tests feed the same page in
 * differing pieces and compare the items with a reference. ID translation for replies goes through
 * static maps in StudentIdMaps, which cleanup() empties after each case.
 */
#include "lms/jsonarrayparts.h"
#include "registration/studentidmaps.h"
#include "recordingconnector.h"
#include "support/fakelmsserver.h"
#include "support/filesizelimit.h"

#include <QDir>
#include <QDomDocument>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <QtTest>

#include <numeric>

namespace {

// Four identity columns come before the scores, so the student ID is column 2 and the first score
// is column 4. Tests that overwrite a cell rely on these positions.
const QStringList kHeader{"Last Name", "First Name", "Student ID", "Remote ID"};

// n students S1..Sn, each with the given scores.
ScoreTable scoresFor(int students, const QStringList &titles, const QStringList &scores)
{
    // Row 0 is the header, so the last row key equals the number of students. With no students the
    // header stands alone, as headerOnlyTable() needs.
    ScoreTable table;
    table.insert(0, kHeader + titles);
    for (int i = 1; i <= students; ++i)
        table.insert(i, QStringList{QStringLiteral("Last%1").arg(i), QStringLiteral("First%1").arg(i),
                                    QStringLiteral("S%1").arg(i), QStringLiteral("R%1").arg(i)}
                            + scores);
    return table;
}

// Reaches the reader of JSON pages in parts.
struct PartReader : LMSIntegrator
{
    using LMSIntegrator::kParsePartBytes;
    using LMSIntegrator::readArrayInParts;
};

// A file that cannot be opened gives a marker, so that a comparison tells it from a file that
// exists but is empty.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

} // namespace

class TestLMSIntegrator : public QObject
{
    Q_OBJECT
private slots:
    void cleanup();

    void documentGolden();
    void chunksFollowTheCursor_data();
    void chunksFollowTheCursor();
    void headerOnlyTable();
    void idTranslation_data();
    void idTranslation();
    void sessionName_data();
    void sessionName();
    void pointsPossible_data();
    void pointsPossible();
    void replyIssues_data();
    void replyIssues();
    void clickerRegistrationMergesIntoFile_data();
    void clickerRegistrationMergesIntoFile();
    void clickerRegistrationQuotesValues();
    void clickerRegistrationKeepsFileWhenEmpty();
    void clickerRegistrationWithoutSessionData();
    void clickerRegistrationFullDisk();
    void abortFlag();
    void requestAddress();
    void refusalSaysWhy_data();
    void refusalSaysWhy();
    void pageReadInPartsAsWhole_data();
    void pageReadInPartsAsWhole();
    void pagesCutAnywhereReadAsWhole_data();
    void pagesCutAnywhereReadAsWhole();
    void oneLargeItemIsBounded_data();
    void oneLargeItemIsBounded();
};

// The maps are static and outlive a test case. Without this, the translations set by replyIssues()
// would reach the cases after it.
void TestLMSIntegrator::cleanup()
{
    StudentIdMaps::studentOfficialIDToInternalIDMap.clear();
    StudentIdMaps::studentInternalIDToOfficialIDMap.clear();
}

// Each row covers one rule. " S1# " is trimmed and loses its #; rows 2 and 3 are left out for a
// last name or an ID that starts with #; blank, non-numeric and zero scores, "-0.00" included,
// give no line item, while -1 is sent. With an empty ID map the case of the IDs is kept.
void TestLMSIntegrator::documentGolden()
{
    ScoreTable scores;
    // The padded title must still match session 3, whose participation item appears for the last
    // student.
    scores.insert(0, kHeader + QStringList{"3_Performance", " 3_Participation ", "Aggregate_Total"});
    scores.insert(1, {"Doe", "Jane", " S1# ", "AB12", "7", "0", "12.5"});
    scores.insert(2, {"#Hidden", "X", "S2", "R", "5", "5", "5"});
    scores.insert(3, {"Roe", "Rick", "#S3", "R", "5", "5", "5"});
    scores.insert(4, {"Poe", "Ed", "S4", "R", "", "abc", "-1"});
    scores.insert(5, {"Low & <Co>", "Al", "E\"5", "R", "-0.00", "2", "0"});
    UploadSessionTable sessions;
    // The columns are total points, session name, performance points and participation points. The
    // aggregate item sums the totals of all sessions: 10.00 + 5.00 = 15.00.
    sessions.insert(3, {"10.00", "Week 2 Quiz", "6.00", "4.00"});
    sessions.insert(4, {"5.00", "Week 3", "0", "5.00"});

    RecordingConnector connector;
    int cursor = 1;
    const QString document =
        connector.formatGradesForUpload(scores, sessions, QStringLiteral("C-1"), cursor, 30, {});
    // The comparison is on the text, not on parsed XML, so indentation, attribute order,
    // two-decimal scores and the escaped quote in the last ID are fixed as well.
    QCOMPARE(document,
             QStringLiteral("<coursegradebook courseid=\"C-1\">\n"
                            " <user id=\"S1\" usertype=\"S\">\n"
                            "  <lineitem name=\"Week 2 Quiz_Performance\" pointspossible=\"6.00\" "
                            "type=\"tallyvox polling scores\" score=\"7.00\"/>\n"
                            "  <lineitem name=\"Aggregate_Total\" pointspossible=\"15.00\" "
                            "type=\"tallyvox polling scores\" score=\"12.50\"/>\n"
                            " </user>\n"
                            " <user id=\"S4\" usertype=\"S\">\n"
                            "  <lineitem name=\"Aggregate_Total\" pointspossible=\"15.00\" "
                            "type=\"tallyvox polling scores\" score=\"-1.00\"/>\n"
                            " </user>\n"
                            " <user id=\"E&quot;5\" usertype=\"S\">\n"
                            "  <lineitem name=\"Week 2 Quiz_Participation\" pointspossible=\"4.00\" "
                            "type=\"tallyvox polling scores\" score=\"2.00\"/>\n"
                            " </user>\n"
                            "</coursegradebook>\n"));
    // The cursor comes back as the last row looked at, not the one after it.
    QCOMPARE(cursor, 5);
}

// A limit of 30 lets 31 students into a chunk, so 75 students give 31 + 31 + 13 with the cursor at
// 31, 62 and 75. Rows without a score to send do not fill a chunk: with 35 students and zeros from
// row 32, the first call runs on to row 35 and no empty chunk follows.
void TestLMSIntegrator::chunksFollowTheCursor_data()
{
    QTest::addColumn<int>("students");
    QTest::addColumn<int>("zeroFrom"); // students from this row on have only zero scores
    QTest::addColumn<QList<int>>("chunkSizes");
    QTest::addColumn<QList<int>>("cursors");
    QTest::newRow("75 students") << 75 << 0 << QList<int>{31, 31, 13} << QList<int>{31, 62, 75};
    QTest::newRow("40 students") << 40 << 0 << QList<int>{31, 9} << QList<int>{31, 40};
    QTest::newRow("31 students") << 31 << 0 << QList<int>{31} << QList<int>{31};
    QTest::newRow("zero scores at the end") << 35 << 32 << QList<int>{31} << QList<int>{35};
    QTest::newRow("zero scores in between") << 40 << 5 << QList<int>{4} << QList<int>{40};
}

void TestLMSIntegrator::chunksFollowTheCursor()
{
    QFETCH(int, students);
    QFETCH(int, zeroFrom);
    QFETCH(QList<int>, chunkSizes);
    QFETCH(QList<int>, cursors);
    ScoreTable scores = scoresFor(students, {"1_Total"}, {"3"});
    // A zeroFrom of 0 means that no row is zeroed, hence the extra condition. Column 4 is the only
    // score here, so a zeroed student has nothing to send.
    for (int r = zeroFrom; zeroFrom > 0 && r <= students; ++r)
        scores[r][4] = QStringLiteral("0");
    RecordingConnector connector;

    // The synchronisation workflow's loop: next chunk while the cursor is below the last row.
    QList<int> sizes;
    QList<int> seenCursors;
    QStringList ids;
    int cursor = 1;
    for (;;) {
        const QString document = connector.formatGradesForUpload(scores, {}, QStringLiteral("c"), cursor, 30, {});
        // Recorded before the check for an empty document, so a call that yields nothing would
        // still show up in the cursor list.
        seenCursors << cursor;
        if (document.isEmpty())
            break;
        sizes << document.count(QStringLiteral("<user "));
        QDomDocument parsed;
        // Each chunk must be a complete XML document by itself, since each is parsed alone.
        QVERIFY(parsed.setContent(document));
        const QDomNodeList users = parsed.elementsByTagName(QStringLiteral("user"));
        for (int i = 0; i < users.size(); ++i)
            ids << users.at(i).toElement().attribute(QStringLiteral("id"));
        if (cursor >= students)
            break;
        // The cursor stands on the last row already handled. Without this step that row would open
        // the next chunk, and its student would be sent twice.
        ++cursor;
    }
    QCOMPARE(sizes, chunkSizes);
    QCOMPARE(seenCursors, cursors);
    QCOMPARE(ids.size(), std::accumulate(sizes.begin(), sizes.end(), 0));
    // A set drops repeated IDs, so equal sizes mean that no student appears in two chunks.
    QCOMPARE(QSet<QString>(ids.begin(), ids.end()).size(), ids.size());
}

// With no student rows the result is an empty string, not an empty coursegradebook element, and
// the cursor drops from 1 to 0, the header's row. A loop that compares it with the last row
// therefore ends.
void TestLMSIntegrator::headerOnlyTable()
{
    RecordingConnector connector;
    int cursor = 1;
    QCOMPARE(connector.formatGradesForUpload(scoresFor(0, {"1_Total"}, {}), {}, "c", cursor, 30, {}), QString());
    QCOMPARE(cursor, 0);
}

// An ID loses its # and outer spaces and is lower-cased before the lookup: "Ab#C" becomes "abc"
// and finds 1001. Quotes around a mapped value are taken off, but the two characters "x with a
// lone opening quote stay. An ID that the map lacks is sent in its cleaned, lower-case form.
void TestLMSIntegrator::idTranslation_data()
{
    QTest::addColumn<QString>("studentId");
    QTest::addColumn<QString>("expected");
    QTest::newRow("mapped") << "Ab#C" << "1001";
    QTest::newRow("quoted mapping") << "q1" << "77";
    QTest::newRow("short quote kept") << "q2" << "\"x";
    QTest::newRow("unknown lower-cased") << " UN#Known " << "unknown";
}

void TestLMSIntegrator::idTranslation()
{
    QFETCH(QString, studentId);
    QFETCH(QString, expected);
    ScoreTable scores = scoresFor(1, {"1_Total"}, {"4"});
    scores[1][2] = studentId;
    const QMap<QString, QString> idMap{{"abc", "1001"}, {"q1", "\"77\""}, {"q2", "\"x"}};
    RecordingConnector connector;
    int cursor = 1;
    QDomDocument parsed;
    // Reading the attribute through a parser undoes the XML escaping, so the expected values can
    // be written plainly, quote included.
    QVERIFY(parsed.setContent(connector.formatGradesForUpload(scores, {}, "c", cursor, 30, idMap)));
    QCOMPARE(parsed.documentElement().firstChildElement().attribute(QStringLiteral("id")), expected);
}

// The number before the underscore is the key into the session table, and the part after it is
// appended to the session's name. A key that is absent or not a number gives an empty name. Empty
// parts are skipped, so "3__Total" reads like "3_Total".
void TestLMSIntegrator::sessionName_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("name");
    QTest::newRow("performance") << "3_Performance" << "Week 2 Quiz_Performance";
    QTest::newRow("aggregate") << "Aggregate_Total" << "Aggregate_Total";
    QTest::newRow("missing session") << "9_Total" << "";
    QTest::newRow("not a number") << "x_Total" << "";
    QTest::newRow("empty parts") << "3__Total" << "Week 2 Quiz_Total";
}

void TestLMSIntegrator::sessionName()
{
    QFETCH(QString, title);
    QFETCH(QString, name);
    UploadSessionTable sessions{{3, {"10.00", "Week 2 Quiz", "6.00", "4.00"}}};
    QCOMPARE(RecordingConnector().fetchSessionName(title, sessions), name);
}

// A single session's points come back as the text stored, so "10.5" stays "10.5", while an
// aggregate is summed and written with two decimals: 10.5 + 0 gives "10.50". A zero or a missing
// session falls back to 100.
void TestLMSIntegrator::pointsPossible_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("points");
    QTest::newRow("total") << "3_Total" << "10.5";
    QTest::newRow("performance") << "3_Performance" << "6.00";
    QTest::newRow("zero gives default") << "4_Total" << "100";
    QTest::newRow("missing session") << "9_Participation" << "100";
    QTest::newRow("aggregate performance") << "Aggregate_Performance" << "6.00";
    QTest::newRow("aggregate participation") << "Aggregate_Participation" << "9.00";
    QTest::newRow("aggregate total") << "Aggregate_Total" << "10.50";
}

void TestLMSIntegrator::pointsPossible()
{
    QFETCH(QString, title);
    QFETCH(QString, points);
    // The "none" counts as nothing in the performance sum, which leaves 6.00; participation adds
    // up to 4.00 + 5.00 = 9.00.
    UploadSessionTable sessions{{3, {"10.5", "Week 2 Quiz", "6.00", "4.00"}}, {4, {"0", "Week 3", "none", "5.00"}}};
    QCOMPARE(RecordingConnector().fetchSessionPointsPossible(title, sessions), points);
}

// A row holds a running number, the kind of issue, an empty field, the item name, the student ID
// and the score or points. The number runs on across the groups of one reply.
void TestLMSIntegrator::replyIssues_data()
{
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<QList<QStringList>>("rows");
    const QString notEnrolled = LMSIntegrator::ErrorReporting_StudentNotEnrolled;
    const QString lower = LMSIntegrator::ErrorReporting_ScoreLessThanExistingScore;
    const QString points = LMSIntegrator::ErrorReporting_PointsPossible;
    // An entry without an item still gives a row, with an empty name and "0" as its score. An ID
    // that the map lacks, such as i9, is passed through unchanged.
    QTest::newRow("scores then users")
        << QByteArray("<r><Scoreupdateerrors><e id=\"42\"><i name=\"Week 2_Total\" score=\"7.50\"/></e>"
                      "<e id=\"i9\"/></Scoreupdateerrors>"
                      "<Userdoesnotexisterrors><u id=\"x1\"/></Userdoesnotexisterrors></r>")
        << QList<QStringList>{{"1", lower, "", "Week 2_Total", "s42", "7.50"},
                              {"2", lower, "", "", "i9", "0"},
                              {"3", notEnrolled, "", "", "x1", ""}};
    // Group names match whatever their case, and a group of another name is passed over without
    // using up a number. The ID q is found although the map's key carries quotes.
    QTest::newRow("capitals, points, quoted key")
        << QByteArray("<reply><POINTSPOSSIBLEUPDATEERRORS><e id=\"q\"><i name=\"A\" pointspossible=\"5\"/></e>"
                      "</POINTSPOSSIBLEUPDATEERRORS><other><e id=\"1\"/></other>"
                      "<pointsPossiblePostErrors><e><i name=\"B\"/></e></pointsPossiblePostErrors></reply>")
        << QList<QStringList>{{"1", points, "", "A", "sq", "5"}, {"2", points, "", "B", "", "0"}};
    // A generic entry may give its student as element text or as an id attribute; both must be
    // found.
    QTest::newRow("generic")
        << QByteArray("<r><Genericerrors><e>42</e><e id=\"zz\"/></Genericerrors></r>")
        << QList<QStringList>{{"1", "Generic Error", "", "", "s42", ""}, {"2", "Generic Error", "", "", "zz", ""}};
    QTest::newRow("no issue") << QByteArray("<?xml version=\"1.0\"?><success/>") << QList<QStringList>{};
    QTest::newRow("empty") << QByteArray() << QList<QStringList>{};
    QTest::newRow("not xml") << QByteArray("Internal Server Error") << QList<QStringList>{};
    // A reply that declares an entity yields no rows, although the same element with plain text
    // would.
    QTest::newRow("entity bomb refused")
        << QByteArray("<!DOCTYPE r [<!ENTITY a \"aaaa\">]><r><Genericerrors><e>&a;</e></Genericerrors></r>")
        << QList<QStringList>{};
}

void TestLMSIntegrator::replyIssues()
{
    QFETCH(QByteArray, reply);
    QFETCH(QList<QStringList>, rows);
    StudentIdMaps::studentInternalIDToOfficialIDMap = {{"42", "s42"}, {"\"q\"", "sq"}};
    QCOMPARE(RecordingConnector().processResponseForUploadScores(QString::fromUtf8(reply)), rows);
}

void TestLMSIntegrator::clickerRegistrationMergesIntoFile_data()
{
    // A roll call line, a loaner line (CR LF, as another program wrote it) and
    // a web voting line: the LMS knows none of them and they stay byte for byte.
    const QByteArray local = "\"#1A2B3C4D\",\"rollcall\"\n\"#0000BEEF\",\"loaner\"\r\n\"#A1B2C3D4E5F6\",\"web\"\n";
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QByteArray>("after");
    // The ID from the LMS is written with a leading #, both fields in quotes and a plain LF at the
    // end, whatever line ends the other lines have.
    QTest::newRow("LMS remote added") << local << local + "\"#12345678\",\"s2\"\n";
    QTest::newRow("LMS remote replaced")
        << local + "\"#12345678\",\"old owner\"\n" << local + "\"#12345678\",\"s2\"\n";
    QTest::newRow("no file yet") << QByteArray() << QByteArray("\"#12345678\",\"s2\"\n");
}

void TestLMSIntegrator::clickerRegistrationMergesIntoFile()
{
    QFETCH(QByteArray, before);
    QFETCH(QByteArray, after);
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("SessionData")));
    const QString file = dir.filePath(QStringLiteral("SessionData/RemoteID.csv"));
    if (!before.isEmpty()) {
        // The QFile closes at the end of this block, which flushes the bytes to disk before the
        // merge below reads them.
        QFile old(file);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write(before);
    }
    QVERIFY(LMSIntegrator::formatClickerRegistration(dir.path(), {{"12345678", "s2"}}));
    QCOMPARE(readFile(file), after);
}

void TestLMSIntegrator::clickerRegistrationQuotesValues()
{
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("SessionData")));
    const QString file = dir.filePath(QStringLiteral("SessionData/RemoteID.csv"));
    // The quote inside a value is doubled, as CSV needs, and the accented letter stays two UTF-8
    // bytes. The lines come out by remote ID, A before B, although B is listed first here.
    QVERIFY(LMSIntegrator::formatClickerRegistration(dir.path(), {{"B", "s2"}, {"A", QString::fromUtf8("j\"\xc3\xa9")}}));
    QCOMPARE(readFile(file), QByteArray("\"#A\",\"j\"\"\xc3\xa9\"\n\"#B\",\"s2\"\n"));
}

// An empty set of registrations counts as success and must not rewrite the file, or its CR LF
// could change.
void TestLMSIntegrator::clickerRegistrationKeepsFileWhenEmpty()
{
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("SessionData")));
    const QString file = dir.filePath(QStringLiteral("SessionData/RemoteID.csv"));
    QFile old(file);
    QVERIFY(old.open(QIODevice::WriteOnly));
    old.write("\"#OLD\",\"kept\"\r\n");
    old.close();
    QVERIFY(LMSIntegrator::formatClickerRegistration(dir.path(), {}));
    QCOMPARE(readFile(file), QByteArray("\"#OLD\",\"kept\"\r\n"));
}

// The call must fail without creating the missing folder or leaving any other file behind.
void TestLMSIntegrator::clickerRegistrationWithoutSessionData()
{
    QTemporaryDir dir;
    QVERIFY(!LMSIntegrator::formatClickerRegistration(dir.path(), {{"A", "s1"}}));
    QVERIFY(QDir(dir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).isEmpty());
}

void TestLMSIntegrator::clickerRegistrationFullDisk()
{
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("SessionData")));
    const QString file = dir.filePath(QStringLiteral("SessionData/RemoteID.csv"));
    QFile old(file);
    QVERIFY(old.open(QIODevice::WriteOnly));
    old.write("\"#OLD\",\"kept\"\n");
    old.close();
    QMap<QString, QString> many;
    // Each of the 200 lines takes at least 17 bytes, over 3,400 in all, so the write cannot fit in
    // the 256 bytes allowed below.
    for (int i = 0; i < 200; ++i)
        many.insert(QStringLiteral("R%1").arg(i), QStringLiteral("student%1").arg(i));
    bool written = true;
    {
        // The limit lives only for this block, around the one call under test. The result is kept
        // outside so that it can be checked afterwards.
        FileSizeLimit limit(256);
        QVERIFY(limit.active());
        written = LMSIntegrator::formatClickerRegistration(dir.path(), many);
    }
    QVERIFY(!written);
    // A failed write must leave the old file whole, neither cut short nor partly replaced.
    QCOMPARE(readFile(file), QByteArray("\"#OLD\",\"kept\"\n"));
}

void TestLMSIntegrator::abortFlag()
{
    RecordingConnector connector;
    QVERIFY(!connector.isAbortRequested());
    QCOMPARE(connector.setAbortRequested(true), 0);
    QVERIFY(connector.isAbortRequested());
}

// Exactly one slash joins the base and the path, whether or not the base already ends in one.
void TestLMSIntegrator::requestAddress()
{
    RecordingConnector connector;
    connector.m_lmsUrl = QStringLiteral("https://lms.example/moodle");
    QCOMPARE(connector.requestAddress(QStringLiteral("a/b")), QStringLiteral("https://lms.example/moodle/a/b"));
    connector.m_lmsUrl += QLatin1Char('/');
    QCOMPARE(connector.requestAddress(QStringLiteral("a/b")), QStringLiteral("https://lms.example/moodle/a/b"));
}

void TestLMSIntegrator::refusalSaysWhy_data()
{
    // A score write answered so: whether the LMS refused that write alone
    // (the run goes on), and the reason its row gives.
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("contentType");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<bool>("refusal");
    QTest::addColumn<QString>("reason");
    QTest::newRow("Canvas, per field")
        << 400 << QByteArray("application/json")
        << QByteArray(R"({"errors":{"posted_grade":[{"attribute":"posted_grade","message":"must be >= 0"}]}})")
        << true << "400 Bad Request: must be >= 0";
    QTest::newRow("Canvas, a list") << 422 << QByteArray("application/json")
                                    << QByteArray(R"({"errors":[{"message":"Invalid grade"}]})") << true
                                    << "422 Unprocessable Entity: Invalid grade";
    // Line breaks and runs of spaces inside a message shrink to one space, so that the reason
    // stays on one line.
    QTest::newRow("Desire2Learn") << 400 << QByteArray("application/json")
                                  << QByteArray(R"({"Errors":[{"Message":"PointsNumerator\n  too low"}]})") << true
                                  << "400 Bad Request: PointsNumerator too low";
    QTest::newRow("plain text, first line") << 409 << QByteArray("text/plain")
                                            << QByteArray("Grade is locked\r\nref 12") << true
                                            << "409 Conflict: Grade is locked";
    QTest::newRow("a page says nothing") << 400 << QByteArray("text/html")
                                         << QByteArray("<html><body><h1>Bad</h1></body></html>") << true
                                         << "400 Bad Request";
    QTest::newRow("no body") << 400 << QByteArray("text/plain") << QByteArray() << true << "400 Bad Request";
    // The text is held to 300 characters: 299 of the body and the ellipsis.
    QTest::newRow("a long text, cut") << 400 << QByteArray("text/plain") << QByteArray(5000, 'x') << true
                                      << "400 Bad Request: " + QString(299, 'x') + QChar(0x2026);
    // Those that would meet every later write too stop the run instead.
    QTest::newRow("credentials") << 401 << QByteArray("application/json")
                                 << QByteArray(R"({"errors":[{"message":"Invalid access token."}]})") << false
                                 << "401 Unauthorized: Invalid access token.";
    QTest::newRow("gone") << 404 << QByteArray("application/json") << QByteArray("{}") << false << "404 Not Found";
    QTest::newRow("server failure") << 500 << QByteArray("text/plain") << QByteArray("boom") << false
                                    << "500 Internal Server Error";
}

void TestLMSIntegrator::refusalSaysWhy()
{
    QFETCH(int, status);
    QFETCH(QByteArray, contentType);
    QFETCH(QByteArray, body);
    QFETCH(bool, refusal);
    QFETCH(QString, reason);
    FakeLmsServer server;
    QVERIFY(server.listen());
    FakeLmsServer::Reply reply = FakeLmsServer::Reply::withStatus(status, body);
    // The content type decides how the reason is drawn from the body: messages out of JSON, the
    // first line of plain text, nothing from HTML.
    reply.contentType = contentType;
    server.setReply("/grade", reply);
    HttpCommunication http;
    // A real request to the local server puts status and body into the HttpCommunication object,
    // which the two checks below then read.
    http.put(server.baseUrl() + QStringLiteral("grade"), QString(), {{"score", "-0.5"}}, QString(), nullptr,
             QString());
    QCOMPARE(http.statusCode(), status);
    QCOMPARE(RecordingConnector::isRefusalOfRequest(http), refusal);
    // A server failure's body is no refusal's reason.
    if (status < 500)
        QCOMPARE(RecordingConnector::refusalReason(http), reason);
    else
        QVERIFY(http.refusalBody().isEmpty());
}

void TestLMSIntegrator::pageReadInPartsAsWhole_data()
{
    QTest::addColumn<QByteArray>("page");
    // The items as compact JSON; empty when the page is refused.
    QTest::addColumn<QByteArray>("items");
    // The second name holds escaped quotes, brackets, a comma and a brace inside one string, none
    // of which may be taken for structure. The first ID does not fit in 32 bits and must come
    // through unchanged.
    const QByteArray roster = R"([{"id":10000000000123,"sortable_name":"Halvik, Nora","sis_login_id":"NHalvik"},)"
                              R"({"id":9,"sortable_name":"O'Brien, Se\u00e1n [\"x\"], {=1}","sis_login_id":null}])";
    QTest::newRow("roster") << roster << roster;
    QTest::newRow("white space around") << QByteArray(" \r\n[ 1 ,\t-2.5 , \"a,b\" ]\n") << QByteArray(R"([1,-2.5,"a,b"])");
    QTest::newRow("empty") << QByteArray(" [ ] ") << QByteArray("[]");
    QTest::newRow("byte order mark") << QByteArray("\xEF\xBB\xBF[0,\"=SUM(A1)\"]") << QByteArray("[0,\"=SUM(A1)\"]");
    QTest::newRow("comma before the end") << QByteArray("[1,2,]") << QByteArray();
    QTest::newRow("comma and space before the end") << QByteArray("[{\"id\":1}, ]") << QByteArray();
    QTest::newRow("doubled comma") << QByteArray("[1,,2]") << QByteArray();
    // JSON allows only space, tab, CR and LF around values, so a vertical tab or a no-break space
    // makes the page unreadable.
    QTest::newRow("vertical tab before") << QByteArray("\v[1,2]") << QByteArray();
    QTest::newRow("no-break space after") << QByteArray("[1,2]\xA0") << QByteArray();
    QTest::newRow("text after") << QByteArray("[1,2] x") << QByteArray();
    QTest::newRow("object") << QByteArray(R"({"errors":[{"message":"bad page"}]})") << QByteArray();
}

// Cut into parts or read whole, a page gives the same items or is refused
// either way.
void TestLMSIntegrator::pageReadInPartsAsWhole()
{
    QFETCH(QByteArray, page);
    QFETCH(QByteArray, items);
    // The tiny sizes force even these short pages into parts; the last is the reader's own size.
    for (const int partBytes : {1, 3, 16, PartReader::kParsePartBytes}) {
        QJsonArray read;
        const bool readable = PartReader::readArrayInParts(page, [&read](const QJsonArray &part) {
            for (const QJsonValue &item : part)
                read.append(item);
        }, partBytes);
        // An expected "[]" is not an empty byte array, so an empty list still counts as readable.
        QCOMPARE(readable, !items.isEmpty());
        // Both sides are written again as compact JSON, which evens out spacing and escapes, so
        // only the items and their order are compared.
        if (readable)
            QCOMPARE(QJsonDocument(read).toJson(QJsonDocument::Compact), QJsonDocument::fromJson(items).toJson(QJsonDocument::Compact));
    }
}

void TestLMSIntegrator::pagesCutAnywhereReadAsWhole_data()
{
    QTest::addColumn<QByteArray>("page");
    QTest::addColumn<bool>("readable");
    // Names as students have them: commas, quotes, a leading =, accents and a
    // character of four bytes, brackets and commas inside strings.
    const QByteArray students = QByteArrayLiteral(
        "[{\"id\":\"AB12\",\"name\":\"Doe, Jane \\\"JD\\\"\"},"
        " {\"id\":\"ab12\",\"name\":\"=Concei\xc3\xa7\xc3\xa3o [], {x}\"},\n"
        "{\"id\":\"Cd3\",\"name\":\"Jos\xc3\xa9 \xf0\x9f\x98\x80 \\\\\",\"scores\":[0.00,-0.5,{\"a\":[]}]},"
        "\"\\u00e9\\\"]\",-1.25e0,null,[]]");
    // One name ends in an escaped backslash right before its closing quote, and a later string
    // holds an escaped quote followed by a bracket. Losing count of backslashes would end either
    // string in the wrong place.
    QTest::newRow("students, accents, quotes and commas") << students << true;
    QTest::newRow("empty list") << QByteArray(" [ ]\r\n") << true;
    QTest::newRow("object, not a list") << QByteArray("{\"errors\":[{\"message\":\"x\"}]}") << false;
    QTest::newRow("trailing comma") << QByteArray("[1,2,]") << false;
    QTest::newRow("doubled comma") << QByteArray("[1,,2]") << false;
    QTest::newRow("leading comma") << QByteArray("[,1]") << false;
    // The only quote after the letter is escaped, so the bracket still belongs to the string and
    // the list never closes.
    QTest::newRow("string left open") << QByteArray("[\"a\\\"]") << false;
    QTest::newRow("text after the list") << QByteArray("[1] [2]") << false;
    // Opening and closing brackets are equal in number here, so counting depth alone would accept
    // the page; the kinds must match too.
    QTest::newRow("brackets crossed") << QByteArray("[{\"a\":1]}") << false;
}

void TestLMSIntegrator::pagesCutAnywhereReadAsWhole()
{
    // A page arrives in network pieces cut anywhere, inside a string or a
    // character of several bytes too: the items read are those of the page
    // read whole, and a page that is not one list is refused whatever the cut.
    QFETCH(QByteArray, page);
    QFETCH(bool, readable);
    const QJsonArray whole = QJsonDocument::fromJson(page).array();
    for (const int partBytes : {1, 7, JsonArrayParts::kPartBytes}) {
        // Both ends are included, so the first or the second piece is empty once for each part
        // size, and an empty piece must change nothing.
        for (int cut = 0; cut <= page.size(); ++cut) {
            QJsonArray items;
            JsonArrayParts parts([&items](const QJsonArray &part) {
                for (const QJsonValue &item : part)
                    items.append(item);
            }, partBytes);
            parts.feed(page.left(cut));
            parts.feed(page.mid(cut));
            const QByteArray where = "part " + QByteArray::number(partBytes) + ", cut at " + QByteArray::number(cut);
            // The verdict comes from finish(), after the last piece, and the items are compared
            // only then. For an unreadable page the items are not compared, as some may already
            // have been handed over.
            QVERIFY2(parts.finish() == readable, where.constData());
            if (readable)
                QVERIFY2(items == whole, where.constData());
        }
        // And byte by byte.
        QJsonArray items;
        JsonArrayParts parts([&items](const QJsonArray &part) {
            for (const QJsonValue &item : part)
                items.append(item);
        }, partBytes);
        for (const char c : page)
            parts.feed(QByteArray(1, c));
        QCOMPARE(parts.finish(), readable);
        if (readable) {
            QCOMPARE(items, whole);
            // If Qt failed to parse a readable page, the reference would be empty and could match
            // an empty result by accident. An empty reference is therefore accepted only for the
            // page that really holds an empty list.
            QVERIFY(!whole.isEmpty() || page.contains("[ ]"));
        }
    }
}

void TestLMSIntegrator::oneLargeItemIsBounded_data()
{
    // A page of one large item is bounded as a page of many is: a long text
    // value (a description, a comment) reads as "" and its text is never
    // held; an item that stays large without its long values is refused.
    QTest::addColumn<QByteArray>("page");
    QTest::addColumn<QByteArray>("items"); // compact; empty when refused
    const int most = JsonArrayParts::kMaxValueBytes;
    // This piece stops just after the opening quote of the description, and the rest begins with
    // the closing one, so whatever is put between them becomes the value. The expected text lists
    // the keys in sorted order because QJsonObject writes them so.
    const QByteArray item = R"({"id":7,"name":"=Quiz, \"1\"","description":")";
    const QByteArray rest = R"(","score":-0.5})";
    const QByteArray read = R"({"description":"","id":7,"name":"=Quiz, \"1\"","score":-0.5})";
    // The short description in the second item must survive, which shows that dropping a value
    // ends with that value.
    QTest::newRow("description of 5 MiB")
        << "[" + item + QByteArray(5 * 1024 * 1024, 'a') + rest + "," + item + "x" + rest + "]"
        << "[" + read + R"(,{"description":"x","id":7,"name":"=Quiz, \"1\"","score":-0.5}])";
    // The backslash is the first byte past the limit. The reader must go on tracking escapes while
    // it drops text, or the quote would end the string and the brackets behind it would count as
    // structure.
    QTest::newRow("escaped quote where the value is cut")
        << "[" + item + QByteArray(most, 'b') + "\\\"],{" + rest + "]" << "[" + read + "]";
    const QByteArray longest(most, 'c');
    // A value of exactly kMaxValueBytes is still kept whole, so the limit is inclusive.
    QTest::newRow("value just short enough")
        << "[" + item + longest + rest + "]"
        << R"([{"description":")" + longest + R"(","id":7,"name":"=Quiz, \"1\"","score":-0.5}])";
    // The item is made of short numbers only, so there is no long text to drop and its size alone
    // must refuse it. The small item before it does not save the page.
    QByteArray numbers = "[1,{\"values\":[0";
    while (numbers.size() <= JsonArrayParts::kMaxItemBytes)
        numbers += ",0.25,-1";
    QTest::newRow("item of numbers past the cap") << numbers + "]}]" << QByteArray();
}

void TestLMSIntegrator::oneLargeItemIsBounded()
{
    QFETCH(QByteArray, page);
    QFETCH(QByteArray, items);
    // Seven-byte pieces make about 750,000 calls for the 5 MiB page and cut keys, escapes and
    // values alike; the last size feeds each page in one call.
    for (const int pieceBytes : {7, 4096, int(page.size())}) {
        QJsonArray got;
        JsonArrayParts parts([&got](const QJsonArray &part) {
            for (const QJsonValue &value : part)
                got.append(value);
        });
        // mid() shortens the last piece by itself when the page is not a multiple of the piece
        // size.
        for (int at = 0; at < page.size(); at += pieceBytes)
            parts.feed(page.mid(at, pieceBytes));
        const QByteArray where = "pieces of " + QByteArray::number(pieceBytes);
        QVERIFY2(parts.finish() == !items.isEmpty(), where.constData());
        // In these rows size is the only ground for refusal, so itemTooLarge() must be true
        // exactly when the page is refused, and false for a page whose long text was merely
        // dropped.
        QVERIFY2(parts.itemTooLarge() == items.isEmpty(), where.constData());
        if (!items.isEmpty())
            QVERIFY2(QJsonDocument(got).toJson(QJsonDocument::Compact) == items, where.constData());
    }
}

QTEST_GUILESS_MAIN(TestLMSIntegrator)
#include "tst_lmsintegrator.moc"
