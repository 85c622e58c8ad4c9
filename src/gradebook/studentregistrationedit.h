#pragma once

#include "registration/studentidmaps.h"
#include "roster/lmsmanagement.h"

#include <QString>
#include <QStringList>

class clsLectures;
class RemoteIDFileHandler;

// The student details dialog without a window: the IDs listed for one roster
// student, and the additions and removals that wait for Save. Nothing is
// written before save(); save() writes the additions, then the removals, each
// through the registration file's own writer, and stops at the first write
// that fails, keeping what is still pending. Main thread only.
class StudentRegistrationEdit
{
public:
    // registrations and lectures are the gradebook's (not owned; either may
    // be null, which leaves the list empty or the loans alone).
    StudentRegistrationEdit(const StudentInfo &student, RemoteIDFileHandler *registrations,
                            clsLectures *lectures);

    const StudentInfo &student() const { return m_student; }
    // The student ID as the registration file keys it (lower case).
    QString studentKey() const { return m_student.studentId.toLower(); }

    // Registered IDs in file order, then the ones added here.
    const QStringList &listed() const { return m_listed; }
    // True when the list holds the ID, or the course registers it to any
    // student (this one included).
    bool isAssigned(const QString &id) const;
    void add(const QString &id);
    // Takes the entry at row off the list; false when there is none.
    bool removeAt(int row);

    const QStringList &pendingAdded() const { return m_added; }
    const QStringList &pendingRemoved() const { return m_removed; }

    // False, with the reason in *error (may be null), at the first write that
    // failed; changesSaved() tells whether anything was written before it.
    bool save(const QString &coursePath, QString *error = nullptr);
    bool changesSaved() const { return m_changesSaved; }

    // The student's line leaves a General roster (the registration lines
    // stay); any other type is left alone.
    LMSManagement::DeleteResult deleteFromRoster(const QString &coursePath,
                                                 LMSManagement::LMSType type) const;

private:
    StudentInfo m_student;
    RemoteIDFileHandler *m_registrations;
    clsLectures *m_lectures;
    QStringList m_listed;
    QStringList m_added;
    QStringList m_removed;
    bool m_changesSaved = false;
};
