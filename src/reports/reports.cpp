/*
 * Collects the student columns, report types, sessions and destination folder, then has the
 * workbooks written on a worker thread behind a modal progress dialog. okButtonClicked copies the
 * check boxes into the remembered flags, builds a ReportRun::Request and passes it to startRun;
 * finishRun takes the result back on the interface thread, lists failures and offers a workbook to
 * open. m_thread marks a run in progress: startRun sets it and finishRun clears it.
 * createAndSetReportPath has to come before courseName and startRun, which read the m_coursePath
 * it sets.
 */
#include "reports/reports.h"

#include "foundation/iuserprompt.h"
#include "gradebook/gradebookwindow.h"
#include "reports/listsessions.h"
#include "settings/tallyvoxsettings.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDialogButtonBox>
#include <QDir>
#include <QEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QProgressDialog>
#include <QPushButton>
#include <QThread>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>

// Builds the widgets without any text and leaves the wording to retranslateUi, so a language
// change can redo the texts without rebuilding the form. The dialog is the parent of the widgets
// and deletes them.
void Ui_Reports::setupUi(QDialog *dialog)
{
    dialog->setObjectName(QStringLiteral("Reports"));
    auto *layout = new QVBoxLayout(dialog);
    label = new QLabel(dialog);
    label->setObjectName(QStringLiteral("label"));
    studentName = new QCheckBox(dialog);
    studentName->setObjectName(QStringLiteral("studentName"));
    studentID = new QCheckBox(dialog);
    studentID->setObjectName(QStringLiteral("studentID"));
    clickerID = new QCheckBox(dialog);
    clickerID->setObjectName(QStringLiteral("clickerID"));
    label_2 = new QLabel(dialog);
    label_2->setObjectName(QStringLiteral("label_2"));
    overallSummary = new QCheckBox(dialog);
    overallSummary->setObjectName(QStringLiteral("overallSummary"));
    sessionSummary = new QCheckBox(dialog);
    sessionSummary->setObjectName(QStringLiteral("sessionSummary"));
    line = new QFrame(dialog);
    line->setObjectName(QStringLiteral("line"));
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    unselectAll = new QPushButton(dialog);
    unselectAll->setObjectName(QStringLiteral("unselectAll"));
    // Push buttons in a QDialog are auto-default, so without this the Enter key could clear the
    // boxes when this button has the focus.
    unselectAll->setAutoDefault(false);
    buttonBox = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dialog);
    buttonBox->setObjectName(QStringLiteral("buttonBox"));

    layout->addWidget(label);
    layout->addWidget(studentName);
    layout->addWidget(studentID);
    layout->addWidget(clickerID);
    layout->addSpacing(8);
    layout->addWidget(label_2);
    layout->addWidget(overallSummary);
    layout->addWidget(sessionSummary);
    layout->addWidget(line);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(unselectAll);
    buttons->addStretch();
    buttons->addWidget(buttonBox);
    layout->addLayout(buttons);

    // Each call links one pair, so the calls must follow the order on screen for the chain to hold
    // from the first box to the buttons.
    QWidget::setTabOrder(studentName, studentID);
    QWidget::setTabOrder(studentID, clickerID);
    QWidget::setTabOrder(clickerID, overallSummary);
    QWidget::setTabOrder(overallSummary, sessionSummary);
    QWidget::setTabOrder(sessionSummary, unselectAll);
    QWidget::setTabOrder(unselectAll, buttonBox);
    retranslateUi(dialog);
}

void Ui_Reports::retranslateUi(QDialog *dialog)
{
    dialog->setWindowTitle(Reports::tr("Report Settings"));
    label->setText(Reports::tr("Select the student information to be included in the reports."));
    studentName->setText(Reports::tr("Student Name"));
    studentID->setText(Reports::tr("Student ID"));
    clickerID->setText(Reports::tr("Remote ID or Mobivox ID"));
    label_2->setText(Reports::tr("Select the reports to be generated."));
    overallSummary->setText(Reports::tr("Overall Summary"));
    sessionSummary->setText(Reports::tr("Session Summary"));
    unselectAll->setText(Reports::tr("Unselect All"));
    // The standard Ok button is relabelled because more questions follow it; code still finds it
    // by its Ok role.
    buttonBox->button(QDialogButtonBox::Ok)->setText(Reports::tr("Next"));
}

Reports::Reports(TallyvoxSettings *settings, TallyvoxVariables *variables, QWidget *gradebook)
    : QDialog(gradebook)
    , m_settings(settings)
    , m_variables(variables)
    , m_gradebook(gradebook)
{
    // Must come first: the connections below use widgets that are null until the form is set up.
    m_form.setupUi(this);
    connect(m_form.buttonBox, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // The button's click is connected, not the box's accepted signal to accept(), so the dialog
    // stays open until okButtonClicked has a complete set of answers.
    connect(m_form.buttonBox->button(QDialogButtonBox::Ok), &QPushButton::clicked, this,
            &Reports::okButtonClicked);
    connect(m_form.unselectAll, &QPushButton::clicked, this, &Reports::unselectAllButtonClicked);

    // Default for the session picker, which setSessionPicker can replace. The lambda reads
    // m_source when it is called, so a course source set after construction still counts. Leaving
    // the picker other than by its next button gives an empty list.
    m_pickSessions = [this] {
        ListSessions picker(nullptr, m_settings, m_variables, m_gradebook);
        picker.setCourseSource(m_source);
        picker.displayListSessionsWindow();
        picker.accept();
        QList<int> sessions;
        if (picker.lastButtonClicked.compare(QStringLiteral("nextButtonClicked"), Qt::CaseInsensitive) == 0)
            sessions = picker.selectedSessions.keys();
        return sessions;
    };
    m_chooseFolder = [](QWidget *parent, const QString &title, const QString &start) {
        return QFileDialog::getExistingDirectory(parent, title, start, QFileDialog::ShowDirsOnly);
    };
    m_chooseFile = [](QWidget *parent, const QString &title, const QString &folder, const QString &filter) {
        return QFileDialog::getOpenFileName(parent, title, folder, filter);
    };
    m_openUrl = [](const QUrl &url) { return QDesktopServices::openUrl(url); };
}

// The worker's function holds a pointer to this object for its progress calls, so destruction
// blocks until a run in progress has ended.
Reports::~Reports()
{
    if (m_thread) {
        m_thread->wait();
        delete m_thread;
    }
}

// At least one student column and at least one report are needed. Name with Overall Summary passes
// and gives an empty string; Overall Summary with no column gives the message.
QString Reports::selectionProblem(bool name, bool studentId, bool remoteId, bool overall, bool session)
{
    if ((!name && !studentId && !remoteId) || (!overall && !session))
        return tr("Please select the student information and report type(s) to be generated and try again.");
    return QString();
}

// Copies the flags to the boxes; okButtonClicked copies the other way. The two lists must name the
// same five choices.
void Reports::tickFromRemembered()
{
    m_form.studentName->setChecked(m_studentName);
    m_form.studentID->setChecked(m_studentID);
    m_form.clickerID->setChecked(m_clickerID);
    m_form.overallSummary->setChecked(m_overallSummary);
    m_form.sessionSummary->setChecked(m_sessionSummary);
}

// Sets the flags first and then the boxes, so that both agree before the user changes anything.
// Each opening starts with the name column and the overall summary, whatever was chosen last time.
bool Reports::setDefaultSettingsOnOpeningUI()
{
    m_studentName = true;
    m_studentID = false;
    m_clickerID = false;
    m_overallSummary = true;
    m_sessionSummary = false;
    tickFromRemembered();
    return true;
}

void Reports::displayReportsWindow()
{
    // One run at a time: the report engine has a single working area.
    if (isRunning())
        return;
    setDefaultSettingsOnOpeningUI();
    // After a cancel the boxes go back to the flags, dropping ticks that were never confirmed with
    // Next.
    if (exec() != QDialog::Accepted)
        tickFromRemembered();
}

void Reports::cancelButtonClicked()
{
    tickFromRemembered();
}

// Clears only the boxes. The remembered flags keep their values until Next is clicked, so a cancel
// can still restore them.
void Reports::unselectAllButtonClicked()
{
    for (QCheckBox *box : {m_form.studentName, m_form.studentID, m_form.clickerID, m_form.overallSummary,
                           m_form.sessionSummary})
        box->setChecked(false);
}

// Adds the picked positions to the caller's list in ascending order, so picks of 4 and 1 are
// appended as 1, 4. The count returned is that of the whole list, so the caller must pass an empty
// one for 0 to mean that nothing was picked.
int Reports::helper_GetSessionFromUser(QList<int> &sessions)
{
    QList<int> chosen = m_pickSessions();
    std::sort(chosen.begin(), chosen.end());
    sessions << chosen;
    return sessions.size();
}

QString Reports::helper_GetStudentLabels() const
{
    return ReportRun::studentLabels(m_studentName, m_studentID, m_clickerID);
}

// Records the course folder and asks for the destination, starting in the course's Reports folder.
// Returns an empty string if the user cancels.
QString Reports::createAndSetReportPath()
{
    m_coursePath = m_settings ? m_settings->getCurrentCoursePath() : QString();
    m_reportPath.clear();
    if (!m_coursePath.isEmpty()) {
        m_reportPath = m_coursePath + QStringLiteral("/Reports");
        // Created before the chooser opens, so that the chooser has an existing folder to start
        // in.
        QDir().mkpath(m_reportPath);
    }
    m_reportPath = m_chooseFolder(this, tr("Select Destination Folder for Report File(s)"), m_reportPath);
    return m_reportPath;
}

// The folder argument decides where the chooser opens; m_reportPath is only set back to the
// course's own Reports folder. An empty result means that no file was chosen.
QString Reports::SelectFiles(const QString &folder)
{
    m_reportPath = m_coursePath + QStringLiteral("/Reports");
    return m_chooseFile(m_gradebook, tr("Report File(s)"), folder, tr("Report Files (*.xlsx)"));
}

// Falls back to the last part of the course path when the parent is not a GradebookWindow or has
// no name to give: a path ending in /Bio101 yields Bio101.
QString Reports::courseName() const
{
    QString name;
    if (const auto *gradebook = qobject_cast<const GradebookWindow *>(m_gradebook))
        name = gradebook->getCurrentCourseName();
    return name.isEmpty() ? QFileInfo(m_coursePath).fileName() : name;
}

// Every early return below leaves the dialog open, so the user can correct the choice or click
// Next again.
void Reports::okButtonClicked()
{
    m_studentName = m_form.studentName->isChecked();
    m_studentID = m_form.studentID->isChecked();
    m_clickerID = m_form.clickerID->isChecked();
    m_overallSummary = m_form.overallSummary->isChecked();
    m_sessionSummary = m_form.sessionSummary->isChecked();

    const QString problem = selectionProblem(m_studentName, m_studentID, m_clickerID, m_overallSummary,
                                             m_sessionSummary);
    if (!problem.isEmpty()) {
        IUserPrompt::Box box;
        box.icon = IUserPrompt::Information;
        box.title = tr("Report Settings");
        box.text = problem;
        box.parent = this;
        box.sheet = true;
        if (IUserPrompt *prompt = UserPrompt::instance())
            prompt->askBox(box);
        return;
    }
    if (isRunning())
        return;

    QList<int> sessions;
    // Sessions are asked for only when the session summary is ticked; with the overall summary
    // alone the list stays empty and that is no reason to stop.
    if (m_sessionSummary && helper_GetSessionFromUser(sessions) == 0)
        return;
    const QString labels = helper_GetStudentLabels();
    const QString folder = createAndSetReportPath();
    if (folder.isEmpty())
        return;
    // Hides the dialog only once all the answers are in; the code below still runs before exec()
    // returns.
    accept();

    ReportRun::Request request;
    // Without a source the course stays empty here, and startRun loads it from the course folder.
    if (m_source)
        request.course = m_source->exportCourse();
    request.courseName = courseName();
    request.destination = folder;
    request.sessions = sessions;
    request.studentLabels = labels;
    request.sessionSummary = m_sessionSummary;
    request.overallSummary = m_overallSummary;
    startRun(std::move(request));
}

void Reports::startRun(ReportRun::Request request)
{
    m_runFolder = request.destination;
    // The range 0 to 0 shows a busy indicator until the first progress call brings a real total.
    m_progress = new QProgressDialog(tr("Writing the reports..."), QString(), 0, 0, m_gradebook);
    m_progress->setWindowTitle(tr("Report Settings"));
    m_progress->setWindowModality(Qt::ApplicationModal);
    m_progress->setCancelButton(nullptr);
    m_progress->setMinimumDuration(0);
    // With closing and resetting off, reaching the maximum does not hide the dialog; it stays
    // until finishRun deletes it.
    m_progress->setAutoClose(false);
    m_progress->setAutoReset(false);
    m_progress->show();

    m_pending = std::make_shared<ReportRun::Result>();
    // The course is read here: the roster parsers share one list with the
    // rest of the interface. The snapshot is also kept here, so the last
    // reference to it goes on this thread.
    if (!request.course.lectures) {
        // Lets the progress dialog paint before the load blocks this thread, while clicks and keys
        // are held back.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        request.course = ExportCourse::load(m_coursePath, m_settings ? m_settings->getLMSType() : 1);
    }
    m_runCourse = request.course;
    // The worker shares ownership of the result and fills it in; this thread reads it only after
    // the worker has ended.
    auto pending = m_pending;
    // Runs on the worker; progress reaches the dialog through queued calls.
    m_thread = QThread::create([this, request, pending]() {
        *pending = ReportRun::run(request, [this](int done, int total) {
            QMetaObject::invokeMethod(
                this,
                [this, done, total] {
                    // finishRun sets the pointer to null, so a call that arrives after it does
                    // nothing.
                    if (!m_progress)
                        return;
                    // The modal dialog turns the event loop inside setValue,
                    // where the run's end may arrive (see finishRun).
                    m_updatingProgress = true;
                    // The maximum goes first, so that the value falls inside the new range.
                    m_progress->setMaximum(total);
                    m_progress->setValue(done);
                    m_updatingProgress = false;
                },
                Qt::QueuedConnection);
        });
    });
    // Connected before the start so that even a very short run is noticed. The signal comes from
    // the worker, so finishRun is queued to this object's thread.
    connect(m_thread, &QThread::finished, this, &Reports::finishRun);
    m_thread->start();
}

void Reports::finishRun()
{
    // Not while the progress dialog is inside its own setValue: deleting it
    // there crashed. A timer fires only once that pass of the loop is over.
    if (m_updatingProgress) {
        QTimer::singleShot(0, this, &Reports::finishRun);
        return;
    }
    // The finished signal is sent shortly before the thread has really ended, and deleting a
    // QThread that still runs aborts the program.
    m_thread->wait();
    delete m_thread;
    m_thread = nullptr;
    m_result = *m_pending;
    m_pending.reset();
    // Released only after the thread object and the worker's copy of the request are gone.
    m_runCourse = ExportCourse();
    delete m_progress;
    m_progress = nullptr;

    if (!m_result.failures.isEmpty()) {
        IUserPrompt::Box box;
        box.icon = IUserPrompt::Warning;
        box.text = tr("Some reports could not be made.");
        box.informativeText = m_result.failures.join(QStringLiteral("\n\n"));
        box.parent = m_gradebook;
        if (IUserPrompt *prompt = UserPrompt::instance())
            prompt->askBox(box);
    }
    // Not an alternative to the failures above: a run that made one workbook and failed at another
    // shows the warning first and then the file chooser.
    if (!m_result.workbooks.isEmpty()) {
        const QString file = SelectFiles(m_runFolder);
        if (!file.isEmpty()) {
            const QUrl url = QUrl::fromLocalFile(file);
            if (!m_openUrl(url))
                UserPrompt::warning(QString(), tr("The report could not be opened:\n%1").arg(url.toDisplayString(QUrl::PreferLocalFile)));
        }
    }
    // Sent last, after the boxes are closed, and also when no workbook was made.
    emit runFinished();
}

void Reports::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        m_form.retranslateUi(this);
    QDialog::changeEvent(event);
}
