#pragma once

#include "session/ivoteelement.h"
#include "support/fakevotesessionstack.h"

#include <QStringList>

#include <atomic>

// A FakePoll that also counts, in atomics, the votes added and the losses
// signalled. Tests wait on the counts while a base thread adds votes, and
// read the votes themselves only once that thread is done: the list copies
// that getAllVotes() hands out share their data with the poll's list.
class CountingPoll : public FakePoll
{
public:
    explicit CountingPoll(IVoteConstants::VoteMode mode = IVoteConstants::MultipleChoice, unsigned int id = 1,
                          IVoteEvents *events = nullptr, IVoteSessionStack *stack = nullptr)
        : FakePoll(id, mode, false, events, stack)
    {
    }
    void addVote(IVoteElement *vote) override
    {
        FakePoll::addVote(vote);
        ++added;
    }
    void aVoteIsLostSlot() override
    {
        ++votesLost;
        FakePoll::aVoteIsLostSlot();
    }
    void aReportIsLostSlot() override
    {
        ++reportsLost;
        FakePoll::aReportIsLostSlot();
    }
    // "<remote> <answer> <mode> <vote number>" per vote, in order.
    QStringList votes() const
    {
        QStringList result;
        for (IVoteElement *vote : getAllVotes())
            result << QStringLiteral("%1 %2 %3 %4")
                          .arg(QString::fromStdString(vote->getClickerID()),
                               QString::fromStdString(vote->getVoteAnswer()))
                          .arg(int(vote->getVoteMode()))
                          .arg(int(vote->getPacketNumber()));
        return result;
    }

    std::atomic<int> added{0};
    std::atomic<int> votesLost{0};
    std::atomic<int> reportsLost{0};
};

// A session stack whose polls are CountingPolls.
class CountingPollStack : public FakeVoteSessionStack
{
public:
    using FakeVoteSessionStack::FakeVoteSessionStack;

    unsigned int newVoteSession(IVoteConstants::VoteMode voteMode, bool) override
    {
        const unsigned int id = getLastVoteSessionID() + 1;
        auto *created = new CountingPoll(voteMode, id, getVoteEvents(), this);
        voteSessions.insert(id, created);
        currentVoteSession = created;
        return id;
    }
    CountingPoll *currentPoll() const { return static_cast<CountingPoll *>(currentVoteSession); }
};
