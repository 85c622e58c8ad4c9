#pragma once

#include "roster/rosterheadercolumns.h"

// The Moodle roster, tab-separated: "Surname" (or "Lastname"), "First name",
// "Email address" as student ID and "Internal ID" as fourth field.
class RosterMoodle : public RosterHeaderColumns
{
public:
    explicit RosterMoodle(IRoster *parent = nullptr);
};
