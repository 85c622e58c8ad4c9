/*
 * Holds one student's ID list plus two queues of changes, and replays the queues against the
 * registration file on save. add and removeAt touch only memory. save works from the front of each
 * queue and drops an entry once its writes have succeeded, so a call after a failure resumes at
 * the entry that failed.
 */
#include "gradebook/studentregistrationedit.h"

#include "records/clslectures.h"
#include "registration/remoteidfilehandler.h"

#include <QCoreApplication>
#include <QFileInfo>

StudentRegistrationEdit::StudentRegistrationEdit(const StudentInfo &student,
                                                 RemoteIDFileHandler *registrations,
                                                 clsLectures *lectures)
    : m_student(student)
    , m_registrations(registrations)
    , m_lectures(lectures)
{
    if (m_registrations)
        m_registrations->checkStudentAlreadyHasRemote(studentKey(), m_listed);
}

bool StudentRegistrationEdit::isAssigned(const QString &id) const
{
    // The own list comes first because a pending addition is not in the file yet. An ID removed
    // here but not saved is still registered there, so it still counts as assigned.
    if (m_listed.contains(id))
        return true;
    if (!m_registrations)
        return false;
    bool sameStudent = false;
    CardData owner;
    return m_registrations->ifClickerIDAlreadyRegistered(id, studentKey(), sameStudent, owner);
}

void StudentRegistrationEdit::add(const QString &id)
{
    m_listed << id;
    m_added << id;
}

bool StudentRegistrationEdit::removeAt(int row)
{
    if (row < 0 || row >= m_listed.size())
        return false;
    // A pending addition that is removed again stays in m_added and also joins m_removed; save
    // then appends its line and deletes it, which works only because additions go first.
    m_removed << m_listed.takeAt(row);
    return true;
}

bool StudentRegistrationEdit::save(const QString &coursePath, QString *error)
{
    m_changesSaved = false;
    if ((!m_added.isEmpty() || !m_removed.isEmpty()) && !m_registrations) {
        if (error)
            *error = QCoreApplication::translate("StudentDetails", "The registrations are not loaded.");
        return false;
    }
    while (!m_added.isEmpty()) {
        if (!m_registrations->appendRemoteID(coursePath, m_added.first(), studentKey(), error))
            return false;
        m_added.removeFirst();
        m_changesSaved = true;
    }
    while (!m_removed.isEmpty()) {
        const QString id = m_removed.first();
        if (!m_registrations->deleteExistingRemoteID(coursePath, id, studentKey(), error))
            return false;
        // Set before the loans are tried: the registration line is already gone even if they fail.
        m_changesSaved = true;
        // Only this remote's loans to the student: the student may still
        // hold other remotes lent in the same sessions.
        QString record;
        // Loans are looked up by the trimmed ID in its own case, not by the lower-cased key.
        if (m_lectures && !m_lectures->removeStudentLoan(m_student.studentId.trimmed(), id, &record)) {
            if (error)
                *error = QCoreApplication::translate("StudentDetails", "The session record %1 could not be written.")
                             .arg(QFileInfo(record).fileName());
            return false;
        }
        m_removed.removeFirst();
    }
    return true;
}

LMSManagement::DeleteResult StudentRegistrationEdit::deleteFromRoster(const QString &coursePath,
                                                                      LMSManagement::LMSType type) const
{
    return LMSManagement::deleteStudentFromRoster(coursePath, m_student.studentId, m_student.surname,
                                                  m_student.firstName, type);
}
