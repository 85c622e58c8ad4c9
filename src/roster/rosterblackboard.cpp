#include "roster/rosterblackboard.h"

#include "roster/rostercsv.h"

#include <QRegularExpression>
#include <QCoreApplication>

namespace {

// Compiled once for every parser: one is made for each roster read.
const QRegularExpression &olderLine()
{
    static const QRegularExpression pattern(QStringLiteral("^(.+),\\s*(.+?)\\s*\\(\\s*([^()]+?)\\s*\\).*$"));
    return pattern;
}

} // namespace

RosterBlackBoard::RosterBlackBoard(IRoster *parent)
    : RosterHeaderColumns(QLatin1Char(','), parent)
{
    addColumn(Surname, {QStringLiteral("Last Name")});
    addColumn(FirstName, {QStringLiteral("First Name")});
    addColumn(StudentId, {QStringLiteral("Username")});
    setHeaderIsFirstLine();
}

QStringList RosterBlackBoard::parseLine(const QString &line)
{
    m_problem.clear();
    if (!m_firstLine) {
        m_firstLine = true;
        // A header whose column titles hold parentheses must not pass for an
        // older line.
        bool namesUsername = false;
        for (const QString &cell : RosterCsv::split(line, QLatin1Char(',')))
            namesUsername = namesUsername || cell.trimmed() == QLatin1String("Username");
        m_olderForm = !namesUsername && olderLine().match(line).hasMatch();
        if (!m_olderForm)
            return parseHeader(line);
        // The older form has no header: its first line is a student too.
    } else if (!m_olderForm) {
        return parseData(line);
    }
    const QRegularExpressionMatch m = olderLine().match(line);
    if (!m.hasMatch()) {
        m_problem = QCoreApplication::translate("IRoster", "not of the form \"Surname, First (ID)\"");
        return {};
    }
    return {m.captured(1).trimmed(), m.captured(2).trimmed(), m.captured(3).trimmed()};
}
