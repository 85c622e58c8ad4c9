#include "registration/rollcallmodel.h"

#include "session/ivoteevents.h"

RollCallModel::RollCallModel(IVoteEvents *events, QObject *parent)
    : QObject(parent)
    , m_events(events)
{
}

RollCallModel::~RollCallModel()
{
    clearData();
}

void RollCallModel::insertVote(QString remoteID, QString answer)
{
    auto it = m_letterBuffers.find(remoteID);
    if (it != m_letterBuffers.end()) {
        // "D" twice in a row takes the remote's registration back.
        if (!it->isEmpty() && it->endsWith(QLatin1Char('D')) && answer.startsWith(QLatin1Char('D'))) {
            unregister(remoteID);
            return;
        }
        QString buffer = *it + answer;
        if (m_codeLength > 0 && unsigned(buffer.size()) > m_codeLength)
            buffer = buffer.right(int(m_codeLength));
        *it = buffer;
    } else {
        m_letterBuffers.insert(remoteID, answer);
    }
}

void RollCallModel::unregister(QString remoteID)
{
    m_letterBuffers.remove(remoteID);
    if (m_registrations.remove(remoteID) > 0 && m_events)
        m_events->unregisterRemote(remoteID);
}

void RollCallModel::clearData()
{
    m_letterBuffers.clear();
    m_registrations.clear();
}
