#pragma once

#include "lms/lmsintegrator.h"
#include "support/fakelmsserver.h"
#include "support/refusedmovesfail.h"
#include "uploadfixture.h"

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QtTest>

#include <functional>

// Drives a connector as the synchronisation dialog does: a roster download
// ends on on_processRosterCompleted(); an upload run starts at row 1 with
// batches of 30 and asks for the next chunk after every completion without
// issue rows, until the cursor reaches the last row or one of the other two
// signals ends the run. A cancel sets the abort flag and deletes the connector
// (deleteLater), as the dialog's close does.
class SyncRunDriver : public QObject
{
    Q_OBJECT
public:
    enum class End { Running, RosterCompleted, Uploaded, Issues, NoScores, Error, Cancelled };
    // How long a test waits for a run's end: a run of tens of requests takes
    // seconds in a sanitizer build on a busy machine.
    static constexpr int kRunTimeoutMs = 60000;
    // The same for a run that may wait out a write's deadline before it
    // reads the write again: it follows the connector's own deadline.
    int runTimeoutMs() const
    {
        return m_connector ? kRunTimeoutMs + 2 * m_connector->http().deadlineMs() : kRunTimeoutMs;
    }

    explicit SyncRunDriver(LMSIntegrator *connector) : m_connector(connector)
    {
        failOnRefusedScoreWriteMoves();
        connect(connector, &LMSIntegrator::on_startedRosterDownload, this, [this] { ++started; });
        connect(connector, &LMSIntegrator::on_receivedRosterData, this,
                [this](QString total) { progressMaximum = total.toInt(); });
        connect(connector, &LMSIntegrator::on_processedStudentRoster, this,
                [this](QString, QString, QString current, QString) { progressValue = current.toInt(); });
        connect(connector, &LMSIntegrator::on_rosterDownloadError, this,
                [this](QString message) { rosterError = message; });
        connect(connector, &LMSIntegrator::on_processRosterCompleted, this, [this] { end = End::RosterCompleted; });
        connect(connector, &LMSIntegrator::on_noScoresToUpload, this, [this] { end = End::NoScores; });
        connect(connector, &LMSIntegrator::on_completedGradesUpload, this, &SyncRunDriver::completed);
        connect(connector, &LMSIntegrator::on_errReturnedGradesUpload, this,
                [this](QNetworkReply::NetworkError code, QString text) {
                    errorCode = code;
                    errorText = text;
                    end = End::Error;
                });
    }

    void downloadRoster(const QString &coursePath, const QString &courseId)
    {
        end = End::Running;
        m_connector->downloadCourseRoster(coursePath, courseId, false);
    }

    void upload(const ScoreTable &scores, const UploadSessionTable &sessions, const QString &courseId)
    {
        m_scores = scores;
        m_sessions = sessions;
        m_courseId = courseId;
        m_total = scores.size() - 1;
        m_cursor = 1;
        end = End::Running;
        ++calls;
        m_connector->uploadGrades(m_scores, m_sessions, m_courseId, m_cursor, 30, false);
    }

    void cancel()
    {
        if (!m_connector)
            return;
        m_connector->setAbortRequested(true);
        m_connector->deleteLater();
        end = End::Cancelled;
    }

    LMSIntegrator *connector() const { return m_connector; }

    End end = End::Running;
    int started = 0;
    int calls = 0;
    int progressMaximum = -1;
    int progressValue = -1;
    QString rosterError;
    QList<QStringList> issues;
    QNetworkReply::NetworkError errorCode = QNetworkReply::NoError;
    QString errorText;

private:
    void completed(QList<QStringList> rows)
    {
        issues += rows;
        if (m_cursor < m_total && issues.isEmpty()) {
            ++m_cursor;
            ++calls;
            m_connector->uploadGrades(m_scores, m_sessions, m_courseId, m_cursor, 30, false);
            return;
        }
        end = issues.isEmpty() ? End::Uploaded : End::Issues;
    }

    QPointer<LMSIntegrator> m_connector;
    ScoreTable m_scores;
    UploadSessionTable m_sessions;
    QString m_courseId;
    int m_total = 0;
    int m_cursor = 1;
};

// Cancels a run while its request waits on the server (the caller sets a
// latency), then waits until the connector is deleted and the server has
// answered into the void: nothing may reach the deleted connector.
inline void cancelWhileServerWaits(SyncRunDriver &driver, FakeLmsServer &server)
{
    QPointer<LMSIntegrator> alive(driver.connector());
    QTRY_COMPARE(server.pendingCount(), 1);
    driver.cancel();
    QTRY_VERIFY(alive.isNull());
    QTRY_COMPARE(server.pendingCount(), 0);
    QCOMPARE(driver.end, SyncRunDriver::End::Cancelled);
}

// Deletes a connector (as a cancel does) while its blocking login waits.
inline void cancelDuringBlockingLogin(LMSIntegrator *connector, FakeLmsServer &server)
{
    QPointer<LMSIntegrator> alive(connector);
    SyncRunDriver driver(connector);
    QTimer::singleShot(20, &driver, &SyncRunDriver::cancel);
    connector->verifyCredentials();
    QTRY_VERIFY(alive.isNull());
    QTRY_COMPARE(server.pendingCount(), 0);
}

// Uploads 500 students x 40 sessions against a server that answers after 5 ms,
// and prints the figure.
inline void largeUpload(LMSIntegrator *connector, FakeLmsServer &server)
{
    server.setLatencyMs(5);
    SyncRunDriver driver(connector);
    QElapsedTimer clock;
    clock.start();
    driver.upload(uploadScores(500, 40), uploadSessions(40), QStringLiteral("C"));
    QTRY_COMPARE_WITH_TIMEOUT(driver.end, SyncRunDriver::End::Uploaded, 60000);
    qInfo("500 students x 40 sessions, 5 ms latency: %d requests in %lld ms", server.requests().size(),
          clock.elapsed());
}
