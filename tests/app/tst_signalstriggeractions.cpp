// Remote keys, the poll timer's end and the settings window's scan request
// become triggers of the registry's actions; the loaner dialog's closing does
// not reopen it.
#include "statemachinefixture.h"

#include <QSignalSpy>

#include <thread>

namespace {

using Emit = void (BaseManagementEventsQt::*)();

} // namespace

// Lets the signal pointers travel through addColumn and QFETCH. The macro specialises a Qt
// template, so it has to stand outside the anonymous namespace.
Q_DECLARE_METATYPE(Emit)

class TestSignalsTriggerActions : public QObject
{
    Q_OBJECT
private slots:
    void remoteKeysTriggerTheirActions_data();
    void remoteKeysTriggerTheirActions();
    void remoteKeyFromBaseThreadArrivesOnMainThread();
    void timerEndStopsThePollWhateverTheActionState();
    void scanRequestTriggersScanAction();
    void closingLoanerDialogDoesNotReopenIt_data();
    void closingLoanerDialogDoesNotReopenIt();
};

// Each row names the signal to emit, the action it should reach, that action's enabled state and
// the expected number of triggers. Start/stop and results obey the state, so a disabled action
// gives 0; the slide keys give 1 even with false.
void TestSignalsTriggerActions::remoteKeysTriggerTheirActions_data()
{
    QTest::addColumn<Emit>("key");
    QTest::addColumn<int>("id");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<int>("triggers");

    QTest::newRow("start/stop, enabled") << Emit(&BaseManagementEventsQt::instructorRemoteCommandStartStopSelect)
                                         << int(ActionList::StartStopPolling) << true << 1;
    QTest::newRow("start/stop, disabled: ignored")
        << Emit(&BaseManagementEventsQt::instructorRemoteCommandStartStopSelect)
        << int(ActionList::StartStopPolling) << false << 0;
    QTest::newRow("results, enabled") << Emit(&BaseManagementEventsQt::instructorRemoteCommandShowResults)
                                      << int(ActionList::ShowHideChart) << true << 1;
    QTest::newRow("results during roll call: ignored")
        << Emit(&BaseManagementEventsQt::instructorRemoteCommandShowResults)
        << int(ActionList::ShowHideChart) << false << 0;
    // Slide keys act whatever the action's state.
    QTest::newRow("previous") << Emit(&BaseManagementEventsQt::instructorRemoteCommandPrev)
                              << int(ActionList::LeftArrow) << false << 1;
    QTest::newRow("second previous") << Emit(&BaseManagementEventsQt::instructorRemoteCommandPrevBis)
                                     << int(ActionList::LeftArrow) << true << 1;
    QTest::newRow("next") << Emit(&BaseManagementEventsQt::instructorRemoteCommandNext)
                          << int(ActionList::RightArrow) << false << 1;
    QTest::newRow("second next") << Emit(&BaseManagementEventsQt::instructorRemoteCommandNextBis)
                                 << int(ActionList::RightArrow) << true << 1;
}

void TestSignalsTriggerActions::remoteKeysTriggerTheirActions()
{
    QFETCH(Emit, key);
    QFETCH(int, id);
    QFETCH(bool, enabled);
    QFETCH(int, triggers);
    TallyvoxVariables variables;
    ActionList actions(&variables);
    BaseManagementEventsQt events;
    SignalsTriggerActions bindings(&actions, &events, nullptr, nullptr, nullptr, nullptr, nullptr);
    actions.actions.value(id)->setEnabled(enabled);
    QSignalSpy triggered(actions.actions.value(id), &QAction::triggered);
    // Each of the other actions gets its own spy, so a key wired to a second action as well, or to
    // the wrong one, shows up as a count other than 0.
    QList<QSignalSpy *> others;
    for (int other : actions.actions.keys())
        if (other != id)
            others << new QSignalSpy(actions.actions.value(other), &QAction::triggered);

    (events.*key)();
    QCOMPARE(triggered.count(), triggers);
    for (QSignalSpy *spy : others)
        QCOMPARE(spy->count(), 0);
    qDeleteAll(others);
}

void TestSignalsTriggerActions::remoteKeyFromBaseThreadArrivesOnMainThread()
{
    TallyvoxVariables variables;
    ActionList actions(&variables);
    BaseManagementEventsQt events;
    SignalsTriggerActions bindings(&actions, &events, nullptr, nullptr, nullptr, nullptr, nullptr);
    QAction *startStop = actions.actions.value(ActionList::StartStopPolling);
    startStop->setEnabled(true);
    QThread *triggeredOn = nullptr;
    connect(startStop, &QAction::triggered, this, [&]() { triggeredOn = QThread::currentThread(); });

    // The signal is emitted on this thread, and joining it makes sure that the emission is over
    // before the main thread starts to wait.
    std::thread base([&events]() { events.instructorRemoteCommandStartStopSelect(); });
    base.join();
    // Waiting here runs the event loop, which delivers calls queued from the other thread; a plain
    // QVERIFY would look before they had been processed.
    QTRY_VERIFY(triggeredOn);
    QCOMPARE(triggeredOn, QCoreApplication::instance()->thread());
}

void TestSignalsTriggerActions::timerEndStopsThePollWhateverTheActionState()
{
    TallyvoxVariables variables;
    ActionList actions(&variables);
    VoteTimer timer(0, 20);
    SignalsTriggerActions bindings(&actions, nullptr, nullptr, &timer, nullptr, nullptr, nullptr);
    QAction *startStop = actions.actions.value(ActionList::StartStopPolling);
    // QAction::trigger() emits nothing on a disabled action, so the timer's end needs a way past
    // this state, unlike the start/stop key, which is ignored while the action is disabled.
    startStop->setEnabled(false);
    QSignalSpy triggered(startStop, &QAction::triggered);
    // The signal is emitted by hand, so the timer need not run. The second emission must trigger
    // again, raising the count from 1 to 2: the binding is not used up by the first timer end.
    emit timer.stopped();
    QCOMPARE(triggered.count(), 1);
    emit timer.stopped();
    QCOMPARE(triggered.count(), 2);
}

void TestSignalsTriggerActions::scanRequestTriggersScanAction()
{
    TallyvoxVariables variables;
    TallyvoxSettings settings;
    ActionList actions(&variables);
    SettingsWidget window(&settings, &variables, nullptr, nullptr, nullptr, nullptr);
    SignalsTriggerActions bindings(&actions, nullptr, nullptr, nullptr, nullptr, &window, nullptr);
    QSignalSpy scan(actions.actions.value(ActionList::ScanFrequency), &QAction::triggered);
    emit window.scanNeededSignal();
    QCOMPARE(scan.count(), 1);
    // Hiding the window triggers nothing.
    window.show();
    window.hide();
    QCOMPARE(scan.count(), 1);
}

void TestSignalsTriggerActions::closingLoanerDialogDoesNotReopenIt_data()
{
    QTest::addColumn<bool>("accept");
    QTest::newRow("accepted") << true;
    QTest::newRow("rejected") << false;
}

void TestSignalsTriggerActions::closingLoanerDialogDoesNotReopenIt()
{
    QFETCH(bool, accept);
    MachineFixture f;
    f.start();
    // A state machine starts through the event loop, so the test waits until it runs; an action
    // triggered earlier would find no active state to react to it.
    QTRY_VERIFY(f.machine->machine()->isRunning());
    QSignalSpy loanAction(f.action(ActionList::LoanClickerAction), &QAction::triggered);

    // This is the one trigger counted at the end. If closing the dialog fired the action again,
    // the count would be 2.
    f.action(ActionList::LoanClickerAction)->trigger();
    QTRY_VERIFY(f.loanClicker->isVisible());
    if (accept)
        f.loanClicker->accept();
    else
        f.loanClicker->reject();
    // The wait processes events for 20 ms, so a reopening queued by the close has time to show
    // before the dialog's visibility is checked.
    QTest::qWait(20);
    QVERIFY(!f.loanClicker->isVisible());
    QCOMPARE(loanAction.count(), 1);
}

QTEST_MAIN(TestSignalsTriggerActions)
#include "tst_signalstriggeractions.moc"
