#pragma once

#include "roster/iroster.h"

#include <QVector>

// The roster formats whose header line names the columns: the first line
// naming one of the parser's columns is the header, every later line a
// student. Each format only says which columns it reads.
class RosterHeaderColumns : public IRoster
{
public:
    enum Role {
        NameCell,  // one cell "Surname, First"
        Surname,
        FirstName,
        StudentId,
        PreferredId, // used instead of StudentId when filled
        Fourth,
        RoleCount
    };

    QStringList parseLine(const QString &line) override;

protected:
    explicit RosterHeaderColumns(QChar separator, IRoster *parent = nullptr);

    // A column of the role, under any of the names (compared with the cell
    // trimmed and unquoted).
    void addColumn(Role role, const QStringList &names, Qt::CaseSensitivity cs = Qt::CaseSensitive);
    // Takes the first line as the header whatever it names.
    void setHeaderIsFirstLine() { m_headerIsFirstLine = true; }
    // Lines starting with a blank after the header are no students (Canvas's
    // "Points Possible" line).
    void setSkipBlankLedLines() { m_skipBlankLed = true; }

    bool headerSeen() const { return m_header; }
    QStringList parseHeader(const QString &line);
    QStringList parseData(const QString &line);

private:
    struct Column {
        QStringList names;
        Qt::CaseSensitivity cs = Qt::CaseSensitive;
        bool wanted = false;
        int position = -1;
    };
    QString cell(const QStringList &fields, Role role) const;

    QChar m_separator;
    QVector<Column> m_columns;
    bool m_header = false;
    bool m_headerIsFirstLine = false;
    bool m_skipBlankLed = false;
};
