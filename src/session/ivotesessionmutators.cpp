/*
 * Carries a poll through its statuses and keeps what the bases report about it: lost votes, lost
 * reports, session IDs and question numbers. setVoteStatus is the centre: it publishes the status,
 * stamps the time through the replaceable clock, then tells the events object. Status and loss
 * flags are atomics, while the times and per-base maps share m_infoMutex.
 */
#include "session/ivotesessionmutators.h"

#include "foundation/logging.h"
#include "session/annotatedlocks.h"
#include "session/ivoteevents.h"

#include <QDateTime>

#include <boost/date_time/posix_time/posix_time.hpp>

#include <iostream>

namespace {
std::function<boost::posix_time::ptime()> &clockFunction()
{
    // Being local, the static is built on the first call, so a clock can be set even during static
    // initialisation. Replacing it later is not synchronised with now().
    static std::function<boost::posix_time::ptime()> clock;
    return clock;
}
} // namespace

void IVoteSessionMutators::setClock(std::function<boost::posix_time::ptime()> clock)
{
    clockFunction() = std::move(clock);
}

boost::posix_time::ptime IVoteSessionMutators::now()
{
    const auto &clock = clockFunction();
    return clock ? clock() : boost::posix_time::microsec_clock::local_time();
}

IVoteSessionMutators::IVoteSessionMutators(unsigned int id, IVoteConstants::VoteMode voteMode,
                                           IVoteEvents *events)
    : m_events(events)
    , m_id(id)
    , m_voteMode(voteMode)
{
}

IVoteSessionMutators::~IVoteSessionMutators() = default;

void IVoteSessionMutators::setVoteStatus(VoteStatus status)
{
    // The release store pairs with the acquire load in getVoteStatus.
    m_status.store(status, std::memory_order_release);
    switch (status) {
    case Started: {
        {
            // Fixed by the first start only: the web base starts the poll and
            // the controller starts it again once every base is told, and a
            // later stamp would put the votes in between before the start.
            AnnotatedMutexLocker locker(&m_infoMutex);
            if (m_startTime.is_not_a_date_time())
                m_startTime = now();
        }
        // The inner block has released m_infoMutex by now. QMutex is not recursive by default, so
        // an event handler reading getStartTime on this thread would otherwise deadlock.
        if (m_events)
            m_events->voteStarted();
        break;
    }
    case Stopping: {
        {
            // Unlike the start time, the stop time is stamped anew by each Stopping.
            AnnotatedMutexLocker locker(&m_infoMutex);
            m_stopTime = now();
        }
        if (m_events)
            m_events->voteStopping();
        break;
    }
    // Stamps nothing: a poll set to Stopped without passing through Stopping has no stop time, and
    // its duration reads 0.
    case Stopped:
        if (m_events)
            m_events->voteStopped();
        break;
    default:
        break;
    }
}

void IVoteSessionMutators::addVotes(IVoteElement *const *votes, int count)
{
    // Ownership of each vote passes to the poll one call at a time, in array order; a count of
    // zero does nothing.
    for (int i = 0; i < count; ++i)
        addVote(votes[i]);
}

void IVoteSessionMutators::aVoteIsLostSlot()
{
    m_voteLost.store(true);
    std::cout << "Vote loss!!!" << std::flush;
    std::cerr << "Vote loss!!!" << std::flush;
}

void IVoteSessionMutators::aReportIsLostSlot()
{
    m_reportLost.store(true);
    std::cout << "Report loss!!!" << std::flush;
    std::cerr << "Report loss!!!" << std::flush;
    logError(QtFatalMsg, QStringLiteral("IVoteSession::aReportIsLostSlot(): Report loss at %1 !!!")
                             .arg(QDateTime::currentDateTime().toString()));
}

void IVoteSessionMutators::setBaseSessionID(const std::string &sessionID, const int &baseId)
{
    AnnotatedMutexLocker locker(&m_infoMutex);
    m_baseSessionIDs.insert(baseId, QString::fromStdString(sessionID));
}

std::string IVoteSessionMutators::getBaseSessionID(const int &baseId) const
{
    AnnotatedMutexLocker locker(&m_infoMutex);
    return m_baseSessionIDs.value(baseId).toStdString();
}

void IVoteSessionMutators::setBaseQuestionNumber(const int &questionNumber, const int &baseId)
{
    AnnotatedMutexLocker locker(&m_infoMutex);
    m_baseQuestionNumbers.insert(baseId, questionNumber);
}

int IVoteSessionMutators::getBaseQuestionNumber(const int &baseId) const
{
    AnnotatedMutexLocker locker(&m_infoMutex);
    // The explicit default matters: value() alone would return 0 for an unknown base, which could
    // not be told from a stored 0.
    return m_baseQuestionNumbers.value(baseId, -1);
}
