#include "lmssync/synclms.h"

#include "foundation/iuserprompt.h"

SyncLMS::SyncLMS(MobivoxManager *manager, UploadSessionData *upload, ActionList *actions,
                 TallyvoxSettings *settings, TallyvoxVariables *variables,
                 GradebookWindow *gradebook, QObject *parent)
    : QObject(parent)
{
}

void SyncLMS::displaySyncRosterWindow()
{
    UserPrompt::information(tr("Sync Roster"),
                            tr("Synchronising the roster is not available in this version."));
}

void SyncLMS::displaySyncScoresWindow()
{
    UserPrompt::information(tr("Sync Scores"),
                            tr("Synchronising scores is not available in this version."));
}
