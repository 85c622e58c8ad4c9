#pragma once

#include <QMap>
#include <QObject>
#include <QString>

class IVoteEvents;

// Announces the IDs of remotes that transmit "LOGIN" while a capture runs.
class CaptureBaseCodeModel : public QObject
{
    Q_OBJECT
public:
    CaptureBaseCodeModel(IVoteEvents *events, QObject *parent = nullptr);
    ~CaptureBaseCodeModel() override;

    // Called on the USB parser thread: records the answer as the remote's
    // letter buffer and announces (answer, remote ID) through captureRemoteID.
    void insertVote(QString remoteID, QString answer);
    void captureRemoteID(const QString &code, const QString &clickerID);
    void clearData();

private:
    IVoteEvents *const m_events; // not owned
    QMap<QString, QString> m_letterBuffers;
    unsigned int m_nextCodeIndex = 0;
    unsigned int m_codeLength = 0;
};
