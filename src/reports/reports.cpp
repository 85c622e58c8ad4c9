#include "reports/reports.h"

#include "foundation/iuserprompt.h"

Reports::Reports(TallyvoxSettings *settings, TallyvoxVariables *variables,
                 GradebookWindow *gradebook, QObject *parent)
    : QObject(parent)
{
}

void Reports::displayReportsWindow()
{
    UserPrompt::information(tr("Reports"), tr("Reports are not available in this version."));
}
