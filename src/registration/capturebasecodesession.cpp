/*
 * Keeps each non-null vote it is given and reports the remote to the capture model when the answer
 * is exactly LOGIN.
 */
#include "registration/capturebasecodesession.h"

#include "registration/capturebasecodemodel.h"
#include "session/annotatedlocks.h"
#include "session/ivoteelement.h"

const QString CaptureBaseCodeSession::voteForLogin = QStringLiteral("LOGIN");

CaptureBaseCodeSession::CaptureBaseCodeSession(CaptureBaseCodeModel *model, IVoteEvents *events)
    : IVoteSession(0, IVoteConstants::MultipleChoice, false, events, nullptr, nullptr)
    , m_model(model)
{
}

// Called on the USB parser thread.
void CaptureBaseCodeSession::addVote(IVoteElement *vote)
{
    if (!vote)
        return;
    VoteLocker locker(&m_voteLock);
    m_allVotes.push_back(vote);
    const QString answer = QString::fromStdString(vote->getVoteAnswer());
    if (answer != voteForLogin || !m_model)
        return;
    // The vote lock is still held while the model takes its own mutex, so code holding that mutex
    // must not wait for this lock.
    m_model->insertVote(QString::fromStdString(vote->getClickerID()), answer);
}
