/*
 * Loads a course's session records in parallel and keeps the course totals, the scored remotes and
 * the loans in step with the session list. A load lists the files, reads them on workers, gathers
 * the sessions in listing order, names the unnamed ones and merges. The names it gave wait in
 * m_pendingNames until a background thread or waitForSessionNames writes them. Points earned are
 * summed from the sessions at each call, while points possible come from the last merge, so
 * deletions and removals end in a new merge.
 */
#include "records/clslectures.h"

#include "platform/filesystem.h"
#include "platform/memoryallocator.h"
#include "platform/threadpriority.h"
#include "records/clssession.h"
#include "records/sessionrecord.h"

#include <QDir>
#include <QSet>
#include <QThread>

#include <algorithm>
#include <thread>
#include <vector>

clsLectures::clsLectures(QString classFolder, QObject *parent)
    : QObject(parent)
{
    setClassFolderPath(std::move(classFolder));
}

// The naming thread uses members of this object, and destroying a std::thread that is still
// joinable ends the program, so it is joined before anything goes.
clsLectures::~clsLectures()
{
    // Names not stored yet are given again, the same, at the next load.
    stopStoringNames();
    qDeleteAll(sessionList);
    qDeleteAll(m_deletedSessions);
}

void clsLectures::setClassFolderPath(QString classFolder)
{
    classFolderPath = std::move(classFolder);
    sessionDataPath = classFolderPath + QStringLiteral("/SessionData/");
}

// The reversed name order becomes the order of sessionList, so "newest first" rests on file names
// that sort by time. A deleted record, renamed with an "x" in front, no longer matches the
// pattern.
QStringList clsLectures::recordNames() const
{
    return FileSystem::listFolder(sessionDataPath, {QStringLiteral("L*.xml")}, QDir::Files | QDir::NoDotAndDotDot,
                                  QDir::Name | QDir::Reversed);
}

int clsLectures::numOfSessionFiles()
{
    loadSessionsFinished = false;
    currentSessionFileNumber = 0;
    return QDir(sessionDataPath).exists() ? recordNames().size() : 0;
}

// Leaves m_deletedSessions alone, since a window may still be showing one of those sessions.
void clsLectures::clear()
{
    qDeleteAll(sessionList);
    sessionList.clear();
    uniqueLectureClickerIDList.clear();
    loanClickerMap.clear();
    performanceTotal = 0;
    participationTotal = 0;
}

bool clsLectures::loadSessions(const std::atomic_bool *keepLoading)
{
    // The naming thread could otherwise still be writing to records this load is about to read.
    stopStoringNames();
    m_pendingNames.clear();
    clear();
    loadSessionsFinished = false;
    currentSessionFileNumber = 0;
    // The flag means "keep loading", so false cancels; with a null pointer the load cannot be
    // cancelled.
    const auto cancelled = [keepLoading] { return keepLoading && !keepLoading->load(); };
    if (!QDir(sessionDataPath).exists()) {
        loadSessionsFinished = true;
        return false;
    }
    const QStringList names = recordNames();
    const int count = names.size();

    // Reading, checking and scoring the records is most of the work and each
    // record is independent: workers take them in turn, and hand each
    // session over to the caller's thread, which owns it from then on.
    std::vector<clsSession *> sessions(static_cast<size_t>(count), nullptr);
    // Records deleted since the listing (on another computer, in another
    // window): no session, rather than an unreadable one until the next load.
    std::vector<char> gone(static_cast<size_t>(count), 0);
    QThread *const owner = QThread::currentThread();
    // next++ gives each index to exactly one worker. Each slot of sessions and gone is therefore
    // written by one thread and read only after the joins, without a lock. This needs gone to hold
    // chars: a vector of bool packs its bits, and neighbouring writes would collide.
    std::atomic_int next{0};
    auto work = [&] {
        QByteArray buffer; // one per worker, reused for every record it reads
        MemoryAllocator::preferLargePagesOnThisThread();
        for (int i = next++; i < count; i = next++) {
            // Returning here leaves the slot of the record just taken null and not marked gone,
            // which is how the gathering loop below recognises an incomplete load.
            if (cancelled())
                return;
            const QString &name = names.at(i);
            const QString path = sessionDataPath + name;
            SessionRecord record = m_reader ? m_reader(path, &buffer) : SessionRecord::read(path, &buffer);
            if (record.gone) {
                gone[size_t(i)] = 1;
            } else {
                // Places count from the oldest: of 5 records the newest (i = 0) gets 5 and the
                // oldest (i = 4) gets 1.
                auto *session = new clsSession(count - i, std::move(record), path, classFolderPath, name);
                // A QObject can only be pushed away by the thread it lives in, so the worker that
                // built the session must move it.
                if (QThread::currentThread() != owner)
                    session->moveToThread(owner);
                sessions[size_t(i)] = session;
            }
            // Counts records finished, in whatever order the workers finish them; it is not the
            // index of a record.
            ++currentSessionFileNumber;
        }
    };
    // The caller's thread is a worker too, so one thread fewer is started: 3 records on 16 cores
    // make 3 workers and 2 extra threads. An empty folder still gives 1 worker, whose loop ends at
    // once.
    const int workers = std::max(1, std::min({count, QThread::idealThreadCount(), 8}));
    std::vector<std::thread> threads;
    for (int w = 1; w < workers; ++w)
        threads.emplace_back(work);
    work();
    for (std::thread &thread : threads)
        thread.join();
    bool read = true;
    for (int i = 0; i < count; ++i) {
        clsSession *session = sessions[size_t(i)];
        if (gone[size_t(i)])
            continue;
        read = read && session;
        sessionList.append(session);
        // A damaged record must not pass for a session everybody missed.
        if (session && !session->isLoaded())
            qWarning("Unreadable session record %s: %s", qPrintable(session->filePath),
                     qPrintable(session->loadError()));
    }
    // Shown by their places among the records still there.
    if (read && sessionList.size() < count) {
        // If 1 of 5 listed records is gone, the remaining 4 are renumbered 4 down to 1, leaving no
        // gap where it was.
        for (int i = 0; i < sessionList.size(); ++i)
            sessionList.at(i)->setDefaultSessionName(clsSession::defaultSessionName(sessionList.size() - i));
    }

    // nameSessions and merge use each entry without a null test, so they may run only when every
    // record still there gave a session.
    bool done = read && !cancelled();
    if (done)
        nameSessions();
    // The merge can be cancelled as well, after names were already queued, which is why the
    // clean-up below empties m_pendingNames too.
    if (done)
        done = merge(cancelled);
    // A cancelled load leaves nothing half done behind.
    if (!done) {
        clear();
        m_pendingNames.clear();
    }
    loadSessionsFinished = true;
    return done;
}

void clsLectures::nameSessions()
{
    // The oldest first: a course of unnamed records keeps the names its
    // places gave them, the names its LMS grade items already carry. A name
    // another session holds is skipped, so deleting a session and
    // recording a new one never gives two sessions one grade item. Every
    // load gives the same names until they are stored, on any computer.
    QSet<QString> taken;
    // All stored names are collected before any is given, so an older unnamed session cannot take
    // a name that a newer one holds. Case and surrounding spaces do not make names differ.
    for (const clsSession *session : qAsConst(sessionList)) {
        if (session->hasStoredSessionName())
            taken.insert(session->getSessionName().trimmed().toCaseFolded());
    }
    const int count = sessionList.size();
    for (int i = count - 1; i >= 0; --i) {
        clsSession *session = sessionList.at(i);
        if (!session->needsStoredName())
            continue;
        // The search starts at the session's place from the oldest. With 3 sessions of which the
        // newest already holds default name 2, the oldest gets 1, and the middle one starts at 2,
        // finds it taken and gets 3.
        int n = count - i;
        while (taken.contains(clsSession::defaultSessionName(n).toCaseFolded()))
            ++n;
        const QString name = clsSession::defaultSessionName(n);
        taken.insert(name.toCaseFolded());
        session->setDefaultSessionName(name);
        m_pendingNames.append({session->filePath, name});
    }
}

void clsLectures::storeSessionNames()
{
    // A thread stays joinable after its work is done until it is joined, and assigning to a
    // joinable std::thread would end the program. A second call therefore does nothing.
    if (m_namer.joinable() || m_pendingNames.isEmpty())
        return;
    m_stopNaming = false;
    m_namesStored = 0;
    // The thread works on its own copy, so m_pendingNames is touched only by the thread that owns
    // this object.
    const QVector<PendingName> names = m_pendingNames;
    m_namer = std::thread([this, names] {
        // Behind the interface thread, which is painting what was loaded.
        ThreadPriority::makeCurrentThreadBackground();
        for (const PendingName &pending : names) {
            // Tested between records only: a store under way is completed, so stopStoringNames
            // waits for one record at most.
            if (m_stopNaming)
                return;
            if (clsSession::storeSessionName(pending.path, pending.name) == clsSession::NameStore::Stored)
                ++m_namesStored;
        }
    });
}

int clsLectures::waitForSessionNames()
{
    if (!m_namer.joinable()) {
        for (const PendingName &pending : qAsConst(m_pendingNames)) {
            if (clsSession::storeSessionName(pending.path, pending.name) == clsSession::NameStore::Stored)
                ++m_namesStored;
        }
    } else {
        m_namer.join();
    }
    // Emptied so that a later call, as from each deleteSession, does not write the same names
    // again.
    m_pendingNames.clear();
    return m_namesStored;
}

void clsLectures::stopStoringNames()
{
    if (!m_namer.joinable())
        return;
    // Set before the join, which would otherwise wait for the whole list.
    m_stopNaming = true;
    m_namer.join();
}

// Rebuilds everything from zero instead of adjusting it, so it can follow any change to the
// sessions. When cancelled it leaves partial totals, which loadSessions then clears.
bool clsLectures::merge(const std::function<bool()> &cancelled)
{
    performanceTotal = 0;
    participationTotal = 0;
    uniqueLectureClickerIDList.clear();
    loanClickerMap.clear();
    QSet<QString> seen;
    for (const clsSession *session : qAsConst(sessionList)) {
        performanceTotal += session->getPerformancePoints();
        participationTotal += session->getParticipationPoints();
        QStringList keys = session->clickerScores.keys();
        // A QHash gives its keys in no fixed order; sorting them makes the list of remotes come
        // out the same at each load.
        std::sort(keys.begin(), keys.end());
        for (const QString &key : keys) {
            if (!seen.contains(key)) {
                seen.insert(key);
                uniqueLectureClickerIDList.append(key);
            }
        }
        const QHash<QString, QString> loans = session->getLoanClicker();
        for (auto it = loans.cbegin(); it != loans.cend(); ++it)
            loanClickerMap.insert(it.key(), it.value());
        if (cancelled && cancelled())
            return false;
    }
    return true;
}

// The ID is turned into the key form the scores are stored under before the lookup. A session
// without the remote, or a result without the key, adds 0.
double clsLectures::sum(const QString &clickerId, const QString &key) const
{
    double total = 0;
    const bool everyone = clickerId.trimmed().isEmpty();
    const QString remote = SessionRecord::remoteKey(clickerId);
    for (const clsSession *session : sessionList) {
        if (everyone) {
            for (const QHash<QString, double> &result : session->clickerScores)
                total += result.value(key);
            continue;
        }
        const auto found = session->clickerScores.constFind(remote);
        if (found != session->clickerScores.cend())
            total += found.value().value(key);
    }
    return total;
}

double clsLectures::getParticipant_CourseTotal(const QString &clickerId) const
{
    return sum(clickerId, clsSession::student_Score);
}

double clsLectures::getParticipant_PartipationTotal(const QString &clickerId) const
{
    return sum(clickerId, clsSession::student_PartPoints);
}

double clsLectures::getParticipant_PerformanceTotal(const QString &clickerId) const
{
    return sum(clickerId, clsSession::student_PerfPoints);
}

// 30 points earned of 40 possible give 75; without points possible the result is 0 instead of a
// division by zero.
double clsLectures::getParticipant_CourseAverageTotal(const QString &clickerId) const
{
    const double total = getParticipant_CourseTotal(clickerId);
    const double possible = getPointsPossible_forCourse();
    return total > 0 && possible > 0 ? total / possible * 100.0 : 0;
}

// Divides by the remotes that scored in any session, so a remote missing from some sessions lowers
// the average. Two remotes with 12 and 6 points give 9.
double clsLectures::getAveragePerformanceTotal_forCourse() const
{
    const double total = getParticipant_PerformanceTotal(QString());
    const int remotes = uniqueLectureClickerIDList.size();
    return total > 0 && remotes > 0 ? total / remotes : 0;
}

double clsLectures::getAverageParticipationTotal_forCourse() const
{
    const double total = getParticipant_PartipationTotal(QString());
    const int remotes = uniqueLectureClickerIDList.size();
    return total > 0 && remotes > 0 ? total / remotes : 0;
}

double clsLectures::getPerformanceToalPercentage_forCourse() const
{
    return performanceTotal > 0 ? getAveragePerformanceTotal_forCourse() / performanceTotal * 100.0 : 0;
}

double clsLectures::getParticipationTotalPercentage_forCourse() const
{
    return participationTotal > 0 ? getAverageParticipationTotal_forCourse() / participationTotal * 100.0 : 0;
}

// Weighs both kinds by their points and is not the mean of the two percentages: averages of 9 of
// 12 and 1 of 4 give 10 of 16, or 62.5, where the mean of 75 and 25 would be 50.
double clsLectures::getCourseTotalPercentage_forCourse() const
{
    const double averages = getAverageParticipationTotal_forCourse() + getAveragePerformanceTotal_forCourse();
    const double possible = getPointsPossible_forCourse();
    return averages > 0 && possible > 0 ? averages / possible * 100.0 : 0;
}

double clsLectures::getAveragePoints_forCourse() const
{
    return getAveragePerformanceTotal_forCourse() + getAverageParticipationTotal_forCourse();
}

bool clsLectures::isClickerNotLoaned(const QString &clickerId) const
{
    for (const clsSession *session : sessionList) {
        if (session->isClickerNotLoaned(clickerId))
            return true;
    }
    return false;
}

bool clsLectures::deleteSession(int position)
{
    if (position < 0 || position >= sessionList.size())
        return true;
    // Every name this load gave goes into its record first: once a record
    // is gone the later ones' places change, and a restored record keeps
    // its name.
    waitForSessionNames();
    clsSession *session = sessionList.at(position);
    // The record is renamed before the list changes, so on failure the list and totals still match
    // the folder.
    if (!session->deleteSession())
        return false;
    m_deletedSessions.append(sessionList.takeAt(position));
    merge();
    return true;
}

bool clsLectures::removeStudentLoan(const QString &student, QString *failedRecord)
{
    // The empty remote ID stands for all of the student's loans.
    return removeStudentLoan(student, QString(), failedRecord);
}

bool clsLectures::removeStudentLoan(const QString &student, const QString &clickerId,
                                    QString *failedRecord)
{
    // An unreadable record holds nothing to remove, and is never written.
    for (clsSession *session : sessionList) {
        if (session->isLoaded() && !session->removeStudentLoanInfo(student, clickerId)) {
            if (failedRecord)
                *failedRecord = session->filePath;
            // Sessions before the failing one have already been changed and stay so; the totals
            // and loans must follow them even though the call fails.
            merge();
            return false;
        }
    }
    merge();
    return true;
}

// Works like removeStudentLoan: unreadable records are skipped, and sessions handled before a
// failure keep their change, so both ways out merge again.
bool clsLectures::removeClickerID(const QString &clickerId, QString *failedRecord)
{
    for (clsSession *session : sessionList) {
        if (session->isLoaded() && !session->removeClicker(clickerId)) {
            if (failedRecord)
                *failedRecord = session->filePath;
            merge();
            return false;
        }
    }
    merge();
    return true;
}
