/*
 * Test doubles for the voting session layer: an event sink that counts, a poll that stores raw
 * votes, and a stack that creates such polls and hands them the sink. Bases and controllers drive
 * them through the interfaces, then a test reads the counters, the votes and the current poll.
 * Calls that play no part in this do nothing or return fixed values.
 */
#pragma once

#include "session/ivoteevents.h"
#include "session/ivotesession.h"
#include "session/ivotesessionstack.h"

#include <QMap>
#include <QStringList>
#include <QThread>

#include <atomic>

// Counts the poll events, from any thread.
class CountingVoteEvents : public IVoteEvents
{
public:
    // The counters are atomic because poll events can be raised on different threads at once.
    void voteAnswerReceived() override { ++answers; }
    void voteStarted() override { ++started; }
    void voteStopping() override { ++stopping; }
    void voteStopped() override { ++stopped; }
    void registerRemote(const QString &, const QString &) override {}
    void unregisterRemote(const QString &) override {}
    void captureRemoteID(const QString &, const QString &) override {}

    std::atomic<int> answers{0};
    std::atomic<int> started{0};
    std::atomic<int> stopping{0};
    std::atomic<int> stopped{0};
};

// A poll that keeps every vote it is given and counts nothing, so controller
// and base tests see exactly what the bases delivered.
class FakePoll : public IVoteSession
{
public:
    // Tells a test which of the stack's calls made the session: a numbered poll, a roll call or a
    // base-code capture.
    enum Kind { Poll, RollCall, Capture };
    FakePoll(unsigned int id, IVoteConstants::VoteMode voteMode, bool anonymous,
             IVoteEvents *events, IVoteSessionStack *stack, Kind kind = Poll);

    const Kind kind;
    // Counts every stored vote, so two votes from the same remote count as two.
    int voteCount() const { return getAllVotes().size(); }
    // The thread of the last addVote.
    std::atomic<QThread *> lastVoteThread{nullptr};

    void addVote(IVoteElement *vote) override;
    void registerUsage() override {}
    void unregisterUsage() override {}
    // There are no tallies, so callers get null.
    TotalAnswers *ptrTotalAnswers() override { return nullptr; }
    void setCorrectAnswer(const QString &) override {}
    void unsetCorrectAnswer(const QString &) override {}
    QStringList getCorrectAnswers() const override { return {}; }
    bool isACorrectAnswer(const QString &) const override { return false; }
    // Fixed, whatever setPrecision() or changePrecision() was given.
    unsigned int getPrecision() const override { return 16; }
    void setPrecision(unsigned int) override {}
    void callbackCompleteInsertion(IVoteElement *, const QString &) override {}
    void callbackRejectInsertion(IVoteElement *, const QString &) override {}
    void changePrecision(const int &) override {}
    bool isChartTypeNotHisto() const override { return true; }
    void setChartTypeNotHisto(const bool &) override {}
};

// A class-session stack of FakePolls with the stack's id, current-poll and
// roll-call rules, and nothing of its tallies or files.
class FakeVoteSessionStack : public IVoteSessionStack
{
public:
    explicit FakeVoteSessionStack(IVoteEvents *events);
    ~FakeVoteSessionStack() override;

    // Null when the id is not stored. The cast relies on the map holding FakePolls, which is what
    // newVoteSession() puts there.
    FakePoll *poll(unsigned int id) const;
    // May be null, and may be a roll call or capture session; check its kind when that matters.
    FakePoll *current() const { return static_cast<FakePoll *>(currentVoteSession); }
    // Goes up with each finalizeRollCall(), including those made through
    // finalizeCaptureBaseCode().
    int finalizedBorrowedSessions = 0;
    // When set, gets "stack:finalizeRollCall" as a borrowed session is
    // dropped, beside the bases' entries.
    QStringList *journal = nullptr;

    void setCallback(VoteSessionStackProcess *) override {}
    void reInit() override;
    void loadRegisteredRemotes() override {}
    void setloadRegisteredRemotes() override {}
    unsigned int newVoteSession(IVoteConstants::VoteMode voteMode, bool anonymous) override;
    unsigned int newVoteSession(IVoteConstants::VoteMode voteMode, bool anonymous,
                                unsigned int precision) override;
    void newRollCallSession() override;
    void finalizeRollCall() override;
    void newCaptureBaseCodeSession() override;
    // Both kinds of borrowed session end the same way, so a capture also writes the roll-call
    // entry to the journal.
    void finalizeCaptureBaseCode() override { finalizeRollCall(); }
    void finalize() override {}
    void exportCorrectAnswer(unsigned int, QString) override {}
    void unExportCorrectAnswer(unsigned int, QString) override {}
    unsigned int getLastVoteSessionID() const override;
    IVoteSession *pointToSession(const unsigned int &voteSessionID) const override;
    // The record number is simply the id, with no lookup, so an unknown id gives itself back.
    int recordNumber(unsigned int voteSessionID) const override { return int(voteSessionID); }
    void setCurrentQBaseSessionID(const QString &sessionID, const int &baseId) override;
    QString getCurrentQBaseSessionID(const int &baseId) const override;
    unsigned int prevQuestion() override { return 0; }
    unsigned int nextQuestion() override { return 0; }
    void changePrecision(int, unsigned int) override {}
    // Users are only counted; nothing is locked or kept alive by it. Each register needs its
    // matching unregister before waitUnusage() reports true.
    void registerUsage() override { ++m_usage; }
    void unregisterUsage() override { --m_usage; }
    unsigned int getRegisterUsageCnt() override { return unsigned(m_usage.load()); }
    // Answers at once instead of waiting: true when no user is registered at this moment.
    bool waitUnusage() override { return m_usage == 0; }
    IVoteEvents *getVoteEvents() const override { return m_events; }

private:
    void dropBorrowed();

    // Not deleted by the stack. It is passed to each new poll, so it must outlive them.
    IVoteEvents *m_events;
    // Keyed by base id; a base without an entry reads as an empty string.
    QMap<int, QString> m_baseSessionIds;
    // Atomic, so users on several threads can register and unregister.
    std::atomic<int> m_usage{0};
};
