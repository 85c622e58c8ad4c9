/*
 * Configures the inherited header parser for comma-separated lines with surname and first name in
 * separate columns.
 */
#include "roster/rosterclass.h"

RosterClass::RosterClass(IRoster *parent)
    : RosterHeaderColumns(QLatin1Char(','), parent)
{
    addColumn(Surname, {QStringLiteral("Last Name")});
    addColumn(FirstName, {QStringLiteral("First Name")});
    addColumn(StudentId, {QStringLiteral("User ID")});
}
