/*
 * Leads from the choice of sessions to the score tables of an upload. The modal session list
 * stores the checked sessions and, once accepted, gives way to the options dialog; that dialog's
 * Upload calls back here to fill the row and info maps and announce them by signal.
 */
#include "lmssync/uploadsessiondata.h"

#include "lmssync/uploadcustomization.h"
#include "reports/dlexportdata.h"
#include "reports/sessiontable.h"
#include "settings/tallyvoxsettings.h"

#include <QLabel>

UploadSessionData::UploadSessionData(ActionList *actions, TallyvoxSettings *settings, TallyvoxVariables *,
                                     QWidget *gradebook)
    : SessionListDialog(settings, gradebook)
    , m_actions(actions)
    , m_customization(nullptr)
{
    setObjectName(QStringLiteral("UploadSessionData"));
    resize(484, 476);
    m_table->formatCaption->hide();
    m_table->formatLabel->hide();
    m_customization = new UploadCustomization(this, actions, 0, 0, gradebook);
    retranslate();
}

UploadSessionData::~UploadSessionData() = default;

void UploadSessionData::retranslate()
{
    m_table->retranslate(tr("Upload Scores to LMS"), tr("Select the session(s) to upload."));
}

void UploadSessionData::displayUploadSessionDataWindow()
{
    if (!loadTableData()) {
        tell(m_gradebook, tr("Upload Session Data"), tr("No session data to upload"));
        return;
    }
    if (exec() != QDialog::Accepted)
        return;
    if (m_gradebook)
        m_gradebook->setEnabled(false);
    // Disabling a widget in Qt also disables its children, so the options are enabled after the
    // gradebook is disabled, not before.
    m_customization->setEnabled(true);
    m_customization->show();
}

void UploadSessionData::nextButtonClicked()
{
    // Without a usable choice the list stays open, and the options do not follow.
    if (takeCheckedSessions(m_selectedSessions, m_lmsType, tr("Upload Session Data"),
                            tr("No session selected to upload")))
        accept();
}

void UploadSessionData::uploadButtonClicked()
{
    bool lastName, firstName, studentId, remoteId;
    m_customization->getUserInputs(lastName, firstName, studentId, remoteId, m_entryMode, m_pointsMode);
    // Emptied first, so no rows of an earlier upload are sent again.
    m_scoreRows.clear();
    m_sessionInfo.clear();
    m_exportData->feedUploadScores(m_scoreRows, m_sessionInfo, m_selectedSessions, lastName, firstName,
                                   studentId, remoteId, m_entryMode, m_pointsMode);
    // Emitted last, because listeners read the filled maps through the accessors.
    emit onStartUploadingScores();
}
