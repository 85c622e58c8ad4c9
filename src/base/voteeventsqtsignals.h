/*
 * Declares the poll events as plain Qt signals. VoteEventsQt derives from this class and emits
 * them, so a receiver can connect to a QObject without knowing the IVoteEvents callbacks.
 */
#pragma once

#include <QObject>
#include <QString>

// One signal per poll event; lives on the main thread.
class VoteEventsQtSignals : public QObject
{
    Q_OBJECT
public:
    explicit VoteEventsQtSignals(QObject *parent = nullptr) : QObject(parent) {}

signals:
    void voteAnswerReceivedSignal();
    void voteStartedSignal();
    void voteStoppingSignal();
    void voteStoppedSignal();
    void registerRemoteSignal(const QString &code, const QString &clickerID);
    void unregisterRemoteSignal(const QString &clickerID);
    void captureRemoteIDSignal(const QString &code, const QString &clickerID);
};
