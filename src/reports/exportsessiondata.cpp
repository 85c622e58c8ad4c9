#include "reports/exportsessiondata.h"

#include "foundation/iuserprompt.h"

ExportSessionData::ExportSessionData(ActionList *actions, TallyvoxSettings *settings,
                                     TallyvoxVariables *variables, GradebookWindow *gradebook,
                                     QObject *parent)
    : QObject(parent)
{
}

void ExportSessionData::displayExportSessionDataWindow()
{
    UserPrompt::information(tr("Export"), tr("Exporting scores is not available in this version."));
}
