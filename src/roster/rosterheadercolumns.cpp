/*
 * Turns separated lines into surname, first name, ID and an optional fourth field, using column
 * positions learnt from a header. Titles are registered by role before the first line is parsed;
 * parseHeader then stores the positions and parseData applies them to later lines. The header is
 * kept for the object's lifetime, so each file needs its own parser.
 */
#include "roster/rosterheadercolumns.h"

#include "roster/rostercsv.h"

#include <QCoreApplication>

RosterHeaderColumns::RosterHeaderColumns(QChar separator, IRoster *parent)
    : IRoster(parent)
    , m_separator(separator)
    , m_columns(RoleCount)
{
}

void RosterHeaderColumns::addColumn(Role role, const QStringList &names, Qt::CaseSensitivity cs)
{
    // The table is indexed by role, so a second call for the same role replaces its titles.
    Column &c = m_columns[role];
    c.names = names;
    c.cs = cs;
    c.wanted = true;
}

QStringList RosterHeaderColumns::parseLine(const QString &line)
{
    m_problem.clear();
    if (!m_header)
        return parseHeader(line);
    return parseData(line);
}

QStringList RosterHeaderColumns::parseHeader(const QString &line)
{
    // Positions are gathered locally first, so a line rejected as header leaves the stored columns
    // unchanged.
    const QStringList fields = RosterCsv::split(line, m_separator);
    QVector<int> positions(RoleCount, -1);
    for (int i = 0; i < fields.size(); ++i) {
        const QString name = fields.at(i).trimmed();
        for (int role = 0; role < RoleCount; ++role) {
            const Column &c = m_columns.at(role);
            for (const QString &wanted : c.names) {
                if (QString::compare(name, wanted, c.cs) == 0)
                    positions[role] = i; // a later cell of the same name wins
            }
        }
    }
    // Without a student ID column no line could give a student, so a line
    // naming only other columns is not the header.
    if (positions.at(StudentId) < 0 && positions.at(PreferredId) < 0 && !m_headerIsFirstLine)
        return {};
    for (int role = 0; role < RoleCount; ++role)
        m_columns[role].position = positions.at(role);
    // From here on parseLine sends lines to parseData. The header itself returns no fields, so it
    // is not taken for a student.
    m_header = true;
    return {};
}

QString RosterHeaderColumns::cell(const QStringList &fields, Role role) const
{
    const Column &c = m_columns.at(role);
    // A row shorter than the header, or a title the header did not name, gives an empty cell
    // instead of an index out of range.
    if (!c.wanted || c.position < 0 || c.position >= fields.size())
        return QString();
    return fields.at(c.position).trimmed();
}

QStringList RosterHeaderColumns::parseData(const QString &line)
{
    if (m_skipBlankLed && line.startsWith(QLatin1Char(' ')))
        return {};
    bool complete = true;
    const QStringList fields = RosterCsv::split(line, m_separator, &complete);
    if (!complete) {
        m_problem = QCoreApplication::translate("IRoster", "a quoted field is not closed");
        return {};
    }
    // A line such as ,,, is skipped silently. This has to come before the ID test, which would
    // report it as a student without an ID.
    bool blank = true;
    for (const QString &f : fields)
        blank = blank && f.trimmed().isEmpty();
    if (blank)
        return {};

    QString surname;
    QString firstName;
    // A format registers either the combined name cell or separate name columns; the combined cell
    // takes precedence.
    if (m_columns.at(NameCell).wanted)
        RosterCsv::splitName(cell(fields, NameCell), &surname, &firstName);
    else {
        surname = cell(fields, Surname);
        firstName = cell(fields, FirstName);
    }
    QString id = cell(fields, PreferredId);
    if (id.isEmpty())
        id = cell(fields, StudentId);
    if (id.isEmpty()) {
        m_problem = QCoreApplication::translate("IRoster", "no student ID");
        return {};
    }
    QStringList row{surname, firstName, id};
    // Added even when empty, so rows of such a format have four fields throughout.
    if (m_columns.at(Fourth).wanted)
        row << cell(fields, Fourth);
    return row;
}
