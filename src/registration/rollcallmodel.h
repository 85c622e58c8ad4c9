#pragma once

#include <QMap>
#include <QObject>
#include <QString>

class IVoteEvents;

// The roll-call model: the letters each remote has keyed so far and the
// registrations they made. Votes reach it through RollCallSession on the vote
// threads, one at a time (the session's mutex).
class RollCallModel : public QObject
{
    Q_OBJECT
public:
    RollCallModel(IVoteEvents *events, QObject *parent = nullptr);
    ~RollCallModel() override;

    // Feeds one keyed answer to the remote's letter buffer.
    void insertVote(QString remoteID, QString answer);
    // Drops the remote's letter buffer and its registration.
    void unregister(QString remoteID);
    void clearData();

    unsigned int getCodeLength() const { return m_codeLength; }
    QString letterBuffer(const QString &remoteID) const { return m_letterBuffers.value(remoteID); }
    QMap<QString, QString> registrations() const { return m_registrations; }

protected:
    IVoteEvents *const m_events; // not owned
    QMap<QString, QString> m_letterBuffers; // remote ID to the letters keyed
    QMap<QString, QString> m_registrations; // remote ID to student
    unsigned int m_nextCodeIndex = 0;
    unsigned int m_codeLength = 0;
};
