#pragma once

#include "base/voteeventsqtsignals.h"
#include "session/ivoteevents.h"

#include <QTimer>

#include <atomic>

// Poll events as Qt signals: each callback emits the signal of the same name
// with the same arguments, from whichever thread feeds the poll; receivers on
// the main thread get them queued. Create it on the main thread.
//
// Votes are the exception: a class answering at once would otherwise queue
// one event per vote per receiver. voteAnswerReceivedSignal is emitted on
// this object's thread, at once for the first vote after a quiet spell and
// then at most once per kHoldMs for all the votes that arrived meanwhile (the
// receivers only ever re-read the tally, and refresh at most every 100 ms).
class VoteEventsQt : public VoteEventsQtSignals, public IVoteEvents
{
    Q_OBJECT
public:
    static constexpr int kHoldMs = 20;

    explicit VoteEventsQt(QObject *parent = nullptr);

    // Any thread; lock-free while a notification is already on its way.
    void voteAnswerReceived() override;
    void voteStarted() override;
    void voteStopping() override;
    void voteStopped() override;
    void registerRemote(const QString &code, const QString &clickerID) override;
    void unregisterRemote(const QString &clickerID) override;
    void captureRemoteID(const QString &code, const QString &clickerID) override;

private:
    // This object's thread.
    void deliverAnswers();
    void endHold();

    // Set from the first vote until the hold after the last emission ends:
    // votes then only mark m_answersArrived.
    std::atomic<bool> m_answersPending{false};
    std::atomic<bool> m_answersArrived{false};
    QTimer m_hold;
};
