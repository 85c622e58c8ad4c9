/*
 * Configures the inherited header parser for comma-separated lines with a combined name cell.
 */
#include "roster/rostersakai.h"

RosterSakai::RosterSakai(IRoster *parent)
    : RosterHeaderColumns(QLatin1Char(','), parent)
{
    addColumn(NameCell, {QStringLiteral("Student Name")});
    addColumn(StudentId, {QStringLiteral("Student ID")});
    addColumn(Fourth, {QStringLiteral("Internal ID")});
}
