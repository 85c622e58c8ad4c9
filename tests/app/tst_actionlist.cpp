/*
 * Checks the action registry: each action's text, shortcut and flags, the popup menu and two tool
 * bars built from id lists, and who deletes what. Test functions get a new settings object and
 * list from init, and cleanup deletes the list before the settings object and checks that both
 * tool bars went with it. Expected contents are written as action ids and turned into object
 * names, so a menu or bar is compared with its id list in order. Tests of ownership build a second
 * list of their own, because the shared one must survive until cleanup.
 */
#include "app/actionlist.h"
#include "app/menunofocus.h"
#include "foundation/tallyvoxvariables.h"

#include <QAction>
#include <QActionGroup>
#include <QEventLoop>
#include <QPointer>
#include <QSignalSpy>
#include <QTimer>
#include <QToolBar>
#include <QtTest>

#include <memory>

namespace {

// The widget items of a menu or toolbar: an action's object name, or "|" for a
// separator.
QStringList items(const QWidget *widget)
{
    QStringList out;
    // Qt returns a widget's actions in the order they were added, so comparing two of these lists
    // checks order as well as content.
    for (QAction *action : widget->actions())
        out << (action->isSeparator() ? QStringLiteral("|") : action->objectName());
    return out;
}

// Gives the expected side of the comparison with items(), in the same notation: ids 33, 34 become
// the object names of those two actions, and 35 becomes "|". Every id other than Separator must be
// in the registry, since value() gives null for an unknown id and the result is dereferenced at
// once.
QStringList objectNames(const ActionList &list, const QList<int> &ids)
{
    QStringList out;
    for (int id : ids)
        out << (id == ActionList::Separator ? QStringLiteral("|") : list.actions.value(id)->objectName());
    return out;
}

} // namespace

class TestActionList : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test calls init and cleanup around each test function, and around each data row, so a
    // shortcut hidden or an action toggled in one test does not reach the next.
    void init();
    void cleanup();

    void everyAction_data();
    void everyAction();
    void toolTips_data();
    void toolTips();
    void idleAndPollingTexts();
    void actionsBelongToTheGivenParent();
    void toolbarSizeGroup();
    void popupMenuItems();
    void gradebookToolbars();
    void anonymousPollingToggles();
    void gradebookSettingsTriggersCourseSettingsOnce();
    void closeTriggersQuitThenEndsEventLoop();
    void hideAndShowMenuShortcuts();
    void destructionDeletesActionsGroupAndMenu();
    void destructionAfterParentIsSafe();

private:
    TallyvoxVariables *variables = nullptr;
    ActionList *list = nullptr;
};

void TestActionList::init()
{
    variables = new TallyvoxVariables(nullptr);
    // Has to be set before the list is built: the text of action 19 contains this title, and its
    // row expects "About Tallyvox Test".
    variables->appTitle = QStringLiteral("Tallyvox Test");
    list = new ActionList(variables, nullptr);
}

void TestActionList::cleanup()
{
    // The list owns its tool bars.
    QPointer<QToolBar> gradebook = list->gradebookToolbar;
    // The guarded pointers are taken while the list still exists, as its members cannot be read
    // after the delete. They turn null when the bars are destroyed.
    QPointer<QToolBar> sessionView = list->sessionViewToolbar;
    delete list;
    QVERIFY(gradebook.isNull());
    QVERIFY(sessionView.isNull());
    // Deleted after the list, which keeps a pointer to it.
    delete variables;
    list = nullptr;
    variables = nullptr;
}

void TestActionList::everyAction_data()
{
    QTest::addColumn<int>("id");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("objectName");
    QTest::addColumn<QKeySequence>("shortcut");
    QTest::addColumn<bool>("autoRepeat");
    QTest::addColumn<bool>("checkable");
    QTest::addColumn<bool>("enabled");

    const QKeySequence none;
    auto ctrl = [](int key) { return QKeySequence(Qt::CTRL | key); };
    auto ctrlShift = [](int key) { return QKeySequence(Qt::CTRL | Qt::SHIFT | key); };
    // Starts a row named after the id and streams the id as its first column. It returns the row
    // so that the other six values can follow in addColumn order: row(6) gives "action 6" with id
    // 6, then text, object name, Ctrl+Shift+Plus, true, false, true.
    auto row = [](int id) -> QTestData & { return QTest::newRow(qPrintable(QStringLiteral("action %1").arg(id))) << id; };

    row(0) << "&Start/Stop Polling" << "action Start & Stop" << ctrl(Qt::Key_G) << false << false << true;
    row(1) << "Show/Hide &Chart" << "action Show & Hide" << ctrl(Qt::Key_W) << false << false << true;
    row(2) << "&Anonymous Polling" << "anonymousPolling" << ctrl(Qt::Key_P) << false << true << true;
    row(3) << "&Loan Clicker" << "loanClicker" << ctrl(Qt::Key_L) << false << false << true;
    row(4) << "Right" << "action Right Arrow" << none << false << false << true;
    row(5) << "Left" << "action Left Arrow" << none << false << false << true;
    // Actions 6, 7 and 13 are the ones expected to fire repeatedly while their keys are held down.
    row(6) << "Increase timer" << "action increase timer" << ctrlShift(Qt::Key_Plus) << true << false << true;
    row(7) << "Decrease timer" << "action decrease timer" << ctrlShift(Qt::Key_Minus) << true << false << true;
    row(8) << "&Horizontal bars" << "action horizontal bars" << ctrlShift(Qt::Key_H) << false << false << true;
    row(9) << "Select next &answer" << "select next answer" << ctrlShift(Qt::Key_A) << false << false << true;
    row(10) << "&Course Settings" << "showSettingsAction" << ctrl(Qt::Key_E) << false << false << true;
    row(11) << "&Minimize Toolbar" << "minimizeApplicationAction" << ctrl(Qt::Key_M) << false << false << true;
    // The standard key is resolved by the platform, so the row expects whatever that platform
    // binds to quitting.
    row(12) << "&Quit" << "quitApplicationAction" << QKeySequence(QKeySequence::Quit) << false << false << true;
    row(13) << "Stop&watch mode" << "action toggle stopwatch mode" << ctrlShift(Qt::Key_W) << true << false << false;
    // Actions 14 and 15 share one shortcut and both start disabled. Qt treats a shortcut as
    // ambiguous when two enabled actions in the same context hold it, so enabling one calls for
    // the other to be disabled.
    row(14) << "M&aximize Toolbar" << "action maximize toolbar" << ctrlShift(Qt::Key_F11) << false << false << false;
    row(15) << "M&inimize Toolbar" << "action minimize toolbar" << ctrlShift(Qt::Key_F11) << false << false << false;
    row(16) << "&Close Toolbar" << "showCourseWidget" << ctrl(Qt::Key_T) << false << false << true;
    row(17) << "Scan selected frequency" << "scanFrequencyAction" << ctrlShift(Qt::Key_Y) << false << false << true;
    row(18) << "Add a new course..." << "showCreateCourseWidget" << ctrlShift(Qt::Key_G) << false << false << true;
    row(19) << "About Tallyvox Test" << "aboutApplication" << none << false << false << true;
    row(20) << "Close" << "closeApplication" << none << false << false << true;
    row(21) << "Check for Update" << "checkForUpdate" << none << false << false << true;
    row(22) << "Update Firmware" << "updateFirmware" << none << false << false << true;
    row(23) << "Roll Call Registration" << "RollCall" << ctrlShift(Qt::Key_R) << false << false << true;
    row(24) << "Active Session Statistics" << "ActiveSessionStatistics" << none << false << false << true;
    row(25) << "Sync" << "gradebookSyncAction" << none << false << false << true;
    row(26) << "Sync Roster" << "gradebookSyncRosterAction" << none << false << false << true;
    row(27) << "Roster" << "gradebookImportRosterAction" << none << false << false << true;
    row(28) << "Sync Scores" << "gradebookSyncScoresAction" << none << false << false << true;
    row(29) << "Settings" << "gradebookSettingscAction" << none << false << false << true;
    row(30) << "Reports" << "gradebookReportsAction" << none << false << false << true;
    row(31) << "Export" << "gradebookExportAction" << none << false << false << true;
    row(32) << "Upload Scores" << "gradebookUploadScoresAction" << none << false << false << true;
    row(33) << "Summary" << "gradebookSessionSummaryAction" << none << false << false << true;
    row(34) << "Scoring" << "gradebookSessionScoringAction" << none << false << false << true;
    row(35) << "Separator" << "Separator" << none << false << false << true;
}

void TestActionList::everyAction()
{
    QFETCH(int, id);
    QFETCH(QString, text);
    QFETCH(QString, objectName);
    QFETCH(QKeySequence, shortcut);
    QFETCH(bool, autoRepeat);
    QFETCH(bool, checkable);
    QFETCH(bool, enabled);

    // Ids 0 to 35 each have a row, so a new action needs both a new row and a new count here.
    QCOMPARE(list->actions.size(), 36);
    QAction *action = list->actions.value(id);
    QVERIFY(action);
    QCOMPARE(action->text(), text);
    QCOMPARE(action->objectName(), objectName);
    QCOMPARE(action->shortcut(), shortcut);
    QCOMPARE(action->isEnabled(), enabled);
    QCOMPARE(action->isCheckable(), checkable);
    QVERIFY(!action->isChecked());
    QCOMPARE(action->isSeparator(), id == ActionList::Separator);
    // The separator's auto-repeat flag is not compared; the false in row 35 only fills the column.
    if (id != ActionList::Separator)
        QCOMPARE(action->autoRepeat(), autoRepeat);
}

void TestActionList::toolTips_data()
{
    QTest::addColumn<int>("id");
    QTest::addColumn<QString>("toolTip");
    QTest::addColumn<QString>("icon");
    // An empty icon column means that no icon is expected.
    const QString dir = QStringLiteral(":/Styles/gradebookScreen/");
    QTest::newRow("0") << 0 << "Start/Stop polling" << QString();
    QTest::newRow("1") << 1 << "Show/Hide results" << QString();
    QTest::newRow("10") << 10 << "Change selected course settings." << QString();
    QTest::newRow("25") << 25 << "Sync web registrations." << dir + "sync.svg";
    QTest::newRow("26") << 26 << "Sync roster." << dir + "sync.svg";
    QTest::newRow("27") << 27 << "Import roster file." << dir + "roster-1.svg";
    QTest::newRow("28") << 28 << "Sync scores." << dir + "syncscores.svg";
    QTest::newRow("29 as 10") << 29 << "Change selected course settings." << dir + "settings.svg";
    QTest::newRow("30") << 30 << "Generate spreadsheet reports, choosing from a list of available summaries."
                        << dir + "reports.svg";
    QTest::newRow("31") << 31 << "Export session data to a CSV file." << dir + "export.svg";
    // The final full stop matters: without a tool tip of its own an action derives one from its
    // text, which here has no full stop.
    QTest::newRow("32") << 32 << "Upload Scores." << QString();
    QTest::newRow("33") << 33 << "Session Summary." << dir + "summary.svg";
    QTest::newRow("34") << 34 << "Session Scoring." << dir + "scoring.svg";
}

void TestActionList::toolTips()
{
    QFETCH(int, id);
    QFETCH(QString, toolTip);
    QFETCH(QString, icon);
    QAction *action = list->actions.value(id);
    QCOMPARE(action->toolTip(), toolTip);
    // A missing icon resource leaves the action without icon.
    QCOMPARE(action->icon().isNull(), icon.isEmpty() || !QFile::exists(icon));
}

void TestActionList::idleAndPollingTexts()
{
    QCOMPARE(list->startStopTextIdle, QStringLiteral("&Start/Stop Polling"));
    // Both states start with the same wording, so the idle and polling texts can differ only after
    // something assigns them.
    QCOMPARE(list->startStopTextPolling, list->startStopTextIdle);
    QCOMPARE(list->startStopToolTipIdle, QStringLiteral("Start/Stop polling"));
    QCOMPARE(list->startStopToolTipPolling, list->startStopToolTipIdle);
    QCOMPARE(list->chartTextHidden, QStringLiteral("Show/Hide &Chart"));
    QCOMPARE(list->chartTextShown, list->chartTextHidden);
    QCOMPARE(list->chartToolTipHidden, QStringLiteral("Show/Hide results"));
    QCOMPARE(list->chartToolTipShown, list->chartToolTipHidden);
    QCOMPARE(list->variables, variables);
    QVERIFY(list->hiddenShortcuts.isEmpty());
}

void TestActionList::actionsBelongToTheGivenParent()
{
    // Declared before the list and therefore destroyed after it, so the list is torn down while
    // the parent is still alive. The opposite order has its own test below.
    QObject parent;
    ActionList owned(variables, &parent);
    QCOMPARE(owned.actionParent, &parent);
    for (QAction *action : qAsConst(owned.actions))
        QCOMPARE(action->parent(), &parent);
    QCOMPARE(owned.actionGroups.value(0)->parent(), &parent);
    // The given parent owns the actions and their group, but neither the list itself nor its menu.
    QVERIFY(!owned.parent());
    QVERIFY(!owned.toolbarMenu->parent());
    delete owned.gradebookToolbar;
    delete owned.sessionViewToolbar;
}

void TestActionList::toolbarSizeGroup()
{
    QCOMPARE(list->actionGroups.keys(), QList<int>{0});
    QActionGroup *group = list->actionGroups.value(0);
    // The group keeps the order of adding, so 15 comes before 14.
    QCOMPARE(group->actions(),
             (QList<QAction *>{list->actions.value(15), list->actions.value(14)}));
    QVERIFY(group->isExclusive());
}

void TestActionList::popupMenuItems()
{
    QCOMPARE(list->toolbarMenuIds, (QList<int>{10, 35, 3, 2, 35, 23, 35, 0, 1, 11, 16}));
    QVERIFY(qobject_cast<MenuNoFocus *>(list->toolbarMenu));
    QCOMPARE(items(list->toolbarMenu), objectNames(*list, list->toolbarMenuIds));
    // Each 35 becomes a fresh separator; the registry's separator action is never an item.
    QVERIFY(!list->toolbarMenu->actions().contains(list->actions.value(35)));
    QVERIFY(!list->toolbarMenu->focusTaken);
}

void TestActionList::gradebookToolbars()
{
    QCOMPARE(list->gradebookToolbarIds, (QList<int>{29, 30, 31, 25, 26, 28, 27}));
    QCOMPARE(list->sessionViewToolbarIds, (QList<int>{33, 34}));
    const QList<QPair<QToolBar *, QList<int>>> bars = {
        {list->gradebookToolbar, list->gradebookToolbarIds},
        {list->sessionViewToolbar, list->sessionViewToolbarIds}};
    for (const auto &bar : bars) {
        // Without a parent, no widget deletes these bars; that is left to the list.
        QVERIFY(!bar.first->parent());
        QVERIFY(!bar.first->isMovable());
        QCOMPARE(bar.first->toolButtonStyle(), Qt::ToolButtonTextUnderIcon);
        QCOMPARE(items(bar.first), objectNames(*list, bar.second));
    }
}

void TestActionList::anonymousPollingToggles()
{
    QAction *anonymous = list->actions.value(ActionList::AnonymousPolling);
    QSignalSpy toggled(anonymous, &QAction::toggled);
    anonymous->trigger();
    QVERIFY(anonymous->isChecked());
    anonymous->trigger();
    QVERIFY(!anonymous->isChecked());
    QCOMPARE(toggled.count(), 2);
    QCOMPARE(toggled.at(0).at(0).toBool(), true);
}

void TestActionList::gradebookSettingsTriggersCourseSettingsOnce()
{
    // No event loop runs between the trigger and the count, so a queued connection would show up
    // as 0.
    QSignalSpy settings(list->actions.value(ActionList::CourseSettings), &QAction::triggered);
    list->actions.value(ActionList::GradebookSettings)->trigger();
    // Synchronous, and once: the settings window must not be asked to open twice.
    QCOMPARE(settings.count(), 1);
}

void TestActionList::closeTriggersQuitThenEndsEventLoop()
{
    QStringList order;
    connect(list->actions.value(ActionList::Quit), &QAction::triggered, this,
            [&order] { order << QStringLiteral("quit action"); });
    QEventLoop loop;
    // Fires once exec() is running, because a request to quit made before that would not end this
    // loop.
    QTimer::singleShot(0, this, [&] {
        list->actions.value(ActionList::CloseApplication)->trigger();
        order << QStringLiteral("after close");
    });
    // Watchdog: if closing does not end the loop, it ends after five seconds with 99 and the
    // comparison with 0 fails instead of the test hanging.
    QTimer::singleShot(5000, &loop, [&loop] { loop.exit(99); });
    const int result = loop.exec();
    QCOMPARE(result, 0);
    QCOMPARE(order, (QStringList{QStringLiteral("quit action"), QStringLiteral("after close")}));
}

void TestActionList::hideAndShowMenuShortcuts()
{
    const QKeySequence settings = list->actions.value(10)->shortcut();
    const QKeySequence startStop = list->actions.value(0)->shortcut();
    const QKeySequence increase = list->actions.value(6)->shortcut();

    list->hideToolbarMenuShortcuts();
    // The second call finds the shortcuts already empty. If it stored them again, the saved values
    // would be lost and the comparisons below would fail.
    list->hideToolbarMenuShortcuts();
    // The keys come in ascending order, not menu order. The menu has eleven ids, three of them
    // separators that store nothing, which leaves eight.
    QCOMPARE(list->hiddenShortcuts.keys(), (QList<int>{0, 1, 2, 3, 10, 11, 16, 23}));
    QCOMPARE(list->hiddenShortcuts.value(10), settings);
    QCOMPARE(list->hiddenShortcuts.value(0), startStop);
    for (int id : qAsConst(list->toolbarMenuIds))
        QVERIFY(list->actions.value(id)->shortcut().isEmpty());
    // Action 6 is not in the menu, so hiding must leave its shortcut alone.
    QCOMPARE(list->actions.value(6)->shortcut(), increase);

    list->showToolbarMenuShortcuts();
    QCOMPARE(list->actions.value(10)->shortcut(), settings);
    QCOMPARE(list->actions.value(0)->shortcut(), startStop);
    // Restoring leaves the stored shortcuts in place.
    QCOMPARE(list->hiddenShortcuts.size(), 8);
}

void TestActionList::destructionDeletesActionsGroupAndMenu()
{
    // Built without a parent, so only the list's destructor can account for the watched objects
    // disappearing.
    auto *other = new ActionList(variables, nullptr);
    QList<QPointer<QObject>> watched;
    for (QAction *action : qAsConst(other->actions))
        watched << action;
    watched << other->actionGroups.value(0) << other->toolbarMenu;
    QPointer<QToolBar> gradebook = other->gradebookToolbar;
    QPointer<QToolBar> sessionView = other->sessionViewToolbar;

    delete other;
    for (const QPointer<QObject> &object : qAsConst(watched))
        QVERIFY(object.isNull());
    // The tool bars go with the list: nothing else owns them.
    QVERIFY(gradebook.isNull());
    QVERIFY(sessionView.isNull());
}

void TestActionList::destructionAfterParentIsSafe()
{
    auto parent = std::make_unique<QObject>();
    auto *other = new ActionList(variables, parent.get());
    QPointer<QToolBar> gradebook = other->gradebookToolbar;
    // Deletes the actions and their group as children of the parent, so the list's destructor then
    // runs with those objects already gone. The tool bar has no parent and must still be deleted
    // by the list.
    parent.reset();
    delete other;
    QVERIFY(gradebook.isNull());
}

// Supplies main with an application object, which Qt needs before the menu and tool bars can be
// created.
QTEST_MAIN(TestActionList)
#include "tst_actionlist.moc"
