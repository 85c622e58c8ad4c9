/*
 * Edits the account, names and school in a form filled from the manager, and hands them back on
 * submit. A submit passes through local field checks, a school lookup if the ZIP changed, a
 * network check, storing the account and then registering the course; an early stop leaves the
 * dialog open with the typed text. The ZIP whose schools fill the list is remembered, so that a
 * school is not sent with another ZIP. Managing the other courses runs a nested dialog, after
 * which the form is filled again.
 */
#include "webvoting/ui/mobivoxsettings.h"

#include "foundation/iuserprompt.h"
#include "settings/tallyvoxsettings.h"
#include "webvoting/ui/allcoursesmobivoxsettings.h"
#include "webvoting/iwebvotingrequests.h"
#include "webvoting/mobivoxmanager.h"
#include "webvoting/ui/mobivoxpage.h"
#include "ui_mobivoxsettings.h"

#include <QPushButton>
#include <QRegExp>
#include <QRegExpValidator>
#include <QShowEvent>

#include <memory>

// Belongs to the account manager but lives here, beside the dialog it runs,
// so that the manager itself stays free of widgets.
bool MobivoxManager::showSettings(MobivoxPage* page)
{
    // exec() blocks until the dialog closes, and the pointer then destroys it. The result is true
    // only when submitClicked() got as far as accept().
    std::unique_ptr<MobivoxSettings> dialog(new MobivoxSettings(this, settings_, controller_, page));
    return dialog->exec() == QDialog::Accepted;
}

QString MobivoxSettings::emailPattern()
{
    // Inside a character class "-" goes last: between two characters it makes
    // a range (".-_" would let "/", ":", "<", "@" and the upper case through).
    return QStringLiteral("[\\w.+-]+@[\\w-]+(\\.[\\w-]+)*\\.\\w+");
}

MobivoxSettings::MobivoxSettings(MobivoxManager* manager, TallyvoxSettings* settings, IWebVotingRequests* controller,
                                 MobivoxPage* page)
    : QDialog(page)
    , ui(new Ui::MobivoxSettings)
    , m_manager(manager)
    , m_settings(settings)
    , m_controller(controller)
    , m_page(page)
{
    ui->setupUi(this);
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);

    QPushButton* submit = ui->buttonBox->addButton(tr("Submit"), QDialogButtonBox::AcceptRole);
    QPushButton* cancel = ui->buttonBox->addButton(tr("Cancel"), QDialogButtonBox::RejectRole);

    const QRegExp email(emailPattern(), Qt::CaseSensitive);
    // Each validator is a child of its field and is deleted with it. It refuses keystrokes that
    // cannot lead to a match, while a half-typed entry stays editable.
    ui->email->setValidator(new QRegExpValidator(email, ui->email));
    ui->confirmEmail->setValidator(new QRegExpValidator(email, ui->confirmEmail));
    // Zero to two word characters: an empty middle name is allowed, and a third character is
    // refused.
    ui->middleName->setValidator(new QRegExpValidator(QRegExp(QStringLiteral("\\w{0,2}")), ui->middleName));
    ui->psw->setEchoMode(QLineEdit::Password);
    ui->confirmPsw->setEchoMode(QLineEdit::Password);

    setWindowModality(Qt::WindowModal);
    setWindowTitle(tr("Mobivox Settings"));

    QFont small(font());
    small.setPointSize(font().pointSize() - 3);
    ui->allowedInfo->setFont(small);
    ui->notAllowedInfo->setFont(small);
    ui->manageLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    connect(ui->lookUp, &QToolButton::clicked, this, &MobivoxSettings::lookUpSlot);
    connect(ui->manage, &QToolButton::clicked, this, &MobivoxSettings::manageClicked);
    // Submit goes through submitClicked(), which calls accept() itself, so a failed check does not
    // close the dialog.
    connect(submit, &QPushButton::clicked, this, &MobivoxSettings::submitClicked);
    connect(cancel, &QPushButton::clicked, this, &MobivoxSettings::reject);
    connect(ui->allowed, &QRadioButton::toggled, this, &MobivoxSettings::allowedToggled);

    // The state to start from: loadData() returns at once without a manager, and the choice then
    // stays at this one.
    ui->notAllowed->setChecked(true);
    loadData();
}

MobivoxSettings::~MobivoxSettings()
{
    delete ui;
}

void MobivoxSettings::loadData()
{
    if (!m_manager)
        return;
    if (m_manager->getMobivoxEnabled())
        ui->allowed->setChecked(true);
    else
        ui->notAllowed->setChecked(true);

    QString email, password, first, middle, last, zip, school;
    m_manager->getMobivoxInfoInstr(email, password, first, middle, last);
    m_manager->getMobivoxInfoSchool(zip, school);

    ui->email->setText(email);
    // Both confirmation fields get the stored values too, so an instructor who changes only the
    // school passes the match checks without retyping.
    ui->confirmEmail->setText(email);
    ui->psw->setText(password);
    ui->confirmPsw->setText(password);
    ui->firstName->setText(first);
    ui->middleName->setText(middle);
    ui->lastName->setText(last);
    ui->zipCode->setText(zip);
    // Remembers which ZIP the list belongs to; checkInput() compares the field with it.
    m_lookedUpZip = zip;

    ui->univList->clear();
    // Without a ZIP the service knows no school; asking would only warn about
    // a code the instructor has not typed yet.
    if (!zip.isEmpty())
        ui->univList->addItems(m_manager->getUnivList(zip, this));
    // findText() gives -1 when the stored school is not in the list, for instance because the list
    // is empty. That clears the selection, and checkInput() then asks for a school.
    ui->univList->setCurrentIndex(ui->univList->findText(school, Qt::MatchExactly | Qt::MatchCaseSensitive));
}

void MobivoxSettings::lookUpSlot()
{
    // Checked before the list is touched: on failure the old schools and the old m_lookedUpZip
    // stay together as a matching pair.
    if (!checkNetworkConnectionWithMobivoxServer(true))
        return;
    ui->univList->clear();
    const QString zip = ui->zipCode->text();
    const QStringList schools = m_manager ? m_manager->getUnivList(zip, this) : QStringList();
    // Set even when no school came back, because the empty list is then the answer for this ZIP.
    m_lookedUpZip = zip;
    ui->univList->addItems(schools);
}

bool MobivoxSettings::checkInput()
{
    // The checks run from top to bottom and stop at the first failure, so one message appears at a
    // time. Blank fields are tested before the comparisons; a blank email is thus reported as
    // blank, not as a mismatch.
    if (ui->email->text().isEmpty()) {
        warn(tr("Email cannot be blank"), tr("Please enter your valid email id"));
        return false;
    }
    if (ui->psw->text().isEmpty()) {
        warn(tr("Password cannot be blank"), tr("Please enter your password"));
        return false;
    }
    if (ui->email->text() != ui->confirmEmail->text()) {
        warn(tr("Invalid email Id"),
             tr("Please enter your valid email id. Your email id does not match with confirm email"));
        return false;
    }
    if (ui->psw->text() != ui->confirmPsw->text()) {
        warn(tr("Invalid password"), tr("Your password confirmation does not match. Please check your password"));
        return false;
    }
    if (ui->firstName->text().isEmpty()) {
        warn(tr("Instructor's first name cannot be blank"), tr("Please enter your first name"));
        return false;
    }
    if (ui->lastName->text().isEmpty()) {
        warn(tr("Instructor's last name cannot be blank"), tr("Please enter your last name"));
        return false;
    }
    if (ui->zipCode->text().isEmpty()) {
        warn(tr("Institution Zip/Postal Code cannot be blank"),
             tr("Please enter your zip code and institution name."));
        return false;
    }
    // An index of -1 means nothing is selected, which is also the state of an empty list.
    if (ui->univList->currentIndex() < 0) {
        warn(tr("University name cannot be blank"),
             tr("Please select your university name from the drop down menu"));
        return false;
    }
    if (ui->zipCode->text() == m_lookedUpZip)
        return true;
    // The ZIP changed without a lookup. A lookup that could not reach the
    // service leaves the old ZIP's schools in the list: none of them may be
    // sent with the new ZIP.
    lookUpSlot();
    // Tested again because the lookup returns nothing. If the list was for 11111 and the field
    // says 22222, a failed network check leaves m_lookedUpZip at 11111 and the result is false; a
    // lookup that finds no school gives index -1 and is false as well.
    return ui->zipCode->text() == m_lookedUpZip && ui->univList->currentIndex() >= 0;
}

bool MobivoxSettings::checkNetworkConnectionWithMobivoxServer(bool force)
{
    // The controller is tested first, so a null one counts as connected and is not called.
    if (!m_controller || m_controller->checkNetworkConnectionWithMobivoxServer(force))
        return true;
    warn(tr("Mobivox Network Connection Error"),
         tr("There was an error connecting to the network. Check your connection and try again."));
    return false;
}

void MobivoxSettings::submitClicked()
{
    if (!checkInput())
        return;
    // Needed although checkInput() may have checked already: it does so only when the ZIP was
    // changed without a lookup.
    if (!checkNetworkConnectionWithMobivoxServer(true))
        return;
    if (!m_manager)
        return;
    // The service is asked with the stored account, so a registration after a
    // failed write would go out under the old one; the manager has told the
    // instructor, and the dialog keeps what was typed.
    if (!m_manager->storeUserInfo(ui->email->text(), ui->psw->text()))
        return;
    // Runs for both choices, with the text shown in the school list rather than its index.
    m_manager->registerCourse(ui->email->text(), ui->psw->text(), ui->firstName->text(), ui->middleName->text(),
                              ui->lastName->text(), ui->zipCode->text(), ui->univList->currentText());
    // Must follow the registration; in the opposite order the course would end up registered
    // although "Not Allowed" was chosen.
    if (ui->notAllowed->isChecked())
        m_manager->deleteCourse(m_settings ? m_settings->getCourseName() : QString());
    if (m_page)
        m_page->updateValues();
    accept();
}

void MobivoxSettings::manageClicked()
{
    std::unique_ptr<AllCoursesMobivoxSettings> dialog(new AllCoursesMobivoxSettings(m_settings, m_manager, this));
    if (dialog->exec() != QDialog::Accepted)
        return;
    // The manager reloads first, since loadData() below copies the manager's values into the form.
    if (m_manager)
        m_manager->loadData();
    // Fills every field again, so text typed but not submitted gives way to the manager's values.
    loadData();
    if (m_page)
        m_page->updateValues();
}

// The toggle itself changes nothing; submitClicked() reads the radio button when the choice
// counts.
void MobivoxSettings::allowedToggled(bool)
{
}

void MobivoxSettings::showEvent(QShowEvent*)
{
    ui->email->setFocus(Qt::OtherFocusReason);
}

void MobivoxSettings::warn(const QString& text, const QString& informativeText)
{
    IUserPrompt::Box box;
    box.icon = IUserPrompt::Warning;
    // The box carries this dialog's title, and each caller supplies only the two texts.
    box.title = windowTitle();
    box.text = text;
    box.informativeText = informativeText;
    box.parent = this;
    box.sheet = true;
    UserPrompt::instance()->askBox(box);
}
