#pragma once

#include "registration/carddata.h"

#include <QList>
#include <QString>

// A course's roster as the registration side needs it: its students, in the
// roster file's order. The roster subsystem implements it over its parsers.
struct RosterStudents
{
    // False when the course's roster file of its LMS type is missing.
    bool found = true;
    QString fileName; // the roster file's name, for "File %1 not found"
    QList<CardData> students;
};

class IRosterStudents
{
public:
    virtual ~IRosterStudents() = default;
    // The roster of the course at coursePath, kept in the file of LMS type
    // lmsType (1 General ... 7 Sakai). Main thread.
    virtual RosterStudents studentsOf(const QString &coursePath, unsigned int lmsType) = 0;
};
