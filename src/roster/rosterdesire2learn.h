#pragma once

#include "roster/rosterheadercolumns.h"

// The Desire2Learn grades export: "Last Name", "First Name" and "Username"
// columns; three entries per student.
class RosterDesire2Learn : public RosterHeaderColumns
{
public:
    explicit RosterDesire2Learn(IRoster *parent = nullptr);
};
