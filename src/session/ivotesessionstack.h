#pragma once

#include "session/ivoteconstants.h"

#include <QMap>
#include "session/annotatedlocks.h"
#include <QReadWriteLock>
#include <QSet>
#include <QString>

#include <atomic>

class IVoteEvents;
class IVoteSession;
class VoteSessionStackProcess;

// The running class session: its polls by id, the current poll, the tallies
// of every finished poll and the registered remotes.
// The maps are changed on the main thread only; vote threads reach the stack
// through its polls (isRegisteredRemote, the usage guard).
class IVoteSessionStack
{
public:
    virtual ~IVoteSessionStack() = default;

    virtual void setCallback(VoteSessionStackProcess *callback) = 0;
    // Ends the class session: deletes every poll, empties the tallies and the
    // registered remotes; ids start again at 1.
    virtual void reInit() = 0;
    // Reads "SessionData/RemoteID.csv" of the current course.
    virtual void loadRegisteredRemotes() = 0;
    virtual void setloadRegisteredRemotes() = 0;
    // Opens a new poll, makes it current and returns its id (1, 2, 3, ...).
    virtual unsigned int newVoteSession(IVoteConstants::VoteMode voteMode, bool anonymous) = 0;
    virtual unsigned int newVoteSession(IVoteConstants::VoteMode voteMode, bool anonymous,
                                        unsigned int precision) = 0;
    virtual void newRollCallSession() = 0;
    virtual void finalizeRollCall() = 0;
    virtual void newCaptureBaseCodeSession() = 0;
    virtual void finalizeCaptureBaseCode() = 0;
    // Folds the current (stopped) poll into the three tallies.
    virtual void finalize() = 0;
    virtual void exportCorrectAnswer(unsigned int voteSessionID, QString answer) = 0;
    virtual void unExportCorrectAnswer(unsigned int voteSessionID, QString answer) = 0;

    bool hasCurrentVoteSession() const { return currentVoteSession != nullptr; }
    // Any thread (vote threads ask while counting).
    bool isRegisteredRemote(const QString &clickerID) const
    {
        AnnotatedReadLocker locker(&m_registeredRemotesLock);
        return m_registeredIds.contains(clickerID);
    }
    // Any thread. Changes whenever the registered remotes do (never 0), so a
    // poll can keep what it learnt of a remote from one vote to the next.
    unsigned int registeredGeneration() const { return m_registeredGeneration.load(std::memory_order_acquire); }

    // The largest poll id, 0 when there is none.
    virtual unsigned int getLastVoteSessionID() const = 0;
    // The poll with that id, or null.
    virtual IVoteSession *pointToSession(const unsigned int &voteSessionID) const = 0;
    // The question number the session record gives poll voteSessionID, which
    // names its pictures too: the poll's id, unless the class session was
    // resumed from a record that numbers its questions otherwise. Main thread.
    virtual int recordNumber(unsigned int voteSessionID) const = 0;
    virtual void setCurrentQBaseSessionID(const QString &sessionID, const int &baseId) = 0;
    // Null QString when the base has none.
    virtual QString getCurrentQBaseSessionID(const int &baseId) const = 0;
    virtual unsigned int prevQuestion() = 0;
    virtual unsigned int nextQuestion() = 0;
    // Recounts poll voteSessionID with a new precision; nothing if no such poll.
    virtual void changePrecision(int precision, unsigned int voteSessionID) = 0;

    // Usage guard: vote readers on other threads hold the class session open.
    virtual void registerUsage() = 0;
    virtual void unregisterUsage() = 0;
    virtual unsigned int getRegisterUsageCnt() = 0;
    // Main thread. Waits until no reader holds the stack, but never for ever:
    // returns false (and logs) when the wait timed out.
    virtual bool waitUnusage() = 0;

    // Main thread.
    IVoteSession *getCurrentVoteSession() const { return currentVoteSession; }
    // The events object every poll reports to.
    virtual IVoteEvents *getVoteEvents() const = 0;

    // Read directly by their users, on the main thread.
    QMap<unsigned int, IVoteSession *> voteSessions; // owned
    IVoteSession *currentVoteSession = nullptr;
    QMap<QString, int> answerTally;
    QMap<QString, int> countedAnswerTally;
    QMap<QString, int> remoteTally;
    // Replaced under m_registeredRemotesLock.
    QMap<QString, QString> registeredRemotes;

protected:
    mutable QReadWriteLock m_registeredRemotesLock;
    // The keys of registeredRemotes, hashed: asked once per vote.
    QSet<QString> m_registeredIds;
    // Moved on, under the lock, after each change of m_registeredIds.
    std::atomic<unsigned int> m_registeredGeneration{1};
    void registeredIdsChanged()
    {
        unsigned int next = m_registeredGeneration.load(std::memory_order_relaxed) + 1;
        m_registeredGeneration.store(next == 0 ? 1 : next, std::memory_order_release);
    }
};
