/*
 * Walks the upload choice as a user would, from checking sessions to the upload options window and
 * the start, cancel or way back. init() builds a new dialog over the shared fixture course. open()
 * shows it and runs the test's own steps from inside that call, and the checks follow once it has
 * returned. Message boxes are read back from m_prompt, and m_started counts requests to start an
 * upload. The report tests need only m_gradebook as parent and fill TransmissionReport by hand.
 */
#include "app/actionlist.h"
#include "lmssync/transmissionreport.h"
#include "lmssync/uploadcustomization.h"
#include "lmssync/uploadsessiondata.h"
#include "foundation/tallyvoxvariables.h"
#include "records/clssession.h"
#include "reports/dlexportdata.h"
#include "reports/sessiontable.h"
#include "settings/tallyvoxsettings.h"
#include "support/fixturecourse.h"
#include "support/scriptedprompt.h"
#include "support/installedcatalogue.h"
#include "support/textfit.h"

#include <QAction>
#include <QDialogButtonBox>
#include <QFile>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>
#include <memory>

// The session choice, the upload options and the transmission report,
// offscreen on the fixture course.
class TestUploadSessionData : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void reportShowsItsHeadersWhole_data();
    void reportShowsItsHeadersWhole();

    void courseWithoutSessionsShowsOnlyTheBox();
    void nothingCheckedWarns();
    void rosterFileCheck_data();
    void rosterFileCheck();
    void sortedTableSelectsByListPosition();
    void reopeningShowsEveryRowUnchecked();
    void optionsDefaultAndKeptChoices();
    void backReopensTheChoice();
    void reportNumbersRowsAndForgetsEarlierOnes();

private:
    // Opens the choice; `inside` acts while it is up, then it is rejected if still open.
    void open(const std::function<void()> &inside);
    QTableWidget *table() const { return m_dialog->sessionTable()->table; }
    // The dialog's Ok button is its step forward: it leads to the upload options, or to a warning
    // that keeps the choice open.
    void clickNext() { m_dialog->sessionTable()->buttonBox->button(QDialogButtonBox::Ok)->click(); }
    int positionOf(const QString &name) const;

    // Built once with the test object, so files a test writes into the course are still there for
    // later tests and data rows.
    FixtureCourse m_course;
    std::unique_ptr<TallyvoxVariables> m_variables;
    std::unique_ptr<ActionList> m_actions;
    std::unique_ptr<TallyvoxSettings> m_settings;
    std::unique_ptr<QWidget> m_gradebook;
    std::unique_ptr<ScriptedPrompt> m_prompt;
    UploadSessionData *m_dialog = nullptr;
    // Counts onStartUploadingScores since the last init(); 0 after a cancel or a step back, 1
    // after one upload.
    int m_started = 0;
};

// Qt Test runs this before each test function and each data row, so dialog, settings and prompt
// start fresh while m_course carries over.
void TestUploadSessionData::init()
{
    QVERIFY(m_course.isValid());
    m_variables.reset(new TallyvoxVariables);
    m_actions.reset(new ActionList(m_variables.get()));
    m_settings.reset(new TallyvoxSettings);
    // The same type as the "general never checks" row, so no roster file is asked for unless a
    // test sets another type.
    m_settings->setLMS(1);
    m_settings->setCurrentCoursePath(m_course.coursePath());
    m_gradebook.reset(new QWidget);
    m_gradebook->show();
    m_prompt.reset(new ScriptedPrompt);
    m_dialog = new UploadSessionData(m_actions.get(), m_settings.get(), m_variables.get(), m_gradebook.get());
    m_started = 0;
    connect(m_dialog, &UploadSessionData::onStartUploadingScores, this, [this] { ++m_started; });
}

// m_gradebook goes first, while the actions, settings and variables handed to the dialog still
// exist. m_actions was built on m_variables, so it is dropped before the next init() replaces
// those.
void TestUploadSessionData::cleanup()
{
    m_gradebook.reset();
    m_prompt.reset();
    m_actions.reset();
}

void TestUploadSessionData::open(const std::function<void()> &inside)
{
    // Queued before the dialog is shown, so it fires from the event loop that runs while
    // displayUploadSessionDataWindow() is still busy. The captures by reference rely on that call
    // not returning before the steps are done.
    QTimer::singleShot(0, this, [&] {
        QTRY_VERIFY(m_dialog->isVisible());
        inside();
        // A step that led on to the options has already closed the choice; rejecting is only for
        // one still up, which would otherwise keep open() from returning.
        if (m_dialog->isVisible())
            m_dialog->reject();
    });
    m_dialog->displayUploadSessionDataWindow();
}

// Reads the course anew, so the position owes nothing to the order of the table. Gives the first
// session of that name, or -1 if there is none.
int TestUploadSessionData::positionOf(const QString &name) const
{
    DLExportData builder;
    builder.loadLectures(ExportCourse::load(m_course.coursePath(), 1));
    for (int i = 0; i < builder.getNumOfSessions(); ++i)
        if (builder.getSession(i)->getSessionName() == name)
            return i;
    return -1;
}

void TestUploadSessionData::courseWithoutSessionsShowsOnlyTheBox()
{
    QTemporaryDir empty;
    m_settings->setCurrentCoursePath(empty.path());
    // Called directly and not through open(), whose steps would wait for a dialog that never
    // becomes visible here.
    m_dialog->displayUploadSessionDataWindow();
    QCOMPARE(m_prompt->asked().size(), 1);
    QCOMPARE(m_prompt->asked().first().title, QStringLiteral("Upload Session Data"));
    QCOMPARE(m_prompt->asked().first().text, QStringLiteral("No session data to upload"));
    QVERIFY(!m_dialog->isVisible());
}

void TestUploadSessionData::nothingCheckedWarns()
{
    bool stayedOpen = false;
    open([&] {
        // Checking all and then unchecking all runs both buttons and still ends with nothing
        // checked.
        m_dialog->selectAllButtonClicked();
        m_dialog->deSelectAllButtonClicked();
        clickNext();
        // Noted while the dialog is up, because open() rejects it right after these steps.
        stayedOpen = m_dialog->isVisible();
    });
    QVERIFY(stayedOpen);
    QCOMPARE(m_prompt->texts(), QStringList{"No session selected to upload"});
    QVERIFY(!m_dialog->customization()->isVisible());
}

void TestUploadSessionData::rosterFileCheck_data()
{
    QTest::addColumn<unsigned int>("type");
    QTest::addColumn<QString>("rosterFile"); // written into the course first; empty: none
    QTest::addColumn<QString>("box");
    QTest::newRow("general never checks") << 1u << "" << "";
    // Must come before the row that writes MoodleRoster.txt: the file stays in the shared course
    // and would satisfy this check too.
    QTest::newRow("moodle without its roster") << 6u << "" << "File MoodleRoster.txt not found";
    QTest::newRow("moodle with its roster") << 6u << "MoodleRoster.txt" << "";
    QTest::newRow("canvas without its roster") << 4u << "" << "File roster_canvas.csv not found";
}

void TestUploadSessionData::rosterFileCheck()
{
    QFETCH(unsigned int, type);
    QFETCH(QString, rosterFile);
    QFETCH(QString, box);
    m_settings->setLMS(type);
    if (!rosterFile.isEmpty()) {
        QFile file(m_course.coursePath() + QLatin1Char('/') + rosterFile);
        // Opening for writing creates an empty file, which is enough: the check asks whether the
        // roster is there, not what it holds.
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    open([&] {
        // A readable session: the unreadable record has a box of its own.
        int row = 0;
        // If row 0 is unreadable and row 1 is not, this stops at row 1. It needs at least one
        // readable session, as item() is null past the last row.
        while (table()->item(row, 1)->text() == QLatin1String("Unreadable record"))
            ++row;
        table()->item(row, 0)->setCheckState(Qt::Checked);
        clickNext();
    });
    if (box.isEmpty()) {
        QVERIFY(m_prompt->asked().isEmpty());
        QVERIFY(m_dialog->customization()->isVisible());
        // The gradebook is disabled while the options are up and must come back on every way out,
        // here by Cancel.
        QVERIFY(!m_gradebook->isEnabled());
        m_dialog->customization()->buttonBox->button(QDialogButtonBox::Cancel)->click();
        QVERIFY(m_gradebook->isEnabled());
        QCOMPARE(m_started, 0);
    } else {
        QCOMPARE(m_prompt->asked().size(), 1);
        QVERIFY(m_prompt->asked().first().text.contains(box));
        QVERIFY(!m_dialog->customization()->isVisible());
    }
}

void TestUploadSessionData::sortedTableSelectsByListPosition()
{
    QString second;
    QStringList checked;
    open([&] {
        // Sorting can make row numbers differ from list positions, so a dialog that took the row
        // for the position would return wrong keys.
        table()->sortByColumn(1, Qt::AscendingOrder);
        second = table()->item(1, 0)->text();
        table()->item(1, 0)->setCheckState(Qt::Checked);
        checked << second;
        for (int row : {0, 2}) {
            table()->item(row, 0)->setCheckState(Qt::Checked);
            checked << table()->item(row, 0)->text();
        }
        clickNext();
    });
    QMap<int, QStringList> expected;
    // Rows were checked in the order 1, 0, 2, but the map is keyed by list position, so that order
    // does not matter.
    for (const QString &name : qAsConst(checked))
        expected.insert(positionOf(name), {name});
    QVERIFY(!expected.contains(-1));
    QCOMPARE(m_dialog->selectedSessions(), expected);
    // Two sessions of one name would share the first one's position and leave fewer than three
    // keys. An unreadable record among the three rows would be left out as well.
    QCOMPARE(m_dialog->selectedSessions().size(), 3);
    // open() closes only the choice; the options window it led to is still up.
    m_dialog->customization()->reject();
}

void TestUploadSessionData::reopeningShowsEveryRowUnchecked()
{
    open([&] {
        m_dialog->selectAllButtonClicked();
        clickNext();
    });
    m_dialog->customization()->uploadButtonClicked();
    QCOMPARE(m_started, 1);
    // Stays -1 if the steps never run, so the final comparison with 0 cannot pass by default.
    int checkedRows = -1;
    open([&] {
        checkedRows = 0;
        for (int row = 0; row < table()->rowCount(); ++row)
            checkedRows += table()->item(row, 0)->checkState() == Qt::Checked;
    });
    QCOMPARE(checkedRows, 0);
}

void TestUploadSessionData::optionsDefaultAndKeptChoices()
{
    open([&] {
        m_dialog->selectAllButtonClicked();
        clickNext();
    });
    UploadCustomization *options = m_dialog->customization();
    QCOMPARE(options->windowTitle(), QStringLiteral("Upload Scores to LMS"));
    QCOMPARE(options->buttonBox->button(QDialogButtonBox::Ok)->text(), QStringLiteral("Upload"));
    // Each starting value is the opposite of, or outside, what is expected, so a value
    // getUserInputs() failed to write would show.
    bool lastName = false, firstName = false, studentId = false, remoteId = false;
    int entryMode = -1, pointsMode = -1;
    options->getUserInputs(lastName, firstName, studentId, remoteId, entryMode, pointsMode);
    QVERIFY(lastName && firstName && studentId && remoteId);
    QCOMPARE(entryMode, 0);
    QCOMPARE(pointsMode, 0);

    // Changed and then cancelled: the choices must outlast the Cancel and still be set when the
    // same window comes up again.
    options->aggregateButton->click();
    options->bothButton->click();
    options->buttonBox->button(QDialogButtonBox::Cancel)->click();
    QVERIFY(m_gradebook->isEnabled());
    open([&] {
        m_dialog->selectAllButtonClicked();
        clickNext();
    });
    QVERIFY(options->aggregateButton->isChecked());
    QVERIFY(options->bothButton->isChecked());
    options->buttonBox->button(QDialogButtonBox::Ok)->click();
    QCOMPARE(m_started, 1);
    QVERIFY(m_gradebook->isEnabled());
    // Row 0 is the header. With all four identity options on, its first four columns name the
    // student, so mid(4) leaves the scores: one aggregate pair instead of columns for each
    // session. A missing row gives an empty list and a failed comparison, not a crash.
    const QStringList header = m_dialog->scoreRows().value(0);
    QCOMPARE(header.mid(4), QStringList({"Aggregate_Performance", "Aggregate_Participation"}));
    // Every chosen session but the unreadable record, which the picker left
    // out and said so.
    QCOMPARE(m_dialog->selectedSessions().size(), 3);
    QCOMPARE(m_dialog->sessionInfo().size(), m_dialog->selectedSessions().size());
    QVERIFY(m_prompt->texts().last().startsWith(QStringLiteral("1 chosen session(s) cannot be read")));
}

void TestUploadSessionData::backReopensTheChoice()
{
    int reopened = 0;
    // Going back triggers the gradebook's own upload action instead of showing the choice
    // directly, so the trigger is what gets counted.
    connect(m_actions->actions.value(ActionList::GradebookUploadScores), &QAction::triggered, this,
            [&] { ++reopened; });
    open([&] {
        table()->item(0, 0)->setCheckState(Qt::Checked);
        clickNext();
    });
    m_dialog->customization()->backButton->click();
    QCOMPARE(reopened, 1);
    QVERIFY(m_gradebook->isEnabled());
    QVERIFY(!m_dialog->customization()->isVisible());
    QCOMPARE(m_started, 0);
}

void TestUploadSessionData::reportNumbersRowsAndForgetsEarlierOnes()
{
    // Portuguese figures, whatever the locale the test runs under.
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    // A failed QCOMPARE returns from the function at once; the guard puts the old locale back even
    // then, so later tests do not inherit it.
    const auto restore = qScopeGuard([before] { QLocale::setDefault(before); });
    TransmissionReport report(m_gradebook.get());
    report.issueRows = {{"7", "Student(s) not enrolled in LMS", "C1", "Quiz", "s1", "2.00"},
                        {"9", "Uploaded score is greater than points possible", "C1", "Quiz", "s2", "12.00"},
                        {"3", "Not sent", "C1"}};
    report.loadTable();
    QCOMPARE(report.table->rowCount(), 3);
    QCOMPARE(report.table->columnCount(), 6);
    QCOMPARE(report.table->horizontalHeaderItem(3)->text(), QStringLiteral("Tallyvox Session"));
    // The report's own numbers from 1, whatever the rows' numbers within their replies.
    for (int r = 0; r < 3; ++r)
        QCOMPARE(report.table->item(r, 0)->text(), QString::number(r + 1));
    // Scores come in the C form and are shown in the interface language's.
    QCOMPARE(report.table->item(1, 5)->text(), QStringLiteral("12,00"));
    QCOMPARE(report.table->item(0, 5)->text(), QStringLiteral("2,00"));
    // Its tool tip, which shows a cut cell whole, in the same form.
    QCOMPARE(report.table->item(1, 5)->toolTip(), QStringLiteral("12,00"));
    QCOMPARE(report.table->item(1, 1)->toolTip(), QStringLiteral("Uploaded score is greater than points possible"));
    // The third row was given three cells of six; the missing ones must still exist as empty
    // items, or item() would be null here.
    QCOMPARE(report.table->item(2, 4)->text(), QString());
    QVERIFY(!(report.table->item(0, 1)->flags() & Qt::ItemIsEditable));

    // Loading again replaces the rows instead of adding to them: three become one, then none once
    // the list is cleared.
    report.issueRows = {{"1", "Generic Error", "", "", "", ""}};
    report.loadTable();
    QCOMPARE(report.table->rowCount(), 1);
    QCOMPARE(report.table->item(0, 1)->text(), QStringLiteral("Generic Error"));
    report.issueRows.clear();
    report.loadTable();
    QCOMPARE(report.table->rowCount(), 0);
}

void TestUploadSessionData::reportShowsItsHeadersWhole_data()
{
    InstalledCatalogue::addRows();
}

// "Problema de tra…": every column kept its English width.
void TestUploadSessionData::reportShowsItsHeadersWhole()
{
    QFETCH(QString, catalogue);
    // Installed before the report is built, so its headers are in that language from the start,
    // and kept alive until the test ends.
    InstalledCatalogue language(catalogue);
    QVERIFY(language.loaded());
    TransmissionReport report(m_gradebook.get());
    report.issueRows = {{"1", "Student(s) not enrolled in LMS", "C1", "Quiz", "s1", "2.00"}};
    report.loadTable();
    report.show();
    // Cut texts are judged against real column widths, which are settled only once the window is
    // laid out and shown.
    QVERIFY(QTest::qWaitForWindowExposed(&report));
    const QList<TextFit::Cut> cuts = TextFit::cutTexts(&report);
    QVERIFY2(cuts.isEmpty(), qPrintable(TextFit::describe(cuts)));
    // A language change while shown keeps them whole too.
    language.remove();
    // Widgets learn of a language change through events, so these must be delivered before the
    // texts are measured again.
    QCoreApplication::processEvents();
    const QList<TextFit::Cut> afterChange = TextFit::cutTexts(&report);
    QVERIFY2(afterChange.isEmpty(), qPrintable(TextFit::describe(afterChange)));
}

QTEST_MAIN(TestUploadSessionData)
#include "tst_uploadsessiondata.moc"
