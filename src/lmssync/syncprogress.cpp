/*
 * Turns the events of a roster download or a score upload into one State and emits changed() after
 * each update, so that a listener can redraw from state(). A roster run goes from
 * startedRosterDownload() through the student counts to processRosterCompleted() or
 * rosterDownloadFailed(), an upload from uploadStarted() through uploadStep() to its result. The
 * endings set their texts first and then share finish(), so one changed() carries both the message
 * and the Close button.
 */
#include "lmssync/syncprogress.h"

SyncProgress::SyncProgress(QObject *parent) : QObject(parent)
{
}

void SyncProgress::reset()
{
    m_state.header.clear();
    m_state.detail.clear();
    m_state.value = 0;
    m_state.barVisible = true;
    emit changed();
}

void SyncProgress::finish()
{
    m_state.value = 0;
    m_state.barVisible = false;
    m_state.closeButton = true;
    emit changed();
}

void SyncProgress::startedRosterDownload()
{
    m_rosterCompleted = false;
    m_rosterFailed = false;
    m_state.header = tr("Downloading roster from LMS server");
    m_state.detail = tr("This might take several minutes depending on the size of the roster and your "
                        "connection speed.");
    m_state.minimum = 0;
    m_state.value = 0;
    m_state.barVisible = true;
    m_state.closeButton = false;
    emit changed();
}

void SyncProgress::receivedRosterData(QString pVarTotalStudents)
{
    m_rosterCompleted = false;
    m_state.header = tr("Received roster information, processing...");
    m_state.detail.clear();
    m_state.minimum = 0;
    // With the minimum also 0, a maximum of 0 makes a QProgressBar show a busy indicator.
    m_state.maximum = pVarTotalStudents.toInt(); // 0 when it is no number
    m_state.barVisible = true;
    emit changed();
}

void SyncProgress::processedStudentRoster(QString pVarCurrentPage, QString pVarMaxPages, QString pVarCurrent,
                                          QString pVarMax)
{
    m_rosterCompleted = false;
    m_state.header = tr("Received roster information, processing... - page %1 of %2").arg(pVarCurrentPage, pVarMaxPages);
    m_state.detail = tr("Student %1 Of %2").arg(pVarCurrent, pVarMax);
    m_state.value = pVarCurrent.toInt();
    m_state.barVisible = true;
    emit changed();
}

void SyncProgress::processRosterCompleted()
{
    // After a failure the message stays: the download did not succeed.
    if (!m_rosterFailed) {
        m_state.header.clear();
        m_state.detail = tr("Student roster downloaded successfully.");
        // Set before finish() emits, so a listener to changed() already reads true.
        m_rosterCompleted = true;
    }
    finish();
}

void SyncProgress::CustomMessage(QString pVarHdrMessage, QString pVarMessageDetail)
{
    m_state.header = pVarHdrMessage;
    m_state.detail = pVarMessageDetail;
    emit changed();
}

void SyncProgress::rosterDownloadFailed(QString message)
{
    // Stays set until the next startedRosterDownload(), so a completion signal that follows cannot
    // replace the error with the success text.
    m_rosterFailed = true;
    m_rosterCompleted = false;
    m_state.header = tr("The roster could not be downloaded.");
    m_state.detail = message;
    finish();
}

void SyncProgress::uploadStarted(int total)
{
    m_state.header = tr("Uploading scores to LMS server");
    m_state.minimum = 0;
    m_state.maximum = total;
    m_state.closeButton = false;
    uploadStep(0, total);
}

void SyncProgress::uploadStep(int row, int total)
{
    m_uploadRow = row;
    m_uploadTotal = total;
    m_state.detail = tr("Student %1 of %2").arg(row).arg(total);
    m_state.value = row;
    m_state.barVisible = true;
    emit changed();
}

void SyncProgress::uploadWritesInDoubt(int count)
{
    // After step 12 of 30, a count of 2 changes only the detail and leaves the bar at 12; a count
    // of 0 brings back "Student 12 of 30".
    if (count <= 0) {
        uploadStep(m_uploadRow, m_uploadTotal);
        return;
    }
    m_state.detail = tr("Waiting for the LMS to confirm %n score(s) whose answer was lost", nullptr, count);
    emit changed();
}

void SyncProgress::uploadSucceeded()
{
    m_state.header.clear();
    m_state.detail = tr("Scores uploaded successfully.");
    finish();
}

void SyncProgress::noScoresToUpload()
{
    m_state.header.clear();
    m_state.detail = tr("No scores to upload.");
    finish();
}

void SyncProgress::uploadFailed(const QString &errorText)
{
    m_state.header.clear();
    m_state.detail = uploadFailureText(errorText);
    finish();
}

QString SyncProgress::uploadFailureText(const QString &errorText)
{
    // The HTTP layer's "... server replied: <status>": the status on a line of its own.
    static const QString marker = QStringLiteral("replied:");
    const int at = errorText.indexOf(marker);
    // In "server replied: Not Found" the marker starts at 7, so the cut is 7 + 8 + 1 = 16, just
    // past the space. qMin keeps the cut in range when the text ends with the marker.
    const int cut = at < 0 ? errorText.size() : qMin(errorText.size(), at + marker.size() + 1);
    // Both parts go into one arg() call, so a "%20" inside the error is not taken for a place
    // marker.
    return tr("Failed to upload scores.") + QStringLiteral(" \n%1\n%2").arg(errorText.left(cut), errorText.mid(cut));
}
