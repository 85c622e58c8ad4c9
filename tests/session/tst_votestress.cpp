#include "pollfixture.h"

#include "session/histogramdata.h"
#include "session/totalanswers.h"
#include "session/votesession.h"
#include "session/votelock.h"
#include "session/votesessionstack.h"
#include "support/recordingvoteevents.h"

#include <QtTest>

#include <atomic>
#include <chrono>
#include <thread>

using Counts = QMap<QString, int>;

// Two vote sources feeding one poll at once, as the USB parser and the web
// collector do, while the interface reads the tally. Run it under
// ThreadSanitizer too (-DTALLYVOX_SANITIZE=thread).
class TestVoteStress : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void twoSourcesGiveExactCounts();
    void precisionChangeWhileVotingCountsEveryRemoteOnce();
    void histogramReadWhileVoting();
    void voteListsReadWhileVoting();
    void lockWaitersSleepThroughALongHolder();

private:
    static QString remote(int i) { return QStringLiteral("%1").arg(i, 8, 16, QLatin1Char('0')).toUpper(); }
    VoteSession *startPoll(IVoteConstants::VoteMode mode);

    std::unique_ptr<PollFixture> m_fixture;
    RecordingVoteEvents m_events;
    std::unique_ptr<VoteSessionStack> m_stack;
};

void TestVoteStress::init()
{
    m_fixture.reset(new PollFixture);
    m_fixture->settings->setNumericPrecision(3);
    m_fixture->settings->setNumBins(10);
    m_fixture->settings->setAlphaPrecision(16);
    m_fixture->settings->setChartType(true);
    // Every even remote is registered.
    QByteArray registrations;
    for (int i = 0; i < 1000; i += 2)
        registrations += "\"#" + remote(i).toLatin1() + "\",\"student " + QByteArray::number(i) + "\"\n";
    QVERIFY(m_fixture->writeRegistrations(registrations));
    m_stack.reset(new VoteSessionStack(&m_events, m_fixture->settings.get(), nullptr, nullptr));
    m_stack->loadRegisteredRemotes();
    QCOMPARE(m_stack->registeredRemotes.size(), 500);
}

void TestVoteStress::cleanup()
{
    m_stack.reset();
    m_fixture.reset();
}

VoteSession *TestVoteStress::startPoll(IVoteConstants::VoteMode mode)
{
    const unsigned int id = m_stack->newVoteSession(mode, false);
    auto *poll = static_cast<VoteSession *>(m_stack->pointToSession(id));
    poll->setVoteStatus(IVoteSessionMutators::Started);
    return poll;
}

void TestVoteStress::twoSourcesGiveExactCounts()
{
    const int votesPerSource = 100000;
    const int remotesPerSource = 500;
    const char letters[] = {'A', 'B', 'C', 'D', 'E'};
    VoteSession *poll = startPoll(IVoteConstants::MultipleChoice);
    TotalAnswers *tally = poll->ptrTotalAnswers();

    // Source s owns remotes s, s+2, s+4, ...: every remote changes its vote
    // 200 times, interleaved with the other source's remotes; its last
    // vote is letters[i % 5].
    auto source = [&](int s) {
        for (int n = 0; n < votesPerSource; ++n) {
            const int round = n / remotesPerSource;
            const int i = s + 2 * (n % remotesPerSource);
            const int lastRound = votesPerSource / remotesPerSource - 1;
            const char letter = round == lastRound ? letters[i % 5] : letters[(i + round) % 5];
            poll->addVote(makeVote(remote(i), QString(QLatin1Char(letter)), IVoteConstants::MultipleChoice));
        }
    };
    std::atomic<bool> done{false};
    std::atomic<int> badReads{0};
    std::thread reader([&] {
        while (!done.load()) {
            const Counts shown = tally->getVisualizedDataSource();
            int sum = 0;
            for (int count : shown) {
                if (count < 0)
                    ++badReads;
                sum += count;
            }
            if (sum > 1000 || tally->getTotalNumberOfVotes() > 1000)
                ++badReads;
            tally->getUsedAnswer(remote(7));
            tally->getMostVotedResponse();
        }
    });
    std::thread first(source, 0);
    std::thread second(source, 1);
    first.join();
    second.join();
    done = true;
    reader.join();

    QCOMPARE(badReads.load(), 0);
    QCOMPARE(poll->getAllVotes().size(), 2 * votesPerSource);
    QCOMPARE(m_events.answers.load(), 2 * votesPerSource);
    int accepted = 0;
    for (const AcceptedVotes &votes : poll->getAcceptedVotes())
        accepted += votes.count;
    QCOMPARE(accepted, 2 * votesPerSource);
    QCOMPARE(poll->getLastAcceptedVotes().size(), 1000);
    QCOMPARE(tally->getTotalNumberOfVotes(), 1000);
    QCOMPARE(tally->getTotalDataSource(), (Counts{{"A", 200}, {"B", 200}, {"C", 200}, {"D", 200}, {"E", 200}}));
    // Even remotes are registered: i % 5 over the even i < 1000.
    QCOMPARE(tally->getTotalNumberOfVotesRegistered(), 500);
    QCOMPARE(tally->getRegisteredDataSource(), (Counts{{"A", 100}, {"B", 100}, {"C", 100}, {"D", 100}, {"E", 100}}));
    for (int i = 0; i < 1000; i += 37)
        QCOMPARE(tally->getUsedAnswer(remote(i)), QString(QLatin1Char(letters[i % 5])));
}

void TestVoteStress::precisionChangeWhileVotingCountsEveryRemoteOnce()
{
    VoteSession *poll = startPoll(IVoteConstants::Numeric);
    TotalAnswers *tally = poll->ptrTotalAnswers();
    std::atomic<int> finished{0};
    auto source = [&](int s) {
        for (int n = 0; n < 20000; ++n) {
            const int i = s + 2 * (n % 500);
            poll->addVote(makeVote(remote(i), QString::number(1.23456 * (i + 1) + n % 7), IVoteConstants::Numeric));
        }
        ++finished;
    };
    std::thread first(source, 0);
    std::thread second(source, 1);
    // Changes while votes arrive; each recount holds the tally's write lock,
    // so the loop yields between changes to let the voters in.
    int precision = 1;
    for (int changes = 0; finished.load() < 2 && changes < 400; ++changes) {
        poll->changePrecision(precision);
        precision = precision % 8 + 1;
        std::this_thread::yield();
    }
    first.join();
    second.join();

    QCOMPARE(tally->getTotalNumberOfVotes(), 1000);
    QCOMPARE(tally->getTotalNumberOfVotesRegistered(), 500);
    // Whatever precision each vote met, a final recount gives the same tally.
    const Counts live = tally->getTotalDataSource();
    poll->changePrecision(int(poll->getPrecision()));
    QCOMPARE(live, tally->getTotalDataSource());
}

void TestVoteStress::histogramReadWhileVoting()
{
    m_fixture->settings->setChartType(false);
    VoteSession *poll = startPoll(IVoteConstants::Numeric);
    TotalAnswers *tally = poll->ptrTotalAnswers();
    std::atomic<int> finished{0};
    auto source = [&](int s) {
        for (int n = 0; n < 20000; ++n) {
            const int i = s + 2 * (n % 500);
            poll->addVote(makeVote(remote(i), QString::number((i * 7 + n) % 100), IVoteConstants::Numeric));
        }
        ++finished;
    };
    std::thread first(source, 0);
    std::thread second(source, 1);
    int reads = 0;
    while (finished.load() < 2) {
        QVERIFY(tally->getVisualizedTotalVotes() <= 1000);
        tally->getVisualizedDataSource();
        tally->refHistogramData()->getHistogramDataJSON();
        tally->getUsedAnswer(remote(3));
        ++reads;
    }
    first.join();
    second.join();
    QVERIFY(reads > 0);
    QCOMPARE(tally->getTotalNumberOfVotes(), 1000);
    QCOMPARE(tally->getVisualizedTotalVotes(), 1000);
}

// Regression: the poll's vote lists were handed out as implicitly shared
// copies, read after the poll's lock was let go while a source went on
// changing the poll's own lists in place.
void TestVoteStress::voteListsReadWhileVoting()
{
    VoteSession *poll = startPoll(IVoteConstants::Numeric);
    std::atomic<int> finished{0};
    auto source = [&](int s) {
        for (int n = 0; n < 20000; ++n) {
            const int i = s + 2 * (n % 50);
            // What is not a number is rejected: remotes move between the
            // accepted and the rejected lists.
            const QString answer = n % 7 == 0 ? QStringLiteral("x") : QString::number(n % 10);
            poll->addVote(makeVote(remote(i), answer, IVoteConstants::Numeric));
        }
        ++finished;
    };
    std::thread first(source, 0);
    std::thread second(source, 1);
    int badReads = 0;
    while (finished.load() < 2) {
        for (IVoteElement *vote : poll->getLastAcceptedVotes())
            badReads += vote ? 0 : 1;
        for (IVoteElement *vote : poll->getLastRejectedVotes())
            badReads += vote ? 0 : 1;
        for (const AcceptedVotes &votes : poll->getAcceptedVotes())
            badReads += votes.count > 0 && votes.first && votes.newest ? 0 : 1;
        const QList<IVoteElement *> all = poll->getAllVotes();
        badReads += all.isEmpty() || all.last() ? 0 : 1;
        QThread::yieldCurrentThread();
    }
    first.join();
    second.join();
    QCOMPARE(badReads, 0);
    QCOMPARE(poll->getAllVotes().size(), 40000);
    QCOMPARE(poll->getLastAcceptedVotes().size() + poll->getLastRejectedVotes().size(), 100);
}

// The poll's lock when a holder keeps it longer than a waiter spins (a
// snapshot of a large poll): the waiters sleep, are woken, and every change
// made under the lock stays whole.
void TestVoteStress::lockWaitersSleepThroughALongHolder()
{
    VoteLock lock;
    long counter = 0;
    const int perThread = 20000;
    std::atomic<bool> go{false};
    std::atomic<bool> changedWhileHeld{false};
    auto add = [&] {
        while (!go.load()) {
        }
        for (int n = 0; n < perThread; ++n) {
            VoteLocker locker(&lock);
            ++counter;
        }
    };
    std::thread holder([&] {
        while (!go.load()) {
        }
        for (int i = 0; i < 5; ++i) {
            {
                VoteLocker locker(&lock);
                const long before = counter;
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
                if (counter != before)
                    changedWhileHeld.store(true);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    });
    std::thread first(add);
    std::thread second(add);
    go.store(true);
    first.join();
    second.join();
    holder.join();
    QVERIFY(!changedWhileHeld.load());
    QCOMPARE(counter, 2L * perThread);
}

QTEST_GUILESS_MAIN(TestVoteStress)
#include "tst_votestress.moc"

