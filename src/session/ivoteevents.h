#pragma once

#include <QString>

// How polls report. Called on whichever thread feeds the poll (the USB
// parser, the web collector) or sets its status (the main thread); the one
// implementation turns every call into a queued Qt signal.
class IVoteEvents
{
public:
    virtual ~IVoteEvents() = default;

    virtual void voteAnswerReceived() = 0;
    virtual void voteStarted() = 0;
    virtual void voteStopping() = 0;
    virtual void voteStopped() = 0;
    // Roll call and remote capture only.
    virtual void registerRemote(const QString &code, const QString &clickerID) = 0;
    virtual void unregisterRemote(const QString &clickerID) = 0;
    virtual void captureRemoteID(const QString &code, const QString &clickerID) = 0;
};
