/*
 * Builds a small course on disk whose one session holds answers worth negative points, then checks
 * that every reader and output of that course gives the same totals. The expected figures live in
 * one table of four students, and the tests compare the scoring class, the gradebook, the exported
 * grade files, the session workbook and the uploads against it. The course is written once, before
 * the first test, and later tests only load it. For uploads, a real connector talks to a fake LMS
 * over TLS, and what that fake recorded is compared with the table. Tests whose outside tools or
 * certificates are missing are skipped.
 */
#include "gradebook/gradebookfigures.h"
#include "lmssync/lmsconnectors.h"
#include "lmssync/scoreuploadrun.h"
#include "lmssync/syncprogress.h"
#include "records/clslectures.h"
#include "records/clssession.h"
#include "reports/dlexportdata.h"
#include "reports/exportcourse.h"
#include "reports/reportrun.h"
#include "reports/scoreexport.h"
#include "lms/d2lintegrator.h"
#include "support/fakecanvas.h"
#include "support/faked2l.h"
#include "support/fakelmsplugins.h"
#include "support/tempworkingfolder.h"
#include "support/testcertificates.h"
#include "support/testdata.h"
#include "support/trustedtestcertificates.h"
#include "sheetvalues.h"

#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QLocale>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <cmath>
#include <memory>

// An answer worth negative points is an answer: it lowers the student's sum
// and counts toward participation, and every output shows the same figure.
namespace {

// Minimum 2 answers for the 1 participation point; a cap of 2.5.
// Nora: 1.50 and -0.50, so 1.00 + 1 = 2.00.
// Bruno: 3.00 (a response raised above the correct answer) and -0.50: the cap
// limits the sum, 2.50, not each step along the way; + 1 = 3.50.
// Ola: only -0.50, too few answers for the participation point: -0.50.
// Ada: -0.50 twice, + 1 = 0.00, which is nothing to send.
// Points possible: 3.00 + 1.50 capped at 2.50, + 1 = 3.50.
const char *const record = R"(<ssn MinPart_S="100% of questions" ssnn="Week 9, &quot;quiz&quot;" perf="2.5" part="1" minrep="2">
 <p qn="Q1" idx="1" qType="MC" sig="16" isspp="N" isap="N" isDel="N" strt="10:00:00" stp="10:01:00" cans="A" anspt="1" anypt="0.5" resp_a="1,1.50" resp_b="0,0.50" resp_c="1,-0.50" resp_d="1,3.00" resp_e="0,0.50">
  <v id="#0000000A" lto="" tscr="0" ans="A" scr="1.50" fanst="1.00" att="1" fans="A" tm="1.00"/>
  <v id="#0000000B" lto="" tscr="0" ans="D" scr="3.00" fanst="2.00" att="1" fans="D" tm="2.00"/>
  <v id="#0000000D" lto="" tscr="0" ans="C" scr="-0.50" fanst="2.00" att="1" fans="C" tm="2.00"/>
 </p>
 <p qn="Q2" idx="2" qType="MC" sig="16" isspp="N" isap="N" isDel="N" strt="10:02:00" stp="10:03:00" cans="B" anspt="1" anypt="0.5" resp_a="0,0.50" resp_b="0,1.50" resp_c="4,-0.50" resp_d="0,0.50" resp_e="0,0.50">
  <v id="#0000000A" lto="" tscr="0" ans="C" scr="-0.50" fanst="1.00" att="1" fans="C" tm="1.00"/>
  <v id="#0000000B" lto="" tscr="0" ans="C" scr="-0.50" fanst="2.00" att="1" fans="C" tm="2.00"/>
  <v id="#0000000C" lto="" tscr="0" ans="C" scr="-0.50" fanst="3.00" att="1" fans="C" tm="3.00"/>
  <v id="#0000000D" lto="" tscr="0" ans="C" scr="-0.50" fanst="3.00" att="1" fans="C" tm="3.00"/>
 </p>
</ssn>
)";

// The expected results for one student. The figures are multiples of 0.5, which a double holds
// exactly, so the tests can compare parsed values with == and need no tolerance.
struct Student
{
    QString id;
    QString remote;
    QString name; // as the gradebook shows it
    // Capped performance plus participation, the Total in every output. For Bruno: 3.00 - 0.50 =
    // 2.50, which the cap leaves alone, + 1 = 3.50.
    double figure;
    // Part of the figure above, not an addition to it; the workbook test checks it in a column of
    // its own.
    double participation;
};

// These IDs must match the roster and RemoteID.csv that initTestCase() writes; change one and the
// others have to follow.
const QList<Student> students = {
    {QStringLiteral("Nora01"), QStringLiteral("0000000A"), QStringLiteral("Halvik, Nora"), 2.0, 1.0},
    {QStringLiteral("BKent"), QStringLiteral("0000000B"), QStringLiteral("Kent, Bruno"), 3.5, 1.0},
    {QStringLiteral("OLund"), QStringLiteral("0000000C"), QStringLiteral("Lund, Ola"), -0.5, 0.0},
    {QStringLiteral("AZ03"), QStringLiteral("0000000D"), QStringLiteral("Zeller, Ada"), 0.0, 1.0},
};
// 5.0 / 4 = 1.25. Ola's negative figure lowers the sum, and Ada's 0.00 still counts in the
// divisor.
const double averageFigure = (2.0 + 3.5 - 0.5 + 0.0) / 4;
// The name of the grade item in an LMS, with an underscore before Total; the exported files have a
// space there instead. The comma and the quotes in the title put CSV quoting and XML escaping to
// the test.
const QString sessionColumn = QStringLiteral("Week 9, \"quiz\"_Total");

// The scores an LMS holds after a run, by student ID.
using Received = QMap<QString, double>;
} // namespace

// Qt Test runs initTestCase() first and skips the other slots if it fails. A slot with a partner
// ending in _data runs once for each row which that partner adds.
class TestNegativePoints : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();

    void sessionCountsTheAnswer();
    void gradebookFilesAndUploadTableAgree();
    void sessionWorkbookAgrees();
    void lmsReceivesTheFigure_data();
    void lmsReceivesTheFigure();
    void refusedNegativeIsNotSentWithItsReason_data();
    void refusedNegativeIsNotSentWithItsReason();
    void onlyZeroFiguresHaveNothingToSend();

private:
    QJsonValue helper(const QStringList &arguments);
    // The upload table and session table of the course's one session.
    void uploadTables(DLExportData::Table *upload, DLExportData::Table *details);

    // Removes the folder and all the files in it when the test object is destroyed, so the course
    // and the exported grade files last for the whole run.
    QTemporaryDir m_dir;
    QString m_course;
};

void TestNegativePoints::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // The space and the parentheses in the folder name go through every path the tests build from
    // it.
    m_course = m_dir.filePath(QStringLiteral("Chem 101 (1)"));
    QVERIFY(QDir().mkpath(m_course + QStringLiteral("/SessionData")));
    // Gives false on a failed open and on a short write alike. The file closes when the lambda
    // returns, so its bytes are on disk before anything loads the course.
    const auto write = [](const QString &path, const QByteArray &bytes) {
        QFile file(path);
        return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
    };
    QVERIFY(write(m_course + QStringLiteral("/SessionData/L2603021000.xml"), record));
    // Links each remote in the session record to a student ID. All four remotes that vote are
    // registered here, so no output should need a row for an unknown remote.
    QVERIFY(write(m_course + QStringLiteral("/SessionData/RemoteID.csv"),
                  "\"#0000000A\",\"Nora01\"\n\"#0000000B\",\"BKent\"\n\"#0000000C\",\"OLund\"\n"
                  "\"#0000000D\",\"AZ03\"\n"));
    QVERIFY(write(m_course + QStringLiteral("/roster.txt"),
                  "Halvik, Nora, Nora01\nKent, Bruno, BKent\nLund, Ola, OLund\nZeller, Ada, AZ03\n"));
}

// Runs the sheet reader and wraps its answer, array or object, in one value type. On a null
// document the result is a null value, whose toArray() and toObject() are empty, so the callers'
// size checks fail instead of reading rows that are not there.
QJsonValue TestNegativePoints::helper(const QStringList &arguments)
{
    const QJsonDocument doc = sheetValues(arguments);
    if (doc.isNull())
        return QJsonValue();
    return doc.isArray() ? QJsonValue(doc.array()) : QJsonValue(doc.object());
}

void TestNegativePoints::sessionCountsTheAnswer()
{
    // Loads the record directly, without the export classes, so a wrong figure here points at the
    // scoring and not at an output.
    clsSession session(1, m_course + QStringLiteral("/SessionData/L2603021000.xml"), m_course,
                       QStringLiteral("L2603021000.xml"));
    QVERIFY(session.isLoaded());
    double performance = 0, participation = 0;
    // figureOf() is given the remote with its leading #, while the single-question and total
    // getters below take it without.
    QVERIFY(session.figureOf({QStringLiteral("#0000000A")}, &performance, &participation));
    QCOMPARE(performance, 1.0);
    QCOMPARE(participation, 1.0);
    QVERIFY(session.figureOf({QStringLiteral("#0000000B")}, &performance, &participation));
    // Capping after each question would give 2.5 - 0.5 = 2.0 here. The cap applies to the finished
    // sum, 3.0 - 0.5 = 2.5.
    QCOMPARE(performance, 2.5);
    QCOMPARE(participation, 1.0);
    // The negative answer is an answer, worth what it is worth; a remote that
    // did not vote has none.
    QVERIFY(session.answeredQuestion(2, QStringLiteral("0000000A")));
    QCOMPARE(session.getParticipant_ScoreForSingleQuestion(2, QStringLiteral("0000000A")), -0.5);
    QCOMPARE(session.getScoringDetailsForQuestion(2).value(QStringLiteral("#0000000A")), -0.5);
    QVERIFY(!session.answeredQuestion(2, QStringLiteral("0000000F")));
    // For a remote without a vote the getter returns -1.0, which could also be a real negative
    // score. Only answeredQuestion() tells the two apart, so code that reads this value has to ask
    // it first.
    QCOMPARE(session.getParticipant_ScoreForSingleQuestion(2, QStringLiteral("0000000F")), -1.0);
    // The total is performance and participation together: 1.0 + 1.0 here, and 2.5 + 1.0 for Bruno
    // below.
    QCOMPARE(session.getParticipant_Score(QStringLiteral("0000000A")), 2.0);
    QCOMPARE(session.getParticipant_Score(QStringLiteral("0000000B")), 3.5);
    QCOMPARE(session.getPointsPossible(), 3.5);
}

void TestNegativePoints::gradebookFilesAndUploadTableAgree()
{
    const ExportCourse course = ExportCourse::load(m_course, 1);
    QCOMPARE(course.lectures->sessionList.size(), 1);

    // The gradebook, read as the user reads it.
    const QLocale locale;
    // Gradebook cells are text in the user's locale, so they are parsed with the default QLocale.
    // The grade files and the upload table are parsed with the C locale, whatever the machine is
    // set to.
    GradebookFigures figures(course.lectures, course.registrations);
    for (const Student &s : students) {
        const QStringList row = figures.studentRow(s.name, s.id, QString());
        // The course has a single session, so columns 5 and 2 must hold the same figure.
        QCOMPARE(locale.toDouble(row.at(5)), s.figure);
        QCOMPARE(locale.toDouble(row.at(2)), s.figure);
    }
    // Its Average Points row: the students' mean.
    QCOMPARE(locale.toDouble(figures.getAveragePointsSession(QString(), 0)), averageFigure);

    // The General grade file, read with a CSV reader.
    DLExportData builder;
    builder.loadLectures(course);
    // One entry, key 0 with an empty list. The same selection goes to every grade file and to the
    // upload table, so they all cover the same session.
    const DLExportData::Table all{{0, {}}};
    const QString path = m_dir.filePath(QStringLiteral("grades.csv"));
    QVERIFY(ScoreExport::write(builder, path, all, 0, 0));
    const QJsonArray rows = helper({QStringLiteral("csv"), path, QStringLiteral(",")}).toArray();
    // One header row and one row for each student, 5 in all. An additional row, or a title that
    // broke across lines, fails here.
    QCOMPARE(rows.size(), 1 + students.size());
    const QJsonArray header = rows.at(0).toArray();
    // The title contains the separator and quotes, so it is found as one cell only if the writer
    // quoted and escaped it properly. indexOf() gives -1 otherwise.
    const int total = header.toVariantList().indexOf(QStringLiteral("Week 9, \"quiz\" Total"));
    QVERIFY2(total >= 0, QJsonDocument(header).toJson().constData());
    for (const Student &s : students) {
        bool seen = false;
        for (const QJsonValue &value : rows) {
            const QJsonArray row = value.toArray();
            if (row.at(2).toString() != s.id)
                continue;
            seen = true;
            QCOMPARE(QLocale::c().toDouble(row.at(total).toString()), s.figure);
        }
        // Without this check a student missing from the file would pass, because the comparison
        // above would never run.
        QVERIFY2(seen, qPrintable(s.id));
    }

    // Each LMS's grade file, read with a CSV reader: (type, the column of the
    // student ID).
    for (const QPair<unsigned int, int> &type : {qMakePair(2u, 1), qMakePair(3u, 2), qMakePair(4u, 3),
                                                 qMakePair(5u, 0), qMakePair(6u, 2), qMakePair(7u, 0)}) {
        // The course's roster, written out in that LMS's layout.
        ExportCourse typed = ExportCourse::load(m_course, 1);
        typed.lmsType = type.first;
        DLExportData lmsBuilder;
        lmsBuilder.loadLectures(typed);
        const QString lmsPath = m_dir.filePath(QStringLiteral("grades-%1.csv").arg(type.first));
        QVERIFY(ScoreExport::write(lmsBuilder, lmsPath, all, 0, 0));
        const ScoreExport::Plan plan = ScoreExport::planFor(type.first);
        const QJsonArray lmsRows =
            helper({QStringLiteral("csv"), lmsPath, plan.quoted ? QStringLiteral(",") : plan.separator}).toArray();
        // Asks for more rows than students rather than an exact count, which leaves room for
        // layouts with further lines; the count of each student's rows below is the strict check.
        QVERIFY2(lmsRows.size() > students.size(), qPrintable(lmsPath));
        int column = -1;
        const QJsonArray titles = lmsRows.at(0).toArray();
        for (int c = 0; c < titles.size(); ++c) {
            // Compares only the start of the title, so a layout may add text after it. If several
            // titles match, the last one is used.
            if (titles.at(c).toString().startsWith(QStringLiteral("Week 9, \"quiz\" Total")))
                column = c;
        }
        QVERIFY2(column >= 0, QJsonDocument(titles).toJson().constData());
        for (const Student &s : students) {
            // A count, not a flag: a student written twice is as wrong as one left out.
            int seen = 0;
            for (const QJsonValue &value : lmsRows) {
                const QJsonArray row = value.toArray();
                if (row.at(type.second).toString() != s.id)
                    continue;
                ++seen;
                // QVERIFY2 rather than QCOMPARE, so that a failure names the file, the student and
                // the cell; with six files in the loop the bare numbers would not tell which one
                // is wrong.
                QVERIFY2(QLocale::c().toDouble(row.at(column).toString()) == s.figure,
                         qPrintable(lmsPath + QLatin1Char(' ') + s.id + QLatin1Char(' ') + row.at(column).toString()));
            }
            QVERIFY2(seen == 1, qPrintable(lmsPath + QLatin1Char(' ') + s.id));
        }
    }

    // The table the LMS connectors upload.
    DLExportData::Table upload, details;
    // Uses the builder loaded for the General file, so both outputs come from the same data.
    QVERIFY(builder.feedUploadScores(upload, details, all, true, true, true, true, 0, 0));
    for (const Student &s : students) {
        bool seen = false;
        // The first row holds the column titles. In the others, index 2 is the student ID and
        // index 4 the figure as text.
        for (auto row = upload.cbegin() + 1; row != upload.cend(); ++row) {
            if (row->at(2) != s.id)
                continue;
            seen = true;
            QCOMPARE(QLocale::c().toDouble(row->at(4)), s.figure);
        }
        QVERIFY2(seen, qPrintable(s.id));
    }
}

void TestNegativePoints::sessionWorkbookAgrees()
{
    QProcess probe;
    probe.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), QStringLiteral("import openpyxl")});
    // waitForFinished() is false if Python cannot start or takes over 30 seconds; a nonzero exit
    // code means the import failed. Either way the test is skipped, not failed.
    if (!probe.waitForFinished(30000) || probe.exitCode() != 0
        || QStandardPaths::findExecutable(QStringLiteral("soffice")).isEmpty())
        QSKIP("python3-openpyxl or LibreOffice (soffice) is not installed");
    QTemporaryDir out;
    QVERIFY(out.isValid());
    ReportRun::Request request;
    request.course = ExportCourse::load(m_course, 1);
    request.courseName = QStringLiteral("Chem 101");
    request.destination = out.path();
    request.sessions = {0};
    request.studentLabels = ReportRun::studentLabels(true, true, true);
    request.sessionSummary = true;
    const ReportRun::Result result = ReportRun::run(request, {});
    QVERIFY2(result.failures.isEmpty(), qPrintable(result.failures.join(QLatin1Char('\n'))));
    QCOMPARE(result.workbooks.size(), 1);
    QTemporaryDir profile;
    // The helper's answer has a list called books, with one entry for each workbook; the single
    // workbook is entry 0. A missing key turns into an empty object or array, which the row count
    // below catches.
    const QJsonObject book = helper(QStringList{QStringLiteral("books"), profile.path()} + result.workbooks)
                                 .toObject().value(QStringLiteral("books")).toArray().at(0).toObject();
    // A cell may arrive as a JSON number or as text, depending on how the reader reports it. Text
    // is parsed in the C locale.
    const auto number = [](const QJsonValue &v) {
        return v.isDouble() ? v.toDouble() : QLocale::c().toDouble(v.toString());
    };
    // Each book is held twice, under one key per reader, and both readings must show the same
    // figures.
    for (const QString &reader : {QStringLiteral("openpyxl"), QStringLiteral("calc")}) {
        // Columns: name, student ID, remote, Total, Perform, Partic.
        const QJsonArray rows = book.value(reader).toArray();
        QVERIFY2(rows.size() > 8, qPrintable(reader));
        int seen = 0;
        bool averaged = false;
        // The first seven rows are passed over; students and the average are looked for from the
        // eighth row on.
        for (int r = 7; r < rows.size(); ++r) {
            const QJsonArray row = rows.at(r).toArray();
            // The average's label stands in the remote column and its value under Total, so the
            // row has to be handled before the student lookup.
            if (row.at(2).toString() == QLatin1String("Average Points")) {
                QCOMPARE(number(row.at(3)), averageFigure);
                averaged = true;
                continue;
            }
            for (const Student &s : students) {
                // IDs compare as the scoring compares them, regardless of case.
                if (row.at(1).toString().compare(s.id, Qt::CaseInsensitive) != 0)
                    continue;
                ++seen;
                const QString what = reader + QLatin1Char(' ') + s.id;
                QVERIFY2(number(row.at(3)) == s.figure, qPrintable(what + QStringLiteral(" Total ") + row.at(3).toVariant().toString()));
                QVERIFY2(number(row.at(5)) == s.participation, qPrintable(what + QStringLiteral(" Partic")));
            }
        }
        // Four student rows and the average row must have turned up. On failure only the last 900
        // bytes of the sheet are printed, to keep the message readable.
        QVERIFY2(seen == students.size() && averaged, QJsonDocument(rows).toJson(QJsonDocument::Compact).right(900).constData());
    }
}

// Fills both tables from a fresh load of the course, so each upload test starts from its own copy
// and may pick rows from it.
void TestNegativePoints::uploadTables(DLExportData::Table *upload, DLExportData::Table *details)
{
    const ExportCourse course = ExportCourse::load(m_course, 1);
    DLExportData builder;
    builder.loadLectures(course);
    QVERIFY(builder.feedUploadScores(*upload, *details, {{0, {}}}, true, true, true, true, 0, 0));
}

namespace {

// One LMS behind a fake: the connector the run drives, and what the LMS holds.
struct FakeLms
{
    // makeLms() hands out the derived fakes as pointers to this base, so deleting them correctly
    // depends on the virtual destructor.
    virtual ~FakeLms() = default;
    virtual LMSIntegrator *connector(QObject *parent) = 0;
    // Holds only what was written to the fake during the run, not the scores that
    // holdEarlierScores() put there.
    virtual Received received() const = 0;
    // Does nothing unless overridden. The Moodle fake overrides neither this nor
    // holdEarlierScores(), so it has no data row in the tests that depend on them.
    virtual void refuseNegativeGrades() {}
    // The session's grade item already there, Bruno graded 3.00 and the
    // others not yet graded, as the LMS lists them.
    virtual void holdEarlierScores() {}
    // Passed to the run as its last argument, and also decides whether the test checks the count
    // of sent scores in the summary.
    virtual bool chunked() const { return false; }
};

struct CanvasLms : FakeLms
{
    // The server is borrowed, not owned, and must outlive this object.
    explicit CanvasLms(FakeLmsServer *server) : canvas(server), m_server(server) {}
    LMSIntegrator *connector(QObject *parent) override
    {
        LMSIntegrator *c = LmsConnectors::create(QStringLiteral("CANVAS"), parent);
        // Read when the connector is made, so the server has to be listening by then; the tests
        // call listenTls() first.
        c->m_lmsUrl = m_server->baseUrl();
        c->m_accessToken = canvas.token;
        return c;
    }
    Received received() const override
    {
        Received held;
        // The student ID is the last part of the request path: a path ending in /OLund gives
        // OLund. A second write for the same student replaces the first, so the map shows the
        // final score.
        for (const FakeCanvas::Write &put : canvas.scorePuts())
            held.insert(QString::fromUtf8(put.path.mid(put.path.lastIndexOf('/') + 1)),
                        QLocale::c().toDouble(put.form.value(QStringLiteral("submission[posted_grade]"))));
        return held;
    }
    void refuseNegativeGrades() override { canvas.refuseNegativeGrades = true; }
    void holdEarlierScores() override
    {
        // The ID 41 ties this assignment to the submissions below. Its name and its 3.5 points
        // equal those of the session, so the run meets an item that is already there.
        canvas.assignments = {QJsonObject{{"id", 41}, {"name", sessionColumn}, {"points_possible", 3.5},
                                          {"published", true}}};
        // Canvas lists every student, with a null score until graded.
        for (const Student &s : students)
            canvas.submissions << QJsonObject{{"assignment_id", 41}, {"user_id", s.id},
                                              {"score", s.id == QLatin1String("BKent") ? QJsonValue(3.0)
                                                                                       : QJsonValue()}};
    }
    FakeCanvas canvas;
    FakeLmsServer *m_server;
};

struct D2LLms : FakeLms
{
    // The fake is given the application ID and key of the integrator itself, so both ends work
    // with the same pair; the user ID and key come from the fake in connector().
    explicit D2LLms(FakeLmsServer *server)
        : d2l(server, D2LIntegrator::d2l_AppID, D2LIntegrator::d2l_AppKey), m_server(server)
    {
    }
    LMSIntegrator *connector(QObject *parent) override
    {
        LMSIntegrator *c = LmsConnectors::create(QStringLiteral("D2L"), parent);
        c->m_lmsUrl = m_server->baseUrl();
        c->m_d2lUserId = d2l.userId;
        c->m_d2lUserKey = d2l.userKey;
        return c;
    }
    Received received() const override
    {
        Received held;
        // As with Canvas, the path ends in the student ID, but the score is a JSON number and
        // needs no parsing.
        for (const FakeD2L::Write &put : d2l.gradeValuePuts())
            held.insert(QString::fromUtf8(put.path.mid(put.path.lastIndexOf('/') + 1)),
                        put.json.value(QStringLiteral("PointsNumerator")).toDouble());
        return held;
    }
    void refuseNegativeGrades() override { d2l.refuseNegativeGrades = true; }
    void holdEarlierScores() override
    {
        // The item's Id 2 is also the key of its grade values below. Only Bruno gets a value; the
        // ungraded students have no entry at all, where Canvas lists them with a null score.
        d2l.gradeItems = {QJsonObject{{"Id", 2}, {"Name", sessionColumn}, {"MaxPoints", 3.5}}};
        d2l.gradeValues["2"].insert(QStringLiteral("BKent"), 3.0);
    }
    FakeD2L d2l;
    FakeLmsServer *m_server;
};

struct MoodleLms : FakeLms
{
    explicit MoodleLms(FakeLmsServer *server) : moodle(server, FakeRestPlugin::Kind::Moodle), m_server(server) {}
    LMSIntegrator *connector(QObject *parent) override
    {
        LMSIntegrator *c = LmsConnectors::create(QStringLiteral("MOODLE"), parent);
        c->m_lmsUrl = m_server->baseUrl();
        c->m_username = moodle.account.username;
        c->m_password = moodle.account.password;
        return c;
    }
    Received received() const override
    {
        // The plug-in's documents, read as it reads them.
        Received held;
        for (const QString &text : moodle.uploadedDocuments) {
            QDomDocument document;
            // A document that does not parse adds nothing, so its scores are missing from the
            // result and the comparison in the test fails.
            if (!document.setContent(text))
                continue;
            const QDomNodeList users = document.elementsByTagName(QStringLiteral("user"));
            for (int i = 0; i < users.size(); ++i) {
                const QDomElement user = users.at(i).toElement();
                const QDomElement item = user.firstChildElement(QStringLiteral("lineitem"));
                // Only a user's first lineitem is looked at, and it counts only under the
                // session's exact name. For a user without one, attribute() returns an empty
                // string, which does not match.
                if (item.attribute(QStringLiteral("name")) == sessionColumn)
                    held.insert(user.attribute(QStringLiteral("id")),
                                QLocale::c().toDouble(item.attribute(QStringLiteral("score"))));
            }
        }
        return held;
    }
    bool chunked() const override { return true; }
    FakeRestPlugin moodle;
    FakeLmsServer *m_server;
};

// The caller owns the fake but not the server behind it. Any name other than the first two gives
// Moodle, so a misspelt name in a data row would quietly test that one.
std::unique_ptr<FakeLms> makeLms(const QString &kind, FakeLmsServer *server)
{
    if (kind == QLatin1String("Canvas"))
        return std::make_unique<CanvasLms>(server);
    if (kind == QLatin1String("Desire2Learn"))
        return std::make_unique<D2LLms>(server);
    return std::make_unique<MoodleLms>(server);
}

} // namespace

void TestNegativePoints::lmsReceivesTheFigure_data()
{
    QTest::addColumn<QString>("lms");
    QTest::addColumn<bool>("earlierScores");
    QTest::newRow("Canvas") << "Canvas" << false;
    QTest::newRow("Canvas, grade item there") << "Canvas" << true;
    QTest::newRow("Desire2Learn") << "Desire2Learn" << false;
    QTest::newRow("Desire2Learn, grade item there") << "Desire2Learn" << true;
    QTest::newRow("Moodle") << "Moodle" << false;
}

void TestNegativePoints::lmsReceivesTheFigure()
{
    // Every figure but 0 reaches the LMS as the gradebook shows it, -0.50
    // too: an ungraded student has no score there that it would lower.
    QFETCH(QString, lms);
    QFETCH(bool, earlierScores);
    const TestCertificates *certificates = trustedTestCertificates();
    if (!certificates)
        QSKIP("no test certificates (openssl) for the fake LMS server");
    DLExportData::Table upload, details;
    uploadTables(&upload, &details);

    TempWorkingFolder folder;
    // Server, fake, progress and run are declared in the order in which they depend on each other.
    // Destruction goes the other way, so the run ends before the things it uses.
    FakeLmsServer server;
    QVERIFY(server.listenTls(certificates->serverCert(), certificates->serverKey()));
    const std::unique_ptr<FakeLms> fake = makeLms(lms, &server);
    // Has to happen before start(), so that the run finds the grade item and Bruno's 3.00 when it
    // asks the LMS.
    if (earlierScores)
        fake->holdEarlierScores();
    SyncProgress progress;
    ScoreUploadRun run(&progress);
    run.start(fake->connector(&run), upload, details, QStringLiteral("77"), fake->chunked());
    // Keeps the event loop turning while it waits, up to two minutes. Both flags must be clear
    // before the result is read, since a run that has stopped running may still be settling.
    QTRY_VERIFY_WITH_TIMEOUT(!run.isRunning() && !run.isSettling(), 120000);
    QVERIFY2(run.end() == ScoreUploadRun::End::Uploaded, qPrintable(run.summary()));
    QVERIFY2(!run.needsReport(), qPrintable(run.summary()));

    // Leaves out Ada, whose figure is 0, so three entries remain: 2.0, 3.5 and -0.5. Comparing
    // whole maps also catches a score that should not have been sent.
    Received expected;
    for (const Student &s : students) {
        if (s.figure != 0)
            expected.insert(s.id, s.figure);
    }
    QCOMPARE(fake->received(), expected);
    // The total is 3, not 4: a zero figure is not counted as unsent, it is not counted at all.
    if (!fake->chunked())
        QVERIFY2(run.summary().startsWith(QStringLiteral("3 of 3 scores sent, 0 not sent.")), qPrintable(run.summary()));
}

void TestNegativePoints::refusedNegativeIsNotSentWithItsReason_data()
{
    QTest::addColumn<QString>("lms");
    QTest::addColumn<QString>("reason"); // as the fake words it
    // Must be the fake's exact wording, because the test expects it at the end of the reported
    // reason.
    QTest::newRow("Canvas") << "Canvas" << "must be greater than or equal to 0";
    QTest::newRow("Desire2Learn") << "Desire2Learn" << "PointsNumerator may not be negative";
}

void TestNegativePoints::refusedNegativeIsNotSentWithItsReason()
{
    // An LMS that takes no grade below zero: Ola's row says so, in the LMS's
    // words; the others' scores are taken all the same; the summary counts her.
    QFETCH(QString, lms);
    QFETCH(QString, reason);
    const TestCertificates *certificates = trustedTestCertificates();
    if (!certificates)
        QSKIP("no test certificates (openssl) for the fake LMS server");
    DLExportData::Table upload, details;
    uploadTables(&upload, &details);

    TempWorkingFolder folder;
    FakeLmsServer server;
    QVERIFY(server.listenTls(certificates->serverCert(), certificates->serverKey()));
    const std::unique_ptr<FakeLms> fake = makeLms(lms, &server);
    fake->refuseNegativeGrades();
    SyncProgress progress;
    ScoreUploadRun run(&progress);
    run.start(fake->connector(&run), upload, details, QStringLiteral("77"), false);
    QTRY_VERIFY_WITH_TIMEOUT(!run.isRunning() && !run.isSettling(), 120000);
    // One refused score does not make the run a failure: it still ends as Uploaded, and the
    // refusal shows in the summary and the report.
    QVERIFY2(run.end() == ScoreUploadRun::End::Uploaded, qPrintable(run.summary()));

    QCOMPARE(fake->received(), (Received{{QStringLiteral("Nora01"), 2.0}, {QStringLiteral("BKent"), 3.5}}));
    QVERIFY(run.needsReport());
    QVERIFY2(run.summary().startsWith(QStringLiteral("2 of 3 scores sent, 1 not sent.")), qPrintable(run.summary()));
    const QList<QStringList> rows = run.reportRows();
    QCOMPARE(rows.size(), 1);
    const QStringList row = rows.at(0);
    // From index 2 on, a report row holds the course ID, the grade item, the student and the score
    // as text with two decimals. Index 1 is the reason, checked below.
    QCOMPARE(row.mid(2), (QStringList{QStringLiteral("77"), sessionColumn, QStringLiteral("OLund"),
                                      QStringLiteral("-0.50")}));
    QCOMPARE(row.at(1), QStringLiteral("Not sent: 400 Bad Request: ") + reason);
}

void TestNegativePoints::onlyZeroFiguresHaveNothingToSend()
{
    // Only Ada (0.00) and a remote registered to no one: nothing to send, and
    // the run says no more than that.
    const TestCertificates *certificates = trustedTestCertificates();
    if (!certificates)
        QSKIP("no test certificates (openssl) for the fake LMS server");
    DLExportData::Table upload, details;
    uploadTables(&upload, &details);
    // Starts with the title row at key 0, as in the full table, because the rows after it are read
    // by position.
    DLExportData::Table zeros{{0, upload.value(0)}};
    for (auto row = upload.cbegin() + 1; row != upload.cend(); ++row) {
        if (row->at(2) == QLatin1String("AZ03"))
            zeros.insert(zeros.size(), *row);
    }
    // This remote is not in RemoteID.csv, so its number stands where a student's ID would. Its
    // -0.50 is not zero, which shows that a missing registration alone keeps a score from being
    // sent.
    zeros.insert(zeros.size(), {"#0000005C", "#0000005C", "#0000005C", "#0000005C", "-0.50"});
    // Titles, Ada and the unknown remote. If Ada's row had not been found, the test would no
    // longer cover the zero figure.
    QCOMPARE(zeros.size(), 3);

    TempWorkingFolder folder;
    for (const QString &lms : {QStringLiteral("Canvas"), QStringLiteral("Desire2Learn"), QStringLiteral("Moodle")}) {
        // A new server and a new fake for each LMS, so received() cannot show writes from the
        // round before.
        FakeLmsServer server;
        QVERIFY(server.listenTls(certificates->serverCert(), certificates->serverKey()));
        const std::unique_ptr<FakeLms> fake = makeLms(lms, &server);
        SyncProgress progress;
        ScoreUploadRun run(&progress);
        run.start(fake->connector(&run), zeros, details, QStringLiteral("77"), fake->chunked());
        QTRY_VERIFY_WITH_TIMEOUT(!run.isRunning() && !run.isSettling(), 120000);
        QVERIFY2(run.end() == ScoreUploadRun::End::NoScores, qPrintable(lms));
        QCOMPARE(progress.state().detail, QStringLiteral("No scores to upload."));
        // The unknown remote's score is not listed as unsent either, so there is nothing to
        // report.
        QVERIFY(!run.needsReport());
        QVERIFY2(fake->received().isEmpty(), qPrintable(lms));
    }
}

// Runs the tests with a QCoreApplication, so no display is needed. The moc include below is
// required because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestNegativePoints)
#include "tst_negativepoints.moc"
