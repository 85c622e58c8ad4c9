#pragma once

#include "roster/rosterheadercolumns.h"

// The Sakai gradebook export: "Student ID", a "Student Name" column holding
// "Surname, First", and "Internal ID" as fourth field.
class RosterSakai : public RosterHeaderColumns
{
public:
    explicit RosterSakai(IRoster *parent = nullptr);
};
