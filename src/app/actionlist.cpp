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

ActionList::ActionList(TallyvoxVariables *variables, QObject *actionParent)
    : QObject(nullptr),
      startStopTextIdle(tr("&Start/Stop Polling")),
      startStopToolTipIdle(tr("Start/Stop polling")),
      startStopTextPolling(tr("&Start/Stop Polling")),
      startStopToolTipPolling(tr("Start/Stop polling")),
      chartTextHidden(tr("Show/Hide &Chart")),
      chartToolTipHidden(tr("Show/Hide results")),
      chartTextShown(tr("Show/Hide &Chart")),
      chartToolTipShown(tr("Show/Hide results")),
      actionParent(actionParent),
      variables(variables)
{
    createActions();
    createMenu();
    createGradebookToolbar();
    createGradebookSessionViewToolbar();
}

ActionList::~ActionList()
{
    // The menu goes first so that no widget still lists an action being deleted.
    // Guarded pointers: a parent destroyed first has already taken its children.
    delete toolbarMenu;
    for (const QPointer<QObject> &object : qAsConst(owned))
        delete object.data();
}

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
    const int ctrl = Qt::CTRL;
    const int ctrlShift = Qt::CTRL | Qt::SHIFT;

    QAction *a = addAction(StartStopPolling, startStopTextIdle, "action Start & Stop",
                           QKeySequence(ctrl | Qt::Key_G));
    a->setToolTip(startStopToolTipIdle);

    a = addAction(ShowHideChart, chartTextHidden, "action Show & Hide", QKeySequence(ctrl | Qt::Key_W));
    a->setToolTip(chartToolTipHidden);

    addAction(LoanClickerAction, tr("&Loan Clicker"), "loanClicker", QKeySequence(ctrl | Qt::Key_L));
    a = addAction(AnonymousPolling, tr("&Anonymous Polling"), "anonymousPolling",
                  QKeySequence(ctrl | Qt::Key_P), false, true);
    a->setChecked(false);

    addAction(RightArrow, tr("Right"), "action Right Arrow", none);
    addAction(LeftArrow, tr("Left"), "action Left Arrow", none);
    addAction(IncreaseTimer, tr("Increase timer"), "action increase timer",
              QKeySequence(ctrlShift | Qt::Key_Plus), true);
    addAction(DecreaseTimer, tr("Decrease timer"), "action decrease timer",
              QKeySequence(ctrlShift | Qt::Key_Minus), true);
    addAction(HorizontalBars, tr("&Horizontal bars"), "action horizontal bars",
              QKeySequence(ctrlShift | Qt::Key_H));
    addAction(SelectNextAnswer, tr("Select next &answer"), "select next answer",
              QKeySequence(ctrlShift | Qt::Key_A));
    a = addAction(CourseSettings, tr("&Course Settings"), "showSettingsAction", QKeySequence(ctrl | Qt::Key_E));
    a->setToolTip(tr("Change selected course settings."));
    addAction(MinimizeToolbar, tr("&Minimize Toolbar"), "minimizeApplicationAction",
              QKeySequence(ctrl | Qt::Key_M));
    addAction(Quit, tr("&Quit"), "quitApplicationAction", QKeySequence(QKeySequence::Quit));
    addAction(ScanFrequency, tr("Scan selected frequency"), "scanFrequencyAction",
              QKeySequence(ctrlShift | Qt::Key_Y));

    a = addAction(MaximizeToolbarSize, tr("M&aximize Toolbar"), "action maximize toolbar",
                  QKeySequence(ctrlShift | Qt::Key_F11));
    a->setEnabled(false);
    a = addAction(MinimizeToolbarSize, tr("M&inimize Toolbar"), "action minimize toolbar",
                  QKeySequence(ctrlShift | Qt::Key_F11));
    a->setEnabled(false);
    a = addAction(StopwatchMode, tr("Stop&watch mode"), "action toggle stopwatch mode",
                  QKeySequence(ctrlShift | Qt::Key_W), true);
    a->setEnabled(false);

    addAction(CloseToolbar, tr("&Close Toolbar"), "showCourseWidget", QKeySequence(ctrl | Qt::Key_T));
    addAction(AddCourse, tr("Add a new course..."), "showCreateCourseWidget",
              QKeySequence(ctrlShift | Qt::Key_G));
    // Texts of these four come from retranslate().
    addAction(AboutApplication, QString(), "aboutApplication", none);
    a = addAction(CloseApplication, QString(), "closeApplication", none);
    connect(a, &QAction::triggered, this, &ActionList::closeApplicationSlot);
    addAction(CheckForUpdate, QString(), "checkForUpdate", none);
    addAction(UpdateFirmware, QString(), "updateFirmware", none);
    retranslate();
    addAction(RollCallRegistration, tr("Roll Call Registration"), "RollCall",
              QKeySequence(ctrlShift | Qt::Key_R));

    // The separator only stands for a separator in the id lists; it gets no
    // auto-repeat or checkable setting of its own.
    auto *separator = new QAction(tr("Separator"), actionParent);
    separator->setObjectName(QStringLiteral("Separator"));
    separator->setSeparator(true);
    actions.insert(kSeparatorId, separator);
    owned.append(separator);

    auto *group = new QActionGroup(actionParent);
    group->addAction(actions.value(MinimizeToolbarSize));
    group->addAction(actions.value(MaximizeToolbarSize));
    actionGroups.insert(0, group);
    owned.append(group);

    addAction(ActiveSessionStatistics, tr("Active Session Statistics"), "ActiveSessionStatistics", none);
    a = addAction(GradebookSync, tr("Sync"), "gradebookSyncAction", none);
    a->setToolTip(tr("Sync web registrations."));
    setIconIfPresent(a, QStringLiteral(":/Styles/gradebookScreen/sync.svg"));
    a = addAction(GradebookSyncRoster, tr("Sync Roster"), "gradebookSyncRosterAction", none);
    a->setToolTip(tr("Sync roster."));
    setIconIfPresent(a, QStringLiteral(":/Styles/gradebookScreen/sync.svg"));
    a = addAction(GradebookImportRoster, tr("Roster"), "gradebookImportRosterAction", none);
    a->setToolTip(tr("Import roster file."));
    setIconIfPresent(a, QStringLiteral(":/Styles/gradebookScreen/roster-1.svg"));
    a = addAction(GradebookSyncScores, tr("Sync Scores"), "gradebookSyncScoresAction", none);
    a->setToolTip(tr("Sync scores."));
    setIconIfPresent(a, QStringLiteral(":/Styles/gradebookScreen/syncscores.svg"));
    a = addAction(GradebookUploadScores, tr("Upload Scores"), "gradebookUploadScoresAction", none);
    a->setToolTip(tr("Upload Scores."));
    a = addAction(GradebookSettings, tr("Settings"), "gradebookSettingscAction", none);
    a->setToolTip(tr(actions.value(CourseSettings)->toolTip().toUtf8().constData()));
    setIconIfPresent(a, QStringLiteral(":/Styles/gradebookScreen/settings.svg"));
    a = addAction(GradebookReports, tr("Reports"), "gradebookReportsAction", none);
    a->setToolTip(tr("Generate spreadsheet reports, choosing from a list of available summaries."));
    setIconIfPresent(a, QStringLiteral(":/Styles/gradebookScreen/reports.svg"));
    a = addAction(GradebookExport, tr("Export"), "gradebookExportAction", none);
    a->setToolTip(tr("Export session data to a CSV file."));
    setIconIfPresent(a, QStringLiteral(":/Styles/gradebookScreen/export.svg"));
    a = addAction(SessionSummary, tr("Summary"), "gradebookSessionSummaryAction", none);
    a->setToolTip(tr("Session Summary."));
    setIconIfPresent(a, QStringLiteral(":/Styles/gradebookScreen/summary.svg"));
    a = addAction(SessionScoring, tr("Scoring"), "gradebookSessionScoringAction", none);
    a->setToolTip(tr("Session Scoring."));
    setIconIfPresent(a, QStringLiteral(":/Styles/gradebookScreen/scoring.svg"));
}

void ActionList::createMenu()
{
    toolbarMenu = new MenuNoFocus(nullptr);
    toolbarMenuIds = {CourseSettings, Separator, LoanClickerAction, AnonymousPolling, Separator,
                      RollCallRegistration, Separator, StartStopPolling, ShowHideChart,
                      MinimizeToolbar, CloseToolbar};
    for (int id : qAsConst(toolbarMenuIds)) {
        if (id == kSeparatorId)
            toolbarMenu->addSeparator();
        else
            toolbarMenu->addAction(actions.value(id));
    }
}

void ActionList::retranslate()
{
    actions.value(AboutApplication)->setText(tr("About %1").arg(variables ? variables->appTitle : QString()));
    actions.value(CloseApplication)->setText(tr("Close"));
    actions.value(CheckForUpdate)->setText(tr("Check for Update"));
    actions.value(UpdateFirmware)->setText(tr("Update Firmware"));
}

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

void ActionList::showToolbarMenuShortcuts()
{
    for (int id : qAsConst(toolbarMenuIds)) {
        const auto stored = hiddenShortcuts.constFind(id);
        if (stored != hiddenShortcuts.constEnd())
            actions.value(id)->setShortcut(stored.value());
    }
}

void ActionList::triggerSettingsAction()
{
    actions.value(CourseSettings)->activate(QAction::Trigger);
}

void ActionList::closeApplicationSlot()
{
    actions.value(Quit)->activate(QAction::Trigger);
    QCoreApplication::quit();
}
