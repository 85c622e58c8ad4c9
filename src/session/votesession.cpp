/*
 * Runs one poll: incoming votes are turned into texts, filtered, handed to the tally and noted per
 * remote as accepted or rejected. The texts are prepared before m_voteLock is taken, the vote is
 * added under it, and listeners are told after it is released. Correct answers are kept under a
 * mutex of their own and passed on to the tally and the stack. Changes of precision and chart type
 * go through changePrecision, which picks the permitted range by vote mode.
 */
#include "session/votesession.h"

#include "session/annotatedlocks.h"
#include "session/ivoteelement.h"
#include "session/ivoteevents.h"
#include "session/ivotesessionstack.h"
#include "session/totalanswers.h"
#include "settings/tallyvoxsettings.h"

#include <QVarLengthArray>

const QString VoteSession::voteFQstr = QStringLiteral("F");
const QString VoteSession::voteForLogin = QStringLiteral("LOGIN");
const QString VoteSession::voteEmptyQstr = QStringLiteral("");

VoteSession::VoteSession(unsigned int id, IVoteConstants::VoteMode voteMode, bool anonymous,
                         IVoteEvents *events, TallyvoxSettings *settings, IVoteSessionStack *stack)
    : IVoteSession(id, voteMode, anonymous, events, settings, stack)
{
    if (voteMode == IVoteConstants::Numeric && settings)
        m_chartTypeNotHisto.store(settings->getChartType());
    m_tally = new TotalAnswers(this, settings);
    if (voteMode == IVoteConstants::MultipleChoice)
        m_tally->createDefaultContainer();
}

VoteSession::~VoteSession()
{
    delete m_tally;
    m_tally = nullptr;
}

// The vote's own mode decides here, not the poll's. An "F" sent as multiple choice is dropped
// while an "F" sent as a short answer passes; a short answer of blanks trims to nothing and is
// dropped.
bool VoteSession::passesFilter(const IVoteElement *vote, const IncomingVote &incoming)
{
    const QString &answer = incoming.answer;
    switch (vote->getVoteMode()) {
    case IVoteConstants::MultipleChoice:
        return answer != voteFQstr && answer != voteForLogin && !vote->getRemoteVkNotAlpha();
    case IVoteConstants::Numeric:
        return !vote->getRemoteVk();
    case IVoteConstants::ShortAnswer:
    case IVoteConstants::LongAnswer:
        return incoming.trimmed != voteEmptyQstr && !vote->getRemoteVk();
    }
    return true;
}

// The exception works one way: a short answer counts in a long answer poll, but a long answer does
// not count in a short answer poll.
bool VoteSession::countsInThisPoll(IVoteConstants::VoteMode voteMode) const
{
    return voteMode == getVoteMode()
           || (voteMode == IVoteConstants::ShortAnswer && getVoteMode() == IVoteConstants::LongAnswer);
}

// Reads only the vote and no state of the poll, which is why it can run without the lock. The
// fields trimmed and number keep their defaults for modes that do not use them.
VoteSession::IncomingVote VoteSession::prepare(IVoteElement *vote) const
{
    IncomingVote incoming;
    incoming.vote = vote;
    incoming.answer = QString::fromStdString(vote->getVoteAnswer());
    incoming.clickerID = QString::fromStdString(vote->getClickerID());
    const IVoteConstants::VoteMode mode = vote->getVoteMode();
    if (mode == IVoteConstants::ShortAnswer || mode == IVoteConstants::LongAnswer)
        incoming.trimmed = incoming.answer.trimmed();
    else if (mode == IVoteConstants::Numeric)
        incoming.number = TotalAnswers::readNumber(incoming.answer);
    return incoming;
}

bool VoteSession::registeredLocked(RemoteVotes &remote, const QString &clickerID) const
{
    if (!m_stack)
        return false;
    const unsigned int generation = m_stack->registeredGeneration();
    // The generation was read before the stack is asked. If registrations change between the two
    // calls, the older generation is stored, differs at the remote's next vote and makes the stack
    // be asked again.
    if (remote.registeredGeneration != generation) {
        remote.registered = m_stack->isRegisteredRemote(clickerID);
        remote.registeredGeneration = generation;
    }
    return remote.registered;
}

bool VoteSession::addLocked(const IncomingVote &incoming)
{
    IVoteElement *vote = incoming.vote;
    // Kept before any test, because the poll owns the vote from here on and deletes it with the
    // others even when it is filtered out.
    m_allVotes.push_back(vote);
    // A poll that is still only created keeps the vote but neither counts nor announces it.
    if (getVoteStatus() == Created)
        return false;
    if (!passesFilter(vote, incoming))
        return false;
    // A vote of another mode that passed the filter is announced but not counted, and it leaves no
    // entry in m_remoteVotes.
    if (!countsInThisPoll(vote->getVoteMode()))
        return true;
    // The remote's entry is found once and serves the tally too.
    RemoteVotes &remote = m_remoteVotes[incoming.clickerID];
    const bool registered = registeredLocked(remote, incoming.clickerID);
    // The tally's verdict decides how the remote's entry records the vote. The number is passed
    // only for a numeric vote; a null pointer tells the other modes apart.
    if (m_tally->countAnswer(vote, incoming.clickerID, incoming.answer, registered, remote.tallyRecord,
                             remote.tallyRecordKnown, &incoming.trimmed,
                             vote->getVoteMode() == IVoteConstants::Numeric ? &incoming.number : nullptr))
        remote.accept(vote);
    else
        remote.reject(vote);
    return true;
}

void VoteSession::addVote(IVoteElement *vote)
{
    if (!vote)
        return;
    const IncomingVote prepared = prepare(vote);
    bool announced;
    {
        VoteLocker locker(&m_voteLock);
        announced = addLocked(prepared);
    }
    // Called after the lock is released, so listeners do not hold up the other vote sources.
    if (announced && m_events)
        m_events->voteAnswerReceived();
}

void VoteSession::addVotes(IVoteElement *const *votes, int count)
{
    // Up to 16 votes fit without a heap allocation; larger batches still work. Null entries are
    // skipped, so this list can be shorter than count.
    QVarLengthArray<IncomingVote, 16> prepared;
    for (int i = 0; i < count; ++i) {
        if (votes[i])
            prepared.append(prepare(votes[i]));
    }
    int announced = 0;
    {
        // Taken once for the whole batch, so votes from another source cannot fall between these.
        VoteLocker locker(&m_voteLock);
        for (const IncomingVote &vote : qAsConst(prepared)) {
            if (addLocked(vote))
                ++announced;
        }
    }
    // One announcement per vote, as addVote makes them.
    if (m_events) {
        for (int i = 0; i < announced; ++i)
            m_events->voteAnswerReceived();
    }
}

void VoteSession::registerUsage()
{
    if (m_stack)
        m_stack->registerUsage();
}

void VoteSession::unregisterUsage()
{
    if (m_stack)
        m_stack->unregisterUsage();
}

void VoteSession::setCorrectAnswer(const QString &answer)
{
    {
        // Covers the set alone and is released before the tally and the stack are called, so no
        // lock of theirs is taken inside this one.
        AnnotatedMutexLocker locker(&m_correctMutex);
        m_correctAnswers.insert(answer);
    }
    m_tally->setCorrectAnswer(answer);
    if (m_stack)
        m_stack->exportCorrectAnswer(getVoteSessionID(), answer);
}

void VoteSession::unsetCorrectAnswer(const QString &answer)
{
    {
        AnnotatedMutexLocker locker(&m_correctMutex);
        m_correctAnswers.remove(answer);
    }
    m_tally->unSetCorrectAnswer(answer);
    if (m_stack)
        m_stack->unExportCorrectAnswer(getVoteSessionID(), answer);
}

QStringList VoteSession::getCorrectAnswers() const
{
    AnnotatedMutexLocker locker(&m_correctMutex);
    return QStringList(m_correctAnswers.cbegin(), m_correctAnswers.cend());
}

bool VoteSession::isACorrectAnswer(const QString &answer) const
{
    AnnotatedMutexLocker locker(&m_correctMutex);
    return m_correctAnswers.contains(answer);
}

bool VoteSession::isRegisteredRemote(const QString &clickerID) const
{
    return m_stack ? m_stack->isRegisteredRemote(clickerID) : false;
}

unsigned int VoteSession::getPrecision() const
{
    return m_tally->getPrecision();
}

void VoteSession::setPrecision(unsigned int precision)
{
    m_tally->setPrecision(precision);
}

// Both callbacks come from a tally fed directly, not through addVote; the
// poll's lock is held.
void VoteSession::callbackCompleteInsertion(IVoteElement *vote, const QString &clickerID)
{
    RemoteVotes &remote = m_remoteVotes[clickerID];
    // The tally was changed without going through this entry, so the record remembered here is
    // marked as unknown before the next addLocked hands it to countAnswer.
    remote.tallyRecordKnown = false;
    remote.accept(vote);
}

void VoteSession::callbackRejectInsertion(IVoteElement *vote, const QString &clickerID)
{
    RemoteVotes &remote = m_remoteVotes[clickerID];
    remote.tallyRecordKnown = false;
    remote.reject(vote);
}

void VoteSession::changePrecision(const int &precision)
{
    {
        AnnotatedMutexLocker locker(&m_correctMutex);
        m_correctAnswers.clear();
    }
    // Stays false for multiple choice and long answer polls, so their tally is not touched. For a
    // numeric poll the chart type matters: a precision of 9 is accepted for a histogram, which
    // allows 3 to 10, and refused otherwise, where the range is 1 to 8.
    bool accepted = false;
    switch (getVoteMode()) {
    case IVoteConstants::ShortAnswer:
        accepted = precision >= 1 && precision <= 16;
        break;
    case IVoteConstants::Numeric:
        accepted = isChartTypeNotHisto() ? (precision >= 1 && precision <= 8)
                                         : (precision >= 3 && precision <= 10);
        break;
    default:
        break;
    }
    if (accepted)
        m_tally->changePrecision(precision);
}

bool VoteSession::isChartTypeNotHisto() const
{
    return m_chartTypeNotHisto.load();
}

void VoteSession::setChartTypeNotHisto(const bool &notHisto)
{
    // Stored first, because changePrecision chooses the numeric range by this flag. A precision of
    // 5 lies in both ranges and is handed to the tally again.
    m_chartTypeNotHisto.store(notHisto);
    changePrecision(int(getPrecision()));
}
