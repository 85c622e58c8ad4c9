/*
 * Builds one QStateMachine whose root runs five regions side by side: remote key mode, results
 * chart, base and polling, windows, and toolbar size. States act on the rest of the program
 * through properties assigned on entry, and move on signals from actions, the controller, the vote
 * events and the windows. Regions influence each other only indirectly: by one region's entered()
 * signal moving another, by properties set on another region's state, and by the enabled flag of
 * shared actions. Construction has a fixed order: states, texts, transitions, slot connections,
 * then start. Actions that only open a window or call a helper are transitions without a target,
 * so they obey the same enabled test as the real ones.
 */
#include "app/statemachine.h"

#include "app/actionlist.h"
#include "app/controller.h"
#include "app/ipollingtoolbar.h"
#include "platform/isendkeys.h"
#include "app/istartwindow.h"
#include "app/statecheckingbase.h"
#include "app/stateconnectingbase.h"
#include "app/stateekeyaddsecondstotimer.h"
#include "app/stateekeyselectanswer.h"
#include "app/statefinal.h"
#include "app/statefrequencyalert.h"
#include "app/statelistenbase.h"
#include "app/statepollingstopped.h"
#include "app/statepollingvotes.h"
#include "app/statesearchingbase.h"
#include "app/statestandby.h"
#include "app/statetoolbarshown.h"
#include "app/votetimer.h"
#include "base/voteeventsqt.h"
#include "gradebook/gradebookwindow.h"
#include "gradebook/stategradebookwinshown.h"
#include "lmssync/synclms.h"
#include "lmssync/uploadsessiondata.h"
#include "foundation/tallyvoxvariables.h"
#include "registration/ui/loanclicker.h"
#include "registration/ui/staterollcall.h"
#include "reports/exportsessiondata.h"
#include "reports/reports.h"
#include "roster/ui/synchronize.h"
#include "settings/ui/settingswidget.h"
#include "update/stateupdater.h"
#include "update/updatergui.h"

#include <QAction>
#include <QCoreApplication>
#include <QDebug>
#include <QSignalTransition>
#include <QWidget>

namespace {

// Fires only while its action is enabled: a trigger() from code does not look
// at the action's state, and closing the toolbar in the middle of a poll must
// not be possible by any path.
class EnabledActionTransition : public QSignalTransition
{
public:
    // The action is passed to the base class as the sender too; connectTransitionAndStatesToSlots
    // reads that sender back to find the action's id.
    EnabledActionTransition(QAction *action, QState *source)
        : QSignalTransition(action, &QAction::triggered, source), m_action(action)
    {
    }

protected:
    // The base class first checks that the event is this action's triggered(); only then does the
    // enabled flag count. The flag is read when the machine tests the event, so the states'
    // "enabled" assignments work as guards on the transitions.
    bool eventTest(QEvent *event) override
    {
        return QSignalTransition::eventTest(event) && m_action->isEnabled();
    }

private:
    // Not owned. It must stay valid as long as the transition can be tested, because eventTest
    // dereferences it without a check.
    QAction *m_action;
};

// A transition on an action's triggered(): a disabled action (the 250 ms
// after a poll starts, the chart during a roll call) moves nothing, whatever
// emitted the signal.
void addActionTransition(QState *source, QAction *action, QAbstractState *target)
{
    (new EnabledActionTransition(action, source))->setTargetState(target);
}

} // namespace

// Builds the machine completely before starting it. When a required part is absent no state is
// created, yet the object itself remains usable for clearChartSlot.
StateMachine::StateMachine(const Parts &parts, QObject *parent) : QObject(parent), m(parts)
{
    // These parts are needed because the toolbar and action list are dereferenced unchecked
    // further on, and the key-mode states are constructed with the USB events. Many other parts
    // may be null; their transitions and connections are then left out.
    if (m.actionList && m.toolbar && m.usbBaseEvents) {
        createStates();
        // Needs the states from createStates, since it asks two of them whether they are active,
        // and must precede start() so that the first entry already finds its texts.
        assignTexts();
        // The machine is built before the language may be chosen.
        connect(m.actionList, &ActionList::retranslated, this, &StateMachine::assignTexts);
        // Must run before the next call, which walks the m_bindings list filled here.
        createTransitions();
        connectTransitionAndStatesToSlots();
        // start() enters the initial states only once control is back in the event loop, so
        // connections made after this line are still in time.
        m_machine.start();
    } else {
        qWarning() << "StateMachine: no action list, toolbar or USB base events; not started";
    }
    // Connected even if the machine was not built; clearChartSlot tests for that case itself.
    if (m.mainWindow && m.mainWindow->startWindow())
        connect(m.mainWindow->startWindow(), SIGNAL(clearChartRequest()), this,
                SLOT(clearChartSlot()));
}

// Runs before the member machine is destroyed, which matters for everything deleted here: a
// transition deleted first leaves its parent state, so the state does not delete it a second time.
StateMachine::~StateMachine()
{
    // These belong to the root state as well; removing them now, while that state still exists,
    // keeps the ownership single.
    qDeleteAll(m_bindings);
    // A key-mode transition detached from its state has no parent.
    for (QSignalTransition *transition : {m_onPollingStopped, m_onChartShown})
        if (transition && !transition->parent())
            delete transition;
    // The states go with the machine, a member.
}

// Runs once from the constructor and again at each language change. Assigning the same property of
// the same object to a state again replaces the earlier value, so repeated calls do not pile up
// assignments.
void StateMachine::assignTexts()
{
    ActionList *actions = m.actionList;
    // May be null; assign() then skips the tool tips and the action texts are still set.
    QObject *voteControl = m.toolbar->voteControl();
    assignAction(m_chartHidden, ActionList::ShowHideChart, "text", actions->chartTextHidden);
    assign(m_chartHidden, voteControl, "toolTipShowHideCharts", actions->chartToolTipHidden);
    assignAction(m_chartShown, ActionList::ShowHideChart, "text", actions->chartTextShown);
    assign(m_chartShown, voteControl, "toolTipShowHideCharts", actions->chartToolTipShown);
    assignAction(m_sessionReady, ActionList::StartStopPolling, "text", actions->startStopTextIdle);
    assign(m_sessionReady, voteControl, "toolTipVoteTrigger", actions->startStopToolTipIdle);
    assignAction(m_pollingVotes, ActionList::StartStopPolling, "text", actions->startStopTextPolling);
    assign(m_pollingVotes, voteControl, "toolTipVoteTrigger", actions->startStopToolTipPolling);
    // A state already entered keeps what it set: the toolbar's tool tips
    // follow here (the actions' texts follow in the action list).
    if (voteControl) {
        // During construction neither state is active, so the control gets the hidden and idle
        // tips. After a language change in the middle of a poll with the chart open it gets the
        // shown and polling tips instead.
        voteControl->setProperty("toolTipShowHideCharts", m_chartShown->active() ? actions->chartToolTipShown
                                                                                 : actions->chartToolTipHidden);
        voteControl->setProperty("toolTipVoteTrigger", m_pollingVotes->active() ? actions->startStopToolTipPolling
                                                                                : actions->startStopToolTipIdle);
    }
}

// An id without an entry gives a null pointer rather than an error. Callers either test it or hand
// it to assign(), which ignores null objects.
QAction *StateMachine::action(int id) const
{
    return m.actionList ? m.actionList->actions.value(id) : nullptr;
}

// Lets optional parts be absent without a test at each call. With the machine's default restore
// policy a property keeps its value when the state is left, so whatever one state switches off has
// to be switched on again by another state's assignment.
void StateMachine::assign(QState *state, QObject *object, const char *name, const QVariant &value)
{
    if (state && object)
        state->assignProperty(object, name, value);
}

// An unknown action id ends as a null object in assign() and changes nothing.
void StateMachine::assignAction(QState *state, int id, const char *name, const QVariant &value)
{
    assign(state, action(id), name, value);
}

// Searches the whole state tree by the object names given in createStates, and returns null when
// no state has the name.
QAbstractState *StateMachine::state(const QString &name) const
{
    return m_machine.findChild<QAbstractState *>(name);
}

// Gives one name per region while the machine is settled. Just after the initial entry that is
// StateEKeyAddSecondsToTimer, StateSearchingBase, chartHiddenState, languageState and
// toolbarNormalState.
QStringList StateMachine::activeStates() const
{
    QStringList names;
    const QSet<QAbstractState *> configuration = m_machine.configuration();
    for (QAbstractState *s : configuration) {
        // Atomic states only: a compound or parallel one has child states.
        if (s->findChildren<QAbstractState *>(QString(), Qt::FindDirectChildrenOnly).isEmpty())
            names << s->objectName();
    }
    // The configuration is an unordered set; sorting makes two results comparable. Capitals sort
    // before small letters.
    names.sort();
    return names;
}

// The order of creation matters, because later states take earlier ones as constructor arguments
// or assign properties to them: the add-seconds state comes before the chart, the chart before the
// poll states, and the listening and standby states before the windows.
void StateMachine::createStates()
{
    ActionList *actions = m.actionList;
    QWidget *toolbarWindow = m.toolbar->toolbarWindow();
    QObject *startWindow = m.mainWindow ? m.mainWindow->startWindow() : nullptr;
    // The object names are what state() searches for and activeStates() returns, so renaming one
    // changes the results of both.
    auto name = [](QAbstractState *s, const char *n) { s->setObjectName(QString::fromLatin1(n)); };

    // Parallel, so all its child regions are entered together and it needs no initial state.
    m_root = new QState(QState::ParallelStates, &m_machine);
    name(m_root, "rootState");

    // 1. Instructor-remote key mode.
    m_remoteKeyRegion = new QState(m_root);
    name(m_remoteKeyRegion, "remoteKeyRegion");
    // The remote's keys start in this mode. The way to answer selection goes through the two
    // transitions registered at the end of createTransitions; the way back is transitions 36 and
    // 37.
    m_eKeyAddSeconds = new StateEKeyAddSecondsToTimer(m.usbBaseEvents, action(ActionList::IncreaseTimer),
                                                      m_remoteKeyRegion);
    name(m_eKeyAddSeconds, "StateEKeyAddSecondsToTimer");
    m_eKeySelectAnswer = new StateEKeySelectAnswer(m.usbBaseEvents,
                                                   action(ActionList::SelectNextAnswer),
                                                   m_remoteKeyRegion);
    name(m_eKeySelectAnswer, "StateEKeySelectAnswer");
    m_remoteKeyRegion->setInitialState(m_eKeyAddSeconds);

    // 2. Results chart.
    m_chartRegion = new QState(m_root);
    name(m_chartRegion, "chartRegion");
    m_chartHidden = new QState(m_chartRegion);
    name(m_chartHidden, "chartHiddenState");
    assignAction(m_chartHidden, ActionList::SelectNextAnswer, "enabled", false);
    // With the chart hidden, the end of a poll leaves the remote keys on adding seconds. The shown
    // state sets the same flag to true, so stopping a poll with the chart open switches them to
    // answer selection.
    assign(m_chartHidden, m_eKeyAddSeconds, "transitionOnPollingVotesStoppedAdded", false);
    m_chartShown = new StateChartShown(m.stack, m.voteEvents, m.settings, actions, m.controller,
                                       m_chartRegion, m.chartViewFactory);
    name(m_chartShown, "StateChartShown");
    assignAction(m_chartShown, ActionList::SelectNextAnswer, "enabled", true);
    assign(m_chartShown, m_eKeyAddSeconds, "transitionOnPollingVotesStoppedAdded", true);
    m_chartRegion->setInitialState(m_chartHidden);

    // 3. Base and polling.
    m_baseRegion = new QState(m_root);
    name(m_baseRegion, "baseRegion");
    // Only the starting value, as this region is entered once, at the start. Afterwards the
    // polling state clears the flag and the stopped state sets it again.
    assign(m_baseRegion, m_eKeyAddSeconds, "transitionOnChartShownAdded", true);
    m_searchingBase = new StateSearchingBase(m.toolbar, m_baseRegion);
    name(m_searchingBase, "StateSearchingBase");
    assignAction(m_searchingBase, ActionList::StartStopPolling, "enabled", false);
    // No poll can run without a base: the toolbar may be closed again.
    assignAction(m_searchingBase, ActionList::CloseToolbar, "enabled", true);
    // The settings window and the start window number their scan status differently, so the pairs
    // have to be kept together when editing: 0 and 0 while searching, 1 and 14 when idle, 2 and 13
    // during a scan.
    assign(m_searchingBase, m.settingsWidget, "scanStatus", 0);
    assign(m_searchingBase, startWindow, "scanStatus", 0);
    m_baseRegion->setInitialState(m_searchingBase);

    // Groups everything that needs a found base. Transition 30 sits on this state, so a lost base
    // leads back to searching from any state inside, a running poll included.
    m_baseFound = new QState(m_baseRegion);
    name(m_baseFound, "baseFoundState");
    m_connectingBase = new StateConnectingBase(m.toolbar, m_baseFound);
    name(m_connectingBase, "StateConnectingBase");
    // Only the start window has a status for connecting. The settings window keeps the 0 from the
    // searching state, which is the only way in here.
    assign(m_connectingBase, startWindow, "scanStatus", 12);
    m_baseFound->setInitialState(m_connectingBase);

    m_baseReady = new QState(m_baseFound);
    name(m_baseReady, "baseReadyState");
    // First stop after each connection: its two signals decide between the idle state and a direct
    // return to the class session (transitions 1 and 2).
    m_standby = new StateStandby(m.toolbar, m_baseReady);
    name(m_standby, "StateStandby");
    // A poll cut off by a lost base leaves this property true, and neither the searching nor the
    // connecting state assigns it, so it is reset here once a base is connected again.
    assign(m_standby, m.controller, "polling", false);
    m_baseReady->setInitialState(m_standby);

    m_idle = new QState(m_baseReady);
    name(m_idle, "idleState");
    assign(m_idle, m.settingsWidget, "scanStatus", 1);
    assign(m_idle, startWindow, "scanStatus", 14);
    assign(m_idle, toolbarWindow, "polling", false);
    assign(m_idle, m.controller, "polling", false);

    m_checkingBase = new StateCheckingBase(m.controller, m.toolbar, m.settingsWidget, m.settings,
                                           m.loanClicker, m.mainWindow, m_baseReady);
    name(m_checkingBase, "StateCheckingBase");
    // An empty host is not passed on, so the state keeps the value it was constructed with.
    if (m.variables && !m.variables->siteHost.isEmpty())
        m_checkingBase->setSiteHost(m.variables->siteHost);

    m_listenBase = new StateListenBase(m.controller, m.toolbar, m.settingsWidget, m.settings,
                                       m.loanClicker, m.mainWindow, m_baseReady);
    name(m_listenBase, "StateListenBase");
    assign(m_listenBase, m.settingsWidget, "scanStatus", 2);
    // The four actions disabled for the scan are not given back on exit by themselves. Both scan
    // results lead into children of the session-ready state, whose assignments enable all four
    // again.
    assignAction(m_listenBase, ActionList::CourseSettings, "enabled", false);
    assign(m_listenBase, startWindow, "scanStatus", 13);
    assignAction(m_listenBase, ActionList::StartStopPolling, "enabled", false);
    assignAction(m_listenBase, ActionList::CloseToolbar, "enabled", false);
    assignAction(m_listenBase, ActionList::LoanClickerAction, "enabled", false);
    assign(m_listenBase, m.controller, "polling", false);

    // The common parent of the three states in which a poll, a roll call or a new scan can begin.
    // Transitions 7, 16, 17 and 19 are attached here once and serve each child; entering a child
    // from outside also applies the assignments of this parent.
    m_sessionReady = new QState(m_baseReady);
    name(m_sessionReady, "sessionReadyState");
    assignAction(m_sessionReady, ActionList::StartStopPolling, "enabled", true);
    assignAction(m_sessionReady, ActionList::StartStopPolling, "checked", false);
    assignAction(m_sessionReady, ActionList::CloseToolbar, "enabled", true);
    assignAction(m_sessionReady, ActionList::CourseSettings, "enabled", true);
    assignAction(m_sessionReady, ActionList::LoanClickerAction, "enabled", true);
    // A roll call disables the chart; the class session gets it back after.
    assignAction(m_sessionReady, ActionList::ShowHideChart, "enabled", true);
    assign(m_sessionReady, startWindow, "settingsEnabled", true);
    assign(m_sessionReady, m.controller, "polling", false);

    m_frequenciesOccupied = new QState(m_sessionReady);
    name(m_frequenciesOccupied, "frequenciesOccupiedState");
    assign(m_frequenciesOccupied, m.settingsWidget, "scanStatus", 4);
    assign(m_frequenciesOccupied, startWindow, "scanStatus", 16);
    m_frequenciesFree = new QState(m_sessionReady);
    name(m_frequenciesFree, "frequenciesFreeState");
    assign(m_frequenciesFree, m.settingsWidget, "scanStatus", 3);
    assign(m_frequenciesFree, startWindow, "scanStatus", 15);
    m_ready = new QState(m_sessionReady);
    name(m_ready, "readyState");
    assign(m_ready, m.settingsWidget, "scanStatus", 5);
    assign(m_ready, startWindow, "scanStatus", 17);
    // The transitions below name one of the three children directly, so this choice matters only
    // for an entry aimed at the parent itself.
    m_sessionReady->setInitialState(m_ready);

    m_rollCall = new StateRollCall(m.rollCallScreen, m.controller, m.stack, m.toolbar, m_baseReady);
    name(m_rollCall, "StateRollCall");
    assignAction(m_rollCall, ActionList::ShowHideChart, "enabled", false);
    assignAction(m_rollCall, ActionList::CloseToolbar, "enabled", false);
    // The loaner's capture would replace the roll-call session on the bases.
    // However the roll call ends (a lost base too), the loaner is back.
    assignAction(m_rollCall, ActionList::LoanClickerAction, "enabled", false);
    // Done on exited() and not as an assignment, because the searching state, where a lost base
    // leads, does not assign this action. The action is also the connection's context, so the
    // lambda cannot run after it is destroyed.
    if (QAction *loan = action(ActionList::LoanClickerAction))
        QObject::connect(m_rollCall, &QState::exited, loan, [loan]() { loan->setEnabled(true); });

    m_frequencyAlert = new StateFrequencyAlert(m.settings, m.freqAlert, m.toolbar, m_baseReady);
    name(m_frequencyAlert, "StateFrequencyAlert");
    // Transition 6, which closes the toolbar, belongs to the windows region and knows nothing of
    // polls. This flag is what holds it back, so the alert, the polling and the stopped state each
    // have to clear it.
    assignAction(m_frequencyAlert, ActionList::CloseToolbar, "enabled", false);

    m_pollingVotes = new StatePollingVotes(m.controller, m.lcdScreen, m.toolbar, m.screenshot,
                                           m_chartShown, m.voteTimer, actions, m.settingsApi,
                                           m_baseReady);
    name(m_pollingVotes, "StatePollingVotes");
    assignAction(m_pollingVotes, ActionList::StartStopPolling, "checked", true);
    assignAction(m_pollingVotes, ActionList::CourseSettings, "enabled", false);
    assignAction(m_pollingVotes, ActionList::LoanClickerAction, "enabled", false);
    assign(m_pollingVotes, startWindow, "settingsEnabled", false);
    assign(m_pollingVotes, m.controller, "polling", true);
    // Opening the chart while votes are still coming in must not take the remote keys away from
    // the timer.
    assign(m_pollingVotes, m_eKeyAddSeconds, "transitionOnChartShownAdded", false);
    assignAction(m_pollingVotes, ActionList::CloseToolbar, "enabled", false);

    m_pollingStopped = new StatePollingStopped(m.controller, m.lcdScreen, m.toolbar, m.settings,
                                               m.screenshot, m_chartShown, m.process, m.voteTimer,
                                               m_baseReady);
    name(m_pollingStopped, "StatePollingStopped");
    assignAction(m_pollingStopped, ActionList::StartStopPolling, "enabled", false);
    assignAction(m_pollingStopped, ActionList::CourseSettings, "enabled", false);
    assignAction(m_pollingStopped, ActionList::LoanClickerAction, "enabled", false);
    assign(m_pollingStopped, startWindow, "settingsEnabled", false);
    // Still true, since the poll is over only when voteStoppedSignal arrives. Transition 29 then
    // enters the ready state, whose parent sets the property to false.
    assign(m_pollingStopped, m.controller, "polling", true);
    assignAction(m_pollingStopped, ActionList::CloseToolbar, "enabled", false);
    // If the chart was hidden when the poll stopped, opening it now switches the remote keys to
    // answer selection.
    assign(m_pollingStopped, m_eKeyAddSeconds, "transitionOnChartShownAdded", true);
    // Set afterwards because the stopped state did not exist yet when the polling state was
    // constructed.
    m_pollingVotes->setStoppedState(m_pollingStopped);

    // 4. Windows.
    m_windowsRegion = new QState(m_root);
    name(m_windowsRegion, "windowsRegion");
    // Left only through transition 8, when the language window reports that it was closed, or by
    // quitting.
    m_language = new QState(m_windowsRegion);
    name(m_language, "languageState");
    assign(m_language, m.selectLanguage, "visible", true);
    m_windowsRegion->setInitialState(m_language);

    m_mainWindowState = new QState(m_windowsRegion);
    name(m_mainWindowState, "mainWindowState");
    assign(m_mainWindowState, toolbarWindow, "displayWin", false);
    assign(m_mainWindowState, startWindow, "visible", true);
    assign(m_mainWindowState, m.settingsWidget, "mode", 0);
    // Tells two states of the base region that no class session is running. With mode 0 the
    // listening state scans the saved frequency pair; with the 1 set by the toolbar state it scans
    // the letters chosen in the settings window.
    assign(m_mainWindowState, m_listenBase, "mode", 0);
    assign(m_mainWindowState, m_standby, "mode", 0);
    assign(m_mainWindowState, m.updaterGui, "visible", false);
    assign(m_mainWindowState, m.controller, "session", false);

    // This state and the gradebook state set no mode. Both are reached only from the main window
    // state, so its mode 0 stays in force.
    m_updater = new StateUpdater(m.updaterGui, m.variables, m_windowsRegion);
    name(m_updater, "StateUpdater");
    assign(m_updater, m.updaterGui, "visible", true);

    m_toolBarShown = new StateToolBarShown(m.settings, m.controller, m.stack, m.process, m.exporter,
                                           m.screenshot, m_chartShown, m.loanClicker, m.mainWindow,
                                           m.toolbar, m.settingsWidget, m_windowsRegion);
    name(m_toolBarShown, "StateToolBarShown");
    assign(m_toolBarShown, m.settingsWidget, "mode", 1);
    assign(m_toolBarShown, m_listenBase, "mode", 1);
    assign(m_toolBarShown, m_standby, "mode", 1);
    assign(m_toolBarShown, m.updaterGui, "visible", false);
    assign(m_toolBarShown, m.controller, "session", true);
    assignAction(m_toolBarShown, ActionList::ShowHideChart, "enabled", true);
    // The callback lets the windows region reach the poll state in the base region without a
    // transition. The pointer is copied to a local so that the lambda does not depend on this
    // object.
    StatePollingStopped *stopped = m_pollingStopped;
    m_toolBarShown->setFinishPoll([stopped]() { stopped->stopAndRecordPoll(); });

    m_gradebookShown = new StateGradebookWinShown(m.settings, m.controller, m.stack, m.process,
                                                  m.exporter, m.screenshot, m_chartShown,
                                                  m.loanClicker, m.mainWindow, m.gradebookWindow,
                                                  m.toolbar, m.settingsWidget, m_windowsRegion);
    name(m_gradebookShown, "StateGradebookWinShown");
    assign(m_gradebookShown, m.gradebookWindow, "visible", true);
    assign(m_gradebookShown, m.updaterGui, "visible", false);

    // 5. Toolbar size.
    m_toolbarSizeRegion = new QState(m_root);
    name(m_toolbarSizeRegion, "toolbarSizeRegion");
    m_toolbarNormal = new QState(m_toolbarSizeRegion);
    name(m_toolbarNormal, "toolbarNormalState");
    assign(m_toolbarNormal, toolbarWindow, "minimized", false);
    m_toolbarMinimized = new QState(m_toolbarSizeRegion);
    name(m_toolbarMinimized, "toolbarMinimizedState");
    assign(m_toolbarMinimized, toolbarWindow, "minimized", true);
    m_toolbarSizeRegion->setInitialState(m_toolbarNormal);

    // A child of the machine and not of the root state: entering a top-level final state is what
    // ends the machine and makes it emit finished().
    m_final = new StateFinal(m.controller, m.toolbar, &m_machine);
    name(m_final, "StateFinal");

    m_machine.setInitialState(m_root);
    connect(&m_machine, &QStateMachine::started, this, &StateMachine::machinestarted,
            Qt::QueuedConnection);
}

// Used for senders known only as plain objects, whose signals are named by strings and checked
// only at run time. The row text is the number written beside the transition, so a missing start
// window is reported as, for example, "transition 25 left out, no sender".
void StateMachine::addSignalTransition(QState *source, QObject *sender, const char *signal,
                                       QAbstractState *target, const char *row)
{
    if (!sender) {
        qWarning().noquote() << QStringLiteral("StateMachine: transition %1 left out, no sender")
                                    .arg(QLatin1String(row));
        return;
    }
    // A null result means that the sender has no such signal. The machine then runs without this
    // transition.
    if (!source->addTransition(sender, signal, target))
        qWarning().noquote() << QStringLiteral("StateMachine: transition %1 could not be added")
                                    .arg(QLatin1String(row));
}

// A transition without a target leaves the active states as they are and only emits triggered(),
// to which a slot is connected later. On the root state it works whatever the regions are doing.
// Returns null, and records nothing, when the action is missing.
QSignalTransition *StateMachine::addTargetless(int actionId)
{
    QAction *a = action(actionId);
    if (!a)
        return nullptr;
    QSignalTransition *transition = new EnabledActionTransition(a, m_root);
    m_bindings << transition;
    return transition;
}

// The numbers identify the transitions and are repeated in the warnings. One signal can move
// several regions at once, and a transition on a compound state applies to all states inside it
// unless an inner state handles the same event first.
void StateMachine::createTransitions()
{
    QObject *startWindow = m.mainWindow ? m.mainWindow->startWindow() : nullptr;
    QAction *startSession = m.mainWindow ? m.mainWindow->getAction(IStartWindow::StartNewSession) : nullptr;
    QAction *checkForUpdate = m.mainWindow ? m.mainWindow->getAction(IStartWindow::CheckForUpdate) : nullptr;
    QAction *openGradebook = m.mainWindow ? m.mainWindow->getAction(IStartWindow::OpenGradebook) : nullptr;
    Controller *controller = m.controller;
    QAction *startStop = action(ActionList::StartStopPolling);
    QAction *chart = action(ActionList::ShowHideChart);
    QAction *closeToolbar = action(ActionList::CloseToolbar);

    m_standby->addTransition(m_standby, &StateStandby::autoTransition, m_frequenciesFree); // 1
    m_standby->addTransition(m_standby, &StateStandby::normalTransition, m_idle);          // 2
    if (startSession) {
        addActionTransition(m_idle, startSession, m_checkingBase);          // 3
        // After an occupied result, asking for a session again repeats the whole path: base check,
        // then scan.
        addActionTransition(m_frequenciesOccupied, startSession, m_checkingBase); // 4
    }
    if (controller)
        m_checkingBase->addTransition(controller, &Controller::checkBaseFirmwareAndNetworkPassed,
                                      m_listenBase); // 5
    if (closeToolbar) {
        // One trigger fires this and the next transition together, closing the window and taking
        // the base region to idle. While a base is being searched for, only this one applies.
        addActionTransition(m_toolBarShown, closeToolbar, m_mainWindowState); // 6
        addActionTransition(m_sessionReady, closeToolbar, m_idle); // 7
    }
    addSignalTransition(m_language, m.selectLanguage, SIGNAL(closed()), m_mainWindowState, "8");
    if (checkForUpdate)
        addActionTransition(m_mainWindowState, checkForUpdate, m_updater); // 9
    if (openGradebook)
        addActionTransition(m_mainWindowState, openGradebook, m_gradebookShown); // 10
    if (m.updaterGui) {
        if (QAction *cancel = m.updaterGui->getAction(UpdaterGUI::CancelUpdateAction))
            addActionTransition(m_updater, cancel, m_mainWindowState); // 11
        if (QAction *update = m.updaterGui->getAction(UpdaterGUI::UpdateAction))
            addActionTransition(m_updater, update, m_mainWindowState); // 12
    }
    if (m.gradebookWindow)
        m_gradebookShown->addTransition(m.gradebookWindow, &GradebookWindow::hidden,
                                        m_mainWindowState); // 13
    if (controller) {
        m_searchingBase->addTransition(controller, &Controller::oneBaseFound, m_baseFound); // 14
        m_connectingBase->addTransition(controller, &Controller::oneBaseConnected, m_baseReady); // 15
    }
    if (startStop)
        addActionTransition(m_sessionReady, startStop, m_frequencyAlert); // 16
    if (QAction *rollCall = action(ActionList::RollCallRegistration))
        addActionTransition(m_sessionReady, rollCall, m_rollCall); // 17
    // The same signal ends both roll calls and polls; the state active at that moment decides
    // whether this transition or 29 fires.
    if (m.voteEvents)
        m_rollCall->addTransition(m.voteEvents, &VoteEventsQtSignals::voteStoppedSignal, m_ready); // 18
    if (QAction *scan = action(ActionList::ScanFrequency))
        addActionTransition(m_sessionReady, scan, m_listenBase); // 19
    m_frequencyAlert->addTransition(m_frequencyAlert, &StateFrequencyAlert::transition,
                                    m_pollingVotes); // 20
    if (controller) {
        m_checkingBase->addTransition(controller, &Controller::oneBaseFirmwareNotSupported, m_idle); // 21
        m_checkingBase->addTransition(controller,
                                      &Controller::mobivoxServerConnectionErrorSessionCancelled,
                                      m_idle); // 22
        m_listenBase->addTransition(controller, &Controller::oneBaseFrequenciesFree,
                                    m_frequenciesFree); // 23
    }
    // Here the windows region follows the base region: starting a session leads through check and
    // scan to free frequencies, and their entry opens the toolbar. A scan repeated during a
    // session enters that state too, but then the main window state is not active and nothing more
    // happens.
    m_mainWindowState->addTransition(m_frequenciesFree, SIGNAL(entered()), m_toolBarShown); // 24
    // Accepting the risk moves only the windows region. The base region stays in the occupied
    // state, from which polls can start like from its siblings.
    addSignalTransition(m_mainWindowState, startWindow, SIGNAL(riskAccepted()), m_toolBarShown, "25");
    addSignalTransition(m_frequenciesOccupied, startWindow, SIGNAL(riskRefused()), m_idle, "26");
    if (controller)
        m_listenBase->addTransition(controller, &Controller::oneBaseFrequenciesOccupied,
                                    m_frequenciesOccupied); // 27
    if (startStop)
        addActionTransition(m_pollingVotes, startStop, m_pollingStopped); // 28
    if (m.voteEvents)
        m_pollingStopped->addTransition(m.voteEvents, &VoteEventsQtSignals::voteStoppedSignal,
                                        m_ready); // 29
    if (controller)
        m_baseFound->addTransition(controller, &Controller::oneBaseDisconnected, m_searchingBase); // 30
    if (chart) {
        // The two chart transitions share one action. Only one of their source states is active at
        // a time, so each trigger flips the chart once; the minimize pair works the same way.
        addActionTransition(m_chartHidden, chart, m_chartShown); // 31
        addActionTransition(m_chartShown, chart, m_chartHidden); // 32
    }
    m_chartShown->addTransition(m_toolBarShown, &StateToolBarShown::closeChartRequest,
                                m_chartHidden); // 33
    if (QAction *minimize = action(ActionList::MinimizeToolbar)) {
        addActionTransition(m_toolbarNormal, minimize, m_toolbarMinimized); // 34
        addActionTransition(m_toolbarMinimized, minimize, m_toolbarNormal); // 35
    }
    // A new poll, or hiding the chart, gives the remote keys back to the timer.
    m_eKeySelectAnswer->addTransition(m_pollingVotes, SIGNAL(entered()), m_eKeyAddSeconds); // 36
    m_eKeySelectAnswer->addTransition(m_chartHidden, SIGNAL(entered()), m_eKeyAddSeconds); // 37
    if (QAction *quit = action(ActionList::Quit))
        addActionTransition(m_root, quit, m_final); // 38

    // Slot bindings.
    for (int id : {ActionList::CourseSettings, ActionList::LoanClickerAction,
                   ActionList::GradebookReports, ActionList::GradebookExport,
                   ActionList::GradebookUploadScores, ActionList::GradebookSync,
                   ActionList::GradebookSyncRoster, ActionList::GradebookSyncScores,
                   ActionList::GradebookImportRoster, ActionList::LeftArrow,
                   ActionList::RightArrow, ActionList::IncreaseTimer, ActionList::DecreaseTimer})
        addTargetless(id);

    // The key-mode transitions, attached and detached by the add-seconds
    // state as the chart and poll states tell it.
    m_onPollingStopped = new QSignalTransition(m_pollingStopped, SIGNAL(entered()));
    // Created without a source state, so the transition is inactive until the add-seconds state
    // attaches it. While detached it has no parent, which is the case the destructor looks for.
    m_onPollingStopped->setTargetState(m_eKeySelectAnswer);
    m_onChartShown = new QSignalTransition(m_chartShown, SIGNAL(entered()));
    m_onChartShown->setTargetState(m_eKeySelectAnswer);
    // Both transitions must have their targets by now, and the order of the arguments matters:
    // poll stopped first, chart shown second.
    m_eKeyAddSeconds->registerSpecificTransition(m_onPollingStopped, m_onChartShown);
}

// Connects each target-less transition to the part that does the work. If that part is null the
// transition still fires, without effect.
void StateMachine::connectTransitionAndStatesToSlots()
{
    // m_bindings follows the order of createTransitions; a missing action
    // left its binding out, so bind by sender.
    for (QSignalTransition *binding : m_bindings) {
        // Goes back from the sender to its id. An action not found in the list gives -1, which
        // falls to the default case.
        const int id = m.actionList->actions.key(qobject_cast<QAction *>(binding->senderObject()), -1);
        switch (id) {
        case ActionList::CourseSettings:
            if (m.settingsWidget)
                connect(binding, &QSignalTransition::triggered, m.settingsWidget,
                        [w = m.settingsWidget]() { w->displaySettingsWindow(); });
            break;
        case ActionList::LoanClickerAction:
            if (m.loanClicker)
                connect(binding, &QSignalTransition::triggered, m.loanClicker,
                        &LoanClicker::displayLoanClicker);
            break;
        case ActionList::GradebookReports:
            if (m.reports)
                connect(binding, &QSignalTransition::triggered, m.reports,
                        &Reports::displayReportsWindow);
            break;
        case ActionList::GradebookExport:
            if (m.exportSessionData)
                connect(binding, &QSignalTransition::triggered, m.exportSessionData,
                        &ExportSessionData::displayExportSessionDataWindow);
            break;
        case ActionList::GradebookUploadScores:
            if (m.uploadSessionData)
                connect(binding, &QSignalTransition::triggered, m.uploadSessionData,
                        &UploadSessionData::displayUploadSessionDataWindow);
            break;
        case ActionList::GradebookSync:
            if (m.synchronize)
                connect(binding, &QSignalTransition::triggered, m.synchronize,
                        &Synchronize::displaySynchronizeWindow);
            break;
        case ActionList::GradebookSyncRoster:
            if (m.syncLms)
                connect(binding, &QSignalTransition::triggered, m.syncLms,
                        &SyncLMS::displaySyncRosterWindow);
            break;
        case ActionList::GradebookSyncScores:
            if (m.syncLms)
                connect(binding, &QSignalTransition::triggered, m.syncLms,
                        &SyncLMS::displaySyncScoresWindow);
            break;
        case ActionList::GradebookImportRoster:
            if (m.gradebookWindow)
                connect(binding, &QSignalTransition::triggered, m.gradebookWindow,
                        &GradebookWindow::handleRosterImport_Action);
            break;
        case ActionList::LeftArrow:
            if (m.sendKeys)
                connect(binding, &QSignalTransition::triggered, m.sendKeys, &ISendKeys::sendPageUp);
            break;
        case ActionList::RightArrow:
            if (m.sendKeys)
                connect(binding, &QSignalTransition::triggered, m.sendKeys,
                        &ISendKeys::sendPageDown);
            break;
        case ActionList::IncreaseTimer:
            // Picks the overload of the timer's method without arguments; its counterpart below
            // does the same.
            if (m.voteTimer)
                connect(binding, &QSignalTransition::triggered, m.voteTimer,
                        QOverload<>::of(&VoteTimer::add));
            break;
        case ActionList::DecreaseTimer:
            if (m.voteTimer)
                connect(binding, &QSignalTransition::triggered, m.voteTimer,
                        QOverload<>::of(&VoteTimer::sub));
            break;
        default:
            break;
        }
    }

    QObject *startWindow = m.mainWindow ? m.mainWindow->startWindow() : nullptr;
    // The same signal also drives transition 26, so a refusal takes the base region to idle and
    // opens the settings window.
    if (startWindow && m.settingsWidget)
        connect(startWindow, SIGNAL(riskRefused()), m.settingsWidget,
                SLOT(displaySettingsWindow()));
    // Quitting goes through the machine: transition 38 enters the final state, the machine
    // finishes, and only then does the application quit.
    if (m.application)
        connect(&m_machine, &QStateMachine::finished, m.application, &QCoreApplication::quit);
    // Connected directly and not through the machine, so it works in any state and even if no
    // transition is active.
    if (startWindow && action(ActionList::AboutApplication))
        connect(action(ActionList::AboutApplication), SIGNAL(triggered()), startWindow,
                SLOT(aboutApplication()));
}

// Intentionally without effect on the states; createStates names it as the receiver of the
// machine's started signal.
void StateMachine::machinestarted()
{
}

void StateMachine::clearChartSlot()
{
    // Null when the constructor did not build the states, although the start window's request is
    // connected even then.
    if (!m_chartShown)
        return;
    // Clearing comes first; in the other order it would act on the chart just rebuilt.
    m_chartShown->clearCharts();
    m_chartShown->rebuildChartOnResumeSessionOrRestart();
}
