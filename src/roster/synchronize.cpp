/*
 * Answers the Sync request with a message box only; no registration is fetched, and the
 * constructor passes just the parent on.
 */
#include "roster/synchronize.h"

#include "foundation/iuserprompt.h"

Synchronize::Synchronize(MobivoxManager *manager, TallyvoxSettings *settings,
                         TallyvoxVariables *variables, GradebookWindow *gradebook, QObject *parent)
    : QObject(parent)
{
}

void Synchronize::displaySynchronizeWindow()
{
    UserPrompt::information(tr("Sync"),
                            tr("Downloading remote registrations is not available in this version."));
}
