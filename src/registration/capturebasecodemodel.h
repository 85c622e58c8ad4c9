#pragma once

#include "registration/rollcallmodel.h"

class IVoteEvents;

// Announces the IDs of remotes that transmit "LOGIN" while a capture runs
// (the loaner dialog fills its remote-ID field with them). It carries the
// roll-call code scheme as well, unused here.
// insertVote runs on the USB parser thread; the sink's signal reaches the
// dialog queued.
class CaptureBaseCodeModel : public RollCallModel
{
    Q_OBJECT
public:
    CaptureBaseCodeModel(IVoteEvents *events, QObject *parent = nullptr);

    // Records the answer as the remote's letter buffer and announces
    // (answer, remote ID), every time.
    void insertVote(QString remoteID, QString answer) override;
    // Passes both on to the sink unchanged.
    void captureRemoteID(const QString &code, const QString &clickerID);
};
