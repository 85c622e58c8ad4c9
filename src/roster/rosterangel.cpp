/*
 * Sets up the inherited header parser for comma-separated lines with one combined name cell.
 */
#include "roster/rosterangel.h"

RosterAngel::RosterAngel(IRoster *parent)
    : RosterHeaderColumns(QLatin1Char(','), parent)
{
    addColumn(NameCell, {QStringLiteral("Name")});
    addColumn(StudentId, {QStringLiteral("Login Name")});
}
