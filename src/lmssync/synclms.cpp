/*
 * Runs the roster download and the score upload between the gradebook and an LMS, and is itself
 * the progress dialog for both. Each flow creates a connector for the configured LMS type and
 * fills it from stored credentials or through a login. The roster flow then downloads and drops
 * the connector. The upload flow keeps it in m_connector, triggers the gradebook's upload action,
 * and goes on in startUploadingScores when UploadSessionData signals. There ScoreUploadRun does
 * the sending, and this class waits for its end and shows the transmission report if one is
 * needed. m_busy keeps the flows from overlapping.
 */
#include "lmssync/synclms.h"

#include "app/actionlist.h"
#include "foundation/iuserprompt.h"
#include "lms/lmsconfig.h"
#include "lms/lmsintegrator.h"
#include "lmssync/ilmslogin.h"
#include "lmssync/lmsconnectors.h"
#include "lmssync/plainhttpwarning.h"
#include "lmssync/scoreuploadrun.h"
#include "lmssync/syncprogress.h"
#include "lmssync/transmissionreport.h"
#include "lmssync/uploadsessiondata.h"
#include "roster/lmsmanagement.h"
#include "settings/tallyvoxsettings.h"

#include <QAction>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QEventLoop>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSpacerItem>
#include <QVBoxLayout>

// Marks a flow as running for its whole scope: the LMS actions are off and a
// second flow is refused.
class SyncLMS::FlowGuard
{
public:
    explicit FlowGuard(SyncLMS *dialog) : m_dialog(dialog)
    {
        m_dialog->m_busy = true;
        m_dialog->setLmsActionsEnabled(false);
    }
    // Clearing the flag in the destructor covers each early return of a flow, so the actions
    // cannot stay disabled after one.
    ~FlowGuard()
    {
        m_dialog->m_busy = false;
        m_dialog->setLmsActionsEnabled(true);
    }

private:
    SyncLMS *m_dialog;
};

SyncLMS::SyncLMS(MobivoxManager *manager, UploadSessionData *upload, ActionList *actions,
                 TallyvoxSettings *settings, TallyvoxVariables *variables, QWidget *gradebook)
    : QDialog(gradebook)
    , m_mobivoxManager(manager)
    , m_uploadSessionData(upload)
    , m_actionList(actions)
    , m_settings(settings)
    , m_variables(variables)
    , m_gradebookWindow(gradebook)
    , m_progress(new SyncProgress(this))
    , m_run(new ScoreUploadRun(m_progress, this))
    , m_transmissionReport(new TransmissionReport(gradebook ? gradebook : static_cast<QWidget *>(this)))
{
    setObjectName(QStringLiteral("SyncLMS"));
    resize(720, 215);
    auto *layout = new QVBoxLayout(this);
    layout->addItem(new QSpacerItem(20, 22, QSizePolicy::Minimum, QSizePolicy::Expanding));
    lblHeaderMessage = new QLabel(this);
    layout->addWidget(lblHeaderMessage);
    progressBar = new QProgressBar(this);
    layout->addWidget(progressBar);
    lblDetailMsg = new QLabel(this);
    lblDetailMsg->setAlignment(Qt::AlignCenter);
    lblDetailMsg->setWordWrap(true);
    layout->addWidget(lblDetailMsg);
    layout->addItem(new QSpacerItem(20, 22, QSizePolicy::Minimum, QSizePolicy::Expanding));
    auto *row = new QHBoxLayout;
    buttonBox = new QDialogButtonBox(QDialogButtonBox::Cancel, Qt::Horizontal, this);
    row->addWidget(buttonBox);
    row->addItem(new QSpacerItem(40, 20, QSizePolicy::Fixed, QSizePolicy::Minimum));
    layout->addLayout(row);
    layout->addItem(new QSpacerItem(20, 2, QSizePolicy::Fixed, QSizePolicy::Fixed));

    // The button, Escape and the close button all end in reject(), which cancels.
    connect(buttonBox, &QDialogButtonBox::rejected, this, &SyncLMS::reject);
    connect(m_progress, &SyncProgress::changed, this, &SyncLMS::showProgress);
    connect(m_run, &ScoreUploadRun::finished, this, &SyncLMS::uploadRunFinished);
    if (upload)
        connect(upload, &UploadSessionData::onStartUploadingScores, this, &SyncLMS::startUploadingScores);
    // Fills the widgets once by hand, since the changed signal only comes with the next change of
    // state.
    showProgress();
}

SyncLMS::~SyncLMS() = default;

void SyncLMS::showProgress()
{
    const SyncProgress::State &state = m_progress->state();
    lblHeaderMessage->setText(state.header);
    lblDetailMsg->setText(state.detail);
    // The range goes in before the value, because a progress bar ignores a value outside its
    // current range.
    progressBar->setMinimum(state.minimum);
    progressBar->setMaximum(state.maximum);
    progressBar->setValue(state.value);
    progressBar->setVisible(state.barVisible);
    // Only the caption changes: under either name the button ends in reject().
    buttonBox->button(QDialogButtonBox::Cancel)->setText(state.closeButton ? tr("Close") : tr("Cancel"));
}

void SyncLMS::setLmsActionsEnabled(bool enabled)
{
    if (!m_actionList)
        return;
    // An id missing from the table yields a null action and is skipped.
    for (int id : {int(ActionList::GradebookSyncRoster), int(ActionList::GradebookSyncScores)})
        if (QAction *action = m_actionList->actions.value(id))
            action->setEnabled(enabled);
}

void SyncLMS::displaySyncRosterWindow()
{
    // Checked before the title is set, so a refused call does not rename the dialog of the flow
    // that is running.
    if (m_busy)
        return;
    setWindowTitle(tr("Sync Roster"));
    doLmsSyncAndCheckForDownloadRoster();
}

void SyncLMS::displaySyncScoresWindow()
{
    if (m_busy)
        return;
    setWindowTitle(tr("Sync Scores"));
    doLmsSyncAndCheckForUploadScores();
}

// The connector may be null: the roster flow passes none when no course has been picked yet. The
// window title is used for the message, so callers set it first.
bool SyncLMS::runLogin(const QString &typeKey, LMSIntegrator *connector)
{
    if (!m_login) {
        UserPrompt::information(windowTitle(), tr("Logging in to the LMS is not available in this version."));
        return false;
    }
    return m_login->login(typeKey, connector, m_gradebookWindow);
}

void SyncLMS::dropConnector()
{
    // Deletion waits for the event loop, so a connector whose call or signal is still on the stack
    // can finish it. The pointer is cleared at once, so that later code does not use the old
    // connector.
    if (m_connector)
        m_connector->deleteLater();
    m_connector = nullptr;
}

void SyncLMS::showValidationSheet(const QString &message)
{
    IUserPrompt::Box box;
    box.icon = IUserPrompt::Information;
    box.title = tr("Validation Error");
    box.text = box.title;
    // The connector's words, already in the interface language.
    box.informativeText = message;
    box.parent = this;
    box.sheet = true;
    if (IUserPrompt *prompt = UserPrompt::instance())
        prompt->askBox(box);
}

void SyncLMS::doLmsSyncAndCheckForDownloadRoster()
{
    m_progress->reset();
    if (m_busy || !LMSManagement::lmsWizardXmlFileExists())
        return;
    LMSConfig config(QStringLiteral("./"));
    const QString key = LmsConnectors::typeKey(config);
    const QString pick = m_settings->getSelectedCourseMapForLms();
    // A stored login alone is not enough: without a picked course there is nothing to download, so
    // the login dialog has to run.
    const bool automatic = config.getAutoLogin() && !pick.isEmpty();
    LMSIntegrator *connector = LmsConnectors::create(key, this);
    if (!connector)
        return;
    // Taken before the login, because login dialogs and downloads can process events in which the
    // user might start a second flow.
    FlowGuard guard(this);
    // The roster run holds its connector only while it runs; the upload's waits.
    dropConnector();
    m_connector = connector;
    m_connectorKey = key;
    QString courseId;
    if (automatic) {
        // Asked before the stored credentials reach the connector; a refusal ends the flow with
        // nothing sent.
        if (!PlainHttpWarning::mayConnect(config.getLmsURL(), this)) {
            dropConnector();
            return;
        }
        LmsConnectors::fillFromStoredCredentials(connector, config);
        courseId = LmsConnectors::courseIdOfPick(pick);
    } else if (runLogin(key, pick.isEmpty() ? nullptr : connector)) {
        courseId = connector->m_selectedCourseId;
    }
    // A login not confirming a course (cancelled, or the course picked or not
    // found in the LMS) downloads nothing; the next run uses the stored pick.
    if (courseId.trimmed().isEmpty()) {
        dropConnector();
        return;
    }
    // Connected only after the login, so signals the connector emits while logging in do not move
    // the progress display.
    connect(connector, &LMSIntegrator::on_startedRosterDownload, m_progress, &SyncProgress::startedRosterDownload);
    connect(connector, &LMSIntegrator::on_receivedRosterData, m_progress, &SyncProgress::receivedRosterData);
    connect(connector, &LMSIntegrator::on_processedStudentRoster, m_progress,
            &SyncProgress::processedStudentRoster);
    connect(connector, &LMSIntegrator::on_processRosterCompleted, m_progress,
            &SyncProgress::processRosterCompleted);
    connect(connector, &LMSIntegrator::on_CustomMessage, m_progress, &SyncProgress::CustomMessage);
    connect(connector, &LMSIntegrator::on_rosterDownloadError, m_progress, &SyncProgress::rosterDownloadFailed);

    const QString coursePath = m_settings->getCurrentCoursePath();
    if (LmsConnectors::isRest(key)) {
        // Returns when the download has ended; the dialog stays open after it.
        setWindowModality(Qt::NonModal);
        show();
        // The connector may be deleted while the call below is still waiting for the download; the
        // guarded pointer then turns null and its message is dropped.
        QPointer<LMSIntegrator> alive(connector);
        const QString message = connector->downloadCourseRoster(coursePath, courseId, true);
        if (alive && !message.trimmed().isEmpty()) {
            // With Close already showing, the progress has reached an end state and is left as it
            // is; otherwise the message becomes the failure text.
            if (!m_progress->state().closeButton)
                m_progress->rosterDownloadFailed(message);
            // A user who has closed the dialog meanwhile gets no message box.
            if (isVisible())
                showValidationSheet(message);
        }
        dropConnector();
        return;
    }
    // The plug-ins answer later, while the dialog waits; a failure comes as
    // on_rosterDownloadError and stays on screen with Close.
    setWindowModality(Qt::ApplicationModal);
    connector->downloadCourseRoster(coursePath, courseId, false);
    exec();
    dropConnector();
}

void SyncLMS::doLmsSyncAndCheckForUploadScores()
{
    m_progress->reset();
    if (m_busy)
        return;
    // A connector left from an earlier upload whose input was never completed is replaced here.
    dropConnector();
    if (!LMSManagement::lmsWizardXmlFileExists())
        return;
    LMSConfig config(QStringLiteral("./"));
    const QString key = LmsConnectors::typeKey(config);
    const QString pick = m_settings->getSelectedCourseMapForLms();
    LMSIntegrator *connector = LmsConnectors::create(key, this);
    if (!connector)
        return;
    m_connector = connector;
    m_connectorKey = key;
    if (config.getAutoLogin() && !pick.isEmpty()) {
        // The connector is filled first because the address to check is read from it. The course
        // is tested before the warning, so nobody is asked about a connection that would not be
        // used, and a refusal drops the connector with its credentials.
        LmsConnectors::fillForUpload(connector, config, key);
        if (LmsConnectors::courseIdOfPick(pick).trimmed().isEmpty()
            || !PlainHttpWarning::mayConnect(connector->m_lmsUrl, this)) {
            dropConnector();
            return;
        }
    } else {
        connector->m_lmsUrl = config.getLmsURL();
        // The guard covers only the login and is gone at the end of this block.
        // startUploadingScores refuses to run while m_busy is set, so a wider guard would block an
        // upload started directly from the input step below.
        FlowGuard guard(this);
        // Only a login that confirmed the stored course has filled the connector.
        if (!runLogin(key, connector) || !m_connector || connector->m_selectedCourseId.trimmed().isEmpty()) {
            dropConnector();
            return;
        }
    }
    getUserInputsForUploadScores();
}

void SyncLMS::getUserInputsForUploadScores()
{
    if (!m_actionList)
        return;
    // Only opens the way to the upload: the sending starts when UploadSessionData emits
    // onStartUploadingScores. The connector waits in m_connector until then.
    if (QAction *action = m_actionList->actions.value(ActionList::GradebookUploadScores))
        action->activate(QAction::Trigger);
}

void SyncLMS::startUploadingScores()
{
    if (m_busy || !m_connector || !m_uploadSessionData)
        return;
    // The course comes from the stored pick in both cases, since a manual login only gets this far
    // if it confirmed that course.
    const QString courseId =
        LmsConnectors::courseIdOfPick(m_settings->getSelectedCourseMapForLms()).trimmed();
    if (courseId.isEmpty())
        return;
    FlowGuard guard(this);
    setWindowModality(Qt::ApplicationModal);
    // Shown before the run starts, because uploadRunFinished closes the dialog only if it is
    // visible, and a run can end inside start().
    show();
    m_run->start(m_connector, m_uploadSessionData->scoreRows(), m_uploadSessionData->sessionInfo(), courseId,
                 !LmsConnectors::isRest(m_connectorKey));
    // A run that ended during the call with a report (conflicting grade items)
    // goes straight to the report; any other end stays on screen until closed.
    if (m_run->isRunning() || !m_run->needsReport())
        exec();
    // Still running here means the dialog was closed by a way that did not pass through reject(),
    // which would have cancelled the run already.
    if (m_run->isRunning())
        m_run->cancel();
    // The answers to what was under way decide what the report says; each
    // request ends by its deadline.
    if (m_run->isSettling()) {
        // The dialog is closed by now, so a local loop does the waiting. finished() cannot slip by
        // before the connect, as it arrives on this same thread and the run is still settling.
        QEventLoop wait;
        connect(m_run, &ScoreUploadRun::finished, &wait, &QEventLoop::quit);
        wait.exec();
    }
    // A REST connector sends on by itself: only its deletion stops it.
    if (m_run->end() == ScoreUploadRun::End::Cancelled)
        dropConnector();
    // Rows and summary come from copies the run keeps, so they remain available after the
    // connector has been dropped.
    if (m_run->needsReport()) {
        hide();
        m_transmissionReport->issueRows = m_run->reportRows();
        m_transmissionReport->setSummary(m_run->summary());
        m_transmissionReport->displayTransmissionReportWindow();
    }
}

// Only closes the dialog, which makes exec() return in startUploadingScores, where the report is
// shown. A cancelled run is left out, since reject() is already closing the dialog for it.
void SyncLMS::uploadRunFinished()
{
    // The report takes the dialog's place once the run's call chain has unwound.
    if (m_run->end() != ScoreUploadRun::End::Cancelled && m_run->needsReport() && isVisible())
        done(QDialog::Accepted);
}

// Serves both flows: the flag reaches a connector that is downloading a roster, and cancel() stops
// an upload run.
void SyncLMS::abortSync()
{
    if (m_connector)
        m_connector->setAbortRequested(true);
    if (m_run->isRunning())
        m_run->cancel();
    // Closing the dialog after a completed roster comes through here too, and that is when the
    // gradebook reloads its table. The slot is called by name because the window is held as a
    // plain widget.
    if (m_progress->rosterCompleted() && m_gradebookWindow)
        QMetaObject::invokeMethod(m_gradebookWindow, "updateTableData");
}

void SyncLMS::reject()
{
    // Runs before the dialog closes, so when exec() returns the run is already cancelled, either
    // finished or settling.
    abortSync();
    QDialog::reject();
}
