#pragma once

#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>

// What the registration synchronisation reads of the loaded course, taken
// once at the start of a run.
struct RegistrationCourseData
{
    QStringList clickerIDs;                    // every ID that voted, each once
    QSet<QString> studentIDs;                  // roster student IDs, lower case
    QMap<QString, QStringList> firstLastNames; // "first last", lower case, to student IDs
    QSet<QString> firstNames;                  // lower case
    QSet<QString> lastNames;                   // lower case
    QMap<QString, QString> clickerIDMap;       // remote ID without "#" to student ID, lower case
};

// The course side of the registration synchronisation: the gradebook's
// loaded course. Main thread.
class IRegistrationCourse
{
public:
    virtual ~IRegistrationCourse() = default;
    // False after telling the instructor that the roster file is missing,
    // or when the course could not be loaded (its load was cancelled).
    virtual bool checkRosterFile() = 0;
    virtual RegistrationCourseData registrationData() = 0;
    enum class WriteResult {
        Written,
        Refused, // IDs the registration file cannot hold; nothing written
        Failed   // the file could not be replaced; it is unchanged
    };
    // Registers the remote (without "#") to the student in the course's
    // registration file, replacing its earlier owner.
    virtual WriteResult updateRemoteIDFile(const QString &remoteID, const QString &studentID) = 0;
};

// The instructor's choice for a registration that resembles roster students
// without naming exactly one: the matching dialog.
class IRegistrationMatcher
{
public:
    virtual ~IRegistrationMatcher() = default;
    // While set, no registration is shown until the next run.
    virtual bool isIgnoreAll() const = 0;
    virtual void clearIgnoreAll() = 0;
    // Shows the registration; true with *studentID (roster letter case) when
    // the instructor picked a student.
    virtual bool askMatch(const QString &clickerID, const QString &registeredStudentID,
                          const QString &lastName, const QString &firstName, QString *studentID) = 0;
};
