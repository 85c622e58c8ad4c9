#pragma once

#include "roster/rosterheadercolumns.h"

// A class list: "Last Name", "First Name" and "User ID" columns. No LMS type
// selects it.
class RosterClass : public RosterHeaderColumns
{
public:
    explicit RosterClass(IRoster *parent = nullptr);
};
