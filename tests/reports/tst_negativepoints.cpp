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
#include "support/fakecanvas.h"
#include "support/tempworkingfolder.h"
#include "support/testcertificates.h"
#include "support/testdata.h"
#include "support/trustedtestcertificates.h"
#include "sheetvalues.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <cmath>

// An answer worth negative points is an answer: it lowers the student's sum
// and counts toward participation, and every output shows the same figure.
namespace {

// Minimum 2 answers for the 1 participation point; a cap of 2.5.
// Nora: 1.50 and -0.50, so 1.00 + 1 = 2.00.
// Bruno: 3.00 (a response raised above the correct answer) and -0.50: the cap
// limits the sum, 2.50, not each step along the way; + 1 = 3.50.
// Points possible: 3.00 + 1.50 capped at 2.50, + 1 = 3.50.
const char *const record = R"(<ssn MinPart_S="100% of questions" ssnn="Week 9, &quot;quiz&quot;" perf="2.5" part="1" minrep="2">
 <p qn="Q1" idx="1" qType="MC" sig="16" isspp="N" isap="N" isDel="N" strt="10:00:00" stp="10:01:00" cans="A" anspt="1" anypt="0.5" resp_a="1,1.50" resp_b="0,0.50" resp_c="0,-0.50" resp_d="1,3.00" resp_e="0,0.50">
  <v id="#0000000A" lto="" tscr="0" ans="A" scr="1.50" fanst="1.00" att="1" fans="A" tm="1.00"/>
  <v id="#0000000B" lto="" tscr="0" ans="D" scr="3.00" fanst="2.00" att="1" fans="D" tm="2.00"/>
 </p>
 <p qn="Q2" idx="2" qType="MC" sig="16" isspp="N" isap="N" isDel="N" strt="10:02:00" stp="10:03:00" cans="B" anspt="1" anypt="0.5" resp_a="0,0.50" resp_b="0,1.50" resp_c="2,-0.50" resp_d="0,0.50" resp_e="0,0.50">
  <v id="#0000000A" lto="" tscr="0" ans="C" scr="-0.50" fanst="1.00" att="1" fans="C" tm="1.00"/>
  <v id="#0000000B" lto="" tscr="0" ans="C" scr="-0.50" fanst="2.00" att="1" fans="C" tm="2.00"/>
 </p>
</ssn>
)";

struct Student
{
    QString id;
    QString remote;
    QString name; // as the gradebook shows it
    double figure;
};

const QList<Student> students = {
    {QStringLiteral("Nora01"), QStringLiteral("0000000A"), QStringLiteral("Halvik, Nora"), 2.0},
    {QStringLiteral("BKent"), QStringLiteral("0000000B"), QStringLiteral("Kent, Bruno"), 3.5},
};
} // namespace

class TestNegativePoints : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();

    void sessionCountsTheAnswer();
    void gradebookFilesAndUploadTableAgree();
    void sessionWorkbookAgrees();
    void canvasReceivesTheFigure();

private:
    QJsonValue helper(const QStringList &arguments);

    QTemporaryDir m_dir;
    QString m_course;
};

void TestNegativePoints::initTestCase()
{
    QVERIFY(m_dir.isValid());
    m_course = m_dir.filePath(QStringLiteral("Chem 101 (1)"));
    QVERIFY(QDir().mkpath(m_course + QStringLiteral("/SessionData")));
    const auto write = [](const QString &path, const QByteArray &bytes) {
        QFile file(path);
        return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
    };
    QVERIFY(write(m_course + QStringLiteral("/SessionData/L2603021000.xml"), record));
    QVERIFY(write(m_course + QStringLiteral("/SessionData/RemoteID.csv"),
                  "\"#0000000A\",\"Nora01\"\n\"#0000000B\",\"BKent\"\n"));
    QVERIFY(write(m_course + QStringLiteral("/roster.txt"), "Halvik, Nora, Nora01\nKent, Bruno, BKent\n"));
}

QJsonValue TestNegativePoints::helper(const QStringList &arguments)
{
    const QJsonDocument doc = sheetValues(arguments);
    if (doc.isNull())
        return QJsonValue();
    return doc.isArray() ? QJsonValue(doc.array()) : QJsonValue(doc.object());
}

void TestNegativePoints::sessionCountsTheAnswer()
{
    clsSession session(1, m_course + QStringLiteral("/SessionData/L2603021000.xml"), m_course,
                       QStringLiteral("L2603021000.xml"));
    QVERIFY(session.isLoaded());
    double performance = 0, participation = 0;
    QVERIFY(session.figureOf({QStringLiteral("#0000000A")}, &performance, &participation));
    QCOMPARE(performance, 1.0);
    QCOMPARE(participation, 1.0);
    QVERIFY(session.figureOf({QStringLiteral("#0000000B")}, &performance, &participation));
    QCOMPARE(performance, 2.5);
    QCOMPARE(participation, 1.0);
    // The negative answer is an answer, worth what it is worth; a remote that
    // did not vote has none.
    QVERIFY(session.answeredQuestion(2, QStringLiteral("0000000A")));
    QCOMPARE(session.getParticipant_ScoreForSingleQuestion(2, QStringLiteral("0000000A")), -0.5);
    QCOMPARE(session.getScoringDetailsForQuestion(2).value(QStringLiteral("#0000000A")), -0.5);
    QVERIFY(!session.answeredQuestion(2, QStringLiteral("0000000F")));
    QCOMPARE(session.getParticipant_ScoreForSingleQuestion(2, QStringLiteral("0000000F")), -1.0);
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
    GradebookFigures figures(course.lectures, course.registrations);
    for (const Student &s : students) {
        const QStringList row = figures.studentRow(s.name, s.id, QString());
        QCOMPARE(locale.toDouble(row.at(5)), s.figure);
        QCOMPARE(locale.toDouble(row.at(2)), s.figure);
    }
    // Its Average Points row: the students' mean.
    QCOMPARE(locale.toDouble(figures.getAveragePointsSession(QString(), 0)), (2.0 + 3.5) / 2);

    // The General grade file, read with a CSV reader.
    DLExportData builder;
    builder.loadLectures(course);
    const DLExportData::Table all{{0, {}}};
    const QString path = m_dir.filePath(QStringLiteral("grades.csv"));
    QVERIFY(ScoreExport::write(builder, path, all, 0, 0));
    const QJsonArray rows = helper({QStringLiteral("csv"), path, QStringLiteral(",")}).toArray();
    QCOMPARE(rows.size(), 1 + students.size());
    const QJsonArray header = rows.at(0).toArray();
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
        QVERIFY2(seen, qPrintable(s.id));
    }

    // The table the LMS connectors upload.
    DLExportData::Table upload, details;
    QVERIFY(builder.feedUploadScores(upload, details, all, true, true, true, true, 0, 0));
    for (const Student &s : students) {
        bool seen = false;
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
    const QJsonObject book = helper(QStringList{QStringLiteral("books"), profile.path()} + result.workbooks)
                                 .toObject().value(QStringLiteral("books")).toArray().at(0).toObject();
    const auto number = [](const QJsonValue &v) {
        return v.isDouble() ? v.toDouble() : QLocale::c().toDouble(v.toString());
    };
    for (const QString &reader : {QStringLiteral("openpyxl"), QStringLiteral("calc")}) {
        // Columns: name, student ID, remote, Total, Perform, Partic.
        const QJsonArray rows = book.value(reader).toArray();
        QVERIFY2(rows.size() > 8, qPrintable(reader));
        int seen = 0;
        bool averaged = false;
        for (int r = 7; r < rows.size(); ++r) {
            const QJsonArray row = rows.at(r).toArray();
            if (row.at(2).toString() == QLatin1String("Average Points")) {
                QCOMPARE(number(row.at(3)), (2.0 + 3.5) / 2);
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
                QVERIFY2(number(row.at(5)) == 1.0, qPrintable(what + QStringLiteral(" Partic")));
            }
        }
        QVERIFY2(seen == students.size() && averaged, QJsonDocument(rows).toJson(QJsonDocument::Compact).right(900).constData());
    }
}

void TestNegativePoints::canvasReceivesTheFigure()
{
    const TestCertificates *certificates = trustedTestCertificates();
    if (!certificates)
        QSKIP("no test certificates (openssl) for the fake LMS server");
    const ExportCourse course = ExportCourse::load(m_course, 1);
    DLExportData builder;
    builder.loadLectures(course);
    DLExportData::Table upload, details;
    QVERIFY(builder.feedUploadScores(upload, details, {{0, {}}}, true, true, true, true, 0, 0));

    TempWorkingFolder folder;
    FakeLmsServer server;
    QVERIFY(server.listenTls(certificates->serverCert(), certificates->serverKey()));
    FakeCanvas canvas(&server);
    SyncProgress progress;
    ScoreUploadRun run(&progress);
    LMSIntegrator *connector = LmsConnectors::create(QStringLiteral("CANVAS"), &run);
    QVERIFY(connector);
    connector->m_lmsUrl = server.baseUrl();
    connector->m_accessToken = canvas.token;
    run.start(connector, upload, details, QStringLiteral("77"), false);
    QTRY_VERIFY_WITH_TIMEOUT(!run.isRunning() && !run.isSettling(), 120000);
    QVERIFY2(run.end() == ScoreUploadRun::End::Uploaded, qPrintable(run.summary()));

    QMap<QString, double> received;
    for (const FakeCanvas::Write &put : canvas.scorePuts()) {
        bool ok = false;
        const double points = QLocale::c().toDouble(put.form.value(QStringLiteral("submission[posted_grade]")), &ok);
        QVERIFY(ok);
        received.insert(QString::fromUtf8(put.path.split('/').value(8)), points);
    }
    for (const Student &s : students)
        QVERIFY2(received.value(s.id, -1) == s.figure, qPrintable(s.id));
}

QTEST_GUILESS_MAIN(TestNegativePoints)
#include "tst_negativepoints.moc"
