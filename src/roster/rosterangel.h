#pragma once

#include "roster/rosterheadercolumns.h"

// The Angel gradebook export: a "Name" column holding "Surname, First" and a
// "Login Name" column with the student ID; three entries per student.
class RosterAngel : public RosterHeaderColumns
{
public:
    explicit RosterAngel(IRoster *parent = nullptr);
};
