/*
 * Keeps the polls of a class session in a map sorted by ID, and a pointer to the current session,
 * which may instead be a roll call or capture that is not in the map. finalize adds the current
 * session's last accepted votes to the tallies. The course's registrations are parsed aside and
 * then swapped in under a write lock. Vote readers are counted: waitUnusage waits a limited time
 * for them to leave, and reInit deletes the polls only when the count is zero.
 */
#include "session/votesessionstack.h"

#include "foundation/fatalexit.h"
#include "foundation/logging.h"
#include "foundation/workingfolder.h"
#include "platform/filesystem.h"
#include "registration/capturebasecodesession.h"
#include "registration/rollcallsession.h"
#include "session/annotatedlocks.h"
#include "session/ivoteelement.h"
#include "session/remoteidwatcher.h"
#include "session/totalanswers.h"
#include "session/votesession.h"
#include "session/votesessionstackprocess.h"
#include "settings/tallyvoxsettings.h"

#include <QFile>
#include <QRegularExpression>
#include <QTextStream>

#include <boost/date_time/posix_time/posix_time_types.hpp>

VoteSessionStack::VoteSessionStack(IVoteEvents *events, TallyvoxSettings *settings,
                                   RollCallModel *rollCallModel, CaptureBaseCodeModel *captureModel)
    : m_events(events)
    , m_settings(settings)
    , m_rollCallModel(rollCallModel)
    , m_captureModel(captureModel)
{
    m_watcher = new RemoteIDWatcher(this);
}

VoteSessionStack::~VoteSessionStack()
{
    // The watcher was given a pointer to this stack, so it goes while the stack is still whole.
    delete m_watcher;
    m_watcher = nullptr;
    reInit();
    qDeleteAll(m_retiredPolls);
}

void VoteSessionStack::setCallback(VoteSessionStackProcess *callback)
{
    m_callback = callback;
}

int VoteSessionStack::recordNumber(unsigned int voteSessionID) const
{
    // Without a callback there is no record to ask, and the poll's own ID serves as its number.
    return m_callback ? m_callback->recordNumber(voteSessionID) : int(voteSessionID);
}

void VoteSessionStack::dropBorrowedSession()
{
    IVoteSession *current = currentVoteSession;
    currentVoteSession = nullptr;
    // A roll call or capture still current is not in voteSessions and would
    // otherwise never be deleted.
    if (current && voteSessions.key(current, 0) == 0)
        delete current;
}

void VoteSessionStack::reInit()
{
    IVoteSession *current = currentVoteSession;
    currentVoteSession = nullptr;
    QList<IVoteSession *> polls = voteSessions.values();
    // The current session is normally one of the map's polls; appending it then would delete it
    // twice.
    if (current && !polls.contains(current))
        polls.append(current);
    voteSessions.clear();
    remoteTally.clear();
    answerTally.clear();
    countedAnswerTally.clear();
    {
        // A vote reader that the bounded wait gave up on may still touch its
        // polls: they are kept aside until no reader is left.
        boost::lock_guard<boost::mutex> lock(m_usageMutex);
        // The count is tested and the polls are deleted under the same mutex, so registerUsage
        // cannot let a new reader in halfway through.
        if (m_usageCount == 0) {
            qDeleteAll(m_retiredPolls);
            m_retiredPolls.clear();
            qDeleteAll(polls);
        } else {
            // Added to those from earlier calls; the next reInit that finds no reader deletes them
            // all, or else the destructor does.
            m_retiredPolls += polls;
        }
    }
    AnnotatedWriteLocker locker(&m_registeredRemotesLock);
    registeredRemotes.clear();
    m_registeredIds.clear();
    registeredIdsChanged();
}

void VoteSessionStack::loadRegisteredRemotes()
{
    // Filled without a lock. If there are no settings or the file cannot be opened it stays empty,
    // and the swap at the end then clears the registrations.
    QMap<QString, QString> loaded;
    if (m_settings) {
        const QString path = WorkingFolder::resolve(m_settings->getCurrentCoursePath())
                             + QStringLiteral("/SessionData/RemoteID.csv");
        QFile file(path);
        bool opened = file.open(QIODevice::ReadOnly | QIODevice::Text);
        if (!opened) {
            // Missing for the moment another computer replaces it on some
            // file systems (a FUSE mount hides the file it replaces): read
            // once it is back. Only registrations read before are waited
            // for; a course without any costs nothing.
            bool held = false;
            {
                // Held only for this test, because the open that follows may wait and must not
                // block threads that need the registrations.
                AnnotatedReadLocker locker(&m_registeredRemotesLock);
                held = !registeredRemotes.isEmpty();
            }
            opened = held && FileSystem::openOnceBack(&file, QIODevice::ReadOnly | QIODevice::Text);
        }
        if (opened) {
            // Takes whole lines only, with eight upper-case hex digits: "#0012ABCD","s17"
            // registers remote 0012ABCD for s17, while the same line with lower-case digits is
            // skipped.
            static const QRegularExpression registration(
                QStringLiteral("\\A\"#[0-9A-F]{8,8}\",\".+\"\\z"));
            QTextStream in(&file);
            in.setCodec("UTF-8");
            while (!in.atEnd()) {
                const QString line = in.readLine();
                if (!registration.match(line).hasMatch())
                    continue;
                QStringList parts = line.split(QLatin1Char(','));
                for (QString &part : parts)
                    part.remove(QLatin1Char('"'));
                const QString student = parts.value(1);
                // The pattern accepts a student field made only of quotes, which is empty once the
                // quotes are removed.
                if (student.isEmpty())
                    continue; // a registration needs a student
                // The last eight characters leave out the leading #. A later line for the same
                // remote replaces the earlier one.
                loaded.insert(parts.at(0).right(8), student);
            }
            file.close();
        }
    }
    QSet<QString> ids;
    ids.reserve(loaded.size());
    for (auto it = loaded.cbegin(); it != loaded.cend(); ++it)
        ids.insert(it.key());
    // Map, ID set and change notice go together under one write lock, so a thread reading under
    // this lock sees either the old registrations or the new ones, never a mixture.
    AnnotatedWriteLocker locker(&m_registeredRemotesLock);
    registeredRemotes = loaded;
    m_registeredIds = ids;
    registeredIdsChanged();
}

void VoteSessionStack::setloadRegisteredRemotes()
{
    loadRegisteredRemotes();
}

unsigned int VoteSessionStack::newVoteSession(IVoteConstants::VoteMode voteMode, bool anonymous)
{
    // One past the highest ID: the first poll gets 1, and after polls 1 to 3 the next gets 4.
    const unsigned int id = getLastVoteSessionID() + 1;
    if (voteSessions.contains(id)) {
        logError(QtFatalMsg, QStringLiteral("VoteSessionStack::newVoteSession(): Trying to create an "
                                            "IVoteSession with an existing ID, getLastVoteSessionID()"));
        fatalExit(-1);
        return 0;
    }
    auto *poll = new VoteSession(id, voteMode, anonymous, m_events, m_settings, this);
    voteSessions.insert(id, poll);
    if (voteMode == IVoteConstants::MultipleChoice) {
        for (const char *letter : {"A", "B", "C", "D", "E"})
            answerTally.insert(QString::fromLatin1(letter), 0);
    }
    currentVoteSession = poll;
    return id;
}

unsigned int VoteSessionStack::newVoteSession(IVoteConstants::VoteMode voteMode, bool anonymous,
                                              unsigned int precision)
{
    const unsigned int id = newVoteSession(voteMode, anonymous);
    // Looked up again because the other overload can return 0, which has no poll. The value goes
    // in through setPrecision, so changePrecision's range test is not applied here.
    if (IVoteSession *poll = voteSessions.value(id, nullptr))
        poll->setPrecision(precision);
    return id;
}

void VoteSessionStack::newRollCallSession()
{
    // Held by this pointer alone and not entered in voteSessions. finalizeRollCall has to run
    // before another session becomes current, or nothing is left that could delete this one.
    currentVoteSession = new RollCallSession(m_rollCallModel, m_events);
}

void VoteSessionStack::newCaptureBaseCodeSession()
{
    currentVoteSession = new CaptureBaseCodeSession(m_captureModel, m_events);
}

void VoteSessionStack::finalizeRollCall()
{
    // Only a borrowed session is deleted: a poll of the class session stays.
    dropBorrowedSession();
    // Goes back to the newest poll, not to the one shown before: with polls 1 to 3 and a roll call
    // started from poll 1, poll 3 becomes current.
    currentVoteSession = voteSessions.isEmpty() ? nullptr : voteSessions.value(getLastVoteSessionID());
    loadRegisteredRemotes();
}

void VoteSessionStack::finalizeCaptureBaseCode()
{
    finalizeRollCall();
}

// Counts one vote per remote, the last accepted one: a remote whose B and then C were accepted
// adds one to its own count and one to C. The tallies are added to on each call, so finalizing the
// same poll twice counts it twice.
void VoteSessionStack::finalize()
{
    IVoteSession *poll = currentVoteSession;
    if (!poll)
        return;
    TotalAnswers *tally = poll->ptrTotalAnswers();
    const QMap<QString, IVoteElement *> lastAccepted = poll->getLastAcceptedVotes();
    for (auto it = lastAccepted.cbegin(); it != lastAccepted.cend(); ++it) {
        const QString clickerID = QString::fromStdString(it.value()->getClickerID());
        const QString answer = QString::fromStdString(it.value()->getVoteAnswer());
        // The answer the tally uses for this remote, which is counted apart from the text the
        // remote sent. A session without a tally counts as NoAnswer.
        const QString counted = tally ? tally->getUsedAnswer(clickerID) : IVoteSession::NoAnswer;
        ++remoteTally[clickerID];
        ++countedAnswerTally[counted];
        // Anonymous polls still add to the two counts above; only the tally of sent answers leaves
        // them out.
        if (!poll->isAnonymous())
            ++answerTally[answer];
    }
}

void VoteSessionStack::exportCorrectAnswer(unsigned int voteSessionID, QString answer)
{
    if (m_callback)
        m_callback->exportCorrectAnswer(voteSessionID, answer);
}

void VoteSessionStack::unExportCorrectAnswer(unsigned int voteSessionID, QString answer)
{
    if (m_callback)
        m_callback->unExportCorrectAnswer(voteSessionID, answer);
}

unsigned int VoteSessionStack::getLastVoteSessionID() const
{
    // The map is sorted by ID, so its last key is the highest one. The 0 for an empty map is what
    // makes the first poll number 1.
    return voteSessions.isEmpty() ? 0 : voteSessions.lastKey();
}

IVoteSession *VoteSessionStack::pointToSession(const unsigned int &voteSessionID) const
{
    return voteSessions.value(voteSessionID, nullptr);
}

void VoteSessionStack::setCurrentQBaseSessionID(const QString &sessionID, const int &baseId)
{
    m_currentBaseSessionIDs.insert(baseId, sessionID);
}

QString VoteSessionStack::getCurrentQBaseSessionID(const int &baseId) const
{
    return m_currentBaseSessionIDs.value(baseId);
}

unsigned int VoteSessionStack::prevQuestion()
{
    if (!currentVoteSession)
        return 0;
    const unsigned int id = voteSessions.key(currentVoteSession, 0);
    auto it = voteSessions.constFind(id);
    // An ID of 0 is a session outside the map; its iterator is the end, and stepping back from
    // there would wrongly land on the last poll. On the first poll the result is 0 as well, and
    // the current poll stays: from poll 2 one call gives 1, the next gives 0.
    if (id == 0 || it == voteSessions.cbegin())
        return 0;
    --it;
    currentVoteSession = it.value();
    return it.key();
}

unsigned int VoteSessionStack::nextQuestion()
{
    if (!currentVoteSession)
        return 0;
    const unsigned int id = voteSessions.key(currentVoteSession, 0);
    // Has to be tested before the iterator is advanced, because a session outside the map gives
    // the end iterator, which must not be incremented.
    if (id == 0)
        return 0;
    auto it = voteSessions.constFind(id);
    ++it;
    if (it == voteSessions.cend())
        return 0;
    currentVoteSession = it.value();
    return it.key();
}

void VoteSessionStack::changePrecision(int precision, unsigned int voteSessionID)
{
    if (IVoteSession *poll = voteSessions.value(voteSessionID, nullptr))
        poll->changePrecision(precision);
}

void VoteSessionStack::registerUsage()
{
    boost::lock_guard<boost::mutex> lock(m_usageMutex);
    ++m_usageCount;
}

void VoteSessionStack::unregisterUsage()
{
    bool released = false;
    {
        boost::lock_guard<boost::mutex> lock(m_usageMutex);
        if (m_usageCount == 0) {
            // Unmatched: counting below zero would wrap round and hold the
            // class session open for good.
            logError(QtWarningMsg, QStringLiteral("VoteSessionStack::unregisterUsage(): "
                                                  "no reader is registered"));
            return;
        }
        // Decrements first and then compares, so only the step from 1 to 0 wakes the waiter.
        released = --m_usageCount == 0;
    }
    // Notified after the mutex is released, so the woken thread can take it at once. No wake is
    // lost, since waitUnusage checks the count under that mutex before it sleeps.
    if (released)
        m_usageCondition.notify_all();
}

unsigned int VoteSessionStack::getRegisterUsageCnt()
{
    boost::lock_guard<boost::mutex> lock(m_usageMutex);
    return m_usageCount;
}

// True means that no reader was registered at that moment, not that none can register afterwards;
// reInit therefore checks the count itself.
bool VoteSessionStack::waitUnusage()
{
    boost::unique_lock<boost::mutex> lock(m_usageMutex);
    // One fixed end on the steady clock, so early wakes do not lengthen the wait and setting the
    // system time does not move it. With a limit of 1000 ms and a wake after 400 ms, the next wait
    // lasts at most 600 ms.
    const auto deadline = std::chrono::steady_clock::now() + m_usageWaitLimit;
    while (m_usageCount != 0) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        // The cast cuts off fractions, so less than one millisecond left already counts as none.
        if (left.count() <= 0) {
            // Copied while the mutex is held; it is released before logging so that readers can
            // unregister meanwhile.
            const unsigned int readers = m_usageCount;
            lock.unlock();
            logError(QtCriticalMsg, QStringLiteral("VoteSessionStack::waitUnusage(): gave up after %1 ms "
                                                   "with %2 vote reader(s) still registered")
                                        .arg(m_usageWaitLimit.count())
                                        .arg(readers));
            return false;
        }
        // Woken by the last unregisterUsage, spuriously, or at the bound; the
        // count is checked again under the mutex each time.
        m_usageCondition.timed_wait(lock, boost::posix_time::milliseconds(left.count()));
    }
    return true;
}
