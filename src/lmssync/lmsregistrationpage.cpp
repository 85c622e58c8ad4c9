/*
 * Runs the settings page that ties a course to its learning management system. The stored type
 * drives three things that must agree: the list row, m_lmsType and the static roster manager,
 * which the page replaces as the type changes. Select Course first tries the stored credentials,
 * then falls back to the login dialog for the type in the connection file. Course picks travel
 * through the settings object, so the label is read from there after each attempt. Code that moves
 * the list row sets m_lmsType first, because the row's change signal comes back into
 * cleanPointersType.
 */
#include "lmssync/lmsregistrationpage.h"

#include "foundation/iuserprompt.h"
#include "lms/lmsconfig.h"
#include "lmssync/lmslogin.h"
#include "lmssync/lmslogincanvas.h"
#include "lmssync/lmslogind2l.h"
#include "lmssync/lmsloginservice.h"
#include "lmssync/lmsrostersource.h"
#include "lmssync/lmsselectcourse.h"
#include "roster/lmsmanagement.h"
#include "settings/settingswidget.h"
#include "settings/tallyvoxsettings.h"
#include "ui_lmsregistrationpage.h"

#include <QEvent>
#include <QSignalBlocker>
#include <memory>

LMSManagement *LMSRegistrationPage::LMSmanager = nullptr;

LMSRegistrationPage::LMSRegistrationPage(TallyvoxSettings *settings, TallyvoxVariables *variables,
                                         SettingsWidget *parent)
    : QWidget(parent)
    , form(new Ui::LMSRegistrationPage)
    , settings(settings)
    , variables(variables)
    , settingsWindow(parent)
{
    // Code 1 matches the initial m_lmsType, and any manager left by an earlier page is deleted
    // here, since the pointer is static and the destructor leaves it alone.
    replaceRosterManager(1);
    form->setupUi(this);
    insertSeparator();
    // Connected only after the list is filled and has its separator, so that building the list
    // cannot reach the slot.
    connect(form->LMS, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &LMSRegistrationPage::cleanPointersType);
    connect(form->selectCourse, &QPushButton::clicked, this, &LMSRegistrationPage::selectCourseButtonClicked);

    LMSConfig config;
    if (config.doesFileExist()) {
        form->selectCourse->setEnabled(true);
        form->lblLmsDescription->setText(config.getLmsDescription().trimmed());
        // The connection file decides the course's LMS at once.
        settings->setLMS(LMSManagement::computeType(config.getLmsType()));
        settings->saveToDisk();
    } else {
        form->selectCourse->setEnabled(false);
        form->lblLmsDescription->clear();
        form->lblCourseSelected->clear();
    }
    setCourseNameOnUI();
}

LMSRegistrationPage::~LMSRegistrationPage()
{
    delete form;
}

void LMSRegistrationPage::insertSeparator()
{
    // Pushes the entries after General down by one, which makes their rows equal their type codes.
    // It must run once per filling of the list; a second separator would shift every code.
    form->LMS->insertSeparator(1);
}

void LMSRegistrationPage::showLmsDescription()
{
    LMSConfig config;
    form->lblLmsDescription->setText(config.doesFileExist() ? config.getLmsDescription().trimmed() : QString());
}

void LMSRegistrationPage::replaceRosterManager(int code)
{
    // The factory refuses while another manager is alive.
    delete LMSmanager;
    LMSmanager = nullptr;
    LMSmanager = LMSManagement::factory(LMSManagement::LMSType(code), settings->getCurrentCoursePath());
}

void LMSRegistrationPage::retrieveSettings()
{
    // Set before the row changes below: with stored type 7 the list moves to row 7, the slot turns
    // it back into 7, finds it equal and leaves the manager alone.
    m_lmsType = int(settings->getLMSType());
    if (!LMSmanager)
        LMSmanager = LMSManagement::factory(LMSManagement::LMSType(m_lmsType), settings->getCurrentCoursePath());
    form->LMS->setCurrentIndex(LmsRosterSource::codeToRow(m_lmsType));
    form->webAddress->setText(settings->getLMSWebAddress());
    if (LMSManagement::lmsWizardXmlFileExists()) {
        form->lmsNoConfigFileBox->hide();
        form->lmsConfigFileBox->show();
        setCourseNameOnUI();
    } else {
        form->lmsNoConfigFileBox->show();
        form->lmsConfigFileBox->hide();
    }
}

bool LMSRegistrationPage::saveSettings()
{
    LMSConfig config;
    // The connection file outranks the list, whose row counts only when there is no file.
    const unsigned int type = config.doesFileExist()
                                  ? LMSManagement::computeType(config.getLmsType())
                                  : unsigned(LmsRosterSource::rowToCode(form->LMS->currentIndex()));
    settings->setLMS(type);
    const QString courseFolder = settings->getCurrentCoursePath();
    // Type 1 is never asked for a roster file. For the others a missing one brings up the message
    // and leaves the present manager in place, while the type and web address are still stored.
    if (type != 1 && LMSManagement::isInfoNeeded(type, courseFolder)) {
        IUserPrompt::Box box;
        box.icon = IUserPrompt::Information;
        box.title = windowTitle();
        box.text = tr("Roster File Not Found");
        // The temporary byte array lives until the end of this statement, so the pointer stays
        // valid while tr reads it.
        box.informativeText = tr(LMSManagement::getInfoQString(type, courseFolder).toUtf8().constData());
        box.parent = this;
        box.sheet = true;
        UserPrompt::instance()->askBox(box);
    } else {
        replaceRosterManager(m_lmsType);
    }
    settings->setLMSWebAddress(form->webAddress->text());
    return true;
}

void LMSRegistrationPage::cleanPointersType(int id)
{
    const int code = LmsRosterSource::rowToCode(id);
    // Ends the call when the page itself moved the row to the type it already holds, for example
    // row 0 with code 1.
    if (code == m_lmsType)
        return;
    m_lmsType = code;
    replaceRosterManager(code);
}

void LMSRegistrationPage::updateLMSModel()
{
    // Same order as in retrieveSettings, but the manager is replaced even if one exists, so it
    // follows the stored type at once.
    m_lmsType = int(settings->getLMSType());
    replaceRosterManager(m_lmsType);
    form->LMS->setCurrentIndex(LmsRosterSource::codeToRow(m_lmsType));
}

void LMSRegistrationPage::setCourseNameOnUI()
{
    form->lblCourseSelected->setText(LmsRosterSource::courseLabel(settings->getSelectedCourseMapForLms()));
}

bool LMSRegistrationPage::doAutoLogin()
{
    // Locked while the checks wait on the LMS, so a second click cannot start another.
    form->selectCourse->setEnabled(false);
    // Stays false for a login not attempted, a refusal or an empty course list, and the caller
    // then opens the login dialog.
    bool result = false;
    const LmsLoginService::AutoLoginResult login = LmsLoginService::autoLogin(this, this);
    if (login.kind == LmsLoginService::AutoLoginResult::Refused) {
        IUserPrompt::Box box;
        box.icon = IUserPrompt::NoIcon;
        box.title = tr("Learning Management System");
        box.text = login.message;
        box.parent = this;
        UserPrompt::instance()->askBox(box);
    } else if (login.kind == LmsLoginService::AutoLoginResult::Courses) {
        auto *picker = new LMSSelectCourse(settings, variables, login.courses, this);
        picker->exec();
        picker->close();
        // Read after exec returns, as the dialog's result code does not tell a pick from a log
        // out. Logging out gives false, which leads on to the login dialog.
        result = !picker->m_bLoggedOut;
        picker->deleteLater();
    } else if (login.kind == LmsLoginService::AutoLoginResult::Declined) {
        // The instructor chose to stop: no login dialog to send them over HTTP after all.
        result = true;
    }
    form->selectCourse->setEnabled(true);
    return result;
}

void LMSRegistrationPage::selectCourseButtonClicked()
{
    if (!doAutoLogin()) {
        LMSConfig config;
        const QString type = LmsLoginService::typeKey(config);
        // Stays empty for a type without a login dialog, and then nothing opens. The dialog is
        // destroyed at the end of this block, ahead of its parent page.
        std::unique_ptr<QDialog> dialog;
        if (type == QLatin1String("BB") || type == QLatin1String("MOODLE") || type == QLatin1String("SAKAI"))
            dialog.reset(new LMSLogin(settings, variables, nullptr, this));
        else if (type == QLatin1String("CANVAS"))
            dialog.reset(new LmsLoginCanvas(settings, variables, nullptr, this));
        else if (type == QLatin1String("D2L"))
            dialog.reset(new LmsLoginD2L(settings, variables, nullptr, this));
        if (dialog)
            dialog->exec();
    }
    // Runs whichever way the login went, because a pick shows up only in the settings.
    setCourseNameOnUI();
}

void LMSRegistrationPage::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange) {
        {
            // The form renames the list's seven rows in place: without the
            // separator while it does, and without the roster manager churning.
            const QSignalBlocker blocker(form->LMS);
            // Row 1 is the separator. Taking it out lines the rows up with the form's own
            // numbering, and insertSeparator restores the match between rows and codes.
            form->LMS->removeItem(1);
            form->retranslateUi(this);
            insertSeparator();
        }
        // Filled in again after retranslateUi, which may write the form's own texts over the
        // labels.
        showLmsDescription();
        retrieveSettings();
    }
    QWidget::changeEvent(event);
}
