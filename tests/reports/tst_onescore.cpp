/*
 * Runs one course through the gradebook, the summary workbooks, the LMS grade files and uploads to
 * fake LMS servers, and checks that they agree on each student's points. init() builds a fresh
 * course folder before each test row; the tests load it with ExportCourse and take the gradebook's
 * figures as the reference for the other outputs. Outputs are read back through an outside helper
 * or from what the fake servers stored. Other tests cover a damaged session record, names that
 * look like formulas, and sheet names. The last one starts this program again under several system
 * locales and compares the files those runs keep through an environment variable.
 */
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
#include "sheetvalues.h"

#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QProcess>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <quazip/quazip.h>
#include <quazip/quazipfile.h>

#include <cmath>

namespace {
// Two more sessions on top of the fixture course. Remote 0000005A, registered
// to no one, is lent to bob in the first and to carol in the second;
// nhalvik's two remotes both vote in the first, which also gives 1000
// participation points. Remote 0000005B is lent in the first to AbC01, whose
// roster ID has capitals: the loan names her as the roster spells her.
const char *const lentToBob = R"(<ssn MinPart_S="at least one question" ssnn="Thousand" perf="-1" part="1000" minrep="1">
 <p qn="Q" idx="1" qType="MC" sig="16" isspp="N" isap="N" isDel="N" strt="10:00:00" stp="10:01:00" cans="A" anspt="1" anypt="0.5" resp_a="3,1.50" resp_b="1,0.50" resp_c="0,0.00" resp_d="0,0.00" resp_e="0,0.00">
  <v id="#0000005A" lto="bob" tscr="1001.5" ans="A" scr="1.50" fanst="1.00" att="1" fans="A" tm="1.00"/>
  <v id="#0000005B" lto="AbC01" tscr="1003" ans="A" scr="1.50" fanst="1.50" att="1" fans="A" tm="1.50"/>
  <v id="#0000000A" lto="" tscr="1000.5" ans="B" scr="0.50" fanst="2.00" att="1" fans="B" tm="2.00"/>
  <v id="#0000000F" lto="" tscr="1001.5" ans="A" scr="1.50" fanst="3.00" att="1" fans="A" tm="3.00"/>
 </p>
 <p qn="R" idx="2" qType="MC" sig="16" isspp="N" isap="N" isDel="N" strt="10:02:00" stp="10:03:00" cans="B" anspt="1" anypt="0.5" resp_a="1,0.50" resp_b="2,1.50" resp_c="0,0.00" resp_d="0,0.00" resp_e="0,0.00">
  <v id="#0000005B" lto="AbC01" tscr="1003" ans="B" scr="1.50" fanst="1.50" att="1" fans="B" tm="1.50"/>
  <v id="#0000000A" lto="" tscr="1000.5" ans="B" scr="1.50" fanst="2.00" att="1" fans="B" tm="2.00"/>
  <v id="#0000000F" lto="" tscr="1001.5" ans="A" scr="0.50" fanst="3.00" att="1" fans="A" tm="3.00"/>
 </p>
</ssn>
)";
// Remote 0000005A moves to carol here: 1 participation point plus 1.50 for the right answer makes
// 2.5. Bob must therefore have no vote in this session, and carol none in the session above.
const char *const lentToCarol = R"(<ssn MinPart_S="at least one question" ssnn="Carol's" perf="-1" part="1" minrep="1">
 <p qn="Q" idx="1" qType="MC" sig="16" isspp="N" isap="N" isDel="N" strt="10:00:00" stp="10:01:00" cans="A" anspt="1" anypt="0.5" resp_a="2,1.50" resp_b="0,0.00" resp_c="0,0.00" resp_d="0,0.00" resp_e="0,0.00">
  <v id="#0000005A" lto="carol" tscr="2.5" ans="A" scr="1.50" fanst="1.00" att="1" fans="A" tm="1.00"/>
  <v id="#0000000B" lto="" tscr="2.5" ans="A" scr="1.50" fanst="2.00" att="1" fans="A" tm="2.00"/>
 </p>
</ssn>
)";

// A student as the outputs should know them. The names are plain text, after CSV unquoting, so
// they can hold commas, quotes or a leading equals sign.
struct Student
{
    // Spelled exactly as in the roster, capitals included, because it is the key of Figures and
    // Received, whose lookups are case sensitive.
    QString id;
    QString surname;
    QString name;
};

// student ID -> session file -> figure (absent: no vote)
using Figures = QMap<QString, QMap<QString, double>>;
// student ID -> LMS grade column -> points, as a fake LMS stored them
using Received = QMap<QString, QMap<QString, double>>;

// Set when this program runs itself under another system locale: the folder
// that run leaves its workbooks, CSV files and uploads in.
const char *const kKeepVariable = "TALLYVOX_ONESCORE_KEEP";
// The first entry is the reference the other runs are compared with. German and Brazilian
// Portuguese write a decimal comma, so a number formatted with the system locale would show up as
// a difference. Each name needs its dot, since the check for installed locales cuts the name
// there.
const QStringList kSystemLocales{QStringLiteral("C.UTF-8"), QStringLiteral("en_US.UTF-8"),
                                 QStringLiteral("de_DE.UTF-8"), QStringLiteral("pt_BR.UTF-8")};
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
    // Qt Test calls this before each test function and before each data row, so a row never sees
    // files that an earlier row changed.
    void init();
    void cleanup();

    void everyOutputAgrees_data();
    void everyOutputAgrees();
    void damagedRecordIsMarkedAndLeftOut();
    void lmsFilesNeutraliseNamesButNotKeys_data();
    void lmsFilesNeutraliseNamesButNotKeys();
    void sheetNamesAreDistinct();
    void sameFilesUnderEverySystemLocale();

private:
    // The roster's spelling of a student ID in any case, as the scores
    // compare IDs; other texts unchanged.
    QString studentId(const QString &text) const;
    // Copies files into the folder of kKeepVariable, when it is set.
    static void keep(const QStringList &paths, const QString &name = QString(), const QByteArray &bytes = {});
    // The parts of a workbook, the time it was made blanked.
    static QMap<QString, QByteArray> parts(const QString &xlsx);
    // Returns void, like the other helpers that use QVERIFY, because a failed QVERIFY leaves the
    // function with a plain return. It ends only the helper, not the test that called it.
    void write(const QString &path, const QByteArray &bytes);
    // Gives an object in either case: an array from the helper program is wrapped under the key
    // "rows", and a document that is neither array nor object becomes an empty object, which the
    // callers' size checks then reject.
    QJsonObject helper(const QStringList &arguments);
    // Returns the figure per session and fills totals with the course total per student. It cannot
    // use QVERIFY because it returns a value, so unreadable numbers are only logged here.
    Figures gradebook(const ExportCourse &course, QMap<QString, double> *totals);
    static double possibleOf(const ExportCourse &course, const QString &file);
    // Adds what the fake LMS stored to received. The caller has to test currentTestFailed()
    // afterwards, as a failure in here does not stop it.
    void uploadTo(const QString &lms, const DLExportData::Table &scores, const DLExportData::Table &sessions,
                  Received *received);

    // The course folder on disk. Tests may append to its files, but only before they call
    // ExportCourse::load.
    std::unique_ptr<FixtureCourse> m_course;
    // Output folder, deleted together with this object in cleanup(); files needed after that must
    // go through keep().
    std::unique_ptr<QTemporaryDir> m_out;
    // The eight students that must turn up in the outputs; several expected counts are derived
    // from its size.
    QList<Student> m_students;
    // True if both openpyxl and LibreOffice were found. Tests that read workbooks back skip
    // themselves otherwise.
    bool m_tools = false;
};

void TestOneScore::initTestCase()
{
    QProcess probe;
    probe.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), QStringLiteral("import openpyxl")});
    // waitForFinished comes first because the exit code means nothing until the process has ended.
    // It also returns false when Python cannot be started or takes over 30 seconds, which counts
    // as not installed.
    m_tools = probe.waitForFinished(30000) && probe.exitCode() == 0
              && !QStandardPaths::findExecutable(QStringLiteral("soffice")).isEmpty();
}

void TestOneScore::init()
{
    // Sets a known interface language before anything is loaded; everyOutputAgrees replaces it
    // with the language of its row.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    m_course.reset(new FixtureCourse);
    QVERIFY(m_course->isValid());
    m_out.reset(new QTemporaryDir);
    QVERIFY(m_out->isValid());
    // The fixture has to exist before this, and both sessions must be on disk before a test loads
    // the course, as the tests look them up by these file names.
    write(m_course->sessionDataFile(QStringLiteral("L2602101000.xml")), lentToBob);
    write(m_course->sessionDataFile(QStringLiteral("L2602171000.xml")), lentToCarol);
    QFile remotes(m_course->sessionDataFile(QStringLiteral("RemoteID.csv")));
    QVERIFY(remotes.open(QIODevice::Append));
    // Gives nhalvik a second remote by appending to the registrations. Both remotes vote in the
    // first added session, which tests that a student is scored once per question.
    remotes.write("\"#0000000F\",\"nhalvik\"\n");
    remotes.close();
    // Names a spreadsheet would run as formulas, with commas and quotes. (The
    // General file is guarded on every identity cell; it is read by people,
    // not matched.)
    QFile roster(m_course->coursePath() + QStringLiteral("/roster.txt"));
    QVERIFY(roster.open(QIODevice::Append));
    // CSV doubles a quote inside a quoted field, so the second line reads as surname O"Neil, Jr.
    // and first name =Cee, "C". The column order is surname, first name, student ID.
    roster.write("\"=HYPERLINK(\"\"http://x\"\",\"\"y\"\")\", Bo, bob\n"
                 "\"O\"\"Neil, Jr.\", \"=Cee, \"\"C\"\"\", carol\n"
                 "Ng, Ana, AbC01\n");
    roster.close();
    // The last three entries repeat the roster lines above in unquoted form and must be changed
    // together with them. The other five have to be in the roster the fixture supplies, since the
    // overall summary must list all eight.
    m_students = {{"nhalvik", "Halvik", "Nora"},
                  {"bkent", "Kent", "Bruno"},
                  {"cmoreau", "Moreau", "Chloe"},
                  {"dpark", "Park", "Dana"},
                  {"epires", "Pires", "Elisa"},
                  {"bob", "=HYPERLINK(\"http://x\",\"y\")", "Bo"},
                  {"carol", "O\"Neil, Jr.", "=Cee, \"C\""},
                  {"AbC01", "Ng", "Ana"}};
}

// Qt Test calls this even after a failed row, so the interface language is restored although a
// failed QVERIFY left the test early.
void TestOneScore::cleanup()
{
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    m_course.reset();
    m_out.reset();
}

// Maps an ID read from a file to the key used in Figures: " abc01 " becomes "AbC01". A text that
// matches no student comes back untrimmed, so labels such as "Possible Points" can still be
// recognised by the caller.
QString TestOneScore::studentId(const QString &text) const
{
    for (const Student &s : m_students)
        if (s.id.compare(text.trimmed(), Qt::CaseInsensitive) == 0)
            return s.id;
    return text;
}

// Does nothing in an ordinary run. In a run started by sameFilesUnderEverySystemLocale it copies
// the paths and, if a name is given, also writes bytes to a file of that name.
void TestOneScore::keep(const QStringList &paths, const QString &name, const QByteArray &bytes)
{
    const QString folder = qEnvironmentVariable(kKeepVariable);
    if (folder.isEmpty())
        return;
    QVERIFY(QDir().mkpath(folder));
    for (const QString &path : paths) {
        const QString target = folder + QLatin1Char('/') + QFileInfo(path).fileName();
        // QFile::copy refuses to overwrite, so a file of the same name has to go first.
        QFile::remove(target);
        QVERIFY2(QFile::copy(path, target), qPrintable(path));
    }
    if (!name.isEmpty()) {
        QFile file(folder + QLatin1Char('/') + name);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(bytes), qint64(bytes.size()));
    }
}

// Maps each zip entry's name to its content. Workbooks are compared this way because a zip archive
// also records entry times, which differ between two runs even if the contents match.
QMap<QString, QByteArray> TestOneScore::parts(const QString &xlsx)
{
    // Matches the label and the digits, slashes, colons and spaces after it, so "Generated: 01/02
    // 10:30" shrinks to "Generated:".
    static const QRegularExpression stamp(QStringLiteral("Generated: [0-9/: ]+"));
    QMap<QString, QByteArray> out;
    QuaZip zip(xlsx);
    if (!zip.open(QuaZip::mdUnzip))
        return out;
    for (bool more = zip.goToFirstFile(); more; more = zip.goToNextFile()) {
        QuaZipFile entry(&zip);
        // One unreadable entry discards the whole result. The caller requires a non-empty map for
        // the reference workbook, so this is not mistaken for a workbook with fewer parts.
        if (!entry.open(QIODevice::ReadOnly))
            return {};
        out.insert(zip.getCurrentFileName(),
                   QString::fromUtf8(entry.readAll()).replace(stamp, QStringLiteral("Generated:")).toUtf8());
    }
    return out;
}

void TestOneScore::write(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    // WriteOnly truncates, so an existing file of that name is replaced.
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), qint64(bytes.size()));
}

QJsonObject TestOneScore::helper(const QStringList &arguments)
{
    // The first argument selects the mode: "books" takes a profile folder and workbook paths,
    // "csv" takes a file and its delimiter.
    const QJsonDocument doc = sheetValues(arguments);
    return doc.isArray() ? QJsonObject{{QStringLiteral("rows"), doc.array()}} : doc.object();
}

double TestOneScore::possibleOf(const ExportCourse &course, const QString &file)
{
    for (const clsSession *s : course.lectures->sessionList)
        if (s->fileName == file)
            return s->getPointsPossible();
    // An unknown file gives -1, below any real figure, so the check that a figure stays within the
    // possible points fails even for a figure of 0.
    return -1;
}

Figures TestOneScore::gradebook(const ExportCourse &course, QMap<QString, double> *totals)
{
    // What the gradebook shows, read back as the user reads it.
    GradebookFigures figures(course.lectures, course.registrations);
    // Takes the default locale set by the test, because the cells are formatted for the user:
    // under German "1001,5" has to read as 1001.5.
    const QLocale locale;
    Figures out;
    for (const Student &s : qAsConst(m_students)) {
        // In this row index 2 is the course total and the sessions start at index 5, in the order
        // of sessionList.
        const QStringList row = figures.studentRow(s.surname + QStringLiteral(", ") + s.name, s.id, QString());
        bool ok = false;
        (*totals)[s.id] = locale.toDouble(row.at(2), &ok);
        if (!ok)
            qWarning("total of %s reads as no number: %s", qPrintable(s.id), qPrintable(row.at(2)));
        for (int k = 0; k < course.lectures->sessionList.size(); ++k) {
            const QString cell = row.at(5 + k);
            // An absence leaves no entry in the map, which keeps "did not vote" apart from "voted
            // and scored 0". The later checks branch on contains() for this reason.
            if (cell == GradebookFigures::absenceText())
                continue;
            out[s.id][course.lectures->sessionList.at(k)->fileName] = locale.toDouble(cell, &ok);
            if (!ok)
                qWarning("%s reads as no number", qPrintable(cell));
        }
    }
    return out;
}

// Runs one complete upload: start a TLS server, attach the fake for the chosen LMS, run the real
// connector against it, then turn what the fake stored into student, column and points. The
// connector needs its address and credentials before the run starts.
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
    // Just one of the three gets set, and the code below tells the LMS by which one is not null.
    // They are declared after the server they use, so they are destroyed before it.
    std::unique_ptr<FakeCanvas> canvas;
    std::unique_ptr<FakeD2L> d2l;
    std::unique_ptr<FakeRestPlugin> plugin;
    // Declared before the run that holds its address, so it outlives the run.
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
    // The last argument is true for an LMS that is not reached through REST.
    run.start(connector, scores, sessions, QStringLiteral("77"), !LmsConnectors::isRest(lms));
    // Keeps the event loop turning while it waits, up to two minutes, which the asynchronous
    // upload needs to make progress. Both conditions must hold, as a run that is no longer running
    // may still be settling.
    QTRY_VERIFY_WITH_TIMEOUT(!run.isRunning() && !run.isSettling(), 120000);
    QVERIFY2(run.end() == ScoreUploadRun::End::Uploaded, qPrintable(lms + QLatin1Char(' ') + run.summary()));
    // Every score row went out: none is named as not sent.
    QVERIFY2(!run.needsReport(), qPrintable(lms + QLatin1Char(' ') + run.summary()));
    QCOMPARE(run.unsendableCount(), 0);

    // What went over the wire, in an order that does not depend on which
    // request was answered first; D2L's signed addresses carry the time.
    QStringList wire;
    if (canvas) {
        for (const FakeCanvas::Write &w : qAsConst(canvas->writes)) {
            QStringList form;
            for (auto it = w.form.cbegin(); it != w.form.cend(); ++it)
                form << it.key() + QLatin1Char('=') + it.value();
            wire << QString::fromUtf8(w.method + ' ' + w.path.split('?').first() + ' ') + form.join(QLatin1Char('&'));
        }
    } else if (d2l) {
        for (const FakeD2L::Write &w : qAsConst(d2l->writes))
            wire << QString::fromUtf8(w.method + ' ' + w.path.split('?').first() + ' ' + w.body);
    } else {
        wire = plugin->uploadedDocuments;
    }
    // Sorting makes the kept text comparable between runs, whatever order the requests finished
    // in.
    std::sort(wire.begin(), wire.end());
    keep({}, QStringLiteral("upload-%1.txt").arg(lms), wire.join(QLatin1Char('\n')).toUtf8());

    // Each score once, stored under the name of its grade column.
    const auto store = [&](const QString &student, const QString &column, double points) {
        // Leaves only this lambda when the column is already filled: the first value stays, the
        // test is marked as failed, and the caller notices through currentTestFailed().
        QVERIFY2(!received->value(student).contains(column), qPrintable(lms + student + column));
        (*received)[student][column] = points;
    };
    if (canvas) {
        // Canvas addresses a score by assignment number, so this maps the number back to the
        // column name. JSON numbers are doubles, and the cast to qint64 keeps a large one in plain
        // digits: QString::number(1234567.0) would give 1.23457e+06.
        QHash<QString, QString> names;
        for (const QJsonObject &assignment : qAsConst(canvas->assignments))
            names.insert(QString::number(qint64(assignment.value(QStringLiteral("id")).toDouble())),
                         assignment.value(QStringLiteral("name")).toString());
        for (const FakeCanvas::Write &put : canvas->scorePuts()) {
            // The path starts with a slash, so piece 0 is empty. In
            // /api/v1/courses/77/assignments/5/submissions/bob piece 6 is the assignment, 5, and
            // piece 8 the student, bob.
            const QList<QByteArray> parts = put.path.split('/');
            bool ok = false;
            // Read in the C locale on purpose: a score sent with the decimal comma of the
            // interface language, such as 1001,5, does not parse and fails the next check.
            const double points = QLocale::c().toDouble(put.form.value(QStringLiteral("submission[posted_grade]")), &ok);
            QVERIFY2(ok, qPrintable(put.form.value(QStringLiteral("submission[posted_grade]"))));
            store(QString::fromUtf8(parts.value(8)), names.value(QString::fromUtf8(parts.value(6))), points);
        }
    } else if (d2l) {
        for (const QJsonObject &item : qAsConst(d2l->gradeItems)) {
            // The fake files its grade values under the grade item's number as text, and each
            // entry maps a student to points.
            const QMap<QString, double> values = d2l->gradeValues.value(QString::number(item.value(QStringLiteral("Id")).toInt()));
            for (auto it = values.cbegin(); it != values.cend(); ++it)
                store(it.key(), item.value(QStringLiteral("Name")).toString(), it.value());
        }
    } else {
        // The Moodle fake keeps the uploaded XML documents. In them a user element holds lineitem
        // elements with the column name and score, and a score split over several documents would
        // still be caught by store().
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
    // The name of this row is passed on the command line by sameFilesUnderEverySystemLocale, so
    // renaming it or the test function breaks that test.
    QTest::newRow("en_US") << QLocale(QLocale::English, QLocale::UnitedStates);
    QTest::newRow("pt_BR") << QLocale(QLocale::Portuguese, QLocale::Brazil);
    QTest::newRow("de_DE") << QLocale(QLocale::German, QLocale::Germany);
}

// Takes the gradebook's figures first, pins some to known values, then compares workbooks, grade
// files, the upload table and finally three uploads with them. It continues from one stage to the
// next with the same course and figures.
void TestOneScore::everyOutputAgrees()
{
    if (!m_tools)
        QSKIP("python3-openpyxl or LibreOffice (soffice) is not installed");
    QFETCH(QLocale, language);
    // Has to come before the figures are formatted and the files are written, since the point is
    // that the interface language must not change them.
    QLocale::setDefault(language);

    ExportCourse course = ExportCourse::load(m_course->coursePath(), 1);
    // Four sessions from the fixture plus the two init() wrote. The damaged one is among them, so
    // the readable list below has only five.
    QCOMPARE(course.lectures->sessionList.size(), 6);
    QMap<QString, double> totals;
    const Figures figures = gradebook(course, &totals);

    // The pinned cases: the loan follows the session, two remotes count once
    // per question, the anonymous poll earns its any-answer points, the cap holds.
    QCOMPARE(figures.value("bob").value("L2602101000.xml"), 1001.5);
    QVERIFY(!figures.value("bob").contains("L2602171000.xml"));
    QCOMPARE(figures.value("carol").value("L2602171000.xml"), 2.5);
    QVERIFY(!figures.value("carol").contains("L2602101000.xml"));
    // 1000 + 1.50 + 1.50, taking Q from remote 0000000F and R from 0000000A. Adding all four votes
    // would give 1004, and counting participation per remote over 2000.
    QCOMPARE(figures.value("nhalvik").value("L2602101000.xml"), 1003.0);
    QCOMPARE(figures.value("AbC01").value("L2602101000.xml"), 1003.0);
    QCOMPARE(figures.value("nhalvik").value("L2601121000.xml"), 7.0);
    QCOMPARE(figures.value("nhalvik").value("L2601191000.xml"), 3.5);
    for (auto student = figures.cbegin(); student != figures.cend(); ++student) {
        // The gradebook must also agree with itself: the session figures of a student add up to
        // the total shown. The small tolerance absorbs binary rounding.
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
    // Holds indices into sessionList, not positions in this list. The workbooks are expected in
    // the same order, with the overall summary last, and the checks below index them that way.
    request.sessions = readable;
    request.studentLabels = ReportRun::studentLabels(true, true, true);
    request.sessionSummary = true;
    request.overallSummary = true;
    const ReportRun::Result result = ReportRun::run(request, {});
    QVERIFY2(result.failures.isEmpty(), qPrintable(result.failures.join(QLatin1Char('\n'))));
    // Five session workbooks and one overall summary, so six.
    QCOMPARE(result.workbooks.size(), readable.size() + 1);

    // A figure stored as text is no figure: a spreadsheet's sums skip it.
    const auto number = [](const QJsonValue &v) {
        // The NaN returned for a text cell makes any "difference below 1e-9" check false, so such
        // a cell fails where it is compared and the warning shows what it held.
        if (!v.isDouble())
            qWarning("a number cell holds %s", qPrintable(QJsonDocument(QJsonArray{v}).toJson(QJsonDocument::Compact)));
        return v.isDouble() ? v.toDouble() : qQNaN();
    };
    QTemporaryDir profile;
    const QJsonArray books = helper(QStringList{QStringLiteral("books"), profile.path()} + result.workbooks)
                                 .value(QStringLiteral("books")).toArray();
    QCOMPARE(books.size(), result.workbooks.size());
    // LibreOffice's own recalculation gives every cached value of every sheet.
    for (int i = 0; i < books.size(); ++i) {
        const QJsonArray differ = books.at(i).toObject().value(QStringLiteral("mismatches")).toArray();
        // Checked before the mismatch list, as an empty list says nothing about a workbook that
        // has no recalculated values.
        QVERIFY2(!books.at(i).toObject().value(QStringLiteral("calc")).isNull(), qPrintable(result.workbooks.at(i)));
        QVERIFY2(differ.isEmpty(), qPrintable(QFileInfo(result.workbooks.at(i)).fileName() + QLatin1Char(' ')
                                              + QString::fromUtf8(QJsonDocument(differ).toJson(QJsonDocument::Compact)).left(2000)));
    }
    // Placed after the recalculation check, so a run under a system locale keeps only workbooks
    // that passed it.
    keep(result.workbooks);
    for (int i = 0; i < readable.size(); ++i) {
        const QString file = course.lectures->sessionList.at(readable.at(i))->fileName;
        const QJsonObject book = books.at(i).toObject();
        for (const QString &reader : {QStringLiteral("openpyxl"), QStringLiteral("calc")}) {
            const QJsonArray rows = book.value(reader).toArray();
            // The student rows start at index 7 and are followed by the possible points and the
            // average, so fewer than nine rows cannot be a complete sheet.
            QVERIFY2(rows.size() > 8, qPrintable(reader));
            // Columns: name, student ID, remote, Total, Perform, Partic.
            QMap<QString, double> best;
            // Counts the rows with a total above 0 per student, which tells below whether one
            // remote or several voted.
            QMap<QString, int> voters;
            double rowSums[3] = {0, 0, 0};
            int rowCount = 0;
            bool averaged = false;
            for (int r = 7; r < rows.size(); ++r) {
                const QJsonArray row = rows.at(r).toArray();
                const QString id = studentId(row.at(1).toString());
                // This label ends the student rows. It is looked for in two columns, the student
                // ID's and the remote's, and the loop stops here so that the summary rows do not
                // enter the sums.
                if (id == QLatin1String("Possible Points") || row.at(2).toString() == QLatin1String("Possible Points")) {
                    QVERIFY(std::abs(number(row.at(3)) - possibleOf(course, file)) < 1e-9);
                    // The average row is the rows' average, capped rows as they
                    // stand, whichever tool computed it.
                    const QJsonArray average = rows.at(r + 1).toArray();
                    QCOMPARE(average.at(2).toString(), QStringLiteral("Average Points"));
                    // Total's is the sum of the rounded Perform and Partic averages.
                    const auto rounded = [](double value) { return std::round(value * 100) / 100; };
                    // Rounding order matters: averages of 1.234 and 1.234 give 1.23 + 1.23 = 2.46,
                    // while rounding their sum 2.468 would give 2.47. The outer rounding only
                    // removes binary noise from the addition.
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
                // Keeps the highest row of a student with several remotes. A missing entry counts
                // as 0, so a row with 0 points still creates one.
                best[id] = std::max(best.value(id), total);
                if (total > 0)
                    ++voters[id];
            }
            // Three cases. With several voting remotes a row shows one remote's own points, so the
            // figure is only an upper bound. With a vote the best row must equal the figure, and
            // the default of -1 makes a student absent from the sheet fail. Without a vote nothing
            // above 0 may appear.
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
            // Fails if no possible points row was met, because the average would then have gone
            // unchecked without notice.
            QVERIFY2(averaged, qPrintable(reader + file));
        }
    }

    // The overall summary: Total, then one column per readable session.
    const QJsonObject overall = books.last().toObject();
    for (const QString &reader : {QStringLiteral("openpyxl"), QStringLiteral("calc")}) {
        const QJsonArray rows = overall.value(reader).toArray();
        // The header sits directly above the first student row. Session columns start at index 6,
        // with the course total at index 3.
        const QJsonArray header = rows.at(6).toArray();
        int found = 0;
        for (int r = 7; r < rows.size(); ++r) {
            const QJsonArray row = rows.at(r).toArray();
            const QString id = studentId(row.at(1).toString());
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
                // Each heading from column 6 on must belong to a session. An extra or misnamed
                // column fails here instead of being passed over.
                QVERIFY2(!file.isEmpty(), qPrintable(title));
                const QString what = reader + QLatin1Char(' ') + title + QLatin1Char(' ') + id;
                if (figures.value(id).contains(file))
                    QVERIFY2(std::abs(number(row.at(c)) - figures.value(id).value(file)) < 1e-9, qPrintable(what));
                else
                    QVERIFY2(row.at(c).toString() == QLatin1String("Ab"), qPrintable(what));
            }
        }
        // Every student must be listed, and only once, or the count would differ from eight.
        QCOMPARE(found, m_students.size());
    }

    // Every LMS grade file, read with a CSV reader, and the upload table.
    DLExportData::Table all;
    // Only the keys matter here: they are the sessionList indices of the sessions to export, and
    // the rows stay empty.
    for (int k : qAsConst(readable))
        all.insert(k, {});
    struct Lms { unsigned int type; int idColumn; QString delimiter; };
    // Type number, column holding the student ID, and delimiter for the CSV reader. The delimiter
    // of type 6 is the two characters backslash and t, which is how it goes to the helper on the
    // command line.
    const Lms types[] = {{1, 2, ","}, {2, 1, ","}, {3, 2, ","}, {4, 3, ","}, {5, 0, ","}, {6, 2, "\\t"}, {7, 0, ","}};
    for (const Lms &lms : types) {
        // A copy for each type, so that the LMS type set here does not leak into the course used
        // by the later stages.
        ExportCourse typed = course;
        typed.lmsType = lms.type;
        DLExportData builder;
        builder.loadLectures(typed);
        const QString path = m_out->filePath(QStringLiteral("lms%1.csv").arg(lms.type));
        QVERIFY(ScoreExport::write(builder, path, all, 0, 0));
        keep({path});
        const QJsonArray rows = helper({QStringLiteral("csv"), path, lms.delimiter}).value("rows").toArray();
        QVERIFY(rows.size() > 1);
        const QJsonArray header = rows.at(0).toArray();
        // A comma or quote in a name stays inside its cell: every student's
        // row has as many cells as a plainly named one's.
        int cells = -1;
        for (int r = 1; r < rows.size(); ++r)
            if (rows.at(r).toArray().at(lms.idColumn).toString() == QLatin1String("nhalvik"))
                cells = rows.at(r).toArray().size();
        // Also catches the starting value -1, which remains if nhalvik's row was not found.
        QVERIFY(cells > lms.idColumn);
        int checked = 0;
        for (int r = 1; r < rows.size(); ++r) {
            const QJsonArray row = rows.at(r).toArray();
            // Some files may put a # before the ID; it is dropped so that "#bob" still finds bob.
            const QString id = studentId(row.at(lms.idColumn).toString().remove(QLatin1Char('#')));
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
                // Columns that are not a session's total, such as names or the ID, are passed
                // over.
                if (file.isEmpty())
                    continue;
                ++checked;
                const QString cell = row.at(c).toString();
                const QString what = QStringLiteral("LMS %1 %2 %3 '%4'").arg(lms.type).arg(file, id, cell);
                // A student without a vote may have 0 or an empty cell, as text that is no number
                // also reads as 0 here.
                if (figures.value(id).contains(file))
                    QVERIFY2(std::abs(QLocale::c().toDouble(cell) - figures.value(id).value(file)) < 1e-9, qPrintable(what));
                else
                    QVERIFY2(QLocale::c().toDouble(cell) == 0, qPrintable(what));
            }
        }
        // Eight students times five sessions, 40 cells. Without this count a missing row or column
        // would simply leave fewer cells to compare.
        QCOMPARE(checked, m_students.size() * readable.size());
    }

    DLExportData builder;
    builder.loadLectures(course);
    DLExportData::Table upload, details;
    // Fills two tables: upload with a header row and one row per student, details with one row per
    // session. Both are handed to the upload run below.
    QVERIFY(builder.feedUploadScores(upload, details, all, true, true, true, true, 0, 0));
    QCOMPARE(details.size(), readable.size());
    // Starts after the header row. The student ID is in column 2 and the scores begin at column 4.
    for (auto row = upload.cbegin() + 1; row != upload.cend(); ++row) {
        const QString id = row->at(2);
        if (!totals.contains(id))
            continue;
        for (int c = 4; c < row->size(); ++c) {
            // A score heading starts with the session's index and an underscore, so the text
            // before the first underscore leads back to the session: "3_" gives index 3.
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
        // A failed check inside uploadTo returned only from there, so the test has to stop here
        // itself.
        if (QTest::currentTestFailed())
            return;
        int sent = 0;
        for (const Student &s : qAsConst(m_students)) {
            for (int k : qAsConst(readable)) {
                const clsSession *session = course.lectures->sessionList.at(k);
                // Grade columns on the LMS use an underscore before Total, unlike the headings of
                // the grade files, which use a space.
                const QString column = session->getSessionName() + QStringLiteral("_Total");
                const double figure = figures.value(s.id).value(session->fileName, 0);
                const QString what = QStringLiteral("%1 %2 %3: sent %4, figure %5")
                                         .arg(lms, s.id, column)
                                         .arg(received.value(s.id).value(column, -1))
                                         .arg(figure);
                // A positive figure must have arrived with the same value. For a zero figure or no
                // vote this accepts either nothing or a stored 0; the count after the loop is
                // stricter.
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
        // With this equality a stray column, an unknown student or a stored 0 also fails, since
        // each would raise the number stored above the number of positive figures.
        QCOMPARE(stored, sent);
    }
}

// Follows one unreadable session through log, gradebook, review model, session list, upload table,
// grade files and workbooks. It must be shown as unreadable where sessions are listed and be
// absent where scores are.
void TestOneScore::damagedRecordIsMarkedAndLeftOut()
{
    // Static because a Qt message handler is a plain function pointer, so the lambda cannot
    // capture a local variable. It is cleared as its content would otherwise survive a repeated
    // call.
    static QStringList logged;
    logged.clear();
    const QtMessageHandler old = qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &text) {
        logged << text;
    });
    ExportCourse course = ExportCourse::load(m_course->coursePath(), 1);
    // Restored straight after loading and before the first check, because a failing check returns
    // at once and would leave the handler installed.
    qInstallMessageHandler(old);
    const QStringList aboutIt = logged.filter(QStringLiteral("L2602021000.xml"));
    // One message about the file: silence would hide the damage, and repeats would flood the log.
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
    // Compares with a neighbour that can be read, session 0 or, if that is the damaged one,
    // session 1. Its tool tip must be empty.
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
    // The list is keyed by the session's index and still contains the damaged one, so it can be
    // fed to the exports below as if the user had picked every session.
    QCOMPARE(sessions.value(damaged).value(1), DLExportData::unreadableText());
    DLExportData::Table upload, details;
    QVERIFY(builder.feedUploadScores(upload, details, sessions, true, true, true, true, 0, 0));
    QVERIFY(!details.contains(damaged));
    // One fewer than was asked for: the damaged session is dropped and all others stay.
    QCOMPARE(details.size(), sessions.size() - 1);
    // The underscore is part of the prefix, so index 1 does not match a heading that starts with
    // "11_".
    for (const QString &cell : upload.value(0))
        QVERIFY(!cell.startsWith(QString::number(damaged) + QLatin1Char('_')));
    for (unsigned int type = 1; type <= 7; ++type) {
        ExportCourse typed = course;
        typed.lmsType = type;
        DLExportData lms;
        lms.loadLectures(typed);
        DLExportData::Table rows;
        // The last argument returns the rows that were written, so the headings can be checked
        // without reading the file. The same file name is reused for each type.
        QVERIFY(ScoreExport::write(lms, m_out->filePath(QStringLiteral("x.csv")), sessions, 0, 0, &rows));
        for (const QString &cell : rows.value(0))
            QVERIFY2(!cell.startsWith(session->getSessionName()), qPrintable(cell));
    }
    ReportRun::Request request;
    request.course = course;
    request.courseName = QStringLiteral("Biology");
    request.destination = m_out->path();
    // With nothing but the damaged session requested, the run must end with neither a workbook nor
    // a failure: leaving it out is not an error.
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
    // The declared types have to match the QFETCH lines exactly, which is why the type values are
    // written with a u suffix.
    QTest::addColumn<int>("keyColumn");
    QTest::addColumn<QList<int>>("nameColumns");
    QTest::newRow("Angel") << 2u << 1 << QList<int>{0};
    QTest::newRow("Blackboard") << 3u << 2 << QList<int>{0, 1};
    QTest::newRow("Canvas") << 4u << 3 << QList<int>{0};
    // No name columns are listed, so for this type the test requires that no column starts with an
    // apostrophe.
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
    // Surname, first name and ID all begin with a character that can start a formula, so one row
    // tests both the cells to guard and the key to leave alone. It must be written before the
    // course is loaded.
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
        // Finds the student by a part of the ID in any column, so a key that was altered or moved
        // is still found and then fails the exact comparison below.
        if (!row->join(QLatin1Char(' ')).contains(QStringLiteral("key")))
            continue;
        seen = true;
        QVERIFY2(row->at(keyColumn) == QLatin1String("@key"), qPrintable(row->at(keyColumn)));
        for (int c : nameColumns)
            QVERIFY2(row->at(c).startsWith(QLatin1Char('\'')), qPrintable(row->at(c)));
        // The remaining columns must not gain an apostrophe either, since a score written that way
        // would be read as text.
        for (int c = 0; c < row->size(); ++c)
            if (c != keyColumn && !nameColumns.contains(c))
                QVERIFY2(!row->at(c).startsWith(QLatin1Char('\'')), qPrintable(row->at(c)));
    }
    // Without this the test would pass if the student were missing from the file altogether.
    QVERIFY(seen);
}

// Builds a small course of its own with one session, whose question names would clash as sheet
// names, and checks the names in the finished workbook.
void TestOneScore::sheetNamesAreDistinct()
{
    if (!m_tools)
        QSKIP("python3-openpyxl or LibreOffice (soffice) is not installed");
    const QString course = m_out->filePath(QStringLiteral("Names"));
    QVERIFY(QDir().mkpath(course + QStringLiteral("/SessionData")));
    QByteArray record = "<ssn ssnn=\"Names\" perf=\"-1\" part=\"0\" minrep=\"0\">\n";
    int idx = 0;
    // Numbering the second "Same" as "Same (2)" collides with the third question's own name, so a
    // simple counter is not enough. "History" is a name Excel reserves for itself.
    for (const char *name : {"Same", "Same", "Same (2)", "History"}) {
        ++idx;
        // The index is also the last digit of the start and stop times, 10:00:01 for the first
        // question, so this pattern holds for up to nine questions.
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
    // The course has a single record, so its session has index 0.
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
    // One sheet for each of the four questions and one more.
    QCOMPARE(sheets.size(), 5);
    QSet<QString> distinct;
    // Lower-cased because spreadsheets treat sheet names that differ only in case as the same
    // name.
    for (const QJsonValue &name : sheets)
        distinct.insert(name.toString().toLower());
    QCOMPARE(distinct.size(), 5);
    QVERIFY(!distinct.contains(QStringLiteral("history")));
}

void TestOneScore::sameFilesUnderEverySystemLocale()
{
    // The whole course run again by this program under each system locale, as
    // on a user's desktop (not only the interface language): each run checks
    // its own outputs as everyOutputAgrees does, and every file another
    // program reads must be byte for byte the same in all of them.
    if (!qEnvironmentVariableIsEmpty(kKeepVariable))
        QSKIP("this is one of the runs under a system locale");
    if (!m_tools)
        QSKIP("python3-openpyxl or LibreOffice (soffice) is not installed");
    QProcess list;
    list.start(QStringLiteral("locale"), {QStringLiteral("-a")});
    QVERIFY(list.waitForFinished(30000));
    const QStringList available = QString::fromLocal8Bit(list.readAllStandardOutput()).toLower().split(QLatin1Char('\n'));
    for (const QString &name : kSystemLocales) {
        // The tool lists locales as de_DE.utf8 while the table above says de_DE.UTF-8. Both are
        // brought to de_de.utf8 before they are compared.
        const QString listed = name.section(QLatin1Char('.'), 0, 0).toLower() + QStringLiteral(".utf8");
        if (!available.contains(listed))
            QSKIP(qPrintable(name + QStringLiteral(" is not generated (scripts/install-deps.sh generates it)")));
    }

    QTemporaryDir kept;
    QVERIFY(kept.isValid());
    QList<QProcess *> runs;
    // All runs are started before the first is waited for, so they work side by side. Each is a
    // child of this object, which still owns them if a check below returns early.
    for (const QString &name : kSystemLocales) {
        auto *run = new QProcess(this);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // LC_ALL overrides LANG and the other LC_ variables, and LANGUAGE is removed because it
        // would take priority for the choice of language.
        environment.insert(QStringLiteral("LC_ALL"), name);
        environment.insert(QStringLiteral("LANG"), name);
        environment.remove(QStringLiteral("LANGUAGE"));
        // Each run gets a folder of its own; in a shared one they would overwrite each other's
        // files. Setting the variable also switches keep() on in that run.
        environment.insert(QString::fromLatin1(kKeepVariable), kept.filePath(name));
        run->setProcessEnvironment(environment);
        run->setProcessChannelMode(QProcess::MergedChannels);
        run->start(QCoreApplication::applicationFilePath(), {QStringLiteral("everyOutputAgrees:en_US")});
        runs << run;
    }
    for (int i = 0; i < runs.size(); ++i) {
        QProcess *run = runs.at(i);
        const bool finished = run->waitForFinished(800000);
        const QByteArray output = run->readAll();
        // A run that skips its test exits with 0 as well, so this alone does not prove that
        // outputs were made. The file counts below do.
        QVERIFY2(finished && run->exitStatus() == QProcess::NormalExit && run->exitCode() == 0,
                 qPrintable(kSystemLocales.at(i) + QStringLiteral(":\n") + QString::fromLocal8Bit(output.right(6000))));
    }
    qDeleteAll(runs);

    const QDir reference(kept.filePath(kSystemLocales.first()));
    const QStringList files = reference.entryList(QDir::Files, QDir::Name);
    // Five session workbooks and the overall summary, then seven grade files and three upload
    // texts. A run that stopped early or skipped the uploads falls short of these numbers.
    QVERIFY(files.filter(QStringLiteral(".xlsx")).size() >= 6);
    QVERIFY(files.filter(QStringLiteral(".csv")).size() == 7);
    QVERIFY(files.filter(QStringLiteral("upload-")).size() == 3);
    for (const QString &name : kSystemLocales.mid(1)) {
        const QDir other(kept.filePath(name));
        // The names must match first, so that a file one locale lacks or adds is noticed; the loop
        // below then relies on each file existing in both folders.
        QCOMPARE(other.entryList(QDir::Files, QDir::Name), files);
        for (const QString &file : files) {
            const QString what = name + QLatin1Char(' ') + file;
            if (file.endsWith(QLatin1String(".xlsx"))) {
                const QMap<QString, QByteArray> want = parts(reference.filePath(file));
                const QMap<QString, QByteArray> got = parts(other.filePath(file));
                QVERIFY2(!want.isEmpty(), qPrintable(file));
                // Compares the names of the parts, sorted by the map, before their contents. A
                // part that exists only in the other workbook would not be visited by the loop.
                QCOMPARE(got.keys(), want.keys());
                for (auto it = want.cbegin(); it != want.cend(); ++it)
                    QVERIFY2(got.value(it.key()) == it.value(), qPrintable(what + QLatin1Char(' ') + it.key()));
            } else {
                QFile a(reference.filePath(file)), b(other.filePath(file));
                QVERIFY(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly));
                QVERIFY2(a.readAll() == b.readAll(), qPrintable(what));
            }
        }
    }
}

// Runs without a graphical application, so no display is needed, neither here nor in the runs this
// program starts. The application object it creates also supplies the path used to start them.
QTEST_GUILESS_MAIN(TestOneScore)
#include "tst_onescore.moc"
