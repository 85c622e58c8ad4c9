#pragma once

#include "base/voteeventsqtsignals.h"
#include "session/ivoteevents.h"

// Poll events as Qt signals: each callback emits the signal of the same name
// with the same arguments, from whichever thread feeds the poll; receivers on
// the main thread get them queued. Create it on the main thread.
class VoteEventsQt : public VoteEventsQtSignals, public IVoteEvents
{
    Q_OBJECT
public:
    explicit VoteEventsQt(QObject *parent = nullptr);

    void voteAnswerReceived() override;
    void voteStarted() override;
    void voteStopping() override;
    void voteStopped() override;
    void registerRemote(const QString &code, const QString &clickerID) override;
    void unregisterRemote(const QString &clickerID) override;
    void captureRemoteID(const QString &code, const QString &clickerID) override;
};
