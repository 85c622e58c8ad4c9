/*
 * Configures the inherited header parser for comma-separated lines with a combined name cell.
 */
#include "roster/rostercanvas.h"

RosterCanvas::RosterCanvas(IRoster *parent)
    : RosterHeaderColumns(QLatin1Char(','), parent)
{
    addColumn(NameCell, {QStringLiteral("Student")}, Qt::CaseInsensitive);
    addColumn(PreferredId, {QStringLiteral("SIS User ID")}, Qt::CaseInsensitive);
    // Unlike the other titles here, this one must match in case.
    addColumn(StudentId, {QStringLiteral("SIS Login ID")});
    addColumn(Fourth, {QStringLiteral("ID")}, Qt::CaseInsensitive);
    setSkipBlankLedLines();
}
