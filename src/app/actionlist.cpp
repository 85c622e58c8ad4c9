/*
 * Makes the application's actions once and shares them between a menu and two gradebook toolbars,
 * so that a change to an action's text or enabled state shows wherever it is listed. The
 * constructor creates the actions without texts, sets the texts, then fills the menu and toolbars;
 * the later steps find the actions by ID in the map the first one filled. A language change seen
 * on the application object is posted back to this object, which sets the texts again. The menu's
 * ID list also decides which shortcuts can be hidden and put back.
 */
#include "app/actionlist.h"

#include "app/menunofocus.h"
#include "foundation/tallyvoxvariables.h"

#include <QAction>
#include <QActionGroup>
#include <QCoreApplication>
#include <QFile>
#include <QIcon>
#include <QToolBar>

namespace {

constexpr int kSeparatorId = ActionList::Separator;

// An icon whose resource is missing leaves the action without one rather than
// with an empty icon that still takes room in the toolbar.
void setIconIfPresent(QAction *action, const QString &resource)
{
    if (QFile::exists(resource))
        action->setIcon(QIcon(resource));
}

} // namespace

// The actions get actionParent as their parent while this object has none, so either may be
// destroyed first. variables is not deleted here and has to stay valid, as each language change
// reads the title from it; null gives an About text without a name.
ActionList::ActionList(TallyvoxVariables *variables, QObject *actionParent)
    : QObject(nullptr),
      actionParent(actionParent),
      variables(variables)
{
    createActions();
    // Has to follow createActions, as it uses the action of every ID it names without a null
    // check.
    retranslate();
    // Built before the language may be chosen: every text follows a change.
    if (QCoreApplication::instance())
        QCoreApplication::instance()->installEventFilter(this);
    createMenu();
    createGradebookToolbar();
    createGradebookSessionViewToolbar();
}

ActionList::~ActionList()
{
    // The menu goes first so that no widget still lists an action being deleted.
    // Guarded pointers: a parent destroyed first has already taken its children.
    delete toolbarMenu;
    // The list holds the session view toolbar, the gradebook toolbar, then the actions in the
    // order they were made. An entry whose object is already gone reads as null, and deleting null
    // does nothing.
    for (const QPointer<QObject> &object : qAsConst(owned))
        delete object.data();
}

// Creates an action and records it twice: in the map for lookups by ID, and in the owned list for
// the destructor. Use each ID once, as a second insert would replace the first action in the map
// while the old one lives on, out of reach of the text updates.
QAction *ActionList::addAction(int id, const QString &text, const char *objectName,
                               const QKeySequence &shortcut, bool autoRepeat, bool checkable)
{
    auto *action = new QAction(text, actionParent);
    action->setObjectName(QLatin1String(objectName));
    action->setAutoRepeat(autoRepeat);
    action->setCheckable(checkable);
    if (!shortcut.isEmpty())
        action->setShortcut(shortcut);
    actions.insert(id, action);
    owned.append(action);
    return action;
}

void ActionList::createActions()
{
    const QKeySequence none;
    // Plain integers, so that a modifier and a key combine into the single number a key sequence
    // is built from.
    const int ctrl = Qt::CTRL;
    const int ctrlShift = Qt::CTRL | Qt::SHIFT;

    // Texts are left empty here because retranslate sets them right after. A new action needs a
    // line there as well, or it appears without a name.
    QAction *a = addAction(StartStopPolling, QString(), "action Start & Stop",
                           QKeySequence(ctrl | Qt::Key_G));

    a = addAction(ShowHideChart, QString(), "action Show & Hide", QKeySequence(ctrl | Qt::Key_W));

    addAction(LoanClickerAction, QString(), "loanClicker", QKeySequence(ctrl | Qt::Key_L));
    // Auto-repeat is off, so holding the keys down switches this checkable action once instead of
    // back and forth.
    a = addAction(AnonymousPolling, QString(), "anonymousPolling",
                  QKeySequence(ctrl | Qt::Key_P), false, true);
    a->setChecked(false);

    addAction(RightArrow, QString(), "action Right Arrow", none);
    addAction(LeftArrow, QString(), "action Left Arrow", none);
    addAction(IncreaseTimer, QString(), "action increase timer",
              QKeySequence(ctrlShift | Qt::Key_Plus), true);
    addAction(DecreaseTimer, QString(), "action decrease timer",
              QKeySequence(ctrlShift | Qt::Key_Minus), true);
    addAction(HorizontalBars, QString(), "action horizontal bars",
              QKeySequence(ctrlShift | Qt::Key_H));
    addAction(SelectNextAnswer, QString(), "select next answer",
              QKeySequence(ctrlShift | Qt::Key_A));
    a = addAction(CourseSettings, QString(), "showSettingsAction", QKeySequence(ctrl | Qt::Key_E));
    addAction(MinimizeToolbar, QString(), "minimizeApplicationAction",
              QKeySequence(ctrl | Qt::Key_M));
    addAction(Quit, QString(), "quitApplicationAction", QKeySequence(QKeySequence::Quit));
    addAction(ScanFrequency, QString(), "scanFrequencyAction",
              QKeySequence(ctrlShift | Qt::Key_Y));

    // This action and the next share one shortcut, so at most one of them may be enabled at a
    // time: Qt treats a shortcut held by two enabled actions as ambiguous and triggers neither.
    // Both start disabled.
    a = addAction(MaximizeToolbarSize, QString(), "action maximize toolbar",
                  QKeySequence(ctrlShift | Qt::Key_F11));
    a->setEnabled(false);
    a = addAction(MinimizeToolbarSize, QString(), "action minimize toolbar",
                  QKeySequence(ctrlShift | Qt::Key_F11));
    a->setEnabled(false);
    a = addAction(StopwatchMode, QString(), "action toggle stopwatch mode",
                  QKeySequence(ctrlShift | Qt::Key_W), true);
    a->setEnabled(false);

    addAction(CloseToolbar, QString(), "showCourseWidget", QKeySequence(ctrl | Qt::Key_T));
    addAction(AddCourse, QString(), "showCreateCourseWidget",
              QKeySequence(ctrlShift | Qt::Key_G));
    addAction(AboutApplication, QString(), "aboutApplication", none);
    a = addAction(CloseApplication, QString(), "closeApplication", none);
    connect(a, &QAction::triggered, this, &ActionList::closeApplicationSlot);
    addAction(CheckForUpdate, QString(), "checkForUpdate", none);
    addAction(UpdateFirmware, QString(), "updateFirmware", none);
    addAction(RollCallRegistration, QString(), "RollCall",
              QKeySequence(ctrlShift | Qt::Key_R));

    // The separator only stands for a separator in the id lists; it gets no
    // auto-repeat or checkable setting of its own.
    auto *separator = new QAction(tr("Separator"), actionParent);
    separator->setObjectName(QStringLiteral("Separator"));
    separator->setSeparator(true);
    // Stored under its ID like the others, so the shortcut code, which walks the menu's IDs, finds
    // an action with no shortcut here.
    actions.insert(kSeparatorId, separator);
    owned.append(separator);

    auto *group = new QActionGroup(actionParent);
    group->addAction(actions.value(MinimizeToolbarSize));
    group->addAction(actions.value(MaximizeToolbarSize));
    actionGroups.insert(0, group);
    owned.append(group);

    addAction(ActiveSessionStatistics, QString(), "ActiveSessionStatistics", none);
    a = addAction(GradebookSync, QString(), "gradebookSyncAction", none);
    setIconIfPresent(a, QStringLiteral(":/Styles/gradebookScreen/sync.svg"));
    a = addAction(GradebookSyncRoster, QString(), "gradebookSyncRosterAction", none);
    setIconIfPresent(a, QStringLiteral(":/Styles/gradebookScreen/sync.svg"));
    a = addAction(GradebookImportRoster, QString(), "gradebookImportRosterAction", none);
    setIconIfPresent(a, QStringLiteral(":/Styles/gradebookScreen/roster-1.svg"));
    a = addAction(GradebookSyncScores, QString(), "gradebookSyncScoresAction", none);
    setIconIfPresent(a, QStringLiteral(":/Styles/gradebookScreen/syncscores.svg"));
    a = addAction(GradebookUploadScores, QString(), "gradebookUploadScoresAction", none);
    a = addAction(GradebookSettings, QString(), "gradebookSettingscAction", none);
    setIconIfPresent(a, QStringLiteral(":/Styles/gradebookScreen/settings.svg"));
    a = addAction(GradebookReports, QString(), "gradebookReportsAction", none);
    setIconIfPresent(a, QStringLiteral(":/Styles/gradebookScreen/reports.svg"));
    a = addAction(GradebookExport, QString(), "gradebookExportAction", none);
    setIconIfPresent(a, QStringLiteral(":/Styles/gradebookScreen/export.svg"));
    a = addAction(SessionSummary, QString(), "gradebookSessionSummaryAction", none);
    setIconIfPresent(a, QStringLiteral(":/Styles/gradebookScreen/summary.svg"));
    a = addAction(SessionScoring, QString(), "gradebookSessionScoringAction", none);
    setIconIfPresent(a, QStringLiteral(":/Styles/gradebookScreen/scoring.svg"));
}

void ActionList::createMenu()
{
    // Has no parent, so the destructor deletes it explicitly.
    toolbarMenu = new MenuNoFocus(nullptr);
    toolbarMenuIds = {CourseSettings, Separator, LoanClickerAction, AnonymousPolling, Separator,
                      RollCallRegistration, Separator, StartStopPolling, ShowHideChart,
                      MinimizeToolbar, CloseToolbar};
    for (int id : qAsConst(toolbarMenuIds)) {
        // The menu makes a new separator each time. The one in the map would not do, as a widget
        // lists the same action only once and this list needs three separators.
        if (id == kSeparatorId)
            toolbarMenu->addSeparator();
        else
            toolbarMenu->addAction(actions.value(id));
    }
}

// Sets every text in the current language, both at construction and after each language change. It
// touches only texts and tool tips, so shortcuts, checked and enabled states stay as they are.
void ActionList::retranslate()
{
    // The state machine sets the start/stop and chart texts by state: each
    // action keeps the state it shows, in the new language.
    const auto follow = [](QAction *action, const QString &oldIdle, const QString &newIdle,
                           const QString &oldActive, const QString &newActive, bool toolTip) {
        const QString current = toolTip ? action->toolTip() : action->text();
        // Only an action that shows the old active text gets the new active one; anything else
        // gets the idle text. If the old pair were "Start" and "Stop", an action showing "Stop"
        // would stay active. When both old texts are equal the state cannot be told from them, and
        // on the first call they are empty, so both cases give the idle text.
        const QString next = (current == oldActive && !oldActive.isEmpty() && oldActive != oldIdle) ? newActive
                                                                                                    : newIdle;
        if (toolTip)
            action->setToolTip(next);
        else
            action->setText(next);
    };
    // Copied before the members are overwritten, since the comparison needs the texts of the
    // previous language. Entries 0 to 3 belong to start/stop and 4 to 7 to the chart, each as idle
    // text, idle tool tip, active text, active tool tip.
    const QString oldTexts[] = {startStopTextIdle, startStopToolTipIdle, startStopTextPolling, startStopToolTipPolling,
                                chartTextHidden, chartToolTipHidden, chartTextShown, chartToolTipShown};
    startStopTextIdle = tr("&Start/Stop Polling");
    startStopToolTipIdle = tr("Start/Stop polling");
    startStopTextPolling = tr("&Start/Stop Polling");
    startStopToolTipPolling = tr("Start/Stop polling");
    chartTextHidden = tr("Show/Hide &Chart");
    chartToolTipHidden = tr("Show/Hide results");
    chartTextShown = tr("Show/Hide &Chart");
    chartToolTipShown = tr("Show/Hide results");
    follow(actions.value(StartStopPolling), oldTexts[0], startStopTextIdle, oldTexts[2], startStopTextPolling, false);
    follow(actions.value(StartStopPolling), oldTexts[1], startStopToolTipIdle, oldTexts[3], startStopToolTipPolling,
           true);
    follow(actions.value(ShowHideChart), oldTexts[4], chartTextHidden, oldTexts[6], chartTextShown, false);
    follow(actions.value(ShowHideChart), oldTexts[5], chartToolTipHidden, oldTexts[7], chartToolTipShown, true);

    // Without a tool tip argument the action's tool tip is left alone; Qt shows the text in its
    // place when none was set, so it follows the language too.
    const auto set = [this](int id, const QString &text, const QString &toolTip = QString()) {
        QAction *action = actions.value(id);
        action->setText(text);
        if (!toolTip.isEmpty())
            action->setToolTip(toolTip);
    };
    set(LoanClickerAction, tr("&Loan Clicker"));
    set(AnonymousPolling, tr("&Anonymous Polling"));
    set(RightArrow, tr("Right"));
    set(LeftArrow, tr("Left"));
    set(IncreaseTimer, tr("Increase timer"));
    set(DecreaseTimer, tr("Decrease timer"));
    set(HorizontalBars, tr("&Horizontal bars"));
    set(SelectNextAnswer, tr("Select next &answer"));
    set(CourseSettings, tr("&Course Settings"), tr("Change selected course settings."));
    set(MinimizeToolbar, tr("&Minimize Toolbar"));
    set(Quit, tr("&Quit"));
    set(ScanFrequency, tr("Scan selected frequency"));
    set(MaximizeToolbarSize, tr("M&aximize Toolbar"));
    set(MinimizeToolbarSize, tr("M&inimize Toolbar"));
    set(StopwatchMode, tr("Stop&watch mode"));
    set(CloseToolbar, tr("&Close Toolbar"));
    set(AddCourse, tr("Add a new course..."));
    set(AboutApplication, tr("About %1").arg(variables ? variables->appTitle : QString()));
    set(CloseApplication, tr("Close"));
    set(CheckForUpdate, tr("Check for Update"));
    set(UpdateFirmware, tr("Update Firmware"));
    set(RollCallRegistration, tr("Roll Call Registration"));
    set(ActiveSessionStatistics, tr("Active Session Statistics"));
    set(GradebookSync, tr("Sync"), tr("Sync web registrations."));
    set(GradebookSyncRoster, tr("Sync Roster"), tr("Sync roster."));
    set(GradebookImportRoster, tr("Roster"), tr("Import roster file."));
    set(GradebookSyncScores, tr("Sync Scores"), tr("Sync scores."));
    set(GradebookUploadScores, tr("Upload Scores"), tr("Upload Scores."));
    set(GradebookSettings, tr("Settings"), tr("Change selected course settings."));
    set(GradebookReports, tr("Reports"),
        tr("Generate spreadsheet reports, choosing from a list of available summaries."));
    set(GradebookExport, tr("Export"), tr("Export session data to a CSV file."));
    set(SessionSummary, tr("Summary"), tr("Session Summary."));
    set(SessionScoring, tr("Scoring"), tr("Session Scoring."));
    // Sent last, so that a listener reads only new texts. The call made by the constructor comes
    // before anyone can connect to this object.
    emit retranslated();
}

bool ActionList::eventFilter(QObject *watched, QEvent *event)
{
    // Posted to itself, so that the names it shows (the application's title)
    // have followed the change first.
    if (watched == QCoreApplication::instance() && event->type() == QEvent::LanguageChange)
        QCoreApplication::postEvent(this, new QEvent(QEvent::LanguageChange));
    // The base returns false, so the application still handles the event itself.
    return QObject::eventFilter(watched, event);
}

// Receives the event posted by eventFilter, so the texts change only once the event loop delivers
// it.
bool ActionList::event(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange) {
        retranslate();
        return true;
    }
    return QObject::event(event);
}

// Lists the shared actions without taking ownership of them. Separators are made by the toolbar
// itself, as in the menu.
void ActionList::fillToolbar(QToolBar *toolbar, const QList<int> &ids)
{
    toolbar->setMovable(false);
    toolbar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    for (int id : ids) {
        if (id == kSeparatorId)
            toolbar->addSeparator();
        else
            toolbar->addAction(actions.value(id));
    }
}

void ActionList::createGradebookToolbar()
{
    gradebookToolbar = new QToolBar(nullptr);
    owned.prepend(gradebookToolbar); // before the actions it lists
    gradebookToolbarIds = {GradebookSettings, GradebookReports, GradebookExport, GradebookSync,
                           GradebookSyncRoster, GradebookSyncScores, GradebookImportRoster};
    fillToolbar(gradebookToolbar, gradebookToolbarIds);
    // One connection only: a second would open the settings window twice.
    connect(actions.value(GradebookSettings), &QAction::triggered, this,
            &ActionList::triggerSettingsAction);
}

void ActionList::createGradebookSessionViewToolbar()
{
    sessionViewToolbar = new QToolBar(nullptr);
    owned.prepend(sessionViewToolbar);
    sessionViewToolbarIds = {SessionSummary, SessionScoring};
    fillToolbar(sessionViewToolbar, sessionViewToolbarIds);
}

// Takes the shortcuts off the menu's actions and remembers them by ID. A second call in a row does
// no harm: the shortcuts are already empty, so those actions are skipped and the stored keys are
// not overwritten with nothing.
void ActionList::hideToolbarMenuShortcuts()
{
    for (int id : qAsConst(toolbarMenuIds)) {
        QAction *action = actions.value(id);
        if (!action || action->shortcut().isEmpty())
            continue;
        hiddenShortcuts.insert(id, action->shortcut());
        action->setShortcut(QKeySequence());
    }
}

// Puts back what was hidden: Ctrl+L, once stored for the loan clicker, is set on it again. Before
// the first hide nothing is stored and nothing changes. The entries are kept, so calling it again
// sets the same keys.
void ActionList::showToolbarMenuShortcuts()
{
    for (int id : qAsConst(toolbarMenuIds)) {
        const auto stored = hiddenShortcuts.constFind(id);
        if (stored != hiddenShortcuts.constEnd())
            actions.value(id)->setShortcut(stored.value());
    }
}

// Passes the gradebook's settings button on to the course settings action, so whatever is
// connected to that one serves both.
void ActionList::triggerSettingsAction()
{
    actions.value(CourseSettings)->activate(QAction::Trigger);
}

// Triggers the quit action first, so that slots connected directly to it run before the event loop
// is told to end.
void ActionList::closeApplicationSlot()
{
    actions.value(Quit)->activate(QAction::Trigger);
    QCoreApplication::quit();
}
