/*
 * Stands in for a base by making up votes. Starting a poll launches one worker thread that goes
 * through the remote ids and adds random answers to the poll after short delays; stopping wakes
 * the worker and joins it. m_mutex guards the stop and fabricating flags that both threads use,
 * and m_wake cuts a delay short. The worker holds a bare pointer to the poll, so the poll must
 * live until the worker has been joined.
 */
#include "app/tallyvoxfilesystembase.h"

#include "session/sessionsparameters.h"
#include "session/ivotesessionmutators.h"
#include "session/voteelement.h"

#include <QUuid>

#include <boost/date_time/posix_time/posix_time.hpp>

#include <chrono>
#include <random>

TallyvoxFileSystemBase::TallyvoxFileSystemBase(QObject *parent)
    : TallyvoxInterface(BaseKindSimulated, parent), m_remoteIds(defaultRemoteIds())
{
}

TallyvoxFileSystemBase::~TallyvoxFileSystemBase()
{
    // Destroying a std::thread that is still joinable ends the program, and the worker uses this
    // object's mutex and flags.
    stopWorker();
}

QStringList TallyvoxFileSystemBase::defaultRemoteIds()
{
    return {QStringLiteral("019B8A10"), QStringLiteral("0235BE89"), QStringLiteral("05B0F247"),
            QStringLiteral("07CE8049"), QStringLiteral("07E08463"), QStringLiteral("119B8A00"),
            QStringLiteral("2235BEA9"), QStringLiteral("55B0F217"), QStringLiteral("77CE8039"),
            QStringLiteral("77E08413")};
}

QStringList TallyvoxFileSystemBase::answersForVoteMode(IVoteConstants::VoteMode voteMode)
{
    switch (voteMode) {
    case IVoteConstants::MultipleChoice:
        return {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("D"),
                QStringLiteral("E")};
    case IVoteConstants::Numeric:
        return {QStringLiteral("1.2345"),      QStringLiteral("1.0002345"),
                QStringLiteral("2.34567"),     QStringLiteral("10"),
                QStringLiteral("5"),           QStringLiteral("-1.8"),
                QStringLiteral("0.012345678"), QStringLiteral("123456789.9999"),
                QStringLiteral("-1.2345E16")};
    case IVoteConstants::LongAnswer:
        return {QStringLiteral("THE MITOCHONDRIA MAKES THE ENERGY OF THE CELL"),
                QStringLiteral("BECAUSE THE SAMPLE WAS TOO SMALL TO TELL"),
                QStringLiteral("FRICTION TURNS THE MOTION INTO HEAT"),
                QStringLiteral("I AM NOT SURE BUT I THINK IT IS THE SECOND ONE"),
                QStringLiteral("SUPPLY FALLS SO THE PRICE GOES UP")};
    case IVoteConstants::ShortAnswer:
    // Unknown modes get the short answers, so the list is never empty; readFile() takes a
    // remainder by its size.
    default:
        return {QStringLiteral("HELLO"), QStringLiteral("OLAH"), QStringLiteral("BONJOUR"),
                QStringLiteral("BONGIORNO"), QStringLiteral("ABCDEFGHIJKLMNOP")};
    }
}

void TallyvoxFileSystemBase::setRemoteIds(const QStringList &remoteIds)
{
    // A running worker keeps its own copy of the list; the change counts from the next
    // startVotes().
    m_remoteIds = remoteIds;
}

void TallyvoxFileSystemBase::setPacing(const Pacing &pacing)
{
    m_pacing = pacing;
}

bool TallyvoxFileSystemBase::isFabricating() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_fabricating;
}

std::string TallyvoxFileSystemBase::openSession(const QString &)
{
    return QUuid::createUuid().toString().toStdString();
}

bool TallyvoxFileSystemBase::startVotes(IVoteSessionMutators *poll, const int &,
                                        SessionsParameters *parameters)
{
    // A worker still running would go on adding to the previous poll, which
    // may be deleted before it ends.
    stopWorker();
    // A null poll is refused only after the previous worker has been stopped.
    if (!poll)
        return false;
    m_poll = poll;
    m_voteMode = parameters ? parameters->voteMode : poll->getVoteMode();
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // stopWorker() above left this flag true; without the reset the new worker would quit at
        // its first wait.
        m_stopRequested = false;
        m_fabricating = true;
    }
    m_worker = std::thread(&TallyvoxFileSystemBase::readFile, this, poll, m_voteMode,
                           m_remoteIds, m_pacing);
    return true;
}

bool TallyvoxFileSystemBase::stopVotes()
{
    stopWorker();
    m_poll = nullptr;
    return true;
}

void TallyvoxFileSystemBase::stopWorker()
{
    {
        // Setting the flag under the mutex keeps the worker from missing the wake-up between
        // testing the flag and going to sleep. The lock is released before the join, since the
        // worker needs it to finish.
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stopRequested = true;
    }
    m_wake.notify_all();
    if (m_worker.joinable())
        m_worker.join();
}

void TallyvoxFileSystemBase::readFile(IVoteSessionMutators *poll,
                                      IVoteConstants::VoteMode voteMode, QStringList remoteIds,
                                      Pacing pacing)
{
    std::mt19937 random(unsigned(std::chrono::system_clock::now().time_since_epoch().count()));
    const QStringList answers = answersForVoteMode(voteMode);
    const int maxVotes = qMax(0, pacing.maxVotesPerRemote);
    unsigned char packetNumber = 0;

    std::unique_lock<std::mutex> lock(m_mutex);
    for (const QString &remoteId : qAsConst(remoteIds)) {
        // With a maximum of 3 the remainder by 4 gives 0 to 3 votes, so a remote may stay silent.
        // A negative maximum counts as 0.
        const int votes = int(random() % unsigned(maxVotes + 1));
        for (int v = 0; v < votes; ++v) {
            // A minimum delay of 100 and a jitter of 50 give waits of 100 to 149 ms.
            const int jitter = pacing.jitterMs > 0 ? int(random() % unsigned(pacing.jitterMs)) : 0;
            const auto deadline = std::chrono::steady_clock::now()
                + std::chrono::milliseconds(qMax(0, pacing.minDelayMs) + jitter);
            // A stop wakes the wait at once instead of letting it run out.
            if (m_wake.wait_until(lock, deadline, [this] { return m_stopRequested; })) {
                m_fabricating = false;
                return;
            }
            const QString answer = answers.at(int(random() % unsigned(answers.size())));
            // Unlocked while the poll takes the vote, so isFabricating() and a stop request need
            // not wait for it. A stop arriving now takes effect at the next wait.
            lock.unlock();
            // The packet number runs on across all remotes of the poll and wraps from 255 to 0.
            poll->addVote(new VoteElement(boost::posix_time::microsec_clock::local_time(),
                                          remoteId.toStdString(), answer.toStdString(), voteMode,
                                          packetNumber++, false, false));
            lock.lock();
        }
    }
    m_fabricating = false;
}
