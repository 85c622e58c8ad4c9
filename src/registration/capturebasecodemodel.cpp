/*
 * Stores a remote's latest answer under the mutex and passes the pair to the event sink, if there
 * is one.
 */
#include "registration/capturebasecodemodel.h"

#include "session/ivoteevents.h"


CaptureBaseCodeModel::CaptureBaseCodeModel(IVoteEvents *events, QObject *parent)
    : RollCallModel(events, parent)
{
}

void CaptureBaseCodeModel::insertVote(QString remoteID, QString answer)
{
    Lock locker(&m_mutex);
    m_letterBuffers.insert(remoteID, answer);
    // The sink takes the answer first and the remote ID second, the reverse of insertVote's
    // parameters.
    if (m_events)
        m_events->captureRemoteID(answer, remoteID);
}

void CaptureBaseCodeModel::captureRemoteID(const QString &code, const QString &clickerID)
{
    if (m_events)
        m_events->captureRemoteID(code, clickerID);
}
