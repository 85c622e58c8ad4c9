#pragma once

#include "registration/iloanclicker.h"
#include "session/voteelement.h"
#include "session/votesession.h"
#include "session/votesessionstack.h"
#include "session/votesessionstackprocess.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <boost/date_time/posix_time/posix_time.hpp>

#include <cmath>

// Pieces shared by the tests that run polls through a real session stack and
// have them stored: a scripted vote, the loan dialog's stand-in and the poll run.

struct ScriptedVote
{
    QString remote;
    QString answer;
    double seconds; // after the poll's start
};

// Loaned remotes by id; a remote not in the map is not loaned.
class FakeLoanClicker : public ILoanClicker
{
public:
    void clearRemoteIDTemporaryRegistrationIfNewSession() override {}
    void setToolBarShownState(bool) override {}
    bool getRemoteIDTemporaryRegistered(const QString &remoteId, QString &name) const override
    {
        name = loans.value(remoteId);
        return loans.contains(remoteId);
    }
    void setResumeSessionFlag(bool, const QMap<QString, QString> &) override {}
    QMap<QString, QString> loans;
};

// Runs one poll from start to stop with the given votes and correct answers,
// then has the process store it and waits for its record.
inline VoteSession *runStoredPoll(VoteSessionStack *stack, VoteSessionStackProcess *process,
                                  IVoteConstants::VoteMode mode, const QList<ScriptedVote> &votes, bool anonymous,
                                  const QStringList &correct)
{
    const unsigned int id = stack->newVoteSession(mode, anonymous);
    auto *poll = static_cast<VoteSession *>(stack->pointToSession(id));
    poll->setVoteStatus(IVoteSessionMutators::Started);
    const boost::posix_time::ptime start = poll->getStartTime();
    for (const ScriptedVote &vote : votes) {
        const auto offset = boost::posix_time::microseconds(std::llround(vote.seconds * 1e6));
        poll->addVote(new VoteElement(start + offset, vote.remote.toStdString(), vote.answer.toStdString(), mode, 0,
                                      false, false));
    }
    for (const QString &answer : correct)
        poll->setCorrectAnswer(answer);
    poll->setVoteStatus(IVoteSessionMutators::Stopping);
    poll->setVoteStatus(IVoteSessionMutators::Stopped);
    process->storeData();
    process->waitForRecord();
    return poll;
}
