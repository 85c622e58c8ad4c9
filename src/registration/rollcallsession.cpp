/*
 * Passes a roll call's votes on to its model: each non-null vote is stored, then forwarded as
 * remote ID plus answer.
 */
#include "registration/rollcallsession.h"

#include "registration/rollcallmodel.h"
#include "session/annotatedlocks.h"
#include "session/ivoteelement.h"

const QString RollCallSession::voteFQstr = QStringLiteral("F");

RollCallSession::RollCallSession(RollCallModel *model, IVoteEvents *events)
    : IVoteSession(0, IVoteConstants::MultipleChoice, false, events, nullptr, nullptr)
    , m_model(model)
{
}

// Called on the USB parser thread.
void RollCallSession::addVote(IVoteElement *vote)
{
    if (!vote)
        return;
    VoteLocker locker(&m_voteLock);
    m_allVotes.push_back(vote);
    const QString answer = QString::fromStdString(vote->getVoteAnswer());
    // The vote is already stored here, so an "F" or a null model skips only the model.
    if (answer == voteFQstr || !m_model)
        return;
    m_model->insertVote(QString::fromStdString(vote->getClickerID()), answer);
}
