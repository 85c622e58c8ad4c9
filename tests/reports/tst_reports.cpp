/*
 * Clicks through the report dialog as a user would and checks what it asks, writes and opens.
 * Before each test, init builds fresh settings, a parent window and the dialog, and swaps the
 * session, folder and file choosers and the URL opener for lambdas that read or record the
 * fixture's fields. A test therefore sets those fields and the boxes first, then presses Next,
 * through runToTheEnd when a run should start. Results are read from the scripted prompt, the
 * recorded URLs, the dialog's last result and the temporary output folder. Workbook contents come
 * back as JSON from a Python script run as a separate process.
 */
#include "reports/reports.h"
#include "settings/tallyvoxsettings.h"
#include "support/fixturecourse.h"
#include "support/installedcatalogue.h"
#include "support/picturelocale.h"
#include "support/scriptedprompt.h"
#include "support/testdata.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QHeaderView>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QProcess>
#include <QProgressDialog>
#include <QRegularExpression>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QUrl>
#include <QtTest>

// The Report Settings dialog offscreen on the fixture course, with the
// platform's folder and file dialogs and the desktop replaced.
class TestReports : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void selectionProblem_data();
    void selectionProblem();
    void nextWithoutAReportKindKeepsTheDialog();
    void unselectAllClearsEveryBox();
    void cancelledFolderKeepsTheDialog();
    void runWritesTheWorkbooksAndOpensTheChosenOne();
    void failedOpenShowsTheUrl();
    void failuresAreListedInOneBox();
    void reopeningShowsTheDefaults();
    void sessionNamesInTheWorkbooksAreTheSameInEveryLanguage();

private:
    void tick(bool name, bool id, bool remote, bool overall, bool session);
    // The standard Ok button is the one the dialog labels "Next".
    void clickNext() { m_dialog->form()->buttonBox->button(QDialogButtonBox::Ok)->click(); }
    void runToTheEnd();
    static void screenshot(QWidget *widget, const char *name);
    void pictureOfTheWorkbook(const QString &xlsx);
    // Every workbook of the last run, as openpyxl reads it: its file name,
    // its sheets' names and each session name its texts hold.
    QStringList sessionNamesOfTheWorkbooks();

    FixtureCourse m_course;
    std::unique_ptr<QTemporaryDir> m_out;
    // Declared before m_gradebook, so that it is destroyed after it: the dialog below that window
    // holds a plain pointer to these settings.
    std::unique_ptr<TallyvoxSettings> m_settings;
    std::unique_ptr<QWidget> m_gradebook;
    // Owned by m_gradebook as its parent. The pointer is stale after cleanup until init sets it
    // again.
    Reports *m_dialog = nullptr;
    std::unique_ptr<ScriptedPrompt> m_prompt;
    // The session picker's answer; an empty list means that it was closed without a choice.
    QList<int> m_sessions;
    // The folder chooser's answer; empty means cancelled. The file chooser also expects to be
    // started in this folder.
    QString m_folder;
    QString m_chosenFile;
    QList<QUrl> m_opened;
    // What the URL opener reports back. The URL is recorded in m_opened either way.
    bool m_openWorks = true;
    int m_pickerCalls = 0;
};

void TestReports::initTestCase()
{
    QVERIFY(m_course.isValid());
    // Fixes the number and text forms, so that results do not depend on the machine's own locale.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
}

void TestReports::init()
{
    // A new output folder for each test, so the file counts see the files of one test only.
    m_out.reset(new QTemporaryDir);
    QVERIFY(m_out->isValid());
    m_settings.reset(new TallyvoxSettings);
    m_settings->setLMS(1);
    m_settings->setCurrentCoursePath(m_course.coursePath());
    m_gradebook.reset(new QWidget);
    m_gradebook->resize(800, 600);
    m_gradebook->show();
    m_dialog = new Reports(m_settings.get(), nullptr, m_gradebook.get());
    m_prompt.reset(new ScriptedPrompt);
    m_sessions.clear();
    m_folder = m_out->path();
    m_chosenFile.clear();
    m_opened.clear();
    m_openWorks = true;
    m_pickerCalls = 0;
    // The lambdas read the fields when they are called, not now, so a test may still change an
    // answer after init and between two clicks.
    m_dialog->setSessionPicker([this] {
        ++m_pickerCalls;
        return m_sessions;
    });
    m_dialog->setFolderChooser([this](QWidget *, const QString &, const QString &start) {
        // The dialog starts in the course's Reports folder, made for it.
        if (!QDir(start).exists() || !start.endsWith(QStringLiteral("/Reports")))
            return QString();
        return m_folder;
    });
    m_dialog->setFileChooser([this](QWidget *, const QString &, const QString &folder, const QString &filter) {
        // The choice is given only when the dialog asks in the output folder and for workbooks.
        // Otherwise nothing is chosen, and a test that expects an opened file fails.
        return folder == m_folder && filter.contains(QStringLiteral("*.xlsx")) ? m_chosenFile : QString();
    });
    m_dialog->setUrlOpener([this](const QUrl &url) {
        m_opened << url;
        return m_openWorks;
    });
    // Every test starts from the default boxes, which failedOpenShowsTheUrl relies on because it
    // ticks none itself.
    m_dialog->setDefaultSettingsOnOpeningUI();
    m_dialog->show();
}

void TestReports::cleanup()
{
    m_prompt.reset();
    // m_settings stays until the next init replaces it, by which time the dialog that points to it
    // is gone.
    m_gradebook.reset(); // deletes the dialog
    m_out.reset();
}

// Sets all five boxes, so nothing of an earlier state is left over.
void TestReports::tick(bool name, bool id, bool remote, bool overall, bool session)
{
    Ui_Reports *f = m_dialog->form();
    f->studentName->setChecked(name);
    f->studentID->setChecked(id);
    f->clickerID->setChecked(remote);
    f->overallSummary->setChecked(overall);
    f->sessionSummary->setChecked(session);
}

void TestReports::screenshot(QWidget *widget, const char *name)
{
    const QByteArray target = qgetenv("TALLYVOX_SCREENSHOT_DIR");
    // Without the variable no picture is taken, and the tests run as usual.
    if (target.isEmpty())
        return;
    QDir().mkpath(QString::fromLocal8Bit(target));
    QVERIFY(widget->grab().save(QString::fromLocal8Bit(target) + QLatin1Char('/') + QLatin1String(name)));
}

namespace {

// A figure as a spreadsheet shows it under locale: the cell's number format
// ("General", "0.00", "0.00%", ...) in the locale's forms. Null for a format
// this does not know, so that the picture never shows a figure wrongly.
QString shownFigure(double value, const QString &format, QLocale locale)
{
    // The locale came by value, so this option does not reach the caller's. Without it 1234.5
    // would get a thousands separator.
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    if (format == QLatin1String("General"))
        return locale.toString(value, 'g', 10);
    // The first group holds the decimals and the second the percent sign: "0.00%" gives lengths 2
    // and 1. For "0" the first group takes no part and its length is 0, hence no decimals.
    static const QRegularExpression fixed(QStringLiteral("^0(?:\\.(0+))?(%?)$"));
    const QRegularExpressionMatch match = fixed.match(format);
    if (!match.hasMatch())
        return QString();
    if (match.capturedLength(2) == 0)
        return locale.toString(value, 'f', match.capturedLength(1));
    // A percent cell holds the fraction: 0.5229 with "0.00%" becomes 52.29 and then "52.29%", with
    // a comma in Portuguese.
    return locale.toString(value * 100, 'f', match.capturedLength(1)) + locale.percent();
}

} // namespace

// The first sheet of a workbook as a spreadsheet shows it to a reader of the
// picture's language: openpyxl's values (cached results for formulas), each
// figure in its cell's number format and in that language's forms.
void TestReports::pictureOfTheWorkbook(const QString &xlsx)
{
    // The cells are the workbook's own words, English in both languages: not
    // a window's texts for the Portuguese text check.
    if (qEnvironmentVariableIsEmpty("TALLYVOX_SCREENSHOT_DIR") || !qEnvironmentVariableIsEmpty("TALLYVOX_TEXT_CHECK"))
        return;
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"), {TALLYVOX_FINDTESTDATA("xlsxdump.py"), QStringLiteral("--formats"), xlsx});
    if (!python.waitForFinished(60000) || python.exitCode() != 0)
        // Pictures were asked for: a missing one is a failure, not a skip.
        QFAIL(qPrintable(QStringLiteral("no picture of %1 (python3-openpyxl and tests/reports/xlsxdump.py are needed): %2")
                             .arg(xlsx, QString::fromLocal8Bit(python.readAllStandardError()))));
    const QJsonObject book = QJsonDocument::fromJson(python.readAllStandardOutput()).object();
    const QString sheet = book.value(QStringLiteral("sheets")).toArray().first().toString();
    const QJsonObject cells = book.value(QStringLiteral("cells")).toObject().value(sheet).toObject();
    // Room for columns A to K and rows 1 to 16; cells outside are left out of the picture.
    QTableWidget table(16, 11);
    table.setWindowTitle(QFileInfo(xlsx).fileName() + QStringLiteral(" - ") + sheet);
    QStringList columns;
    for (int c = 0; c < table.columnCount(); ++c)
        columns << QString(QChar('A' + c));
    table.setHorizontalHeaderLabels(columns);
    for (auto it = cells.begin(); it != cells.end(); ++it) {
        const QString ref = it.key();
        // Turns a reference into zero-based indexes: "D16" gives column 3 and row 15. This reads
        // one column letter only, so "AA5" would look like column A; the isLetter test below skips
        // such references.
        const int column = ref.at(0).unicode() - 'A';
        const int row = ref.midRef(1).toInt() - 1;
        if (column >= table.columnCount() || row >= table.rowCount() || ref.at(1).isLetter())
            continue;
        const QJsonObject cell = it.value().toObject();
        // A formula cell carries its text in "v" and its result in "cached"; a spreadsheet shows
        // the result.
        const QJsonValue shown = cell.contains(QStringLiteral("cached")) ? cell.value(QStringLiteral("cached"))
                                                                         : cell.value(QStringLiteral("v"));
        QString text = shown.toString();
        if (shown.isDouble()) {
            const QString format = cell.value(QStringLiteral("fmt")).toString();
            text = shownFigure(shown.toDouble(), format, pictureLocale());
            // An unknown number format stops the test here instead of leaving a blank or wrong
            // figure in the picture.
            QVERIFY2(!text.isNull(), qPrintable(QStringLiteral("%1: number format %2 not shown").arg(ref, format)));
        }
        // The table takes ownership of the item.
        table.setItem(row, column, new QTableWidgetItem(text));
    }
    // The class's average in the sheet's percent form.
    const bool portuguese = pictureLocale().language() == QLocale::Portuguese;
    // This is cell D16. Where no item was set the table returns null, so this must come before the
    // text is read. It also fails when the script's output could not be parsed, as the table is
    // then empty.
    QVERIFY(table.item(15, 3));
    QCOMPARE(table.item(15, 3)->text(), QString::fromLatin1(portuguese ? "52,29%" : "52.29%"));
    table.resizeColumnsToContents();
    table.resize(1100, 560);
    table.show();
    // Lets the event loop show and lay out the table before it is grabbed.
    QTest::qWait(50);
    screenshot(&table, "report-session-summary-workbook.png");
}

void TestReports::selectionProblem_data()
{
    QTest::addColumn<bool>("name");
    QTest::addColumn<bool>("id");
    QTest::addColumn<bool>("remote");
    QTest::addColumn<bool>("overall");
    QTest::addColumn<bool>("session");
    QTest::addColumn<bool>("refused");
    // The values follow the order of the addColumn calls above.
    QTest::newRow("defaults") << true << false << false << true << false << false;
    QTest::newRow("no report kind") << true << false << false << false << false << true;
    QTest::newRow("no student column") << false << false << false << true << false << true;
    // The remote column alone is enough as student information, and a session report alone as
    // report kind.
    QTest::newRow("remote and session") << false << false << true << false << true << false;
}

void TestReports::selectionProblem()
{
    QFETCH(bool, name);
    QFETCH(bool, id);
    QFETCH(bool, remote);
    QFETCH(bool, overall);
    QFETCH(bool, session);
    QFETCH(bool, refused);
    // An empty text means that the selection is accepted; the wording itself is checked in the
    // next test.
    QCOMPARE(!Reports::selectionProblem(name, id, remote, overall, session).isEmpty(), refused);
}

void TestReports::nextWithoutAReportKindKeepsTheDialog()
{
    tick(true, false, false, false, false);
    clickNext();
    QCOMPARE(m_prompt->texts(), QStringList{QStringLiteral("Please select the student information and report type(s) "
                                                           "to be generated and try again.")});
    QVERIFY(m_dialog->isVisible());
    QVERIFY(!m_dialog->isRunning());
    // The selection is checked before any session is asked for.
    QCOMPARE(m_pickerCalls, 0);
}

void TestReports::unselectAllClearsEveryBox()
{
    m_dialog->form()->unselectAll->click();
    // Goes through every check box in the dialog rather than the five known ones, so a box added
    // later is covered too.
    for (QCheckBox *box : m_dialog->findChildren<QCheckBox *>())
        QVERIFY(!box->isChecked());
    clickNext();
    QCOMPARE(m_prompt->asked().size(), 1);
    QVERIFY(m_dialog->isVisible());
}

void TestReports::cancelledFolderKeepsTheDialog()
{
    m_folder.clear();
    tick(true, false, false, true, true);
    m_sessions = {1};
    clickNext();
    // The session picker was reached, so it is the empty folder that stopped this attempt.
    QCOMPARE(m_pickerCalls, 1);
    QVERIFY(m_dialog->isVisible());
    QVERIFY(!m_dialog->isRunning());
    // The picker closed without a session: no folder is asked either.
    m_sessions.clear();
    // With a valid folder again, only the missing session can hold the run back.
    m_folder = m_out->path();
    clickNext();
    QVERIFY(m_dialog->isVisible());
    QVERIFY(QDir(m_out->path()).entryList(QDir::Files).isEmpty());
}

void TestReports::runToTheEnd()
{
    // The spy must exist before the click, or an early signal would be missed.
    QSignalSpy finished(m_dialog, &Reports::runFinished);
    clickNext();
    QVERIFY(!m_dialog->isVisible());
    // The run goes on behind a progress dialog while the event loop turns.
    QVERIFY(m_dialog->isRunning());
    // Looked up below the gradebook window, not the dialog, which is hidden by now.
    QProgressDialog *progress = m_gradebook->findChild<QProgressDialog *>();
    QVERIFY(progress && progress->isVisible());
    QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, 60000);
    QVERIFY(!m_dialog->isRunning());
    // The progress dialog must be gone once the run has ended, not merely hidden.
    QVERIFY(!m_gradebook->findChild<QProgressDialog *>());
}

void TestReports::runWritesTheWorkbooksAndOpensTheChosenOne()
{
    // A file of the user's own in the output folder. The XML check after the run shows both that
    // it survived and that the run left no XML of its own.
    QFile mine(m_out->filePath(QStringLiteral("X.xml")));
    QVERIFY(mine.open(QIODevice::WriteOnly));
    mine.write("<mine/>");
    mine.close();
    tick(true, true, true, true, true);
    screenshot(m_dialog, "reports-dialog.png");
    // Two sessions and the overall summary make the three workbooks counted below.
    m_sessions = {3, 1};
    m_chosenFile = m_out->filePath(QStringLiteral("Biology_Session1.xlsx"));
    runToTheEnd();

    QVERIFY2(m_prompt->asked().isEmpty(), qPrintable(m_prompt->texts().join(QLatin1Char('\n'))));
    const QDir out(m_out->path());
    QCOMPARE(out.entryList({QStringLiteral("*.xlsx")}, QDir::Files).size(), 3);
    QCOMPARE(out.entryList({QStringLiteral("*.xml")}, QDir::Files), QStringList{"X.xml"});
    QCOMPARE(m_dialog->lastResult().workbooks.size(), 3);
    QCOMPARE(m_opened.size(), 1);
    QCOMPARE(m_opened.first(), QUrl::fromLocalFile(m_chosenFile));
    QVERIFY(m_opened.first().toString().startsWith(QStringLiteral("file:///")));
    QVERIFY(!m_opened.first().toString().startsWith(QStringLiteral("file:////")));
    // The replaced chooser returns this path whether or not it exists, so this proves that the run
    // wrote a workbook under that name.
    QVERIFY(QFile::exists(m_chosenFile));
    // Sessions in ascending order: L2601121000 (index 3) is the second.
    pictureOfTheWorkbook(m_dialog->lastResult().workbooks.at(1));
}

void TestReports::failedOpenShowsTheUrl()
{
    m_openWorks = false;
    m_chosenFile = m_out->filePath(QStringLiteral("overallSummary.xlsx"));
    // Runs with the default boxes, which include the overall summary but no session report, so no
    // sessions need to be set.
    runToTheEnd();
    QCOMPARE(m_prompt->asked().size(), 1);
    QCOMPARE(m_prompt->asked().first().icon, IUserPrompt::Warning);
    // The path on a line of its own, not glued to a debugging word.
    QCOMPARE(m_prompt->asked().first().text,
             QStringLiteral("The report could not be opened:\n") + QDir::toNativeSeparators(m_chosenFile));
}

void TestReports::failuresAreListedInOneBox()
{
    // A destination below a file: no workbook can be written there.
    QFile blocker(m_out->filePath(QStringLiteral("blocker")));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // A path below a regular file cannot be created, whatever the user's permissions.
    m_folder = blocker.fileName() + QStringLiteral("/sub");
    // Were the chooser called after all, it would return this file and m_opened would not stay
    // empty.
    m_chosenFile = m_out->filePath(QStringLiteral("overallSummary.xlsx"));
    tick(true, false, false, true, true);
    m_sessions = {1, 3};
    runToTheEnd();
    QCOMPARE(m_prompt->asked().size(), 1);
    QCOMPARE(m_prompt->asked().first().icon, IUserPrompt::Warning);
    const QString text = m_prompt->asked().first().text;
    QVERIFY(text.startsWith(QStringLiteral("Some reports could not be made.")));
    // One line for the overall summary and one for each of sessions 1 and 3, all in a single box.
    QCOMPARE(text.count(QStringLiteral(": the workbook could not be made (error ")), 3);
    QVERIFY(!text.contains(QStringLiteral("createReport")));
    QVERIFY(text.contains(QStringLiteral("overallSummary.xlsx")));
    QCOMPARE(m_dialog->lastResult().failures.size(), 3);
    // Nothing was made, so nothing is offered.
    QVERIFY(m_opened.isEmpty());
}

void TestReports::reopeningShowsTheDefaults()
{
    // Each box is set to the opposite of its default, so a box that is not put back is noticed.
    tick(false, true, true, false, true);
    m_dialog->reject();
    m_dialog->setDefaultSettingsOnOpeningUI();
    Ui_Reports *f = m_dialog->form();
    QVERIFY(f->studentName->isChecked());
    QVERIFY(!f->studentID->isChecked());
    QVERIFY(!f->clickerID->isChecked());
    QVERIFY(f->overallSummary->isChecked());
    QVERIFY(!f->sessionSummary->isChecked());
    QCOMPARE(m_dialog->windowTitle(), QStringLiteral("Report Settings"));
    QCOMPARE(m_dialog->form()->buttonBox->button(QDialogButtonBox::Ok)->text(), QStringLiteral("Next"));
}

QStringList TestReports::sessionNamesOfTheWorkbooks()
{
    // A session's name, in any language ("Session 1", "Session1" in a file name).
    const QRegularExpression name(QStringLiteral("Sess[^\\s\\d_]*\\s?\\d+|Review"));
    QStringList seen;
    QStringList books = m_dialog->lastResult().workbooks;
    // Sorted by path, so that the order in which the run lists its workbooks does not matter.
    books.sort();
    for (const QString &xlsx : qAsConst(books)) {
        QProcess python;
        python.start(QStringLiteral("/usr/bin/python3"), {TALLYVOX_FINDTESTDATA("xlsxdump.py"), xlsx});
        if (!python.waitForFinished(60000) || python.exitCode() != 0) {
            qWarning("%s", python.readAllStandardError().constData());
            // The single entry makes the caller's check for "Session 1", or its comparison of the
            // runs, fail with the path in view.
            return {QStringLiteral("unreadable: ") + xlsx};
        }
        const QJsonObject book = QJsonDocument::fromJson(python.readAllStandardOutput()).object();
        // The file name only, as each run has a temporary folder of its own and full paths would
        // always differ.
        seen << QStringLiteral("file ") + QFileInfo(xlsx).fileName();
        for (const QJsonValue &sheet : book.value(QStringLiteral("sheets")).toArray()) {
            seen << QStringLiteral("sheet ") + sheet.toString();
            QStringList texts;
            const QJsonObject cells = book.value(QStringLiteral("cells")).toObject().value(sheet.toString()).toObject();
            for (const QJsonValue &cell : cells) {
                const QJsonObject value = cell.toObject();
                // Formula text and cached result are both searched. A number or a missing key
                // reads as an empty string and matches nothing.
                for (const QString &key : {QStringLiteral("v"), QStringLiteral("cached")}) {
                    QRegularExpressionMatchIterator found = name.globalMatch(value.value(key).toString());
                    while (found.hasNext())
                        texts << found.next().captured();
                }
            }
            // Only which names occur, and how often, is compared within a sheet, not the cells
            // they stand in. The sheets keep their order.
            texts.sort();
            seen << texts;
        }
    }
    return seen;
}

// Report workbooks are files a teacher keeps and compares: the sessions'
// names in them (file names, sheet names, cells) do not follow the language
// of the interface that made them.
void TestReports::sessionNamesInTheWorkbooksAreTheSameInEveryLanguage()
{
    QList<QStringList> runs;
    for (const QString &catalogue : {QString(), QStringLiteral("TallyvoxLite_pt_BR")}) {
        // Lives for one round of the loop and must be there before init makes the dialog, whose
        // texts should be in this language.
        InstalledCatalogue language(catalogue);
        QVERIFY(language.loaded());
        // The dialog made again in the language.
        cleanup();
        init();
        tick(true, true, true, true, true);
        m_sessions = {3, 2, 1};
        runToTheEnd();
        QVERIFY2(m_prompt->asked().isEmpty(), qPrintable(m_prompt->texts().join(QLatin1Char('\n'))));
        runs << sessionNamesOfTheWorkbooks();
    }
    // Two empty lists would compare equal, so the first run must have found something. File and
    // sheet entries carry a prefix, so only a name found in a cell can match "Session 1" exactly.
    QVERIFY2(runs.at(0).contains(QStringLiteral("Session 1")), qPrintable(runs.at(0).join(QLatin1Char('\n'))));
    QCOMPARE(runs.at(1), runs.at(0));
}

QTEST_MAIN(TestReports)
#include "tst_reports.moc"
