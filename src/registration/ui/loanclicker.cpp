/*
 * Runs the dialog that lends a remote to a student, for the term or for one session. Opening it
 * reloads the roster and, with the toolbar state set, starts a capture that can fill the ID field.
 * A save checks the entry first, then the course's registrations, then for a session loan the
 * loans held in memory, and stores something only when no step was cancelled. The checks share the
 * entry through members that validateDataEntry() fills, so it has to run before them.
 */
#include "registration/ui/loanclicker.h"

#include "app/controller.h"
#include "base/voteeventsqt.h"
#include "foundation/iuserprompt.h"
#include "registration/currentroster.h"
#include "registration/remoteidfilehandler.h"
#include "registration/tallyvoxremoteidvalidator.h"
#include "roster/lmsmanagement.h"
#include "settings/tallyvoxsettings.h"
#include "toolbar/idesignstyle.h"
#include "toolbar/qtalwaysontop.h"
#include "toolbar/tallyvoxlite.h"
#include "ui_loanclicker.h"

#include <QPushButton>
#include <QRegExpValidator>


namespace {

// addItem() stores its user data under Qt::UserRole, so this must stay that role for the student
// to be found again.
const int StudentRole = Qt::UserRole; // QStringList: first name, surname, student ID

} // namespace

LoanClicker::LoanClicker(TallyvoxSettings *settings, Controller *controller,
                         CaptureBaseCodeModel *captureModel, VoteEventsQt *voteEvents,
                         IDesignStyle *style, TallyvoxLite *toolbar, IRosterStudents *roster,
                         QWidget *parent)
    : QDialog(parent)
    , ui(new Ui::LoanClicker)
    , m_settings(settings)
    , m_controller(controller)
    , m_captureModel(captureModel)
    , m_voteEvents(voteEvents)
    , m_style(style)
    , m_toolbar(toolbar)
    , m_roster(roster)
    , m_registrationHandler(new RemoteIDFileHandler)
    , m_messageTitle(tr("Loan Clicker"))
{
    ui->setupUi(this);
    setWindowFlags((windowFlags() & ~Qt::WindowContextHelpButtonHint) | Qt::Tool);
    QtAlwaysOnTop().apply(this, IAlwaysOnTop::AlwaysOnTopAndNonactivatingAndClosable);
    setModal(false);
    if (m_style)
        setStyleSheet(m_style->getLoanClickerStyle());
    switchTransmitInactive();
    // The pattern limits typing to eight hexadecimal digits. It knows nothing of the check byte,
    // so checkSum() still has to decide at the save.
    ui->remoteIDLineEdit->setValidator(
        new QRegExpValidator(QRegExp(QStringLiteral("[0-9A-Fa-f]{8,8}"), Qt::CaseSensitive), ui->remoteIDLineEdit));
    ui->helpToolButton->setEnabled(false);
    for (QAbstractButton *button : ui->cancelSaveBox->buttons()) {
        auto *push = qobject_cast<QPushButton *>(button);
        if (!push)
            continue;
        // An auto-default button becomes the default while it has the focus. With that turned off
        // everywhere but on Save, Return saves even when Cancel has the focus.
        const bool save = ui->cancelSaveBox->standardButton(button) == QDialogButtonBox::Save;
        push->setDefault(save);
        push->setAutoDefault(save);
    }
    // Taken before fitTexts() resizes the dialog, since every later fit starts from these two
    // values.
    m_formWidth = width();
    m_formHeight = height();
    fitTexts();

    if (m_voteEvents)
        connect(m_voteEvents, &VoteEventsQtSignals::captureRemoteIDSignal, this,
                &LoanClicker::captureRemoteIDSlot);
    // accept() first (hides and emits accepted()), then the save.
    connect(ui->cancelSaveBox, &QDialogButtonBox::accepted, this, &QDialog::accept);
    // Slots run in the order they were connected, so the dialog is already hidden when the checks
    // start. That is why saveClicked() shows it again wherever the user must correct something.
    connect(ui->cancelSaveBox, &QDialogButtonBox::accepted, this, &LoanClicker::saveClicked);
    connect(ui->cancelSaveBox, &QDialogButtonBox::rejected, this, &LoanClicker::reject);
}

LoanClicker::~LoanClicker()
{
    delete m_registrationHandler;
    // This frees only the structure of pointers; the widgets are children of the dialog and go
    // with it.
    delete ui;
}

QWidget *LoanClicker::toolbarWindow() const
{
    return m_toolbar;
}

// The state set by setToolBarShownState() shapes the form: with it a session loan is possible and
// preselected, without it only a term loan can be chosen. If the roster cannot be read the dialog
// still opens, with an empty student list, and a save then stops at the missing student.
void LoanClicker::displayLoanClicker()
{
    loadData();
    if (m_toolBarShownState) {
        switchTransmitActive();
        // Opening the dialog while it is already up must not start a second capture, because
        // hideLoanClickerUI() stops it once.
        if (!m_captureStarted) {
            m_captureStarted = true;
            if (m_controller)
                m_controller->startCaptureBaseCode();
        }
        ui->temporaryRadioButton->setEnabled(true);
        ui->reasonTemporaryDisabled->setEnabled(true);
        ui->temporaryRadioButton->setChecked(true);
    } else {
        switchTransmitInactive();
        ui->permanentRadioButton->setChecked(true);
        ui->temporaryRadioButton->setEnabled(false);
        ui->reasonTemporaryDisabled->setEnabled(false);
    }
    showLoanClickerUI();
}

bool LoanClicker::loadData()
{
    ui->remoteIDLineEdit->clear();
    // For Ann Lee with ID 17, 1 lists "Lee, Ann", 2 lists "17", and other values list "Lee, Ann
    // (17)". Without settings, 3 gives the full form.
    const int display = m_settings ? m_settings->getLMSRegStudentsDetails() : 3;
    // Emptied first: a course whose roster cannot be read must not be
    // offered, and sent, the students of the course shown before.
    ui->studentComboBox->clear();
    // The handler holds student cards of its own, so they are emptied together with the box and
    // handed over again below.
    m_registrationHandler->studentCards.clear();
    QList<CardData> students;
    if (!readCurrentRoster(m_roster, m_settings, this, RosterOrder::BySurname, &students))
        return false;
    for (CardData &card : students) {
        QString entry;
        if (display == 1)
            entry = card.getSurname() + QStringLiteral(", ") + card.getName();
        else if (display == 2)
            entry = card.getId();
        else
            entry = card.getSurname() + QStringLiteral(", ") + card.getName() + QStringLiteral(" (")
                    + card.getId() + QLatin1Char(')');
        // The student travels with the entry: names holding "," or "(" would
        // not survive being taken apart from the text again.
        ui->studentComboBox->addItem(entry, QStringList{card.getName(), card.getSurname(), card.getId()});
        m_registrationHandler->insertStudent(card);
    }
    // Adding to an empty box selects its first entry. Without this reset a hasty save would lend
    // the remote to the first student; index -1 lets validateDataEntry() notice that nobody was
    // picked.
    ui->studentComboBox->setCurrentIndex(-1);
    return true;
}

// Disables the toolbar for as long as the dialog is up; hideLoanClickerUI() is what enables it
// again.
void LoanClicker::showLoanClickerUI()
{
    if (QWidget *toolbar = toolbarWindow())
        toolbar->setEnabled(false);
    show();
    activateWindow();
    showAgain();
}

// Shows the dialog without touching the toolbar's enabled state. The window mode is chosen anew
// each time: floating beside a visible toolbar, modal when there is none or it is hidden.
void LoanClicker::showAgain()
{
    show();
    QWidget *toolbar = toolbarWindow();
    QtAlwaysOnTop().apply(this, toolbar && toolbar->isVisible() ? IAlwaysOnTop::AlwaysOnTopAndNonactivatingAndClosable
                                                                : IAlwaysOnTop::RunModal);
}

void LoanClicker::hideLoanClickerUI()
{
    // Only a capture that displayLoanClicker() started is stopped, and the flag drops so that a
    // second hide does not stop it again.
    if (m_captureStarted) {
        m_captureStarted = false;
        if (m_controller)
            m_controller->stopCaptureBaseCode();
    }
    hide();
    QWidget *toolbar = toolbarWindow();
    if (toolbar)
        toolbar->setEnabled(true);
    // The counterpart of showAgain(), which applies RunModal under this same condition.
    if (!toolbar || !toolbar->isVisible())
        QtAlwaysOnTop().apply(this, IAlwaysOnTop::StopModal);
}

// Cancel, Escape and closing the window all come through here, so each of them ends the capture
// and frees the toolbar. QDialog::reject() is not called, so rejected() is not emitted.
void LoanClicker::reject()
{
    hideLoanClickerUI();
}

void LoanClicker::switchTransmitActive()
{
    ui->transmitToolButton->setEnabled(true);
    ui->transmitToolButton->setToolTip(tr(" Set the frequency code on the \n") + tr(" remote to transmit the remote \n")
                                       + tr(" ID directly to this field."));
}

void LoanClicker::switchTransmitInactive()
{
    ui->transmitToolButton->setEnabled(false);
    ui->transmitToolButton->setToolTip(QString());
}

// The size test is just an early exit: checkSum() demands exactly eight digits, so longer text
// fails as well.
bool LoanClicker::validateRemoteID(QString text)
{
    return text.size() >= 8 && tallyvoxRemoteIDValidator::checkSum(text);
}

// Replaces whatever was typed. The connection also stays while the dialog is hidden; an ID
// arriving then is cleared by loadData() at the next opening.
void LoanClicker::captureRemoteIDSlot(const QString &code, const QString &clickerID)
{
    Q_UNUSED(code)
    ui->remoteIDLineEdit->setText(clickerID);
}

void LoanClicker::updateStudentInfo()
{
    // With nothing selected the data is an empty list, and value() then yields empty strings
    // instead of failing, so no earlier student lingers in the members.
    const QStringList student = ui->studentComboBox->currentData(StudentRole).toStringList();
    m_firstName = student.value(0);
    m_lastName = student.value(1);
    m_studentId = student.value(2);
}

// Assign answers as Ok. Callers that ask a question go on only with Ok and treat every other
// answer as a cancel; for a plain notice the result is ignored.
int LoanClicker::warn(const QString &text, const QString &informative, bool assignOrCancel)
{
    IUserPrompt::Box box;
    box.icon = IUserPrompt::Warning;
    box.title = m_messageTitle;
    box.text = text;
    box.informativeText = informative;
    box.parent = this;
    box.sheet = true;
    if (assignOrCancel) {
        box.buttons = {{tr("Assign"), IUserPrompt::AcceptRole, IUserPrompt::Ok},
                       {tr("Cancel"), IUserPrompt::RejectRole, IUserPrompt::Cancel}};
    }
    return UserPrompt::instance()->askBox(box);
}

void LoanClicker::noChangesBox()
{
    // Both texts go into one arg() call, which fills the markers in a single pass, so a "%2"
    // inside a student's name is left as it is.
    warn(tr("The remote ID you entered is already assigned to the selected student:"),
         QStringLiteral("%1\n\n%2").arg(m_studentFullName + QStringLiteral(" (#") + m_remoteId + QLatin1Char(')'),
                                        tr("There are no changes to save.")),
         false);
}

// Fills the members that the later checks, the messages and the writing use, then tests them. Each
// failure shows its own message and returns false with nothing stored.
bool LoanClicker::validateDataEntry()
{
    // Upper case gives each remote a single key in the loan map: "abcdef89" and "ABCDEF89" must
    // find the same loan.
    m_remoteId = ui->remoteIDLineEdit->text().toUpper();
    m_studentEntry = ui->studentComboBox->currentText();
    updateStudentInfo();
    m_studentFullName = m_firstName + QLatin1Char(' ') + m_lastName;
    if (m_remoteId.isEmpty()) {
        warn(tr("Remote ID cannot be blank"), tr("You must enter a remote ID to assign a clicker."), false);
        return false;
    }
    if (!tallyvoxRemoteIDValidator::checkSum(m_remoteId)) {
        warn(tr("Invalid Remote ID"),
             tr("You must enter a valid remote ID to assign a clicker. Remote IDs only contain characters A-F and 0-9."),
             false);
        return false;
    }
    // The ID is tested besides the index, because a roster entry can be selected and still have no
    // student ID.
    if (ui->studentComboBox->currentIndex() < 0 || m_studentId.isEmpty()) {
        warn(tr("No Student selected\t\t"), tr("You must select a student to assign a clicker."), false);
        return false;
    }
    // Runs before the choice of duration is looked at, so it applies to session loans too. An
    // empty text means there is no objection.
    const QString problem = RemoteIDFileHandler::recordProblem(m_remoteId, m_studentId);
    if (!problem.isEmpty()) {
        warn(tr("Invalid Student ID"), problem, false);
        return false;
    }
    return true;
}

// Compares the entry with the course's registrations, loaded afresh for each save, and asks the
// user about conflicts. It writes nothing itself: the returned Result tells saveClicked() what to
// store.
int LoanClicker::validateAgainstRemoteIDCsvFile()
{
    const QString course = m_settings ? m_settings->getCurrentCoursePath() : QString();
    m_registrationHandler->clearRemoteIDData();
    m_registrationHandler->loadRegisteredStudents(course);
    const QString duration = ui->permanentRadioButton->isChecked() ? tr("the term.") : tr("this session.");
    bool sameStudent = false;
    CardData owner;
    // Lookups get the ID in lower case, while m_studentId keeps the roster's spelling for the
    // record that is written.
    const QString student = m_studentId.toLower();
    QStringList remotes;
    const bool hasRemotes = m_registrationHandler->checkStudentAlreadyHasRemote(student, remotes);
    // onAssign is the result that an Assign lets through, so the caller's NewLoan or TakeOver
    // survives this question, and any other answer turns it into Cancelled. Only the student's
    // first remote is named in the message.
    auto confirmSecondRemote = [&](int onAssign) {
        const int answer = warn(tr("The student you selected already has a registered remote:"),
                                QStringLiteral("%1\n\n%2")
                                    .arg(m_studentFullName + QStringLiteral(" (#") + remotes.value(0) + QLatin1Char(')'),
                                         tr("Assigning remote #%1 will allow this student to use either remote for %2")
                                             .arg(m_remoteId, duration)),
                                true);
        return answer == IUserPrompt::Ok ? onAssign : int(Cancelled);
    };
    if (m_registrationHandler->checkAlreadyRegistered(m_remoteId, student, sameStudent, owner)) {
        if (sameStudent) {
            noChangesBox();
            return NothingToChange;
        }
        const int answer = warn(tr("The remote ID you entered is already assigned to another student:"),
                                QStringLiteral("%1\n\n%2")
                                    .arg(owner.getName() + QLatin1Char(' ') + owner.getSurname() + QStringLiteral(" (#")
                                             + m_remoteId + QLatin1Char(')'),
                                         tr("Assigning this remote to %1 will delete the existing registration.")
                                             .arg(m_studentFullName)),
                                true);
        if (answer != IUserPrompt::Ok)
            return Cancelled;
        // A remote of another student, lent to one who already has a remote, takes two
        // confirmations. Cancelling the second also drops the first, and since nothing is written
        // before the return, the old registration stays.
        return hasRemotes ? confirmSecondRemote(TakeOver) : int(TakeOver);
    }
    return hasRemotes ? confirmSecondRemote(NewLoan) : int(NewLoan);
}

// Compares with this session's loans only; saveClicked() asks it once the registrations gave
// NewLoan. Resumed loans are not consulted here.
int LoanClicker::validateAgainstTemporaryRegistrationMap()
{
    const auto it = m_temporaryRegistrationMap.constFind(m_remoteId);
    if (it == m_temporaryRegistrationMap.constEnd())
        return NewLoan;
    if (it->studentId == m_studentId) {
        noChangesBox();
        return NothingToChange;
    }
    const int answer = warn(tr("The remote ID you entered is already assigned to another student:"),
                            QStringLiteral("%1\n\n%2")
                                .arg(it->firstName + QLatin1Char(' ') + it->lastName + QStringLiteral(" (#") + m_remoteId
                                         + QLatin1Char(')'),
                                     tr("Assigning this remote to %1 will delete the existing registration.")
                                         .arg(m_studentFullName)),
                            true);
    return answer == IUserPrompt::Ok ? int(TakeOver) : int(Cancelled);
}

void LoanClicker::updateTemporaryRemoteID()
{
    // insert() replaces the value of an existing key, so a remote has one session loan at most and
    // a takeover needs no separate removal. A student may still hold several remotes.
    m_temporaryRegistrationMap.insert(m_remoteId, {m_studentEntry, m_firstName, m_lastName, m_studentId});
}

// Returns true when the write failed, after logging and showing the error. The text is taken by
// reference because saveClicked() passes the writing call and its error in one argument list, and
// it is read only after that call has finished.
bool LoanClicker::writeFailed(bool written, const QString &error)
{
    if (written)
        return false;
    qWarning("LoanClicker: RemoteID.csv not written: %s", qPrintable(error));
    IUserPrompt::Box box;
    box.icon = IUserPrompt::Critical;
    box.title = m_messageTitle;
    box.text = tr("Error writing to disk");
    box.informativeText = error;
    box.parent = this;
    box.sheet = true;
    UserPrompt::instance()->askBox(box);
    return true;
}

// Runs with the dialog already hidden by accept(). A failed check, a cancel or a failed write
// brings it back with its fields as they were; the other results reach the end, where the toolbar
// decides whether it closes.
void LoanClicker::saveClicked()
{
    if (!validateDataEntry()) {
        showLoanClickerUI();
        return;
    }
    const QString course = m_settings ? m_settings->getCurrentCoursePath() : QString();
    QString error;
    if (ui->permanentRadioButton->isChecked()) {
        const int result = validateAgainstRemoteIDCsvFile();
        if (result == Cancelled) {
            showLoanClickerUI();
            return;
        }
        // Stays true for NothingToChange, which writes nothing and then ends like a successful
        // save.
        bool written = true;
        if (result == NewLoan)
            written = m_registrationHandler->appendRemoteID(course, m_remoteId, m_studentId, &error);
        else if (result == TakeOver)
            written = m_registrationHandler->deleteExistingRemoteIDAndAppendNewRemoteID(course, m_remoteId,
                                                                                        m_studentId, &error);
        if (writeFailed(written, error)) {
            showLoanClickerUI(); // nothing was stored: the entry stays for another try
            return;
        }
    } else if (ui->temporaryRadioButton->isChecked()) {
        // The registrations are checked for a session loan as well. If the student already has
        // this remote for the term, the result is NothingToChange and no loan is added.
        const int result = validateAgainstRemoteIDCsvFile();
        if (result == Cancelled) {
            showLoanClickerUI();
            return;
        }
        if (result == NewLoan) {
            const int loan = validateAgainstTemporaryRegistrationMap();
            if (loan == Cancelled) {
                showLoanClickerUI();
                return;
            }
            if (loan == NewLoan || loan == TakeOver)
                updateTemporaryRemoteID();
        } else if (result == TakeOver) {
            // The other student's term registration goes; the loan is for
            // this session only.
            if (writeFailed(m_registrationHandler->deleteExistingRemoteID(course, m_remoteId, m_studentId, &error),
                            error)) {
                showLoanClickerUI();
                return;
            }
            // Reached only once the old registration has been removed, so a failed write leaves
            // the session loans as they were.
            updateTemporaryRemoteID();
        }
    }
    QWidget *toolbar = toolbarWindow();
    if (!toolbar || !toolbar->isVisible()) {
        // Back for the next loan while no class session runs.
        showAgain();
        return;
    }
    // With a toolbar on screen one save completes the visit: this stops the capture and enables
    // the toolbar again.
    hideLoanClickerUI();
}

void LoanClicker::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Runs at every showing, so after a failed check the cursor is back in the ID field.
    ui->remoteIDLineEdit->setFocus(Qt::OtherFocusReason);
}

void LoanClicker::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange) {
        ui->retranslateUi(this);
        // The new texts have other widths, so the positions must be worked out again after they
        // are set.
        fitTexts();
    }
    QDialog::changeEvent(event);
}

// The form places its widgets itself; in a longer language the labels push
// the fields right, the choices stand side by side as wide as their texts,
// and the dialog widens to hold them.
void LoanClicker::fitTexts()
{
    // Applies the style sheet and its fonts first; otherwise the size hints below could be
    // measured with the wrong font.
    ensurePolished();
    const QList<QLabel *> labels{ui->label, ui->label_2, ui->label_3};
    const QList<QWidget *> fields{ui->remoteIDLineEdit,      ui->transmitToolButton,    ui->characterCode,
                                  ui->studentComboBox,       ui->temporaryRadioButton,  ui->reasonTemporaryDisabled,
                                  ui->permanentRadioButton};
    const int gap = 5;
    const int left = ui->label->x();
    int labelWidth = 90;
    for (QLabel *label : labels)
        labelWidth = qMax(labelWidth, label->sizeHint().width());
    for (QLabel *label : labels)
        label->resize(labelWidth, label->height());
    const int fieldsLeft = left + labelWidth + gap;
    // Measured from where the ID field stands now, so a second call with the same texts moves
    // nothing. With labels at 20 and a widest text of 130, the fields start at 155; an ID field
    // standing at 115 gives a shift of 40 for all of them.
    const int shift = fieldsLeft - ui->remoteIDLineEdit->x();
    for (QWidget *field : fields)
        field->move(field->x() + shift, field->y());
    const auto fitWidth = [](QWidget *widget, int least) {
        widget->resize(qMax(least, widget->sizeHint().width()), widget->height());
    };
    fitWidth(ui->characterCode, 180);
    fitWidth(ui->temporaryRadioButton, 160);
    fitWidth(ui->reasonTemporaryDisabled, 200);
    fitWidth(ui->permanentRadioButton, 160);
    // QRect::right() is one less than x plus width, hence the 1: a button at 100 that is 24 wide
    // has right() 123, and the text starts at 130, a gap of 6.
    ui->characterCode->move(ui->transmitToolButton->geometry().right() + 1 + 6, ui->characterCode->y());
    // The second choice keeps its usual place 175 from the fields' left edge unless the first one
    // reaches too far. With fields at 115 that is 290; if the first choice ends at 315, it moves
    // to 330.
    ui->permanentRadioButton->move(qMax(fieldsLeft + 175, ui->temporaryRadioButton->geometry().right() + 1 + 15),
                                   ui->permanentRadioButton->y());
    int right = 0;
    for (QWidget *field : fields)
        right = qMax(right, field->geometry().right() + 1);
    // Leaves 20 free on the right and never goes below the drawn width: for a form drawn 400 wide,
    // fields ending at 450 give 470, while fields ending at 360 keep 400.
    const int width = qMax(m_formWidth, right + 20);
    ui->studentComboBox->resize(width - 20 - ui->studentComboBox->x(), ui->studentComboBox->height());
    // Keeps the same margin on the right as on the left, so the width loses twice the widget's x.
    ui->layoutWidget->resize(width - 2 * ui->layoutWidget->x(), ui->layoutWidget->height());
    setFixedSize(width, m_formHeight);
}

// The resume flag spares the loans exactly once. setResumeSessionFlag() has to come before this
// call for a resumed session; the flag is then dropped, so the next call clears both maps unless
// it is set again.
void LoanClicker::clearRemoteIDTemporaryRegistrationIfNewSession()
{
    if (!m_resumeSessionFlag) {
        m_temporaryRegistrationMap.clear();
        m_resumedRegistrationMap.clear();
    }
    m_resumeSessionFlag = false;
}

void LoanClicker::setToolBarShownState(bool shown)
{
    m_toolBarShownState = shown;
}

// Despite its name, the output parameter receives the student ID, or an empty string when no loan
// is found. A loan made in this dialog wins over a resumed one for the same remote. The key must
// match exactly, and this dialog's loans are stored in upper case.
bool LoanClicker::getRemoteIDTemporaryRegistered(const QString &remoteId, QString &name) const
{
    name.clear();
    const auto loan = m_temporaryRegistrationMap.constFind(remoteId);
    if (loan != m_temporaryRegistrationMap.constEnd()) {
        name = loan->studentId;
        return true;
    }
    const auto resumed = m_resumedRegistrationMap.constFind(remoteId);
    if (resumed != m_resumedRegistrationMap.constEnd()) {
        name = resumed.value();
        return true;
    }
    return false;
}

void LoanClicker::setResumeSessionFlag(bool resume, const QMap<QString, QString> &loans)
{
    m_resumeSessionFlag = resume;
    // Replaces the resumed loans whatever the flag says; the loans made in this dialog are not
    // touched.
    m_resumedRegistrationMap = loans;
}

void LoanClicker::setRemoteIdText(const QString &text)
{
    ui->remoteIDLineEdit->setText(text);
}

QString LoanClicker::remoteIdText() const
{
    return ui->remoteIDLineEdit->text();
}

QStringList LoanClicker::studentEntries() const
{
    QStringList entries;
    for (int i = 0; i < ui->studentComboBox->count(); ++i)
        entries << ui->studentComboBox->itemText(i);
    return entries;
}

bool LoanClicker::selectStudent(const QString &studentId)
{
    for (int i = 0; i < ui->studentComboBox->count(); ++i) {
        // Index 2 is the student ID in the list that loadData() attaches to each entry. The
        // comparison is case-sensitive, the first match wins, and without a match the selection
        // stays as it was.
        if (ui->studentComboBox->itemData(i, StudentRole).toStringList().value(2) == studentId) {
            ui->studentComboBox->setCurrentIndex(i);
            return true;
        }
    }
    return false;
}

void LoanClicker::selectTemporary()
{
    // setChecked() also works on a disabled button, so isTemporaryEnabled() is what tells whether
    // a user could make this choice.
    ui->temporaryRadioButton->setChecked(true);
}

void LoanClicker::selectPermanent()
{
    ui->permanentRadioButton->setChecked(true);
}

bool LoanClicker::isTemporaryEnabled() const
{
    return ui->temporaryRadioButton->isEnabled();
}
