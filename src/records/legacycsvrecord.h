#pragma once

#include "records/clsxml.h"

#include <QString>
#include <QStringList>

// A class session as earlier versions stored it: a text file of rows, one per
// line, each row's kind given by its leading keyword. Reads the rows into
// the lists the record writer takes. Runs on the caller's thread.
class LegacyCsvRecord
{
public:
    // Every "Scoring" line, whole and trimmed (its double quotes kept).
    QStringList scoringLines;
    // The last row of each kind, split into cells.
    QStringList questionRow;
    QStringList startRow;
    QStringList stopRow;
    QStringList correctRow;
    // Every "Response" row and every remote ("#") row, in file order.
    ClsXml::Rows responseRows;
    ClsXml::Rows remoteRows;

    // Reads the file's text. Lines are trimmed; a line's kind is the first
    // keyword it starts with (letter case counts); other lines are skipped.
    void parse(const QString &text);

    // Splits a row at ",", keeping empty cells. A double quote opens a quoted
    // text only at the start of a cell or of a word: a "," inside stays in the
    // cell, a doubled quote is one literal quote, and the enclosing quotes are
    // removed, so a student named "Doe, Ann" keeps the cells after the name in
    // their place. Any other quote is kept as written (12", O"Brien).
    static QStringList splitCells(const QString &line);
    // Whether the text ends inside a quoted cell.
    static bool endsInsideQuotes(const QString &line);
    // Whether a trimmed line starts with one of the row keywords.
    static bool startsRow(const QString &line);
};
