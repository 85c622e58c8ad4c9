/*
 * Looks up the IDs that voted at the registration service, one at a time, and writes the matches
 * to the course. start() takes the course data and queues the first lookup; each result is counted
 * and, if it succeeded, matched, and then queues the next until the list ends, lookups fail too
 * often in a row or a write fails. The run number and the running and waiting flags keep leftovers
 * of a cancelled run from acting. The counters and ID lists of the run feed the report texts.
 */
#include "roster/registrationsync.h"

#include "roster/clsregistrationdownload.h"
#include "roster/lmsentry.h"

#include <QTimer>

namespace {
// Eleven IDs give the first ten and an ellipsis; exactly ten are shown without one.
QString listed(const QStringList &ids)
{
    const int shown = 10;
    QString text = QStringList(ids.mid(0, shown)).join(QStringLiteral(", "));
    if (ids.size() > shown)
        text += QStringLiteral(", …");
    return text;
}
}

void addRosterStudents(RegistrationCourseData &data, const QList<LMSEntry> &roster)
{
    for (const LMSEntry &e : roster) {
        const QString id = e.nickname.toLower();
        data.studentIDs.insert(id);
        QStringList &ids = data.firstLastNames[(e.name + QLatin1Char(' ') + e.surname).toLower()];
        // A student listed twice under one ID stays a single entry, so match() can register
        // without asking. Two namesakes with different IDs give two entries, which leads to a
        // question.
        if (!ids.contains(id))
            ids << id;
        data.firstNames.insert(e.name.toLower());
        data.lastNames.insert(e.surname.toLower());
    }
}

RegistrationSync::RegistrationSync(ClsRegistrationDownload *downloader, IRegistrationCourse *course,
                                   IRegistrationMatcher *matcher, QObject *parent)
    : QObject(parent)
    , m_downloader(downloader)
    , m_course(course)
    , m_matcher(matcher)
{
    connect(m_downloader, &ClsRegistrationDownload::downloadRegistrationDone, this,
            &RegistrationSync::downloadRegistrationDone);
}

bool RegistrationSync::start()
{
    if (!m_course || !m_course->checkRosterFile())
        return false;
    // Comes after the roster check, so a start that is turned down leaves a run in progress alone,
    // and before the state below is overwritten.
    cancel();
    ++m_run;
    m_data = m_course->registrationData();
    m_nextID = 0;
    m_currentID.clear();
    m_handledCount = 0;
    m_updatedCount = 0;
    m_failuresInARow = 0;
    m_totalCount = m_data.clickerIDs.size();
    m_failedIDs.clear();
    m_skippedIDs.clear();
    m_refused.clear();
    m_syncFinished = false;
    m_serviceSilent = false;
    m_writeFailed = false;
    m_running = true;
    if (m_matcher)
        m_matcher->clearIgnoreAll();
    // Without IDs, finished() is emitted before start() returns, so a caller must be ready for it
    // by then.
    if (m_totalCount == 0)
        stop(true);
    else
        scheduleNext();
    return true;
}

// Ends the run without emitting finished(); a caller that waits for that signal has to deal with
// the cancel itself.
void RegistrationSync::cancel()
{
    if (!m_running)
        return;
    m_running = false;
    ++m_run;
    if (m_waiting) {
        // Cleared before the abort, so that a done signal sent during it is not taken for a
        // result.
        m_waiting = false;
        m_downloader->abortDownload();
    }
}

void RegistrationSync::scheduleNext()
{
    // The number is captured by value: a step queued in run 4 finds another number after a restart
    // and does nothing. The zero timer also returns to the event loop between lookups, so a long
    // ID list does not build up nested calls.
    const quint64 run = m_run;
    QTimer::singleShot(0, this, [this, run] {
        if (run == m_run && m_running)
            lookUpNext();
    });
}

void RegistrationSync::lookUpNext()
{
    if (m_nextID >= m_data.clickerIDs.size()) {
        stop(true);
        return;
    }
    m_currentID = m_data.clickerIDs.at(m_nextID++);
    m_currentID.remove(QLatin1Char('#'));
    // Set before the request, because a result delivered within the call would otherwise be
    // dropped as not awaited.
    m_waiting = true;
    m_downloader->downloadRegistration(m_currentID);
}

void RegistrationSync::downloadRegistrationDone(int result)
{
    if (!m_running || !m_waiting)
        return;
    m_waiting = false;
    ++m_handledCount;
    if (result == ClsRegistrationDownload::Done) {
        // An answer breaks the row of failures even if it matches no student.
        m_failuresInARow = 0;
        match(m_downloader->getClickerIDs(), m_downloader->getStudentIDs(), m_downloader->getLastNames(),
              m_downloader->getFirstNames());
    } else if (result == ClsRegistrationDownload::NotAnId) {
        // Neither counts as a failure nor breaks a row of them: failure, skipped ID, failure makes
        // two in a row.
        m_skippedIDs << m_currentID;
    } else {
        m_failedIDs << m_currentID;
        if (++m_failuresInARow >= maxFailuresInARow)
            m_serviceSilent = true;
    }
    emit progressChanged(m_handledCount, m_totalCount);
    if (!m_running)
        return; // cancelled from the matching dialog's nested loop
    if (m_serviceSilent || m_writeFailed)
        stop(false);
    else
        scheduleNext();
}

// The four lists run in parallel and must be equally long. Each rule is tried on all registrations
// before the next, weaker one, so a known student ID in the second entry beats a matching name in
// the first. At most one registration is handled per lookup.
void RegistrationSync::match(const QStringList &clickerIDs, const QStringList &studentIDs,
                             const QStringList &lastNames, const QStringList &firstNames)
{
    const int n = clickerIDs.size();
    for (int k = 0; k < n; ++k) {
        const QString student = studentIDs.at(k).toLower();
        if (m_data.studentIDs.contains(student)) {
            registerMatch(clickerIDs.at(k), student);
            return;
        }
    }
    for (int k = 0; k < n; ++k) {
        const QString fullName = (firstNames.at(k) + QLatin1Char(' ') + lastNames.at(k)).toLower();
        const auto it = m_data.firstLastNames.constFind(fullName);
        if (it == m_data.firstLastNames.constEnd())
            continue;
        if (it->size() == 1)
            registerMatch(clickerIDs.at(k), it->first());
        else
            ask(clickerIDs.at(k), studentIDs.at(k), lastNames.at(k), firstNames.at(k));
        // Leaves even if the instructor picked nobody; the weaker rule below would only ask about
        // the same lookup again.
        return;
    }
    for (int k = 0; k < n; ++k) {
        if (m_data.firstNames.contains(firstNames.at(k).toLower())
            || m_data.lastNames.contains(lastNames.at(k).toLower())) {
            ask(clickerIDs.at(k), studentIDs.at(k), lastNames.at(k), firstNames.at(k));
            return;
        }
    }
}

void RegistrationSync::ask(const QString &clickerID, const QString &studentID, const QString &lastName,
                           const QString &firstName)
{
    if (!m_matcher || m_matcher->isIgnoreAll())
        return;
    QString chosen;
    // The run can be cancelled while the question is open, so m_running has to be read after the
    // answer. The choice comes in roster letter case and is lowered for the comparison in
    // registerMatch().
    if (m_matcher->askMatch(clickerID, studentID, lastName, firstName, &chosen) && m_running)
        registerMatch(clickerID, chosen.toLower());
}

void RegistrationSync::registerMatch(const QString &remoteID, const QString &studentID)
{
    const auto it = m_data.clickerIDMap.constFind(remoteID);
    // A remote that already belongs to this student is neither written nor counted as updated.
    if (it != m_data.clickerIDMap.constEnd() && it->toLower() == studentID)
        return;
    // Refused is the starting value, so IDs that fail the check below are reported like those the
    // course itself turns down.
    IRegistrationCourse::WriteResult result = IRegistrationCourse::WriteResult::Refused;
    if (ClsRegistrationDownload::isSafeFieldValue(remoteID) && ClsRegistrationDownload::isSafeFieldValue(studentID)
        && !remoteID.isEmpty() && !studentID.isEmpty())
        result = m_course->updateRemoteIDFile(remoteID, studentID);
    switch (result) {
    case IRegistrationCourse::WriteResult::Written:
        ++m_updatedCount;
        break;
    case IRegistrationCourse::WriteResult::Refused:
        m_refused << remoteID + QStringLiteral(", ") + studentID;
        break;
    case IRegistrationCourse::WriteResult::Failed:
        // Only noted here; downloadRegistrationDone() ends the run once match() has returned.
        m_writeFailed = true;
        break;
    }
}

void RegistrationSync::stop(bool finishedAll)
{
    // Both flags are set before the signal, so a receiver can read the end text or start a new run
    // at once.
    m_running = false;
    m_syncFinished = finishedAll;
    emit finished();
}

QString RegistrationSync::progressText() const
{
    return tr("Student %1 of %2").arg(m_handledCount).arg(m_totalCount);
}

QString RegistrationSync::endText() const
{
    // Only failed lookups make a full run end "with errors". Skipped and refused IDs leave it
    // "complete" and appear in failureText() alone.
    if (m_syncFinished && m_failedIDs.isEmpty())
        return tr("Synchronization complete. %n registrations were updated.", nullptr, m_updatedCount);
    if (m_syncFinished)
        return tr("Synchronization finished with errors. %n registrations were updated.", nullptr, m_updatedCount);
    return tr("Synchronization stopped. %n registrations were updated.", nullptr, m_updatedCount);
}

QString RegistrationSync::failureText() const
{
    QStringList parts;
    if (m_writeFailed)
        parts << tr("Error writing to disk");
    // The counter still holds the value that stopped the run, as only the next start() resets it.
    if (m_serviceSilent)
        parts << tr("The registration service failed %1 lookups in a row, so the synchronization stopped.")
                     .arg(m_failuresInARow);
    if (m_failedIDs.size() == 1)
        parts << tr("Failed to get student registration for Tallyvox ID %1.").arg(m_failedIDs.first());
    else if (m_failedIDs.size() > 1)
        parts << tr("Failed to get student registration for %1 of %2 Tallyvox IDs: %3.")
                     .arg(m_failedIDs.size())
                     .arg(m_totalCount)
                     .arg(listed(m_failedIDs));
    if (!m_skippedIDs.isEmpty())
        parts << tr("%1 IDs are neither a remote nor a Mobivox ID and were skipped: %2.")
                     .arg(m_skippedIDs.size())
                     .arg(listed(m_skippedIDs));
    if (!m_refused.isEmpty())
        parts << tr("%1 registrations hold IDs that cannot be registered and were not written: %2.")
                     .arg(m_refused.size())
                     .arg(listed(m_refused));
    // Several parts can apply at once and are set apart by a blank line; with none the text is
    // empty.
    return parts.join(QStringLiteral("\n\n"));
}
