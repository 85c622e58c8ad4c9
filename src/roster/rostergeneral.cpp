/*
 * Parses lines whose fields have fixed positions, so no header and no earlier line matters.
 * Comments and blank lines give an empty list with no problem text, while malformed student lines
 * also set m_problem.
 */
#include "roster/rostergeneral.h"

#include "roster/rostercsv.h"

#include <QCoreApplication>

RosterGeneral::RosterGeneral(IRoster *parent)
    : IRoster(parent)
{
}

QStringList RosterGeneral::parseLine(const QString &line)
{
    m_problem.clear();
    if (line.startsWith(QLatin1Char('!')) || line.trimmed().isEmpty())
        return {};
    bool complete = true;
    const QStringList fields = RosterCsv::split(line, QLatin1Char(','), &complete);
    if (!complete) {
        m_problem = QCoreApplication::translate("IRoster", "a quoted field is not closed");
        return {};
    }
    if (fields.size() < 3) {
        m_problem = QCoreApplication::translate("IRoster", "fewer than three fields");
        return {};
    }
    // The ID is the only field that must be filled; empty names pass.
    if (fields.at(2).trimmed().isEmpty()) {
        m_problem = QCoreApplication::translate("IRoster", "no student ID");
        return {};
    }
    return fields;
}
