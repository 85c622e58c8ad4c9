#pragma once

#include "registration/irosterstudents.h"

// Reads a course's roster file of its LMS type through the roster
// subsystem's parsers (the General "roster.txt" and every LMS export
// format). Main thread.
class RosterFileStudents : public IRosterStudents
{
public:
    RosterStudents studentsOf(const QString &coursePath, unsigned int lmsType) override;
};
