#include "reports/scoreexport.h"

#include "reports/csvfilehandler.h"
#include "reports/dlexportdata.h"
#include "roster/lmsmanagement.h"

ScoreExport::Plan ScoreExport::planFor(unsigned int lmsType)
{
    switch (lmsType) {
    case 2: // Angel
    case 4: // Canvas
    case 5: // Desire2Learn
    case 7: // Sakai
        return {Layout::LmsGradeFile, false, LMSManagement::LMSD2LExportFileDelimiter};
    case 3: // Blackboard
        return {Layout::LmsGradeFile, true, QStringLiteral(",")};
    case 6: // Moodle
        return {Layout::General, false, LMSManagement::LMSMoodleExportFileDelimiter};
    default:
        return {Layout::General, true, QStringLiteral(",")};
    }
}

bool ScoreExport::write(DLExportData &builder, const QString &path, const Table &selection,
                        int sessionMode, int pointsMode, Table *written)
{
    const unsigned int type = builder.course().lmsType;
    const Plan plan = planFor(type);
    Table rows;
    if (plan.layout == Layout::LmsGradeFile) {
        Table details;
        builder.feedOutputDataForLMSExport(rows, details, selection, true, true, true, true,
                                           sessionMode, pointsMode);
        neutraliseLmsFile(rows, nameColumns(type));
    } else {
        builder.feedOutputData(rows, selection, true, true, true, true, sessionMode, pointsMode);
        if (plan.quoted)
            neutraliseFormulas(rows);
        else
            neutraliseLmsFile(rows, nameColumns(type));
    }
    if (written)
        *written = rows;
    return plan.quoted ? CsvFileHandler::writeOutData(path, rows)
                       : CsvFileHandler::writeOutDataWithoutDoubleQuote(path, rows, plan.separator);
}

namespace {
// A spreadsheet (Excel) runs a cell starting with any of these as a formula.
const QString kSpreadsheetStarts = QStringLiteral("=+-@");
// The titles of a file bound for an LMS: the LMS matches its columns by them,
// so a title keeps the session's name wherever the file's readers allow.
// LibreOffice's CSV import runs only "=" ("-5 quiz Total", "+1 bonus Total",
// "@home Total" stay text), and no LMS runs anything.
const QString kLmsTitleStarts = QStringLiteral("=");

void neutralise(QString &cell, const QString &starts)
{
    if (!cell.isEmpty() && starts.contains(cell.at(0)))
        cell.prepend(QLatin1Char('\''));
}
} // namespace

QList<int> ScoreExport::nameColumns(unsigned int lmsType)
{
    switch (lmsType) {
    case 2: return {0};    // Angel: Name; User ID is the key
    case 3:                // Blackboard: Last, First Name; Username is the key
    case 6: return {0, 1}; // Moodle: the same
    case 4: return {0};    // Canvas: Student; ID, SIS User and Login ID are keys
    case 7: return {1};    // Sakai: Student Name; Student ID is the key
    default: return {};    // Desire2Learn: the Username alone, a key
    }
}

void ScoreExport::neutraliseNames(Table &table, const QList<int> &columns)
{
    neutraliseCells(table, columns, kSpreadsheetStarts, kSpreadsheetStarts);
}

void ScoreExport::neutraliseLmsFile(Table &table, const QList<int> &columns)
{
    neutraliseCells(table, columns, kLmsTitleStarts, kSpreadsheetStarts);
}

void ScoreExport::neutraliseCells(Table &table, const QList<int> &columns, const QString &titleStarts,
                                  const QString &nameStarts)
{
    for (auto it = table.begin(); it != table.end(); ++it) {
        // Every title of the header: only a session name can start one so;
        // the fixed titles and the suffixes an LMS matches a column by
        // (" Points Grade", " [10.00]") stay.
        if (it.key() == 0) {
            for (QString &cell : *it)
                neutralise(cell, titleStarts);
            continue;
        }
        for (int i : columns) {
            if (i < it->size())
                neutralise((*it)[i], nameStarts);
        }
    }
}

void ScoreExport::neutraliseFormulas(Table &table)
{
    // A data row's names and IDs are its first four cells, its numbers may
    // be negative.
    neutraliseNames(table, {0, 1, 2, 3});
}
