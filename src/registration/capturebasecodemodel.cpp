#include "registration/capturebasecodemodel.h"

#include "session/ivoteevents.h"

CaptureBaseCodeModel::CaptureBaseCodeModel(IVoteEvents *events, QObject *parent)
    : QObject(parent)
    , m_events(events)
{
}

CaptureBaseCodeModel::~CaptureBaseCodeModel()
{
    clearData();
}

void CaptureBaseCodeModel::insertVote(QString remoteID, QString answer)
{
    m_letterBuffers.insert(remoteID, answer);
    if (m_events)
        m_events->captureRemoteID(answer, remoteID);
}

void CaptureBaseCodeModel::captureRemoteID(const QString &code, const QString &clickerID)
{
    if (m_events)
        m_events->captureRemoteID(code, clickerID);
}

void CaptureBaseCodeModel::clearData()
{
    m_letterBuffers.clear();
}
