#pragma once

#include "base/voteeventsqtsignals.h"
#include "session/ivoteevents.h"

#include <atomic>

// Poll events as Qt signals: each callback emits the signal of the same name
// with the same arguments, from whichever thread feeds the poll; receivers on
// the main thread get them queued. Create it on the main thread.
//
// Votes are the exception: a class answering at once would otherwise queue
// one event per vote per receiver. voteAnswerReceivedSignal is emitted on
// this object's thread, once for every burst of votes that arrived since the
// last emission (the receivers only ever re-read the tally).
class VoteEventsQt : public VoteEventsQtSignals, public IVoteEvents
{
    Q_OBJECT
public:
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

    std::atomic<bool> m_answersPending{false};
};
