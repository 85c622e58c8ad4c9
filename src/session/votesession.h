#pragma once

#include "session/ivotesession.h"
#include "session/totalanswers.h"

#include <QSet>

// The ordinary poll for the four vote modes. Only VoteSessionStack creates one.
class VoteSession : public IVoteSession
{
public:
    // Answers that are not answers.
    static const QString voteFQstr;     // "F": dropped in multiple choice
    static const QString voteForLogin;  // "LOGIN": a remote sending its ID
    static const QString voteEmptyQstr; // "": an empty short or long answer

    VoteSession(unsigned int id, IVoteConstants::VoteMode voteMode, bool anonymous,
                IVoteEvents *events, TallyvoxSettings *settings, IVoteSessionStack *stack);
    // Deletes the tally, then (in the base class) every vote.
    ~VoteSession() override;

    // Any vote thread; serialised by the poll's lock.
    void addVote(IVoteElement *vote) override;
    void addVotes(IVoteElement *const *votes, int count) override;
    void registerUsage() override;
    void unregisterUsage() override;
    TotalAnswers *ptrTotalAnswers() override { return m_tally; }

    void setCorrectAnswer(const QString &answer) override;
    void unsetCorrectAnswer(const QString &answer) override;
    QStringList getCorrectAnswers() const override;
    bool isACorrectAnswer(const QString &answer) const override;
    bool isRegisteredRemote(const QString &clickerID) const override;

    unsigned int getPrecision() const override;
    void setPrecision(unsigned int precision) override;
    void callbackCompleteInsertion(IVoteElement *vote, const QString &clickerID) override;
    void callbackRejectInsertion(IVoteElement *vote, const QString &clickerID) override;
    void changePrecision(const int &precision) override;
    bool isChartTypeNotHisto() const override;
    void setChartTypeNotHisto(const bool &notHisto) override;

private:
    // A vote's texts, made before the poll's lock is taken, so two sources
    // wait for each other only while the tally changes.
    struct IncomingVote
    {
        IVoteElement *vote = nullptr;
        QString answer;
        QString clickerID;
        // Short and long answers: the answer trimmed.
        QString trimmed;
        // Numeric answers: the answer read as a number.
        TotalAnswers::ReadNumber number;
    };
    IncomingVote prepare(IVoteElement *vote) const;
    // Keeps and counts one vote; m_voteLock held. Whether it is announced.
    bool addLocked(const IncomingVote &incoming);
    // Whether the remote is registered, asked of the stack only when its
    // registrations changed since the remote's last vote; m_voteLock held.
    bool registeredLocked(RemoteVotes &remote, const QString &clickerID) const;
    // Whether a vote of its own mode passes the filter.
    static bool passesFilter(const IVoteElement *vote, const IncomingVote &incoming);
    bool countsInThisPoll(IVoteConstants::VoteMode voteMode) const;

    TotalAnswers *m_tally; // owned
    mutable QMutex m_correctMutex;
    QSet<QString> m_correctAnswers;
};
