/*
 * Formats a table as CSV text in memory and hands it to SaveFile in one piece. All formatting
 * happens in toText; the writers only choose between the quoted and the plain style and refuse an
 * empty path.
 */
#include "reports/csvfilehandler.h"

#include "foundation/savefile.h"

#include <QFile>

namespace {
const QString kQuote = QStringLiteral("\"");
const QString kEmptyQuoted = QStringLiteral("\"\"");

QString quotedCell(QString cell)
{
    // Inner quotes are doubled before the outer ones are added: a"b becomes "a""b".
    cell.replace(kQuote, kEmptyQuoted);
    return kQuote + cell + kQuote;
}

bool needsQuotes(const QString &cell, const QString &separator)
{
    return cell.contains(separator) || cell.contains(QLatin1Char('"'))
           || cell.contains(QLatin1Char('\n')) || cell.contains(QLatin1Char('\r'));
}
} // namespace

QString CsvFileHandler::toText(const Table &table, bool quoted, const QString &separator)
{
    const QString sep = separator.isEmpty() ? QStringLiteral(",") : separator;
    QString text;
    for (const QStringList &row : table) {
        for (int i = 0; i < row.size(); ++i) {
            if (i > 0)
                text += sep;
            const QString &cell = row.at(i);
            // Without the exception, the plain style would turn a cell of two quotes into six.
            if (quoted || (cell != kEmptyQuoted && needsQuotes(cell, sep)))
                text += quotedCell(cell);
            else
                text += cell;
        }
        text += QLatin1Char('\n');
    }
    return text;
}

bool CsvFileHandler::writeOutData(const QString &path, const Table &table)
{
    return !path.isEmpty() && SaveFile::writeText(path, toText(table, true, QString()));
}

bool CsvFileHandler::writeOutDataWithoutDoubleQuote(const QString &path, const Table &table,
                                                    const QString &separator)
{
    return !path.isEmpty() && SaveFile::writeText(path, toText(table, false, separator));
}

bool CsvFileHandler::appendData(const QString &path, const Table &table)
{
    if (path.isEmpty())
        return false;
    QByteArray bytes;
    QFile old(path);
    if (old.exists()) {
        if (!old.open(QIODevice::ReadOnly))
            return false;
        bytes = old.readAll();
        // readAll returns whatever it got before an error, and saving that would cut off the old
        // rows.
        if (old.error() != QFileDevice::NoError)
            return false;
    }
    // Appending rewrites the whole file, old bytes first.
    return SaveFile::write(path, bytes + toText(table, true, QString()).toUtf8());
}
