#include "lmssync/uploadsessiondata.h"

#include "foundation/iuserprompt.h"

UploadSessionData::UploadSessionData(ActionList *actions, TallyvoxSettings *settings,
                                     TallyvoxVariables *variables, GradebookWindow *gradebook,
                                     QObject *parent)
    : QObject(parent)
{
}

void UploadSessionData::displayUploadSessionDataWindow()
{
    UserPrompt::information(tr("Upload Scores"),
                            tr("Uploading scores is not available in this version."));
}
