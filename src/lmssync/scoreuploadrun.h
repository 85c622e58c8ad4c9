#pragma once

#include "lms/lmsintegrator.h"

#include <QObject>
#include <QPointer>

class SyncProgress;

// One score upload run over a connector: the first chunk from row 1, then one
// chunk after each completion report, in a loop (a connector that reports
// during the call never nests the run), until every student is dealt with,
// the LMS reports issues, nothing is left to send, the network fails or the
// instructor cancels. It writes the progress as it goes and, at the end,
// which students were sent and which were not. The connector is borrowed; the
// run disconnects from it when it ends. Main thread only.
class ScoreUploadRun : public QObject
{
    Q_OBJECT
public:
    static constexpr int UploadScoresStudentChunkSize = 30;

    enum class End { Running, Uploaded, NoScores, Issues, Failed, Cancelled };

    // Issue text of a student the run did not send.
    static const QString Issue_NotSent; // "Not sent"
    // Issue text of what was sent and never confirmed: under way when the run
    // stopped, or sent without an answer, or answered with no confirmation.
    static const QString Issue_Unconfirmed; // "Unconfirmed"
    // Issue text of a grade item the run created in the LMS before it stopped.
    static const QString Issue_GradeItemCreated; // "Grade item created"

    ScoreUploadRun(SyncProgress *progress, QObject *parent = nullptr);

    // chunked: the connector sends from the row index on and hands it back on
    // the last row it dealt with (the plug-ins); otherwise it sends everything
    // at once and leaves the index alone (the REST connectors).
    void start(LMSIntegrator *connector, const ScoreTable &scores, const UploadSessionTable &sessions,
               const QString &courseId, bool chunked);
    // Sends nothing more. Requests still under way are listened to: the run
    // ends Cancelled at once, but finished() comes once they are answered
    // (isSettling() until then), so the report says what the LMS accepted.
    void cancel();
    bool isSettling() const { return m_settling; }

    bool isRunning() const { return m_end == End::Running; }
    End end() const { return m_end; }
    int studentTotal() const { return m_total; }
    int nextRow() const { return m_nextRow; }
    const ScoreTable &scoreRows() const { return m_scoreRows; }
    const UploadSessionTable &sessionInfo() const { return m_sessionInfo; }
    // Students whose chunk the LMS answered; -1 when the connector does not
    // say (a REST connector that stopped on issues).
    int sentCount() const;
    // Students (chunked) or score writes (REST) sent without a confirmation.
    int unconfirmedCount() const;
    // Grade items a REST run created in the LMS, and those whose create was
    // not confirmed, by name.
    QStringList gradeItemsCreated() const { return m_createdItems; }
    QStringList gradeItemsUnconfirmed() const { return m_unconfirmedItems; }
    // Score writes of a REST run that stopped (cancel, failure): in all, and
    // answered; both 0 otherwise.
    int scoreWriteTotal() const { return m_writeTotal; }
    int scoreWritesAnswered() const { return m_writesAnswered; }
    QList<QStringList> issues() const { return m_issues; }
    // The issue rows, the grade items created (or unconfirmed) by a run that
    // did not finish, then one "Unconfirmed" or "Not sent" row per score write
    // or student not confirmed (unless the connector does not say which). A
    // REST run also names each score it could not send at all (a student row
    // without a remote ID), and a score the LMS refused reads "Not sent: "
    // and the LMS's reason.
    QList<QStringList> reportRows() const;
    // Scores of a REST run that no request could carry; 0 otherwise.
    int unsendableCount() const { return m_unsendable.size(); }
    QString errorText() const { return m_errorText; }
    // Student rows (not "#" ones) without any figure to send: they stay home.
    int studentsWithNothingToSend() const;
    // Score cells of those rows with no figure to send (0.00 or empty): a REST
    // run writes score by score, and each of these stays home.
    int scoresWithNothingToSend() const;
    // Sent and unsent counts, the students with nothing to send and, after a
    // failure, the error in full.
    QString summary() const;
    // Whether the end wants the transmission report: issues, a failure, a
    // score not sent, or a cancel after part of the scores went out.
    bool needsReport() const;

signals:
    void finished();

private slots:
    void completedGradesUpload(QList<QStringList> errorList);
    void noScoresToUpload();
    void errReturnedGradesUpload(QNetworkReply::NetworkError errorCode, QString errorStr);
    void scoreWritesInDoubt(int count);
    // The connector was deleted before the run ended.
    void connectorGone();

private:
    void pump();
    void finish(End end);
    // Keeps what a REST connector says it sent, before it may be deleted.
    void takeWriteCounts();
    void settle();
    // Whether the report counts the scores of a REST run one by one.
    bool countsScoreWrites() const;

    SyncProgress *m_progress;
    QPointer<LMSIntegrator> m_connector;
    ScoreTable m_scoreRows;
    UploadSessionTable m_sessionInfo;
    QString m_uploadCourseId;
    QList<QStringList> m_issues;
    QString m_errorText;
    End m_end = End::Uploaded;
    bool m_chunked = true;
    bool m_inCall = false;
    bool m_wantNext = false;
    int m_total = 0;
    int m_nextRow = 1;
    int m_confirmedRow = 0; // last row of the last chunk the LMS answered
    // The chunk after m_confirmedRow went out and failed without a refusal.
    bool m_chunkUnconfirmed = false;
    bool m_settling = false;
    bool m_anySent = false;
    int m_writeTotal = 0;
    int m_writesAnswered = 0;
    QList<QStringList> m_unsentWrites;
    QList<QStringList> m_unconfirmedWrites;
    QStringList m_createdItems;
    QStringList m_unconfirmedItems;
    QList<QStringList> m_unsendable;
};
