#pragma once

#include "session/ivoteconstants.h"

#include <QMap>
#include <QMutex>
#include <QString>

#include <boost/date_time/posix_time/posix_time_types.hpp>

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>

class IVoteElement;
class IVoteEvents;
class TotalAnswers;

// The part of a poll that the bases see: they add votes and report losses
// through it, and the controller moves the poll through its statuses.
class IVoteSessionMutators
{
public:
    enum VoteStatus : std::int32_t {
        Created = 0,  // not prepared; votes are kept but not counted
        Prepared = 1, // the bases are being told to start
        Started = 2,  // votes are counted
        Stopping = 3, // the bases are being told to stop
        Stopped = 4
    };

    IVoteSessionMutators(unsigned int id, IVoteConstants::VoteMode voteMode, IVoteEvents *events);
    virtual ~IVoteSessionMutators();
    IVoteSessionMutators(const IVoteSessionMutators &) = delete;
    IVoteSessionMutators &operator=(const IVoteSessionMutators &) = delete;

    // Called on a vote source's thread (USB parser, web collector), possibly
    // from two at once; the poll takes ownership of the vote.
    virtual void addVote(IVoteElement *vote) = 0;
    // The votes of one input report, oldest first, as addVote would take them
    // one by one (a poll may take its locks once for all of them).
    virtual void addVotes(IVoteElement *const *votes, int count);

    // Main thread. Stores the status, stamps the start time (2, the first
    // time only) or the stop time (3) and fires voteStarted/voteStopping/
    // voteStopped for 2/3/4.
    virtual void setVoteStatus(VoteStatus status);
    // Any thread.
    VoteStatus getVoteStatus() const { return m_status.load(std::memory_order_acquire); }
    bool isVoteStopped() const { return getVoteStatus() == Stopped; }

    // The local wall-clock time (microseconds) that stamps start and stop.
    // Tests replace it; an empty function restores the system clock. Set it
    // before any poll runs.
    static void setClock(std::function<boost::posix_time::ptime()> clock);
    static boost::posix_time::ptime now();

    // Called on the USB parser thread when a packet number skips.
    virtual void aVoteIsLostSlot();
    // Called on the USB parser thread when a report sequence number skips.
    virtual void aReportIsLostSlot();
    bool hasLostVotes() const { return m_voteLost.load(); }
    bool hasLostReports() const { return m_reportLost.load(); }

    IVoteConstants::VoteMode getVoteMode() const { return m_voteMode; }
    unsigned int getVoteSessionID() const { return m_id; }

    // Per base id; any thread.
    virtual void setBaseSessionID(const std::string &sessionID, const int &baseId);
    // Empty when the base has none.
    virtual std::string getBaseSessionID(const int &baseId) const;
    virtual void setBaseQuestionNumber(const int &questionNumber, const int &baseId);
    // -1 when the base has none.
    virtual int getBaseQuestionNumber(const int &baseId) const;

    // A thread that reads votes for this poll on its own (the web collector)
    // registers before and unregisters after, so the end of the class session
    // waits for it.
    virtual void registerUsage() = 0;
    virtual void unregisterUsage() = 0;

    // The poll's tally; null for roll-call and capture sessions.
    virtual TotalAnswers *ptrTotalAnswers() = 0;

    // A poll rebuilt from a stored record by a resume, not run in this class
    // session: its stored pictures are the ones it ran with. Main thread.
    void markRebuilt() { m_rebuilt = true; }
    bool isRebuilt() const { return m_rebuilt; }

protected:
    // Guards the times and the per-base maps.
    mutable QMutex m_infoMutex;
    boost::posix_time::ptime m_startTime; // not-a-date-time until status 2
    boost::posix_time::ptime m_stopTime;  // not-a-date-time until status 3
    IVoteEvents *const m_events;          // shared, not owned
    QMap<int, QString> m_baseSessionIDs;
    QMap<int, int> m_baseQuestionNumbers;

private:
    const unsigned int m_id;
    const IVoteConstants::VoteMode m_voteMode;
    std::atomic<VoteStatus> m_status{Created};
    std::atomic<bool> m_voteLost{false};
    std::atomic<bool> m_reportLost{false};
    bool m_rebuilt = false;
};
