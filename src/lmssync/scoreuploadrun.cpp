#include "lmssync/scoreuploadrun.h"

#include "lmssync/syncprogress.h"

#include <QCoreApplication>

namespace {

// A row of the table that is a student: a remote registered to no one ("#")
// is none.
bool isStudentRow(const QStringList &row)
{
    return !row.value(0).trimmed().startsWith(QLatin1Char('#')) && !row.value(2).trimmed().startsWith(QLatin1Char('#'));
}

bool hasFigureToSend(const QStringList &row)
{
    for (int c = 4; c < row.size(); ++c) {
        if (LMSIntegrator::isScoreToSend(row.at(c)))
            return true;
    }
    return false;
}

} // namespace

const QString ScoreUploadRun::Issue_NotSent = QStringLiteral(QT_TRANSLATE_NOOP("LMS", "Not sent"));
const QString ScoreUploadRun::Issue_Unconfirmed = QStringLiteral(QT_TRANSLATE_NOOP("LMS", "Unconfirmed"));
const QString ScoreUploadRun::Issue_GradeItemCreated = QStringLiteral(QT_TRANSLATE_NOOP("LMS", "Grade item created"));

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
    m_settling = false;
    m_anySent = false;
    m_writeTotal = 0;
    m_writesAnswered = 0;
    m_unsentWrites.clear();
    m_unconfirmedWrites.clear();
    m_createdItems.clear();
    m_unconfirmedItems.clear();
    m_chunkUnconfirmed = false;
    // A score the connector skips is still a score not sent: the report says so.
    m_unsendable = chunked ? QList<QStringList>() : connector->unsendableRestScores(scores, sessions);
    m_end = End::Running;
    m_progress->uploadStarted(m_total);
    connect(connector, &LMSIntegrator::on_completedGradesUpload, this, &ScoreUploadRun::completedGradesUpload);
    connect(connector, &LMSIntegrator::on_noScoresToUpload, this, &ScoreUploadRun::noScoresToUpload);
    connect(connector, &LMSIntegrator::on_errReturnedGradesUpload, this,
            &ScoreUploadRun::errReturnedGradesUpload);
    // While a write whose answer was lost is read back the run is not stuck.
    connect(connector, &LMSIntegrator::on_scoreWritesInDoubt, this, &ScoreUploadRun::scoreWritesInDoubt);
    // A connector says it goes while its writes can still be counted.
    connect(connector, &LMSIntegrator::on_uploadAbandoned, this, &ScoreUploadRun::connectorGone);
    connect(connector, &QObject::destroyed, this, &ScoreUploadRun::connectorGone);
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
        if (m_connector && m_connector->requestsInFlight() > 0)
            m_anySent = true;
    }
}

void ScoreUploadRun::completedGradesUpload(QList<QStringList> errorList)
{
    if (m_settling) {
        // The chunk under way at the cancel was answered: it is in the LMS.
        m_issues += errorList;
        if (m_chunked)
            m_confirmedRow = m_nextRow;
        settle();
        return;
    }
    if (m_end != End::Running)
        return;
    m_anySent = true;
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
    if (m_settling) {
        settle();
        return;
    }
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
    // A chunk that went out without a refusal coming back may be in the LMS.
    if (m_chunked && m_connector && m_connector->uploadMayHaveReachedLms())
        m_chunkUnconfirmed = true;
    if (m_settling) {
        // What was under way was refused (not sent) or went unanswered.
        settle();
        return;
    }
    if (m_end != End::Running)
        return;
    m_errorText = errorStr;
    m_progress->uploadFailed(errorStr);
    finish(End::Failed);
}

void ScoreUploadRun::scoreWritesInDoubt(int count)
{
    if (m_end == End::Running)
        m_progress->uploadWritesInDoubt(count);
}

void ScoreUploadRun::cancel()
{
    if (m_end != End::Running)
        return;
    // The connector settles what waits out a pause at once; what is under
    // way (a request, a read-back) ends in one of its signals.
    if (m_connector)
        m_connector->setAbortRequested(true);
    if (!m_connector || !m_connector->isBusy()) {
        finish(End::Cancelled);
        return;
    }
    m_end = End::Cancelled;
    m_wantNext = false;
    m_settling = true;
    takeWriteCounts();
}

void ScoreUploadRun::connectorGone()
{
    // Cancelled: what was under way when it went stays unconfirmed.
    if (m_settling) {
        settle();
        return;
    }
    if (m_end != End::Running)
        return;
    // The chunk under way may have reached the LMS.
    if (m_chunked)
        m_chunkUnconfirmed = true;
    m_errorText = QCoreApplication::translate("SyncLMS", "The connection to the LMS was closed.");
    m_progress->uploadFailed(m_errorText);
    finish(End::Failed);
}

void ScoreUploadRun::settle()
{
    m_settling = false;
    finish(End::Cancelled);
}

void ScoreUploadRun::takeWriteCounts()
{
    if (m_chunked || !m_connector)
        return;
    m_writeTotal = m_connector->scoreWrites();
    m_writesAnswered = m_connector->scoreWritesAnswered();
    m_unsentWrites = m_connector->unansweredScoreWrites(false);
    m_unconfirmedWrites = m_connector->unansweredScoreWrites(true);
    m_createdItems = m_connector->gradeItemsCreated();
    m_unconfirmedItems = m_connector->gradeItemsUnconfirmed();
}

void ScoreUploadRun::finish(End end)
{
    m_end = end;
    m_wantNext = false;
    takeWriteCounts();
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

int ScoreUploadRun::unconfirmedCount() const
{
    if (!m_chunked)
        return m_unconfirmedWrites.size();
    const bool underWay = m_chunkUnconfirmed || (m_settling && m_end == End::Cancelled);
    return underWay ? qMax(0, m_nextRow - m_confirmedRow) : 0;
}

bool ScoreUploadRun::countsScoreWrites() const
{
    return !m_chunked && (m_writeTotal > 0 || (m_end == End::NoScores && !m_unsendable.isEmpty()));
}

QList<QStringList> ScoreUploadRun::reportRows() const
{
    QList<QStringList> rows = m_issues;
    // A run that stopped before its scores were sent says which grade items
    // it left in the LMS.
    if (m_end != End::Uploaded) {
        for (const auto &pair : {qMakePair(&m_createdItems, LMSIntegrator::lmsText(Issue_GradeItemCreated)),
                                 qMakePair(&m_unconfirmedItems, LMSIntegrator::lmsText(Issue_Unconfirmed))}) {
            for (const QString &name : *pair.first)
                rows << QStringList{QString::number(rows.size() + 1), pair.second, m_uploadCourseId, name, QString(),
                                    QString()};
        }
    }
    const auto appendWrites = [this, &rows](const QList<QStringList> &writes, const QString &issue) {
        // A score the LMS refused says why (fifth text).
        for (const QStringList &write : writes)
            rows << QStringList{QString::number(rows.size() + 1),
                                write.value(4).isEmpty() ? issue : issue + QStringLiteral(": ") + write.value(4),
                                m_uploadCourseId, write.value(3), write.value(1), write.value(2)};
    };
    // A REST run that stopped part way says which scores the LMS did not confirm.
    if (countsScoreWrites()) {
        appendWrites(m_unconfirmedWrites, LMSIntegrator::lmsText(Issue_Unconfirmed));
        appendWrites(m_unsentWrites, LMSIntegrator::lmsText(Issue_NotSent));
        appendWrites(m_unsendable, LMSIntegrator::lmsText(Issue_NotSent));
        return rows;
    }
    if (sentCount() < 0) {
        appendWrites(m_unsendable, LMSIntegrator::lmsText(Issue_NotSent));
        return rows;
    }
    const int unconfirmed = unconfirmedCount();
    for (auto it = m_scoreRows.upperBound(m_confirmedRow); it != m_scoreRows.constEnd(); ++it) {
        const QStringList &row = it.value();
        // Nothing of a row without a figure was to go: the summary counts it.
        if (!isStudentRow(row) || !hasFigureToSend(row))
            continue;
        const bool underWay = it.key() <= m_confirmedRow + unconfirmed;
        rows << QStringList{QString::number(rows.size() + 1),
                            LMSIntegrator::lmsText(underWay ? Issue_Unconfirmed : Issue_NotSent), m_uploadCourseId,
                            QString(), row.value(2), QString()};
    }
    return rows;
}

int ScoreUploadRun::studentsWithNothingToSend() const
{
    int count = 0;
    for (auto it = m_scoreRows.upperBound(0); it != m_scoreRows.constEnd(); ++it)
        count += isStudentRow(it.value()) && !hasFigureToSend(it.value());
    return count;
}

int ScoreUploadRun::scoresWithNothingToSend() const
{
    const int columns = m_scoreRows.value(0).size();
    int count = 0;
    for (auto it = m_scoreRows.upperBound(0); it != m_scoreRows.constEnd(); ++it) {
        if (!isStudentRow(it.value()))
            continue;
        for (int c = 4; c < columns; ++c)
            count += !LMSIntegrator::isScoreToSend(it.value().value(c));
    }
    return count;
}

QString ScoreUploadRun::summary() const
{
    QString text;
    const int sent = sentCount();
    const int unconfirmed = unconfirmedCount();
    // Every student is counted once: sent, not sent, unconfirmed, or at home
    // with no figure to send (a 0.00 is never sent).
    const int home = studentsWithNothingToSend();
    if (countsScoreWrites()) {
        text = QCoreApplication::translate("SyncLMS", "%1 of %2 scores sent, %3 not sent.")
                   .arg(m_writesAnswered)
                   .arg(m_writeTotal + m_unsendable.size())
                   .arg(m_unsentWrites.size() + m_unsendable.size());
    } else if (sent >= 0) {
        int students = 0;
        int sentStudents = 0;
        int unconfirmedStudents = 0;
        for (auto it = m_scoreRows.upperBound(0); it != m_scoreRows.constEnd(); ++it) {
            if (!isStudentRow(it.value()))
                continue;
            ++students;
            if (!hasFigureToSend(it.value()))
                continue;
            if (it.key() <= sent)
                ++sentStudents;
            else if (it.key() <= sent + unconfirmed)
                ++unconfirmedStudents;
        }
        text = QCoreApplication::translate("SyncLMS", "%1 of %2 students sent, %3 not sent.")
                   .arg(sentStudents)
                   .arg(students)
                   .arg(students - home - sentStudents - unconfirmedStudents);
    } else {
        text = QCoreApplication::translate("SyncLMS", "The LMS reported %1 issue(s).").arg(m_issues.size());
    }
    // A run that counts scores counts the scores that stayed home, those of
    // students with figures in other columns too.
    const int homeScores = countsScoreWrites() ? scoresWithNothingToSend() : 0;
    if (homeScores > 0)
        text += QLatin1Char(' ')
                + QCoreApplication::translate("SyncLMS", "%1 score(s) had nothing to send (0.00 or empty): "
                                                         "the LMS keeps what it holds for them.")
                      .arg(homeScores);
    else if (home > 0 && sent != -1 && !countsScoreWrites())
        text += QLatin1Char(' ')
                + QCoreApplication::translate("SyncLMS", "%1 student(s) had no score to send (0.00 or empty): "
                                                         "nothing was sent for them.")
                      .arg(home);
    if (unconfirmed > 0)
        text += QLatin1Char(' ')
                + QCoreApplication::translate("SyncLMS", "%1 unconfirmed: sent, but the LMS did not confirm them.")
                      .arg(unconfirmed);
    if (m_end != End::Uploaded && !m_createdItems.isEmpty())
        text += QLatin1Char(' ')
                + QCoreApplication::translate("SyncLMS", "%1 grade item(s) created in the LMS.").arg(m_createdItems.size());
    if (m_end != End::Uploaded && !m_unconfirmedItems.isEmpty())
        text += QLatin1Char(' ')
                + QCoreApplication::translate("SyncLMS", "%1 grade item(s) sent, but the LMS did not confirm them.")
                      .arg(m_unconfirmedItems.size());
    if (!m_unsendable.isEmpty() && (countsScoreWrites() || sent < 0))
        text += QLatin1Char(' ')
                + QCoreApplication::translate("SyncLMS", "%1 score(s) could not be sent: the student has no remote ID.")
                      .arg(m_unsendable.size());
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
    case End::Uploaded:
    case End::NoScores:
        // Scores the LMS refused, or that no request could carry.
        return !m_unsendable.isEmpty() || !m_unsentWrites.isEmpty();
    case End::Cancelled:
        // Whatever left before the cancel, the report says what the LMS holds.
        return m_anySent || m_confirmedRow > 0 || !m_issues.isEmpty() || m_writesAnswered > 0
            || !m_unconfirmedWrites.isEmpty() || !m_createdItems.isEmpty() || !m_unconfirmedItems.isEmpty();
    default:
        return false;
    }
}
