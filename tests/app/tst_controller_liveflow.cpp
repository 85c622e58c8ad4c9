// The whole polling flow without hardware: the controller drives the real
// class-session stack and the simulated base, and the fabricated votes are
// counted by the real poll.
#include "app/controller.h"
#include "session/sessionsparameters.h"
#include "app/tallyvoxfilesystembase.h"
#include "session/ivotesession.h"
#include "session/votesessionstack.h"
#include "settings/tallyvoxsettings.h"
#include "support/fakevotesessionstack.h"
#include "support/tempworkingfolder.h"

#include <QDir>
#include <QtTest>

#include <memory>

// Votes travel from the simulated base through the controller to the poll that the stack holds,
// while CountingVoteEvents counts the answers on the way. The base sends in its own time, so the
// checks on arrival wait.
class TestControllerLiveFlow : public QObject
{
    Q_OBJECT
private slots:
    void simulatedVotesReachTheRunningPollAndStopWithIt();
};

void TestControllerLiveFlow::simulatedVotesReachTheRunningPollAndStopWithIt()
{
    TempWorkingFolder folder;
    QDir(folder.path()).mkpath(QStringLiteral("Resources"));
    QDir(folder.path()).mkpath(QStringLiteral("Classes/Chem 101/SessionData"));
    TallyvoxSettings settings;
    settings.setCurrentCoursePath(folder.filePath(QStringLiteral("Classes/Chem 101")));
    CountingVoteEvents events;
    VoteSessionStack stack(&events, &settings, nullptr, nullptr);
    Controller controller(&settings, &stack, new SessionsParameters, nullptr, nullptr);
    TallyvoxFileSystemBase simulated;
    TallyvoxFileSystemBase::Pacing pacing;
    // Gaps of at most about 2 ms bring the three votes well within the default wait of
    // QTRY_VERIFY.
    pacing.minDelayMs = 0;
    pacing.jitterMs = 2;
    simulated.setPacing(pacing);
    QStringList remotes;
    // Makes 40 IDs of eight hex digits, from A0000000 (i = 0) to A0000027 (i = 39). arg() writes
    // lower-case digits, so toUpper() is needed for the comparison with the poll's keys at the
    // end.
    for (int i = 0; i < 40; ++i)
        remotes << QStringLiteral("%1").arg(0xA0000000u + unsigned(i), 8, 16, QLatin1Char('0')).toUpper();
    simulated.setRemoteIds(remotes);
    controller.addBaseInterface(&simulated);

    controller.openSession();
    controller.startVoteSession();
    // Kept in a variable because the same poll is read again after it has been stopped.
    IVoteSession *poll = stack.currentVoteSession;
    QVERIFY(poll);
    QCOMPARE(poll->getVoteStatus(), IVoteSessionMutators::Started);
    QTRY_VERIFY(poll->getLastAcceptedVotes().size() >= 3);
    QVERIFY(events.answers.load() >= 3);

    controller.stopVoteSession();
    // Taken straight after the stop, while the poll is still Stopping. The count must be the same
    // once it is Stopped, so a vote that arrives in between is not added.
    const int received = poll->getAllVotes().size();
    QCOMPARE(poll->getVoteStatus(), IVoteSessionMutators::Stopping);
    QTRY_COMPARE(poll->getVoteStatus(), IVoteSessionMutators::Stopped);
    QCOMPARE(poll->getAllVotes().size(), received);
    for (const QString &remote : poll->getLastAcceptedVotes().keys())
        QVERIFY(remotes.contains(remote));
    stack.reInit();
}

QTEST_MAIN(TestControllerLiveFlow)
#include "tst_controller_liveflow.moc"
