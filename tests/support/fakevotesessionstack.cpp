/*
 * Keeps polls in a map by id and tracks which session is current. Numbered polls are stored in the
 * map and belong to the stack. Roll-call and capture sessions are borrowed: they are current
 * without being in the map, and finalizeRollCall() deletes them and returns to the newest stored
 * poll. Base session IDs are kept apart, by base.
 */
#include "support/fakevotesessionstack.h"

#include "session/annotatedlocks.h"

FakePoll::FakePoll(unsigned int id, IVoteConstants::VoteMode voteMode, bool anonymous,
                   IVoteEvents *events, IVoteSessionStack *stack, Kind kind)
    : IVoteSession(id, voteMode, anonymous, events, nullptr, stack), kind(kind)
{
}

void FakePoll::addVote(IVoteElement *vote)
{
    // Votes may arrive on a base's own thread, so the list grows under the vote lock.
    VoteLocker locker(&m_voteLock);
    m_allVotes.push_back(vote);
    lastVoteThread = QThread::currentThread();
}

FakeVoteSessionStack::FakeVoteSessionStack(IVoteEvents *events) : m_events(events) {}

FakeVoteSessionStack::~FakeVoteSessionStack()
{
    reInit();
}

FakePoll *FakeVoteSessionStack::poll(unsigned int id) const
{
    return static_cast<FakePoll *>(voteSessions.value(id));
}

void FakeVoteSessionStack::dropBorrowed()
{
    // A current session found in the map is left alone, since the map still owns it; one that is
    // not there has no other owner here and is deleted.
    if (currentVoteSession && !voteSessions.values().contains(currentVoteSession))
        delete currentVoteSession;
    currentVoteSession = nullptr;
}

void FakeVoteSessionStack::reInit()
{
    // Must come before the map is emptied: afterwards a stored current poll would look borrowed
    // and be deleted a second time.
    dropBorrowed();
    qDeleteAll(voteSessions);
    voteSessions.clear();
}

unsigned int FakeVoteSessionStack::newVoteSession(IVoteConstants::VoteMode voteMode,
                                                  bool anonymous)
{
    // Ids start at 1 and follow the highest one stored; after reInit() they start at 1 again.
    const unsigned int id = getLastVoteSessionID() + 1;
    auto *created = new FakePoll(id, voteMode, anonymous, m_events, this);
    voteSessions.insert(id, created);
    currentVoteSession = created;
    return id;
}

unsigned int FakeVoteSessionStack::newVoteSession(IVoteConstants::VoteMode voteMode,
                                                  bool anonymous, unsigned int)
{
    // The requested precision is ignored.
    return newVoteSession(voteMode, anonymous);
}

void FakeVoteSessionStack::newRollCallSession()
{
    // Id 0 and no entry in the map mark the session as borrowed, so stored polls keep their
    // numbering.
    currentVoteSession = new FakePoll(0, IVoteConstants::MultipleChoice, false, m_events,
                                      nullptr, FakePoll::RollCall);
}

void FakeVoteSessionStack::newCaptureBaseCodeSession()
{
    currentVoteSession = new FakePoll(0, IVoteConstants::MultipleChoice, false, m_events,
                                      nullptr, FakePoll::Capture);
}

void FakeVoteSessionStack::finalizeRollCall()
{
    if (journal)
        journal->append(QStringLiteral("stack:finalizeRollCall"));
    dropBorrowed();
    ++finalizedBorrowedSessions;
    // With polls 1 and 2 stored, the current session goes from the roll call back to poll 2; with
    // none stored it becomes null.
    currentVoteSession = voteSessions.isEmpty() ? nullptr : voteSessions.value(getLastVoteSessionID());
}

unsigned int FakeVoteSessionStack::getLastVoteSessionID() const
{
    // QMap sorts its keys, so the last one is the highest id.
    return voteSessions.isEmpty() ? 0 : voteSessions.lastKey();
}

IVoteSession *FakeVoteSessionStack::pointToSession(const unsigned int &voteSessionID) const
{
    // Gives null for an id that is not stored.
    return voteSessions.value(voteSessionID);
}

void FakeVoteSessionStack::setCurrentQBaseSessionID(const QString &sessionID, const int &baseId)
{
    m_baseSessionIds.insert(baseId, sessionID);
}

QString FakeVoteSessionStack::getCurrentQBaseSessionID(const int &baseId) const
{
    return m_baseSessionIds.value(baseId);
}
