// Registration, the merged connection state, the poll guard when the base in
// charge is lost, and which frequency-scan results reach the state machine.
#include "app/controller.h"
#include "app/iactiontrigger.h"
#include "session/sessionsparameters.h"
#include "settings/tallyvoxsettings.h"
#include "support/controllersignalrecorder.h"
#include "support/fakeusbbase.h"
#include "support/fakevotesessionstack.h"
#include "support/fakewebbase.h"
#include "support/tempworkingfolder.h"

#include <QDir>
#include <QSignalSpy>
#include <QtTest>

#include <memory>
#include <thread>

namespace {

// Writes the triggered action into the same list as the controller's
// signals, so a test sees their relative order.
class RecordingTrigger : public IActionTrigger
{
public:
    // The list may be null at first. Rig creates the trigger before there is a recorder and sets
    // names afterwards, so nothing may be triggered until then.
    explicit RecordingTrigger(QStringList *names) : names(names) {}
    void triggerAction(int id) override { names->append(QStringLiteral("action %1").arg(id)); }
    QStringList *names;
};

// USB base id 0, web base id 1, as main registers them.
struct Rig
{
    // The order matters: the Resources folder exists before the settings are made, the controller
    // before the recorder that listens to it, and the trigger has its list before a base is added.
    // Adding usb first gives it ID 0 and web ID 1.
    Rig()
    {
        QDir(folder.path()).mkpath(QStringLiteral("Resources"));
        settings.reset(new TallyvoxSettings);
        controller.reset(new Controller(settings.get(), &stack, new SessionsParameters, nullptr,
                                        &trigger));
        recorder.reset(new ControllerSignalRecorder(controller.get()));
        trigger.names = &recorder->names;
        controller->addBaseInterface(&usb);
        controller->addBaseInterface(&web);
    }
    // The body runs before the members are destroyed, so the stack is reset while the controller
    // and both bases still exist.
    ~Rig() { stack.reInit(); }

    // Brings a base to a state: 0 lost, 1 found, 2 open.
    static void setState(FakeBase &base, int state)
    {
        if (state == 0) {
            base.unplug();
            return;
        }
        emit base.events()->baseOpeningSignal();
        if (state == 2)
            emit base.events()->baseIsOpenSignal();
    }

    // A failed QCOMPARE returns from this helper only: the test is marked as failed, but its
    // caller carries on.
    void startPoll()
    {
        controller->startVoteSession();
        QCOMPARE(stack.current()->getVoteStatus(), IVoteSessionMutators::Started);
    }

    QStringList &names() { return recorder->names; }

    // Members are destroyed in reverse order, so the controller, declared last, goes first, while
    // the bases, trigger, stack and settings it was given are still there. A new member that the
    // controller uses belongs above it.
    TempWorkingFolder folder;
    std::unique_ptr<TallyvoxSettings> settings;
    CountingVoteEvents events;
    FakeVoteSessionStack stack{&events};
    std::unique_ptr<ControllerSignalRecorder> recorder;
    RecordingTrigger trigger{nullptr};
    FakeUsbBase usb;
    FakeWebBase web;
    std::unique_ptr<Controller> controller;
};

} // namespace

// Most tests follow one pattern: a Rig is brought to a starting state, names() is cleared to drop
// the signals that caused, one thing is done, and the whole list is compared. Comparing the full
// list checks the order too, and shows that nothing extra was sent. The base in charge is the web
// base when web voting is on and the USB base when it is off; oneBase signals speak for that base,
// remoteBase and webBase signals for their own kind.
class TestControllerMerge : public QObject
{
    Q_OBJECT
private slots:
    void registrationGivesIdsInOrderAndNeverReusesThem();
    void eventsMergeByWhoIsInCharge_data();
    void eventsMergeByWhoIsInCharge();
    void switchingWebVotingRepublishesTheBaseInCharge_data();
    void switchingWebVotingRepublishesTheBaseInCharge();
    void openConnectionsLogsInEveryBaseThenPublishes();
    void usbBaseLostDuringPollStopsItFirst_data();
    void usbBaseLostDuringPollStopsItFirst();
    void webBaseLostDuringWebPollStopsItFirst();
    void webBaseLostWhileWebVotingOffLeavesPollRunning();
    void forceStopPollingTriggersOnlyWhilePolling();
    void scanResults_data();
    void scanResults();
    void webFreeHeldForUsbBaseCountsWhenUsbBaseIsLost();
    void pingFailureCountsOnlyWithWebVoting();
    void relaysPassReportsAndChecks();
    void eventsFromBaseThreadArriveOnMainThread();
};

void TestControllerMerge::registrationGivesIdsInOrderAndNeverReusesThem()
{
    TempWorkingFolder folder;
    QDir(folder.path()).mkpath(QStringLiteral("Resources"));
    TallyvoxSettings settings;
    CountingVoteEvents events;
    FakeVoteSessionStack stack(&events);
    Controller controller(&settings, &stack, new SessionsParameters, nullptr, nullptr);
    FakeUsbBase usb;
    FakeWebBase web;
    // A second USB base, registered after the web base, shows that the kind of a base and not its
    // ID decides where its reports go.
    FakeUsbBase second;
    QCOMPARE(usb.getId(), -1);
    controller.addBaseInterface(&usb);
    controller.addBaseInterface(&web);
    controller.addBaseInterface(&second);
    QCOMPARE(usb.getId(), 0);
    QCOMPARE(web.getId(), 1);
    QCOMPARE(second.getId(), 2);
    QCOMPARE(controller.getBases().keys(), (QList<int>{0, 1, 2}));

    // Both USB bases report to the USB slots; the web base to the web ones.
    emit second.events()->baseIsOpenSignal();
    QCOMPARE(controller.getRemoteBaseState(), BaseConnected);
    emit web.events()->baseOpeningSignal();
    QCOMPARE(controller.getWebBaseState(), BaseFound);
    QCOMPARE(controller.getRemoteBaseState(), BaseConnected);
}

// A USB report is always passed on as a remoteBase signal, with a oneBase signal ahead of it when
// the USB base is in charge. A web report is passed on the same way when web voting is on, and
// gives no signal at all when it is off. So "usb open, web on" expects two signals where "usb
// open, web off" expects four.
void TestControllerMerge::eventsMergeByWhoIsInCharge_data()
{
    QTest::addColumn<QString>("base");
    QTest::addColumn<int>("state");
    QTest::addColumn<bool>("webOn");
    QTest::addColumn<QStringList>("expected");

    const QString usb = QStringLiteral("usb");
    const QString web = QStringLiteral("web");
    QTest::newRow("usb found, web off") << usb << 1 << false
        << QStringList{"oneBaseFound", "remoteBaseFoundSignal"};
    QTest::newRow("usb open, web off") << usb << 2 << false
        << QStringList{"oneBaseFound", "remoteBaseFoundSignal", "oneBaseConnected",
                       "remoteBaseConnectedSignal"};
    // Nothing was connected before in this row: a loss is published even if the state was already
    // disconnected.
    QTest::newRow("usb lost, web off") << usb << 0 << false
        << QStringList{"oneBaseDisconnected", "remoteBaseDisconnectedSignal"};
    QTest::newRow("usb found, web on") << usb << 1 << true << QStringList{"remoteBaseFoundSignal"};
    QTest::newRow("usb open, web on") << usb << 2 << true
        << QStringList{"remoteBaseFoundSignal", "remoteBaseConnectedSignal"};
    QTest::newRow("usb lost, web on") << usb << 0 << true
        << QStringList{"remoteBaseDisconnectedSignal"};
    QTest::newRow("web found, web off") << web << 1 << false << QStringList{};
    QTest::newRow("web open, web off") << web << 2 << false << QStringList{};
    QTest::newRow("web lost, web off") << web << 0 << false << QStringList{};
    QTest::newRow("web found, web on") << web << 1 << true
        << QStringList{"oneBaseFound", "webBaseFoundSignal"};
    QTest::newRow("web open, web on") << web << 2 << true
        << QStringList{"oneBaseFound", "webBaseFoundSignal", "oneBaseConnected",
                       "webBaseConnectedSignal"};
    QTest::newRow("web lost, web on") << web << 0 << true
        << QStringList{"oneBaseDisconnected", "webBaseDisconnectedSignal"};
}

void TestControllerMerge::eventsMergeByWhoIsInCharge()
{
    QFETCH(QString, base);
    QFETCH(int, state);
    QFETCH(bool, webOn);
    QFETCH(QStringList, expected);

    Rig rig;
    rig.controller->setWebCourseEnabled(webOn);
    // Needed because setWebCourseEnabled() publishes a state of its own, which would otherwise
    // head the list.
    rig.names().clear();
    // The two branches have different types, so each is cast to the shared base class for the
    // conditional to compile.
    FakeBase &reporting = base == QLatin1String("usb") ? static_cast<FakeBase &>(rig.usb)
                                                       : static_cast<FakeBase &>(rig.web);
    Rig::setState(reporting, state);
    QCOMPARE(rig.names(), expected);
    // The state of a kind follows its own base, whoever is in charge.
    const BaseConnectionState kept = base == QLatin1String("usb")
                                          ? rig.controller->getRemoteBaseState()
                                          : rig.controller->getWebBaseState();
    // Holds for the web base with web voting off as well: the state is stored although no signal
    // went out.
    QCOMPARE(int(kept), state);
}

// Three USB states, three web states and two settings make 18 rows. With the USB base open and the
// web base lost, "off" expects found and connected, while "on" expects disconnected.
void TestControllerMerge::switchingWebVotingRepublishesTheBaseInCharge_data()
{
    QTest::addColumn<int>("usbState");
    QTest::addColumn<int>("webState");
    QTest::addColumn<bool>("webOn");
    QTest::addColumn<QStringList>("expected");

    // Both signals are sent, as if the base had just been plugged in, and no signal of either kind
    // goes with them.
    const QStringList ready{"oneBaseFound", "oneBaseConnected"};
    const QStringList lost{"oneBaseDisconnected"};
    for (int usb = 0; usb <= 2; ++usb) {
        for (int web = 0; web <= 2; ++web) {
            for (bool on : {false, true}) {
                // A found (not yet open) base counts as disconnected here.
                const int inCharge = on ? web : usb;
                QTest::addRow("usb %d web %d %s", usb, web, on ? "on" : "off")
                    << usb << web << on << (inCharge == 2 ? ready : lost);
            }
        }
    }
}

void TestControllerMerge::switchingWebVotingRepublishesTheBaseInCharge()
{
    QFETCH(int, usbState);
    QFETCH(int, webState);
    QFETCH(bool, webOn);
    QFETCH(QStringList, expected);

    Rig rig;
    Rig::setState(rig.usb, usbState);
    Rig::setState(rig.web, webState);
    rig.names().clear();
    // The "off" rows set the value the controller already has, and still expect the state to be
    // published: the call does not return early when nothing changes.
    rig.controller->setWebCourseEnabled(webOn);
    QCOMPARE(rig.names(), expected);
    QCOMPARE(rig.controller->getWebCourseEnabled(), webOn);
}

void TestControllerMerge::openConnectionsLogsInEveryBaseThenPublishes()
{
    Rig rig;
    FakeBase::Journal journal;
    FakeUsbBase third(&journal);
    rig.controller->addBaseInterface(&third);
    rig.names().clear();
    rig.controller->openConnections();
    QCOMPARE(rig.usb.calls(), QStringList{"login"});
    QCOMPARE(rig.web.calls(), QStringList{"login"});
    QCOMPARE(third.calls(), QStringList{"login"});
    // A single publication for all three bases, not one for each. None of them is open, so it says
    // disconnected.
    QCOMPARE(rig.names(), QStringList{"oneBaseDisconnected"});
}

// The status numbers are cast to VoteStatus by the test, and -1 means that no poll is created.
// Only the running poll with the USB base in charge expects "action 0". With web voting on, the
// same loss leaves the poll alone, as the votes of the web base go on.
void TestControllerMerge::usbBaseLostDuringPollStopsItFirst_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<bool>("webOn");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("running, web off") << 2 << false
        << QStringList{"action 0", "oneBaseDisconnected", "remoteBaseDisconnectedSignal"};
    QTest::newRow("running, web on: web base goes on") << 2 << true
        << QStringList{"remoteBaseDisconnectedSignal"};
    QTest::newRow("prepared") << 1 << false
        << QStringList{"oneBaseDisconnected", "remoteBaseDisconnectedSignal"};
    QTest::newRow("stopping") << 3 << false
        << QStringList{"oneBaseDisconnected", "remoteBaseDisconnectedSignal"};
    QTest::newRow("stopped") << 4 << false
        << QStringList{"oneBaseDisconnected", "remoteBaseDisconnectedSignal"};
    QTest::newRow("no poll") << -1 << false
        << QStringList{"oneBaseDisconnected", "remoteBaseDisconnectedSignal"};
}

void TestControllerMerge::usbBaseLostDuringPollStopsItFirst()
{
    QFETCH(int, status);
    QFETCH(bool, webOn);
    QFETCH(QStringList, expected);

    Rig rig;
    Rig::setState(rig.usb, 2);
    Rig::setState(rig.web, 2);
    rig.controller->setWebCourseEnabled(webOn);
    // The poll is started the normal way so that current() exists, and is then put into the status
    // under test. For -1 both steps are skipped.
    if (status >= 0) {
        rig.startPoll();
        rig.stack.current()->setVoteStatus(IVoteSessionMutators::VoteStatus(status));
    }
    rig.names().clear();
    rig.usb.unplug();
    QCOMPARE(rig.names(), expected);
}

// Regression: with web voting on, the web base is in charge; losing it in a
// poll must stop and store the poll like losing the USB base does.
void TestControllerMerge::webBaseLostDuringWebPollStopsItFirst()
{
    Rig rig;
    Rig::setState(rig.web, 2);
    rig.controller->setWebCourseEnabled(true);
    rig.startPoll();
    rig.names().clear();
    rig.web.unplug();
    // The action has to come before the disconnected signals, so that the poll is stopped before
    // the listeners hear that the base is gone.
    QCOMPARE(rig.names(),
             (QStringList{"action 0", "oneBaseDisconnected", "webBaseDisconnectedSignal"}));
}

void TestControllerMerge::webBaseLostWhileWebVotingOffLeavesPollRunning()
{
    Rig rig;
    Rig::setState(rig.usb, 2);
    Rig::setState(rig.web, 2);
    rig.startPoll();
    rig.names().clear();
    rig.web.unplug();
    // The poll belongs to the USB base here, so the loss triggers no action and sends no signal.
    // Only the stored web state changes.
    QVERIFY(rig.names().isEmpty());
    QCOMPARE(rig.controller->getWebBaseState(), BaseDisconnected);
}

void TestControllerMerge::forceStopPollingTriggersOnlyWhilePolling()
{
    Rig rig;
    // With no poll started, the call must cope and trigger nothing.
    rig.controller->forceStopPolling();
    QVERIFY(rig.names().isEmpty());
    rig.startPoll();
    rig.controller->forceStopPolling();
    QCOMPARE(rig.names(), QStringList{"action 0"});
}

// An open USB base has the last word on a scan. With web voting on, a free report from the web
// base is then passed on as a webBase signal only, and the oneBase result waits for the USB
// answer: "WO" ends as occupied, and in "OW" the later web report does not overturn it. Without an
// open USB base (state 0 or 1) there is no answer to wait for, so the web report becomes the
// oneBase result at once.
void TestControllerMerge::scanResults_data()
{
    QTest::addColumn<bool>("webOn");
    QTest::addColumn<int>("usbState");
    QTest::addColumn<QString>("script"); // W: web free, F: USB free, O: USB occupied
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("web off: usb occupied") << false << 2 << "O"
        << QStringList{"oneBaseFrequenciesOccupied", "remoteBaseFrequenciesOccupiedSignal"};
    QTest::newRow("web off: web free ignored") << false << 2 << "WF"
        << QStringList{"oneBaseFrequenciesFree", "remoteBaseFrequenciesFreeSignal"};
    QTest::newRow("web on, usb open: web free first does not hide occupied") << true << 2 << "WO"
        << QStringList{"webBaseFrequenciesFreeSignal", "oneBaseFrequenciesOccupied",
                       "remoteBaseFrequenciesOccupiedSignal"};
    QTest::newRow("web on, usb open: occupied first") << true << 2 << "OW"
        << QStringList{"oneBaseFrequenciesOccupied", "remoteBaseFrequenciesOccupiedSignal",
                       "webBaseFrequenciesFreeSignal"};
    QTest::newRow("web on, usb open: both free") << true << 2 << "WF"
        << QStringList{"webBaseFrequenciesFreeSignal", "oneBaseFrequenciesFree",
                       "remoteBaseFrequenciesFreeSignal"};
    QTest::newRow("web on, no usb base: web free counts") << true << 0 << "W"
        << QStringList{"oneBaseFrequenciesFree", "webBaseFrequenciesFreeSignal"};
    QTest::newRow("web on, usb only found: web free counts") << true << 1 << "W"
        << QStringList{"oneBaseFrequenciesFree", "webBaseFrequenciesFreeSignal"};
}

void TestControllerMerge::scanResults()
{
    QFETCH(bool, webOn);
    QFETCH(int, usbState);
    QFETCH(QString, script);
    QFETCH(QStringList, expected);

    Rig rig;
    Rig::setState(rig.usb, usbState);
    Rig::setState(rig.web, 2);
    rig.controller->setWebCourseEnabled(webOn);
    // Started before the list is cleared, so that only the results are compared and not anything
    // the start may send.
    rig.controller->scanFrequencies('A', 'B');
    rig.names().clear();
    // Plays the script in order, one report for each letter. For "WO" the web base reports free,
    // then the USB base reports false, which is occupied.
    for (QChar step : script) {
        if (step == QLatin1Char('W'))
            rig.web.reportFrequenciesFree();
        else
            rig.usb.reportFrequencies(step == QLatin1Char('F'));
    }
    QCOMPARE(rig.names(), expected);
}

void TestControllerMerge::webFreeHeldForUsbBaseCountsWhenUsbBaseIsLost()
{
    Rig rig;
    Rig::setState(rig.usb, 2);
    Rig::setState(rig.web, 2);
    rig.controller->setWebCourseEnabled(true);
    rig.controller->scanFrequencies('A', 'B');
    // Held back, since the open USB base has yet to answer. The unplugging below is what releases
    // it.
    rig.web.reportFrequenciesFree();
    rig.names().clear();
    // The USB base cannot answer any more; the scan must not hang.
    rig.usb.unplug();
    // The loss is told first and the held result second. There is no oneBaseDisconnected, because
    // the web base is in charge and still open.
    QCOMPARE(rig.names(),
             (QStringList{"remoteBaseDisconnectedSignal", "oneBaseFrequenciesFree"}));

    // A new scan starts clean: nothing is held over.
    rig.names().clear();
    Rig::setState(rig.usb, 2);
    rig.controller->scanFrequencies('A', 'B');
    rig.names().clear();
    // The web base has not reported in this second scan, so losing the USB base may release
    // nothing. A free result here would be left over from the first scan.
    rig.usb.unplug();
    QCOMPARE(rig.names(), QStringList{"remoteBaseDisconnectedSignal"});
}

void TestControllerMerge::pingFailureCountsOnlyWithWebVoting()
{
    Rig rig;
    rig.web.reportPingFailed();
    QCOMPARE(rig.controller->getWebBasePingFailed(), false);
    rig.controller->setWebCourseEnabled(true);
    rig.web.reportPingFailed();
    QCOMPARE(rig.controller->getWebBasePingFailed(), true);
    rig.controller->setWebCourseEnabled(false);
    // The flag outlasts the switch: turning web voting off stops new failures from counting but
    // keeps the one already noted, until clearWebBasePingFailed() is called.
    QCOMPARE(rig.controller->getWebBasePingFailed(), true);
    rig.controller->clearWebBasePingFailed();
    QCOMPARE(rig.controller->getWebBasePingFailed(), false);
}

void TestControllerMerge::relaysPassReportsAndChecks()
{
    Rig rig;
    // The recorder keeps only names, so these spies are there to check the arguments.
    QSignalSpy version(rig.controller.get(), &Controller::remoteBaseFirmwareVersionReceivedSignal);
    QSignalSpy status(rig.controller.get(), &Controller::remoteBaseCurrentStatusReceivedSignal);
    rig.names().clear();
    emit rig.usb.events()->baseFirmwareVersionReceivedSignal(5, 4);
    // Six different values, so that two arguments swapped on the way would show in the comparison
    // below.
    emit rig.usb.events()->baseCurrentStatusReceivedSignal(2, 3, 4, 5, 6, 7);
    emit rig.usb.events()->baseCurrentFrequencyReceivedSignal(65, 66);
    emit rig.usb.events()->baseFixedFrequencyReceivedSignal(9);
    emit rig.usb.events()->baseSendBasebandPacketAckReceivedSignal();
    emit rig.usb.events()->baseRFMicroFirmwareDataRecordAckReceivedSignal();
    // Gives two signals, the oneBase one first, as the USB base is in charge.
    rig.controller->remoteBaseFirmwareNotSupported();
    rig.controller->webBaseConnectionErrorSessionCancelled(); // web voting off: dropped
    rig.controller->passBaseFirmwareAndNetworkChecking();
    QCOMPARE(rig.names(), (QStringList{"remoteBaseFirmwareVersionReceivedSignal",
                                       "remoteBaseCurrentStatusReceivedSignal",
                                       "remoteBaseCurrentFrequencyReceivedSignal",
                                       "remoteBaseFixedFrequencyReceivedSignal",
                                       "remoteBaseSendBasebandPacketAckReceivedSignal",
                                       "remoteBaseRFMicroFirmwareDataRecordAckReceivedSignal",
                                       "oneBaseFirmwareNotSupported",
                                       "remoteBaseFirmwareNotSupportedSignal",
                                       "checkBaseFirmwareAndNetworkPassed"}));
    // at(0) is within range here: the comparison of names above has already failed the test if the
    // signal was not sent.
    QCOMPARE(version.at(0), (QVariantList{5, 4}));
    QCOMPARE(status.at(0), (QVariantList{2, 3, 4, 5, 6, 7}));

    rig.controller->setWebCourseEnabled(true);
    rig.names().clear();
    rig.controller->webBaseConnectionErrorSessionCancelled();
    QCOMPARE(rig.names(), QStringList{"mobivoxServerConnectionErrorSessionCancelled"});
}

void TestControllerMerge::eventsFromBaseThreadArriveOnMainThread()
{
    Rig rig;
    QThread *receivedOn = nullptr;
    QObject::connect(rig.controller.get(), &Controller::oneBaseConnected, rig.controller.get(),
                     [&] { receivedOn = QThread::currentThread(); });
    // plugIn() reports opening and open from the second thread. Joining it proves that the thread
    // does not wait for the main one, which is blocked here and could not answer.
    std::thread baseThread([&] { rig.usb.plugIn(); });
    baseThread.join();
    // The reports reach the controller through the main thread's event loop, which runs only while
    // this waits. Checking the state straight after join() would be too early.
    QTRY_COMPARE(rig.controller->getRemoteBaseState(), BaseConnected);
    QCOMPARE(receivedOn, QThread::currentThread());
    // Found still comes before connected: the change of thread must not alter the order.
    QCOMPARE(rig.names(), (QStringList{"oneBaseFound", "remoteBaseFoundSignal", "oneBaseConnected",
                                       "remoteBaseConnectedSignal"}));
}

QTEST_MAIN(TestControllerMerge)
#include "tst_controller_merge.moc"
