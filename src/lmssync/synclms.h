#pragma once

#include "lms/lmsintegrator.h"

#include <QDialog>
#include <QList>
#include <QMap>
#include <QPointer>
#include <QStringList>

class ActionList;
class ILmsLogin;
class LMSConfig;
class MobivoxManager;
class QDialogButtonBox;
class QLabel;
class QProgressBar;
class ScoreUploadRun;
class SyncProgress;
class TallyvoxSettings;
class TallyvoxVariables;
class TransmissionReport;
class UploadSessionData;

// The progress dialog of the roster download and the score upload with the
// course's LMS, opened by the gradebook's Sync Roster and Sync Scores. It
// makes the connector of the LMS named in LMS_Wizard.xml, fills it from the
// stored credentials or through the login, and draws what SyncProgress says.
// While a download or an upload runs the two actions are disabled, so no
// second flow can delete the running connector. Every way of closing the
// dialog (its button, Escape, the window's close button) cancels the run.
// Main thread only.
class SyncLMS : public QDialog
{
    Q_OBJECT
public:
    SyncLMS(MobivoxManager *manager, UploadSessionData *upload, ActionList *actions, TallyvoxSettings *settings,
            TallyvoxVariables *variables, QWidget *gradebook);
    ~SyncLMS() override;

    // The login of the flows when automatic login does not apply; without
    // one the login path says that login is not available.
    void setLogin(ILmsLogin *login) { m_login = login; }

    void doLmsSyncAndCheckForDownloadRoster();
    void doLmsSyncAndCheckForUploadScores();
    void getUserInputsForUploadScores();

    bool isBusy() const { return m_busy; }
    LMSIntegrator *connector() const { return m_connector; }
    SyncProgress *progress() const { return m_progress; }
    ScoreUploadRun *uploadRun() const { return m_run; }
    TransmissionReport *transmissionReport() const { return m_transmissionReport; }

    QLabel *lblHeaderMessage;
    QProgressBar *progressBar;
    QLabel *lblDetailMsg;
    QDialogButtonBox *buttonBox;

public slots:
    void displaySyncRosterWindow();
    void displaySyncScoresWindow();
    void startUploadingScores();
    void abortSync();
    void reject() override;

private:
    class FlowGuard;

    void showProgress();
    void uploadRunFinished();
    void showValidationSheet(const QString &message);
    void setLmsActionsEnabled(bool enabled);
    // Runs the login; false when there is none or the instructor did not log in.
    bool runLogin(const QString &typeKey, LMSIntegrator *connector);
    void dropConnector();

    MobivoxManager *m_mobivoxManager;
    UploadSessionData *m_uploadSessionData;
    ActionList *m_actionList;
    TallyvoxSettings *m_settings;
    TallyvoxVariables *m_variables;
    QWidget *m_gradebookWindow;
    ILmsLogin *m_login = nullptr;
    QPointer<LMSIntegrator> m_connector;
    QString m_connectorKey;
    SyncProgress *m_progress;
    ScoreUploadRun *m_run;
    TransmissionReport *m_transmissionReport;
    bool m_busy = false;
};
