/*
 * Passes a web answer on to the poll only when it differs from the last one kept for that web
 * clicker ID.
 */
#include "webvoting/webvotes.h"

#include "session/ivotesessionmutators.h"
#include "session/voteelement.h"

#include <boost/date_time/posix_time/posix_time.hpp>

WebVotes::WebVotes(IVoteSessionMutators* poll)
    : m_poll(poll)
{
}

void WebVotes::insertVote(const QString& answer, const QString& webClickerId)
{
    // Only the latest answer is compared, so A, A, B, A from one ID gives three votes.
    const auto last = m_lastAnswers.constFind(webClickerId);
    if (last != m_lastAnswers.constEnd() && *last == answer)
        return;
    m_lastAnswers.insert(webClickerId, answer);
    // The eight-bit counter goes from 255 back to 0.
    auto* vote = new VoteElement(boost::posix_time::microsec_clock::local_time(),
                                 webClickerId.toUtf8().toStdString(), answer.toUtf8().toStdString(),
                                 m_poll->getVoteMode(), m_packetCounter++, false, false);
    m_poll->addVote(vote);
}
