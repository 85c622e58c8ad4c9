// Class session, poll, roll-call and capture commands: statuses, timing of
// the delayed finish, the fan-out order, and the radio and firmware commands.
#include "app/controller.h"
#include "session/sessionsparameters.h"
#include "registration/ui/staterollcall.h"
#include "settings/tallyvoxsettings.h"
#include "support/fakeusbbase.h"
#include "support/fakevotesessionstack.h"
#include "support/fakewebbase.h"
#include "support/tempworkingfolder.h"

#include <QDir>
#include <QFinalState>
#include <QStateMachine>
#include <QtTest>

#include <functional>
#include <memory>

namespace {

// A plain function pointer is all that qInstallMessageHandler accepts, so the handler cannot
// capture a local list. The messages go to this global instead, and a test clears it before it
// installs the handler.
QStringList g_messages;

// Keeps only the text and drops the severity and context. It does not forward to the previous
// handler, so nothing is printed while it is installed.
void captureMessages(QtMsgType, const QMessageLogContext &, const QString &message)
{
    g_messages.append(message);
}

// Holds back the controller's delayed calls until the test lets time pass.
class ManualDelays
{
public:
    // The returned callable captures this, so the ManualDelays object must outlive whatever holds
    // the callable. Each call is stored with its absolute due time, taken from the fake clock at
    // the moment of scheduling: a delay of 1000 requested when now is 500 falls due at 1500.
    Controller::DelayedCall function()
    {
        return [this](int ms, std::function<void()> call) {
            pending.append({now + ms, std::move(call)});
        };
    }
    // Runs, in due order, every call that falls due within the next ms.
    void advance(int ms)
    {
        // The limit is fixed once, because now moves while calls run. With a call due at 1000,
        // advance(999) from 0 only sets now to 999, and a following advance(1) sets the limit to
        // 1000 and runs it, since a call due exactly at the limit counts.
        const int until = now + ms;
        for (;;) {
            // The earliest call is searched afresh in every round, because a call that has just
            // run may have scheduled another one inside the same window.
            int next = -1;
            for (int i = 0; i < pending.size(); ++i) {
                // The strict comparison between due times keeps the first match, so calls due at
                // the same moment run in the order in which they were scheduled.
                if (pending.at(i).due <= until && (next < 0 || pending.at(i).due < pending.at(next).due))
                    next = i;
            }
            if (next < 0)
                break;
            // The entry is taken out of the list before it runs. The call may append to pending,
            // which would invalidate a reference into the list, and an entry left in place would
            // be picked again.
            const Pending p = pending.takeAt(next);
            // The clock stands at the due time during the call, so a delay requested from inside
            // it counts from that moment and not from the end of the window.
            now = p.due;
            p.call();
        }
        now = until;
    }
    struct Pending
    {
        int due;
        std::function<void()> call;
    };
    QList<Pending> pending;
    int now = 0;
};

// Members are destroyed in reverse order of declaration. The controller comes last because it
// holds pointers to the settings, stack and bases and a callable into delays, so all of these must
// be declared before it.
struct Rig
{
    Rig()
    {
        QDir(folder.path()).mkpath(QStringLiteral("Resources"));
        QDir(folder.path()).mkpath(QStringLiteral("Classes/Chem 101/SessionData"));
        settings.reset(new TallyvoxSettings);
        settings->setCurrentCoursePath(folder.filePath(QStringLiteral("Classes/Chem 101")));
        parameters = new SessionsParameters;
        // The controller gets the same record that the rig points to, so a test can set the vote
        // mode before a start and read the filled fields afterwards. The rig itself never deletes
        // the record.
        controller.reset(new Controller(settings.get(), &stack, parameters, nullptr, nullptr));
        controller->setDelayedCall(delays.function());
        // The order of these three calls decides the ids that the tests rely on: usb is 0, web is
        // 1 and third is 2. Two USB bases with a web base between them show whether a command goes
        // to every base or to the USB kind only.
        controller->addBaseInterface(&usb);
        controller->addBaseInterface(&web);
        controller->addBaseInterface(&third);
    }
    ~Rig()
    {
        // The controller goes first, so that it no longer exists when the stack drops the polls it
        // worked with.
        controller.reset();
        stack.reInit();
    }

    TempWorkingFolder folder;
    std::unique_ptr<TallyvoxSettings> settings;
    CountingVoteEvents events;
    FakeVoteSessionStack stack{&events};
    ManualDelays delays;
    // All three bases write to this one list, each line prefixed with the base id. That is what
    // lets a test compare the order of calls across bases and not just within one.
    FakeBase::Journal journal;
    FakeUsbBase usb{&journal};
    FakeWebBase web{&journal};
    FakeUsbBase third{&journal};
    SessionsParameters *parameters = nullptr;
    std::unique_ptr<Controller> controller;
};

} // namespace

// Qt Test finds the private slots through the meta-object and runs them in declaration order. A
// slot ending in _data supplies the rows for the slot of the same name without the suffix, so the
// two names must stay in step.
class TestControllerPoll : public QObject
{
    Q_OBJECT
private slots:
    void startAndStopCallEveryBaseInIdOrderWithOneLogLinePerCall();
    void startFillsTheRecordAndThePollForEveryBase();
    void timerSettingGivesTimerMode_data();
    void timerSettingGivesTimerMode();
    void statusesMoveOneToTwoThenThreeToFourAfterOneSecond();
    void pollStartedHalfASecondAfterStopKeepsRunning();
    void startWhilePreviousStillStoppingStopsItAgainOnce();
    void finishLeavesADroppedPollAlone();
    void stopWithoutPollStopsTheBases();
    void defaultDelayUsesARealTimer();
    void rollCallRunsOnUsbBasesWithoutTimerAndFinishesAfterThreeSeconds();
    void rollCallFinishDoesNotTouchTheNextPoll();
    void secondRollCallIsNotFinishedByTheFirstOnesTimer();
    void captureRunsOnUsbBasesAndGivesBackThePoll();
    void strayCaptureStopLeavesThePollAlone();
    void votesNeverReachADeletedBorrowedSession_data();
    void votesNeverReachADeletedBorrowedSession();
    void openSessionStoresEveryBasesSessionId();
    void closeSessionCloseActivitiesAndReInitiateReachEveryBase();
    void settingsChangeReconfiguresEveryBase();
    void scanPassesSecondsOnlyWithAUsbBase();
    void radioCommandsReachEveryBase();
    void firmwareCommandsAnswerTheUsbBasesResult_data();
    void firmwareCommandsAnswerTheUsbBasesResult();
    void firmwareCommandsWithoutUsbBaseFail();
    void readerLoopAndQueriesReachEveryBase();
    void firmwareVersionComesFromTheFirstUsbBase();
    void networkCheckTriesTheFirstWebBaseThreeTimes_data();
    void networkCheckTriesTheFirstWebBaseThreeTimes();
    void checksWithoutWebBaseAnswerTrue();
    void baseQuestionNumbersCountPerBase();
    void pollPropertiesAreStoredValues();
};

void TestControllerPoll::startAndStopCallEveryBaseInIdOrderWithOneLogLinePerCall()
{
    Rig rig;
    g_messages.clear();
    // Only the two commands run while the handler is swapped. A failing QCOMPARE returns from the
    // function at once, so a check placed before the restore could leave the capturing handler
    // installed for later tests.
    QtMessageHandler previous = qInstallMessageHandler(captureMessages);
    rig.controller->startVoteSession();
    rig.controller->stopVoteSession();
    qInstallMessageHandler(previous);

    QCOMPARE(rig.journal, (QStringList{"0:startVotes", "1:startVotes", "2:startVotes",
                                       "0:stopVotes", "1:stopVotes", "2:stopVotes"}));
    // Other messages may be logged during the commands, so only lines with this fragment are
    // compared. The expected lines pin the exact text, including the base id and kind: 0 for the
    // two USB bases and 1 for the web base.
    const QStringList baseLines = g_messages.filter(QStringLiteral(" on base "));
    QCOMPARE(baseLines,
             (QStringList{"Controller::startVoteSession(): startVotes on base 0 (kind 0)",
                          "Controller::startVoteSession(): startVotes on base 1 (kind 1)",
                          "Controller::startVoteSession(): startVotes on base 2 (kind 0)",
                          "Controller::stopVoteSession(): stopVotes on base 0 (kind 0)",
                          "Controller::stopVoteSession(): stopVotes on base 1 (kind 1)",
                          "Controller::stopVoteSession(): stopVotes on base 2 (kind 0)"}));
}

void TestControllerPoll::startFillsTheRecordAndThePollForEveryBase()
{
    Rig rig;
    rig.parameters->voteMode = IVoteConstants::Numeric;
    rig.parameters->anonymous = true;
    rig.stack.setCurrentQBaseSessionID(QStringLiteral("usb-session"), 0);
    rig.stack.setCurrentQBaseSessionID(QStringLiteral("web-session"), 1);
    // Eleven polls before, so the new one is number 12.
    for (int i = 0; i < 11; ++i)
        rig.stack.newVoteSession(IVoteConstants::MultipleChoice, false);
    // The eleventh poll is marked stopped so that the start finds nothing left to stop. A current
    // poll that is not yet stopped would be stopped first, as
    // startWhilePreviousStillStoppingStopsItAgainOnce shows.
    rig.stack.current()->setVoteStatus(IVoteSessionMutators::Stopped);

    rig.controller->startVoteSession();
    FakePoll *poll = rig.stack.current();
    QCOMPARE(poll->getVoteSessionID(), 12u);
    QCOMPARE(poll->getVoteMode(), IVoteConstants::Numeric);
    QCOMPARE(poll->isAnonymous(), true);
    // The number comes from the new poll's id, and the name is built from that number: id 12 gives
    // question 12 and "Question 12".
    QCOMPARE(rig.parameters->questionNumber, 12);
    QCOMPARE(rig.parameters->questionName, QStringLiteral("Question 12"));
    // The six point fields are gathered into one list so that a single comparison covers them. The
    // start is expected to set the first five to 1 and capPoints to -1.
    QCOMPARE((QList<int>{rig.parameters->sessionPoints, rig.parameters->partReq,
                         rig.parameters->perfPoints, rig.parameters->correctPoints,
                         rig.parameters->partPoints, rig.parameters->capPoints}),
             (QList<int>{1, 1, 1, 1, 1, -1}));
    for (int id = 0; id < 3; ++id)
        QCOMPARE(poll->getBaseQuestionNumber(id), 12);
    // Session ids were set for bases 0 and 1 only, so the poll must carry those two and return an
    // empty id for base 2 instead of a neighbour's.
    QCOMPARE(poll->getQBaseSessionID(0), QStringLiteral("usb-session"));
    QCOMPARE(poll->getQBaseSessionID(1), QStringLiteral("web-session"));
    QVERIFY(poll->getQBaseSessionID(2).isEmpty());
    // Every base saw the filled record and the poll it must fill.
    QCOMPARE(rig.web.lastParameters(), rig.parameters);
    QCOMPARE(rig.web.seenQuestionName, QStringLiteral("Question 12"));
    QCOMPARE(rig.usb.currentPoll(), static_cast<IVoteSessionMutators *>(poll));
}

// Zero seconds is the special case. Any time limit, here 90, must give "Down", and no limit must
// give "Up", while the seconds themselves are copied to timerValue in both cases.
void TestControllerPoll::timerSettingGivesTimerMode_data()
{
    QTest::addColumn<unsigned>("seconds");
    QTest::addColumn<QString>("mode");
    QTest::newRow("countdown") << 90u << "Down";
    QTest::newRow("stopwatch") << 0u << "Up";
}

void TestControllerPoll::timerSettingGivesTimerMode()
{
    QFETCH(unsigned, seconds);
    QFETCH(QString, mode);
    Rig rig;
    rig.settings->setTimerTime(seconds);
    rig.controller->startVoteSession();
    QCOMPARE(rig.parameters->timerMode, mode);
    QCOMPARE(rig.parameters->timerValue, int(seconds));
}

void TestControllerPoll::statusesMoveOneToTwoThenThreeToFourAfterOneSecond()
{
    Rig rig;
    rig.controller->startVoteSession();
    FakePoll *poll = rig.stack.current();
    // Each base saw the poll prepared when it was started.
    QCOMPARE(rig.usb.seenStatus, int(IVoteSessionMutators::Prepared));
    QCOMPARE(rig.third.seenStatus, int(IVoteSessionMutators::Prepared));
    QCOMPARE(poll->getVoteStatus(), IVoteSessionMutators::Started);
    QCOMPARE(rig.events.started.load(), 1);

    rig.controller->stopVoteSession();
    QCOMPARE(poll->getVoteStatus(), IVoteSessionMutators::Stopping);
    // The two steps pin the delay to exactly 1000 ms: at 999 the poll must still be stopping, and
    // the next millisecond finishes it.
    rig.delays.advance(999);
    QCOMPARE(poll->getVoteStatus(), IVoteSessionMutators::Stopping);
    rig.delays.advance(1);
    QCOMPARE(poll->getVoteStatus(), IVoteSessionMutators::Stopped);
    QCOMPARE(rig.events.stopped.load(), 1);
}

// Regression: the delayed finish of a stop marked whatever poll was current,
// so a poll started within the second after a stop was marked stopped while
// it ran.
void TestControllerPoll::pollStartedHalfASecondAfterStopKeepsRunning()
{
    Rig rig;
    rig.controller->startVoteSession();
    FakePoll *first = rig.stack.current();
    rig.controller->stopVoteSession();
    // The first poll's finish is due at 1000. The second poll starts at 500, so the advance to
    // 1500 runs that finish while the second poll is current. Only the first may change status.
    rig.delays.advance(500);
    rig.controller->startVoteSession();
    FakePoll *second = rig.stack.current();
    QVERIFY(second != first);
    rig.delays.advance(1000);
    QCOMPARE(second->getVoteStatus(), IVoteSessionMutators::Started);
    QCOMPARE(first->getVoteStatus(), IVoteSessionMutators::Stopped);
    // Nothing else may be waiting for the running poll, even long after the first finish has run.
    rig.delays.advance(5000);
    QCOMPARE(second->getVoteStatus(), IVoteSessionMutators::Started);
}

// A poll that is still Stopping counts as not yet stopped, so the new start sends it through a
// full stop again. Both stops happen at time 0, which makes two finishes due at 1000. The second
// must notice that the poll is already stopped and raise no further event.
void TestControllerPoll::startWhilePreviousStillStoppingStopsItAgainOnce()
{
    Rig rig;
    rig.controller->startVoteSession();
    FakePoll *first = rig.stack.current();
    rig.controller->stopVoteSession();
    rig.journal.clear();
    rig.controller->startVoteSession();
    // Stopped a second time before the new poll is created.
    QCOMPARE(rig.journal, (QStringList{"0:stopVotes", "1:stopVotes", "2:stopVotes",
                                       "0:startVotes", "1:startVotes", "2:startVotes"}));
    QCOMPARE(rig.events.stopping.load(), 2);
    rig.delays.advance(2000);
    // Two finishes were due; the poll is marked stopped once.
    QCOMPARE(first->getVoteStatus(), IVoteSessionMutators::Stopped);
    QCOMPARE(rig.events.stopped.load(), 1);
}

// After reInit the numbering begins again, so the new poll has id 1 just like the dropped one. The
// late finish therefore cannot tell the two apart by id. It must neither reach the dropped poll
// nor stop its successor, which is why the stopped count stays 0.
void TestControllerPoll::finishLeavesADroppedPollAlone()
{
    Rig rig;
    rig.controller->startVoteSession();
    rig.controller->stopVoteSession();
    // The class session ends before the finish is due.
    rig.stack.reInit();
    rig.controller->startVoteSession();
    FakePoll *next = rig.stack.current();
    QCOMPARE(next->getVoteSessionID(), 1u);
    rig.delays.advance(1000);
    QCOMPARE(next->getVoteStatus(), IVoteSessionMutators::Started);
    QCOMPARE(rig.events.stopped.load(), 0);
}

// The bases are told to stop even when there is no current poll. No delayed finish may be queued
// then, because there is no poll to mark.
void TestControllerPoll::stopWithoutPollStopsTheBases()
{
    Rig rig;
    rig.controller->stopVoteSession();
    QCOMPARE(rig.journal, (QStringList{"0:stopVotes", "1:stopVotes", "2:stopVotes"}));
    QVERIFY(rig.delays.pending.isEmpty());
}

void TestControllerPoll::defaultDelayUsesARealTimer()
{
    Rig rig;
    // An empty callable replaces the one the rig installed, so the controller falls back to its
    // built-in delay. The fake clock plays no part in this test.
    rig.controller->setDelayedCall(Controller::DelayedCall());
    rig.controller->startVoteSession();
    FakePoll *poll = rig.stack.current();
    rig.controller->stopVoteSession();
    QCOMPARE(poll->getVoteStatus(), IVoteSessionMutators::Stopping);
    // The macro keeps processing events while it waits, which a real timer needs in order to fire.
    // Its default limit of five seconds leaves ample room for the one-second delay.
    QTRY_COMPARE(poll->getVoteStatus(), IVoteSessionMutators::Stopped);
}

// A roll call differs from a poll in three ways that are checked here: base 1, the web base, is
// left out, the bases get a null parameter record, and the finish comes after 3000 ms instead of
// 1000.
void TestControllerPoll::rollCallRunsOnUsbBasesWithoutTimerAndFinishesAfterThreeSeconds()
{
    Rig rig;
    rig.settings->setTimerTime(60u);
    rig.controller->startRollCall();
    FakePoll *rollCall = rig.stack.current();
    QCOMPARE(rollCall->kind, FakePoll::RollCall);
    // The time limit is set to zero for the length of the roll call and must come back on stop.
    // The user's 60 seconds would be lost if the old value were not kept in between.
    QCOMPARE(rig.settings->getTimerTime(), 0u);
    QCOMPARE(rig.journal, (QStringList{"0:startVotes", "2:startVotes"}));
    QCOMPARE(rig.usb.lastParameters(), static_cast<SessionsParameters *>(nullptr));

    rig.journal.clear();
    rig.controller->stopRollCall();
    QCOMPARE(rig.settings->getTimerTime(), 60u);
    QCOMPARE(rig.journal, (QStringList{"0:stopVotes", "2:stopVotes"}));
    rig.delays.advance(2999);
    QCOMPARE(rollCall->isVoteStopped(), false);
    rig.delays.advance(1);
    QCOMPARE(rollCall->isVoteStopped(), true);
}

// The roll call is dropped at time 0 while its finish is still due at 3000. By then the poll is
// current, so a finish that acted on the current session would mark the wrong one.
void TestControllerPoll::rollCallFinishDoesNotTouchTheNextPoll()
{
    Rig rig;
    rig.controller->startRollCall();
    rig.controller->stopRollCall();
    // The roll-call window closes at once and a poll starts.
    rig.stack.finalizeRollCall();
    rig.controller->startVoteSession();
    FakePoll *poll = rig.stack.current();
    rig.delays.advance(3000);
    QCOMPARE(poll->getVoteStatus(), IVoteSessionMutators::Started);
}

void TestControllerPoll::secondRollCallIsNotFinishedByTheFirstOnesTimer()
{
    Rig rig;
    rig.controller->startRollCall();
    rig.controller->stopRollCall();
    rig.stack.finalizeRollCall();
    // Timeline: the first roll call's finish is due at 3000, the second roll call starts at 1000,
    // and the next advance reaches 3000 while the second is running. The second is stopped at 3000
    // and so finishes at 6000.
    rig.delays.advance(1000);
    // The next roll call may well live where the first one did.
    rig.controller->startRollCall();
    FakePoll *second = rig.stack.current();
    rig.delays.advance(2000);
    QCOMPARE(second->isVoteStopped(), false);
    rig.controller->stopRollCall();
    rig.delays.advance(3000);
    QCOMPARE(second->isVoteStopped(), true);
    // Just one stopped event is expected for two roll calls, because the first was dropped before
    // its finish came due.
    QCOMPARE(rig.events.stopped.load(), 1);
}

void TestControllerPoll::captureRunsOnUsbBasesAndGivesBackThePoll()
{
    Rig rig;
    rig.controller->startVoteSession();
    FakePoll *poll = rig.stack.current();
    rig.journal.clear();
    rig.controller->startCaptureBaseCode();
    // The running poll is stopped first.
    QCOMPARE(rig.journal, (QStringList{"0:stopVotes", "1:stopVotes", "2:stopVotes",
                                       "0:startCaptureBaseCode", "2:startCaptureBaseCode"}));
    // The capture session takes the place of the poll as the current session, but the poll is
    // kept, and it becomes current again once the capture ends.
    QCOMPARE(rig.stack.current()->kind, FakePoll::Capture);
    rig.journal.clear();
    rig.controller->stopCaptureBaseCode();
    // Capture runs on the USB bases only, yet the restart that follows goes to all three, web base
    // included.
    QCOMPARE(rig.journal, (QStringList{"0:stopCaptureBaseCode", "2:stopCaptureBaseCode",
                                       "0:reStart", "1:reStart", "2:reStart"}));
    QCOMPARE(rig.stack.finalizedBorrowedSessions, 1);
    QCOMPARE(rig.stack.current(), poll);
}

// Stopping a capture that was never started must check what kind of session is current. Without
// that check the stop would finalize the running poll as if it were a borrowed session.
void TestControllerPoll::strayCaptureStopLeavesThePollAlone()
{
    Rig rig;
    rig.controller->startVoteSession();
    FakePoll *poll = rig.stack.current();
    rig.controller->stopCaptureBaseCode();
    QCOMPARE(rig.stack.finalizedBorrowedSessions, 0);
    QCOMPARE(rig.stack.current(), poll);
    QCOMPARE(poll->getVoteStatus(), IVoteSessionMutators::Started);
}

void TestControllerPoll::votesNeverReachADeletedBorrowedSession_data()
{
    QTest::addColumn<bool>("rollCall");
    QTest::newRow("roll call") << true;
    QTest::newRow("remote capture") << false;
}

// A base's reader hands every vote to the session it was given until the base
// is restarted, so the restart comes before the session is deleted.
void TestControllerPoll::votesNeverReachADeletedBorrowedSession()
{
    QFETCH(bool, rollCall);
    Rig rig;
    // The stack writes to the same journal as the bases, so the moment a session is dropped can be
    // placed among the base calls.
    rig.stack.journal = &rig.journal;
    if (rollCall) {
        // Without a window the roll-call state ends the roll call at once;
        // leaving the state drops its session.
        QStateMachine machine;
        // The state is a child of the machine, which therefore deletes it. The null arguments
        // include the window, and without one the state has nothing to wait for.
        auto *state = new StateRollCall(nullptr, rig.controller.get(), &rig.stack, nullptr, &machine);
        auto *after = new QFinalState(&machine);
        // The machine's own started signal triggers the exit, so the state is entered and left
        // without any outside event. Entering the final state then makes the machine emit
        // finished.
        state->addTransition(&machine, &QStateMachine::started, after);
        machine.setInitialState(state);
        QSignalSpy finished(&machine, &QStateMachine::finished);
        machine.start();
        // A state machine runs on the event loop, so start() alone does not carry it through. The
        // waiting macro processes the events until the machine has finished.
        QTRY_COMPARE(finished.count(), 1);
    } else {
        rig.controller->startCaptureBaseCode();
        rig.controller->stopCaptureBaseCode();
    }
    // Both ways of ending a borrowed session leave the same entry in the stack's journal, so one
    // check serves both rows.
    const int dropped = rig.journal.indexOf(QStringLiteral("stack:finalizeRollCall"));
    // At least three entries must come before the drop. This also catches an index of -1, when no
    // drop was logged, and keeps the start position passed to mid() from going negative.
    QVERIFY2(dropped >= 3, qPrintable(rig.journal.join(',')));
    QCOMPARE(rig.journal.mid(dropped - 3, 3), (QStringList{"0:reStart", "1:reStart", "2:reStart"}));
    QCOMPARE(rig.stack.finalizedBorrowedSessions, 1);
}

void TestControllerPoll::openSessionStoresEveryBasesSessionId()
{
    Rig rig;
    rig.usb.sessionIdAnswer = "usb-7";
    // The two bytes are one accented letter in UTF-8. A conversion as Latin-1 would give two
    // characters, and the comparison with fromUtf8 below would fail.
    rig.web.sessionIdAnswer = "web-\xc3\xa9"; // UTF-8
    rig.third.sessionIdAnswer = "";
    rig.controller->openSession();
    // The bases receive the course name, which is the last part of the current course path set by
    // the rig.
    QCOMPARE(rig.journal, (QStringList{"0:openSession Chem 101", "1:openSession Chem 101",
                                       "2:openSession Chem 101"}));
    QCOMPARE(rig.stack.getCurrentQBaseSessionID(0), QStringLiteral("usb-7"));
    QCOMPARE(rig.stack.getCurrentQBaseSessionID(1), QString::fromUtf8("web-\xc3\xa9"));
    QVERIFY(rig.stack.getCurrentQBaseSessionID(2).isEmpty());
}

// Two of the commands have other names on the bases: closeBaseActivities arrives as logout and
// reInitiate as reStart. Each command reaches all three bases before the next one begins.
void TestControllerPoll::closeSessionCloseActivitiesAndReInitiateReachEveryBase()
{
    Rig rig;
    rig.controller->closeSession();
    rig.controller->closeBaseActivities();
    rig.controller->reInitiate();
    QCOMPARE(rig.journal, (QStringList{"0:closeSession", "1:closeSession", "2:closeSession",
                                       "0:logout", "1:logout", "2:logout",
                                       "0:reStart", "1:reStart", "2:reStart"}));
}

void TestControllerPoll::settingsChangeReconfiguresEveryBase()
{
    Rig rig;
    rig.settings->setInstructorRemoteId(QStringLiteral("1a2b3c4d"));
    rig.settings->setFrequency1(QLatin1Char('C'));
    rig.settings->setFrequency2(QLatin1Char('D'));
    rig.settings->setWelcome(QString::fromUtf8("Ol\xc3\xa1"));
    // The signal is emitted by hand after all four settings are in place, so the journal holds a
    // single round of reconfiguration.
    emit rig.settings->settingsUpdatedSignal(false);
    const QString welcome = QString::fromUtf8("setWelcomeMessage Ol\xc3\xa1");
    QStringList expected;
    for (int id = 0; id < 3; ++id) {
        // The calls are grouped by base here: one base gets all three before the next base gets
        // its first. The remote id is set in lower case and must arrive in upper case, and the
        // frequencies arrive as character codes, so 'C' becomes 67 and 'D' 68.
        expected << QStringLiteral("%1:setInstructorId 1A2B3C4D").arg(id)
                 << QStringLiteral("%1:changeFrequencies 67 68 1A2B3C4D").arg(id)
                 << QStringLiteral("%1:").arg(id) + welcome;
    }
    QCOMPARE(rig.journal, expected);
}

void TestControllerPoll::scanPassesSecondsOnlyWithAUsbBase()
{
    {
        Rig rig;
        rig.controller->scanFrequencies('A', 'B');
        // With a USB base present, every base gets 3 seconds, the web base too. The letters show
        // up as codes, 65 for 'A' and 66 for 'B'.
        QCOMPARE(rig.journal, (QStringList{"0:soundFrequencies 3 65 66",
                                           "1:soundFrequencies 3 65 66",
                                           "2:soundFrequencies 3 65 66"}));
    }
    // The rig always has USB bases, so this case builds its own controller with a web base alone.
    TempWorkingFolder folder;
    QDir(folder.path()).mkpath(QStringLiteral("Resources"));
    TallyvoxSettings settings;
    CountingVoteEvents events;
    FakeVoteSessionStack stack(&events);
    Controller controller(&settings, &stack, new SessionsParameters, nullptr, nullptr);
    FakeWebBase web;
    controller.addBaseInterface(&web);
    // A value that the scan cannot produce is set first, so that the 0 checked below must have
    // been passed by the call and is not just a leftover initial value.
    web.lastScanSeconds = 99;
    controller.scanFrequencies('A', 'A');
    QCOMPARE(web.lastScanSeconds, 0u);
}

void TestControllerPoll::radioCommandsReachEveryBase()
{
    Rig rig;
    rig.controller->changeFrequencies('B', 'C', "12345678");
    rig.controller->setFixedFrequencies('D', 'A');
    rig.controller->setEnableFixedFreq(true);
    rig.controller->sendInfoToBases(QStringLiteral("Q1 00:12"), 2);
    QStringList expected;
    const char *lines[] = {"changeFrequencies 66 67 12345678", "setFixedFrequencies 68 65",
                           "setEnableFixedFrequencies 1", "printToScreenDevice 2 Q1 00:12"};
    // The outer loop runs over commands and the inner one over bases, since each command is sent
    // to all the bases before the test issues the next.
    for (const char *line : lines)
        for (int id = 0; id < 3; ++id)
            expected << QStringLiteral("%1:%2").arg(id).arg(QLatin1String(line));
    QCOMPARE(rig.journal, expected);
}

// The answer is the logical AND of the two USB bases. The rows with one failure on either side
// rule out an implementation that reports only the first or only the last result.
void TestControllerPoll::firmwareCommandsAnswerTheUsbBasesResult_data()
{
    QTest::addColumn<bool>("first");
    QTest::addColumn<bool>("second");
    QTest::addColumn<bool>("answer");
    QTest::newRow("both succeed") << true << true << true;
    QTest::newRow("first fails") << false << true << false;
    QTest::newRow("second fails") << true << false << false;
    QTest::newRow("both fail") << false << false << false;
}

// Regression: the firmware commands answered true whatever the bases did, so
// a failed firmware write was reported as written.
void TestControllerPoll::firmwareCommandsAnswerTheUsbBasesResult()
{
    QFETCH(bool, first);
    QFETCH(bool, second);
    QFETCH(bool, answer);
    Rig rig;
    rig.usb.firmwareAnswer = first;
    rig.third.firmwareAnswer = second;
    rig.web.firmwareAnswer = false; // the web base takes no firmware; it does not count
    unsigned char record[4] = {1, 2, 3, 4};
    // Each command is wrapped in a callable of the same type, so one loop can put all seven
    // through the same checks. The lambdas capture by reference, which is fine because they run
    // only inside this function.
    const QList<std::function<bool()>> commands{
        [&] { return rig.controller->setRFMicroFirmwareCRC(1, 2, true); },
        [&] { return rig.controller->setRFMicroFirmwareDataRecord(0, 16, record, 4, true); },
        [&] { return rig.controller->startRFMicroFirmwareDownload(true); },
        [&] { return rig.controller->endRFMicroFirmwareDownload(false); },
        [&] { return rig.controller->startUSBMicroFirmwareUpdate(1, 2, 3, true); },
        [&] { return rig.controller->setUSBMicroFirmwareUpdate(record, 4, true); },
        [&] { return rig.controller->endUSBMicroFirmwareUpdate(4, 5, 6, false); },
    };
    for (int i = 0; i < commands.size(); ++i) {
        rig.journal.clear();
        QCOMPARE(commands.at(i)(), answer);
        // Every base is still asked, in id order.
        QCOMPARE(rig.journal.size(), 3);
        QVERIFY(rig.journal.at(0).startsWith(QLatin1String("0:")));
        QVERIFY(rig.journal.at(2).startsWith(QLatin1String("2:")));
    }
    // The explicit length makes the comparison cover exactly the four bytes of the record.
    QCOMPARE(rig.usb.firmwareData.first(), QByteArray("\x01\x02\x03\x04", 4));
}

void TestControllerPoll::firmwareCommandsWithoutUsbBaseFail()
{
    TempWorkingFolder folder;
    QDir(folder.path()).mkpath(QStringLiteral("Resources"));
    TallyvoxSettings settings;
    CountingVoteEvents events;
    FakeVoteSessionStack stack(&events);
    Controller controller(&settings, &stack, new SessionsParameters, nullptr, nullptr);
    FakeWebBase web;
    controller.addBaseInterface(&web);
    // With no USB base there is nobody who could take the firmware, so the answer must be false
    // and not an empty success. The web base is still called once, as the next check shows.
    QCOMPARE(controller.startRFMicroFirmwareDownload(true), false);
    QCOMPARE(web.callCount(QStringLiteral("startRFMicroFirmwareDownload 1")), 1);
}

void TestControllerPoll::readerLoopAndQueriesReachEveryBase()
{
    Rig rig;
    // The fakes answer false; the controller answers true regardless.
    QCOMPARE(rig.controller->stopDeviceReaderLoop(), true);
    QCOMPARE(rig.controller->startDeviceReaderLoop(), true);
    unsigned char buffer[64] = {};
    rig.controller->readDeviceOnce(buffer, 64);
    rig.controller->sendQueryBaseFirmwareVerisonRequest();
    rig.controller->sendQueryBaseFixedFrequencyRequest();
    rig.controller->sendQueryBaseStatusRequest();
    rig.controller->sendQueryBaseBootloaderModeWithOriginalInterfaceRequest();
    // These are the operation names as the bases log them, which are not always spelled like the
    // controller's methods. The trailing 64 is the buffer length passed to readDeviceOnce.
    const QStringList operations{"stopDeviceReaderLoop", "startDeviceReaderLoop",
                                 "readDeviceOnce 64", "sendQueryBaseFirmwareVersionRequest",
                                 "sendQueryBaseFixedFrequencyRequest", "sendQueryBaseStatusRequest",
                                 "sendQueryBaseBootloaderModeWithOriginalInterfaceRequest"};
    QStringList expected;
    for (const QString &operation : operations)
        for (int id = 0; id < 3; ++id)
            expected << QStringLiteral("%1:%2").arg(id).arg(operation);
    QCOMPARE(rig.journal, expected);
}

void TestControllerPoll::firmwareVersionComesFromTheFirstUsbBase()
{
    Rig rig;
    rig.usb.firmwareVersionAnswer = 1284;
    // A different number on the second USB base shows which answer was taken. The journal must
    // hold one entry only, so the search ends at the first USB base.
    rig.third.firmwareVersionAnswer = 1000;
    QCOMPARE(rig.controller->getBaseFirmwareVersion(), 1284u);
    QCOMPARE(rig.journal, QStringList{"0:getBaseFirmwareVersion"});

    TempWorkingFolder folder;
    QDir(folder.path()).mkpath(QStringLiteral("Resources"));
    TallyvoxSettings settings;
    CountingVoteEvents events;
    FakeVoteSessionStack stack(&events);
    Controller none(&settings, &stack, new SessionsParameters, nullptr, nullptr);
    // Without any base the version is 0.
    QCOMPARE(none.getBaseFirmwareVersion(), 0u);
}

// The check stops at the first success and gives up after three tries. In the last row the single
// false has to serve for all three tries.
void TestControllerPoll::networkCheckTriesTheFirstWebBaseThreeTimes_data()
{
    QTest::addColumn<QList<bool>>("answers");
    QTest::addColumn<bool>("result");
    QTest::addColumn<int>("tries");
    QTest::newRow("first try") << QList<bool>{true} << true << 1;
    QTest::newRow("third try") << QList<bool>{false, false, true} << true << 3;
    QTest::newRow("all fail") << QList<bool>{false} << false << 3;
}

void TestControllerPoll::networkCheckTriesTheFirstWebBaseThreeTimes()
{
    QFETCH(QList<bool>, answers);
    QFETCH(bool, result);
    QFETCH(int, tries);
    Rig rig;
    // A second web base is added behind the first, so the test can show that a failing first base
    // does not pass the question on to another.
    FakeWebBase second(&rig.journal);
    rig.controller->addBaseInterface(&second);
    rig.web.networkAnswers = answers;
    QCOMPARE(rig.controller->checkNetworkConnectionWithMobivoxServer(true), result);
    QCOMPARE(rig.web.callCount(QStringLiteral("checkNetworkConnectionWithMobivoxServer Chem 101 1")),
             tries);
    QCOMPARE(rig.journal.size(), tries); // nobody else was asked

    rig.web.mobivoxSessionAnswer = false;
    QCOMPARE(rig.controller->checkMobivoxSession(), false);
    QCOMPARE(second.calls(), QStringList{});
}

// With no web base there is no connection that could fail, so both checks answer true, the
// opposite of the firmware commands without a USB base. The USB base must not be asked.
void TestControllerPoll::checksWithoutWebBaseAnswerTrue()
{
    TempWorkingFolder folder;
    QDir(folder.path()).mkpath(QStringLiteral("Resources"));
    TallyvoxSettings settings;
    CountingVoteEvents events;
    FakeVoteSessionStack stack(&events);
    Controller controller(&settings, &stack, new SessionsParameters, nullptr, nullptr);
    FakeUsbBase usb;
    controller.addBaseInterface(&usb);
    QCOMPARE(controller.checkNetworkConnectionWithMobivoxServer(false), true);
    QCOMPARE(controller.checkMobivoxSession(), true);
    QVERIFY(usb.calls().isEmpty());
}

// Each base has its own counter, which starts at -1. Asking for a new number adds one, stores the
// result and returns it, so the first is 0. After setting base 0 to 7 the next is 8, and the three
// numbers drawn for base 1 leave base 0 at -1 until then.
void TestControllerPoll::baseQuestionNumbersCountPerBase()
{
    Rig rig;
    QCOMPARE(rig.controller->getLastBaseQuestionNumber(1), -1);
    QCOMPARE(rig.controller->getNewBaseQuestionNumber(1), 0);
    QCOMPARE(rig.controller->getNewBaseQuestionNumber(1), 1);
    QCOMPARE(rig.controller->getNewBaseQuestionNumber(1), 2);
    QCOMPARE(rig.controller->getLastBaseQuestionNumber(1), 2);
    QCOMPARE(rig.controller->getLastBaseQuestionNumber(0), -1);
    rig.controller->setLastBaseQuestionNumber(7, 0);
    QCOMPARE(rig.controller->getNewBaseQuestionNumber(0), 8);
}

void TestControllerPoll::pollPropertiesAreStoredValues()
{
    Rig rig;
    QCOMPARE(rig.controller->property("session").toBool(), false);
    QCOMPARE(rig.controller->property("polling").toBool(), false);
    // setProperty returns true only for a property declared on the class. For an unknown name it
    // would create a dynamic property and return false, so this check also guards the spelling of
    // the two names.
    QVERIFY(rig.controller->setProperty("polling", true));
    QVERIFY(rig.controller->setProperty("session", true));
    QCOMPARE(rig.controller->isPolling(), true);
    QCOMPARE(rig.controller->isSession(), true);
}

// The macro supplies main() with an application object, which the timer and state machine tests
// need. The moc output is included below because the Q_OBJECT class is defined in this source file
// and not in a header.
QTEST_MAIN(TestControllerPoll)
#include "tst_controller_poll.moc"
