// The application state machine driven by scripted base signals and user
// actions: its start, the properties each state assigns, the session-start
// checks, the poll states and the faults mended in them.
#include "statemachinefixture.h"

#include "app/statecheckingbase.h"
#include "app/stateekeyaddsecondstotimer.h"
#include "app/statefrequencyalert.h"
#include "app/statepollingstopped.h"
#include "app/statepollingvotes.h"
#include "session/ivotesession.h"
#include "support/localhttpserver.h"
#include "support/scriptedprompt.h"
#include "support/trustedtestcertificates.h"
#include "update/stateupdater.h"
#include "update/updatedownloadmanager.h"
#include "update/updaterlinux.h"

#include <QApplication>
#include <QCursor>
#include <QDialog>
#include <QPushButton>
#include <QSignalSpy>
#include <QTimer>

namespace {

// elementsByTagName() searches the whole tree below the root, so a poll counts at whatever depth
// its `p` element sits.
int pollCount(const QDomDocument &record)
{
    return record.documentElement().elementsByTagName(QStringLiteral("p")).size();
}

// Gives the ids of the `v` elements with a non-empty `ans`, without their '#'. The list is sorted
// so that comparisons do not depend on the order in which votes were stored: "#1A2B3C0D" followed
// by "#0A0B0C0D" gives {"0A0B0C0D", "1A2B3C0D"}. Ids are not merged, so a remote that answered in
// two polls appears twice.
QStringList votedRemotes(const QDomDocument &record)
{
    QStringList ids;
    const QDomNodeList votes = record.documentElement().elementsByTagName(QStringLiteral("v"));
    for (int i = 0; i < votes.size(); ++i) {
        const QDomElement v = votes.at(i).toElement();
        if (!v.attribute(QStringLiteral("ans")).isEmpty())
            ids << v.attribute(QStringLiteral("id")).remove(QLatin1Char('#'));
    }
    ids.sort();
    return ids;
}

// overrideCursor() is null while no override cursor is set, so the pointer is tested before its
// shape is read. Qt stacks override cursors and this looks at the top one.
bool waitCursorShown()
{
    return QApplication::overrideCursor()
           && QApplication::overrideCursor()->shape() == Qt::WaitCursor;
}

} // namespace

class TestStateMachine : public QObject
{
    Q_OBJECT
private slots:
    void initialConfiguration();
    void missingToolbarLeavesTheMachineStopped();
    void propertiesFollowTheBaseAndThePoll();
    void chartActionTogglesTheChartRegion();
    void minimizeActionTogglesTheToolbarSize();
    void newSessionIsNamedWhenItOpens_data();
    void newSessionIsNamedWhenItOpens();
    void resumedSessionKeepsItsLoansNewOneDropsThem();
    void baseLostDuringPollStoresThePollAndSearchesAgain();
    void closeToolbarIsIgnoredWhilePolling();
    void closeToolbarDisabledDuringReminder();
    void rollCallWithoutWindowEndsAndKeepsToolbarOpen();
    void loanerActionDuringRollCallLeavesTheRollCallRunning();
    void loanerActionDuringRollCallOnTheBaseStationKeepsCountingCodes();
    void quittingMidPollStoresThePollInTheRecord();
    void doubleClickGuardIgnoresRemoteStopFor250Ms();
    void reminderChoices_data();
    void reminderChoices();
    void reminderSkippedOnDefaultCodesOrWhenSwitchedOff_data();
    void reminderSkippedOnDefaultCodesOrWhenSwitchedOff();
    void firmwareCheck_data();
    void firmwareCheck();
    void webVotingChecks_data();
    void webVotingChecks();
    void endOfPollWebCheck_data();
    void endOfPollWebCheck();
    void remoteEKeyFollowsPollAndChart();
    void eKeyTransitionsAttachOnceAndOnlyWhenRegistered();
    void secondaryWindowsOpenOnTheirActions_data();
    void secondaryWindowsOpenOnTheirActions();
    void rosterActionOpensImportDialog_data();
    void rosterActionOpensImportDialog();
    void presentationAndTimerActions();
    void updaterAndGradebookWindows();
    void escapeDuringAnUpdateDownloadLeavesTheUpdate();
    void checkAfterAnInstallWaitsForTheStartWindow();
};

void TestStateMachine::initialConfiguration()
{
    MachineFixture f;
    f.start();
    QTRY_VERIFY(f.machine->machine()->isRunning());
    // The whole list is compared, so an additional active state fails the test just as an absent
    // one does. One state of each parallel region is expected; a new region has to be added here.
    // The names stand in ASCII order, capitals before small letters.
    QCOMPARE(f.active(), QStringList({"StateEKeyAddSecondsToTimer", "StateSearchingBase",
                                      "chartHiddenState", "languageState", "toolbarNormalState"}));
    QVERIFY(!f.action(ActionList::StartStopPolling)->isEnabled());
    // `layouts` keeps the history of assigned layouts, so this also proves that no other layout
    // was set on the way.
    QCOMPARE(f.toolbar.layouts, QList<int>({IPollingToolbar::LayoutSearching}));
    QCOMPARE(f.settingsWidget->getScanStatus(), 0u);
    QCOMPARE(f.startWindow.scanStatus, 0u);
    QCOMPARE(f.language.property("visible").toBool(), true);
    QCOMPARE(f.action(ActionList::ShowHideChart)->text(), f.actions.chartTextHidden);
    QCOMPARE(f.toolbar.control.toolTipShowHideCharts, f.actions.chartToolTipHidden);
    QVERIFY(!f.action(ActionList::SelectNextAnswer)->isEnabled());
    QCOMPARE(f.toolbar.minimized, false);
    // With the chart hidden, the E key state carries the transition that leaves on showing the
    // chart, but not the one that leaves on the end of a poll. Showing the chart turns the second
    // one on, as the chart test checks.
    QCOMPARE(f.machine->eKeyAddSecondsState()->isOnChartShownTransitionSet(), true);
    QCOMPARE(f.machine->eKeyAddSecondsState()->isOnPollingVotesStoppedTransitionSet(), false);
    // The controller logs in to every base once the machine runs.
    QTRY_VERIFY(f.usb.calls().contains(QStringLiteral("login")));
}

void TestStateMachine::missingToolbarLeavesTheMachineStopped()
{
    MachineFixture f;
    // The parts are borrowed from the fixture, whose own machine is not started here. The toolbar
    // is left out of them on purpose, and the constructor has to cope with that.
    StateMachine::Parts parts;
    parts.actionList = &f.actions;
    parts.usbBaseEvents = &f.usbEvents;
    parts.controller = f.controller.get();
    StateMachine machine(parts);
    // One turn of the event loop, because QStateMachine::start() is queued: a start requested by
    // the constructor would take effect here and be caught by the next check.
    QTest::qWait(0);
    QVERIFY(!machine.machine()->isRunning());
    // Not a single state may exist, which rules out a half-built machine that merely was not
    // started.
    QVERIFY(machine.machine()->findChildren<QAbstractState *>().isEmpty());
}

// Walks one machine through a whole class session: search, connect, idle, scan, poll, stop and
// ready. Each block starts from the state the previous one reached, so blocks cannot be reordered
// or taken out on their own.
void TestStateMachine::propertiesFollowTheBaseAndThePoll()
{
    MachineFixture f;
    f.start();
    // The login is seen once the machine runs, so signals emitted from here on find its
    // transitions in place.
    QTRY_VERIFY(f.usb.calls().contains(QStringLiteral("login")));

    emit f.usb.events()->baseOpeningSignal();
    QTRY_VERIFY(f.isActive("StateConnectingBase"));
    QCOMPARE(f.startWindow.scanStatus, 12u);
    QCOMPARE(f.toolbar.lastLayout(), int(IPollingToolbar::LayoutConnecting));

    emit f.usb.events()->baseIsOpenSignal();
    QTRY_VERIFY(f.isActive("idleState"));
    // The settings window and the start window are given different numbers for the same state. In
    // this test idle is 1 and 14, the scan 2 and 13, free frequencies 3 and 15, and ready after a
    // poll 5 and 17. A change to a state has to keep both in step.
    QCOMPARE(f.settingsWidget->getScanStatus(), 1u);
    QCOMPARE(f.startWindow.scanStatus, 14u);
    QCOMPARE(f.toolbar.polling, false);
    QCOMPARE(f.controller->isPolling(), false);
    QCOMPARE(f.toolbar.lastLayout(), int(IPollingToolbar::LayoutReady));

    // Both values are set to the opposite of what the main window state should assign. The checks
    // below then prove an assignment on entry and not just an untouched default.
    f.toolbar.displayWin = true;
    f.controller->setSession(true);
    emit f.language.closed();
    QTRY_VERIFY(f.isActive("mainWindowState"));
    QCOMPARE(f.toolbar.displayWin, false);
    QCOMPARE(f.startWindow.property("visible").toBool(), true);
    QCOMPARE(f.settingsWidget->getMode(), 0u);
    QCOMPARE(f.updater->isVisible(), false);
    QCOMPARE(f.controller->isSession(), false);

    f.startWindow.startSession.trigger();
    QTRY_VERIFY(f.isActive("StateListenBase"));
    QCOMPARE(f.settingsWidget->getScanStatus(), 2u);
    QCOMPARE(f.startWindow.scanStatus, 13u);
    // These actions must be off while the scan runs, so that neither a poll nor the closing of the
    // toolbar can start in the middle of it. The id is the failure message, because the loop would
    // otherwise not tell which action was wrong.
    for (int id : {ActionList::CourseSettings, ActionList::StartStopPolling,
                   ActionList::CloseToolbar, ActionList::LoanClickerAction})
        QVERIFY2(!f.action(id)->isEnabled(), qPrintable(QString::number(id)));
    QCOMPARE(f.toolbar.lastLayout(), int(IPollingToolbar::LayoutScanning));
    QVERIFY(waitCursorShown());
    // The expected time-out is read from the settings, so changing its default does not break this
    // check.
    QVERIFY(f.usb.calls().contains(QStringLiteral("soundFrequencies %1 65 65")
                                       .arg(f.settings.getScanFrequenciesTimeOut())));

    // The scan's answer moves two regions: the base becomes ready to poll and the toolbar opens.
    // Both states are awaited together, since the checks below cover the properties of each.
    f.usb.reportFrequencies(true);
    QTRY_VERIFY(f.isActive("frequenciesFreeState") && f.isActive("StateToolBarShown"));
    // The wait cursor is an application-wide override, so leaving the scan has to take it away or
    // it would stay over the windows that follow.
    QVERIFY(!waitCursorShown());
    QCOMPARE(f.settingsWidget->getScanStatus(), 3u);
    QCOMPARE(f.startWindow.scanStatus, 15u);
    for (int id : {ActionList::StartStopPolling, ActionList::CloseToolbar,
                   ActionList::CourseSettings, ActionList::LoanClickerAction,
                   ActionList::ShowHideChart})
        QVERIFY2(f.action(id)->isEnabled(), qPrintable(QString::number(id)));
    QCOMPARE(f.action(ActionList::StartStopPolling)->text(), f.actions.startStopTextIdle);
    QCOMPARE(f.toolbar.control.toolTipVoteTrigger, f.actions.startStopToolTipIdle);
    QCOMPARE(f.startWindow.settingsEnabled, true);
    QCOMPARE(f.settingsWidget->getMode(), 1u);
    QCOMPARE(f.controller->isSession(), true);
    QCOMPARE(f.toolbar.displayWin, true);
    QCOMPARE(f.toolbar.isVisible(), true);
    // The toolbar and the start window replace each other: as one is shown the other has to be
    // hidden.
    QCOMPARE(f.startWindow.isVisible(), false);
    QVERIFY(f.loanClicker->isToolBarShown());
    QVERIFY(f.usb.calls().contains(QStringLiteral("openSession Chem 101")));
    QVERIFY(f.toolbar.calls.contains(QStringLiteral("updateVoteModeMenu 0")));

    f.action(ActionList::StartStopPolling)->trigger();
    QTRY_VERIFY(f.isActive("StatePollingVotes"));
    QCOMPARE(f.action(ActionList::StartStopPolling)->text(), f.actions.startStopTextPolling);
    QCOMPARE(f.toolbar.control.toolTipVoteTrigger, f.actions.startStopToolTipPolling);
    for (int id : {ActionList::CourseSettings, ActionList::LoanClickerAction,
                   ActionList::CloseToolbar})
        QVERIFY2(!f.action(id)->isEnabled(), qPrintable(QString::number(id)));
    QCOMPARE(f.startWindow.settingsEnabled, false);
    QCOMPARE(f.controller->isPolling(), true);
    // During a poll the E key belongs to the timer. The chart transition is detached so that
    // showing the chart in mid-poll does not hand the key to the chart.
    QCOMPARE(f.machine->eKeyAddSecondsState()->isOnChartShownTransitionSet(), false);
    QCOMPARE(f.lcd.started, 1);
    QTRY_COMPARE(f.toolbar.lastLayout(), int(IPollingToolbar::LayoutPolling));
    // The action is off for the first moments of a poll, as a guard against double clicks.
    // QAction::trigger() does nothing on a disabled action, so without this wait the stop below
    // could be lost.
    QTRY_VERIFY(f.action(ActionList::StartStopPolling)->isEnabled());

    f.action(ActionList::StartStopPolling)->trigger();
    QTRY_VERIFY(f.isActive("StatePollingStopped"));
    // Between the stop and its finish no new poll may start, so the action is off again until the
    // ready state turns it on.
    QVERIFY(!f.action(ActionList::StartStopPolling)->isEnabled());
    QCOMPARE(f.machine->eKeyAddSecondsState()->isOnChartShownTransitionSet(), true);

    // The finish comes about one second after the stop, which fits in the five seconds that
    // QTRY_VERIFY waits by default.
    QTRY_VERIFY(f.isActive("readyState"));
    QCOMPARE(f.settingsWidget->getScanStatus(), 5u);
    QCOMPARE(f.startWindow.scanStatus, 17u);
    QVERIFY(f.action(ActionList::StartStopPolling)->isEnabled());
    QVERIFY(f.action(ActionList::CloseToolbar)->isEnabled());
    QCOMPARE(f.lcd.stopped, 1);
    QCOMPARE(f.process->storedQuestions, 1);
}

void TestStateMachine::chartActionTogglesTheChartRegion()
{
    MachineFixture f;
    f.start();
    QTRY_VERIFY(f.isActive("chartHiddenState"));
    f.action(ActionList::ShowHideChart)->trigger();
    QTRY_VERIFY(f.isActive("StateChartShown"));
    QCOMPARE(f.action(ActionList::ShowHideChart)->text(), f.actions.chartTextShown);
    QCOMPARE(f.toolbar.control.toolTipShowHideCharts, f.actions.chartToolTipShown);
    QVERIFY(f.action(ActionList::SelectNextAnswer)->isEnabled());
    // With the chart shown, the transition on the end of a poll is attached as well. A poll that
    // ends now gives the E key to the chart; with the chart hidden the key stays with the timer.
    QCOMPARE(f.machine->eKeyAddSecondsState()->isOnPollingVotesStoppedTransitionSet(), true);

    f.action(ActionList::ShowHideChart)->trigger();
    QTRY_VERIFY(f.isActive("chartHiddenState"));
    QCOMPARE(f.action(ActionList::ShowHideChart)->text(), f.actions.chartTextHidden);
    QCOMPARE(f.toolbar.control.toolTipShowHideCharts, f.actions.chartToolTipHidden);
    // Choosing the next answer makes sense on a visible chart, so hiding the chart has to switch
    // the action off again.
    QVERIFY(!f.action(ActionList::SelectNextAnswer)->isEnabled());
    QCOMPARE(f.machine->eKeyAddSecondsState()->isOnPollingVotesStoppedTransitionSet(), false);
}

void TestStateMachine::minimizeActionTogglesTheToolbarSize()
{
    MachineFixture f;
    f.start();
    QTRY_VERIFY(f.isActive("toolbarNormalState"));
    f.action(ActionList::MinimizeToolbar)->trigger();
    // One action serves both directions, so the state is awaited before the second trigger; the
    // same trigger means something else in each state.
    QTRY_VERIFY(f.isActive("toolbarMinimizedState"));
    QCOMPARE(f.toolbar.minimized, true);
    f.action(ActionList::MinimizeToolbar)->trigger();
    QTRY_VERIFY(f.isActive("toolbarNormalState"));
    QCOMPARE(f.toolbar.minimized, false);
}

void TestStateMachine::newSessionIsNamedWhenItOpens_data()
{
    QTest::addColumn<bool>("resumed");
    QTest::newRow("new session") << false;
    QTest::newRow("resumed session keeps its record's name") << true;
}

void TestStateMachine::newSessionIsNamedWhenItOpens()
{
    QFETCH(bool, resumed);
    MachineFixture f;
    const QString oldName = QStringLiteral("L1412101030");
    // The old name is stored for both rows. A new session therefore has to replace it, and a
    // resumed one has to leave it alone; starting from an empty name would not tell the two apart.
    f.settings.setSessionName(oldName);
    if (resumed)
        f.stack->newVoteSession(IVoteConstants::MultipleChoice, false); // as the resume rebuilds it
    f.start();
    QVERIFY(f.openClassSession());
    if (resumed)
        QCOMPARE(f.settings.getSessionName(), oldName);
    else
        QCOMPARE(f.settings.getSessionName(), f.settings.computeSessionName());
}

void TestStateMachine::resumedSessionKeepsItsLoansNewOneDropsThem()
{
    MachineFixture f;
    // The resume flag and the loans are set before the machine starts, so that the first session
    // opened is the resumed one. The map goes from remote id to student name.
    f.loanClicker->setResumeSessionFlag(true, {{QStringLiteral("1A2B3C0D"), QStringLiteral("Doe, Ann")}});
    f.start();
    QVERIFY(f.openClassSession());
    QString name;
    QVERIFY(f.loanClicker->getRemoteIDTemporaryRegistered(QStringLiteral("1A2B3C0D"), name));
    QCOMPARE(name, QStringLiteral("Doe, Ann"));

    f.action(ActionList::CloseToolbar)->trigger();
    // Closing the toolbar leads to two states at once: the start window returns, and the base
    // falls back to idle but stays open. That is why the next session can start without plugging
    // anything in.
    QTRY_VERIFY(f.isActive("mainWindowState") && f.isActive("idleState"));
    QVERIFY(!f.loanClicker->isToolBarShown());
    f.startWindow.startSession.trigger();
    QTRY_VERIFY(f.isActive("StateListenBase"));
    // The resume applies to one session. The second session is new, so a loan from the first must
    // be gone as soon as its scan begins.
    QVERIFY(!f.loanClicker->getRemoteIDTemporaryRegistered(QStringLiteral("1A2B3C0D"), name));
    // `name` still held "Doe, Ann" from the lookup above, so this proves that a failed lookup
    // clears its output parameter.
    QVERIFY(name.isEmpty());
}

void TestStateMachine::baseLostDuringPollStoresThePollAndSearchesAgain()
{
    MachineFixture f;
    f.start();
    QVERIFY(f.openClassSession());
    QVERIFY(f.startPoll());
    QVERIFY(f.usb.vote(QStringLiteral("1A2B3C0D"), QStringLiteral("B")));
    // The vote has to be accepted into the current vote session before the base is pulled out;
    // otherwise the record might be compared before the vote had reached it.
    QTRY_COMPARE(f.stack->currentVoteSession->getLastAcceptedVotes().size(), 1);

    f.usb.unplug();
    QTRY_VERIFY(f.isActive("StateSearchingBase"));
    QVERIFY(!f.action(ActionList::StartStopPolling)->isEnabled());
    // The poll is counted as soon as the base is lost, without waiting for the finish of the stop
    // that comes one second later.
    QCOMPARE(f.process->storedQuestions, 1);
    QVERIFY(f.usb.calls().contains(QStringLiteral("stopVotes")));
    f.process->waitForRecord(); // written in the background
    QCOMPARE(pollCount(f.record()), 1);
    QCOMPARE(votedRemotes(f.record()), QStringList({"1A2B3C0D"}));
    // Losing the base concerns the base's region alone. The toolbar stays open, which is what lets
    // the base return to this session below.
    QVERIFY(f.isActive("StateToolBarShown"));

    // Back with the toolbar still open: straight to the session's ready state.
    f.usb.plugIn();
    QTRY_VERIFY(f.isActive("frequenciesFreeState"));
    QVERIFY(f.action(ActionList::StartStopPolling)->isEnabled());
    // The finish of the stop one second later changes nothing more.
    QTest::qWait(1100);
    QVERIFY(f.isActive("frequenciesFreeState"));
    QCOMPARE(f.process->storedQuestions, 1);
}

void TestStateMachine::closeToolbarIsIgnoredWhilePolling()
{
    MachineFixture f;
    f.start();
    QVERIFY(f.openClassSession());
    QVERIFY(f.startPoll());
    QVERIFY(!f.action(ActionList::CloseToolbar)->isEnabled());

    // Even a trigger from code does not close the session under the poll.
    f.action(ActionList::CloseToolbar)->trigger();
    // A short run of the event loop gives a wrongly accepted close the time to show itself.
    // Checking at once could pass before the machine had reacted.
    QTest::qWait(10);
    QVERIFY(f.isActive("StateToolBarShown"));
    QVERIFY(f.isActive("StatePollingVotes"));
    QVERIFY(!f.usb.calls().contains(QStringLiteral("closeSession")));

    f.action(ActionList::StartStopPolling)->trigger();
    QTRY_VERIFY(f.isActive("readyState"));
    QVERIFY(f.action(ActionList::CloseToolbar)->isEnabled());
    // The path is taken while the session is open and the file is read after the close, so the
    // check works on what is on disk and not on the fixture's idea of a current session.
    const QString record = f.recordPath();
    f.action(ActionList::CloseToolbar)->trigger();
    QTRY_VERIFY(f.isActive("mainWindowState") && f.isActive("idleState"));
    QFile file(record);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QDomDocument document;
    QVERIFY(document.setContent(&file));
    QCOMPARE(pollCount(document), 1);
}

void TestStateMachine::closeToolbarDisabledDuringReminder()
{
    MachineFixture f;
    // Two conditions bring up the reminder: codes other than A and A, and a non-zero alert choice.
    // Choice 1 stands for 30 seconds, which is the timer value checked below.
    f.settings.setFrequencies(QLatin1Char('A'), QLatin1Char('B'));
    f.settings.setFreqAlert(1);
    f.start();
    QVERIFY(f.openClassSession());
    f.action(ActionList::StartStopPolling)->trigger();
    QTRY_VERIFY(f.isActive("StateFrequencyAlert"));
    QCOMPARE(f.toolbar.lastLayout(), int(IPollingToolbar::LayoutFrequencyAlert));
    QCOMPARE(f.reminder.timers, QList<unsigned>({30}));
    QCOMPARE(f.reminder.shown, 1);
    // The reminder comes before the poll, yet the toolbar must already be locked open. The trigger
    // from code below checks that the lock does not depend on a button being greyed out.
    QVERIFY(!f.action(ActionList::CloseToolbar)->isEnabled());
    f.action(ActionList::CloseToolbar)->trigger();
    QTest::qWait(10);
    QVERIFY(f.isActive("StateToolBarShown"));

    // The reminder's closing signal is what lets the poll begin. The window must be hidden exactly
    // once on the way.
    emit f.reminder.messageReceived();
    QTRY_VERIFY(f.isActive("StatePollingVotes"));
    QCOMPARE(f.reminder.hidden, 1);
}

void TestStateMachine::rollCallWithoutWindowEndsAndKeepsToolbarOpen()
{
    MachineOptions options;
    options.immediateFinish = true;
    MachineFixture f(options);
    f.start();
    QVERIFY(f.openClassSession());
    // Without a window the roll call state is left again by itself, so asking whether it is active
    // could come too late. The spy counts entries and catches even a short visit.
    QSignalSpy entered(f.machine->state(QStringLiteral("StateRollCall")), SIGNAL(entered()));
    f.action(ActionList::RollCallRegistration)->trigger();
    QTRY_COMPARE(entered.count(), 1);
    QCOMPARE(f.toolbar.layouts.contains(IPollingToolbar::LayoutRollCall), true);
    QTRY_VERIFY(f.isActive("readyState"));
    QVERIFY(f.action(ActionList::CloseToolbar)->isEnabled());
    // The chart (Ctrl+W, the remote's results key) works again after it.
    QVERIFY(f.action(ActionList::ShowHideChart)->isEnabled());
    f.action(ActionList::ShowHideChart)->trigger();
    QTRY_VERIFY(f.isActive("StateChartShown"));
    QCOMPARE(f.toolbar.lastLayout(), int(IPollingToolbar::LayoutReady));
    QVERIFY(f.usb.calls().contains(QStringLiteral("stopVotes")));
    // The roll call must not leave a vote session behind, or later code would take it for the
    // current poll.
    QVERIFY(!f.stack->hasCurrentVoteSession());
}

void TestStateMachine::loanerActionDuringRollCallLeavesTheRollCallRunning()
{
    MachineOptions options;
    options.immediateFinish = true;
    MachineFixture f(options);
    // The first line is the header, so this roster holds two students. That gives the "0/2" below,
    // and "1/2" after one registration.
    QVERIFY(f.folder.write(QStringLiteral("Classes/Chem 101/roster.txt"),
                           "! surname, first name, student ID\nDoe, Ann, adoe\nKim, Ben, bkim\n"));
    f.settings.setLMS(1);
    f.settings.setLMSRegSeconds(30);
    RollCallGUI window(&f.settings, f.controller.get(), &f.rollCallModel, &f.voteEvents, &f.roster);
    // The window is handed to the fixture before start(), so that the machine has it when the roll
    // call opens.
    f.rollCallScreen = &window;
    f.start();
    QVERIFY(f.openClassSession());
    QVERIFY(f.action(ActionList::LoanClickerAction)->isEnabled());
    f.action(ActionList::RollCallRegistration)->trigger();
    QTRY_VERIFY(f.isActive("StateRollCall") && window.isVisible());
    QCOMPARE(window.registeredText(), QStringLiteral("0/2"));

    // The loaner cannot open: no capture replaces the roll call on the base.
    QVERIFY(!f.action(ActionList::LoanClickerAction)->isEnabled());
    f.action(ActionList::LoanClickerAction)->trigger();
    QCoreApplication::processEvents();
    QVERIFY(!f.loanClicker->isVisible());
    QVERIFY(!f.usb.calls().contains(QStringLiteral("startCaptureBaseCode")));

    // Codes keyed afterwards still register.
    const QString code = f.rollCallModel.codeOf(QStringLiteral("bkim"));
    QVERIFY(!code.isEmpty());
    // A student registers by keying the code shown for them, one letter a press, each arriving as
    // an ordinary vote. The last letter completes the code and ties the remote to "bkim".
    for (const QChar letter : code)
        QVERIFY(f.usb.vote(QStringLiteral("0A0B0C0D"), QString(letter)));
    QTRY_COMPARE(window.registeredText(), QStringLiteral("1/2"));

    // Close ends the roll call and writes the registration.
    window.closeClicked();
    QTRY_VERIFY(f.isActive("readyState"));
    QVERIFY(!window.isVisible());
    // The bytes are compared whole: both fields are quoted, the remote id keeps its '#', and the
    // line ends with a newline. The student who keyed nothing gets no line.
    QCOMPARE(f.folder.read(QStringLiteral("Classes/Chem 101/SessionData/RemoteID.csv")),
             QByteArray("\"#0A0B0C0D\",\"bkim\"\n"));
    QVERIFY(f.action(ActionList::LoanClickerAction)->isEnabled());
}

// Plays the same scene as the test before it, but against the fixture's base station. That makes
// it possible to check the station's own voting state and the reports written to it, not just the
// calls made.
void TestStateMachine::loanerActionDuringRollCallOnTheBaseStationKeepsCountingCodes()
{
    // Takes the place of the message boxes, so an unexpected one is recorded and fails the checks
    // below instead of blocking the run.
    ScriptedPrompt prompt;
    MachineOptions options;
    options.baseStation = true;
    MachineFixture f(options);
    QVERIFY(f.folder.write(QStringLiteral("Classes/Chem 101/roster.txt"),
                           "! surname, first name, student ID\n"
                           "Doe, Ann, adoe\nKim, Ben, bkim\nLee, Cy, clee\n"));
    f.settings.setLMS(1);
    f.settings.setLMSRegSeconds(30); // no page turns while remotes key
    RollCallGUI window(&f.settings, f.controller.get(), &f.rollCallModel, &f.voteEvents, &f.roster);
    f.rollCallScreen = &window;
    f.start();
    // The failure message lists the active states and the texts of the boxes asked, because a
    // session may fail to open at several stages.
    QVERIFY2(f.openClassSessionOnStation(),
             qPrintable(f.active().join(QLatin1Char(' ')) + QLatin1Char('|')
                        + prompt.texts().join(QLatin1Char('|'))));
    QVERIFY2(prompt.asked().isEmpty(), qPrintable(prompt.texts().join(QLatin1Char('|'))));
    f.action(ActionList::RollCallRegistration)->trigger();
    // Three things have to hold together: the state, the window, and the station taking votes. Ten
    // seconds replace the usual five for the exchange with the station.
    QTRY_VERIFY_WITH_TIMEOUT(f.isActive("StateRollCall") && window.isVisible()
                                 && f.station->isVoting(), 10000);
    QCOMPARE(window.registeredText(), QStringLiteral("0/3"));

    // Each remote keys its student's code, one letter a press.
    auto key = [&f](const std::string &remote, const QString &student) {
        const QString code = f.rollCallModel.codeOf(student);
        if (code.isEmpty())
            return false;
        for (const QChar letter : code)
            if (!f.station->pressMultipleChoice(remote, letter.toLatin1()))
                return false;
        return true;
    };
    QVERIFY(key("0A0B0C0D", QStringLiteral("adoe")));
    QTRY_COMPARE_WITH_TIMEOUT(window.registeredText(), QStringLiteral("1/3"), 10000);

    // The loaner's action is off and triggering it sends nothing to the base:
    // no capture replaces the roll call.
    QVERIFY(!f.action(ActionList::LoanClickerAction)->isEnabled());
    // Earlier reports are dropped first, so the count of zero below speaks for this trigger alone.
    f.station->clearWrittenReports();
    f.action(ActionList::LoanClickerAction)->trigger();
    QCoreApplication::processEvents();
    QVERIFY(!f.loanClicker->isVisible());
    QVERIFY(f.isActive("StateRollCall"));
    QVERIFY(f.station->isVoting());
    QCOMPARE(f.station->writtenReports().size(), std::size_t(0));

    // Codes keyed afterwards still count.
    QVERIFY(key("30014071", QStringLiteral("bkim")));
    QTRY_COMPARE_WITH_TIMEOUT(window.registeredText(), QStringLiteral("2/3"), 10000);

    // Close ends the roll call on the base and writes both registrations.
    window.closeClicked();
    QTRY_VERIFY_WITH_TIMEOUT(f.isActive("readyState"), 10000);
    QVERIFY(!window.isVisible());
    QVERIFY(!f.station->isVoting());
    // The order of lines in the file is not part of the check, so they are sorted before
    // comparing. SkipEmptyParts drops the empty piece after the final newline. With three students
    // and two remotes keyed, two lines remain.
    QStringList lines = QString::fromUtf8(f.folder.read(
                                              QStringLiteral("Classes/Chem 101/SessionData/RemoteID.csv")))
                            .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    lines.sort();
    QCOMPARE(lines, (QStringList{QStringLiteral("\"#0A0B0C0D\",\"adoe\""),
                                 QStringLiteral("\"#30014071\",\"bkim\"")}));
    QVERIFY(f.action(ActionList::LoanClickerAction)->isEnabled());
    QVERIFY(prompt.asked().isEmpty());
}

// Quitting has to end the poll, save it, close the session and log out, in that order and before
// the machine finishes. The journal supplies the order of the base calls and the file shows what
// was saved.
void TestStateMachine::quittingMidPollStoresThePollInTheRecord()
{
    MachineFixture f;
    f.start();
    QVERIFY(f.openClassSession());
    QVERIFY(f.startPoll());
    QVERIFY(f.usb.vote(QStringLiteral("1A2B3C0D"), QStringLiteral("C")));
    QVERIFY(f.usb.vote(QStringLiteral("0A0B0C0D"), QStringLiteral("A")));
    const QString record = f.recordPath();
    // Calls made while the session was opened are dropped, so the positions and counts read below
    // belong to the quit.
    f.journal.clear();

    // The spy is in place before the trigger, so a finish that follows at once is still counted.
    QSignalSpy finished(f.machine->machine(), &QStateMachine::finished);
    f.action(ActionList::Quit)->trigger();
    QTRY_COMPARE(finished.count(), 1);

    // There is no wait for the background writing here, unlike after a lost base: when the machine
    // has finished, the record must already be complete on disk.
    QFile file(record);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QDomDocument document;
    QVERIFY(document.setContent(&file));
    QCOMPARE(pollCount(document), 1);
    QCOMPARE(votedRemotes(document), QStringList({"0A0B0C0D", "1A2B3C0D"}));
    // The bases stop voting before the session is closed, then log out.
    const int stop = f.journal.indexOf(QStringLiteral("0:stopVotes"));
    const int close = f.journal.indexOf(QStringLiteral("0:closeSession"));
    // indexOf() gives -1 for an absent entry. Asking for stop >= 0 and close > stop therefore
    // proves that both calls were made as well as their order.
    QVERIFY(stop >= 0 && close > stop);
    QVERIFY(f.journal.indexOf(QStringLiteral("0:logout")) > close);
    QCOMPARE(f.journal.count(QStringLiteral("0:stopVotes")), 1);
    // The toolbar position is stored by the session's end and by the quit.
    QCOMPARE(f.toolbar.calls.count(QStringLiteral("windowClosing")), 2);
    QCOMPARE(f.process->storedQuestions, 0); // emptied with the class session
}

void TestStateMachine::doubleClickGuardIgnoresRemoteStopFor250Ms()
{
    MachineFixture f;
    f.start();
    QVERIFY(f.openClassSession());
    // The action is triggered directly, because the test is about the first moments of the poll,
    // while the guard still runs.
    f.action(ActionList::StartStopPolling)->trigger();
    QTRY_VERIFY(f.isActive("StatePollingVotes"));
    QVERIFY(!f.action(ActionList::StartStopPolling)->isEnabled());
    QVERIFY(f.machine->pollingVotesState()->isDoubleClickGuardActive());

    // The remote's command does not pass through the action, so the disabled action cannot hold it
    // back. The guard in the polling state has to ignore it.
    f.usbEvents.instructorRemoteCommandStartStopSelect();
    // A widget that passes its click on as the action's signal, bypassing
    // trigger(), moves nothing either.
    emit f.action(ActionList::StartStopPolling)->triggered(false);
    QTest::qWait(10);
    QVERIFY(f.isActive("StatePollingVotes"));

    // The action coming back on marks the end of the guard, which spares the test a fixed sleep.
    // The same remote command that was ignored above must now stop the poll.
    QTRY_VERIFY(f.action(ActionList::StartStopPolling)->isEnabled());
    f.usbEvents.instructorRemoteCommandStartStopSelect();
    QTRY_VERIFY(f.isActive("StatePollingStopped"));
}

void TestStateMachine::reminderChoices_data()
{
    QTest::addColumn<unsigned>("choice");
    QTest::addColumn<int>("countdown");
    QTest::newRow("until manually closed") << 0u << 0;
    QTest::newRow("for 30 seconds") << 1u << 30;
    QTest::newRow("for 15 seconds") << 2u << 15;
    QTest::newRow("for 5 seconds") << 3u << 5;
    // The results 0 and -1 must not be confused: 0 shows a reminder without a countdown, which
    // stays until it is closed, while -1 means no reminder. Choices outside the known range take
    // the second way.
    QTest::newRow("unknown choice: no reminder") << 7u << -1;
}

void TestStateMachine::reminderChoices()
{
    QFETCH(unsigned, choice);
    QFETCH(int, countdown);
    // countdownFor() is called on the class and needs no machine, so the mapping is checked by
    // itself.
    QCOMPARE(StateFrequencyAlert::countdownFor(choice), countdown);
}

void TestStateMachine::reminderSkippedOnDefaultCodesOrWhenSwitchedOff_data()
{
    QTest::addColumn<QChar>("second");
    QTest::addColumn<bool>("alertToBeShown");
    // Each row leaves one reason for skipping. Here the alert is allowed but the codes are A and
    // A; in the next row the codes A and C would bring the reminder up, but it has been switched
    // off.
    QTest::newRow("codes A and A") << QChar('A') << true;
    QTest::newRow("switched off for the next questions") << QChar('C') << false;
}

void TestStateMachine::reminderSkippedOnDefaultCodesOrWhenSwitchedOff()
{
    QFETCH(QChar, second);
    QFETCH(bool, alertToBeShown);
    MachineFixture f;
    f.settings.setFrequencies(QLatin1Char('A'), second);
    f.settings.setFreqAlert(1);
    f.reminder.alertToBeShown = alertToBeShown;
    f.start();
    QVERIFY(f.openClassSession());
    QVERIFY(f.startPoll());
    QCOMPARE(f.reminder.shown, 0);
    // The layout history is searched and not just the last layout, so a reminder state that was
    // entered and left at once would still be noticed.
    QVERIFY(!f.toolbar.layouts.contains(IPollingToolbar::LayoutFrequencyAlert));
}

void TestStateMachine::firmwareCheck_data()
{
    QTest::addColumn<unsigned>("stored");
    QTest::addColumn<unsigned>("reported");
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("next");
    QTest::addColumn<unsigned>("storedAfter");
    // An empty `box` means that the check passes. The first two rows sit on either side of the
    // limit: 1283 is refused and 1284 accepted. `storedAfter` shows that a reported version
    // replaces the stored one even when it is refused, as in 1500 becoming 1000, whereas a report
    // of 0 leaves the stored value alone.
    QTest::newRow("1283: update required") << 0u << 1283u << "Base Firmware Update Required"
                                           << "idleState" << 1283u;
    QTest::newRow("1284 passes") << 0u << 1284u << "" << "StateListenBase" << 1284u;
    QTest::newRow("not reported, none stored") << 0u << 0u << "Base Firmware May Require Update"
                                               << "idleState" << 0u;
    QTest::newRow("not reported, a good one stored") << 1300u << 0u << "" << "StateListenBase"
                                                     << 1300u;
    QTest::newRow("older than the stored one") << 1500u << 1000u << "Base Firmware Update Required"
                                               << "idleState" << 1000u;
}

void TestStateMachine::firmwareCheck()
{
    QFETCH(unsigned, stored);
    QFETCH(unsigned, reported);
    QFETCH(QString, box);
    QFETCH(QString, next);
    QFETCH(unsigned, storedAfter);
    ScriptedPrompt prompt;
    MachineFixture f;
    // The stored version and the base's answer are set before the start, so both are in place when
    // the session-start check compares them.
    f.settings.setBaseFirmwareVersion(stored);
    f.usb.firmwareVersionAnswer = reported;
    f.start();
    QTRY_VERIFY(f.usb.calls().contains(QStringLiteral("login")));
    f.usb.plugIn();
    emit f.language.closed();
    QTRY_VERIFY(f.isActive("idleState"));
    f.startWindow.startSession.trigger();
    QTRY_VERIFY(f.isActive(qPrintable(next)));

    if (box.isEmpty()) {
        QVERIFY(prompt.asked().isEmpty());
    } else {
        QCOMPARE(prompt.asked().size(), 1);
        QCOMPARE(prompt.asked().at(0).icon, IUserPrompt::Warning);
        // The title and the text of the box are joined by an empty line. Including the two
        // newlines in the comparison pins down the whole title and not just its beginning.
        QVERIFY2(prompt.asked().at(0).text.startsWith(box + QStringLiteral("\n\n")),
                 qPrintable(prompt.asked().at(0).text));
        QVERIFY(prompt.asked().at(0).text.contains(f.variables.siteHost));
    }
    QCOMPARE(f.settings.getBaseFirmwareVersion(), storedAfter);
    // The checks' wait cursor is gone; the scan that follows a pass has its own.
    QCOMPARE(waitCursorShown(), next == QLatin1String("StateListenBase"));
}

void TestStateMachine::webVotingChecks_data()
{
    QTest::addColumn<bool>("networkUp");
    QTest::addColumn<bool>("sessionOpens");
    QTest::addColumn<int>("answer");
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("next");
    QTest::addColumn<bool>("webAfter");
    QTest::addColumn<bool>("settingsShown");

    // An `answer` of -1 queues nothing, so the box takes its default, which the refused session
    // row expects to be cancel. Web voting is switched off only by Ignore; cancelling, opening the
    // settings or closing the box leaves it on. Closing the network box without a button still
    // goes on to the scan.
    QTest::newRow("all passed") << true << true << 0 << "" << "StateListenBase" << true << false;
    QTest::newRow("network down, disable and continue")
        << false << true << int(IUserPrompt::Ignore) << "Mobivox Network Connection Error"
        << "StateListenBase" << false << false;
    QTest::newRow("network down, cancel")
        << false << true << int(IUserPrompt::Cancel) << "Mobivox Network Connection Error"
        << "idleState" << true << false;
    QTest::newRow("network down, closed without a button")
        << false << true << int(IUserPrompt::NoButton) << "Mobivox Network Connection Error"
        << "StateListenBase" << true << false;
    QTest::newRow("session refused, default is cancel")
        << true << false << -1 << "Mobivox Session Error" << "idleState" << true << false;
    QTest::newRow("session refused, settings")
        << true << false << int(IUserPrompt::Open) << "Mobivox Session Error" << "idleState"
        << true << true;
    QTest::newRow("session refused, disable and continue")
        << true << false << int(IUserPrompt::Ignore) << "Mobivox Session Error"
        << "StateListenBase" << false << false;
}

void TestStateMachine::webVotingChecks()
{
    QFETCH(bool, networkUp);
    QFETCH(bool, sessionOpens);
    QFETCH(int, answer);
    QFETCH(QString, box);
    QFETCH(QString, next);
    QFETCH(bool, webAfter);
    QFETCH(bool, settingsShown);
    ScriptedPrompt prompt;
    if (answer >= 0)
        prompt.enqueue(answer);
    MachineOptions options;
    options.webBase = true;
    MachineFixture f(options);
    f.startWindow.mobivoxEnabled = true;
    // A single false serves for the repeated tries too: the rows with the network down expect
    // three calls from this one entry.
    f.web->networkAnswers = {networkUp};
    f.web->mobivoxSessionAnswer = sessionOpens;
    f.start();
    QTRY_VERIFY(f.usb.calls().contains(QStringLiteral("login")));
    f.usb.plugIn();
    f.web->plugIn();
    emit f.language.closed();
    QTRY_VERIFY(f.isActive("idleState"));
    f.startWindow.startSession.trigger();
    QTRY_VERIFY(f.isActive(qPrintable(next)));

    if (box.isEmpty()) {
        QVERIFY(prompt.asked().isEmpty());
    } else {
        QCOMPARE(prompt.asked().size(), 1);
        QVERIFY2(prompt.asked().at(0).text.startsWith(box), qPrintable(prompt.asked().at(0).text));
        // The buttons are a set of bits. Both boxes offer to continue and to cancel, but the way
        // to the settings appears just for a refused session.
        const int buttons = prompt.asked().at(0).buttons;
        QVERIFY(buttons & IUserPrompt::Ignore);
        QVERIFY(buttons & IUserPrompt::Cancel);
        QCOMPARE(bool(buttons & IUserPrompt::Open), box == QLatin1String("Mobivox Session Error"));
    }
    QCOMPARE(f.controller->getWebCourseEnabled(), webAfter);
    QCOMPARE(f.settingsWidget->isVisible(), settingsShown);
    // Three tries before the network counts as down.
    QCOMPARE(f.web->callCount(QStringLiteral("checkNetworkConnectionWithMobivoxServer Chem 101 0")),
             networkUp ? 1 : 3);
}

void TestStateMachine::endOfPollWebCheck_data()
{
    QTest::addColumn<bool>("settingOn");
    QTest::addColumn<bool>("pingFailed");
    QTest::addColumn<QList<bool>>("networkAnswers");
    QTest::addColumn<int>("checks");
    QTest::addColumn<bool>("warned");

    // The rows separate the causes. With the setting off, both a failed ping and a dead network
    // stay silent. The failed ping row has a working network, so its warning can come only from
    // the ping. Answers of false, false and true use up the three tries and end without a warning.
    QTest::newRow("setting off: no check") << false << true << QList<bool>{false} << 0 << false;
    QTest::newRow("ping failed during the poll: warned without a check")
        << true << true << QList<bool>{true} << 0 << true;
    QTest::newRow("network down") << true << false << QList<bool>{false} << 3 << true;
    QTest::newRow("third try answers") << true << false << QList<bool>{false, false, true} << 3
                                       << false;
    QTest::newRow("network up") << true << false << QList<bool>{true} << 1 << false;
}

void TestStateMachine::endOfPollWebCheck()
{
    QFETCH(bool, settingOn);
    QFETCH(bool, pingFailed);
    QFETCH(QList<bool>, networkAnswers);
    QFETCH(int, checks);
    QFETCH(bool, warned);
    ScriptedPrompt prompt;
    MachineOptions options;
    options.webBase = true;
    options.immediateFinish = true;
    MachineFixture f(options);
    f.settings.setNetworkCheckDuringPolling(settingOn);
    f.startWindow.mobivoxEnabled = true;
    f.start();
    QTRY_VERIFY(f.usb.calls().contains(QStringLiteral("login")));
    f.web->plugIn();
    f.usb.plugIn();
    emit f.language.closed();
    QTRY_VERIFY(f.isActive("idleState"));
    f.startWindow.startSession.trigger();
    QTRY_VERIFY(f.isActive("StateListenBase"));
    // A precondition for the rows: if web voting had been lost at the session start, an absent
    // check at the end of the poll would prove nothing.
    QVERIFY(f.controller->getWebCourseEnabled());
    f.usb.reportFrequencies(true);
    QTRY_VERIFY(f.isActive("frequenciesFreeState"));
    QVERIFY(f.startPoll());

    // The session start has made a network check of its own. Clearing the calls keeps it out of
    // the count below.
    f.web->clearCalls();
    // The base counts its answers across the whole test: the session-start
    // check has used the first.
    f.web->networkAnswers = QList<bool>{true} + networkAnswers;
    if (pingFailed)
        f.web->reportPingFailed();
    // The controller has to know about the failed ping before the stop, because the end of the
    // poll chooses between warning at once and checking on the strength of it.
    QTRY_COMPARE(f.controller->getWebBasePingFailed(), pingFailed);
    f.action(ActionList::StartStopPolling)->trigger();
    QTRY_VERIFY(f.isActive("readyState"));
    BoundedCheck *check = f.machine->pollingStoppedState()->networkCheck();
    // The ready state does not prove that the network check is over, so its end is awaited
    // separately. Counting earlier could miss the later tries.
    QTRY_VERIFY(!check->isRunning());
    QTest::qWait(0); // the answer's delivery

    QCOMPARE(f.web->callCount(QStringLiteral("checkNetworkConnectionWithMobivoxServer Chem 101 0")),
             checks);
    QCOMPARE(prompt.asked().size(), warned ? 1 : 0);
    if (warned)
        QVERIFY(prompt.asked().at(0).text.startsWith(QStringLiteral("Mobivox Network Connection Error")));
    // The poll was recorded before any check.
    QCOMPARE(f.process->storedQuestions, 1);
}

void TestStateMachine::remoteEKeyFollowsPollAndChart()
{
    MachineFixture f;
    f.start();
    QVERIFY(f.openClassSession());
    // The remote's E key takes effect by triggering one of these two actions, so the spies show
    // which of them owned the key at each press.
    QSignalSpy addSeconds(f.action(ActionList::IncreaseTimer), &QAction::triggered);
    QSignalSpy nextAnswer(f.action(ActionList::SelectNextAnswer), &QAction::triggered);

    f.usbEvents.instructorRemoteCommandSelectAnswer();
    QTRY_COMPARE(addSeconds.count(), 1);
    QCOMPARE(nextAnswer.count(), 0);

    // Showing the chart turns the key into the next-answer key.
    f.action(ActionList::ShowHideChart)->trigger();
    QTRY_VERIFY(f.isActive("StateEKeySelectAnswer"));
    f.usbEvents.instructorRemoteCommandSelectAnswer();
    QTRY_COMPARE(nextAnswer.count(), 1);
    // The count of the other action is compared too, so a key that triggered both would fail.
    QCOMPARE(addSeconds.count(), 1);

    // A poll takes it back; stopping the poll with the chart shown gives it
    // to the chart again.
    QVERIFY(f.startPoll());
    QVERIFY(f.isActive("StateEKeyAddSecondsToTimer"));
    f.action(ActionList::StartStopPolling)->trigger();
    QTRY_VERIFY(f.isActive("StateEKeySelectAnswer"));

    // Hiding the chart gives the key back to the timer, with no poll involved.
    f.action(ActionList::ShowHideChart)->trigger();
    QTRY_VERIFY(f.isActive("StateEKeyAddSecondsToTimer"));
}

void TestStateMachine::eKeyTransitionsAttachOnceAndOnlyWhenRegistered()
{
    BaseManagementEventsQt events;
    QAction action(nullptr);
    // The state is tested without a machine. Its transitions can be counted directly because
    // nothing has to run.
    StateEKeyAddSecondsToTimer state(&events, &action);
    // Nothing is registered yet, so the request has no transition to attach and must leave the
    // flag false.
    state.setOnChartShownTransition(true);
    QCOMPARE(state.isOnChartShownTransitionSet(), false);
    QCOMPARE(state.transitions().size(), 0);

    QState other;
    auto *onStopped = new QSignalTransition(&other, SIGNAL(entered()));
    auto *onChart = new QSignalTransition(&other, SIGNAL(entered()));
    // Registering only hands over the two transitions, the one for the end of a poll first and the
    // one for the chart second. They are attached by the setters.
    state.registerSpecificTransition(onStopped, onChart);
    state.setOnChartShownTransition(true);
    // The second identical call must not add the transition again; the properties are assigned
    // repeatedly as states are entered, and the count has to stay at 1.
    state.setOnChartShownTransition(true);
    QCOMPARE(state.transitions().size(), 1);
    state.setOnPollingVotesStoppedTransition(true);
    QCOMPARE(state.transitions().size(), 2);
    state.setOnChartShownTransition(false);
    // Comparing the pointers proves that the right transition was removed and the other one left
    // in place.
    QCOMPARE(state.transitions(), QList<QAbstractTransition *>({onStopped}));
    delete onChart; // detached, so no longer owned by the state
}

void TestStateMachine::secondaryWindowsOpenOnTheirActions_data()
{
    QTest::addColumn<int>("id");
    QTest::addColumn<QString>("notice");
    // Neither action has session data to work on here, so each answers with a notice. The text
    // tells which of the two handlers the action is wired to.
    QTest::newRow("export") << int(ActionList::GradebookExport) << "No session data to export";
    QTest::newRow("upload") << int(ActionList::GradebookUploadScores) << "No session data to upload";
}

void TestStateMachine::secondaryWindowsOpenOnTheirActions()
{
    QFETCH(int, id);
    QFETCH(QString, notice);
    ScriptedPrompt prompt;
    MachineFixture f;
    f.start();
    QTRY_VERIFY(f.machine->machine()->isRunning());
    f.action(id)->trigger();
    QTRY_COMPARE(prompt.asked().size(), 1);
    QVERIFY2(prompt.asked().at(0).text.startsWith(notice), qPrintable(prompt.asked().at(0).text));
}

void TestStateMachine::rosterActionOpensImportDialog_data()
{
    QTest::addColumn<int>("id");
    QTest::addColumn<QString>("dialogClass");
    // The expected value is the class name of the dialog that opens, as its meta-object reports
    // it.
    QTest::newRow("roster") << int(ActionList::GradebookImportRoster) << "RosterImport";
    QTest::newRow("reports") << int(ActionList::GradebookReports) << "Reports";
}

void TestStateMachine::rosterActionOpensImportDialog()
{
    QFETCH(int, id);
    QFETCH(QString, dialogClass);
    MachineFixture f;
    f.start();
    QTRY_VERIFY(f.machine->machine()->isRunning());
    QString shown;
    QTimer closer;
    closer.setInterval(20);
    // The dialog is modal, so trigger() below does not return until somebody closes it. The timer
    // fires in the dialog's own event loop, notes the class name and rejects it. It repeats every
    // 20 ms because the dialog may not be up at the first tick. If no dialog opens, `shown` stays
    // empty and the comparison fails.
    connect(&closer, &QTimer::timeout, [&] {
        if (auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget())) {
            shown = dialog->metaObject()->className();
            dialog->reject();
        }
    });
    closer.start();
    f.action(id)->trigger(); // returns once the dialog is closed
    QCOMPARE(shown, dialogClass);
}

void TestStateMachine::presentationAndTimerActions()
{
    MachineFixture f;
    f.start();
    QTRY_VERIFY(f.machine->machine()->isRunning());
    f.action(ActionList::RightArrow)->trigger();
    f.action(ActionList::LeftArrow)->trigger();
    // The arrows are sent on as page keys, right as PageDown and left as PageUp. The list keeps
    // the order of the presses.
    QTRY_COMPARE(f.keys.keys, QStringList({"PageDown", "PageUp"}));

    f.action(ActionList::CourseSettings)->trigger();
    QTRY_VERIFY(f.settingsWidget->isVisible());
    // Hidden again so that the last check of this test proves that the refused risk notice opens
    // the settings by itself.
    f.settingsWidget->hide();

    f.action(ActionList::LoanClickerAction)->trigger();
    QTRY_VERIFY(f.loanClicker->isVisible());

    f.action(ActionList::AboutApplication)->trigger();
    QTRY_COMPARE(f.startWindow.about, 1);

    emit f.startWindow.riskRefused();
    QTRY_VERIFY(f.settingsWidget->isVisible());
}

void TestStateMachine::updaterAndGradebookWindows()
{
    MachineFixture f;
    f.start();
    QTRY_VERIFY(f.machine->machine()->isRunning());
    emit f.language.closed();
    QTRY_VERIFY(f.isActive("mainWindowState"));

    f.startWindow.checkForUpdate.trigger();
    QTRY_VERIFY(f.isActive("StateUpdater"));
    QVERIFY(f.updater->isVisible());
    // The window's close button has to leave the update state too; hiding the window alone would
    // keep the machine in a state without a window.
    f.updater->close(); // closing is a cancel
    QTRY_VERIFY(f.isActive("mainWindowState"));
    QVERIFY(!f.updater->isVisible());

    f.startWindow.openGradebook.trigger();
    QTRY_VERIFY(f.isActive("StateGradebookWinShown"));
    QVERIFY(f.gradebook->isVisible());
    // The gradebook takes the place of the start window, and closing it must bring the start
    // window back.
    QVERIFY(!f.startWindow.isVisible());
    QCOMPARE(f.gradebook->getDisplayWin(), true);
    f.gradebook->close();
    QTRY_VERIFY(f.isActive("mainWindowState"));
    QVERIFY(!f.gradebook->isVisible());
    QVERIFY(f.startWindow.isVisible());
}

namespace {
// This path has to begin with the same "/tv7files" that useUpdateServer() puts behind the server's
// address, or the request would not meet the prepared reply.
const QByteArray kUpdateInformationPath = "/tv7files/tallyvox/QA/tallyvox-base-utility-latest-firmware-version.xml";
// The last part of the path is the file name that the download test looks for in the folder
// afterwards.
const QByteArray kPackagePath = "/p/tallyvox-1.0.4.tar.gz";

// Points the machine's update state at the local update server.
void useUpdateServer(MachineFixture &f, const LocalHttpServer &http)
{
    // The state is looked up by its object name and cast to its type, so renaming it shows up
    // here.
    auto *state = qobject_cast<StateUpdater *>(f.machine->state(QStringLiteral("StateUpdater")));
    QVERIFY(state);
    state->setServerBase(http.baseUrl() + QStringLiteral("/tv7files"));
}
} // namespace

void TestStateMachine::escapeDuringAnUpdateDownloadLeavesTheUpdate()
{
    TallyvoxVariables variables;
    variables.freeDiskSpaceKB = 1000000;
    // The installer and the download manager are declared before the fixture and so destroyed
    // after it. The updater window kept in `f` points to both and must go first.
    UpdaterLinux installer(nullptr, &variables);
    UpdateDownloadManager downloads(&installer, &variables);
    MachineFixture f;
    LocalHttpServer http;
    if (!serveTrustedTls(http))
        QSKIP("openssl is missing");
    // The offer carries the os key of this run's variables, so that it matches whatever platform
    // the test runs on, and its address leads back to the local server.
    http.setReply(kUpdateInformationPath, 200,
                  "<build><version>1.0.4</version><date>2018-10-08</date><update><url available='1' os='"
                      + variables.osKey.toUtf8() + "' sizekB='1' packageSizekB='1'>" + http.baseUrl().toUtf8()
                      + kPackagePath + "</url></update></build>");
    // This reply is held back until release() is called, which keeps the download under way for as
    // long as the test needs.
    http.setReply(kPackagePath, LocalHttpServer::Reply{200, "package", false, true});
    // The fixture's updater is replaced before start(), so that the machine is set up with the
    // window that uses the local installer and downloads.
    f.updater.reset(new UpdaterGUI(&installer, &downloads, &variables));
    f.start();
    useUpdateServer(f, http);
    QTRY_VERIFY(f.machine->machine()->isRunning());
    emit f.language.closed();
    QTRY_VERIFY(f.isActive("mainWindowState"));

    f.startWindow.checkForUpdate.trigger();
    QTRY_VERIFY(f.isActive("StateUpdater"));
    auto *update = f.updater->findChild<QPushButton *>(QStringLiteral("updateButton"));
    // The button comes on when the update information has been read and offers something, so a
    // click before that would do nothing.
    QTRY_VERIFY(update->isEnabled());
    QTest::mouseClick(update, Qt::LeftButton);
    // The server holding the package request shows that the download has really begun; Escape
    // pressed earlier would test a different case.
    QTRY_COMPARE(http.heldCount(kPackagePath), 1);
    QVERIFY(downloads.isDownloading());

    QTest::keyClick(f.updater.get(), Qt::Key_Escape);
    QTRY_VERIFY(f.isActive("mainWindowState"));
    QVERIFY(!f.updater->isVisible());
    QVERIFY(!downloads.isDownloading());
    http.release(kPackagePath);
    // Leaving the update must not leave traces: no package, no Archive entry, and an installer
    // that does not count as updating.
    QVERIFY(!QFile::exists(f.folder.path() + QStringLiteral("/tallyvox-1.0.4.tar.gz")));
    QVERIFY(!QFile::exists(f.folder.path() + QStringLiteral("/Archive")));
    QVERIFY(!installer.updating());
}

void TestStateMachine::checkAfterAnInstallWaitsForTheStartWindow()
{
    TallyvoxVariables variables;
    UpdaterLinux installer(nullptr, &variables);
    MachineFixture f;
    LocalHttpServer http;
    if (!serveTrustedTls(http))
        QSKIP("openssl is missing");
    http.setReply(kUpdateInformationPath, 200, "<build><noUpdate/></build>");
    // These two files set the scene of a start right after an installation. The second line of the
    // flag file names the package that the clean-up has to delete.
    QVERIFY(f.folder.write(QStringLiteral("updateFlag"), "flag update file\ntallyvox-1.0.4.tar.gz\n"));
    QVERIFY(f.folder.write(QStringLiteral("tallyvox-1.0.4.tar.gz"), "package"));
    // The installer is given the action to trigger once the installation is finished. It is the
    // same action a user would use, so the check passes through the machine's ordinary transition.
    installer.registerCallbackPostInstall(&f.startWindow.checkForUpdate);
    QSignalSpy checks(&f.startWindow.checkForUpdate, &QAction::triggered);
    f.start();
    useUpdateServer(f, http);
    // The end of the installation is tied to entering the main window state, the one in which a
    // check for updates is accepted.
    installer.postInstallationOnEntry(f.machine->state(QStringLiteral("mainWindowState")));
    QTRY_VERIFY(f.isActive("languageState"));
    // The clean-up is done; a check triggered now would be dropped: the
    // chooser is in front.
    QVERIFY(!installer.updating());
    QVERIFY(!QFile::exists(f.folder.path() + QStringLiteral("/tallyvox-1.0.4.tar.gz")));
    QCOMPARE(checks.size(), 0);

    // Closing the chooser enters the main window state, which sets off the waiting check, and that
    // leads on to the update state without a click.
    emit f.language.closed();
    QTRY_VERIFY(f.isActive("StateUpdater"));
    QCOMPARE(checks.size(), 1);
    // One request at the server proves that the check was carried out, and that it was not sent
    // twice.
    QTRY_COMPARE(http.requestCount(kUpdateInformationPath), 1);

    // Only the first entry finishes the installation.
    f.updater->close();
    QTRY_VERIFY(f.isActive("mainWindowState"));
    QCOMPARE(checks.size(), 1);
}

// QTEST_MAIN creates a QApplication here, which the windows and override cursors need. The include
// after it brings in the meta-object code, because the class with Q_OBJECT is declared in a source
// file and not in a header.
QTEST_MAIN(TestStateMachine)
#include "tst_statemachine.moc"
