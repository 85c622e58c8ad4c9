#pragma once

#include <QMap>
#include <QString>
#include <QStringList>

// One roster row as the gradebook shows it: the student ID as the roster
// spells it, first name, surname, and two texts the gradebook leaves empty.
struct StudentInfo
{
    QString studentId;
    QString firstName;
    QString surname;
    QString extra1;
    QString extra2;
};

// What a completed gradebook load knows of the course's students, read by the
// registration sync, the reports and the LMS code without a window. A load
// builds a whole new snapshot and swaps it in only once it completed, so a
// cancelled load leaves the previous one untouched.
//
// The two static maps between a student's official ID (lower-cased) and the
// student's internal id in the LMS are process-wide: install() replaces them
// from a completed load; the Moodle and Sakai roster downloads replace them,
// and score uploads read them. Main thread only, no lock.
struct StudentIdMaps
{
    static QMap<QString, QString> studentOfficialIDToInternalIDMap;
    static QMap<QString, QString> studentInternalIDToOfficialIDMap;

    // Table row to the roster student shown there.
    QMap<int, StudentInfo> studentRoster;
    // Lower-cased student ID to the remotes registered to the student (only
    // students with at least one).
    QMap<QString, QStringList> studentClickerIDList;
    // Student recorded with a loan to the remotes lent (without "#").
    QMap<QString, QStringList> studentLoanClickerIDListMap;
    // "first last" lower-cased to the lower-cased IDs of that name, each once.
    QMap<QString, QStringList> studentFirstLastNameToStudentIDListMap;
    QMap<QString, bool> studentFirstNameMap;
    QMap<QString, bool> studentLastNameMap;
    // Remotes that voted unregistered, ascending, as the records spell them.
    QStringList unregisteredClickerIDList;
    // Per roster row: "surname, first (id)".
    QStringList studentDisplayNameList;
    // The LMS maps this snapshot was built with.
    QMap<QString, QString> officialToInternal;
    QMap<QString, QString> internalToOfficial;

    // Replaces the process-wide maps with this snapshot's.
    void install() const;
};
