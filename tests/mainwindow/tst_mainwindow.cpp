/*
 * Drives a main window through a rig built afresh for every test and checks what can be seen from
 * outside: enabled actions, the stored course selection, files on disk, signals and questions
 * asked. A test prepares folders and files, acts through the window or one of its actions, then
 * reads the outcome back through the rig. Questions arrive by two routes. The window's own boxes
 * are recorded in its boxes list and answered by its answer callback, which has to be set before
 * the step that raises a box, while other messages are recorded by the scripted prompt. Tests with
 * a matching _data function run once per row, each time with a new window and folder.
 */
#include "mainwindowfixture.h"

#include "support/fatalexitcatcher.h"
#include "support/filesizelimit.h"
#include "support/scriptedprompt.h"
#include "ui_mainwindow.h"

#include <QFile>
#include <QFileInfo>
#include <QAbstractItemView>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QStatusBar>
#include <QtTest>

namespace {

// A file that cannot be opened yields the marker "<missing>" instead of an empty array, so a
// failed comparison tells an absent file from an empty one.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// WriteOnly truncates, so an existing file is replaced, and a short write counts as failure. QFile
// does not create parent folders, so the target folder has to exist first. The file is closed when
// the function returns, before the caller hands the path to the window.
bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// A legacy session file of one multiple-choice question.
QByteArray legacyFile(const QString &remote)
{
    // The marker %1 is the only placeholder and the literal supplies the "#" before it, so callers
    // pass the remote's number without one: "0000000A" gives a last row that begins "#0000000A,".
    return QStringLiteral("Scoring,Performance = -1,Participation = 1,Min Reply = 0,Min Correct = 0,\"\"\n"
                          "Question, , , \"Question 1|MC|16\", Score, Final Answer Time, Number of Attempts, First "
                          "Response, Time, \n"
                          "Start Time, , , 10:00:00, , , , , ,\n"
                          "Stop Time, , ,10:01:00, , , , , ,\n"
                          "Correct Answer, , ,B, , , , , ,\n"
                          "Response B, , ,1,1.50, , , , ,\n"
                          "#%1,\"\", 2.5,B,1.50,3.00,1,B,3.00,\n")
        .arg(remote)
        .toUtf8();
}

// Sets the modification time explicitly, because files written one after another may end up with
// equal or barely different times. setFileTime() needs an open file, and ReadWrite keeps the
// contents where WriteOnly would empty them. If the file cannot be opened the time stays as it was
// and nothing is reported.
void setModified(const QString &path, const QDateTime &when)
{
    QFile file(path);
    if (file.open(QIODevice::ReadWrite))
        file.setFileTime(when, QFileDevice::FileModificationTime);
}

} // namespace

// Qt Test finds the tests as private slots, so a new test has to be declared in that section to
// run at all. It calls init() and cleanup() around each test function and each data row, and uses
// a slot ending in _data only to fill the table of the slot it is named after.
class TestMainWindowCourses : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void constructionState();
    void getActionGivesTheThreeActions();
    void selectingACourseWritesItEverywhere();
    void startActionsFollowTheStandbyStage();
    void notAPlainNameSelectsNothing();
    void rename_data();
    void rename();
    void renameOfAMissingFolderFailsAndChangesNothing();
    void renameCourseInCourseListSelectsTheNewName();
    void noLegacyFilesNoBox();
    void stopAndCloseConvertsNothingAndAsksAgain();
    void convertFilesConvertsAndRenames();
    void failedConversionRenamesNothing();
    void existingRecordIsNeverOverwritten();
    void scanStages_data();
    void scanStages();
    void frequencyConflict_data();
    void frequencyConflict();
    void frequencyConflictWhileHiddenAsksNothing();
    void visibilityDecidesTheStartActions();
    void closingTheWindowQuits();
    void keysStopAtTheWindow();
    void resumeHandsOverTheLoans();
    void resumeWithoutRecordSaysSoAndStartsAnyway();
    void resumeOfADamagedRecordSaysItIsDamaged();
    void courseSelectionOnAFullDiskKeepsOptionsAndSaysSo();
    void helpLinks_data();
    void helpLinks();
    void userGuideOnlyWhenPresent();
    void historyNamesNewestFirst();

private:
    // Members are destroyed in reverse order of declaration, which would take the prompt away
    // before the rig. cleanup() therefore releases both by hand in the opposite order.
    std::unique_ptr<MainWindowRig> rig;
    std::unique_ptr<ScriptedPrompt> prompt;
};

// The prompt is created first, so it already exists while the rig builds the window.
void TestMainWindowCourses::init()
{
    prompt.reset(new ScriptedPrompt);
    rig.reset(new MainWindowRig);
}

// The rig goes first, so the prompt is still there while the window is torn down. Qt Test also
// calls cleanup() after a failed test, so the next one does not inherit its window or prompt.
void TestMainWindowCourses::cleanup()
{
    rig.reset();
    prompt.reset();
}

// Checks the window before any course is selected, any scan stage is set or the window is shown.
void TestMainWindowCourses::constructionState()
{
    TestMainWindow &window = *rig->window;
    Ui_MainWindow *ui = window.form();
    QCOMPARE(window.windowTitle(), QStringLiteral("Tallyvox Base Firmware Utility 1.0.3"));
    QCOMPARE(window.minimumSize(), QSize(372, 372));
    QCOMPARE(window.maximumSize(), QSize(372, 372));
    // The lists are compared in order, so adding, removing or moving an entry in the File menu
    // needs a change here too.
    QCOMPARE(ui->menuFile->actions(),
             (QList<QAction *>{rig->action(ActionList::AboutApplication), rig->action(ActionList::CloseApplication)}));
    QCOMPARE(ui->checkForUpdate->defaultAction(), rig->action(ActionList::CheckForUpdate));
    QCOMPARE(ui->updateFirmware->defaultAction(), rig->action(ActionList::UpdateFirmware));
    QVERIFY(!rig->action(ActionList::ShowHideChart)->isEnabled());
    QVERIFY(!ui->actionStart_Session->isEnabled());
    QVERIFY(!ui->actionResume_Session->isEnabled());
    QVERIFY(!ui->actionStatistics->isVisible());
    // isHidden() is used because the window has not been shown: isVisible() would be false for its
    // child widgets whether or not they were hidden on purpose. QAction::isVisible() above does
    // not depend on the window being shown.
    QVERIFY(ui->labelBurnFlash->isHidden());
    QVERIFY(ui->progressBar->isHidden());
    QVERIFY(window.statusBar()->isHidden());
    // The button ids are the character codes of the channel letters, so the checked id can be read
    // directly as a letter. A checkedId() of -1 means that no button in the group is checked yet.
    QCOMPARE(ui->frequency1->id(ui->f1C), int('C'));
    QCOMPARE(ui->frequency2->id(ui->f2A), int('A'));
    QCOMPARE(ui->frequency1->checkedId(), -1);
    QCOMPARE(window.getScanStatus(), 0u);
    QVERIFY(!window.isCourseSelected());
    // Nothing in the window lists courses.
    QVERIFY(window.findChildren<QAbstractItemView *>().isEmpty());
}

void TestMainWindowCourses::getActionGivesTheThreeActions()
{
    TestMainWindow &window = *rig->window;
    QCOMPARE(window.getAction(MainWindow::StartNewSession), window.form()->actionStart_Session);
    QCOMPARE(window.getAction(MainWindow::CheckForUpdate), window.form()->actionCheck_for_Updates);
    QCOMPARE(window.getAction(MainWindow::OpenGradebook), window.form()->actionOpen_ledgero);
    // The value 7 matches none of the three menu entries. The window has to return null and log
    // the error rather than end the program. The cast is needed because QCOMPARE wants the same
    // type on both sides.
    QCOMPARE(window.getAction(MainWindow::ActionMenu(7)), static_cast<QAction *>(nullptr));
    QVERIFY(rig->folder.read(QStringLiteral("errorlog.txt"))
                .contains("Fatal: MainWindow::getAction(): Fatal error index in getAction(ActionMenu)"));
}

void TestMainWindowCourses::selectingACourseWritesItEverywhere()
{
    QVERIFY(rig->makeCourse(QStringLiteral("Math")));
    // Options.csv starts with another course and an extra line. The comparison below expects a
    // single line, which shows that the file is replaced as a whole and not appended to or
    // patched.
    QVERIFY(rig->folder.write(QStringLiteral("Classes/Options.csv"), "\"SelectedClass\",\"Old\"\nmore\n"));
    rig->window->courseChanged(QStringLiteral("Math"));

    // One selection has to reach the settings object, the persistent store and Options.csv, and
    // also enable the actions that need a course. The empty box list shows that a folder without
    // legacy files raises no question.
    QCOMPARE(rig->settings->getCurrentCoursePath(), rig->coursePath(QStringLiteral("Math")));
    QCOMPARE(rig->store->value(QStringLiteral("lastCourseUsed")).toString(), QStringLiteral("Math"));
    QCOMPARE(rig->folder.read(QStringLiteral("Classes/Options.csv")), QByteArray("\"SelectedClass\",\"Math\"\n"));
    QVERIFY(rig->window->isCourseSelected());
    QVERIFY(rig->action(ActionList::CourseSettings)->isEnabled());
    QVERIFY(rig->action(ActionList::LoanClickerAction)->isEnabled());
    QVERIFY(rig->window->form()->actionDelete_Course->isEnabled());
    QVERIFY(rig->window->form()->actionOpen_ledgero->isEnabled());
    QVERIFY(rig->window->boxes.isEmpty());

    // A name of nothing but spaces must not overwrite the remembered course.
    rig->window->courseChanged(QStringLiteral("   "));
    QCOMPARE(rig->store->value(QStringLiteral("lastCourseUsed")).toString(), QStringLiteral("Math"));

    // Clearing the flag has to switch off the same four actions that the selection switched on.
    rig->window->setCourseSelected(false);
    QVERIFY(!rig->action(ActionList::CourseSettings)->isEnabled());
    QVERIFY(!rig->action(ActionList::LoanClickerAction)->isEnabled());
    QVERIFY(!rig->window->form()->actionDelete_Course->isEnabled());
    QVERIFY(!rig->window->form()->actionOpen_ledgero->isEnabled());
}

void TestMainWindowCourses::startActionsFollowTheStandbyStage()
{
    QVERIFY(rig->makeCourse(QStringLiteral("Math")));
    rig->window->courseChanged(QStringLiteral("Math"));
    // A selected course alone is not enough to start a session; the standby stage is needed as
    // well.
    QVERIFY(!rig->window->form()->actionStart_Session->isEnabled());
    rig->window->setScanStatus(MainWindow::ScanStandby);
    QVERIFY(rig->window->form()->actionStart_Session->isEnabled());
    QVERIFY(rig->window->form()->actionResume_Session->isEnabled());
    // Marking the course as selected again during standby must not switch the start action off.
    rig->window->setCourseSelected(true);
    QVERIFY(rig->window->form()->actionStart_Session->isEnabled());
}

void TestMainWindowCourses::notAPlainNameSelectsNothing()
{
    FatalExitCatcher exits;
    // Seen from the Classes folder, "../x" leads to this folder, which exists and has a
    // SessionData subfolder like a real course. The refusal must therefore come from the name
    // itself, not from a folder that could not be found.
    QVERIFY(QDir(rig->folder.path()).mkpath(QStringLiteral("x/SessionData")));
    rig->window->courseChanged(QStringLiteral("../x"));
    QVERIFY(!exits.fired());
    QVERIFY(!rig->window->isCourseSelected());
    QVERIFY(rig->settings->getCurrentCoursePath().isEmpty());
    QVERIFY(!rig->store->contains(QStringLiteral("lastCourseUsed")));
}

void TestMainWindowCourses::rename_data()
{
    QTest::addColumn<QString>("oldName");
    QTest::addColumn<QString>("newName");
    // The expected return values are 0 for success, -2 for a new name that is already taken and -3
    // for an old or new name that is not accepted. The code -1, for a missing source folder, has
    // its own test below.
    QTest::addColumn<int>("result");
    // The folder names are listed in name order, because the test reads them back sorted that way.
    QTest::addColumn<QStringList>("coursesAfter");
    // An empty string means that no course may be selected after the call.
    QTest::addColumn<QString>("selected");
    const QString longName(255, QLatin1Char('p'));
    QTest::newRow("valid") << "Math" << "Physics" << 0 << QStringList{"Chem", "Physics"} << "Physics";
    // This row and the 256-byte row below fix the limit from both sides: 255 is accepted, 256 is
    // refused.
    QTest::newRow("255 bytes") << "Math" << longName << 0 << QStringList{"Chem", longName} << longName;
    QTest::newRow("taken") << "Math" << "Chem" << -2 << QStringList{"Chem", "Math"} << "";
    QTest::newRow("parent folder") << "Math" << "../x" << -3 << QStringList{"Chem", "Math"} << "";
    QTest::newRow("subfolder") << "Math" << "Chem/Math" << -3 << QStringList{"Chem", "Math"} << "";
    QTest::newRow("256 bytes") << "Math" << QString(256, QLatin1Char('p')) << -3 << QStringList{"Chem", "Math"} << "";
    // Only 128 characters, but U+00E9 takes two bytes in UTF-8, so the name is 128 * 2 = 256 bytes
    // long. It is refused although it is far below 255 characters, so the length has to be counted
    // in encoded bytes.
    QTest::newRow("256 bytes in UTF-8") << "Math" << QString(128, QChar(0xE9)) << -3 << QStringList{"Chem", "Math"}
                                        << "";
    // The old name resolves to the existing Math folder, so checking only that the source exists
    // would let it through. It has to be refused for leaving the Classes folder and coming back.
    QTest::newRow("old name outside") << "../Classes/Math" << "Bio" << -3 << QStringList{"Chem", "Math"} << "";
    // A change of letter case goes through a temporary name and selects nothing.
    QTest::newRow("letter case") << "Math" << "MATH" << 0 << QStringList{"Chem", "MATH"} << "";
}

// Both courses exist for every row, so "Chem" can serve as the taken name and as a bystander that
// must survive. Each row then checks the return code, the folders, the session record and the
// selection.
void TestMainWindowCourses::rename()
{
    QFETCH(QString, oldName);
    QFETCH(QString, newName);
    QFETCH(int, result);
    QFETCH(QStringList, coursesAfter);
    QFETCH(QString, selected);
    QVERIFY(rig->makeCourse(QStringLiteral("Math")));
    QVERIFY(rig->makeCourse(QStringLiteral("Chem")));
    // This record shows that the folder was moved with its contents and not replaced by a new,
    // empty one.
    QVERIFY(rig->folder.write(QStringLiteral("Classes/Math/SessionData/L2601011000.xml"), "<ssn/>"));

    QCOMPARE(rig->window->safeRename(oldName, newName), result);

    QDir classes(rig->folder.filePath(QStringLiteral("Classes")));
    QCOMPARE(classes.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name), coursesAfter);
    // "../x" taken from Classes would land here, so the refused row must not have created or moved
    // anything outside the course folder.
    QVERIFY(!QFileInfo::exists(rig->folder.filePath(QStringLiteral("x"))));
    // The course's records travel with it.
    const QString moved = result == 0 ? newName : QStringLiteral("Math");
    QCOMPARE(rig->folder.read(QStringLiteral("Classes/") + moved + QStringLiteral("/SessionData/L2601011000.xml")),
             QByteArray("<ssn/>"));
    // Covers the refused rows and the change of letter case, which succeeds but leaves the
    // selection to the caller. For the other rows the new name has to appear in settings, store
    // and Options.csv alike.
    if (selected.isEmpty()) {
        QVERIFY(!rig->window->isCourseSelected());
    } else {
        QCOMPARE(rig->settings->getCurrentCoursePath(), rig->coursePath(selected));
        QCOMPARE(rig->store->value(QStringLiteral("lastCourseUsed")).toString(), selected);
        QCOMPARE(rig->folder.read(QStringLiteral("Classes/Options.csv")),
                 QStringLiteral("\"SelectedClass\",\"%1\"\n").arg(selected).toUtf8());
    }
}

// Both the ordinary path and the one for a change of letter case have to report -1 when the source
// folder does not exist, without a fatal exit and without leaving a new folder behind.
void TestMainWindowCourses::renameOfAMissingFolderFailsAndChangesNothing()
{
    FatalExitCatcher exits;
    QVERIFY(rig->makeCourse(QStringLiteral("Chem")));
    QCOMPARE(rig->window->safeRename(QStringLiteral("Math"), QStringLiteral("Physics")), -1);
    // The names differ only in case, so this reaches the route that works through a temporary
    // name. No trace of that name may remain in the listing below.
    QCOMPARE(rig->window->safeRename(QStringLiteral("math"), QStringLiteral("Math")), -1);
    QVERIFY(!exits.fired());
    QCOMPARE(QDir(rig->folder.filePath(QStringLiteral("Classes"))).entryList(QDir::Dirs | QDir::NoDotAndDotDot),
             QStringList{"Chem"});
}

// The folder already carries the new name here, as it does after safeRename() has changed only the
// letter case. That call selects nothing, and this one completes the step by writing the new name
// to all three places.
void TestMainWindowCourses::renameCourseInCourseListSelectsTheNewName()
{
    QVERIFY(rig->makeCourse(QStringLiteral("MATH")));
    QCOMPARE(rig->window->renameCourseInCourseList(QStringLiteral("Math"), QStringLiteral("MATH")), 0);
    QCOMPARE(rig->settings->getCurrentCoursePath(), rig->coursePath(QStringLiteral("MATH")));
    QCOMPARE(rig->store->value(QStringLiteral("lastCourseUsed")).toString(), QStringLiteral("MATH"));
    QCOMPARE(rig->folder.read(QStringLiteral("Classes/Options.csv")), QByteArray("\"SelectedClass\",\"MATH\"\n"));
    QVERIFY(rig->window->isCourseSelected());
}

// An .xml record and a .csv file whose name does not look like a session's are both present, and
// neither may trigger the offer to convert. Matching on the extension alone would raise a box for
// notes.csv.
void TestMainWindowCourses::noLegacyFilesNoBox()
{
    QVERIFY(rig->makeCourse(QStringLiteral("Math")));
    QVERIFY(rig->folder.write(QStringLiteral("Classes/Math/SessionData/L2601011000.xml"), "<ssn/>"));
    QVERIFY(rig->folder.write(QStringLiteral("Classes/Math/SessionData/notes.csv"), "x"));
    rig->window->courseChanged(QStringLiteral("Math"));
    QVERIFY(rig->window->boxes.isEmpty());
    QVERIFY(rig->window->form()->actionDelete_Course->isEnabled());
}

// Neither refusing the conversion nor closing the box may touch the data. As the .csv file stays
// in place, selecting the same course again has to ask again.
void TestMainWindowCourses::stopAndCloseConvertsNothingAndAsksAgain()
{
    QVERIFY(rig->makeCourse(QStringLiteral("Math")));
    const QString data = rig->coursePath(QStringLiteral("Math")) + QStringLiteral("/SessionData/");
    QVERIFY(writeFile(data + QStringLiteral("L1402101030.csv"), legacyFile(QStringLiteral("0000000A"))));
    // The callback returns the text of the button to press. An empty string, used further down,
    // stands for a box closed without a choice.
    rig->window->answer = [](const TestMainWindow::Box &) { return QStringLiteral("Stop and Close"); };

    rig->window->courseChanged(QStringLiteral("Math"));
    // The box has been recorded by the time courseChanged() returns, so the result can be checked
    // without running an event loop.
    QCOMPARE(rig->window->boxes.size(), 1);
    const TestMainWindow::Box box = rig->window->boxes.first();
    QCOMPARE(box.title, QStringLiteral("Tallyvox Base Firmware Utility 1.0.3"));
    QVERIFY(box.text.startsWith(QStringLiteral("You are using data from an older version of Tallyvox.")));
    QVERIFY(box.text.contains(QStringLiteral("click \"Convert Files\" to convert")));
    QCOMPARE(box.buttons, (QStringList{"Convert Files", "Stop and Close"}));
    QCOMPARE(box.icon, QMessageBox::Question);
    QVERIFY(QFileInfo::exists(data + QStringLiteral("L1402101030.csv")));
    QVERIFY(!QFileInfo::exists(data + QStringLiteral("L1402101030.xml")));
    // The course is selected all the same.
    QVERIFY(rig->window->form()->actionDelete_Course->isEnabled());

    rig->window->answer = [](const TestMainWindow::Box &) { return QString(); }; // closed
    rig->window->courseChanged(QStringLiteral("Math"));
    QCOMPARE(rig->window->boxes.size(), 2);
    QVERIFY(!QFileInfo::exists(data + QStringLiteral("L1402101030.xml")));
}

// A successful conversion leaves three files for each session: the .xml record, a .raw copy and
// the source renamed to .bak. With no .csv left, selecting the course again stays silent.
void TestMainWindowCourses::convertFilesConvertsAndRenames()
{
    QVERIFY(rig->makeCourse(QStringLiteral("Math")));
    const QString data = rig->coursePath(QStringLiteral("Math")) + QStringLiteral("/SessionData/");
    QVERIFY(writeFile(data + QStringLiteral("L1402101030.csv"), legacyFile(QStringLiteral("0000000A"))));
    QVERIFY(writeFile(data + QStringLiteral("L1403111130.csv"), legacyFile(QStringLiteral("0000000B"))));
    // One callback serves both boxes. The question offers "Convert Files" and gets it; the result
    // box offers only "OK" and gets that.
    rig->window->answer = [](const TestMainWindow::Box &box) {
        return box.buttons.contains(QStringLiteral("Convert Files")) ? QStringLiteral("Convert Files")
                                                                      : QStringLiteral("OK");
    };

    rig->window->courseChanged(QStringLiteral("Math"));
    QCOMPARE(rig->window->boxes.size(), 2);
    const TestMainWindow::Box result = rig->window->boxes.at(1);
    QCOMPARE(result.text, QStringLiteral("Your data has been converted successfully."));
    QCOMPARE(result.buttons, QStringList{"OK"});
    QCOMPARE(result.icon, QMessageBox::Information);
    for (const QString &name : {QStringLiteral("L1402101030"), QStringLiteral("L1403111130")}) {
        QVERIFY2(QFileInfo::exists(data + name + QStringLiteral(".xml")), qPrintable(name));
        QVERIFY(QFileInfo::exists(data + name + QStringLiteral(".raw")));
        QVERIFY(QFileInfo::exists(data + name + QStringLiteral(".bak")));
        QVERIFY(!QFileInfo::exists(data + name + QStringLiteral(".csv")));
    }
    // The second file was written for remote 0000000B, so finding that id here shows that each
    // record was made from its own source and not from the first file twice.
    QVERIFY(readFile(data + QStringLiteral("L1403111130.xml")).contains("id=\"#0000000B\""));

    // Nothing left to convert: no box the next time.
    rig->window->courseChanged(QStringLiteral("Math"));
    QCOMPARE(rig->window->boxes.size(), 2);
}

// Renaming has to wait until every file has been converted. One failure leaves all sources under
// their .csv names, including the one whose record was already written, so the conversion can be
// tried again.
void TestMainWindowCourses::failedConversionRenamesNothing()
{
    QVERIFY(rig->makeCourse(QStringLiteral("Math")));
    const QString data = rig->coursePath(QStringLiteral("Math")) + QStringLiteral("/SessionData/");
    QVERIFY(writeFile(data + QStringLiteral("L1403111130.csv"), legacyFile(QStringLiteral("0000000B"))));
    QVERIFY(writeFile(data + QStringLiteral("L1402101030.csv"), legacyFile(QStringLiteral("0000000A"))));
    // Files are converted newest first, so these times decide the order: L1403111130 is dated now
    // and succeeds, then L1402101030, dated 30 days back, fails. In the reverse order the failure
    // would come first and the check for the newer record below could not be relied on.
    setModified(data + QStringLiteral("L1403111130.csv"), QDateTime::currentDateTime());
    setModified(data + QStringLiteral("L1402101030.csv"), QDateTime::currentDateTime().addDays(-30));
    // The older file's copy cannot be written: a folder holds its name.
    QVERIFY(QDir(data).mkdir(QStringLiteral("L1402101030.raw")));
    rig->window->answer = [](const TestMainWindow::Box &box) {
        return box.buttons.contains(QStringLiteral("Convert Files")) ? QStringLiteral("Convert Files")
                                                                      : QStringLiteral("OK");
    };

    rig->window->courseChanged(QStringLiteral("Math"));
    QCOMPARE(rig->window->boxes.size(), 2);
    const TestMainWindow::Box result = rig->window->boxes.at(1);
    QVERIFY(result.text.startsWith(QStringLiteral("Your data conversion was not successful.")));
    QVERIFY(result.text.contains(QStringLiteral("<a href='http://support.tallyvox.com'>support.tallyvox.com</a>")));
    QCOMPARE(result.buttons, QStringList{"OK"});
    // The newer file went first and keeps its record; both keep their names.
    QVERIFY(QFileInfo::exists(data + QStringLiteral("L1403111130.xml")));
    QVERIFY(!QFileInfo::exists(data + QStringLiteral("L1402101030.xml")));
    QVERIFY(QFileInfo::exists(data + QStringLiteral("L1403111130.csv")));
    QVERIFY(QFileInfo::exists(data + QStringLiteral("L1402101030.csv")));
    QVERIFY(!QFileInfo::exists(data + QStringLiteral("L1403111130.bak")));
}

// A record that is already there counts as converted: it keeps its bytes, the run still reports
// success and the source is still renamed. Otherwise a repeated conversion would wipe out later
// edits.
void TestMainWindowCourses::existingRecordIsNeverOverwritten()
{
    QVERIFY(rig->makeCourse(QStringLiteral("Math")));
    const QString data = rig->coursePath(QStringLiteral("Math")) + QStringLiteral("/SessionData/");
    QVERIFY(writeFile(data + QStringLiteral("L1402101030.csv"), legacyFile(QStringLiteral("0000000A"))));
    // The content differs from anything the legacy file would produce, so an overwritten record
    // cannot pass the comparison.
    const QByteArray edited("<ssn perf=\"7\"><p idx=\"1\" qn=\"edited\"/></ssn>\n");
    QVERIFY(writeFile(data + QStringLiteral("L1402101030.xml"), edited));
    rig->window->answer = [](const TestMainWindow::Box &box) {
        return box.buttons.contains(QStringLiteral("Convert Files")) ? QStringLiteral("Convert Files")
                                                                      : QStringLiteral("OK");
    };
    rig->window->courseChanged(QStringLiteral("Math"));
    QCOMPARE(readFile(data + QStringLiteral("L1402101030.xml")), edited);
    QCOMPARE(rig->window->boxes.at(1).text, QStringLiteral("Your data has been converted successfully."));
    // The source is kept under its ".bak" name.
    QCOMPARE(readFile(data + QStringLiteral("L1402101030.bak")), legacyFile(QStringLiteral("0000000A")));
}

// Each row gives a stage and the state of four controls after it. The test first sets these
// controls to known values, so a changed value can only come from the stage. The rows for 13 and
// 17 expect exactly those starting values, and that is how "changes nothing" is recognised.
void TestMainWindowCourses::scanStages_data()
{
    QTest::addColumn<bool>("course");
    QTest::addColumn<int>("stage");
    QTest::addColumn<bool>("start");
    QTest::addColumn<bool>("resume");
    QTest::addColumn<bool>("deleteCourse");
    QTest::addColumn<bool>("settings");
    // Before each stage: start and resume enabled, delete and settings off.
    QTest::newRow("0 with course") << true << 0 << false << false << true << true;
    QTest::newRow("0 without course") << false << 0 << false << false << false << false;
    QTest::newRow("12 with course") << true << 12 << false << false << true << true;
    QTest::newRow("14 with course") << true << 14 << true << true << true << true;
    // The same stage that enables everything with a course has to switch start and resume off
    // without one.
    QTest::newRow("14 without course") << false << 14 << false << false << false << false;
    QTest::newRow("13 changes nothing") << true << 13 << true << true << false << false;
    QTest::newRow("17 changes nothing") << true << 17 << true << true << false << false;
}

void TestMainWindowCourses::scanStages()
{
    QFETCH(bool, course);
    QFETCH(int, stage);
    QFETCH(bool, start);
    QFETCH(bool, resume);
    QFETCH(bool, deleteCourse);
    QFETCH(bool, settings);
    Ui_MainWindow *ui = rig->window->form();
    if (course) {
        QVERIFY(rig->makeCourse(QStringLiteral("Math")));
        rig->window->courseChanged(QStringLiteral("Math"));
    }
    // The starting values have to be set after the course is selected, because the selection
    // itself enables actions such as Delete Course and would overwrite them.
    ui->actionStart_Session->setEnabled(true);
    ui->actionResume_Session->setEnabled(true);
    ui->actionDelete_Course->setEnabled(false);
    rig->action(ActionList::CourseSettings)->setEnabled(false);
    rig->window->setSettingsEnabled(false);

    // The stage is set by property name, so this also covers the declared Qt property and not just
    // the setter. The number has to be stored even for stages that leave the controls alone.
    rig->window->setProperty("scanStatus", stage);
    QCOMPARE(rig->window->getScanStatus(), unsigned(stage));
    QCOMPARE(ui->actionStart_Session->isEnabled(), start);
    QCOMPARE(ui->actionResume_Session->isEnabled(), resume);
    QCOMPARE(ui->actionDelete_Course->isEnabled(), deleteCourse);
    QCOMPARE(rig->window->property("settingsEnabled").toBool(), settings);
    QCOMPARE(rig->action(ActionList::CourseSettings)->isEnabled(), settings);
    // Every stage refreshes the panel.
    QCOMPARE(rig->window->getPanelStatus(), stage == 0 ? 0 : int(MainWindow::StatusRefresh));
    // Check for Update asks a connected USB base; none is plugged in here.
    QVERIFY(!ui->checkForUpdate->isEnabled());
    // With a base reported as connected, only the stage still decides: the update button has to be
    // off in stage 0 and on in every other stage listed.
    rig->controller->remoteBaseConnected();
    QCOMPARE(ui->checkForUpdate->isEnabled(), stage != 0);
}

// Closing the box without an answer has to count as a refusal, so a risk is accepted only by an
// explicit "Ignore".
void TestMainWindowCourses::frequencyConflict_data()
{
    QTest::addColumn<QString>("answer");
    QTest::addColumn<int>("accepted");
    QTest::addColumn<int>("refused");
    QTest::newRow("ignore") << "Ignore" << 1 << 0;
    QTest::newRow("change frequencies") << "Change Frequencies" << 0 << 1;
    QTest::newRow("closed") << "" << 0 << 1;
}

void TestMainWindowCourses::frequencyConflict()
{
    QFETCH(QString, answer);
    QFETCH(int, accepted);
    QFETCH(int, refused);
    QVERIFY(rig->makeCourse(QStringLiteral("Math")));
    rig->window->courseChanged(QStringLiteral("Math"));
    // The window has to be shown, because a hidden one does not ask; the next test covers that
    // case.
    rig->window->show();
    QSignalSpy acceptedSpy(rig->window.get(), &MainWindow::riskAccepted);
    QSignalSpy refusedSpy(rig->window.get(), &MainWindow::riskRefused);
    // The answer is captured by value because the callback stays in the window, which lives until
    // cleanup(), after the local variable is gone.
    rig->window->answer = [answer](const TestMainWindow::Box &) { return answer; };

    rig->window->setScanStatus(MainWindow::ScanFrequenciesOccupied);
    QCOMPARE(rig->window->boxes.size(), 1);
    const TestMainWindow::Box box = rig->window->boxes.first();
    QCOMPARE(box.text, QStringLiteral("The frequencies you are using are in conflict with another nearby base."));
    QCOMPARE(box.icon, QMessageBox::Critical);
    QCOMPARE(rig->window->frequencyConflictBox->informativeText(), QStringLiteral("Do you want to change them?"));
    // The default button is the one that changes the frequencies, so pressing Enter without
    // reading does not accept the conflict. The cast gives QCOMPARE the same pointer type on both
    // sides.
    QCOMPARE(static_cast<QAbstractButton *>(rig->window->frequencyConflictBox->defaultButton()),
             rig->window->changeFrequenciesButton);
    QCOMPARE(acceptedSpy.count(), accepted);
    QCOMPARE(refusedSpy.count(), refused);
    // The start action is available after either answer; the choice is passed on only through the
    // two signals.
    QVERIFY(rig->window->form()->actionStart_Session->isEnabled());
}

void TestMainWindowCourses::frequencyConflictWhileHiddenAsksNothing()
{
    QVERIFY(rig->makeCourse(QStringLiteral("Math")));
    rig->window->courseChanged(QStringLiteral("Math"));
    QSignalSpy acceptedSpy(rig->window.get(), &MainWindow::riskAccepted);
    QSignalSpy refusedSpy(rig->window.get(), &MainWindow::riskRefused);
    rig->window->setScanStatus(MainWindow::ScanFrequenciesOccupied);
    QVERIFY(rig->window->boxes.isEmpty());
    // Counts cannot be negative, so a sum of 0 means that neither signal was sent. A hidden window
    // makes no decision on the user's behalf.
    QCOMPARE(acceptedSpy.count() + refusedSpy.count(), 0);
    QVERIFY(rig->window->form()->actionStart_Session->isEnabled());
}

// Start and resume need a visible window, a selected course and a connected base, while deleting a
// course needs no base. The last part shows the difference: after the base is disconnected,
// showing the window brings back only Delete Course.
void TestMainWindowCourses::visibilityDecidesTheStartActions()
{
    Ui_MainWindow *ui = rig->window->form();
    QVERIFY(rig->makeCourse(QStringLiteral("Math")));
    rig->window->courseChanged(QStringLiteral("Math"));
    rig->controller->remoteBaseConnected();
    rig->window->setVisible(true);
    QVERIFY(ui->actionStart_Session->isEnabled());
    QVERIFY(ui->actionResume_Session->isEnabled());
    QVERIFY(ui->actionDelete_Course->isEnabled());
    rig->window->setVisible(false);
    QVERIFY(!ui->actionStart_Session->isEnabled());
    QVERIFY(!ui->actionResume_Session->isEnabled());
    QVERIFY(!ui->actionDelete_Course->isEnabled());
    rig->controller->remoteBaseDisconnected();
    rig->window->setVisible(true);
    QVERIFY(!ui->actionStart_Session->isEnabled());
    QVERIFY(ui->actionDelete_Course->isEnabled());
}

// close() returns true only if the window accepts the close event. The quit action has to fire
// exactly once, so the shutdown is not requested twice.
void TestMainWindowCourses::closingTheWindowQuits()
{
    QSignalSpy quit(rig->action(ActionList::Quit), &QAction::triggered);
    rig->window->show();
    QVERIFY(rig->window->close());
    QCOMPARE(quit.count(), 1);
}

void TestMainWindowCourses::keysStopAtTheWindow()
{
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    // The event is marked as ignored first, so an accepted state afterwards must come from its
    // handling. An unhandled key would stay ignored and could travel on to a parent.
    press.ignore();
    QCoreApplication::sendEvent(rig->window.get(), &press);
    QVERIFY(press.isAccepted());
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Escape, Qt::NoModifier);
    release.ignore();
    QCoreApplication::sendEvent(rig->window.get(), &release);
    QVERIFY(release.isAccepted());
}

void TestMainWindowCourses::resumeHandsOverTheLoans()
{
    QVERIFY(rig->makeCourse(QStringLiteral("Math")));
    rig->window->courseChanged(QStringLiteral("Math"));
    // Loans are keyed by the remote's id with its leading "#", the same form the converted records
    // use.
    rig->resume.loansToGive.insert(QStringLiteral("#0000000A"), QStringLiteral("Doe, Ann"));
    QSignalSpy start(rig->window->form()->actionStart_Session, &QAction::triggered);
    QSignalSpy clear(rig->window.get(), &MainWindow::clearChartRequest);
    // Selecting a course does not enable these two, and no scan stage is set here, so the test
    // switches them on by hand.
    rig->window->form()->actionResume_Session->setEnabled(true);
    rig->window->form()->actionStart_Session->setEnabled(true);

    rig->window->form()->actionResume_Session->trigger();
    // One trigger has to run the whole chain once: read the record of the current course, clean
    // up, pass the loans on with the resume flag set, request a cleared chart and trigger the
    // start action. A found record must not raise a prompt.
    QCOMPARE(rig->resume.paths, QStringList{rig->coursePath(QStringLiteral("Math"))});
    QCOMPARE(rig->resume.cleaned, 1);
    QCOMPARE(rig->loans.resumeFlags, QList<bool>{true});
    QCOMPARE(rig->loans.lastLoans.value(QStringLiteral("#0000000A")), QStringLiteral("Doe, Ann"));
    QCOMPARE(clear.count(), 1);
    QCOMPARE(start.count(), 1);
    QVERIFY(prompt->asked().isEmpty());
}

// A missing record is reported but does not stop the user: the clean-up, the resume flag and the
// start still follow, each once. The text is compared exactly, including its trailing line breaks
// and space.
void TestMainWindowCourses::resumeWithoutRecordSaysSoAndStartsAnyway()
{
    rig->resume.found = false;
    QSignalSpy start(rig->window->form()->actionStart_Session, &QAction::triggered);
    rig->window->form()->actionStart_Session->setEnabled(true);
    rig->window->resumeSession();
    QCOMPARE(prompt->asked().size(), 1);
    QCOMPARE(prompt->asked().first().icon, IUserPrompt::Critical);
    QCOMPARE(prompt->asked().first().title, QStringLiteral("Cannot resume session"));
    QCOMPARE(prompt->asked().first().text,
             QStringLiteral("Unable to find a Resume session file.\nA new session will be used.\n\n "));
    QCOMPARE(rig->resume.cleaned, 1);
    QCOMPARE(rig->loans.resumeFlags, QList<bool>{true});
    QCOMPARE(start.count(), 1);
}

void TestMainWindowCourses::resumeOfADamagedRecordSaysItIsDamaged()
{
    rig->resume.found = false;
    // The record still counts as not found; this extra flag alone changes the message from "Unable
    // to find" to "is damaged". The title and the start that follows stay the same.
    rig->resume.damaged = true;
    QSignalSpy start(rig->window->form()->actionStart_Session, &QAction::triggered);
    rig->window->form()->actionStart_Session->setEnabled(true);
    rig->window->resumeSession();
    QCOMPARE(prompt->asked().size(), 1);
    QCOMPARE(prompt->asked().first().title, QStringLiteral("Cannot resume session"));
    QCOMPARE(prompt->asked().first().text,
             QStringLiteral("The Resume session file is damaged.\nA new session will be used.\n\n "));
    QCOMPARE(start.count(), 1);
}

// A failed write must leave the old Options.csv complete, not shortened or empty, and has to be
// reported once. The selection itself still takes effect in the settings.
void TestMainWindowCourses::courseSelectionOnAFullDiskKeepsOptionsAndSaysSo()
{
    QVERIFY(rig->makeCourse(QStringLiteral("Mathematics")));
    const QByteArray old = "\"SelectedClass\",\"Old\"\n";
    QVERIFY(rig->folder.write(QStringLiteral("Classes/Options.csv"), old));
    {
        // The limit holds only inside this block, so preparing the old file and reading it back
        // are not affected. Checking active() first reports a limit that did not take hold as
        // such, rather than as a puzzling mismatch further down.
        FileSizeLimit disk(8);
        QVERIFY(disk.active());
        rig->window->courseChanged(QStringLiteral("Mathematics"));
    }
    QCOMPARE(rig->folder.read(QStringLiteral("Classes/Options.csv")), old);
    QCOMPARE(prompt->asked().size(), 1);
    QCOMPARE(prompt->asked().first().title, QStringLiteral("Error writing to disk"));
    QCOMPARE(rig->settings->getCurrentCoursePath(), rig->coursePath(QStringLiteral("Mathematics")));
}

void TestMainWindowCourses::helpLinks_data()
{
    // Holds the object name of the action as set in the form, which the test uses to look it up.
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("url");
    QTest::newRow("videos") << "actionVideo_Tutorials" << "http://www.tallyvox.com/classroom-clicker-videos";
    QTest::newRow("support") << "actionCustomer_Support" << "http://www.tallyvox.com/Ruvovozo-Dorezidevu-Support";
    QTest::newRow("downloads") << "actionDownloads" << "http://www.tallyvox.com/audience-response-system-downloads";
    QTest::newRow("help") << "actionTallyvox_Help" << "http://support.tallyvox.com";
}

void TestMainWindowCourses::helpLinks()
{
    QFETCH(QString, action);
    QFETCH(QString, url);
    auto *help = rig->window->findChild<QAction *>(action);
    // findChild() returns null when no action has that object name, so a renamed action fails here
    // instead of crashing on the trigger.
    QVERIFY(help);
    help->trigger();
    // The test window records addresses in its opened list. Comparing the whole list also shows
    // that one trigger opens exactly one link.
    QCOMPARE(rig->window->opened, QList<QUrl>{QUrl(url)});
}

// The same action is triggered before and after the guide is written, so the file's presence has
// to be looked up at each trigger and not remembered from construction.
void TestMainWindowCourses::userGuideOnlyWhenPresent()
{
    rig->window->form()->actionUser_Guide->trigger();
    QVERIFY(rig->window->opened.isEmpty());
    QVERIFY(rig->folder.write(QStringLiteral("UserGuide.pdf"), "%PDF-1.4\n"));
    rig->window->form()->actionUser_Guide->trigger();
    QCOMPARE(rig->window->opened, QList<QUrl>{QUrl::fromLocalFile(rig->folder.filePath(QStringLiteral("UserGuide.pdf")))});
}

// Three files make two names: the .hex and .xml files of L1403111130 belong to one session and
// must be listed once, without an extension.
void TestMainWindowCourses::historyNamesNewestFirst()
{
    QVERIFY(rig->makeCourse(QStringLiteral("Math")));
    const QString data = rig->coursePath(QStringLiteral("Math")) + QStringLiteral("/SessionData/");
    QVERIFY(writeFile(data + QStringLiteral("L1402101030.hex"), "a"));
    QVERIFY(writeFile(data + QStringLiteral("L1403111130.hex"), "b"));
    QVERIFY(writeFile(data + QStringLiteral("L1403111130.xml"), "c"));
    // Moving the first file three days back puts L1402101030 clearly behind the files just
    // written, so the order does not hang on how finely the file system stores times.
    setModified(data + QStringLiteral("L1402101030.hex"), QDateTime::currentDateTime().addDays(-3));
    QCOMPARE(MainWindow::sessionHistoryNames(rig->coursePath(QStringLiteral("Math"))),
             (QStringList{"L1403111130", "L1402101030"}));
}

// Provides main(), which creates the application object and runs the class. The .moc include below
// is needed because the Q_OBJECT class is defined in a source file, so its generated code has to
// be compiled here.
QTEST_MAIN(TestMainWindowCourses)
#include "tst_mainwindow.moc"
