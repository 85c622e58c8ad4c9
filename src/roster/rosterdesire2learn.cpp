/*
 * Configures the inherited header parser for comma-separated lines with case-sensitive titles and
 * separate name columns.
 */
#include "roster/rosterdesire2learn.h"

RosterDesire2Learn::RosterDesire2Learn(IRoster *parent)
    : RosterHeaderColumns(QLatin1Char(','), parent)
{
    addColumn(Surname, {QStringLiteral("Last Name")});
    addColumn(FirstName, {QStringLiteral("First Name")});
    addColumn(StudentId, {QStringLiteral("Username")});
}
