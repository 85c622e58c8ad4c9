/*
 * Cuts one roster line into fields, and one name cell into two parts, keeping no state between
 * calls. The splitter walks the line with a single index and decides at the start of each field
 * whether it is quoted. Quoted text is unescaped character by character, unquoted text is copied
 * by position.
 */
#include "roster/rostercsv.h"

namespace RosterCsv {

QStringList split(const QString &line, QChar separator, bool *complete)
{
    QStringList fields;
    bool closedAll = true;
    const int n = line.size();
    int i = 0;
    for (;;) {
        // Looks ahead with j so that an unquoted field keeps its leading blanks. The separator
        // test comes first because a tab may itself be the separator.
        int j = i;
        while (j < n && line.at(j) != separator && (line.at(j) == QLatin1Char(' ') || line.at(j) == QLatin1Char('\t')))
            ++j;
        if (j < n && line.at(j) == QLatin1Char('"')) {
            QString value;
            bool closed = false;
            i = j + 1;
            while (i < n) {
                const QChar c = line.at(i);
                if (c == QLatin1Char('"')) {
                    // A doubled quote adds one quote and the field goes on: "a ""b""" gives a "b".
                    if (i + 1 < n && line.at(i + 1) == QLatin1Char('"')) {
                        value += c;
                        i += 2;
                        continue;
                    }
                    closed = true;
                    ++i;
                    break;
                }
                value += c;
                ++i;
            }
            if (!closed)
                closedAll = false;
            // Text between the closing quote and the separator is kept rather
            // than lost; blanks there are the usual padding.
            int k = closed ? line.indexOf(separator, i) : n;
            if (k < 0)
                k = n;
            value += line.mid(i, k - i).trimmed();
            fields << value;
            i = k;
        } else {
            int k = line.indexOf(separator, i);
            if (k < 0)
                k = n;
            fields << line.mid(i, k - i);
            i = k;
        }
        if (i >= n)
            break;
        ++i; // the separator
        // A separator at the very end leaves one more, empty field: a,b, gives three.
        if (i == n) {
            fields << QString();
            break;
        }
    }
    if (complete)
        *complete = closedAll;
    return fields;
}

void splitName(const QString &cell, QString *surname, QString *firstName)
{
    // "Doe, Jr., Ann" gives "Doe, Jr." and "Ann".
    const int comma = cell.lastIndexOf(QLatin1Char(','));
    if (comma < 0) {
        *surname = cell.trimmed();
        firstName->clear();
        return;
    }
    *surname = cell.left(comma).trimmed();
    *firstName = cell.mid(comma + 1).trimmed();
}

} // namespace RosterCsv
