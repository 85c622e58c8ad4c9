#pragma once

#include <QObject>
#include <QString>

// What the synchronisation dialog shows: two lines, a bar and the text of its
// one button. The roster download's connector signals and the upload run
// write it; the dialog only draws it. Main thread only.
class SyncProgress : public QObject
{
    Q_OBJECT
public:
    struct State
    {
        QString header;
        QString detail;
        int minimum = 0;
        int maximum = 100;
        int value = 0;
        bool barVisible = true;
        bool closeButton = false; // "Close" once the run has ended, else "Cancel"
    };

    explicit SyncProgress(QObject *parent = nullptr);

    const State &state() const { return m_state; }
    // True once a roster download has completed without an error, until the
    // next roster progress signal: closing the dialog then reloads the gradebook.
    bool rosterCompleted() const { return m_rosterCompleted; }
    // Both lines empty, the bar at 0 and shown.
    void reset();

    // Upload run texts.
    void uploadStarted(int total);
    void uploadStep(int row, int total);
    // Score writes whose answer was lost that the run waits on the LMS for:
    // said while there are any, then the step again.
    void uploadWritesInDoubt(int count);
    void uploadSucceeded();
    void uploadFailed(const QString &errorText);

    // "Failed to upload scores. " and the error on two lines, split after
    // "replied: " when the text holds it; nothing of the text is dropped.
    static QString uploadFailureText(const QString &errorText);

signals:
    void changed();

public slots:
    // The connector's roster signals, one to one.
    void startedRosterDownload();
    void receivedRosterData(QString pVarTotalStudents);
    void processedStudentRoster(QString pVarCurrentPage, QString pVarMaxPages, QString pVarCurrent,
                                QString pVarMax);
    void processRosterCompleted();
    void CustomMessage(QString pVarHdrMessage, QString pVarMessageDetail);
    // A download that failed, by the connector's signal or by the text its
    // call returned: the message stays and the run ends with Close.
    void rosterDownloadFailed(QString message);
    void noScoresToUpload();

private:
    void finish();

    State m_state;
    // The upload's last step, said again once no write is in doubt.
    int m_uploadRow = 0;
    int m_uploadTotal = 0;
    bool m_rosterCompleted = false;
    bool m_rosterFailed = false;
};
