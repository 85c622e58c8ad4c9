/*
 * Keeps what a poll reports for a test to read afterwards: plain events only raise atomic
 * counters, while reports that carry IDs are appended to lists under one shared mutex.
 */
#pragma once

#include "session/ivoteevents.h"

#include <QMutex>
#include <QMutexLocker>
#include <QPair>
#include <QStringList>

#include <atomic>

// Counts the poll events and records roll-call and capture reports; safe to
// call from several vote threads at once.
class RecordingVoteEvents : public IVoteEvents
{
public:
    void voteAnswerReceived() override { ++answers; }
    void voteStarted() override { ++started; }
    void voteStopping() override { ++stopping; }
    void voteStopped() override { ++stopped; }
    void registerRemote(const QString &code, const QString &clickerID) override
    {
        QMutexLocker locker(&mutex);
        registered.append(qMakePair(code, clickerID));
    }
    void unregisterRemote(const QString &clickerID) override
    {
        // The matching entry in registered stays, so both lists keep their full history,
        // duplicates included.
        QMutexLocker locker(&mutex);
        unregistered.append(clickerID);
    }
    void captureRemoteID(const QString &code, const QString &clickerID) override
    {
        QMutexLocker locker(&mutex);
        captured.append(qMakePair(code, clickerID));
    }

    std::atomic<int> answers{0};
    std::atomic<int> started{0};
    std::atomic<int> stopping{0};
    std::atomic<int> stopped{0};
    // Guards the three lists below; a test that reads them while vote threads still run must lock
    // it too.
    QMutex mutex;
    QList<QPair<QString, QString>> registered;
    QStringList unregistered;
    QList<QPair<QString, QString>> captured;
};
