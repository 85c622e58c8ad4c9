#pragma once

#include "charts/statechartshown.h"

#include <QList>
#include <QObject>
#include <QStateMachine>

class ActionList;
class BaseManagementQtSignals;
class Controller;
class ExportSessionData;
class GradebookWindow;
class IFrequencyReminder;
class ILCDScreenMessage;
class IPollingToolbar;
class IScreenshot;
class ISendKeys;
class ISettingsAPI;
class IStartWindow;
class IVoteSessionStack;
class LoanClicker;
class QAbstractTransition;
class QAction;
class QCoreApplication;
class QFinalState;
class QSignalTransition;
class Reports;
class IRollCallScreen;
class RosterImport;
class SettingsWidget;
class StateCheckingBase;
class StateConnectingBase;
class StateEKeyAddSecondsToTimer;
class StateEKeySelectAnswer;
class StateFinal;
class StateFrequencyAlert;
class StateGradebookWinShown;
class StateListenBase;
class StatePollingStopped;
class StatePollingVotes;
class StateRollCall;
class StateSearchingBase;
class StateStandby;
class StateToolBarShown;
class StateUpdater;
class SyncLMS;
class Synchronize;
class TallyvoxSettings;
class TallyvoxVariables;
class UpdaterGUI;
class UploadSessionData;
class VoteEventsQt;
class VoteSessionStackExporter;
class VoteSessionStackProcess;
class VoteTimer;

// Everything the machine drives, as main builds it. Only the action list, the
// toolbar and the USB base events are required; a missing collaborator leaves
// out the states' calls and the bindings that need it.
struct StateMachineParts {
    // Quit when the machine ends; null: nothing quits (tests).
    QCoreApplication *application = nullptr;
    ActionList *actionList = nullptr;
    IPollingToolbar *toolbar = nullptr;
    IRollCallScreen *rollCallScreen = nullptr; // null: a roll call ends as it starts
    Controller *controller = nullptr;
    ILCDScreenMessage *lcdScreen = nullptr;
    BaseManagementQtSignals *usbBaseEvents = nullptr;
    VoteEventsQt *voteEvents = nullptr;
    VoteTimer *voteTimer = nullptr;
    IFrequencyReminder *freqAlert = nullptr;
    LoanClicker *loanClicker = nullptr;
    SettingsWidget *settingsWidget = nullptr;
    Reports *reports = nullptr;
    RosterImport *rosterImport = nullptr; // held, never shown
    ExportSessionData *exportSessionData = nullptr;
    UploadSessionData *uploadSessionData = nullptr;
    Synchronize *synchronize = nullptr;
    SyncLMS *syncLms = nullptr;
    TallyvoxSettings *settings = nullptr;
    ISettingsAPI *settingsApi = nullptr;
    // The language chooser: property visible, signal closed().
    QObject *selectLanguage = nullptr;
    IStartWindow *mainWindow = nullptr;
    GradebookWindow *gradebookWindow = nullptr;
    ISendKeys *sendKeys = nullptr;
    IVoteSessionStack *stack = nullptr;
    VoteSessionStackExporter *exporter = nullptr;
    VoteSessionStackProcess *process = nullptr;
    IScreenshot *screenshot = nullptr;
    UpdaterGUI *updaterGui = nullptr;
    TallyvoxVariables *variables = nullptr;
    // Views of the results chart windows; empty: the web view.
    StateChartShown::ViewFactory chartViewFactory;
};

// The application state machine: one QStateMachine whose root has five
// parallel regions (instructor-remote key mode, results chart, base and
// polling, windows, toolbar size). It builds every state and transition from
// the objects main hands it, binds the actions that open secondary windows,
// and starts the machine; the machine's start is what main connects to the
// Controller's openConnections(). Every state carries its own object name
// ("readyState", "StatePollingVotes", ...).
//
// Beyond the plain structure: the close-toolbar action (16) stays disabled
// while the frequency reminder, a poll or a roll call runs and is ignored
// when triggered while disabled; a poll still open when the class session
// closes or the application quits is stopped and recorded first.
//
// Main thread only. Base and vote events reach it queued.
class StateMachine : public QObject
{
    Q_OBJECT
public:
    using Parts = StateMachineParts;

    explicit StateMachine(const Parts &parts, QObject *parent = nullptr);
    ~StateMachine() override;

    QStateMachine *machine() { return &m_machine; }
    // The state with that object name, or null.
    QAbstractState *state(const QString &name) const;
    // Names of the active atomic states, sorted.
    QStringList activeStates() const;

    QState *rootState() const { return m_root; }
    StateChartShown *chartShownState() const { return m_chartShown; }
    StateCheckingBase *checkingBaseState() const { return m_checkingBase; }
    StatePollingVotes *pollingVotesState() const { return m_pollingVotes; }
    StatePollingStopped *pollingStoppedState() const { return m_pollingStopped; }
    StateEKeyAddSecondsToTimer *eKeyAddSecondsState() const { return m_eKeyAddSeconds; }

public slots:
    void machinestarted();
    void clearChartSlot();

private:
    void createStates();
    // The texts its states set, in the current language.
    void assignTexts();
    void createTransitions();
    void connectTransitionAndStatesToSlots();
    QAction *action(int id) const;
    void assign(QState *state, QObject *object, const char *name, const QVariant &value);
    void assignAction(QState *state, int id, const char *name, const QVariant &value);
    // A transition from source on sender's signal (string form); logged
    // and left out when the sender is missing or lacks the signal.
    void addSignalTransition(QState *source, QObject *sender, const char *signal,
                             QAbstractState *target, const char *row);
    QSignalTransition *addTargetless(int actionId);

    Parts m;
    QStateMachine m_machine;

    QState *m_root = nullptr;
    QState *m_remoteKeyRegion = nullptr;
    StateEKeyAddSecondsToTimer *m_eKeyAddSeconds = nullptr;
    StateEKeySelectAnswer *m_eKeySelectAnswer = nullptr;
    QState *m_chartRegion = nullptr;
    QState *m_chartHidden = nullptr;
    StateChartShown *m_chartShown = nullptr;
    QState *m_baseRegion = nullptr;
    StateSearchingBase *m_searchingBase = nullptr;
    QState *m_baseFound = nullptr;
    StateConnectingBase *m_connectingBase = nullptr;
    QState *m_baseReady = nullptr;
    StateStandby *m_standby = nullptr;
    QState *m_idle = nullptr;
    StateCheckingBase *m_checkingBase = nullptr;
    StateListenBase *m_listenBase = nullptr;
    QState *m_sessionReady = nullptr;
    QState *m_frequenciesOccupied = nullptr;
    QState *m_frequenciesFree = nullptr;
    QState *m_ready = nullptr;
    StateRollCall *m_rollCall = nullptr;
    StateFrequencyAlert *m_frequencyAlert = nullptr;
    StatePollingVotes *m_pollingVotes = nullptr;
    StatePollingStopped *m_pollingStopped = nullptr;
    QState *m_windowsRegion = nullptr;
    QState *m_language = nullptr;
    QState *m_mainWindowState = nullptr;
    StateUpdater *m_updater = nullptr;
    StateToolBarShown *m_toolBarShown = nullptr;
    StateGradebookWinShown *m_gradebookShown = nullptr;
    QState *m_toolbarSizeRegion = nullptr;
    QState *m_toolbarNormal = nullptr;
    QState *m_toolbarMinimized = nullptr;
    StateFinal *m_final = nullptr;

    // Slot bindings: targetless transitions of the root, and the two key-mode
    // transitions that StateEKeyAddSecondsToTimer attaches and detaches.
    QList<QSignalTransition *> m_bindings;
    QSignalTransition *m_onPollingStopped = nullptr;
    QSignalTransition *m_onChartShown = nullptr;
};
