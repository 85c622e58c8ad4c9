#include "base/voteeventsqt.h"

#include <QMetaObject>

VoteEventsQt::VoteEventsQt(QObject *parent) : VoteEventsQtSignals(parent)
{
    m_hold.setSingleShot(true);
    m_hold.setInterval(kHoldMs);
    connect(&m_hold, &QTimer::timeout, this, &VoteEventsQt::endHold);
}

void VoteEventsQt::voteAnswerReceived()
{
    // The vote is tallied before it is announced, so whichever emission sees
    // this mark (or the post below) comes after it. Read first: most votes
    // find the mark set and write nothing.
    if (!m_answersArrived.load())
        m_answersArrived.store(true);
    if (m_answersPending.load())
        return;
    // Only the vote that finds nothing pending posts; the others fold in.
    if (!m_answersPending.exchange(true))
        QMetaObject::invokeMethod(this, &VoteEventsQt::deliverAnswers, Qt::QueuedConnection);
}

void VoteEventsQt::deliverAnswers()
{
    m_answersArrived.store(false);
    emit voteAnswerReceivedSignal();
    m_hold.start();
}

void VoteEventsQt::endHold()
{
    m_answersPending.store(false);
    // Votes that arrived during the hold are announced now; a vote arriving
    // after the store above posts a delivery of its own.
    if (m_answersArrived.exchange(false)) {
        m_answersPending.store(true);
        emit voteAnswerReceivedSignal();
        m_hold.start();
    }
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
