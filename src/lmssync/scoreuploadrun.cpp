#include "lmssync/scoreuploadrun.h"

#include "lmssync/syncprogress.h"

#include <QCoreApplication>

const QString ScoreUploadRun::Issue_NotSent = QStringLiteral("Not sent");

ScoreUploadRun::ScoreUploadRun(SyncProgress *progress, QObject *parent)
    : QObject(parent)
    , m_progress(progress)
{
}

void ScoreUploadRun::start(LMSIntegrator *connector, const ScoreTable &scores, const UploadSessionTable &sessions,
                           const QString &courseId, bool chunked)
{
    if (m_connector)
        disconnect(m_connector, nullptr, this, nullptr);
    m_connector = connector;
    m_scoreRows = scores;
    m_sessionInfo = sessions;
    m_uploadCourseId = courseId;
    m_chunked = chunked;
    m_issues.clear();
    m_errorText.clear();
    m_total = qMax(0, scores.size() - 1);
    m_nextRow = 1;
    m_confirmedRow = 0;
    m_end = End::Running;
    m_progress->uploadStarted(m_total);
    connect(connector, &LMSIntegrator::on_completedGradesUpload, this, &ScoreUploadRun::completedGradesUpload);
    connect(connector, &LMSIntegrator::on_noScoresToUpload, this, &ScoreUploadRun::noScoresToUpload);
    connect(connector, &LMSIntegrator::on_errReturnedGradesUpload, this,
            &ScoreUploadRun::errReturnedGradesUpload);
    m_wantNext = true;
    pump();
}

void ScoreUploadRun::pump()
{
    // A report that arrives during the call only asks for the next chunk; the
    // loop below sends it once the call has returned.
    if (m_inCall)
        return;
    while (m_wantNext && m_end == End::Running) {
        m_wantNext = false;
        if (!m_connector) {
            m_errorText = QCoreApplication::translate("SyncLMS", "The connection to the LMS was closed.");
            finish(End::Failed);
            return;
        }
        m_inCall = true;
        m_connector->uploadGrades(m_scoreRows, m_sessionInfo, m_uploadCourseId, m_nextRow,
                                  UploadScoresStudentChunkSize, false);
        m_inCall = false;
    }
}

void ScoreUploadRun::completedGradesUpload(QList<QStringList> errorList)
{
    if (m_end != End::Running)
        return;
    m_issues += errorList;
    if (!m_issues.isEmpty()) {
        if (m_chunked)
            m_confirmedRow = m_nextRow;
        finish(End::Issues);
        return;
    }
    if (m_nextRow < m_total) {
        m_confirmedRow = m_nextRow;
        m_progress->uploadStep(m_nextRow, m_total);
        ++m_nextRow;
        m_wantNext = true;
        pump();
        return;
    }
    m_confirmedRow = m_total;
    m_progress->uploadStep(m_total, m_total);
    m_progress->uploadSucceeded();
    finish(End::Uploaded);
}

void ScoreUploadRun::noScoresToUpload()
{
    if (m_end != End::Running)
        return;
    // A later chunk with nothing left to send ends a run whose earlier chunks went out.
    if (m_confirmedRow > 0) {
        m_confirmedRow = m_total;
        m_progress->uploadSucceeded();
        finish(End::Uploaded);
        return;
    }
    m_progress->noScoresToUpload();
    finish(End::NoScores);
}

void ScoreUploadRun::errReturnedGradesUpload(QNetworkReply::NetworkError, QString errorStr)
{
    if (m_end != End::Running)
        return;
    m_errorText = errorStr;
    m_progress->uploadFailed(errorStr);
    finish(End::Failed);
}

void ScoreUploadRun::cancel()
{
    if (m_end != End::Running)
        return;
    if (m_connector)
        m_connector->setAbortRequested(true);
    finish(End::Cancelled);
}

void ScoreUploadRun::finish(End end)
{
    m_end = end;
    m_wantNext = false;
    if (m_connector)
        disconnect(m_connector, nullptr, this, nullptr);
    emit finished();
}

int ScoreUploadRun::sentCount() const
{
    if (!m_chunked && m_end == End::Issues)
        return -1;
    return m_confirmedRow;
}

QList<QStringList> ScoreUploadRun::reportRows() const
{
    QList<QStringList> rows = m_issues;
    if (sentCount() < 0)
        return rows;
    for (auto it = m_scoreRows.upperBound(m_confirmedRow); it != m_scoreRows.constEnd(); ++it) {
        const QStringList &row = it.value();
        rows << QStringList{QString::number(rows.size() + 1), Issue_NotSent, m_uploadCourseId, QString(),
                            row.value(2), QString()};
    }
    return rows;
}

QString ScoreUploadRun::summary() const
{
    QString text;
    const int sent = sentCount();
    if (sent >= 0)
        text = QCoreApplication::translate("SyncLMS", "%1 of %2 students sent, %3 not sent.")
                   .arg(sent)
                   .arg(m_total)
                   .arg(m_total - sent);
    else
        text = QCoreApplication::translate("SyncLMS", "The LMS reported %1 issue(s).").arg(m_issues.size());
    if (m_end == End::Cancelled)
        text += QLatin1Char(' ') + QCoreApplication::translate("SyncLMS", "The upload was cancelled.");
    if (!m_errorText.isEmpty())
        text += QLatin1Char('\n') + SyncProgress::uploadFailureText(m_errorText);
    return text;
}

bool ScoreUploadRun::needsReport() const
{
    switch (m_end) {
    case End::Issues:
    case End::Failed:
        return true;
    case End::Cancelled:
        return m_confirmedRow > 0 || !m_issues.isEmpty();
    default:
        return false;
    }
}
