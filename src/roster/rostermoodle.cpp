/*
 * Configures the inherited header parser for tab-separated lines.
 */
#include "roster/rostermoodle.h"

RosterMoodle::RosterMoodle(IRoster *parent)
    : RosterHeaderColumns(QLatin1Char('\t'), parent)
{
    // Either title fills the surname; if a header has both, the later column wins.
    addColumn(Surname, {QStringLiteral("Surname"), QStringLiteral("Lastname")});
    addColumn(FirstName, {QStringLiteral("First name")});
    addColumn(StudentId, {QStringLiteral("Email address")});
    addColumn(Fourth, {QStringLiteral("Internal ID")});
}
