/*
 * Runs the whole report engine on a fixture course and checks what it leaves behind. Each test
 * builds a request through run() or, for a course copied into a working folder, through
 * runCourse(). It then reads the workbooks as raw zip parts with entries() or as cells with
 * dump(), which hands them to a Python script. The tests share the fixture course, an output
 * folder that init() replaces, and the progress list that run() fills. Tests that read cells are
 * skipped when initTestCase() found no openpyxl. Those that change the current folder or TMPDIR
 * put it back, since all tests run in one process.
 */
#include "foundation/temporaryrecord.h"
#include "records/clslectures.h"
#include "records/clssession.h"
#include "reports/reportrun.h"
#include "support/filesizelimit.h"
#include "support/fixturecourse.h"
#include "support/tempworkingfolder.h"
#include "support/testdata.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QImage>
#include <QtTest>

#include <cerrno>
#include <csignal>
#include <cmath>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <quazip/quazip.h>
#include <quazip/quazipfile.h>

// A whole report run on the fixture course through the real engine and
// templates; the workbooks are opened with openpyxl.
class TestReportRun : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();

    void runLeavesTheWorkbooksAndTheUsersFiles();
    void sessionSheetEqualsTheGradebook();
    void overallSheetEqualsTheGradebook();
    void fullDiskListsEveryFailureAndKeepsTheOldWorkbook();
    void sessionsMadeTogetherEqualSessionsMadeAlone();
    void sessionSummariesKeepEveryCellOfTheReference();
    void libreOfficeRecalculatesTheSummaryAsWritten();
    void studentLabels_data();
    void studentLabels();
    void hostileCourseStaysData_data();
    void hostileCourseStaysData();
    void pictureInAWorkingFolderWithParentheses();
    void pictureThatIsNoFileIsLeftOutAlone_data();
    void pictureThatIsNoFileIsLeftOutAlone();
    void killedRunsLeaveNoStudentDataBehind();

private:
    // A working folder of that name holding "Resources/LMS_Wizard.xml" and
    // the fixture course as "Classes/Biology"; the course's path.
    static QString makeWorkingFolder(const QString &working);
    // Counterpart of run() for a course made by makeWorkingFolder(). It passes no progress
    // callback and touches no member, so m_progress stays as it was.
    static ReportRun::Result runCourse(const QString &coursePath, const QList<int> &sessions,
                                       const QString &destination);
    // Paths relative to root, sorted, so that two listings taken at different times can be
    // compared directly.
    static QStringList filesBelow(const QString &root);
    // An empty destination stands for the folder of m_out. Session summaries are asked for exactly
    // when sessions is not empty, so an empty list together with overall gives the overall
    // workbook alone.
    ReportRun::Result run(const QList<int> &sessions, bool overall, const QString &destination = QString());
    // The workbook as JSON, with the keys "sheets", "merged" and "cells" (sheet name, then cell
    // reference). An empty object means that the script failed, so callers check for it before
    // they compare.
    QJsonObject dump(const QString &xlsx, bool formats = false);
    // Reads the zip directly and needs no Python. An empty map means that the workbook or one of
    // its parts could not be opened.
    static QMap<QString, QByteArray> entries(const QString &xlsx);
    // The "v" of a cell as a number. A missing cell or a text also gives 0, so a test expecting 0
    // learns nothing about whether the cell is there.
    static double number(const QJsonObject &cells, const QString &ref);

    FixtureCourse m_course;
    std::unique_ptr<QTemporaryDir> m_out;
    // Set once by initTestCase(). Every test that calls dump() looks at it first and skips when it
    // is false.
    bool m_haveOpenpyxl = false;
    // The first number of each progress call, in the order the calls came. Tests that make several
    // runs clear it in between.
    QList<int> m_progress;
};

void TestReportRun::initTestCase()
{
    QVERIFY(m_course.isValid());
    // Makes default-constructed QLocale objects US English whatever the machine uses.
    // QLocale::system() is not affected by this.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    QProcess probe;
    probe.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), QStringLiteral("import openpyxl")});
    // waitForFinished() is false both when Python could not be started and when it took over 30
    // seconds, so either case counts as having no openpyxl.
    m_haveOpenpyxl = probe.waitForFinished(30000) && probe.exitCode() == 0;
}

// Qt Test calls this before each test function and again before each data row, so no row sees
// files or progress of another.
void TestReportRun::init()
{
    // Resetting the pointer deletes the previous QTemporaryDir, which removes its folder with
    // everything in it.
    m_out.reset(new QTemporaryDir);
    QVERIFY(m_out->isValid());
    m_progress.clear();
}

ReportRun::Result TestReportRun::run(const QList<int> &sessions, bool overall, const QString &destination)
{
    ReportRun::Request request;
    request.course = ExportCourse::load(m_course.coursePath(), 1);
    request.courseName = QStringLiteral("Biology");
    request.destination = destination.isEmpty() ? m_out->path() : destination;
    request.sessions = sessions;
    request.studentLabels = ReportRun::studentLabels(true, true, true);
    request.sessionSummary = !sessions.isEmpty();
    request.overallSummary = overall;
    // The callback appends to a plain list without a lock, so it relies on the run never making
    // two progress calls at the same time.
    return ReportRun::run(request, [this](int done, int) { m_progress << done; });
}

QJsonObject TestReportRun::dump(const QString &xlsx, bool formats)
{
    QStringList arguments{TALLYVOX_FINDTESTDATA("xlsxdump.py"), xlsx};
    if (formats)
        arguments << QStringLiteral("--formats");
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"), arguments);
    if (!python.waitForFinished(60000) || python.exitCode() != 0) {
        qWarning("%s", python.readAllStandardError().constData());
        return QJsonObject();
    }
    // Output that is not valid JSON gives a null document, whose object() is empty too. Callers
    // thus see one kind of failure.
    return QJsonDocument::fromJson(python.readAllStandardOutput()).object();
}

// The workbook's parts by name, the time it was made blanked.
QMap<QString, QByteArray> TestReportRun::entries(const QString &xlsx)
{
    // Matches the label and the digits, slashes, colons and spaces after it, and stops at the
    // first other character, such as the "<" of a closing tag. Without the blanking, two runs a
    // minute apart could differ.
    static const QRegularExpression stamp(QStringLiteral("Generated: [0-9/: ]+"));
    QMap<QString, QByteArray> parts;
    QuaZip zip(xlsx);
    if (!zip.open(QuaZip::mdUnzip))
        return parts;
    for (bool more = zip.goToFirstFile(); more; more = zip.goToNextFile()) {
        QuaZipFile entry(&zip);
        if (!entry.open(QIODevice::ReadOnly))
            return {};
        // The text goes through UTF-8 both ways for the replacement. Parts that are not UTF-8,
        // such as JPEG pictures, do not keep their exact bytes, so a test that needs those reads
        // the part from the zip itself.
        parts.insert(zip.getCurrentFileName(),
                     QString::fromUtf8(entry.readAll()).replace(stamp, QStringLiteral("Generated:")).toUtf8());
    }
    return parts;
}

double TestReportRun::number(const QJsonObject &cells, const QString &ref)
{
    return cells.value(ref).toObject().value(QStringLiteral("v")).toDouble();
}

// Three sessions and the overall summary give four workbooks. With the three files planted
// beforehand the folder must hold exactly seven files at the end, hidden ones included.
void TestReportRun::runLeavesTheWorkbooksAndTheUsersFiles()
{
    // The user's own files of the names the run uses for its data.
    const QByteArray mine = "<mine/>";
    // Each planted file holds the same short text, so one that was overwritten, emptied or deleted
    // by the run shows up below.
    for (const char *name : {"X.xml", "OverallSummary.xml", "Biology_Session1.xml"}) {
        QFile file(m_out->filePath(QString::fromLatin1(name)));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(mine);
    }
    const ReportRun::Result result = run({1, 2, 3}, true);
    QVERIFY2(result.failures.isEmpty(), qPrintable(result.failures.join(QLatin1Char('\n'))));
    QCOMPARE(result.workbooks.size(), 4);
    // Progress is reported once with 0 before the first workbook and then once after each, so four
    // workbooks give five calls.
    QCOMPARE(m_progress, (QList<int>{0, 1, 2, 3, 4}));

    const QDir out(m_out->path());
    QCOMPARE(out.entryList({QStringLiteral("*.xlsx")}, QDir::Files).size(), 4);
    QVERIFY(out.exists(QStringLiteral("overallSummary.xlsx")));
    QCOMPARE(out.entryList({QStringLiteral("*.xml")}, QDir::Files),
             (QStringList{"Biology_Session1.xml", "OverallSummary.xml", "X.xml"}));
    for (const QString &name : out.entryList({QStringLiteral("*.xml")}, QDir::Files)) {
        QFile file(out.filePath(name));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), mine);
    }
    // Nothing else: no temporary file of the engine or of a rename.
    QCOMPARE(out.entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot).size(), 7);
}

void TestReportRun::sessionSheetEqualsTheGradebook()
{
    if (!m_haveOpenpyxl)
        QSKIP("python3-openpyxl is not installed");
    const ReportRun::Result result = run({3}, false);
    QCOMPARE(result.workbooks.size(), 1);
    const QJsonObject book = dump(result.workbooks.first());
    QVERIFY(!book.isEmpty());
    const QJsonObject cells = book.value(QStringLiteral("cells")).toObject()
                                  .value(QStringLiteral("Session - Summary")).toObject();
    // Three identifier columns: Total D, Perform E, Partic F, questions G on.
    QCOMPARE(cells.value(QStringLiteral("D7")).toObject().value(QStringLiteral("v")).toString(), QStringLiteral("Total"));
    // The expected scores come from loading the same course through the gradebook classes, not
    // from figures typed in here.
    clsLectures lectures(m_course.coursePath());
    QVERIFY(lectures.loadSessions());
    clsSession *session = lectures.sessionList.at(3);
    int rows = 0;
    // The header is in row 7, the six students in rows 8 to 13 and "Possible Points" in row 14. A
    // change in the number of fixture students moves that last row.
    for (int row = 8; row < 14; ++row) {
        const QString remote = cells.value(QStringLiteral("C%1").arg(row)).toObject().value(QStringLiteral("v")).toString();
        QVERIFY(!remote.isEmpty());
        // The total is rebuilt from its parts: participation in F plus the four question columns G
        // to J. The Total column itself is not read here.
        double sum = number(cells, QStringLiteral("F%1").arg(row));
        for (QChar column : QStringLiteral("GHIJ"))
            sum += number(cells, QString(column) + QString::number(row));
        // The sheet shows the remote ID without the leading "#" that the gradebook looks it up by.
        QCOMPARE(sum, session->getParticipant_Score(QLatin1Char('#') + remote));
        ++rows;
    }
    QCOMPARE(rows, 6);
    QCOMPARE(cells.value(QStringLiteral("C14")).toObject().value(QStringLiteral("v")).toString(),
             QStringLiteral("Possible Points"));
    QCOMPARE(number(cells, QStringLiteral("E14")), 5.0);
    QCOMPARE(number(cells, QStringLiteral("F14")), 2.0);
}

void TestReportRun::overallSheetEqualsTheGradebook()
{
    if (!m_haveOpenpyxl)
        QSKIP("python3-openpyxl is not installed");
    // No sessions are given, so run() turns the session summaries off and exactly one workbook is
    // expected.
    const ReportRun::Result result = run({}, true);
    QCOMPARE(result.workbooks.size(), 1);
    const QJsonObject book = dump(result.workbooks.first());
    const QJsonObject cells = book.value(QStringLiteral("cells")).toObject()
                                  .value(QStringLiteral("Overall")).toObject();
    QVERIFY(!cells.isEmpty());
    struct Row { const char *id; double performance; double participation; };
    // Student ID, performance and participation as they must stand in columns B, E and F. The last
    // student appears under a "#" and a remote ID in the ID column.
    const Row expected[] = {{"nhalvik", 11.5, 4}, {"bkent", 9.5, 4}, {"cmoreau", 4.0, 4},
                            {"dpark", 3.0, 2},    {"epires", 5.0, 2}, {"#1A2B3C4D", 2.0, 1}};
    int found = 0;
    for (const Row &e : expected) {
        // Searches rows 8 to 19 for the ID, so the test does not depend on the order in which the
        // students are listed.
        for (int row = 8; row < 20; ++row) {
            if (cells.value(QStringLiteral("B%1").arg(row)).toObject().value(QStringLiteral("v")).toString()
                != QLatin1String(e.id))
                continue;
            QCOMPARE(number(cells, QStringLiteral("E%1").arg(row)), e.performance);
            QCOMPARE(number(cells, QStringLiteral("F%1").arg(row)), e.participation);
            ++found;
        }
    }
    // A student missing from the sheet compares nothing in the loop and would pass unnoticed
    // without this count.
    QCOMPARE(found, 6);
}

void TestReportRun::fullDiskListsEveryFailureAndKeepsTheOldWorkbook()
{
    // The file already has the name of the overall workbook but holds plain text, so a replaced or
    // shortened file is told from the old one by its content.
    QFile old(m_out->filePath(QStringLiteral("overallSummary.xlsx")));
    QVERIFY(old.open(QIODevice::WriteOnly));
    old.write("old workbook");
    old.close();
    ReportRun::Result result;
    {
        // The limit object lives only as long as this block. The run happens inside it, and the
        // checks that read files back come after it.
        FileSizeLimit limit(2048);
        QVERIFY(limit.active());
        result = run({1, 3}, true);
    }
    QVERIFY(result.workbooks.isEmpty());
    // One failure for each of the two sessions and one for the overall summary: the run goes on
    // after the first failure and reports them all.
    QCOMPARE(result.failures.size(), 3);
    QVERIFY(old.open(QIODevice::ReadOnly));
    QCOMPARE(old.readAll(), QByteArray("old workbook"));
    QCOMPARE(QDir(m_out->path()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList{"overallSummary.xlsx"});
}

void TestReportRun::sessionsMadeTogetherEqualSessionsMadeAlone()
{
    // Sessions made at once on several threads: each workbook is the one its
    // session gives alone, the names, failures and progress in session order,
    // a repeated session named as one writer names it.
    QTemporaryDir alone;
    QVERIFY(alone.isValid());
    // The single runs write to a folder of their own. In m_out their files would already hold the
    // names that the combined run is to use, and its numbering would change.
    const ReportRun::Result first = run({3}, false, alone.path());
    const ReportRun::Result second = run({1}, false, alone.path());
    QCOMPARE(first.workbooks.size(), 1);
    QCOMPARE(second.workbooks.size(), 1);
    // Both single runs reported their progress through run() as well, so the list has to be
    // emptied before the run that is checked.
    m_progress.clear();

    const ReportRun::Result result = run({3, 99, 1, -1, 3}, false);
    // Sessions that do not exist count as done too: five requests give the calls 0 to 5 although
    // only three workbooks are made.
    QCOMPARE(m_progress, (QList<int>{0, 1, 2, 3, 4, 5}));
    QCOMPARE(result.failures, (QStringList{"Session 99: no such session", "Session -1: no such session"}));
    const QString name3 = QFileInfo(first.workbooks.first()).completeBaseName();
    const QString name1 = QFileInfo(second.workbooks.first()).completeBaseName();
    const QDir out(m_out->path());
    // The list skips the two failed sessions and otherwise keeps the order asked for. The second
    // request for session 3 gets the suffix "_2", since the first already holds the plain name.
    QCOMPARE(result.workbooks, (QStringList{out.filePath(name3 + QStringLiteral(".xlsx")),
                                            out.filePath(name1 + QStringLiteral(".xlsx")),
                                            out.filePath(name3 + QStringLiteral("_2.xlsx"))}));
    // Lined up with result.workbooks by index: session 3, session 1, and session 3 again. The
    // repeated workbook must have the same parts as the first and differ only in its file name.
    const QStringList made = {first.workbooks.first(), second.workbooks.first(), first.workbooks.first()};
    for (int i = 0; i < made.size(); ++i) {
        const QMap<QString, QByteArray> expected = entries(made.at(i));
        QVERIFY(!expected.isEmpty());
        QCOMPARE(entries(result.workbooks.at(i)), expected);
    }
    QCOMPARE(out.entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot).size(), 3);
}

// The cells of a workbook as openpyxl reads them (value, formula, cached
// value, number format), the time it was made blanked.
static QJsonObject comparable(QJsonObject book)
{
    static const QRegularExpression stamp(QStringLiteral("Generated: [0-9/: ]+"));
    // QJsonObject is a value type, so every level is copied out, changed and stored back: the
    // entry into its cell, the cells into the sheet, the sheets into the book. Leaving out one of
    // these steps would lose the changes below it.
    QJsonObject sheets = book.value(QStringLiteral("cells")).toObject();
    for (auto sheet = sheets.begin(); sheet != sheets.end(); ++sheet) {
        QJsonObject cells = sheet.value().toObject();
        for (auto cell = cells.begin(); cell != cells.end(); ++cell) {
            QJsonObject entry = cell.value().toObject();
            // Only texts are rewritten. toString() on a number gives an empty string, which would
            // wipe out the value to be compared.
            if (entry.value(QStringLiteral("v")).isString()) {
                entry[QStringLiteral("v")] =
                    entry.value(QStringLiteral("v")).toString().replace(stamp, QStringLiteral("Generated:"));
            }
            cell.value() = entry;
        }
        sheet.value() = cells;
    }
    book[QStringLiteral("cells")] = sheets;
    return book;
}

void TestReportRun::sessionSummariesKeepEveryCellOfTheReference()
{
    // The reference workbooks were made from the fixture course by the engine
    // before it was made faster: every sheet, cell, formula, cached value,
    // number format and merge must come out the same.
    if (!m_haveOpenpyxl)
        QSKIP("python3-openpyxl is not installed");
    const ReportRun::Result result = run({1, 2, 3}, false);
    QVERIFY2(result.failures.isEmpty(), qPrintable(result.failures.join(QLatin1Char('\n'))));
    QCOMPARE(result.workbooks.size(), 3);
    // Dates are written in the C form whatever the system locale, as the
    // reference has them.
    for (int i = 0; i < result.workbooks.size(); ++i) {
        // Index 0 is compared with session1.xlsx and so on, which works because the sessions were
        // asked for as 1, 2, 3 and the workbooks come in that order.
        const QString reference = TALLYVOX_FINDTESTDATA(QStringLiteral("data/reference/session%1.xlsx").arg(i + 1));
        const QJsonObject expected = comparable(dump(reference, true));
        const QJsonObject actual = comparable(dump(result.workbooks.at(i), true));
        // If the script failed on both files, two empty objects would compare equal. This check
        // keeps that from passing.
        QVERIFY(!expected.value(QStringLiteral("cells")).toObject().isEmpty());
        QCOMPARE(actual.value(QStringLiteral("sheets")), expected.value(QStringLiteral("sheets")));
        QCOMPARE(actual.value(QStringLiteral("merged")), expected.value(QStringLiteral("merged")));
        const QJsonObject expectedSheets = expected.value(QStringLiteral("cells")).toObject();
        const QJsonObject actualSheets = actual.value(QStringLiteral("cells")).toObject();
        for (const QString &sheet : expectedSheets.keys()) {
            const QJsonObject want = expectedSheets.value(sheet).toObject();
            const QJsonObject got = actualSheets.value(sheet).toObject();
            // Comparing cell by cell lets the message name the sheet and the reference with both
            // values, which a comparison of the whole objects would not.
            for (const QString &ref : want.keys())
                QVERIFY2(got.value(ref) == want.value(ref),
                         qPrintable(QStringLiteral("%1!%2: %3 instead of %4").arg(sheet, ref,
                             QString::fromUtf8(QJsonDocument(got.value(ref).toObject()).toJson(QJsonDocument::Compact)),
                             QString::fromUtf8(QJsonDocument(want.value(ref).toObject()).toJson(QJsonDocument::Compact)))));
            // The loop looks only at cells of the reference. Comparing the keys also catches cells
            // that the new workbook has in addition.
            QCOMPARE(got.keys(), want.keys());
        }
    }
}

// The first sheet of a workbook as LibreOffice saves it after loading and
// recalculating it, rows of values as shown; empty when it could not.
static QList<QStringList> libreOfficeSheet(const QString &xlsx, const QString &scratch)
{
    QProcess soffice;
    // Values as shown in the C locale, whatever the test runs under.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    environment.insert(QStringLiteral("LANG"), QStringLiteral("C.UTF-8"));
    soffice.setProcessEnvironment(environment);
    // A profile of its own: another instance or a broken profile cannot
    // take the conversion over. By default LibreOffice keeps the cached
    // values of an Excel workbook: the profile makes it recalculate on load.
    if (!QDir().mkpath(scratch + QStringLiteral("/profile/user")))
        return {};
    QFile settings(scratch + QStringLiteral("/profile/user/registrymodifications.xcu"));
    if (!settings.open(QIODevice::WriteOnly)
        || settings.write("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                          "<oor:items xmlns:oor=\"http://openoffice.org/2001/registry\" "
                          "xmlns:xs=\"http://www.w3.org/2001/XMLSchema\" "
                          "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\">\n"
                          "<item oor:path=\"/org.openoffice.Office.Calc/Formula/Load\">"
                          "<prop oor:name=\"OOXMLRecalcMode\" oor:op=\"fuse\"><value>0</value></prop></item>\n"
                          "</oor:items>\n") < 0)
        return {};
    // Closing writes out the buffered settings, which have to be on disk before soffice starts and
    // reads its profile.
    settings.close();
    // The separator and quote character given in the filter options must stay those that the
    // parser below splits on. The result lands in scratch under the workbook's base name.
    soffice.start(QStringLiteral("soffice"),
                  {QStringLiteral("-env:UserInstallation=file://") + scratch + QStringLiteral("/profile"),
                   QStringLiteral("--headless"), QStringLiteral("--convert-to"),
                   QStringLiteral("csv:Text - txt - csv (StarCalc):44,34,76,1,,1033"),
                   QStringLiteral("--outdir"), scratch, xlsx});
    if (!soffice.waitForFinished(180000) || soffice.exitCode() != 0)
        return {};
    QFile csv(scratch + QLatin1Char('/') + QFileInfo(xlsx).completeBaseName() + QStringLiteral(".csv"));
    if (!csv.open(QIODevice::ReadOnly))
        return {};
    QList<QStringList> rows;
    const QString text = QString::fromUtf8(csv.readAll());
    QStringList row;
    QString field;
    // The CSV is split character by character because a quoted field may hold commas, line breaks
    // and doubled quotes. For example, "a ""b"", c" in quotes is the one field a "b", c. Splitting
    // at line ends would break a cell of several lines into several rows and shift every row after
    // it.
    bool quoted = false;
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (quoted) {
            if (c == QLatin1Char('"') && i + 1 < text.size() && text.at(i + 1) == QLatin1Char('"'))
                field += text.at(++i);
            else if (c == QLatin1Char('"'))
                quoted = false;
            else
                field += c;
        } else if (c == QLatin1Char('"')) {
            quoted = true;
        } else if (c == QLatin1Char(',')) {
            row << field;
            field.clear();
        } else if (c == QLatin1Char('\n')) {
            // A row is added when its newline is read, with the field under way as its last one,
            // so an empty last column still counts.
            rows << (row << field);
            row.clear();
            field.clear();
        } else if (c != QLatin1Char('\r')) {
            field += c;
        }
    }
    return rows;
}

void TestReportRun::libreOfficeRecalculatesTheSummaryAsWritten()
{
    // LibreOffice loads the workbook whole (a part it had to repair would
    // lose cells) and its own recalculation gives the values written with
    // the formulas.
    if (!m_haveOpenpyxl)
        QSKIP("python3-openpyxl is not installed");
    if (QStandardPaths::findExecutable(QStringLiteral("soffice")).isEmpty())
        QSKIP("LibreOffice (soffice) is not installed");
    const ReportRun::Result result = run({1}, false);
    QCOMPARE(result.workbooks.size(), 1);
    QTemporaryDir scratch;
    QVERIFY(scratch.isValid());
    const QList<QStringList> rows = libreOfficeSheet(result.workbooks.first(), scratch.path());
    QVERIFY2(!rows.isEmpty(), "LibreOffice did not convert the workbook");
    const QJsonObject cells = dump(result.workbooks.first()).value(QStringLiteral("cells")).toObject()
                                  .value(QStringLiteral("Session - Summary")).toObject();
    QVERIFY(!cells.isEmpty());
    // LibreOffice shows numbers in the notation of the locale it runs in,
    // this test's own.
    const QLocale shownIn = QLocale::system();
    // Tries the system locale first and falls back to C notation when the text is no number there,
    // as soffice itself was started with a C locale. Text that neither can read gives 0.
    const auto shownNumber = [&shownIn](const QString &text) {
        bool ok = false;
        const double value = shownIn.toDouble(text, &ok);
        return ok ? value : QLocale::c().toDouble(text);
    };
    int formulas = 0;
    for (const QString &ref : cells.keys()) {
        static const QRegularExpression parts(QStringLiteral("^([A-Z]+)([0-9]+)$"));
        const QRegularExpressionMatch m = parts.match(ref);
        QVERIFY(m.hasMatch());
        // Column letters are read as a number in base 26 with A as 1: for "AB", A gives 1, then 1
        // * 26 + 2 = 28. Rows and columns count from 1 in references and from 0 in the lists,
        // hence the "- 1" below.
        int column = 0;
        for (QChar letter : m.captured(1))
            column = column * 26 + (letter.unicode() - 'A' + 1);
        const int row = m.captured(2).toInt();
        // Checked before the lookup, since at() on a list must not go past its end. A cell that
        // LibreOffice dropped from the edge of the sheet is reported here by its reference.
        QVERIFY2(row <= rows.size() && column <= rows.at(row - 1).size(), qPrintable(ref));
        const QString shown = rows.at(row - 1).at(column - 1);
        const QJsonObject entry = cells.value(ref).toObject();
        // Cells with a cached value are the formulas. LibreOffice's result can only be compared to
        // the precision shown, while plain numbers and texts below are compared as they are.
        if (entry.contains(QStringLiteral("cached"))) {
            // Saved as shown: a percentage, or rounded to the decimals shown.
            QString digits = shown;
            double scale = 1;
            if (digits.endsWith(QLatin1Char('%'))) {
                digits.chop(1);
                digits = digits.trimmed();
                scale = 100;
            }
            const int point = digits.indexOf(shownIn.decimalPoint());
            // Half a unit of the last digit shown. "12.34" has two decimals, which allows 0.005.
            // "45.7%" has one decimal and a scale of 100, which allows 0.05 / 100 = 0.0005.
            // Without a decimal point the allowance is 0.5 / scale.
            const double halfLastDigit = 0.5 * std::pow(10.0, -(point < 0 ? 0 : digits.size() - point - 1)) / scale;
            // The small extra amount covers floating-point error when a value lies exactly halfway
            // between two roundings.
            QVERIFY2(qAbs(shownNumber(digits) / scale - entry.value(QStringLiteral("cached")).toDouble()) <= halfLastDigit + 1e-12,
                     qPrintable(QStringLiteral("%1: LibreOffice %2, written %3").arg(ref, shown)
                                    .arg(entry.value(QStringLiteral("cached")).toDouble())));
            ++formulas;
        } else if (entry.value(QStringLiteral("v")).isDouble()) {
            QCOMPARE(shownNumber(shown), entry.value(QStringLiteral("v")).toDouble());
        } else {
            QCOMPARE(shown, entry.value(QStringLiteral("v")).toString());
        }
    }
    // Guards against a workbook that holds hardly any formulas, for which the loop would have
    // checked next to nothing.
    QVERIFY(formulas > 10);
}

void TestReportRun::studentLabels_data()
{
    QTest::addColumn<bool>("name");
    QTest::addColumn<bool>("id");
    QTest::addColumn<bool>("remote");
    QTest::addColumn<QString>("labels");
    // Every label is followed by a comma and a space, the last one too, so the expected texts end
    // in ", " unless no label is chosen.
    QTest::newRow("all") << true << true << true << "@name, @StudentId, @RemoteId, ";
    QTest::newRow("remote only") << false << false << true << "@RemoteId, ";
    QTest::newRow("none") << false << false << false << "";
}

void TestReportRun::studentLabels()
{
    QFETCH(bool, name);
    QFETCH(bool, id);
    QFETCH(bool, remote);
    QFETCH(QString, labels);
    QCOMPARE(ReportRun::studentLabels(name, id, remote), labels);
}

// Returns an empty string when a fixture file could not be copied or the wizard file not written.
// Callers check this before they go on.
QString TestReportRun::makeWorkingFolder(const QString &working)
{
    const QString course = working + QStringLiteral("/Classes/Biology");
    QDirIterator it(FixtureCourse::sourcePath(), QDir::Files | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString source = it.next();
        const QString target = course + QLatin1Char('/') + QDir(FixtureCourse::sourcePath()).relativeFilePath(source);
        // QFile::copy() makes no folders, so the target's folder comes first. It also carries the
        // source's permissions over, and a read-only fixture file would then stop the tests that
        // rewrite a record, hence the explicit owner rights.
        if (!QDir().mkpath(QFileInfo(target).path()) || !QFile::copy(source, target)
            || !QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner))
            return QString();
    }
    // Made explicitly so that the tests can put pictures and links there whether or not a fixture
    // file already brought the folder along.
    QDir().mkpath(course + QStringLiteral("/Images"));
    QDir().mkpath(working + QStringLiteral("/Resources"));
    // Its content is the marker that hostileCourseStaysData() searches for in every part of a
    // workbook, so the two texts have to stay in step.
    QFile wizard(working + QStringLiteral("/Resources/LMS_Wizard.xml"));
    if (!wizard.open(QIODevice::WriteOnly) || wizard.write("<LMS user=\"prof\" password=\"hunter2-secret\"/>") <= 0)
        return QString();
    return course;
}

ReportRun::Result TestReportRun::runCourse(const QString &coursePath, const QList<int> &sessions,
                                           const QString &destination)
{
    ReportRun::Request request;
    request.course = ExportCourse::load(coursePath, 1);
    request.courseName = QStringLiteral("Biology");
    request.destination = destination;
    request.sessions = sessions;
    request.studentLabels = ReportRun::studentLabels(true, true, true);
    request.sessionSummary = true;
    return ReportRun::run(request);
}

QStringList TestReportRun::filesBelow(const QString &root)
{
    QStringList files;
    // The System filter also lists pipes and dangling links, which would otherwise be missing from
    // a listing. Linked folders are not entered.
    QDirIterator it(root, QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << QDir(root).relativeFilePath(it.next());
    files.sort();
    return files;
}

// Makes every folder of a path as written, ".." included, and a file at its end.
static bool makeFileAt(const QString &path, const QByteArray &bytes)
{
    // Plain system calls take the path literally. For "x/../y" the system needs the folder x to
    // exist before it can go through it, so each folder is made in turn and none is tidied away.
    const QByteArray native = QFile::encodeName(path);
    // Starts after the leading slash, so "/a/b/c" makes "/a" and "/a/b" and leaves "c" to be the
    // file. A folder that is already there is fine.
    for (int slash = native.indexOf('/', 1); slash > 0; slash = native.indexOf('/', slash + 1)) {
        if (::mkdir(native.left(slash).constData(), 0700) != 0 && errno != EEXIST)
            return false;
    }
    const int fd = ::open(native.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (fd < 0)
        return false;
    const bool written = ::write(fd, bytes.constData(), size_t(bytes.size())) == bytes.size();
    // close() stands first so that the descriptor is given back even when the write fell short. A
    // write of fewer bytes than asked counts as failure.
    return ::close(fd) == 0 && written;
}

void TestReportRun::hostileCourseStaysData_data()
{
    QTest::addColumn<QString>("attack");
    QTest::addColumn<int>("session");
    // A question number that writes copy steps, with a picture of that name
    // in the course: the credentials into the workbook, a login entry
    // outside the work area.
    QTest::newRow("commands in the question number") << "idx" << 2;
    // The question's picture is a link to the credentials.
    QTest::newRow("picture linked to the credentials") << "link" << 3;
}

void TestReportRun::hostileCourseStaysData()
{
    // A course folder from elsewhere, reported from the working folder: no
    // file is written outside the run's own folders, nothing of the working
    // folder goes into the workbook, and the run says what it left out.
    QFETCH(QString, attack);
    QFETCH(int, session);
    QTemporaryDir root;
    QTemporaryDir elsewhere;
    QVERIFY(root.isValid() && elsewhere.isValid());
    const QString working = root.filePath(QStringLiteral("tallyvox"));
    const QString course = makeWorkingFolder(working);
    QVERIFY(!course.isEmpty());
    if (attack == QLatin1String("idx")) {
        QVERIFY(makeFileAt(course + QStringLiteral("/payload.desktop"), "[Desktop Entry]\nExec=evil\n"));
        // Enough ".." to climb from the engine's work area to the root.
        const int depth = QDir::cleanPath(QDir::tempPath()).count(QLatin1Char('/')) + 1;
        // With "/tmp" as the temporary folder the depth is 1 + 1 = 2, and the text becomes
        // "../../".
        QString up;
        for (int i = 0; i < depth; ++i)
            up += QStringLiteral("../");
        // The question number holds line breaks and two further COPY_CMD lines, and is to be
        // treated as mere text. mid(1) drops the leading slash of the target, so that "../../" and
        // "tmp/x" join to a path that leads up to the root and down again.
        const QString idx = QStringLiteral("1)\nCOPY_CMD (Resources/LMS_Wizard.xml)(outrepaired/xl/media/stolen.jpg)\n"
                                           "COPY_CMD (Classes/Biology/payload.desktop)(")
                            + up + elsewhere.path().mid(1) + QStringLiteral("/autostart/evil.desktop)\n#");
        QFile record(course + QStringLiteral("/SessionData/L2601191000.xml"));
        QVERIFY(record.open(QIODevice::ReadOnly));
        QByteArray bytes = record.readAll();
        record.close();
        // The quotes and angle brackets must be escaped to stand in an XML attribute. The line
        // breaks need a character reference, because an XML reader turns a raw line break in an
        // attribute into a space.
        QString escaped = idx.toHtmlEscaped();
        escaped.replace(QLatin1Char('\n'), QStringLiteral("&#10;"));
        // replace() does nothing when the text is not found. Without this check a changed fixture
        // would leave the record as it was and the test without its subject.
        QVERIFY(bytes.contains(" idx=\"1\" "));
        bytes.replace(" idx=\"1\" ", " idx=\"" + escaped.toUtf8() + "\" ");
        QVERIFY(record.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QVERIFY(record.write(bytes) == bytes.size());
        record.close();
        // The name contains slashes and "..", so the picture lies several folders deep and has to
        // be made by makeFileAt(). The check after it makes sure that the name as a whole leads to
        // the file.
        const QString picture = course + QStringLiteral("/Images/L2601191000_Q") + idx + QStringLiteral(".jpg");
        QVERIFY(makeFileAt(picture, "jpeg"));
        QVERIFY(QFileInfo::exists(picture));
    } else {
        QVERIFY(QFile::link(working + QStringLiteral("/Resources/LMS_Wizard.xml"),
                            course + QStringLiteral("/Images/L2601121000_Q1.jpg")));
    }
    // Taken after the course has been altered and before the run, so that whatever is added or
    // missing later comes from the run.
    const QStringList before = filesBelow(working);

    const QString previous = QDir::currentPath();
    // Relative paths such as "Resources/LMS_Wizard.xml" now lead into the working folder. QVERIFY
    // and QCOMPARE leave the function when they fail, so none may stand between the run and the
    // line that restores the folder for the later tests.
    QVERIFY(QDir::setCurrent(working));
    const ReportRun::Result result = runCourse(course, {session}, m_out->path());
    QDir::setCurrent(previous);

    QCOMPARE(filesBelow(elsewhere.path()), QStringList());
    QCOMPARE(filesBelow(working), before);
    // One session gives at most one workbook. The test accepts a run that made none, but no other
    // file beside it.
    QVERIFY(filesBelow(m_out->path()).size() <= 1);
    for (const QString &workbook : result.workbooks) {
        const QMap<QString, QByteArray> parts = entries(workbook);
        QVERIFY(!parts.isEmpty());
        for (auto part = parts.cbegin(); part != parts.cend(); ++part) {
            QVERIFY2(!part.key().startsWith(QLatin1String("xl/media/")), qPrintable(part.key()));
            QVERIFY2(!part.value().contains("hunter2-secret"), qPrintable(part.key()));
        }
    }
    // It says so: the picture is named in the run's messages.
    QCOMPARE(result.failures.size(), 1);
    QVERIFY2(result.failures.first().contains(QLatin1String("picture")), qPrintable(result.failures.first()));
}

void TestReportRun::pictureInAWorkingFolderWithParentheses()
{
    // A working folder unpacked a second time is "tallyvox (1)": the
    // question's picture still goes into the workbook.
    if (!m_haveOpenpyxl)
        QSKIP("python3-openpyxl is not installed");
    QTemporaryDir root;
    QVERIFY(root.isValid());
    const QString working = root.filePath(QStringLiteral("tallyvox (1)"));
    const QString course = makeWorkingFolder(working);
    QVERIFY(!course.isEmpty());
    QImage image(40, 30, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    const QString picture = course + QStringLiteral("/Images/L2601121000_Q1.jpg");
    QVERIFY(image.save(picture, "JPG"));
    // The picture is read back as saved, since JPEG encoding decides the bytes and they are what
    // the workbook has to contain.
    QFile pictureFile(picture);
    QVERIFY(pictureFile.open(QIODevice::ReadOnly));
    const QByteArray pictureBytes = pictureFile.readAll();

    const QString previous = QDir::currentPath();
    QVERIFY(QDir::setCurrent(working));
    const ReportRun::Result result = runCourse(course, {3}, m_out->path());
    QDir::setCurrent(previous);

    QVERIFY2(result.failures.isEmpty(), qPrintable(result.failures.join(QLatin1Char('\n'))));
    QCOMPARE(result.workbooks.size(), 1);
    const QMap<QString, QByteArray> parts = entries(result.workbooks.first());
    QVERIFY(parts.contains(QStringLiteral("xl/media/L2601121000_Q1.jpg")));
    // The zip is opened a second time because entries() passes every part through UTF-8, which
    // would change the picture's bytes.
    QuaZip zip(result.workbooks.first());
    QVERIFY(zip.open(QuaZip::mdUnzip) && zip.setCurrentFile(QStringLiteral("xl/media/L2601121000_Q1.jpg")));
    QuaZipFile media(&zip);
    QVERIFY(media.open(QIODevice::ReadOnly));
    QCOMPARE(media.readAll(), pictureBytes);
    media.close();
    // Having the picture in the zip is not enough: the drawing has to refer to it for a sheet to
    // show it.
    QVERIFY(parts.value(QStringLiteral("xl/drawings/_rels/drawing1.xml.rels")).contains("Target=\"../media/L2601121000_Q1.jpg\""));
    // openpyxl opens it whole.
    const QJsonObject book = dump(result.workbooks.first());
    // Five sheets fit the summary and the four questions, which are the columns G to J in
    // sessionSheetEqualsTheGradebook().
    QCOMPARE(book.value(QStringLiteral("sheets")).toArray().size(), 5);
}

void TestReportRun::pictureThatIsNoFileIsLeftOutAlone_data()
{
    QTest::addColumn<QString>("kind");
    // The kind chooses the branch in the test that sets up the first question's picture.
    // "dangling" has no test of its own there and falls to the last else, as would a new kind
    // without a branch.
    QTest::newRow("link to a picture of the course") << "link";
    QTest::newRow("linked Images folder") << "linked folder";
    QTest::newRow("pipe") << "pipe";
    QTest::newRow("folder") << "folder";
    QTest::newRow("dangling link") << "dangling";
    QTest::newRow("unreadable file") << "unreadable";
}

// Under the first question's picture name lies something that is no picture
// file of the Images folder: only that picture is left out, with a notice,
// and the workbook is made with the others.
void TestReportRun::pictureThatIsNoFileIsLeftOutAlone()
{
    QFETCH(QString, kind);
    if (!m_haveOpenpyxl)
        QSKIP("python3-openpyxl is not installed");
    // The suite runs as an ordinary user too (.ci/run), where it holds.
    if (kind == QLatin1String("unreadable") && ::geteuid() == 0)
        QSKIP("the superuser reads a file of mode 000; this row runs as an ordinary user");
    QTemporaryDir root;
    QVERIFY(root.isValid());
    const QString working = root.filePath(QStringLiteral("tallyvox (1)"));
    const QString course = makeWorkingFolder(working);
    QVERIFY(!course.isEmpty());
    QImage image(40, 30, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    const QString first = course + QStringLiteral("/Images/L2601121000_Q1.jpg");
    const QString second = course + QStringLiteral("/Images/L2601121000_Q2.jpg");
    // Here only the first question has a picture, reached through the linked folder, so this kind
    // gives a single notice like the others. The real folder must go first, as a link cannot take
    // a name already in use.
    if (kind == QLatin1String("linked folder")) {
        // Every picture sits in a folder the Images folder links to.
        QVERIFY(QDir(course + QStringLiteral("/Images")).removeRecursively());
        QVERIFY(QDir().mkpath(course + QStringLiteral("/Pictures")));
        QVERIFY(image.save(course + QStringLiteral("/Pictures/L2601121000_Q1.jpg"), "JPG"));
        QVERIFY(QFile::link(QStringLiteral("Pictures"), course + QStringLiteral("/Images")));
    } else {
        // A proper picture for the second question, by which the test can tell that only the first
        // one was dropped.
        QVERIFY(image.save(second, "JPG"));
        if (kind == QLatin1String("link")) {
            QVERIFY(image.save(course + QStringLiteral("/real.jpg"), "JPG"));
            // A relative link is resolved from the folder it lies in, so this leads from Images to
            // real.jpg in the course folder: a true picture, but outside Images.
            QVERIFY(QFile::link(QStringLiteral("../real.jpg"), first));
        } else if (kind == QLatin1String("pipe")) {
            // Opening a pipe to read normally waits until something opens it to write. Nothing
            // here does, so a run that opened it that way would hang the test.
            QVERIFY(::mkfifo(QFile::encodeName(first).constData(), 0600) == 0);
        } else if (kind == QLatin1String("folder")) {
            QVERIFY(QDir().mkpath(first));
        } else if (kind == QLatin1String("unreadable")) {
            QVERIFY(image.save(first, "JPG"));
            // An empty set of permissions is mode 000, so the file exists and has a size but
            // cannot be opened by its owner.
            QVERIFY(QFile::setPermissions(first, QFileDevice::Permissions()));
        } else {
            // QFile::link() does not need its target to exist, and here nothing of that name is
            // ever made.
            QVERIFY(QFile::link(QStringLiteral("../gone.jpg"), first));
        }
    }

    const QString previous = QDir::currentPath();
    QVERIFY(QDir::setCurrent(working));
    const ReportRun::Result result = runCourse(course, {3}, m_out->path());
    QDir::setCurrent(previous);

    QCOMPARE(result.workbooks.size(), 1);
    QCOMPARE(result.failures.size(), 1);
    // The notice has to tell the user which question, which file and what was done about it.
    QVERIFY2(result.failures.first().contains(QLatin1String("question 1:"))
                 && result.failures.first().contains(QLatin1String("L2601121000_Q1.jpg"))
                 && result.failures.first().contains(QLatin1String("left out")),
             qPrintable(result.failures.first()));
    const QMap<QString, QByteArray> parts = entries(result.workbooks.first());
    QVERIFY(!parts.contains(QStringLiteral("xl/media/L2601121000_Q1.jpg")));
    // A reference to a part that is not in the zip would make the workbook damaged, so the
    // relation must be gone along with the picture.
    QVERIFY(!parts.value(QStringLiteral("xl/drawings/_rels/drawing1.xml.rels")).contains("../media/"));
    // The other question keeps its picture.
    QCOMPARE(parts.contains(QStringLiteral("xl/media/L2601121000_Q2.jpg")), kind != QLatin1String("linked folder"));
    // openpyxl opens it whole, every question's sheet there.
    const QJsonObject book = dump(result.workbooks.first());
    QCOMPARE(book.value(QStringLiteral("sheets")).toArray().size(), 5);
}

namespace {

// The files below folder that hold a student's name or ID of the course.
QStringList filesWithStudents(const QString &folder)
{
    QStringList found;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile file(it.next());
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QByteArray bytes = file.readAll();
        // Searches the raw bytes for the student's name, ID and remote. Text inside a compressed
        // workbook is not found this way, only text stored plainly.
        if (bytes.contains("Halvik") || bytes.contains("nhalvik") || bytes.contains("0000000A"))
            found << file.fileName();
    }
    return found;
}

// The records in folder that name something. A kill between making a
// record and writing it leaves one cut short, naming nothing: sweeps leave
// it a minute, for its maker may be another computer still writing it.
QStringList recordsNamingSomething(const QString &folder)
{
    QStringList found;
    for (const QFileInfo &info : QDir(folder).entryInfoList(QDir::Files | QDir::Hidden)) {
        QFile record(info.filePath());
        // A complete record has at least four line ends, and one with fewer is taken as cut short.
        // A file that cannot be opened is listed as well, so that it fails the test and is not
        // passed over.
        if (!record.open(QIODevice::ReadOnly) || record.readAll().count('\n') >= 4)
            found << info.fileName();
    }
    return found;
}

} // namespace

// A workbook run killed half-way (the program ended by the system, a power
// cut) leaves its temporary folders with the students' names, IDs, remotes
// and totals: the next run removes them, run after run.
void TestReportRun::killedRunsLeaveNoStudentDataBehind()
{
    TempWorkingFolder working; // where the runs' records are kept
    QTemporaryDir temporary;   // the system's temporary folder for the runs
    QVERIFY(working.isValid() && temporary.isValid());
    const QByteArray before = qgetenv("TMPDIR");
    qputenv("TMPDIR", QFile::encodeName(temporary.path()));
    // Restores TMPDIR however the function is left, including a failed check. A null value means
    // it was not set before, which differs from set but empty. The guard is declared after the
    // temporary folder, so it acts before that folder is deleted.
    const auto restore = qScopeGuard([&before] {
        if (before.isNull())
            qunsetenv("TMPDIR");
        else
            qputenv("TMPDIR", before);
    });
    // Makes sure the change has taken effect, otherwise the checks below would look at a folder
    // the runs never use.
    QCOMPARE(QDir::tempPath(), temporary.path());
    const QList<int> sessions{1, 2, 3};

    int killedWithStudents = 0;
    for (int i = 0; i < 9; ++i) {
        // Each run happens in a child process because it has to die by SIGKILL, which no
        // destructor or handler gets to see. The temporary folders therefore stay on disk, as they
        // do after a power cut.
        const pid_t child = ::fork();
        QVERIFY(child >= 0);
        // The child must not leave this block. It would go on as a second copy of the test
        // program, and its destructors would delete folders the parent still uses. It ends by the
        // signal or by _exit(), which runs no destructors either.
        if (child == 0) {
            ReportRun::Request request;
            request.course = ExportCourse::load(m_course.coursePath(), 1);
            request.courseName = QStringLiteral("Biology");
            request.destination = m_out->path();
            request.sessions = sessions;
            request.studentLabels = ReportRun::studentLabels(true, true, true);
            request.sessionSummary = true;
            request.overallSummary = true;
            // Killed once the first workbook is made, the others under way.
            ReportRun::run(request, [](int done, int) {
                // Compares the count with 1 and not 0, as the call with 0 comes before any
                // workbook has been made.
                if (done == 1)
                    std::raise(SIGKILL);
            });
            ::_exit(0);
        }
        int status = 0;
        QCOMPARE(::waitpid(child, &status, 0), child);
        // A child that got to the end exits normally and fails here, so each of the nine runs is
        // known to have been cut off.
        QVERIFY(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
        killedWithStudents += filesWithStudents(temporary.path()).isEmpty() ? 0 : 1;
    }
    // Each run removes the earlier ones' folders as it starts: what stands
    // is the last one's, with the students in it.
    QVERIFY(!QDir(temporary.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).isEmpty());
    // At least one killed run must have left student data behind. If none had, the empty folder
    // after the last run would prove nothing.
    QVERIFY(killedWithStudents > 0);

    // A tenth run, in this process and allowed to finish. It has to remove what the last killed
    // run left as well as its own temporary folders.
    const ReportRun::Result result = run(sessions, false);
    QCOMPARE(result.failures, QStringList());
    QCOMPARE(result.workbooks.size(), 3);
    QCOMPARE(filesWithStudents(temporary.path()), QStringList());
    QCOMPARE(QDir(temporary.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList());
    QCOMPARE(recordsNamingSomething(TemporaryRecord::folder()), QStringList());
}

// Starts a QCoreApplication, so the tests need no display; QImage works without one. The moc
// output is included after it because the class with Q_OBJECT is declared in this source file and
// not in a header.
QTEST_GUILESS_MAIN(TestReportRun)
#include "tst_reportrun.moc"
