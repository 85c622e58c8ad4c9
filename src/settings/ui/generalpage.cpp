/*
 * Connects the course name, remote ID, welcome text, frequency letters and language fields to the
 * settings and to the window around them. retrieveSettings() loads the stored values without
 * setting off the signals for user edits, and saveSettings() writes most of them back unless the
 * remote ID is invalid. A course rename runs apart from saving, through editCourseName(), which
 * tries the local rename before the server and reports the outcome beside the field. Two flags
 * carry state between calls: m_remoteIdInvalid blocks saving, and m_courseNameRefused keeps a
 * restored old name from passing as accepted.
 */
#include "settings/ui/generalpage.h"

#include "foundation/iuserprompt.h"
#include "mainwindow/coursenames.h"
#include "settings/icourserenamer.h"
#include "settings/ilanguagesetup.h"
#include "settings/beepregexpvalidator.h"
#include "settings/ui/settingswidget.h"
#include "settings/tallyvoxidvalidator.h"
#include "settings/tallyvoxsettings.h"
#include "ui_generalpage.h"
#include "webvoting/mobivoxmanager.h"

#include <QLocale>

namespace {
const char *const RedFrame = "border: 2px solid red";

QFont smallerFont(const QFont &font)
{
    QFont smaller(font);
    smaller.setPointSize(font.pointSize() - 3);
    return smaller;
}
} // namespace

GeneralPage::GeneralPage(TallyvoxSettings *settings, MobivoxManager *mobivoxManager, ICourseRenamer *mainWindow,
                         ILanguageSetup *selectLanguage, SettingsWidget *window)
    : QWidget(window)
    , ui(new Ui::GeneralPage)
    , m_window(window)
    , m_settings(settings)
    , m_mobivoxManager(mobivoxManager)
    , m_mainWindow(mainWindow)
    , m_selectLanguage(selectLanguage)
{
    ui->setupUi(this);

    const QFont small = smallerFont(font());
    for (QWidget *label : {static_cast<QWidget *>(ui->label8chars), static_cast<QWidget *>(ui->warningCourse),
                           static_cast<QWidget *>(ui->welcomeLabel), static_cast<QWidget *>(ui->warningLabel),
                           static_cast<QWidget *>(ui->scanFreq)})
        label->setFont(small);

    // Each button's id is its letter's character code, 'A' being 65, so ids convert directly to
    // and from the letters in the settings.
    ui->frequency1->setId(ui->f1A, 'A');
    ui->frequency1->setId(ui->f1B, 'B');
    ui->frequency1->setId(ui->f1C, 'C');
    ui->frequency1->setId(ui->f1D, 'D');
    ui->frequency2->setId(ui->f2A, 'A');
    ui->frequency2->setId(ui->f2B, 'B');
    ui->frequency2->setId(ui->f2C, 'C');
    ui->frequency2->setId(ui->f2D, 'D');

    m_remoteIdValidator = new TallyvoxIdValidator(this, ui->InstructorRemoteIDInputText, ui->label8chars);
    ui->InstructorRemoteIDInputText->setValidator(m_remoteIdValidator);

    // QRegExp::escape() puts a backslash before + and ? but leaves hyphens alone, so 0-9, a-z and
    // A-Z still work as ranges inside the brackets and the last hyphen stands for itself. The
    // whole expression accepts up to eight such characters, an empty text included.
    const QRegExp welcome(QLatin1Char('[') + QRegExp::escape(QStringLiteral("0-9a-zA-Z +=?_-"))
                              + QStringLiteral("]{0,8}"),
                          Qt::CaseSensitive);
    m_welcomeValidator = new BeepRegExpValidator(welcome, ui->welcome, ui->welcomeLabel, false);
    ui->welcome->setValidator(m_welcomeValidator);

    ui->warningCourse->hide();
    ui->warningLabel->hide();

    ui->courseName->setValidator(
        new BeepRegExpValidator(CourseNames::typingPattern(), ui->courseName, nullptr, true));

    // Each language by its own name, as the start-up chooser lists them; the
    // item's data is the name the settings store.
    ui->selectLanguage->addItem(QStringLiteral("English"), QStringLiteral("English"));
    ui->selectLanguage->addItem(QStringLiteral("Portugu\u00eas"), QStringLiteral("Portuguese"));

    if (m_window) {
        m_window->setHotFreq(1, 'A');
        m_window->setHotFreq(2, 'A');
    }

    // textEdited comes only from typing, not from setText(), so retrieveSettings() has to call
    // validateRemote() itself.
    connect(ui->InstructorRemoteIDInputText, &QLineEdit::textEdited, this, &GeneralPage::validateRemote);
    // idClicked comes only from user clicks, so checking a stored letter's button while loading
    // asks for no scan.
    connect(ui->frequency1, &QButtonGroup::idClicked, this, &GeneralPage::changedFrequency1);
    connect(ui->frequency2, &QButtonGroup::idClicked, this, &GeneralPage::changedFrequency2);
    connect(ui->courseName, &QLineEdit::editingFinished, this, &GeneralPage::editCourseName);
    // setText() in refuseCourseName() does not emit textEdited, so the flag set there lasts until
    // the user types.
    connect(ui->courseName, &QLineEdit::textEdited, this, [this] { m_courseNameRefused = false; });
    // Connected after the items are added: the first addItem() makes index 0 current and emits
    // currentIndexChanged, which would otherwise store English as the language at construction.
    connect(ui->selectLanguage, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            [this] { changedLanguage(ui->selectLanguage->currentData().toString()); });
    connect(ui->showLanguageSelection, &QCheckBox::clicked, this, &GeneralPage::showLanguageClicked);
}

GeneralPage::~GeneralPage()
{
    // setValidator() does not take ownership, so both validators are deleted here, before the base
    // class destroys the child fields that use them.
    delete m_remoteIdValidator;
    delete m_welcomeValidator;
    delete ui;
}

void GeneralPage::retrieveSettings()
{
    if (!m_settings) {
        if (m_window) {
            m_window->setHotFreq(1, 'A');
            m_window->setHotFreq(2, 'A');
        }
        return;
    }

    ui->welcome->setText(m_settings->getWelcome());
    ui->courseName->setText(m_settings->getCourseName());
    ui->courseName->setStyleSheet(QString());
    m_courseNameRefused = false;
    ui->InstructorRemoteIDInputText->setText(m_settings->getInstructorRemoteId());
    validateRemote(ui->InstructorRemoteIDInputText->text());

    // button() returns null for a letter with no button, and then the group keeps its current
    // choice. A stored 'b' becomes 'B', id 66.
    if (QAbstractButton *button = ui->frequency1->button(m_settings->getFrequency(1).toUpper().toLatin1()))
        button->setChecked(true);
    if (QAbstractButton *button = ui->frequency2->button(m_settings->getFrequency(2).toUpper().toLatin1()))
        button->setChecked(true);

    ui->freqAlert->setCurrentIndex(int(m_settings->getFreqAlert()));
    {
        // Loading shows the stored language; only the user's choice switches it.
        const QSignalBlocker blocker(ui->selectLanguage);
        const int stored = ui->selectLanguage->findData(m_settings->getLanguage());
        if (stored >= 0)
            ui->selectLanguage->setCurrentIndex(stored);
    }
    ui->showLanguageSelection->setChecked(m_settings->getShowLanguageSelection());
    ui->warningCourse->hide();
}

bool GeneralPage::saveSettings()
{
    // Checked before anything is written, so a refused save leaves the settings as they were. The
    // course name is not part of saving, because editCourseName() handles it.
    if (m_remoteIdInvalid) {
        UserPrompt::information(QString(), tr("This is an invalid Remote ID.\nPlease enter a valid Remote ID or leave this field blank."));
        return false;
    }
    if (!m_settings)
        return true;
    m_settings->setInstructorRemoteId(ui->InstructorRemoteIDInputText->text());
    m_settings->setFrequencies(QChar(ui->frequency1->checkedId()), QChar(ui->frequency2->checkedId()));
    m_settings->setWelcome(ui->welcome->text().toUpper());
    m_settings->setFreqAlert(unsigned(ui->freqAlert->currentIndex()));
    m_settings->setLanguage(ui->selectLanguage->currentData().toString());
    m_settings->setShowLanguageSelection(ui->showLanguageSelection->isChecked());
    return true;
}

// An empty field is valid. One to seven characters set m_remoteIdInvalid without a red frame or
// warning; from eight characters on the checksum decides. So "12AB" looks normal while it is
// typed, yet saveSettings() refuses it.
void GeneralPage::validateRemote(const QString &text)
{
    QLineEdit *field = ui->InstructorRemoteIDInputText;
    if (text.size() >= 8 && !TallyvoxIdValidator::checkSum(text)) {
        m_remoteIdInvalid = true;
        field->setStyleSheet(QString::fromLatin1(RedFrame));
        ui->warningLabel->setStyleSheet(QStringLiteral("color: red"));
        ui->warningLabel->show();
        return;
    }
    m_remoteIdInvalid = !text.isEmpty() && text.size() < 8;
    field->setStyleSheet(QString());
    ui->warningLabel->hide();
}

void GeneralPage::changedFrequency1(int id)
{
    if (!m_window)
        return;
    m_window->setHotFreq(1, char(id));
    m_window->scanNeeded();
}

void GeneralPage::changedFrequency2(int id)
{
    if (!m_window)
        return;
    m_window->setHotFreq(2, char(id));
    m_window->scanNeeded();
}

// Reads the combo box rather than the argument. The language goes into the settings before the
// locale is set up, so a LanguageChange event that follows finds the new choice when
// retrieveSettings() reloads the page.
void GeneralPage::changedLanguage(const QString &)
{
    if (m_settings)
        m_settings->setLanguage(ui->selectLanguage->currentData().toString());
    if (m_selectLanguage) {
        m_selectLanguage->storeLanguageSettings();
        m_selectLanguage->setupLocaleFromSettings();
    }
}

void GeneralPage::showLanguageClicked(bool checked)
{
    if (m_settings)
        m_settings->setShowLanguageSelection(checked);
    if (m_selectLanguage)
        m_selectLanguage->storeShowLanguageSelection();
}

void GeneralPage::scanLayout(unsigned int status)
{
    if (status > 5)
        return;
    // Kept so that changeEvent() can show the same state again after a translation.
    m_scanStatus = status;
    QLabel *label = ui->scanFreq;
    ui->freqGroupBox->setEnabled(status != 2);
    switch (status) {
    case 0:
        label->setText(tr("Plug the base in ..."));
        label->setStyleSheet(QStringLiteral("color: grey"));
        break;
    case 2:
        label->setText(tr("Checking for nearby bases ..."));
        label->setStyleSheet(QStringLiteral("color: black"));
        break;
    case 3:
        label->setText(tr("Selected frequency works properly"));
        label->setStyleSheet(QStringLiteral("color: green"));
        break;
    case 4:
        label->setText(tr("Warning: this frequency is used by another device.\n Please change sub-frequencies"));
        label->setStyleSheet(QStringLiteral("color: red"));
        break;
    default:
        label->hide();
        return;
    }
    label->show();
}

bool GeneralPage::hasCourseFocus() const
{
    return ui->courseName->hasFocus();
}

// Shows the reason in red and puts fieldText in the field. m_courseNameRefused is set only if that
// replaces the text: a name left in place, as when the course already exists, is simply tried
// again on the next call. nameError is false when the name itself is not the problem, as during a
// class session.
void GeneralPage::refuseCourseName(const QString &message, const QString &fieldText, bool nameError)
{
    if (m_window)
        m_window->setCourseNameError(nameError);
    ui->warningCourse->setText(message);
    ui->warningCourse->setStyleSheet(QStringLiteral("color: red"));
    ui->warningCourse->show();
    if (ui->courseName->text() != fieldText) {
        ui->courseName->setText(fieldText);
        m_courseNameRefused = true;
    }
    ui->courseName->setStyleSheet(QString::fromLatin1(RedFrame));
}

bool GeneralPage::editCourseName()
{
    const QString oldName = m_settings ? m_settings->getCourseName() : QString();
    const QString newName = ui->courseName->text().trimmed();
    bool result = false;

    // If "Bio" is refused during a session and the old name "Math" is put back, the next call
    // finds both names equal, but the flag keeps the result false and the warning visible. Once
    // the user types, the flag clears and "Math" counts as accepted.
    if (newName == oldName) {
        // The old name put back after a refusal is not an accepted edit.
        if (!m_courseNameRefused) {
            if (m_window)
                m_window->setCourseNameError(false);
            ui->warningCourse->hide();
            result = true;
        }
    } else if (newName.isEmpty()) {
        refuseCourseName(tr("Course name cannot be empty"), oldName, true);
    } else if (m_window && m_window->getMode() != 0) {
        // The running class session writes its record and pictures into the
        // course folder: moving it now would lose them.
        refuseCourseName(tr("The course cannot be renamed during a class session"), oldName, false);
    } else if (CourseNames::check(newName) == CourseNames::TooLong) {
        refuseCourseName(tr("Course name is too long"), oldName, true);
    } else if (CourseNames::check(newName) != CourseNames::Valid) {
        refuseCourseName(tr("Course name must be a plain folder name"), oldName, true);
    } else {
        // 0 is success and -2 an existing course; anything else, including the -1 used without
        // m_mainWindow, is reported as an error and restores the old name.
        const int renamed = m_mainWindow ? m_mainWindow->safeRename(oldName, newName) : -1;
        if (renamed == -2) {
            refuseCourseName(tr("The course already exists"), ui->courseName->text(), true);
        } else if (renamed != 0) {
            refuseCourseName(tr("Error renaming course"), oldName, true);
        } else {
            if (m_window)
                m_window->setCourseNameError(false);
            // The server is asked only after the local rename has succeeded. Its failure, or
            // having no manager, changes the message but does not undo the rename, and the method
            // still returns true.
            const bool onServer = m_mobivoxManager && m_mobivoxManager->renameCourse(oldName, newName);
            if (onServer) {
                ui->warningCourse->setText(tr("Course successfully renamed"));
                ui->warningCourse->setStyleSheet(QStringLiteral("color: green"));
            } else {
                ui->warningCourse->setText(tr("Course successfully renamed. Error on server"));
                ui->warningCourse->setStyleSheet(QStringLiteral("color: orange"));
            }
            ui->warningCourse->show();
            ui->courseName->setStyleSheet(QString());
            // m_mainWindow cannot be null here, since renamed would then be -1.
            m_mainWindow->renameCourseInCourseList(oldName, newName);
            if (m_settings)
                m_settings->emitCourseNameEditedSignal(newName);
            result = true;
        }
    }

    // Runs after refusal and success alike, once setCourseNameError() has been given the new
    // state.
    if (m_window)
        m_window->checkForErrors();
    return result;
}

void GeneralPage::showEvent(QShowEvent *event)
{
    ui->InstructorRemoteIDInputText->setFocus();
    QWidget::showEvent(event);
}

void GeneralPage::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange) {
        ui->retranslateUi(this);
        retrieveSettings();
        // The form's texts replaced the scan state's.
        scanLayout(m_scanStatus);
    }
    QWidget::changeEvent(event);
}
