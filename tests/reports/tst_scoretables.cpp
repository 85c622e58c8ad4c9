/*
 * Checks how session scores become tables and how those tables become LMS files, on a fixture
 * course. A test takes an ExportCourse, gives it an LMS type, hands it to a DLExportData with
 * loadLectures, and then either reads the rows that the builder feeds or has ScoreExport::write
 * put a file into the shared output folder. Written files are compared byte for byte with golden
 * files or with one another, or parsed back into cells. The output folder lives as long as the
 * test object, and one test reads a file that goldenFiles left there, so the order of the slots
 * matters. The default locale is shared by the whole process and is put back after each test.
 */
#include "records/clslectures.h"
#include "records/clssession.h"
#include "reports/csvfilehandler.h"
#include "reports/dlexportdata.h"
#include "reports/dlpointsdata.h"
#include "reports/exportcourse.h"
#include "reports/scoreexport.h"
#include "support/filesizelimit.h"
#include "support/fixturecourse.h"
#include "support/testdata.h"
#include "sheetvalues.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QLocale>
#include <QTemporaryDir>
#include <QtTest>

// The score tables and their files on the shared fixture course. Sessions,
// newest first: 0 the corrupt record, 1 L2601261000, 2 L2601191000, 3
// L2601121000.
class TestScoreTables : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();

    void goldenFiles_data();
    void goldenFiles();
    void generalTableAgreesWithTheSessions();
    void aggregateCountsOnlySessionsVoted();
    void uploadTableHeaderAndNoVote_data();
    void uploadTableHeaderAndNoVote();
    void lmsLayoutsAndNoVoteTexts_data();
    void lmsLayoutsAndNoVoteTexts();
    void noCommaInNumbersUnderPortuguese();
    void formulaCellsNeutralisedInNamesNotKeys();
    void gradeFileHeadersAreNoFormulas();
    // Compares with the general.csv that goldenFiles leaves in m_out. Qt Test runs the slots in
    // the order declared, so this one has to stay below goldenFiles, and a run by name needs both.
    void typesWithoutAFileExportAsGeneral();
    void failedWriteIsReported();

private:
    ExportCourse course(unsigned int lmsType) const;
    static DLExportData::Table selection(std::initializer_list<int> indexes);
    static QByteArray read(const QString &path);

    // Shared by the tests, so a test that renames sessions makes a FixtureCourse of its own;
    // otherwise the new names would reach the golden files and the figures of the others.
    FixtureCourse m_course;
    QTemporaryDir m_out;
};

void TestScoreTables::initTestCase()
{
    QVERIFY(m_course.isValid());
    QVERIFY(m_out.isValid());
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
}

void TestScoreTables::cleanup()
{
    // A failing QCOMPARE or QVERIFY returns from the test at once, so the Portuguese test may
    // never reach its own reset. Resetting here keeps its locale out of the tests that follow.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
}

ExportCourse TestScoreTables::course(unsigned int lmsType) const
{
    // The fixture's roster is a General one; the layouts differ only in
    // what they write of it.
    ExportCourse c = ExportCourse::load(m_course.coursePath(), 1);
    c.lmsType = lmsType;
    return c;
}

// The keys are indexes into sessionList, and they come out in ascending order however they are
// listed: {3, 1} selects the same as {1, 3}. The value is a placeholder row of one empty string.
DLExportData::Table TestScoreTables::selection(std::initializer_list<int> indexes)
{
    DLExportData::Table selected;
    for (int i : indexes)
        selected.insert(i, {QString()});
    return selected;
}

QByteArray TestScoreTables::read(const QString &path)
{
    QFile file(path);
    // The placeholder makes a comparison with a real file fail with a readable text. Two files
    // that cannot be opened would compare equal, so the callers verify the write before they read.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

void TestScoreTables::goldenFiles_data()
{
    QTest::addColumn<unsigned int>("lmsType");
    // 0 gives columns per chosen session, 1 sums the chosen sessions into aggregate columns.
    QTest::addColumn<int>("sessionMode");
    // 0 gives one total column, 3 gives performance and participation side by side.
    QTest::addColumn<int>("pointsMode");
    QTest::addColumn<QString>("golden");
    QTest::newRow("General")      << 1u << 0 << 0 << "general.csv";
    QTest::newRow("General both") << 1u << 0 << 3 << "general-both.csv";
    QTest::newRow("General aggr") << 1u << 1 << 0 << "general-aggregate.csv";
    QTest::newRow("Angel")        << 2u << 0 << 0 << "angel.csv";
    QTest::newRow("Blackboard")   << 3u << 0 << 0 << "blackboard.csv";
    QTest::newRow("Canvas")       << 4u << 0 << 3 << "canvas.csv";
    QTest::newRow("Desire2Learn") << 5u << 0 << 0 << "d2l.csv";
    QTest::newRow("Moodle")       << 6u << 0 << 0 << "moodle.csv";
    QTest::newRow("Sakai")        << 7u << 1 << 1 << "sakai.csv";
}

void TestScoreTables::goldenFiles()
{
    QFETCH(unsigned int, lmsType);
    QFETCH(int, sessionMode);
    QFETCH(int, pointsMode);
    QFETCH(QString, golden);
    DLExportData builder;
    builder.loadLectures(course(lmsType));
    const QString path = m_out.filePath(golden);
    QVERIFY(ScoreExport::write(builder, path, selection({3, 1}), sessionMode, pointsMode));
    const QString expected = TALLYVOX_FINDTESTDATA(QStringLiteral("data/golden/") + golden);
    // QFile::copy does not overwrite, so a golden file that is to be renewed must be deleted
    // first. The comparison below runs in either case.
    if (qEnvironmentVariableIsSet("TALLYVOX_WRITE_GOLDEN"))
        QFile::copy(path, QStringLiteral(SOURCE_DIR "/data/golden/") + golden);
    QCOMPARE(read(path), read(expected));
}

void TestScoreTables::generalTableAgreesWithTheSessions()
{
    // Every figure is the session's own score of the remotes, the same the
    // gradebook shows: per session and summed over the course.
    const ExportCourse c = course(1);
    DLExportData builder;
    builder.loadLectures(c);
    DLExportData::Table rows;
    // The last two arguments are the session mode and the points mode. This table has a column per
    // session, the next one the sum; both must number their rows alike, because the loop looks up
    // the same key in each.
    builder.feedOutputData(rows, selection({1, 2, 3}), true, true, true, true, 0, 0);
    DLExportData::Table aggregate;
    builder.feedOutputData(aggregate, selection({1, 2, 3}), true, true, true, true, 1, 0);
    QCOMPARE(rows.size(), aggregate.size());
    int checked = 0;
    // Row 0 is the header, so the participants start at key 1.
    for (int key = 1; key < rows.size(); ++key) {
        const QStringList row = rows.value(key);
        QString remote = row.at(3);
        // A student without a registered remote has nothing to look up in the sessions.
        if (remote.isEmpty())
            continue;
        remote = clsSession::normalizeClicker(remote);
        for (int s = 1; s <= 3; ++s) {
            const clsSession *session = c.lectures->sessionList.at(s);
            bool missing = false;
            const double score = session->getParticipant_Score(remote, &missing);
            // Four fixed columns come first, then the sessions in the order of their indexes:
            // session 1 is in column 4, session 3 in column 6.
            const QString cell = row.at(4 + s - 1);
            // dpark also votes on a loaned remote; his registered one never voted.
            if (!missing)
                QCOMPARE(cell, QString::number(score, 'f', 2));
        }
        // The course total is asked for one remote, so it is not compared for dpark, who has votes
        // on a second one.
        if (row.at(2) != QLatin1String("dpark")) {
            QCOMPARE(aggregate.value(key).at(4),
                     QString::number(c.lectures->getParticipant_CourseTotal(remote), 'f', 2));
            ++checked;
        }
    }
    // Without this count the test would also pass if the rows had no remotes and the loop skipped
    // them all.
    QCOMPARE(checked, 5); // four registered students and the unregistered remote
}

void TestScoreTables::aggregateCountsOnlySessionsVoted()
{
    DLExportData builder;
    builder.loadLectures(course(1));
    DLExportData::Table rows;
    builder.feedOutputData(rows, selection({1, 2, 3}), true, true, true, true, 1, 3);
    QCOMPARE(rows.value(0), (QStringList{"Last Name", "First Name", "Student ID", "Remote ID",
                                         "Aggregate Performance", "Aggregate Participation"}));
    // Pires (0000000E) missed the oldest session: 5.00 performance, 2.00 participation.
    for (const QStringList &row : rows)
        if (row.at(2) == QLatin1String("epires"))
            QCOMPARE(row.mid(3), (QStringList{"0000000E", "5.00", "2.00"}));
}

void TestScoreTables::uploadTableHeaderAndNoVote_data()
{
    // These types have different no-vote texts in their files; the upload table must show "NV" for
    // all three.
    QTest::addColumn<unsigned int>("lmsType");
    QTest::newRow("General") << 1u;
    QTest::newRow("Canvas") << 4u;
    QTest::newRow("Moodle") << 6u;
}

void TestScoreTables::uploadTableHeaderAndNoVote()
{
    QFETCH(unsigned int, lmsType);
    DLExportData builder;
    builder.loadLectures(course(lmsType));
    DLExportData::Table rows, details;
    // Index 0 is chosen on purpose, to show that the corrupt record is dropped and not given an
    // empty column.
    builder.feedUploadScores(rows, details, selection({3, 0}), true, true, true, true, 0, 0);
    // The corrupt session is no session: no column and nothing to upload.
    QCOMPARE(rows.value(0), (QStringList{"Last Name", "First Name", "Student ID", "Remote ID", "3_Total"}));
    QCOMPARE(details.keys(), (QList<int>{3}));
    // Total, session name, performance, participation: 7.00 is 5.00 + 2.00.
    QCOMPARE(details.value(3), (QStringList{"7.00", builder.getSession(3)->getSessionName(), "5.00", "2.00"}));
    // The unregistered remote comes first; a student who did not vote is
    // "NV" whatever the LMS.
    QCOMPARE(rows.value(1), (QStringList{"#1A2B3C4D", "#1A2B3C4D", "#1A2B3C4D", "#1A2B3C4D", "0.50"}));
    QCOMPARE(rows.last().mid(2), (QStringList{"epires", "0000000E", "NV"}));

    DLExportData::Table aggregate, aggregateDetails;
    builder.feedUploadScores(aggregate, aggregateDetails, selection({1, 2}), true, true, true, true, 1, 3);
    QCOMPARE(aggregate.value(0).mid(4), (QStringList{"Aggregate_Performance", "Aggregate_Participation"}));
    // The aggregate columns carry no session index, yet the details still hold an entry for each
    // session summed.
    QCOMPARE(aggregateDetails.keys(), (QList<int>{1, 2}));
}

void TestScoreTables::lmsLayoutsAndNoVoteTexts_data()
{
    QTest::addColumn<unsigned int>("lmsType");
    QTest::addColumn<QString>("noVote");
    QTest::newRow("General")      << 1u << "NV";
    QTest::newRow("Angel")        << 2u << "0";
    QTest::newRow("Blackboard")   << 3u << "";
    // Canvas gets two quote characters as the text of the cell, which is not the same as the empty
    // string of the types below.
    QTest::newRow("Canvas")       << 4u << "\"\"";
    QTest::newRow("Desire2Learn") << 5u << "";
    QTest::newRow("Moodle")       << 6u << "";
    QTest::newRow("Sakai")        << 7u << "";
}

void TestScoreTables::lmsLayoutsAndNoVoteTexts()
{
    QFETCH(unsigned int, lmsType);
    QFETCH(QString, noVote);
    // The text is checked by itself first, then in a table, so a failure shows whether the choice
    // of text or the layout is wrong.
    QCOMPARE(DLExportData::getPointOnUIForNoVoteLmsSpecific(lmsType), noVote);
    DLExportData builder;
    builder.loadLectures(course(lmsType));
    DLExportData::Table rows;
    // Pires, the last row, did not vote in session 3.
    if (ScoreExport::planFor(lmsType).layout == ScoreExport::Layout::General) {
        // The General layout has its own feed. With one session chosen the aggregate is that
        // session alone, so a student who missed it has no vote at all and must get the text, not
        // a sum of 0.00.
        builder.feedOutputData(rows, selection({3}), true, true, true, true, 1, 0);
        QCOMPARE(rows.last().last(), noVote);
    } else {
        DLExportData::Table details;
        builder.feedOutputDataForLMSExport(rows, details, selection({3}), true, true, true, true, 0, 0);
        const QStringList last = rows.last();
        // Desire2Learn rows end with the end-of-line indicator, so the points are in the last cell
        // but one.
        QCOMPARE(last.at(last.size() - (lmsType == 5 ? 2 : 1)), noVote);
    }
}

void TestScoreTables::noCommaInNumbersUnderPortuguese()
{
    // In this locale 5 with two decimals reads "5,00", which would split an unquoted cell in two.
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    DLExportData builder;
    builder.loadLectures(course(1));
    const QString path = m_out.filePath(QStringLiteral("ptbr.csv"));
    QVERIFY(ScoreExport::write(builder, path, selection({1, 2, 3}), 0, 3));
    const QByteArray bytes = read(path);
    // Makes sure there are decimals in the file, so that the search for digit, comma, digit below
    // has something to prove. The separators between quoted cells do not match it, as quotes stand
    // on both sides of them.
    QVERIFY(bytes.contains("\"5.00\""));
    QVERIFY(!QRegularExpression(QStringLiteral("\\d,\\d")).match(QString::fromUtf8(bytes)).hasMatch());
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    const QString english = m_out.filePath(QStringLiteral("enus.csv"));
    // Written by the same builder, so the locale is the one thing that differs between the two
    // files.
    QVERIFY(ScoreExport::write(builder, english, selection({1, 2, 3}), 0, 3));
    QCOMPARE(bytes, read(english));
}

void TestScoreTables::formulaCellsNeutralisedInNamesNotKeys()
{
    // A copy of its own: the title change is written into the record.
    FixtureCourse own;
    QVERIFY(own.isValid());
    ExportCourse c = ExportCourse::load(own.coursePath(), 1);
    LMSEntry evil;
    evil.surname = QStringLiteral("=1+1");
    evil.name = QStringLiteral("@cmd");
    evil.nickname = QStringLiteral("-x");
    // Has to come before loadLectures, which hands the roster to the builder. The entry has no
    // remote, hence the empty Remote ID and the "NV" in its row.
    c.roster.append(evil);
    QVERIFY(c.lectures->sessionList.at(1)->setSessionName(QStringLiteral("+Quiz, \"one\"")));
    DLExportData builder;
    builder.loadLectures(c);

    const QString general = m_out.filePath(QStringLiteral("formula.csv"));
    QVERIFY(ScoreExport::write(builder, general, selection({1}), 0, 0));
    const QByteArray bytes = read(general);
    // The General file quotes its cells and doubles the quotes inside them; the "'" goes within
    // the cell, before the "+".
    QVERIFY2(bytes.startsWith("\"Last Name\",\"First Name\",\"Student ID\",\"Remote ID\","
                              "\"'+Quiz, \"\"one\"\" Total\"\n"),
             bytes.constData());
    QVERIFY(bytes.contains("\n\"'=1+1\",\"'@cmd\",\"'-x\",\"\",\"NV\"\n"));

    // A grade file: the Student Name, which Sakai does not match on, is
    // guarded; the Student ID, its key, stays as it is; the title with a comma
    // and quotes stays one cell, the session's name as it is (no import runs
    // "+" there), its points suffix kept.
    c.lmsType = 7;
    // The builder has to load the course again to take over the changed type.
    builder.loadLectures(c);
    const QString sakai = m_out.filePath(QStringLiteral("formula-sakai.csv"));
    QVERIFY(ScoreExport::write(builder, sakai, selection({1}), 0, 0));
    const QByteArray sakaiBytes = read(sakai);
    QVERIFY2(sakaiBytes.startsWith("Student ID,Student Name,\"+Quiz, \"\"one\"\" Total [5.00]\"\n"),
             sakaiBytes.constData());
    // Surname and first name are joined as "=1+1, @cmd" before the guard, so one "'" in front
    // covers the cell, and the comma is why it is quoted. The empty cell at the end is Sakai's
    // no-vote text.
    QVERIFY(sakaiBytes.contains("\n-x,\"'=1+1, @cmd\",\n"));
}

void TestScoreTables::gradeFileHeadersAreNoFormulas()
{
    // Session names that start like formulas, in the header of every file
    // bound for an LMS. The LMS matches its columns by these titles: each
    // keeps the session's name, except one starting with "=", the one start
    // LibreOffice's CSV import runs, which gets the "'". What the LMS
    // matches besides (the fixed titles, the suffixes, the end columns)
    // stays.
    FixtureCourse own;
    QVERIFY(own.isValid());
    ExportCourse c = ExportCourse::load(own.coursePath(), 1);
    const QStringList names{QStringLiteral("=HYPERLINK(\"http://x\",\"y\")"), QStringLiteral("@Today"),
                            QStringLiteral("-2+3")};
    // What names must look like in the files, index by index; only the first differs.
    const QStringList titles{QStringLiteral("'=HYPERLINK(\"http://x\",\"y\")"), QStringLiteral("@Today"),
                             QStringLiteral("-2+3")};
    // Index 0 is the corrupt record, so name i goes to session i + 1.
    for (int i = 0; i < names.size(); ++i)
        QVERIFY(c.lectures->sessionList.at(i + 1)->setSessionName(names.at(i)));
    // The header a type must have: the leading columns, then the session titles with their suffix,
    // then the end columns.
    struct Layout
    {
        unsigned int type;
        QStringList leading;
        QString suffix; // a regular expression
        QStringList end;
    };
    const QList<Layout> layouts{
        {2, {"Name", "User ID"}, "", {}},
        {3, {"Last Name", "First Name", "Username"}, "", {}},
        {4, {"Student", "ID", "SIS User ID", "SIS Login ID", "Section"}, "", {"Current Score", "Final Score"}},
        {5, {"Username"}, " Points Grade", {"End-of-Line Indicator"}},
        {6, {"Last Name", "First Name", "Student ID", "Remote ID"}, "", {}},
        {7, {"Student ID", "Student Name"}, " \\[\\d+\\.\\d\\d\\]", {}},
    };
    // Groups the files by delimiter, so that LibreOffice is started once for a group and not once
    // for a file.
    QMap<QString, QStringList> byDelimiter;
    for (const Layout &layout : layouts) {
        c.lmsType = layout.type;
        DLExportData builder;
        builder.loadLectures(c);
        const QString path = m_out.filePath(QStringLiteral("headers-%1.csv").arg(layout.type));
        QVERIFY(ScoreExport::write(builder, path, selection({1, 2, 3}), 0, 0));
        const ScoreExport::Plan plan = ScoreExport::planFor(layout.type);
        // A quoted layout, or one that names no separator, is read with commas.
        const QString delimiter = plan.quoted || plan.separator.isEmpty() ? QStringLiteral(",") : plan.separator;
        byDelimiter[delimiter] << path;

        const QJsonArray rows = sheetValues({QStringLiteral("csv"), path, delimiter}).array();
        QVERIFY2(rows.size() > 2, qPrintable(path));
        QStringList header;
        for (const QJsonValue &cell : rows.at(0).toArray())
            header << cell.toString();
        const QString what = QString::number(layout.type) + QLatin1Char(' ') + header.join(QLatin1Char('|'));
        for (const QString &cell : header)
            QVERIFY2(!cell.startsWith(QLatin1Char('=')), qPrintable(what));
        QCOMPARE(header.mid(0, layout.leading.size()), layout.leading);
        QCOMPARE(header.mid(header.size() - layout.end.size()), layout.end);
        // Just the session titles, between the leading and the end columns.
        const QStringList written = header.mid(layout.leading.size(), names.size());
        // Newest first, as the builder orders the chosen sessions.
        for (int i = 0; i < names.size(); ++i) {
            // The name is escaped because its brackets and "+" mean something in a regular
            // expression; the suffix is one already. For Sakai, "@Today" must match "@Today Total
            // [5.00]", with any points of two decimals.
            const QRegularExpression title(QLatin1Char('^') + QRegularExpression::escape(titles.at(i) + " Total")
                                           + layout.suffix + QLatin1Char('$'));
            QVERIFY2(written.indexOf(title) >= 0, qPrintable(what));
        }
        // Every row has a cell under each title: the titles stay one cell each.
        for (const QJsonValue &row : rows)
            QVERIFY2(row.toArray().size() >= layout.leading.size() + names.size(), qPrintable(what));
    }

    // LibreOffice's CSV import makes no header cell a formula, and reads
    // each title as it was written.
    if (QStandardPaths::findExecutable(QStringLiteral("soffice")).isEmpty())
        QSKIP("LibreOffice (soffice) is not installed");
    // Reached only where soffice is found; the checks of the written files have run by then.
    QTemporaryDir profile;
    for (auto it = byDelimiter.cbegin(); it != byDelimiter.cend(); ++it) {
        const QJsonArray files =
            sheetValues(QStringList{QStringLiteral("csvcalc"), profile.path(), it.key()} + it.value())
                .object().value(QStringLiteral("files")).toArray();
        // The answers are matched to the paths by position, so their numbers must agree before the
        // loop indexes both.
        QCOMPARE(files.size(), it.value().size());
        for (int f = 0; f < files.size(); ++f) {
            const QJsonArray header = files.at(f).toArray().at(0).toArray();
            QVERIFY2(header.size() > 3, qPrintable(it.value().at(f)));
            QStringList read;
            for (const QJsonValue &cell : header) {
                // A cell comes back as a pair: its text, and whether the import made it a formula.
                QVERIFY2(!cell.toArray().at(1).toBool(),
                         qPrintable(it.value().at(f) + QLatin1Char(' ') + cell.toArray().at(0).toString()));
                read << cell.toArray().at(0).toString();
            }
            // The list search wants the whole cell to match, so ".*" lets the suffixes through.
            // The "'" is part of the first title, as the import keeps it in the text.
            for (const QString &title : titles)
                QVERIFY2(read.indexOf(QRegularExpression(QRegularExpression::escape(title + " Total") + ".*"))
                             >= 0,
                         qPrintable(it.value().at(f) + QLatin1Char(' ') + read.join(QLatin1Char('|'))));
        }
    }
}

void TestScoreTables::typesWithoutAFileExportAsGeneral()
{
    // Types on both sides of the range 1 to 7 that has layouts. The selection and modes must stay
    // those of the "General" golden row, or the bytes cannot agree.
    for (unsigned int type : {0u, 8u, 9u, 42u}) {
        DLExportData builder;
        builder.loadLectures(course(type));
        const QString path = m_out.filePath(QStringLiteral("type%1.csv").arg(type));
        QVERIFY(ScoreExport::write(builder, path, selection({3, 1}), 0, 0));
        QCOMPARE(read(path), read(m_out.filePath(QStringLiteral("general.csv"))));
    }
}

void TestScoreTables::failedWriteIsReported()
{
    DLExportData builder;
    builder.loadLectures(course(1));
    QVERIFY(!ScoreExport::write(builder, QString(), selection({1}), 0, 0));
    QVERIFY(!ScoreExport::write(builder, m_out.filePath(QStringLiteral("no/such/folder.csv")), selection({1}), 0, 0));

    const QString path = m_out.filePath(QStringLiteral("full.csv"));
    // An earlier export at the same path, which the failing write must not damage.
    QVERIFY(CsvFileHandler::writeOutData(path, {{0, {"old"}}}));
    {
        // The four fixed titles with their quotes and commas take 50 bytes, and six session
        // columns follow, so the write passes 64 bytes within the header row. The block ends the
        // limit before the file is read back.
        FileSizeLimit limit(64);
        if (!limit.active())
            QSKIP("no file size limit here");
        QVERIFY(!ScoreExport::write(builder, path, selection({1, 2, 3}), 0, 3));
    }
    // The failed write left neither a partial file nor an empty one: the old row is still there.
    QCOMPARE(read(path), QByteArray("\"old\"\n"));
}

QTEST_GUILESS_MAIN(TestScoreTables)
#include "tst_scoretables.moc"
