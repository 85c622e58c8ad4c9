/*
 * Wires the application's objects together in a temporary folder and drives them through the steps
 * a user would take. The constructor creates the course folders, the controller and the chosen
 * bases; start() then hands pointers to all the parts to a new state machine. After that a test
 * opens a class session with the helper that matches its base, starts a poll, and reads the
 * outcome from the doubles' counters and lists or from the session record on disk. The helpers
 * spin the event loop until named states are active and return false on a timeout, so their
 * results need checking.
 */
#pragma once

// The application state machine over the real controller, action list, class
// session, poll processing, record writer, chart state and settings window,
// with the windows that are not part of these tests replaced by recording
// doubles.

#include "app/actionlist.h"
#include "app/actionlisttrigger.h"
#include "app/controller.h"
#include "app/ifrequencyreminder.h"
#include "app/ipollingtoolbar.h"
#include "app/istartwindow.h"
#include "session/sessionsparameters.h"
#include "app/signalstriggeractions.h"
#include "app/statemachine.h"
#include "app/tallyvoxfilesystembase.h"
#include "app/votetimer.h"
#include "base/basemanagementeventsqt.h"
#include "base/ilcdscreenmessage.h"
#include "base/settingsapi.h"
#include "base/simulatedbasestation.h"
#include "base/tallyvoxapi.h"
#include "base/tallyvoxhid.h"
#include "base/voteeventsqt.h"
#include "charts/fakechartview.h"
#include "gradebook/gradebookwindow.h"
#include "lmssync/synclms.h"
#include "lmssync/uploadsessiondata.h"
#include "foundation/tallyvoxvariables.h"
#include "registration/capturebasecodemodel.h"
#include "registration/ui/loanclicker.h"
#include "registration/ui/rollcallgui.h"
#include "registration/rollcallmodel.h"
#include "registration/rosterfilestudents.h"
#include "reports/exportsessiondata.h"
#include "reports/reports.h"
#include "roster/ui/rosterimport.h"
#include "roster/ui/synchronize.h"
#include "session/iscreenshot.h"
#include "session/votesessionstack.h"
#include "session/votesessionstackexporter.h"
#include "session/votesessionstackprocess.h"
#include "settings/ui/settingswidget.h"
#include "settings/tallyvoxsettings.h"
#include "support/fakeusbbase.h"
#include "support/fakewebbase.h"
#include "support/recordingsendkeys.h"
#include "support/tempworkingfolder.h"
#include "update/updatergui.h"

#include <QAction>
#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QStringList>
#include <QWidget>
#include <QtTest>

#include <memory>

// The polling toolbar: its properties and every call, in order.
class FakeVoteControl : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString toolTipVoteTrigger MEMBER toolTipVoteTrigger)
    Q_PROPERTY(QString toolTipShowHideCharts MEMBER toolTipShowHideCharts)
public:
    QString toolTipVoteTrigger;
    QString toolTipShowHideCharts;
};

// Serves as a real widget and as the interface at once, so the machine can set Qt properties on
// the same object whose calls are recorded. Layout changes go to their own list, so their order
// relative to the entries in calls is not kept.
class FakeToolbar : public QWidget, public IPollingToolbar
{
    Q_OBJECT
    Q_PROPERTY(bool displayWin MEMBER displayWin)
    Q_PROPERTY(bool polling MEMBER polling)
    Q_PROPERTY(bool minimized MEMBER minimized)
public:
    QWidget *toolbarWindow() override { return this; }
    QObject *voteControl() override { return &control; }
    void setWidgetLayout(const int &layout) override { layouts << layout; }
    void setDefaultSizeAndPosition() override { calls << QStringLiteral("setDefaultSizeAndPosition"); }
    void windowClosing() override { calls << QStringLiteral("windowClosing"); }
    void reInit() override { calls << QStringLiteral("reInit"); }
    void updateVoteModeMenu(bool withLongAnswer) override
    {
        // The flag is written as a number, giving "updateVoteModeMenu 1" or "updateVoteModeMenu
        // 0".
        calls << QStringLiteral("updateVoteModeMenu %1").arg(withLongAnswer);
    }

    // Gives -1 as long as no layout has been set, so a test may ask before the first change.
    int lastLayout() const { return layouts.isEmpty() ? -1 : layouts.last(); }

    bool displayWin = false;
    // Both this flag and minimized begin as true, so a false seen later was written after
    // construction.
    bool polling = true;
    bool minimized = true;
    FakeVoteControl control;
    QList<int> layouts;
    QStringList calls;
};

// Answers the alert question from a field the test can change, and records timer values and show
// or hide requests without starting a timer or opening a window.
class FakeReminder : public QObject, public IFrequencyReminder
{
    Q_OBJECT
public:
    QObject *reminderObject() override { return this; }
    bool doesAlertToBeShown() override { return alertToBeShown; }
    void setTimer(unsigned seconds) override { timers << seconds; }
    void showWindow() override { ++shown; }
    void hideWindow() override { ++hidden; }

    bool alertToBeShown = true;
    QList<unsigned> timers;
    int shown = 0;
    int hidden = 0;

signals:
    // Nothing in this double emits the signal; a test emits it to play the part of the reminder.
    void messageReceived();
};

class FakeStartWindow : public QWidget, public IStartWindow
{
    Q_OBJECT
    Q_PROPERTY(unsigned int scanStatus MEMBER scanStatus)
    Q_PROPERTY(bool settingsEnabled MEMBER settingsEnabled)
public:
    // The actions are members and also children of this widget. They are destroyed before the
    // QWidget base, and each then removes itself from its parent, so the widget does not delete
    // them a second time.
    FakeStartWindow()
        : startSession(QStringLiteral("Start New Session"), this),
          checkForUpdate(QStringLiteral("Check for Update"), this),
          openGradebook(QStringLiteral("Open Gradebook"), this)
    {
    }
    QWidget *startWindow() override { return this; }
    // Only three menu entries exist here; any other index gives null. The pointers refer to
    // members, so they are valid only as long as this window.
    QAction *getAction(int menuIndex) override
    {
        switch (menuIndex) {
        case StartNewSession:
            return &startSession;
        case CheckForUpdate:
            return &checkForUpdate;
        case OpenGradebook:
            return &openGradebook;
        default:
            return nullptr;
        }
    }
    bool getMobivoxEnabled() override { return mobivoxEnabled; }
    void disableResultsChartShowHideAction() override { ++chartActionDisabled; }

    // Stays at 99 until the property is written, which lets a test tell an untouched value from
    // one that was set.
    unsigned int scanStatus = 99;
    bool settingsEnabled = false;
    bool mobivoxEnabled = false;
    int chartActionDisabled = 0;
    int about = 0;
    QAction startSession;
    QAction checkForUpdate;
    QAction openGradebook;

public slots:
    void aboutApplication() { ++about; }

signals:
    void riskAccepted();
    void riskRefused();
    void clearChartRequest();
};

// Shows no languages; the session helpers emit closed() themselves to stand for the user finishing
// the choice.
class FakeLanguageChooser : public QWidget
{
    Q_OBJECT
signals:
    void closed();
};

// Takes no picture and ignores the widget. Both kinds of request go to one list, so their relative
// order can be checked: a start shot followed by a chart shot reads Q, C.
class FakeScreenshot : public IScreenshot
{
    Q_OBJECT
public:
    QStringList shots;

public slots:
    void takeScreenshotOnStart(QWidget *) override { shots << QStringLiteral("Q"); }
    void takeScreenshotChartWindow(QWidget *) override { shots << QStringLiteral("C"); }
};

// Counts starts and stops separately, so a test can check that they balance.
class FakeLcd : public ILCDScreenMessage
{
public:
    void startTimer() override { ++started; }
    void stopTimer() override { ++stopped; }
    int started = 0;
    int stopped = 0;
};

// The options can be combined, except that baseStation replaces the scripted base. Registration
// order is fixed: the USB base or station, then the web base, then the simulated one, which is
// therefore second without a web base and third with one.
struct MachineOptions {
    bool webBase = false;         // a web base (id 1) beside the USB base (id 0)
    bool simulatedBase = false;   // the simulated base, after the others
    bool immediateFinish = false; // stopped polls finish at the next turn, not after 1 s
    bool baseStation = false;     // the real USB stack over the simulated base station
                                  // (HID reports) as base 0, in place of the scripted base
};

// Members are created in the order declared and destroyed in reverse. Many take the address of an
// earlier member, such as the trigger of the action list, so a member must stay below those it
// points to.
struct MachineFixture
{
    using Options = MachineOptions;

    // Declared first so that it goes last, after the objects that work with files under it.
    TempWorkingFolder folder;
    TallyvoxVariables variables;
    TallyvoxSettings settings;
    ActionList actions{&variables};
    ActionListTrigger trigger{&actions};
    BaseManagementEventsQt usbEvents;
    VoteEventsQt voteEvents;
    RollCallModel rollCallModel{&voteEvents};
    CaptureBaseCodeModel captureModel{&voteEvents};
    std::unique_ptr<VoteSessionStack> stack;
    std::unique_ptr<Controller> controller;
    // Must precede the scripted base, which is given its address.
    FakeBase::Journal journal;
    FakeUsbBase usb{&journal};
    std::unique_ptr<FakeWebBase> web;
    std::unique_ptr<TallyvoxFileSystemBase> simulated;
    // The station and the three objects below it form a chain: the API uses the station and its
    // settings, and the HID layer uses the API. The declaration order makes each user go before
    // what it uses.
    std::unique_ptr<SimulatedBaseStation> station;
    std::unique_ptr<SettingsAPI> stationSettings;
    std::unique_ptr<TallyvoxAPI> stationApi;
    std::unique_ptr<TallyvoxHID> stationHid;
    VoteTimer timer{0, 20};
    SettingsAPI settingsApi;
    FakeToolbar toolbar;
    FakeReminder reminder;
    FakeStartWindow startWindow;
    FakeLanguageChooser language;
    FakeScreenshot screenshot;
    FakeLcd lcd;
    RecordingSendKeys keys;
    std::unique_ptr<SettingsWidget> settingsWidget;
    RosterFileStudents roster;
    std::unique_ptr<LoanClicker> loanClicker;
    std::unique_ptr<VoteSessionStackProcess> process;
    std::unique_ptr<VoteSessionStackExporter> exporter;
    std::unique_ptr<GradebookWindow> gradebook;
    std::unique_ptr<UpdaterGUI> updater;
    Reports reports{&settings, &variables, nullptr};
    RosterImport rosterImport{&settings};
    ExportSessionData exportData{&actions, &settings, &variables, nullptr};
    // Must stay above syncLms, which receives its address on construction.
    UploadSessionData upload{&actions, &settings, &variables, nullptr};
    Synchronize synchronize{nullptr, &settings, &variables, nullptr};
    SyncLMS syncLms{nullptr, &upload, &actions, &settings, &variables, nullptr};
    std::unique_ptr<SignalsTriggerActions> bindings;
    std::unique_ptr<StateMachine> machine;
    IRollCallScreen *rollCallScreen = nullptr; // set before start(); not owned

    explicit MachineFixture(const Options &options = Options())
    {
        // Creates missing parent folders too. SessionData below is the folder in which
        // recordPath() looks for the session record.
        QDir(folder.path()).mkpath(QStringLiteral("Resources"));
        QDir(folder.path()).mkpath(QStringLiteral("Classes/Chem 101/SessionData"));
        QDir(folder.path()).mkpath(QStringLiteral("Classes/Chem 101/Images"));
        settings.setCurrentCoursePath(coursePath());
        timer.setSettings(&settings);

        stack.reset(new VoteSessionStack(&voteEvents, &settings, &rollCallModel, &captureModel));
        controller.reset(new Controller(&settings, stack.get(), new SessionsParameters, nullptr,
                                        &trigger));
        // The requested delay is ignored, but the call still waits for the event loop instead of
        // running inside the caller. With the controller as context object, a pending call is
        // dropped if the controller is destroyed first.
        if (options.immediateFinish)
            controller->setDelayedCall([this](int, std::function<void()> call) {
                QTimer::singleShot(0, controller.get(), std::move(call));
            });
        if (options.baseStation) {
            station.reset(new SimulatedBaseStation);
            station->setFirmwareVersion(6, 4);
            station->setListeningTimeScale(0); // the frequency check answers at once
            stationSettings.reset(new SettingsAPI(&settings));
            stationApi.reset(new TallyvoxAPI(&usbEvents, stationSettings.get(), &settings,
                                             station.get()));
            stationHid.reset(new TallyvoxHID(stationApi.get(), &usbEvents, &usbEvents, nullptr));
            // Only the top of the chain is registered; the controller reaches the station through
            // the HID layer and the API.
            controller->addBaseInterface(stationHid.get());
        } else {
            // The major version is in the high byte: 6 * 256 + 4 = 1540, the same version that the
            // station is given above as 6 and 4.
            usb.firmwareVersionAnswer = 1540; // 6.04
            controller->addBaseInterface(&usb);
        }
        if (options.webBase) {
            // Not in the journal: the end-of-poll check calls it on a worker.
            web.reset(new FakeWebBase);
            controller->addBaseInterface(web.get());
        }
        if (options.simulatedBase) {
            simulated.reset(new TallyvoxFileSystemBase);
            TallyvoxFileSystemBase::Pacing pacing;
            pacing.minDelayMs = 0;
            pacing.jitterMs = 5;
            pacing.maxVotesPerRemote = 3;
            simulated->setPacing(pacing);
            // Enough remotes that a poll never ends with fewer than three voters.
            QStringList remotes;
            // Makes eight-digit upper-case hexadecimal IDs, from A0000000 for i = 0 to A0000027
            // for i = 39.
            for (unsigned i = 0; i < 40; ++i)
                remotes << QStringLiteral("%1").arg(0xA0000000u + i, 8, 16, QLatin1Char('0')).toUpper();
            simulated->setRemoteIds(remotes);
            controller->addBaseInterface(simulated.get());
        }

        settingsWidget.reset(new SettingsWidget(&settings, &variables, nullptr, nullptr, nullptr,
                                                &toolbar));
        // Must come before the exporter, the gradebook and the bindings, which are handed the raw
        // pointer; created later, they would receive null.
        loanClicker.reset(new LoanClicker(&settings, controller.get(), nullptr, &voteEvents,
                                          nullptr, nullptr, &roster));
        process.reset(new VoteSessionStackProcess(stack.get()));
        exporter.reset(new VoteSessionStackExporter(stack.get(), process.get(), &settings,
                                                    loanClicker.get()));
        gradebook.reset(new GradebookWindow(nullptr, controller.get(), nullptr, &settings,
                                            loanClicker.get(), settingsWidget.get(), nullptr,
                                            nullptr, &actions, nullptr, &variables, nullptr));
        updater.reset(new UpdaterGUI(nullptr, nullptr, &variables));
        // Comes last because it takes pointers to the loan clicker and the settings window, which
        // must exist by then.
        bindings.reset(new SignalsTriggerActions(&actions, &usbEvents, &voteEvents, &timer,
                                                 loanClicker.get(), settingsWidget.get(), nullptr));
    }

    // Builds and starts the machine; extra bases must be registered first.
    void start()
    {
        // Parts carries plain pointers to objects the fixture owns, so the constructor must have
        // finished creating them and they must outlive the machine.
        StateMachine::Parts parts;
        parts.actionList = &actions;
        parts.toolbar = &toolbar;
        parts.controller = controller.get();
        parts.lcdScreen = &lcd;
        parts.usbBaseEvents = &usbEvents;
        parts.voteEvents = &voteEvents;
        parts.voteTimer = &timer;
        parts.freqAlert = &reminder;
        parts.loanClicker = loanClicker.get();
        parts.rollCallScreen = rollCallScreen;
        parts.settingsWidget = settingsWidget.get();
        parts.reports = &reports;
        parts.rosterImport = &rosterImport;
        parts.exportSessionData = &exportData;
        parts.uploadSessionData = &upload;
        parts.synchronize = &synchronize;
        parts.syncLms = &syncLms;
        parts.settings = &settings;
        parts.settingsApi = &settingsApi;
        parts.selectLanguage = &language;
        parts.mainWindow = &startWindow;
        parts.gradebookWindow = gradebook.get();
        parts.sendKeys = &keys;
        parts.stack = stack.get();
        parts.exporter = exporter.get();
        parts.process = process.get();
        parts.screenshot = &screenshot;
        parts.updaterGui = updater.get();
        parts.variables = &variables;
        // Each call makes a new fake chart, so charts do not share recorded state.
        parts.chartViewFactory = []() { return new FakeChartView; };
        machine.reset(new StateMachine(parts));
        // The queued connection opens the bases in a later turn of the event loop, not while
        // started is still being emitted.
        QObject::connect(machine->machine(), &QStateMachine::started, controller.get(),
                         &Controller::openConnections, Qt::QueuedConnection);
    }

    ~MachineFixture()
    {
        // The machine goes first, then the bindings, while the objects they point to still exist.
        // The bases are stopped next, before the automatic destruction of members takes away the
        // event objects and the controller. The checks are needed because each base exists only
        // with its option.
        machine.reset();
        bindings.reset();
        if (simulated)
            simulated->stopVotes();
        if (stationApi)
            stationApi->stop();
    }

    QString coursePath() const { return folder.filePath(QStringLiteral("Classes/Chem 101")); }
    QString recordPath() const
    {
        // Built anew on each call from the current session name, so the path changes with the
        // session. A session named L1 gives SessionData/L1.xml under the course folder.
        return coursePath() + QStringLiteral("/SessionData/") + settings.getSessionName()
               + QStringLiteral(".xml");
    }

    QAction *action(int id) const { return actions.actions.value(id); }
    bool isActive(const char *name) const
    {
        QAbstractState *s = machine->state(QString::fromLatin1(name));
        // An unknown state name counts as inactive, so a misspelt name makes a wait time out
        // instead of crashing. The machine must exist, so start() has to come first.
        return s && s->active();
    }
    QStringList active() const { return machine->activeStates(); }

    // From the start to the session's ready state: base found and open, the
    // start window in front, a class session started, the pair scanned free.
    bool openClassSession()
    {
        // The machine has started and the controller has logged in to the bases.
        if (!QTest::qWaitFor([this]() { return usb.calls().contains(QStringLiteral("login")); }, 2000)
            || !isActive("StateSearchingBase"))
            return false;
        // The scripted base is plugged in only after the login, while the machine is still
        // searching. This helper needs that base: with the baseStation option it is not
        // registered, and the first wait fails. The four waits last up to 2 s each, so a failing
        // run takes about 8 s at most.
        usb.plugIn();
        emit language.closed();
        // Both states must be active in the same check, so the base opening and the language
        // window closing may finish in either order.
        if (!QTest::qWaitFor([this]() { return isActive("idleState") && isActive("mainWindowState"); }, 2000))
            return false;
        startWindow.startSession.trigger();
        if (!QTest::qWaitFor([this]() { return isActive("StateListenBase"); }, 2000))
            return false;
        // The scripted base does not answer the frequency check by itself, so the result is
        // supplied here, once the machine is listening for it.
        usb.reportFrequencies(true);
        return QTest::qWaitFor(
            [this]() { return isActive("frequenciesFreeState") && isActive("StateToolBarShown"); },
            2000);
    }

    // openClassSession() over the base station: the controller finds and opens
    // it by itself, and it answers the version query and the frequency check.
    bool openClassSessionOnStation()
    {
        // Needs the baseStation option, since the station pointer is null without it. The limits
        // are longer than for the scripted base: 10, 10, 5 and 10 s, or 35 s in all.
        if (!QTest::qWaitFor([this]() { return isActive("baseReadyState") && station->isOpen(); }, 10000))
            return false;
        // The base answers the version query sent at open a little later; the
        // check at "Start New Session" reads that answer (no version stored yet).
        if (!QTest::qWaitFor([this]() { return controller->getBaseFirmwareVersion() != 0; }, 10000))
            return false;
        emit language.closed();
        if (!QTest::qWaitFor([this]() { return isActive("idleState") && isActive("mainWindowState"); }, 5000))
            return false;
        startWindow.startSession.trigger();
        return QTest::qWaitFor(
            [this]() { return isActive("frequenciesFreeState") && isActive("StateToolBarShown"); },
            10000);
    }

    // From the session's ready state into a running poll whose start/stop
    // action is enabled again.
    bool startPoll()
    {
        // A disabled QAction ignores trigger(), so the session must already be in its ready state,
        // or the wait below runs out.
        action(ActionList::StartStopPolling)->trigger();
        return QTest::qWaitFor(
            [this]() {
                // Waiting for the action as well as the state lets a test trigger it again at once
                // to stop the poll.
                return isActive("StatePollingVotes")
                       && action(ActionList::StartStopPolling)->isEnabled();
            },
            2000);
    }

    // The session record as a document; empty when it cannot be read.
    // The record is written on its own thread, so wait for pending writes.
    QDomDocument record() const
    {
        if (exporter)
            exporter->waitForWrites();
        QDomDocument document;
        QFile file(recordPath());
        // A missing file skips the parsing and leaves the document without a root element, which
        // is how a test can tell that no record was written.
        if (file.open(QIODevice::ReadOnly))
            document.setContent(&file);
        return document;
    }
};
