#pragma once

#include <QMap>
#include <QString>
#include <QStringList>

// Writes score tables as CSV text, rows in key order, each ended by a line
// feed, UTF-8 without a byte-order mark, through the guarded save. A cell
// holding a double quote, the separator or a line break is quoted with its
// quotes doubled, so it stays one cell; every other cell is written as is.
// The cell "" (two double quotes) is an empty quoted field and is written
// unchanged. False when the file could not be written; the old one is then
// whole. Any thread; no state.
class CsvFileHandler
{
public:
    using Table = QMap<int, QStringList>;

    // Every cell in double quotes, separated by commas.
    static bool writeOutData(const QString &path, const Table &table);
    // Cells as they are, separated by the separator ("," when empty).
    static bool writeOutDataWithoutDoubleQuote(const QString &path, const Table &table,
                                               const QString &separator);
    // The quoted style after the file's last byte; the file is created when absent.
    static bool appendData(const QString &path, const Table &table);

    static QString toText(const Table &table, bool quoted, const QString &separator);
};
