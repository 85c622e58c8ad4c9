#include "gradebook/gradebookfigures.h"
#include "lms/d2lintegrator.h"
#include "lmssync/lmsconnectors.h"
#include "lmssync/scoreuploadrun.h"
#include "lmssync/syncprogress.h"
#include "gradebook/sessionreviewmodel.h"
#include "records/clslectures.h"
#include "records/clssession.h"
#include "registration/remoteidfilehandler.h"
#include "reports/dlexportdata.h"
#include "reports/exportcourse.h"
#include "reports/reportrun.h"
#include "reports/scoreexport.h"
#include "roster/lmsmanagement.h"
#include "support/fakecanvas.h"
#include "support/faked2l.h"
#include "support/fakelmsplugins.h"
#include "support/fixturecourse.h"
#include "support/tempworkingfolder.h"
#include "support/testcertificates.h"
#include "support/testdata.h"
#include "support/trustedtestcertificates.h"

#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QProcess>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <cmath>

namespace {
// Two more sessions on top of the fixture course. Remote 0000005A, registered
// to no one, is lent to bob in the first and to carol in the second;
// nhalvik's two remotes both vote in the first, which also gives 1000
// participation points.
const char *const lentToBob = R"(<ssn MinPart_S="at least one question" ssnn="Thousand" perf="-1" part="1000" minrep="1">
 <p qn="Q" idx="1" qType="MC" sig="16" isspp="N" isap="N" isDel="N" strt="10:00:00" stp="10:01:00" cans="A" anspt="1" anypt="0.5" resp_a="2,1.50" resp_b="1,0.50" resp_c="0,0.00" resp_d="0,0.00" resp_e="0,0.00">
  <v id="#0000005A" lto="bob" tscr="1001.5" ans="A" scr="1.50" fanst="1.00" att="1" fans="A" tm="1.00"/>
  <v id="#0000000A" lto="" tscr="1000.5" ans="B" scr="0.50" fanst="2.00" att="1" fans="B" tm="2.00"/>
  <v id="#0000000F" lto="" tscr="1001.5" ans="A" scr="1.50" fanst="3.00" att="1" fans="A" tm="3.00"/>
 </p>
 <p qn="R" idx="2" qType="MC" sig="16" isspp="N" isap="N" isDel="N" strt="10:02:00" stp="10:03:00" cans="B" anspt="1" anypt="0.5" resp_a="1,0.50" resp_b="1,1.50" resp_c="0,0.00" resp_d="0,0.00" resp_e="0,0.00">
  <v id="#0000000A" lto="" tscr="1000.5" ans="B" scr="1.50" fanst="2.00" att="1" fans="B" tm="2.00"/>
  <v id="#0000000F" lto="" tscr="1001.5" ans="A" scr="0.50" fanst="3.00" att="1" fans="A" tm="3.00"/>
 </p>
</ssn>
)";
const char *const lentToCarol = R"(<ssn MinPart_S="at least one question" ssnn="Carol's" perf="-1" part="1" minrep="1">
 <p qn="Q" idx="1" qType="MC" sig="16" isspp="N" isap="N" isDel="N" strt="10:00:00" stp="10:01:00" cans="A" anspt="1" anypt="0.5" resp_a="2,1.50" resp_b="0,0.00" resp_c="0,0.00" resp_d="0,0.00" resp_e="0,0.00">
  <v id="#0000005A" lto="carol" tscr="2.5" ans="A" scr="1.50" fanst="1.00" att="1" fans="A" tm="1.00"/>
  <v id="#0000000B" lto="" tscr="2.5" ans="A" scr="1.50" fanst="2.00" att="1" fans="A" tm="2.00"/>
 </p>
</ssn>
)";

struct Student
{
    QString id;
    QString surname;
    QString name;
};

// student ID -> session file -> figure (absent: no vote)
using Figures = QMap<QString, QMap<QString, double>>;
// student ID -> LMS grade column -> points, as a fake LMS stored them
using Received = QMap<QString, QMap<QString, double>>;
} // namespace

// One course, every output: the gradebook's figure of each student in each
// session, and the course totals, are what the session and overall summary
// workbooks (as openpyxl and LibreOffice read them), every LMS grade file
// and the upload table say, in every interface language.
class TestOneScore : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void everyOutputAgrees_data();
    void everyOutputAgrees();
    void damagedRecordIsMarkedAndLeftOut();
    void lmsFilesNeutraliseNamesButNotKeys_data();
    void lmsFilesNeutraliseNamesButNotKeys();
    void sheetNamesAreDistinct();

private:
    void write(const QString &path, const QByteArray &bytes);
    QJsonObject helper(const QStringList &arguments);
    Figures gradebook(const ExportCourse &course, QMap<QString, double> *totals);
    static double possibleOf(const ExportCourse &course, const QString &file);
    void uploadTo(const QString &lms, const DLExportData::Table &scores, const DLExportData::Table &sessions,
                  Received *received);

    std::unique_ptr<FixtureCourse> m_course;
    std::unique_ptr<QTemporaryDir> m_out;
    QList<Student> m_students;
    bool m_tools = false;
};

void TestOneScore::initTestCase()
{
    QProcess probe;
    probe.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), QStringLiteral("import openpyxl")});
    m_tools = probe.waitForFinished(30000) && probe.exitCode() == 0
              && !QStandardPaths::findExecutable(QStringLiteral("soffice")).isEmpty();
}

void TestOneScore::init()
{
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    m_course.reset(new FixtureCourse);
    QVERIFY(m_course->isValid());
    m_out.reset(new QTemporaryDir);
    QVERIFY(m_out->isValid());
    write(m_course->sessionDataFile(QStringLiteral("L2602101000.xml")), lentToBob);
    write(m_course->sessionDataFile(QStringLiteral("L2602171000.xml")), lentToCarol);
    QFile remotes(m_course->sessionDataFile(QStringLiteral("RemoteID.csv")));
    QVERIFY(remotes.open(QIODevice::Append));
    remotes.write("\"#0000000F\",\"nhalvik\"\n");
    remotes.close();
    // Names a spreadsheet would run as formulas, with commas and quotes. (The
    // General file is guarded on every identity cell; it is read by people,
    // not matched.)
    QFile roster(m_course->coursePath() + QStringLiteral("/roster.txt"));
    QVERIFY(roster.open(QIODevice::Append));
    roster.write("\"=HYPERLINK(\"\"http://x\"\",\"\"y\"\")\", Bo, bob\n"
                 "\"O\"\"Neil, Jr.\", \"=Cee, \"\"C\"\"\", carol\n");
    roster.close();
    m_students = {{"nhalvik", "Halvik", "Nora"},
                  {"bkent", "Kent", "Bruno"},
                  {"cmoreau", "Moreau", "Chloe"},
                  {"dpark", "Park", "Dana"},
                  {"epires", "Pires", "Elisa"},
                  {"bob", "=HYPERLINK(\"http://x\",\"y\")", "Bo"},
                  {"carol", "O\"Neil, Jr.", "=Cee, \"C\""}};
}

void TestOneScore::cleanup()
{
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    m_course.reset();
    m_out.reset();
}

void TestOneScore::write(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), qint64(bytes.size()));
}

QJsonObject TestOneScore::helper(const QStringList &arguments)
{
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"), QStringList{TALLYVOX_FINDTESTDATA("sheetvalues.py")} + arguments);
    if (!python.waitForFinished(600000) || python.exitCode() != 0) {
        qWarning("%s", python.readAllStandardError().constData());
        return QJsonObject();
    }
    const QJsonDocument doc = QJsonDocument::fromJson(python.readAllStandardOutput());
    return doc.isArray() ? QJsonObject{{QStringLiteral("rows"), doc.array()}} : doc.object();
}

double TestOneScore::possibleOf(const ExportCourse &course, const QString &file)
{
    for (const clsSession *s : course.lectures->sessionList)
        if (s->fileName == file)
            return s->getPointsPossible();
    return -1;
}

Figures TestOneScore::gradebook(const ExportCourse &course, QMap<QString, double> *totals)
{
    // What the gradebook shows, read back as the user reads it.
    GradebookFigures figures(course.lectures, course.registrations);
    const QLocale locale;
    Figures out;
    for (const Student &s : qAsConst(m_students)) {
        const QStringList row = figures.studentRow(s.surname + QStringLiteral(", ") + s.name, s.id, QString());
        bool ok = false;
        (*totals)[s.id] = locale.toDouble(row.at(2), &ok);
        if (!ok)
            qWarning("total of %s reads as no number: %s", qPrintable(s.id), qPrintable(row.at(2)));
        for (int k = 0; k < course.lectures->sessionList.size(); ++k) {
            const QString cell = row.at(5 + k);
            if (cell == GradebookFigures::absenceText)
                continue;
            out[s.id][course.lectures->sessionList.at(k)->fileName] = locale.toDouble(cell, &ok);
            if (!ok)
                qWarning("%s reads as no number", qPrintable(cell));
        }
    }
    return out;
}

void TestOneScore::uploadTo(const QString &lms, const DLExportData::Table &scores,
                            const DLExportData::Table &sessions, Received *received)
{
    // The upload run the synchronisation window starts, with the real
    // connector, over TLS to a fake LMS on 127.0.0.1.
    const TestCertificates *certificates = trustedTestCertificates();
    QVERIFY(certificates);
    TempWorkingFolder folder;
    FakeLmsServer server;
    QVERIFY(server.listenTls(certificates->serverCert(), certificates->serverKey()));
    QVERIFY(server.baseUrl().startsWith(QStringLiteral("https://127.0.0.1:")));
    std::unique_ptr<FakeCanvas> canvas;
    std::unique_ptr<FakeD2L> d2l;
    std::unique_ptr<FakeRestPlugin> plugin;
    SyncProgress progress;
    ScoreUploadRun run(&progress);
    LMSIntegrator *connector = LmsConnectors::create(lms, &run);
    QVERIFY(connector);
    connector->m_lmsUrl = server.baseUrl();
    if (lms == QLatin1String("CANVAS")) {
        canvas.reset(new FakeCanvas(&server));
        connector->m_accessToken = canvas->token;
    } else if (lms == QLatin1String("D2L")) {
        d2l.reset(new FakeD2L(&server, D2LIntegrator::d2l_AppID, D2LIntegrator::d2l_AppKey));
        connector->m_d2lUserId = d2l->userId;
        connector->m_d2lUserKey = d2l->userKey;
    } else {
        plugin.reset(new FakeRestPlugin(&server, FakeRestPlugin::Kind::Moodle));
        connector->m_username = plugin->account.username;
        connector->m_password = plugin->account.password;
    }
    run.start(connector, scores, sessions, QStringLiteral("77"), !LmsConnectors::isRest(lms));
    QTRY_VERIFY_WITH_TIMEOUT(!run.isRunning() && !run.isSettling(), 120000);
    QVERIFY2(run.end() == ScoreUploadRun::End::Uploaded, qPrintable(lms + QLatin1Char(' ') + run.summary()));

    // Each score once, stored under the name of its grade column.
    const auto store = [&](const QString &student, const QString &column, double points) {
        QVERIFY2(!received->value(student).contains(column), qPrintable(lms + student + column));
        (*received)[student][column] = points;
    };
    if (canvas) {
        QHash<QString, QString> names;
        for (const QJsonObject &assignment : qAsConst(canvas->assignments))
            names.insert(QString::number(qint64(assignment.value(QStringLiteral("id")).toDouble())),
                         assignment.value(QStringLiteral("name")).toString());
        for (const FakeCanvas::Write &put : canvas->scorePuts()) {
            const QList<QByteArray> parts = put.path.split('/');
            bool ok = false;
            const double points = QLocale::c().toDouble(put.form.value(QStringLiteral("submission[posted_grade]")), &ok);
            QVERIFY2(ok, qPrintable(put.form.value(QStringLiteral("submission[posted_grade]"))));
            store(QString::fromUtf8(parts.value(8)), names.value(QString::fromUtf8(parts.value(6))), points);
        }
    } else if (d2l) {
        for (const QJsonObject &item : qAsConst(d2l->gradeItems)) {
            const QMap<QString, double> values = d2l->gradeValues.value(QString::number(item.value(QStringLiteral("Id")).toInt()));
            for (auto it = values.cbegin(); it != values.cend(); ++it)
                store(it.key(), item.value(QStringLiteral("Name")).toString(), it.value());
        }
    } else {
        for (const QString &document : qAsConst(plugin->uploadedDocuments)) {
            QDomDocument dom;
            QVERIFY(dom.setContent(document));
            const QDomNodeList users = dom.elementsByTagName(QStringLiteral("user"));
            for (int u = 0; u < users.size(); ++u) {
                const QDomElement user = users.at(u).toElement();
                const QDomNodeList items = user.elementsByTagName(QStringLiteral("lineitem"));
                for (int i = 0; i < items.size(); ++i) {
                    const QDomElement item = items.at(i).toElement();
                    bool ok = false;
                    const double points = QLocale::c().toDouble(item.attribute(QStringLiteral("score")), &ok);
                    QVERIFY2(ok, qPrintable(item.attribute(QStringLiteral("score"))));
                    store(user.attribute(QStringLiteral("id")), item.attribute(QStringLiteral("name")), points);
                }
            }
        }
    }
}

void TestOneScore::everyOutputAgrees_data()
{
    QTest::addColumn<QLocale>("language");
    QTest::newRow("en_US") << QLocale(QLocale::English, QLocale::UnitedStates);
    QTest::newRow("pt_BR") << QLocale(QLocale::Portuguese, QLocale::Brazil);
    QTest::newRow("de_DE") << QLocale(QLocale::German, QLocale::Germany);
}

void TestOneScore::everyOutputAgrees()
{
    if (!m_tools)
        QSKIP("python3-openpyxl or LibreOffice (soffice) is not installed");
    QFETCH(QLocale, language);
    QLocale::setDefault(language);

    ExportCourse course = ExportCourse::load(m_course->coursePath(), 1);
    QCOMPARE(course.lectures->sessionList.size(), 6);
    QMap<QString, double> totals;
    const Figures figures = gradebook(course, &totals);

    // The pinned cases: the loan follows the session, two remotes count once
    // per question, the anonymous poll earns its any-answer points, the cap holds.
    QCOMPARE(figures.value("bob").value("L2602101000.xml"), 1001.5);
    QVERIFY(!figures.value("bob").contains("L2602171000.xml"));
    QCOMPARE(figures.value("carol").value("L2602171000.xml"), 2.5);
    QVERIFY(!figures.value("carol").contains("L2602101000.xml"));
    QCOMPARE(figures.value("nhalvik").value("L2602101000.xml"), 1003.0);
    QCOMPARE(figures.value("nhalvik").value("L2601121000.xml"), 7.0);
    QCOMPARE(figures.value("nhalvik").value("L2601191000.xml"), 3.5);
    for (auto student = figures.cbegin(); student != figures.cend(); ++student) {
        double sum = 0;
        for (auto cell = student->cbegin(); cell != student->cend(); ++cell) {
            QVERIFY2(cell.value() <= possibleOf(course, cell.key()) + 1e-9,
                     qPrintable(student.key() + QLatin1Char(' ') + cell.key()));
            sum += cell.value();
        }
        QVERIFY(std::abs(sum - totals.value(student.key())) < 1e-9);
    }

    // The workbooks: every readable session and the overall summary.
    QList<int> readable;
    for (int k = 0; k < course.lectures->sessionList.size(); ++k)
        if (course.lectures->sessionList.at(k)->isLoaded())
            readable << k;
    QCOMPARE(readable.size(), 5);
    ReportRun::Request request;
    request.course = course;
    request.courseName = QStringLiteral("Biology");
    request.destination = m_out->path();
    request.sessions = readable;
    request.studentLabels = ReportRun::studentLabels(true, true, true);
    request.sessionSummary = true;
    request.overallSummary = true;
    const ReportRun::Result result = ReportRun::run(request, {});
    QVERIFY2(result.failures.isEmpty(), qPrintable(result.failures.join(QLatin1Char('\n'))));
    QCOMPARE(result.workbooks.size(), readable.size() + 1);

    const auto number = [](const QJsonValue &v) {
        return v.isDouble() ? v.toDouble() : QLocale::c().toDouble(v.toString());
    };
    QTemporaryDir profile;
    const QJsonArray books = helper(QStringList{QStringLiteral("books"), profile.path()} + result.workbooks)
                                 .value(QStringLiteral("books")).toArray();
    QCOMPARE(books.size(), result.workbooks.size());
    for (int i = 0; i < readable.size(); ++i) {
        const QString file = course.lectures->sessionList.at(readable.at(i))->fileName;
        const QJsonObject book = books.at(i).toObject();
        for (const QString &reader : {QStringLiteral("openpyxl"), QStringLiteral("calc")}) {
            const QJsonArray rows = book.value(reader).toArray();
            QVERIFY2(rows.size() > 8, qPrintable(reader));
            // Columns: name, student ID, remote, Total, Perform, Partic.
            QMap<QString, double> best;
            QMap<QString, int> voters;
            double rowSums[3] = {0, 0, 0};
            int rowCount = 0;
            bool averaged = false;
            for (int r = 7; r < rows.size(); ++r) {
                const QJsonArray row = rows.at(r).toArray();
                const QString id = row.at(1).toString();
                if (id == QLatin1String("Possible Points") || row.at(2).toString() == QLatin1String("Possible Points")) {
                    QVERIFY(std::abs(number(row.at(3)) - possibleOf(course, file)) < 1e-9);
                    // The average row is the rows' average, capped rows as they
                    // stand, whichever tool computed it.
                    const QJsonArray average = rows.at(r + 1).toArray();
                    QCOMPARE(average.at(2).toString(), QStringLiteral("Average Points"));
                    // Total's is the sum of the rounded Perform and Partic averages.
                    const auto rounded = [](double value) { return std::round(value * 100) / 100; };
                    const double perform = rounded(rowSums[1] / rowCount);
                    const double partic = rounded(rowSums[2] / rowCount);
                    const double averages[3] = {rounded(perform + partic), perform, partic};
                    for (int c = 0; c < 3; ++c) {
                        const double expected = averages[c];
                        QVERIFY2(std::abs(number(average.at(3 + c)) - expected) < 1e-9,
                                 qPrintable(QStringLiteral("%1 %2 average column %3: %4, rows give %5")
                                                .arg(reader, file).arg(c).arg(number(average.at(3 + c))).arg(expected)));
                    }
                    averaged = true;
                    break;
                }
                ++rowCount;
                for (int c = 0; c < 3; ++c)
                    rowSums[c] += number(row.at(3 + c));
                const double total = number(row.at(3));
                QVERIFY2(total <= possibleOf(course, file) + 1e-9, qPrintable(reader + file + id));
                best[id] = std::max(best.value(id), total);
                if (total > 0)
                    ++voters[id];
            }
            for (const Student &s : qAsConst(m_students)) {
                const QString what = reader + QLatin1Char(' ') + file + QLatin1Char(' ') + s.id;
                // One row per remote: a student whose two remotes voted has two
                // rows, neither above the student's figure.
                if (voters.value(s.id) > 1)
                    QVERIFY2(best.value(s.id) <= figures.value(s.id).value(file) + 1e-9, qPrintable(what));
                else if (figures.value(s.id).contains(file))
                    QVERIFY2(std::abs(best.value(s.id, -1) - figures.value(s.id).value(file)) < 1e-9, qPrintable(what));
                else
                    QVERIFY2(best.value(s.id, 0) == 0, qPrintable(what));
            }
            QVERIFY2(averaged, qPrintable(reader + file));
        }
    }

    // The overall summary: Total, then one column per readable session.
    const QJsonObject overall = books.last().toObject();
    for (const QString &reader : {QStringLiteral("openpyxl"), QStringLiteral("calc")}) {
        const QJsonArray rows = overall.value(reader).toArray();
        const QJsonArray header = rows.at(6).toArray();
        int found = 0;
        for (int r = 7; r < rows.size(); ++r) {
            const QJsonArray row = rows.at(r).toArray();
            const QString id = row.at(1).toString();
            if (!totals.contains(id))
                continue;
            ++found;
            QVERIFY2(std::abs(number(row.at(3)) - totals.value(id)) < 1e-9, qPrintable(reader + id));
            for (int c = 6; c < header.size(); ++c) {
                const QString title = header.at(c).toString();
                QString file;
                for (const clsSession *s : course.lectures->sessionList)
                    if (title.startsWith(s->getSessionName() + QStringLiteral(" - ")))
                        file = s->fileName;
                QVERIFY2(!file.isEmpty(), qPrintable(title));
                const QString what = reader + QLatin1Char(' ') + title + QLatin1Char(' ') + id;
                if (figures.value(id).contains(file))
                    QVERIFY2(std::abs(number(row.at(c)) - figures.value(id).value(file)) < 1e-9, qPrintable(what));
                else
                    QVERIFY2(row.at(c).toString() == QLatin1String("Ab"), qPrintable(what));
            }
        }
        QCOMPARE(found, m_students.size());
    }

    // Every LMS grade file, read with a CSV reader, and the upload table.
    DLExportData::Table all;
    for (int k : qAsConst(readable))
        all.insert(k, {});
    struct Lms { unsigned int type; int idColumn; QString delimiter; };
    const Lms types[] = {{1, 2, ","}, {2, 1, ","}, {3, 2, ","}, {4, 3, ","}, {5, 0, ","}, {6, 2, "\\t"}, {7, 0, ","}};
    for (const Lms &lms : types) {
        ExportCourse typed = course;
        typed.lmsType = lms.type;
        DLExportData builder;
        builder.loadLectures(typed);
        const QString path = m_out->filePath(QStringLiteral("lms%1.csv").arg(lms.type));
        QVERIFY(ScoreExport::write(builder, path, all, 0, 0));
        const QJsonArray rows = helper({QStringLiteral("csv"), path, lms.delimiter}).value("rows").toArray();
        QVERIFY(rows.size() > 1);
        const QJsonArray header = rows.at(0).toArray();
        // A comma or quote in a name stays inside its cell: every student's
        // row has as many cells as a plainly named one's.
        int cells = -1;
        for (int r = 1; r < rows.size(); ++r)
            if (rows.at(r).toArray().at(lms.idColumn).toString() == QLatin1String("nhalvik"))
                cells = rows.at(r).toArray().size();
        QVERIFY(cells > lms.idColumn);
        int checked = 0;
        for (int r = 1; r < rows.size(); ++r) {
            const QJsonArray row = rows.at(r).toArray();
            const QString id = row.at(lms.idColumn).toString().remove(QLatin1Char('#'));
            if (!totals.contains(id))
                continue;
            QVERIFY2(row.size() == cells, qPrintable(QStringLiteral("LMS %1 %2").arg(lms.type).arg(id)));
            for (int c = 0; c < header.size(); ++c) {
                QString file;
                for (int k : qAsConst(readable)) {
                    const clsSession *s = course.lectures->sessionList.at(k);
                    if (header.at(c).toString().startsWith(s->getSessionName() + QStringLiteral(" Total")))
                        file = s->fileName;
                }
                if (file.isEmpty())
                    continue;
                ++checked;
                const QString cell = row.at(c).toString();
                const QString what = QStringLiteral("LMS %1 %2 %3 '%4'").arg(lms.type).arg(file, id, cell);
                if (figures.value(id).contains(file))
                    QVERIFY2(std::abs(QLocale::c().toDouble(cell) - figures.value(id).value(file)) < 1e-9, qPrintable(what));
                else
                    QVERIFY2(QLocale::c().toDouble(cell) == 0, qPrintable(what));
            }
        }
        QCOMPARE(checked, m_students.size() * readable.size());
    }

    DLExportData builder;
    builder.loadLectures(course);
    DLExportData::Table upload, details;
    QVERIFY(builder.feedUploadScores(upload, details, all, true, true, true, true, 0, 0));
    QCOMPARE(details.size(), readable.size());
    for (auto row = upload.cbegin() + 1; row != upload.cend(); ++row) {
        const QString id = row->at(2);
        if (!totals.contains(id))
            continue;
        for (int c = 4; c < row->size(); ++c) {
            const QString file = course.lectures->sessionList.at(upload.value(0).at(c).section(QLatin1Char('_'), 0, 0).toInt())->fileName;
            if (figures.value(id).contains(file))
                QCOMPARE(QLocale::c().toDouble(row->at(c)), figures.value(id).value(file));
            else
                QCOMPARE(row->at(c), DLExportData::pointOnUIForNoVote);
        }
    }

    // What each LMS received from that table: every positive figure once, in
    // the session's grade column, and nothing else.
    if (!trustedTestCertificates())
        QSKIP("no test certificates (openssl) for the fake LMS servers");
    for (const QString &lms : {QStringLiteral("CANVAS"), QStringLiteral("D2L"), QStringLiteral("MOODLE")}) {
        Received received;
        uploadTo(lms, upload, details, &received);
        if (QTest::currentTestFailed())
            return;
        int sent = 0;
        for (const Student &s : qAsConst(m_students)) {
            for (int k : qAsConst(readable)) {
                const clsSession *session = course.lectures->sessionList.at(k);
                const QString column = session->getSessionName() + QStringLiteral("_Total");
                const double figure = figures.value(s.id).value(session->fileName, 0);
                const QString what = QStringLiteral("%1 %2 %3: sent %4, figure %5")
                                         .arg(lms, s.id, column)
                                         .arg(received.value(s.id).value(column, -1))
                                         .arg(figure);
                if (figure > 0) {
                    ++sent;
                    QVERIFY2(received.value(s.id).contains(column), qPrintable(what));
                    QVERIFY2(std::abs(received.value(s.id).value(column) - figure) < 1e-9, qPrintable(what));
                } else {
                    QVERIFY2(received.value(s.id).value(column, 0) == 0, qPrintable(what));
                }
            }
        }
        int stored = 0;
        for (const auto &columns : qAsConst(received))
            stored += columns.size();
        QCOMPARE(stored, sent);
    }
}

void TestOneScore::damagedRecordIsMarkedAndLeftOut()
{
    static QStringList logged;
    logged.clear();
    const QtMessageHandler old = qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &text) {
        logged << text;
    });
    ExportCourse course = ExportCourse::load(m_course->coursePath(), 1);
    qInstallMessageHandler(old);
    const QStringList aboutIt = logged.filter(QStringLiteral("L2602021000.xml"));
    QCOMPARE(aboutIt.size(), 1);

    int damaged = -1;
    for (int k = 0; k < course.lectures->sessionList.size(); ++k)
        if (course.lectures->sessionList.at(k)->fileName == QLatin1String("L2602021000.xml"))
            damaged = k;
    QVERIFY(damaged >= 0);
    const clsSession *session = course.lectures->sessionList.at(damaged);
    QVERIFY(!session->isLoaded());

    // The gradebook's column says so, and why.
    GradebookFigures figures(course.lectures, course.registrations);
    QVERIFY(figures.getHorizontalHeaderLabelsSession().at(damaged).endsWith(GradebookFigures::unreadableText()));
    const QString tip = figures.headerToolTips().at(damaged);
    QVERIFY(tip.contains(QStringLiteral("L2602021000.xml")));
    QVERIFY(tip.contains(session->loadError()));
    QVERIFY(figures.headerToolTips().at(damaged == 0 ? 1 : 0).isEmpty());

    // The review window's model says the record cannot be read.
    SessionReviewModel review;
    review.open(course.lectures, damaged, QString());
    QVERIFY(review.unreadableMessage().contains(session->loadError()));
    review.open(course.lectures, damaged == 0 ? 1 : 0, QString());
    QVERIFY(review.unreadableMessage().isEmpty());

    // The pickers list it as unreadable; no table, file or workbook has it.
    DLExportData builder;
    builder.loadLectures(course);
    DLExportData::Table sessions;
    QVERIFY(builder.getAllSessions(sessions));
    QCOMPARE(sessions.value(damaged).value(1), DLExportData::unreadableText());
    DLExportData::Table upload, details;
    QVERIFY(builder.feedUploadScores(upload, details, sessions, true, true, true, true, 0, 0));
    QVERIFY(!details.contains(damaged));
    QCOMPARE(details.size(), sessions.size() - 1);
    for (const QString &cell : upload.value(0))
        QVERIFY(!cell.startsWith(QString::number(damaged) + QLatin1Char('_')));
    for (unsigned int type = 1; type <= 7; ++type) {
        ExportCourse typed = course;
        typed.lmsType = type;
        DLExportData lms;
        lms.loadLectures(typed);
        DLExportData::Table rows;
        QVERIFY(ScoreExport::write(lms, m_out->filePath(QStringLiteral("x.csv")), sessions, 0, 0, &rows));
        for (const QString &cell : rows.value(0))
            QVERIFY2(!cell.startsWith(session->getSessionName()), qPrintable(cell));
    }
    ReportRun::Request request;
    request.course = course;
    request.courseName = QStringLiteral("Biology");
    request.destination = m_out->path();
    request.sessions = {damaged};
    request.studentLabels = ReportRun::studentLabels(true, true, true);
    request.sessionSummary = true;
    const ReportRun::Result result = ReportRun::run(request, {});
    QVERIFY(result.failures.isEmpty());
    QVERIFY(result.workbooks.isEmpty());
}

void TestOneScore::lmsFilesNeutraliseNamesButNotKeys_data()
{
    // Per LMS type: the columns an LMS matches a student by stay as written;
    // names, which none matches on, get a "'" when they would run as formulas.
    QTest::addColumn<unsigned int>("type");
    QTest::addColumn<int>("keyColumn");
    QTest::addColumn<QList<int>>("nameColumns");
    QTest::newRow("Angel") << 2u << 1 << QList<int>{0};
    QTest::newRow("Blackboard") << 3u << 2 << QList<int>{0, 1};
    QTest::newRow("Canvas") << 4u << 3 << QList<int>{0};
    QTest::newRow("Desire2Learn") << 5u << 0 << QList<int>{};
    QTest::newRow("Moodle") << 6u << 2 << QList<int>{0, 1};
    QTest::newRow("Sakai") << 7u << 0 << QList<int>{1};
}

void TestOneScore::lmsFilesNeutraliseNamesButNotKeys()
{
    QFETCH(unsigned int, type);
    QFETCH(int, keyColumn);
    QFETCH(QList<int>, nameColumns);
    // A student whose ID itself starts like a formula: a key, kept.
    QFile roster(m_course->coursePath() + QStringLiteral("/roster.txt"));
    QVERIFY(roster.open(QIODevice::Append));
    roster.write("=Evil, @cmd, @key\n");
    roster.close();
    ExportCourse course = ExportCourse::load(m_course->coursePath(), 1);
    course.lmsType = type;
    DLExportData builder;
    builder.loadLectures(course);
    DLExportData::Table sessions;
    QVERIFY(builder.getAllSessions(sessions));
    DLExportData::Table rows;
    QVERIFY(ScoreExport::write(builder, m_out->filePath(QStringLiteral("n.csv")), sessions, 0, 0, &rows));
    bool seen = false;
    for (auto row = rows.cbegin() + 1; row != rows.cend(); ++row) {
        if (!row->join(QLatin1Char(' ')).contains(QStringLiteral("key")))
            continue;
        seen = true;
        QVERIFY2(row->at(keyColumn) == QLatin1String("@key"), qPrintable(row->at(keyColumn)));
        for (int c : nameColumns)
            QVERIFY2(row->at(c).startsWith(QLatin1Char('\'')), qPrintable(row->at(c)));
        for (int c = 0; c < row->size(); ++c)
            if (c != keyColumn && !nameColumns.contains(c))
                QVERIFY2(!row->at(c).startsWith(QLatin1Char('\'')), qPrintable(row->at(c)));
    }
    QVERIFY(seen);
}

void TestOneScore::sheetNamesAreDistinct()
{
    if (!m_tools)
        QSKIP("python3-openpyxl or LibreOffice (soffice) is not installed");
    const QString course = m_out->filePath(QStringLiteral("Names"));
    QVERIFY(QDir().mkpath(course + QStringLiteral("/SessionData")));
    QByteArray record = "<ssn ssnn=\"Names\" perf=\"-1\" part=\"0\" minrep=\"0\">\n";
    int idx = 0;
    for (const char *name : {"Same", "Same", "Same (2)", "History"}) {
        ++idx;
        record += QStringLiteral("<p qn=\"%1\" idx=\"%2\" qType=\"MC\" sig=\"16\" isspp=\"N\" isap=\"N\" isDel=\"N\" "
                                 "strt=\"10:00:0%2\" stp=\"10:00:0%2\" cans=\"A\" anspt=\"1\" anypt=\"0\" resp_a=\"1,1.00\">"
                                 "<v id=\"#0000000A\" lto=\"\" tscr=\"4\" ans=\"A\" scr=\"1.00\" fanst=\"1\" att=\"1\" fans=\"A\" tm=\"1\"/></p>\n")
                      .arg(QString::fromLatin1(name))
                      .arg(idx)
                      .toUtf8();
    }
    record += "</ssn>\n";
    write(course + QStringLiteral("/SessionData/L2603011000.xml"), record);
    ReportRun::Request request;
    request.course = ExportCourse::load(course, 1);
    request.courseName = QStringLiteral("Names");
    request.destination = m_out->path();
    request.sessions = {0};
    request.studentLabels = ReportRun::studentLabels(true, true, true);
    request.sessionSummary = true;
    const ReportRun::Result result = ReportRun::run(request, {});
    QVERIFY2(result.failures.isEmpty(), qPrintable(result.failures.join(QLatin1Char('\n'))));
    QCOMPARE(result.workbooks.size(), 1);
    QTemporaryDir profile;
    const QJsonObject book = helper({QStringLiteral("books"), profile.path(), result.workbooks.first()})
                                 .value(QStringLiteral("books")).toArray().at(0).toObject();
    const QJsonArray sheets = book.value(QStringLiteral("sheets")).toArray();
    QCOMPARE(sheets, book.value(QStringLiteral("xml_sheets")).toArray());
    QCOMPARE(sheets.size(), 5);
    QSet<QString> distinct;
    for (const QJsonValue &name : sheets)
        distinct.insert(name.toString().toLower());
    QCOMPARE(distinct.size(), 5);
    QVERIFY(!distinct.contains(QStringLiteral("history")));
}

QTEST_GUILESS_MAIN(TestOneScore)
#include "tst_onescore.moc"
