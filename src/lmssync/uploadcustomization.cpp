/*
 * Adapts the export's options dialog to the upload by giving the base the upload's action, a
 * callback into UploadSessionData and its own texts.
 */
#include "lmssync/uploadcustomization.h"

#include "app/actionlist.h"
#include "lmssync/uploadsessiondata.h"

#include <QDialogButtonBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

UploadCustomization::UploadCustomization(UploadSessionData *parent, ActionList *actions, int entryMode,
                                         int pointsMode, QWidget *gradebook)
    : ExportCustomization(parent, actions, entryMode, pointsMode, gradebook, ActionList::GradebookUploadScores,
                          [parent] { parent->uploadButtonClicked(); })
{
    setObjectName(QStringLiteral("UploadCustomization"));
    resize(410, 449);
    // Virtual calls made while the base is being constructed do not reach this override.
    retranslate();
}

void UploadCustomization::retranslate()
{
    // The base goes first, so the upload's texts below are the ones that stay.
    ExportCustomization::retranslate();
    setWindowTitle(tr("Upload Scores to LMS"));
    m_prompt->setText(tr("Customize your uploaded data."));
    m_pointsGroup->setTitle(tr("Points Uploaded"));
    buttonBox->button(QDialogButtonBox::Ok)->setText(tr("Upload"));
}
