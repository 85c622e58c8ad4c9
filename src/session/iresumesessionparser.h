#pragma once

#include <QMap>
#include <QString>

// What the start window asks of the session resume: rebuild the running class
// session from the newest record of a course. Main thread only.
class IResumeSessionParser
{
public:
    virtual ~IResumeSessionParser() = default;

    // Loads the newest session record of coursePath's "SessionData" into the
    // running class session and fills loans (remote ID to student) with its
    // lent remotes. False when the course has no record to resume.
    virtual bool checkForResumeFromXML(QString coursePath, QMap<QString, QString> &loans) = 0;
    // True when the last checkForResumeFromXML failed on a newest record that
    // is there but cannot be read (damaged or refused), not on a missing one.
    virtual bool lastRecordDamaged() const = 0;
    // Resets the parser's internal counter.
    virtual void cleanInternalState() = 0;
};
