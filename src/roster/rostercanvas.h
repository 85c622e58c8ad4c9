#pragma once

#include "roster/rosterheadercolumns.h"

// The Canvas roster: a "Student" column holding "Surname, First", the student
// ID from "SIS User ID" when filled, else from "SIS Login ID", and the Canvas
// "ID" as fourth field. The "Points Possible" line under the header starts with
// a blank and is no student.
class RosterCanvas : public RosterHeaderColumns
{
public:
    explicit RosterCanvas(IRoster *parent = nullptr);
};
