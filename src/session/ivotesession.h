#pragma once

#include "session/ivotesessionmutators.h"
#include "session/votelock.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QStringList>
#include <QTime>

#include <vector>

class IVoteSessionStack;
class RichQClickerAnswer;
class TallyvoxSettings;

// What a poll keeps of one remote's accepted votes: the record needs the
// first and the newest of them and how many there were, not every one.
struct AcceptedVotes
{
    IVoteElement *first = nullptr;  // the earliest accepted vote
    IVoteElement *newest = nullptr; // the latest accepted vote
    int count = 0;
};

// One poll of a class session, as the stack, the processing after each poll,
// the toolbar, the charts and the base display see it.
class IVoteSession : public IVoteSessionMutators
{
public:
    // The counted answer of a remote for which a tally holds none.
    static const QString NoAnswer;

    IVoteSession(unsigned int id, IVoteConstants::VoteMode voteMode, bool anonymous,
                 IVoteEvents *events, TallyvoxSettings *settings, IVoteSessionStack *stack);
    // Deletes every vote of allVotes.
    ~IVoteSession() override;

    virtual boost::posix_time::ptime getStartTime() const;
    virtual boost::posix_time::ptime getStopTime() const;
    // "hh:mm:ss", "" before the time is set.
    virtual QString getStartTimeString() const;
    virtual QString getStopTimeString() const;
    virtual QDateTime getStartQDateTime() const;
    virtual QDateTime getStopQDateTime() const;
    virtual QTime getStartQTime() const;
    virtual QTime getStopQTime() const;
    // Special values give a null QDateTime / invalid QTime; the fraction of
    // the second is dropped.
    static QDateTime timeToQDateTime(const boost::posix_time::ptime &time);
    static QTime timeToQTime(const boost::posix_time::ptime &time);
    // Whole seconds: running (2) up to now, stopping/stopped (3, 4) up to the
    // stop time, otherwise 0.
    virtual unsigned int voteSessionDuration() const;
    // "mm:ss".
    virtual QString voteSessionDurationString() const;

    virtual bool isAnonymous() const { return m_anonymous; }

    // Correct answers; main thread.
    virtual void setCorrectAnswer(const QString &answer) = 0;
    virtual void unsetCorrectAnswer(const QString &answer) = 0;
    virtual QStringList getCorrectAnswers() const = 0;
    virtual bool isACorrectAnswer(const QString &answer) const = 0;

    // Whether the remote is listed in the course's registration file.
    virtual bool isRegisteredRemote(const QString &clickerID) const;

    virtual void setQuestionTitle(const QString &title);
    virtual QString getQuestionTitle() const;

    // 16 for multiple choice; significant digits or bin count for numeric;
    // characters kept for short and long answers.
    virtual unsigned int getPrecision() const = 0;
    // Stores the precision without recounting.
    virtual void setPrecision(unsigned int precision) = 0;

    // The tally calls one of these once per vote it accepts or rejects,
    // on the vote's thread with the poll's lock held.
    virtual void callbackCompleteInsertion(IVoteElement *vote, const QString &clickerID) = 0;
    virtual void callbackRejectInsertion(IVoteElement *vote, const QString &clickerID) = 0;

    // Main thread; recounts the tally with a new precision (out-of-range
    // values change nothing but the correct answers).
    virtual void changePrecision(const int &precision) = 0;

    // True: bars; false: a numeric poll shown as a histogram.
    virtual bool isChartTypeNotHisto() const = 0;
    virtual void setChartTypeNotHisto(const bool &notHisto) = 0;

    // QString forms of the base session ID; getQBaseSessionID gives a null
    // QString when the base has none.
    void setQBaseSessionID(const QString &sessionID, const int &baseId);
    QString getQBaseSessionID(const int &baseId) const;

    // Snapshots of the vote containers, taken under the poll's lock: a web
    // collector may still add late votes after the poll stopped. The votes
    // pointed to live as long as the poll and never change.
    QList<IVoteElement *> getAllVotes() const;
    QMap<QString, IVoteElement *> getLastAcceptedVotes() const;
    // Per remote ID its first and newest accepted votes and their number.
    QHash<QString, AcceptedVotes> getAcceptedVotes() const;
    QMap<QString, IVoteElement *> getLastRejectedVotes() const;

    IVoteSessionStack *getStack() const { return m_stack; }
    TallyvoxSettings *getSettings() const { return m_settings; }

protected:
    // What a poll holds per remote ID: at most one of the last accepted and
    // the last rejected vote (a remote's newest vote decides which), and the
    // accepted votes' summary.
    struct RemoteVotes
    {
        IVoteElement *lastAccepted = nullptr;
        IVoteElement *lastRejected = nullptr;
        AcceptedVotes accepted;
        // The tally's record of the remote (null: none), valid while
        // tallyRecordKnown; whether it is registered, as of the stack's
        // registration generation (0: not yet asked).
        RichQClickerAnswer *tallyRecord = nullptr;
        bool tallyRecordKnown = false;
        bool registered = false;
        unsigned int registeredGeneration = 0;

        // The remote's newest vote was counted, or refused.
        void accept(IVoteElement *vote)
        {
            lastRejected = nullptr;
            lastAccepted = vote;
            if (!accepted.first)
                accepted.first = vote;
            accepted.newest = vote;
            ++accepted.count;
        }
        void reject(IVoteElement *vote)
        {
            lastAccepted = nullptr;
            lastRejected = vote;
        }
    };
    // An ordered snapshot of one kind of last vote, per remote that has one.
    QMap<QString, IVoteElement *> lastVotes(IVoteElement *RemoteVotes::*which) const;

    // Every vote, in arrival order (owned). Beside the lock that guards it,
    // in one cache line: the source that takes the lock gets both at once.
    alignas(64) std::vector<IVoteElement *> m_allVotes;
    // Held for the whole of addVote, so two vote sources are serialised.
    mutable VoteLock m_voteLock;
    // Hashed: looked up once per vote; ordered copies are made for the
    // readers, once per poll.
    QHash<QString, RemoteVotes> m_remoteVotes;

    IVoteSessionStack *const m_stack;    // null for roll call and capture
    TallyvoxSettings *const m_settings;  // null for roll call and capture
    const bool m_anonymous;
    QString m_questionTitle;             // guarded by m_infoMutex
    std::atomic<bool> m_chartTypeNotHisto{true};
};
