/*
 * Runs one registration synchronisation behind a modal progress window. The constructor builds the
 * downloader, the match dialog and the run, and ties the run's signals to the two private slots.
 * displaySynchronizeWindow() starts the run and blocks in exec() while those slots update the
 * widgets, then asks for the gradebook reload if the run calls for one. The same window serves
 * later runs, so each display first undoes what syncComplete() left behind.
 */
#include "roster/ui/synchronize.h"

#include "foundation/iuserprompt.h"
#include "roster/clsregistrationdownload.h"
#include "roster/iregistrationwindow.h"
#include "roster/registrationsync.h"
#include "roster/ui/webregistration.h"
#include "ui_synchronize.h"

#include <QPushButton>

// m_sync is built from m_downloader and m_webRegistration, so both must stay declared before it in
// the class: members are initialised in declaration order.
Synchronize::Synchronize(MobivoxManager *manager, TallyvoxSettings *settings, TallyvoxVariables *variables,
                         IRegistrationWindow *gradebook, IRegistrationCourse *course)
    : QDialog(gradebook ? gradebook->registrationDialogParent() : nullptr)
    , m_ui(new Ui_Synchronize)
    , m_downloader(new ClsRegistrationDownload(manager, settings, variables, this))
    , m_webRegistration(new WebRegistration(settings, this))
    , m_sync(new RegistrationSync(m_downloader,
                                  course ? course : gradebook ? gradebook->registrationCourse() : nullptr,
                                  m_webRegistration, this))
{
    m_ui->setupUi(this);
    connect(m_sync, &RegistrationSync::progressChanged, this, &Synchronize::progressChanged);
    connect(m_sync, &RegistrationSync::finished, this, &Synchronize::syncComplete);
    if (gradebook)
        // The window is this dialog's parent, so it outlives the connection.
        connect(this, &Synchronize::gradebookReloadRequested, this,
                [gradebook] { gradebook->reloadRegistrations(); });
}

Synchronize::~Synchronize()
{
    delete m_ui;
}

// Built at start-up, maybe before the language is chosen.
void Synchronize::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        m_ui->retranslateUi(this);
    QDialog::changeEvent(event);
}

void Synchronize::displaySynchronizeWindow()
{
    m_ui->buttonBox->button(QDialogButtonBox::Cancel)->setText(tr("Cancel"));
    m_ui->label->show();
    m_ui->progressBar->show();
    // A range of 0 to 0 makes the bar a busy indicator until the total is known.
    m_ui->progressBar->setRange(0, 0);
    m_ui->progressBar->setValue(0);
    if (!m_sync->start())
        return;
    // After a run that already ended inside start(), this call would overwrite the end text.
    if (m_sync->isRunning())
        progressChanged(0, m_sync->totalCount());
    exec();
    // exec() also returns when the user closes the window mid-run, so the run is stopped before
    // the reload is decided.
    m_sync->cancel();
    if (m_sync->shouldReloadGradebook())
        emit gradebookReloadRequested();
}

void Synchronize::progressChanged(int handled, int total)
{
    // The range goes first, because QProgressBar ignores a value outside its current range.
    m_ui->progressBar->setRange(0, total);
    m_ui->progressBar->setValue(handled);
    m_ui->studentDone->setText(m_sync->progressText());
}

void Synchronize::syncComplete()
{
    m_ui->studentDone->setText(m_sync->endText());
    m_ui->label->hide();
    m_ui->progressBar->hide();
    m_ui->buttonBox->button(QDialogButtonBox::Cancel)->setText(tr("Close"));
    const QString failure = m_sync->failureText();
    if (!failure.isEmpty()) {
        IUserPrompt::Box box;
        box.icon = IUserPrompt::Warning;
        box.title = tr("Synchronize");
        box.text = failure;
        box.parent = this;
        box.sheet = true;
        UserPrompt::instance()->askBox(box);
    }
}
