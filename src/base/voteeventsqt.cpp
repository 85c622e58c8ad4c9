#include "base/voteeventsqt.h"

#include <QMetaObject>

VoteEventsQt::VoteEventsQt(QObject *parent) : VoteEventsQtSignals(parent) {}

void VoteEventsQt::voteAnswerReceived()
{
    // Only the vote that finds no notification pending posts one; the others
    // are folded into it.
    if (m_answersPending.exchange(true, std::memory_order_acq_rel))
        return;
    QMetaObject::invokeMethod(this, &VoteEventsQt::deliverAnswers, Qt::QueuedConnection);
}

void VoteEventsQt::deliverAnswers()
{
    // Cleared before the receivers run, so a vote tallied while they read is
    // announced again rather than missed.
    m_answersPending.store(false, std::memory_order_release);
    emit voteAnswerReceivedSignal();
}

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
