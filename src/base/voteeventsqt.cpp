#include "base/voteeventsqt.h"

VoteEventsQt::VoteEventsQt(QObject *parent) : VoteEventsQtSignals(parent) {}

void VoteEventsQt::voteAnswerReceived() { emit voteAnswerReceivedSignal(); }
void VoteEventsQt::voteStarted() { emit voteStartedSignal(); }
void VoteEventsQt::voteStopping() { emit voteStoppingSignal(); }
void VoteEventsQt::voteStopped() { emit voteStoppedSignal(); }

void VoteEventsQt::registerRemote(const QString &code, const QString &clickerID)
{
    emit registerRemoteSignal(code, clickerID);
}

void VoteEventsQt::unregisterRemote(const QString &clickerID)
{
    emit unregisterRemoteSignal(clickerID);
}

void VoteEventsQt::captureRemoteID(const QString &code, const QString &clickerID)
{
    emit captureRemoteIDSignal(code, clickerID);
}
