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
    } else {
        builder.feedOutputData(rows, selection, true, true, true, true, sessionMode, pointsMode);
        if (plan.quoted)
            neutraliseFormulas(rows);
    }
    if (written)
        *written = rows;
    return plan.quoted ? CsvFileHandler::writeOutData(path, rows)
                       : CsvFileHandler::writeOutDataWithoutDoubleQuote(path, rows, plan.separator);
}

void ScoreExport::neutraliseFormulas(Table &table)
{
    static const QString starts = QStringLiteral("=+-@");
    for (auto it = table.begin(); it != table.end(); ++it) {
        // The header is all titles; a data row's names and IDs are its first
        // four cells, its numbers may be negative.
        const int cells = it.key() == 0 ? it->size() : qMin(4, it->size());
        for (int i = 0; i < cells; ++i) {
            QString &cell = (*it)[i];
            if (!cell.isEmpty() && starts.contains(cell.at(0)))
                cell.prepend(QLatin1Char('\''));
        }
    }
}
