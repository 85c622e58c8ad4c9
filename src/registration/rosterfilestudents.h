#pragma once

#include "registration/irosterstudents.h"

// Reads a course's roster file: the General roster ("roster.txt": surname,
// first name, student ID and optional further fields, comma-separated, "!"
// starting a comment line). The other LMS export formats are read by the
// roster subsystem's parsers; until they plug in here, their rosters read
// as empty (a log line says so). Main thread.
class RosterFileStudents : public IRosterStudents
{
public:
    RosterStudents studentsOf(const QString &coursePath, unsigned int lmsType) override;

    // One General roster line; false for a comment or fewer than three fields.
    static bool parseGeneralLine(const QString &line, CardData *student);
};
