// The simulated base: votes fabricated on its own thread reach the running
// poll through the controller, and stop when the poll stops.
#include "app/controller.h"
#include "session/sessionsparameters.h"
#include "app/tallyvoxfilesystembase.h"
#include "session/ivoteelement.h"
#include "settings/tallyvoxsettings.h"
#include "support/fakeusbbase.h"
#include "support/fakevotesessionstack.h"
#include "support/tempworkingfolder.h"

#include <QDir>
#include <QRegularExpression>
#include <QSet>
#include <QtTest>

#include <memory>

namespace {

// Ids are eight upper-case hex digits counting up from 10000000, so a count of 40 ends at
// 10000027. They are distinct, which lets a test turn an id back into its position in the list.
QStringList manyRemotes(int count)
{
    QStringList ids;
    for (int i = 0; i < count; ++i)
        ids << QStringLiteral("%1").arg(0x10000000 + i, 8, 16, QLatin1Char('0')).toUpper();
    return ids;
}

// Short delays let a run over 40 remotes end well within a test's time limit. Fields not set here
// keep the defaults of the Pacing type.
TallyvoxFileSystemBase::Pacing fast()
{
    TallyvoxFileSystemBase::Pacing pacing;
    pacing.minDelayMs = 0;
    pacing.jitterMs = 2;
    pacing.maxVotesPerRemote = 3;
    return pacing;
}

struct Rig
{
    Rig()
    {
        QDir(folder.path()).mkpath(QStringLiteral("Resources"));
        settings.reset(new TallyvoxSettings);
        parameters = new SessionsParameters;
        controller.reset(new Controller(settings.get(), &stack, parameters, nullptr, nullptr));
        controller->addBaseInterface(&usb);
        controller->addBaseInterface(&simulated);
    }
    ~Rig()
    {
        // The worker adds votes to a poll that the stack holds. It has to be stopped before reInit
        // drops the polls, also when a failed check leaves a test early with the worker still
        // running.
        simulated.stopVotes();
        controller.reset();
        stack.reInit();
    }

    TempWorkingFolder folder;
    std::unique_ptr<TallyvoxSettings> settings;
    CountingVoteEvents events;
    FakeVoteSessionStack stack{&events};
    FakeUsbBase usb;
    TallyvoxFileSystemBase simulated;
    SessionsParameters *parameters = nullptr;
    std::unique_ptr<Controller> controller;
};

} // namespace

class TestSimulatedBase : public QObject
{
    Q_OBJECT
private slots:
    void registeredAsSimulatedKindWithoutEvents();
    void startedPollReceivesVotesFromWorkerAndStoppedOneNoMore();
    void votesFitTheVoteMode_data();
    void votesFitTheVoteMode();
    void stopWakesAWorkerThatIsWaitingForItsNextVote();
    void restartWithoutStopLeavesThePreviousPollAlone();
    void openSessionGivesAFreshUuid();
    void defaultsMatchTheTenRemotes();
};

void TestSimulatedBase::registeredAsSimulatedKindWithoutEvents()
{
    Rig rig;
    QCOMPARE(rig.simulated.getBaseKind(), BaseKindSimulated);
    // The simulated base is added second, after the USB fake, and so gets id 1.
    QCOMPARE(rig.simulated.getId(), 1);
    QCOMPARE(rig.simulated.getBaseManagementEvents(), static_cast<QObject *>(nullptr));
    // Not a USB base: its answers count for nothing there.
    QCOMPARE(rig.controller->getBaseFirmwareVersion(), 0u);
}

void TestSimulatedBase::startedPollReceivesVotesFromWorkerAndStoppedOneNoMore()
{
    Rig rig;
    rig.simulated.setRemoteIds(manyRemotes(40));
    rig.simulated.setPacing(fast());
    rig.controller->startVoteSession();
    FakePoll *poll = rig.stack.current();
    // Votes arrive from another thread at times the test cannot predict, so it waits for a minimum
    // number instead of an exact one.
    QTRY_VERIFY(poll->voteCount() >= 5);
    QVERIFY(poll->lastVoteThread.load() != QThread::currentThread());

    rig.controller->stopVoteSession();
    // The worker must be finished by the time stopVoteSession returns. Only then is the count read
    // below final.
    QCOMPARE(rig.simulated.isFabricating(), false);
    const int count = poll->voteCount();
    // Any vote still queued as an event for this thread would be delivered here and change the
    // count.
    QCoreApplication::processEvents();
    QCOMPARE(poll->voteCount(), count);

    // The next poll gets votes again, and the stopped one still none.
    rig.controller->startVoteSession();
    FakePoll *next = rig.stack.current();
    QTRY_VERIFY(next->voteCount() >= 1);
    QCOMPARE(poll->voteCount(), count);
}

// The mode travels as an int and is cast back in the test, so the enum need not be registered as a
// metatype.
void TestSimulatedBase::votesFitTheVoteMode_data()
{
    QTest::addColumn<int>("mode");
    QTest::newRow("multiple choice") << int(IVoteConstants::MultipleChoice);
    QTest::newRow("numeric") << int(IVoteConstants::Numeric);
    QTest::newRow("short answer") << int(IVoteConstants::ShortAnswer);
    QTest::newRow("long answer") << int(IVoteConstants::LongAnswer);
}

void TestSimulatedBase::votesFitTheVoteMode()
{
    QFETCH(int, mode);
    const auto voteMode = IVoteConstants::VoteMode(mode);
    // The same list serves as the expectation below: every fabricated answer must come from it.
    const QStringList answers = TallyvoxFileSystemBase::answersForVoteMode(voteMode);
    QVERIFY(!answers.isEmpty());
    if (voteMode == IVoteConstants::Numeric) {
        for (const QString &answer : answers) {
            bool ok = false;
            answer.toDouble(&ok);
            QVERIFY2(ok, qPrintable(answer));
        }
    }

    Rig rig;
    const QStringList remotes = manyRemotes(40);
    rig.simulated.setRemoteIds(remotes);
    rig.simulated.setPacing(fast());
    rig.parameters->voteMode = voteMode;
    rig.controller->startVoteSession();
    FakePoll *poll = rig.stack.current();
    // The run is left to end by itself so that the worker can walk through all the remotes. The
    // limit is raised to 20 seconds for slow machines.
    QTRY_VERIFY_WITH_TIMEOUT(!rig.simulated.isFabricating(), 20000);
    rig.controller->stopVoteSession();

    const QList<IVoteElement *> votes = poll->getAllVotes();
    QVERIFY(!votes.isEmpty());
    int packet = 0;
    int lastRemote = -1;
    for (const IVoteElement *vote : votes) {
        QCOMPARE(vote->getVoteMode(), voteMode);
        QVERIFY(answers.contains(QString::fromStdString(vote->getVoteAnswer())));
        const int remote = remotes.indexOf(QString::fromStdString(vote->getClickerID()));
        // Remotes are walked in order, each voting a few times in a row.
        QVERIFY(remote >= lastRemote);
        lastRemote = remote;
        // Packet numbers count on across remotes and wrap after 255, so the vote at index 256
        // would carry 0 again. With 40 remotes and at most 3 votes each, a run has no more than
        // 120 votes.
        QCOMPARE(int(vote->getPacketNumber()), packet++ % 256);
        QCOMPARE(vote->getRemoteVk(), false);
        QCOMPARE(vote->getRemoteVkNotAlpha(), false);
    }
}

void TestSimulatedBase::stopWakesAWorkerThatIsWaitingForItsNextVote()
{
    Rig rig;
    TallyvoxFileSystemBase::Pacing slow;
    // This is 600000 ms, or ten minutes, so the worker is certain to be waiting when the stop
    // comes. The stop has to wake it, not sit out the delay.
    slow.minDelayMs = 10 * 60 * 1000; // would outlast the test's time limit
    rig.simulated.setPacing(slow);
    rig.simulated.setRemoteIds(manyRemotes(40));
    rig.controller->startVoteSession();
    QVERIFY(rig.simulated.isFabricating());
    rig.controller->stopVoteSession();
    QCOMPARE(rig.simulated.isFabricating(), false);
    // No vote at all shows that the delay comes before the first vote and that a woken worker does
    // not add one on its way out.
    QCOMPARE(rig.stack.current()->voteCount(), 0);
}

// Regression: starting again without a stop left the old worker running on,
// adding votes to the previous poll.
void TestSimulatedBase::restartWithoutStopLeavesThePreviousPollAlone()
{
    Rig rig;
    // One vote from each of 2000 remotes keeps the first worker busy long enough to be still
    // running when the second start arrives.
    rig.simulated.setRemoteIds(manyRemotes(2000));
    TallyvoxFileSystemBase::Pacing pacing = fast();
    pacing.maxVotesPerRemote = 1;
    rig.simulated.setPacing(pacing);
    CountingVoteEvents events;
    FakePoll first(1, IVoteConstants::MultipleChoice, false, &events, nullptr);
    FakePoll second(2, IVoteConstants::MultipleChoice, false, &events, nullptr);
    // The base is called directly, because the controller would stop the first poll before
    // starting the second.
    QVERIFY(rig.simulated.startVotes(&first, 1, nullptr));
    QTRY_VERIFY(first.voteCount() >= 1);
    QVERIFY(rig.simulated.startVotes(&second, 1, nullptr));
    // The second startVotes must not return before the old worker has ended, so the count taken
    // here has to stay as it is.
    const int count = first.voteCount();
    QTRY_VERIFY(second.voteCount() >= 1);
    QCOMPARE(first.voteCount(), count);
    // Both polls are locals declared after the rig and are destroyed before it. The stop in the
    // rig's destructor would come too late, with the worker still adding votes to a destroyed
    // poll.
    rig.simulated.stopVotes();
}

void TestSimulatedBase::openSessionGivesAFreshUuid()
{
    // No controller is needed here. The same course name is passed twice, so the ids can differ
    // only because each call makes a new one.
    TallyvoxFileSystemBase base;
    const QString one = QString::fromStdString(base.openSession(QStringLiteral("Chem 101")));
    const QString two = QString::fromStdString(base.openSession(QStringLiteral("Chem 101")));
    // This is the braced, lower-case form of a UUID, with groups of 8, 4, 4, 4 and 12 hex digits.
    // The anchors reject any extra text around it.
    const QRegularExpression uuid(QStringLiteral(
        "^\\{[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}\\}$"));
    QVERIFY2(uuid.match(one).hasMatch(), qPrintable(one));
    QVERIFY(one != two);
}

void TestSimulatedBase::defaultsMatchTheTenRemotes()
{
    // A fresh base with nothing set shows the values that apply when neither setRemoteIds nor
    // setPacing is called.
    TallyvoxFileSystemBase base;
    QCOMPARE(base.remoteIds(),
             (QStringList{"019B8A10", "0235BE89", "05B0F247", "07CE8049", "07E08463", "119B8A00",
                          "2235BEA9", "55B0F217", "77CE8039", "77E08413"}));
    QCOMPARE(base.pacing().minDelayMs, 500);
    QCOMPARE(base.pacing().jitterMs, 500);
    QCOMPARE(base.pacing().maxVotesPerRemote, 3);
    QCOMPARE(TallyvoxFileSystemBase::answersForVoteMode(IVoteConstants::MultipleChoice),
             (QStringList{"A", "B", "C", "D", "E"}));
}

QTEST_MAIN(TestSimulatedBase)
#include "tst_controller_simulatedbase.moc"
