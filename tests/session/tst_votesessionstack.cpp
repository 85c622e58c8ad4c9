/*
 * Checks how VoteSessionStack keeps the polls of a class session: numbering and navigation, the
 * tallies that finalize adds to, the registrations, the sessions that take over the current slot
 * for a while, and the usage count that keeps polls alive for a reader. A new stack is built over
 * a PollFixture for each test. The poll tests start a poll with startPoll, feed it hand-made
 * votes, call finalize or reInit, and compare the public maps of the stack. The registration tests
 * write the fixture's file first and then ask the stack to load it, since a change to the file
 * counts only after a load.
 */
#include "pollfixture.h"

#include "foundation/logging.h"
#include "registration/capturebasecodemodel.h"
#include "registration/capturebasecodesession.h"
#include "registration/rollcallmodel.h"
#include "registration/rollcallsession.h"
#include "session/totalanswers.h"
#include "session/votesession.h"
#include "session/votesessionstack.h"
#include "session/votesessionstackprocess.h"
#include "support/recordingvoteevents.h"

#include <QScopeGuard>
#include <QtTest>

#include <thread>

using Counts = QMap<QString, int>;

class TestVoteSessionStack : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test finds the private slots by itself. It calls init before and cleanup after each test
    // function, and for a test with a _data slot around each row, so no test sees the polls or
    // tallies of another.
    void init();
    void cleanup();

    void idsStartAtOneAgainAfterReInit();
    void multipleChoicePollResetsLetterCounts();
    void finalizeFoldsLatestAcceptedVotes();
    void finalizeOfAnonymousPollSkipsAnswerTally();
    void rollCallBorrowsTheCurrentSlot();
    void captureWithoutPollsLeavesNoCurrent();
    void finalizeRollCallKeepsAnOrdinaryPoll();
    void registrationFile_data();
    void registrationFile();
    void missingRegistrationFileRegistersNobody();
    void registrationFileAwayForAMomentKeepsItsRemotes();
    void reInitEmptiesEverything();
    void registrationChangedDuringAPollCountsFromTheRemotesNextVote_data();
    void registrationChangedDuringAPollCountsFromTheRemotesNextVote();
    void pointToSessionAndNavigation();
    void correctAnswersReachTheStoredQuestion();
    void baseSessionIDs();
    void usageGuardReturnsAtOnceWhenUnused();
    void usageGuardWaitsForTheLastReader();
    void usageGuardGivesUpAndLogs();
    void pollsAReaderStillHoldsOutliveTheGivenUpWait();
    void unmatchedUnregisterDoesNotWrap();

private:
    VoteSession *startPoll(IVoteConstants::VoteMode mode, bool anonymous = false);

    std::unique_ptr<PollFixture> m_fixture;
    // A plain member, so it lives through the whole run while the objects around it are rebuilt;
    // init has to reset its counters by hand.
    RecordingVoteEvents m_events;
    std::unique_ptr<RollCallModel> m_rollCall;
    std::unique_ptr<CaptureBaseCodeModel> m_capture;
    std::unique_ptr<VoteSessionStack> m_stack;
};

void TestVoteSessionStack::init()
{
    m_fixture.reset(new PollFixture);
    // Without this the answers and captures recorded by an earlier test would still be there, and
    // the exact comparisons in the roll call and capture tests would fail.
    m_events.answers = 0;
    m_events.captured.clear();
    m_fixture->settings->setAlphaPrecision(16);
    m_fixture->settings->setNumericPrecision(3);
    m_fixture->settings->setChartType(true);
    m_rollCall.reset(new RollCallModel(&m_events));
    m_capture.reset(new CaptureBaseCodeModel(&m_events));
    // The stack gets raw pointers to the events, the settings and both models, so these have to
    // exist before it and stay until it is gone.
    m_stack.reset(new VoteSessionStack(&m_events, m_fixture->settings.get(), m_rollCall.get(), m_capture.get()));
}

void TestVoteSessionStack::cleanup()
{
    // Reverse order of init: the stack goes first because it holds pointers to the two models and
    // to the settings inside the fixture.
    m_stack.reset();
    m_capture.reset();
    m_rollCall.reset();
    m_fixture.reset();
}

// Creates a poll and sets it to Started, ready for votes. The returned pointer belongs to the
// stack; a reInit can end its life, so a test that goes on afterwards has to fetch a new one.
VoteSession *TestVoteSessionStack::startPoll(IVoteConstants::VoteMode mode, bool anonymous)
{
    const unsigned int id = m_stack->newVoteSession(mode, anonymous);
    // pointToSession hands out the interface type. The static cast holds because newVoteSession
    // makes ordinary polls; roll call and capture sessions are reached through currentVoteSession
    // and are checked with dynamic_cast instead.
    auto *poll = static_cast<VoteSession *>(m_stack->pointToSession(id));
    poll->setVoteStatus(IVoteSessionMutators::Started);
    return poll;
}

// ID 0 stands for no poll, so the first real ID is 1. A new poll becomes the current one at once,
// and reInit sets the numbering back: after polls 1 and 2 the next one is 1 again, not 3.
void TestVoteSessionStack::idsStartAtOneAgainAfterReInit()
{
    QCOMPARE(m_stack->getLastVoteSessionID(), 0u);
    QVERIFY(!m_stack->hasCurrentVoteSession());
    QCOMPARE(m_stack->newVoteSession(IVoteConstants::MultipleChoice, false), 1u);
    // The optional third argument is the precision of this poll, which has to win over the numeric
    // precision of 3 that init put in the settings.
    QCOMPARE(m_stack->newVoteSession(IVoteConstants::Numeric, false, 5), 2u);
    QCOMPARE(m_stack->getLastVoteSessionID(), 2u);
    QCOMPARE(m_stack->currentVoteSession, m_stack->pointToSession(2));
    QCOMPARE(m_stack->pointToSession(2)->getPrecision(), 5u);
    QCOMPARE(m_stack->getVoteEvents(), &m_events);
    m_stack->reInit();
    QCOMPARE(m_stack->newVoteSession(IVoteConstants::ShortAnswer, false), 1u);
}

void TestVoteSessionStack::multipleChoicePollResetsLetterCounts()
{
    VoteSession *first = startPoll(IVoteConstants::MultipleChoice);
    first->addVote(makeVote("00000001", "B", IVoteConstants::MultipleChoice));
    first->addVote(makeVote("00000002", "Z", IVoteConstants::MultipleChoice));
    first->setVoteStatus(IVoteSessionMutators::Stopped);
    m_stack->finalize();
    QCOMPARE(m_stack->answerTally.value("B"), 1);

    startPoll(IVoteConstants::MultipleChoice);
    // Starting a multiple choice poll sets the counts of A to E to zero, B falling from 1 to 0 and
    // the others being added. Any other key stays, so Z keeps the 1 it got from the first poll.
    QCOMPARE(m_stack->answerTally, (Counts{{"A", 0}, {"B", 0}, {"C", 0}, {"D", 0}, {"E", 0}, {"Z", 1}}));
}

// finalize takes the last vote of each remote and adds it to tallies that run on over the polls,
// so the second half of the test compares sums of both polls.
void TestVoteSessionStack::finalizeFoldsLatestAcceptedVotes()
{
    VoteSession *poll = startPoll(IVoteConstants::ShortAnswer);
    poll->addVote(makeVote("00000001", "  Paris ", IVoteConstants::ShortAnswer));
    poll->addVote(makeVote("00000002", "Rome", IVoteConstants::ShortAnswer));
    poll->addVote(makeVote("00000002", "Paris", IVoteConstants::ShortAnswer));
    poll->addVote(makeVote("00000003", "   ", IVoteConstants::ShortAnswer)); // dropped
    m_stack->finalize();
    QCOMPARE(m_stack->remoteTally, (Counts{{"00000001", 1}, {"00000002", 1}}));
    // This tally uses the trimmed text: "  Paris " of remote 1 and "Paris" of remote 2 fall
    // together as 2. "Rome" is missing because remote 2 replaced it before finalize.
    QCOMPARE(m_stack->countedAnswerTally, (Counts{{"Paris", 2}}));
    // answerTally keeps the text as it was sent, so the same two votes stay two keys with 1 each.
    QCOMPARE(m_stack->answerTally, (Counts{{"  Paris ", 1}, {"Paris", 1}}));

    VoteSession *numeric = startPoll(IVoteConstants::Numeric);
    numeric->addVote(makeVote("00000001", "2", IVoteConstants::Numeric));
    numeric->addVote(makeVote("00000002", "2", IVoteConstants::Numeric));
    numeric->addVote(makeVote("00000002", "x", IVoteConstants::Numeric)); // rejected: adds nothing
    m_stack->finalize();
    // Remote 1 answered in both polls and goes to 2. Remote 2 stays at 1: its last numeric vote
    // was rejected, and its earlier valid "2" is not used in its place, which is also why "2" is
    // counted once below.
    QCOMPARE(m_stack->remoteTally, (Counts{{"00000001", 2}, {"00000002", 1}}));
    QCOMPARE(m_stack->countedAnswerTally, (Counts{{"2", 1}, {"Paris", 2}}));
}

// An anonymous poll still counts that the remote took part and which answer was counted; what has
// to stay empty is answerTally.
void TestVoteSessionStack::finalizeOfAnonymousPollSkipsAnswerTally()
{
    VoteSession *poll = startPoll(IVoteConstants::ShortAnswer, true);
    poll->addVote(makeVote("00000001", "Paris", IVoteConstants::ShortAnswer));
    m_stack->finalize();
    QCOMPARE(m_stack->remoteTally, (Counts{{"00000001", 1}}));
    QCOMPARE(m_stack->countedAnswerTally, (Counts{{"Paris", 1}}));
    QCOMPARE(m_stack->answerTally, Counts{});
}

// A roll call becomes the current session without joining the list of polls: it has ID 0, and the
// list stays at 2. Ending it has to put the last poll back into the slot and load the
// registrations again.
void TestVoteSessionStack::rollCallBorrowsTheCurrentSlot()
{
    QVERIFY(m_fixture->writeRegistrations("\"#0000000A\",\"Ann\"\n"));
    m_stack->setloadRegisteredRemotes();
    startPoll(IVoteConstants::MultipleChoice);
    IVoteSession *second = startPoll(IVoteConstants::Numeric);

    m_stack->newRollCallSession();
    // A dynamic cast, because it also proves the kind of session; it gives null if the slot still
    // holds the ordinary poll.
    auto *rollCall = dynamic_cast<RollCallSession *>(m_stack->currentVoteSession);
    QVERIFY(rollCall);
    QCOMPARE(rollCall->getVoteSessionID(), 0u);
    QCOMPARE(rollCall->getVoteMode(), IVoteConstants::MultipleChoice);
    QCOMPARE(m_stack->voteSessions.size(), 2);
    rollCall->addVote(makeVote("0000000B", "F", IVoteConstants::MultipleChoice));
    rollCall->addVote(makeVote("0000000B", "A", IVoteConstants::MultipleChoice));
    rollCall->addVote(makeVote("0000000B", "B", IVoteConstants::MultipleChoice));
    // Of the votes F, A, B the buffer takes A and B in the order they came. F is left out here,
    // yet the session itself keeps it, so getAllVotes counts 3.
    QCOMPARE(m_rollCall->letterBuffer("0000000B"), QString("AB"));
    QCOMPARE(rollCall->getAllVotes().size(), 3);
    // Roll call votes must not be announced as answers to a poll. The counter is read with load
    // because it is an atomic.
    QCOMPARE(m_events.answers.load(), 0);

    // The roll call registered another remote meanwhile.
    QVERIFY(m_fixture->writeRegistrations("\"#0000000A\",\"Ann\"\n\"#0000000B\",\"Bob\"\n"));
    m_stack->finalizeRollCall();
    QCOMPARE(m_stack->currentVoteSession, second);
    QVERIFY(m_stack->isRegisteredRemote("0000000B"));
}

void TestVoteSessionStack::captureWithoutPollsLeavesNoCurrent()
{
    m_stack->newCaptureBaseCodeSession();
    auto *capture = dynamic_cast<CaptureBaseCodeSession *>(m_stack->currentVoteSession);
    QVERIFY(capture);
    // A capture session has no tally, so code that works on the current session has to expect a
    // null pointer here.
    QVERIFY(!capture->ptrTotalAnswers());
    capture->addVote(makeVote("0000000C", "A", IVoteConstants::MultipleChoice));
    capture->addVote(makeVote("0000000C", "LOGIN", IVoteConstants::MultipleChoice));
    capture->addVote(makeVote("0000000D", "LOGIN", IVoteConstants::Numeric));
    capture->addVote(makeVote("0000000D", "login", IVoteConstants::MultipleChoice));
    // Four votes give two captures. "A" is not reported, and the two votes of 0000000D give a
    // single entry, reported in capitals.
    QCOMPARE(m_events.captured, (QList<QPair<QString, QString>>{{"LOGIN", "0000000C"}, {"LOGIN", "0000000D"}}));
    m_stack->finalizeCaptureBaseCode();
    // With no poll to go back to, the slot has to become empty and not keep pointing at the ended
    // capture session.
    QVERIFY(!m_stack->hasCurrentVoteSession());
}

void TestVoteSessionStack::finalizeRollCallKeepsAnOrdinaryPoll()
{
    // Without a roll call running, ending one must not delete a poll of the session.
    startPoll(IVoteConstants::MultipleChoice);
    IVoteSession *last = startPoll(IVoteConstants::MultipleChoice);
    // Puts an ordinary poll other than the last one into the slot, so a finalizeRollCall that
    // deletes whatever is current would destroy poll 1.
    m_stack->currentVoteSession = m_stack->pointToSession(1);
    m_stack->finalizeRollCall();
    QCOMPARE(m_stack->voteSessions.size(), 2);
    // The slot moves to the last poll even though no roll call was running; reading the ID of poll
    // 1 below shows that the object is still there.
    QCOMPARE(m_stack->currentVoteSession, last);
    QCOMPARE(m_stack->pointToSession(1)->getVoteSessionID(), 1u);
}

// A line registers a remote when it holds a quoted # with eight digits in capitals, followed by a
// quoted name that is not empty. Other lines, the header among them, are passed over without
// stopping the load.
void TestVoteSessionStack::registrationFile_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QStringList>("expected"); // "ID=name"

    QTest::newRow("plain")
        << QByteArray("\"#1A2B3C4D\",\"Ann Lee\"\n") << QStringList{"1A2B3C4D=Ann Lee"};
    QTest::newRow("header skipped")
        << QByteArray("\"Remote ID\",\"Student\"\n\"#1A2B3C4D\",\"s1\"\n") << QStringList{"1A2B3C4D=s1"};
    QTest::newRow("lower case skipped")
        << QByteArray("\"#1a2b3c4d\",\"Ann\"\n") << QStringList{};
    // The name ends at the first comma even inside the quotes, so "Doe, Ann" is kept as "Doe".
    QTest::newRow("name cut at comma")
        << QByteArray("\"#1A2B3C4D\",\"Doe, Ann\"\n") << QStringList{"1A2B3C4D=Doe"};
    QTest::newRow("later line wins")
        << QByteArray("\"#1A2B3C4D\",\"Ann\"\r\n\"#1A2B3C4D\",\"Bob\"\r\n") << QStringList{"1A2B3C4D=Bob"};
    QTest::newRow("seven digits skipped")
        << QByteArray("\"#1A2B3C4\",\"Ann\"\n") << QStringList{};
    QTest::newRow("empty name skipped")
        << QByteArray("\"#1A2B3C4D\",\"\"\n") << QStringList{};
    QTest::newRow("unquoted name skipped")
        << QByteArray("\"#1A2B3C4D\",Ann\n") << QStringList{};
    // The second line has no line feed, so this row also covers a file whose last line is not
    // terminated.
    QTest::newRow("utf-8 name")
        << QByteArray("\"#00000001\",\"Zo\xc3\xab\"\n\"#00000002\",\"x\"") << QStringList{"00000001=Zoë", "00000002=x"};
}

void TestVoteSessionStack::registrationFile()
{
    QFETCH(QByteArray, content);
    QFETCH(QStringList, expected);
    QVERIFY(m_fixture->writeRegistrations(content));
    m_stack->loadRegisteredRemotes();
    QStringList loaded;
    // The lists are compared in order, so the row with two remotes also relies on the map giving
    // its keys in ascending order.
    for (auto it = m_stack->registeredRemotes.cbegin(); it != m_stack->registeredRemotes.cend(); ++it)
        loaded << it.key() + "=" + it.value();
    QCOMPARE(loaded, expected);
}

// A load replaces the registrations and does not add to them. The remote is loaded first because
// an empty map at the end would otherwise prove nothing.
void TestVoteSessionStack::missingRegistrationFileRegistersNobody()
{
    QVERIFY(m_fixture->writeRegistrations("\"#1A2B3C4D\",\"Ann\"\n"));
    m_stack->loadRegisteredRemotes();
    QVERIFY(m_stack->isRegisteredRemote("1A2B3C4D"));
    QVERIFY(QFile::remove(m_fixture->sessionDataFile("RemoteID.csv")));
    m_stack->loadRegisteredRemotes();
    QVERIFY(m_stack->registeredRemotes.isEmpty());
    QVERIFY(!m_stack->isRegisteredRemote("1A2B3C4D"));
}

// On a FUSE mount the registrations are missing for the moment another
// computer replaces them: a class session started then registered nobody.
void TestVoteSessionStack::registrationFileAwayForAMomentKeepsItsRemotes()
{
    if (!qEnvironmentVariableIsSet("TALLYVOX_TEST_SHARE_PRELOADED"))
        QSKIP("runs with the share's quirks preloaded (tst_votesessionstack_away)");
    // QVERIFY returns from the function when it fails; the guard clears the variable on that path
    // too, so later tests see the file again.
    const auto back = qScopeGuard([] { qunsetenv("TALLYVOX_TEST_SHARE_AWAY"); });
    QVERIFY(m_fixture->writeRegistrations("\"#1A2B3C4D\",\"Ann\"\n"));
    m_stack->loadRegisteredRemotes();
    QVERIFY(m_stack->isRegisteredRemote("1A2B3C4D"));
    // Set after the file was written and loaded once, so that the absence touches the second load
    // alone.
    qputenv("TALLYVOX_TEST_SHARE_AWAY", QFile::encodeName(m_fixture->sessionDataFile("RemoteID.csv")));
    m_stack->setloadRegisteredRemotes();
    QVERIFY(m_stack->isRegisteredRemote("1A2B3C4D"));
}

void TestVoteSessionStack::registrationChangedDuringAPollCountsFromTheRemotesNextVote_data()
{
    // The mode travels as an int, a type that Qt Test can fetch without further registration, and
    // is cast back in the test.
    QTest::addColumn<int>("mode");
    QTest::newRow("multiple choice") << int(IVoteConstants::MultipleChoice);
    QTest::newRow("short answer") << int(IVoteConstants::ShortAnswer);
}

void TestVoteSessionStack::registrationChangedDuringAPollCountsFromTheRemotesNextVote()
{
    QFETCH(int, mode);
    const auto voteMode = IVoteConstants::VoteMode(mode);
    QVERIFY(m_fixture->writeRegistrations("\"#0000000A\",\"Ann\"\n"));
    m_stack->loadRegisteredRemotes();
    VoteSession *poll = startPoll(voteMode);
    TotalAnswers *tally = poll->ptrTotalAnswers();
    poll->addVote(makeVote("0000000A", "A", voteMode));
    poll->addVote(makeVote("0000000B", "B", voteMode));
    QCOMPARE(tally->getTotalNumberOfVotesRegistered(), 1);

    // Bob registers and Ann leaves while the poll runs: each counts as the
    // registrations stand at the remote's next vote.
    QVERIFY(m_fixture->writeRegistrations("\"#0000000B\",\"Bob\"\n"));
    m_stack->loadRegisteredRemotes();
    poll->addVote(makeVote("0000000B", "C", voteMode));
    // Bob's new vote now counts as registered, while Ann's earlier vote keeps its place although
    // she has left the file: 1 + 1 = 2. A load alone does not count old votes again.
    QCOMPARE(tally->getTotalNumberOfVotesRegistered(), 2);
    QCOMPARE(tally->getRegisteredDataSource().value("C"), 1);
    poll->addVote(makeVote("0000000A", "D", voteMode));
    // Ann's next vote takes her old registered count away and adds none, so Bob's C remains. The
    // total of all votes stays 2, as both remotes replaced an answer and did not add one.
    QCOMPARE(tally->getTotalNumberOfVotesRegistered(), 1);
    QCOMPARE(tally->getRegisteredDataSource().value("D"), 0);
    QCOMPARE(tally->getTotalNumberOfVotes(), 2);
    QCOMPARE(tally->getTotalDataSource().value("C") + tally->getTotalDataSource().value("D"), 2);

    // Nobody registered once the class session ends.
    m_stack->reInit();
    // Fetched again because reInit has dropped the earlier poll; the tally pointer taken from it
    // is not used any more either.
    poll = startPoll(voteMode);
    poll->addVote(makeVote("0000000B", "E", voteMode));
    QCOMPARE(poll->ptrTotalAnswers()->getTotalNumberOfVotesRegistered(), 0);
}

void TestVoteSessionStack::reInitEmptiesEverything()
{
    QVERIFY(m_fixture->writeRegistrations("\"#1A2B3C4D\",\"Ann\"\n"));
    m_stack->loadRegisteredRemotes();
    VoteSession *poll = startPoll(IVoteConstants::MultipleChoice);
    poll->addVote(makeVote("1A2B3C4D", "A", IVoteConstants::MultipleChoice));
    m_stack->finalize();
    m_stack->newRollCallSession(); // left current: reInit must not leak it
    m_stack->reInit();
    QVERIFY(m_stack->voteSessions.isEmpty());
    QVERIFY(!m_stack->hasCurrentVoteSession());
    QVERIFY(m_stack->answerTally.isEmpty());
    QVERIFY(m_stack->countedAnswerTally.isEmpty());
    QVERIFY(m_stack->remoteTally.isEmpty());
    QVERIFY(m_stack->registeredRemotes.isEmpty());
}

// Both moves return the ID they arrive at, or 0 when there is none, and then the current poll
// stays. From poll 3 of 3, next gives 0, prev gives 2, 1 and 0, and the following next gives 2
// because the slot had stayed at 1.
void TestVoteSessionStack::pointToSessionAndNavigation()
{
    QVERIFY(!m_stack->pointToSession(1));
    QCOMPARE(m_stack->prevQuestion(), 0u);
    startPoll(IVoteConstants::MultipleChoice);
    startPoll(IVoteConstants::MultipleChoice);
    startPoll(IVoteConstants::MultipleChoice);
    QVERIFY(!m_stack->pointToSession(4));
    QCOMPARE(m_stack->nextQuestion(), 0u);
    QCOMPARE(m_stack->prevQuestion(), 2u);
    QCOMPARE(m_stack->prevQuestion(), 1u);
    QCOMPARE(m_stack->prevQuestion(), 0u);
    QCOMPARE(m_stack->currentVoteSession, m_stack->pointToSession(1));
    QCOMPARE(m_stack->nextQuestion(), 2u);
}

// A poll passes its correct answers on to the question record with the same ID. The list is joined
// with a bar, a repeated answer is taken once, and the C set before the record existed does not
// turn up later.
void TestVoteSessionStack::correctAnswersReachTheStoredQuestion()
{
    VoteSessionStackProcess process(m_stack.get());
    VoteSession *poll = startPoll(IVoteConstants::MultipleChoice);
    poll->setCorrectAnswer("C"); // not stored yet: nothing to mirror
    process.questions.insert(1, QuestionRecord{});
    poll->setCorrectAnswer("A");
    poll->setCorrectAnswer("B");
    poll->setCorrectAnswer("A");
    QCOMPARE(process.questions.value(1).correctAnswers, QString("A|B"));
    poll->unsetCorrectAnswer("A");
    QCOMPARE(process.questions.value(1).correctAnswers, QString("B"));
}

// Unlike the polls and tallies, the base session ID set for a slot survives reInit.
void TestVoteSessionStack::baseSessionIDs()
{
    QVERIFY(m_stack->getCurrentQBaseSessionID(0).isNull());
    m_stack->setCurrentQBaseSessionID("S-1", 1);
    QCOMPARE(m_stack->getCurrentQBaseSessionID(1), QString("S-1"));
    m_stack->reInit();
    QCOMPARE(m_stack->getCurrentQBaseSessionID(1), QString("S-1"));
}

void TestVoteSessionStack::usageGuardReturnsAtOnceWhenUnused()
{
    // With an hour as the limit, a wait that does not return at once would stall the test instead
    // of passing late.
    m_stack->setUsageWaitLimit(std::chrono::hours(1));
    QCOMPARE(m_stack->getRegisterUsageCnt(), 0u);
    QVERIFY(m_stack->waitUnusage());
}

// Usage registered on a poll is counted on the stack. The wait may begin before, between or after
// the two releases of the thread, and has to return true in each of these cases.
void TestVoteSessionStack::usageGuardWaitsForTheLastReader()
{
    m_stack->setUsageWaitLimit(std::chrono::hours(1));
    VoteSession *poll = startPoll(IVoteConstants::MultipleChoice);
    poll->registerUsage();
    poll->registerUsage();
    QCOMPARE(m_stack->getRegisterUsageCnt(), 2u);
    std::thread reader([poll] {
        poll->unregisterUsage();
        poll->unregisterUsage();
    });
    QVERIFY(m_stack->waitUnusage());
    QCOMPARE(m_stack->getRegisterUsageCnt(), 0u);
    reader.join();
}

void TestVoteSessionStack::usageGuardGivesUpAndLogs()
{
    m_stack->setUsageWaitLimit(std::chrono::milliseconds(20));
    m_stack->registerUsage();
    QVERIFY(!m_stack->waitUnusage());
    // Giving up does not clear the count: the reader is still registered and will release later.
    QCOMPARE(m_stack->getRegisterUsageCnt(), 1u);
    const QByteArray log = m_fixture->folder.read(QString::fromLatin1(kErrorLogFileName));
    QVERIFY2(log.contains("VoteSessionStack::waitUnusage(): gave up"), log.constData());
}

// The end of a class session gave up waiting for a vote reader (a web
// collector on a slow service): the session is emptied, but the reader's polls
// stay alive until it lets go.
void TestVoteSessionStack::pollsAReaderStillHoldsOutliveTheGivenUpWait()
{
    // A vote that reports its own destruction. The poll owns the votes added to it, so the flag
    // tells when the poll itself was deleted.
    struct WatchedVote : VoteElement
    {
        WatchedVote(bool *deleted)
            : VoteElement(boost::posix_time::microsec_clock::local_time(), "0000000A", "A",
                          IVoteConstants::MultipleChoice, 0, false, false)
            , deleted(deleted)
        {
        }
        ~WatchedVote() override { *deleted = true; }
        bool *deleted;
    };
    bool deleted = false;
    m_stack->setUsageWaitLimit(std::chrono::milliseconds(20));
    VoteSession *poll = startPoll(IVoteConstants::MultipleChoice);
    poll->addVote(new WatchedVote(&deleted));
    // This open registration is what the wait gives up on, and what must keep the poll alive
    // through the first reInit.
    poll->registerUsage();
    QVERIFY(!m_stack->waitUnusage());
    m_stack->reInit();
    QVERIFY(m_stack->voteSessions.isEmpty());
    QVERIFY(!m_stack->hasCurrentVoteSession());
    QVERIFY(!deleted);

    // The reader's last touches, then it lets go.
    poll->addVote(new VoteElement(boost::posix_time::microsec_clock::local_time(), "0000000B", "B",
                                  IVoteConstants::MultipleChoice, 0, false, false));
    // The check for the deletion follows one more reInit, so the test does not fix whether letting
    // go already frees the poll.
    poll->unregisterUsage();
    m_stack->reInit();
    QVERIFY(deleted);
}

// The count is unsigned: taking 1 from 0 would wrap to a huge number of readers, and the wait
// would then run for its full hour.
void TestVoteSessionStack::unmatchedUnregisterDoesNotWrap()
{
    m_stack->setUsageWaitLimit(std::chrono::hours(1));
    m_stack->unregisterUsage();
    QCOMPARE(m_stack->getRegisterUsageCnt(), 0u);
    QVERIFY(m_stack->waitUnusage());
}

// Runs with a QCoreApplication, so no display is needed. The moc include below belongs to it, as
// the Q_OBJECT class is declared in this source file and not in a header.
QTEST_GUILESS_MAIN(TestVoteSessionStack)
#include "tst_votesessionstack.moc"
