/*
 * Hosts the course setting pages in one dialog and coordinates loading, saving and hiding them.
 * displaySettingsWindow loads pages from the store, disables the neighbour and shows the window;
 * saving, cancelling or an accepted close hides it and releases the neighbour. The neighbour's
 * visibility decides between a floating window and a modal run, both at showing and at release.
 * Scan status, mode and the pending letters are kept here, and scanNeeded uses the mode and the
 * letters to decide whether to emit its signal.
 */
#include "settings/ui/settingswidget.h"

#include "foundation/iuserprompt.h"
#include "settings/ui/basedisplaypage.h"
#include "settings/ui/generalpage.h"
#include "settings/ui/igradebookpage.h"
#include "settings/inputfeedback.h"
#include "settings/ui/iwebvotingpage.h"
#include "settings/ui/pollingpage.h"
#include "settings/ui/resultspage.h"
#include "settings/ui/rollcallregistrationpage.h"
#include "settings/ui/scoringpage.h"
#include "settings/tallyvoxsettings.h"
#include "settings/ialwaysontop.h"
#include "settings/itoolbarstyleswitch.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDialogButtonBox>
#include <QKeyEvent>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

SettingsWidget::SettingsWidget(TallyvoxSettings *settings, TallyvoxVariables *variables,
                               ICourseRenamer *mainWindow, MobivoxManager *mobivoxManager,
                               ILanguageSetup *selectLanguage, QWidget *neighbour, QWidget *parent,
                               const Parts &parts)
    : QDialog(parent)
    , m_settings(settings)
    , m_variables(variables)
    , m_mainWindow(mainWindow)
    , m_neighbour(neighbour)
    , m_selectLanguage(selectLanguage)
    , m_alwaysOnTop(parts.alwaysOnTop)
{
    // Refused keystrokes of the pages' fields sound through the system beep
    // unless something else (a test) listens already.
    if (!InputFeedback::hasBeeper())
        InputFeedback::setBeeper([] { QApplication::beep(); });

    m_generalPage = new GeneralPage(settings, mobivoxManager, mainWindow, selectLanguage, this);
    if (parts.gradebookPage)
        m_gradebookPage = parts.gradebookPage(this);
    if (!m_gradebookPage)
        m_gradebookPlaceholder = new QWidget(this);
    m_rollCallPage = new RollCallRegistrationPage(settings, this);
    // The cast gives null when the neighbour is null or does not implement the interface, so the
    // polling page must accept a null pointer.
    m_pollingPage = new PollingPage(settings, dynamic_cast<IToolbarStyleSwitch *>(neighbour), this);
    m_scoringPage = new ScoringPage(settings, this);
    m_resultsPage = new ResultsPage(settings, this);
    m_baseDisplayPage = new BaseDisplayPage(settings, this);

    m_saveButton = new QPushButton(this);
    m_cancelButton = new QPushButton(this);

    // The setting is read only here, at construction. Turning it on or off later neither adds nor
    // removes the tab of this window.
    if (settings && settings->getMobileTab() && parts.webVotingPage)
        m_mobivoxPage = parts.webVotingPage(this);

    // The XOR flips the bit: it removes the help button from a dialog that has it by default, but
    // would add it to one that has not.
    setWindowFlags(windowFlags() ^ Qt::WindowContextHelpButtonHint);
    applyWindowMode(IAlwaysOnTop::AlwaysOnTopAndNonactivatingAndClosable);

    m_tabWidget = new QTabWidget(this);
    // Tabs start without titles. retranslate, called further down, assigns them by position, so a
    // tab added or moved here needs the same change there.
    m_tabWidget->addTab(m_generalPage, QString());
    if (m_mobivoxPage)
        m_tabWidget->addTab(m_mobivoxPage->pageWidget(), QString());
    m_tabWidget->addTab(m_gradebookPage ? m_gradebookPage->pageWidget() : m_gradebookPlaceholder, QString());
    m_tabWidget->addTab(m_rollCallPage, QString());
    m_tabWidget->addTab(m_pollingPage, QString());
    m_tabWidget->addTab(m_scoringPage, QString());
    m_tabWidget->addTab(m_resultsPage, QString());
    m_tabWidget->addTab(m_baseDisplayPage, QString());

    m_saveButton->setAutoDefault(true);
    m_buttonBox = new QDialogButtonBox(this);
    m_buttonBox->addButton(m_saveButton, QDialogButtonBox::AcceptRole);
    m_buttonBox->addButton(m_cancelButton, QDialogButtonBox::RejectRole);
    connect(m_saveButton, &QPushButton::clicked, this, &SettingsWidget::saveClicked);
    connect(m_cancelButton, &QPushButton::clicked, this, &SettingsWidget::cancelClicked);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_tabWidget);
    layout->addWidget(m_buttonBox);
    retranslate();
    setModal(false);
    // No base is known before the state machine says otherwise.
    m_generalPage->scanLayout(scanStatus);

    // The window is placed once, 100 pixels below the neighbour's frame. Later showings do not
    // move it back.
    if (m_neighbour) {
        const QRect frame = m_neighbour->frameGeometry();
        move(frame.left(), frame.bottom() + 100);
    }
}

void SettingsWidget::setVisible(bool visible)
{
    // Restyling and measuring the pages waits for the first show: the start
    // window would wait for it, and many sessions never open this window.
    if (visible && !m_styled) {
        m_styled = true;
        setStyleSheet(QStringLiteral("QGroupBox { font-weight: bold; }"));
        // Measured after the style sheet is set, so that the bold group titles count in the size.
        // This runs once, and the size then stays fixed.
        setFixedSize(layout()->sizeHint());
    }
    QDialog::setVisible(visible);
}

SettingsWidget::~SettingsWidget()
{
    // Deleting a child widget also removes it from its parent, so the base destructor does not
    // delete these pages again. Pages known by an interface are deleted through their widget. The
    // placeholder may be null, which delete accepts.
    delete m_generalPage;
    if (m_mobivoxPage)
        delete m_mobivoxPage->pageWidget();
    if (m_gradebookPage)
        delete m_gradebookPage->pageWidget();
    delete m_gradebookPlaceholder;
    delete m_rollCallPage;
    delete m_pollingPage;
    delete m_scoringPage;
    delete m_resultsPage;
    delete m_baseDisplayPage;
}

void SettingsWidget::retranslate()
{
    setWindowTitle(tr("Course Settings"));
    m_saveButton->setText(tr("Save"));
    m_cancelButton->setText(tr("Cancel"));
    // Counts along in the order in which the constructor added the tabs. Gradebook is at 1 without
    // the Mobivox tab and at 2 with it.
    int index = 0;
    m_tabWidget->setTabText(index++, tr("General"));
    if (m_mobivoxPage)
        m_tabWidget->setTabText(index++, tr("Mobivox"));
    m_tabWidget->setTabText(index++, tr("Gradebook"));
    m_tabWidget->setTabText(index++, tr("Roll Call"));
    m_tabWidget->setTabText(index++, tr("Polling"));
    m_tabWidget->setTabText(index++, tr("Scoring"));
    m_tabWidget->setTabText(index++, tr("Results"));
    m_tabWidget->setTabText(index, tr("Base Display"));
}

bool SettingsWidget::neighbourVisible() const
{
    return m_neighbour && m_neighbour->isVisible();
}

void SettingsWidget::applyWindowMode(int windowMode)
{
    if (m_alwaysOnTop)
        m_alwaysOnTop->apply(this, windowMode);
}

void SettingsWidget::releaseNeighbour()
{
    if (m_neighbour)
        m_neighbour->setEnabled(true);
    // Counterpart of the choice in displaySettingsWindow: the modal run was started because the
    // neighbour was not visible, so it is ended under the same condition.
    if (!neighbourVisible())
        applyWindowMode(IAlwaysOnTop::StopModal);
}

void SettingsWidget::displaySettingsWindow(bool bSetTabIndex, int index)
{
    // The index counts the tabs really present, so 1 means Mobivox when that tab exists and
    // Gradebook otherwise. QTabWidget ignores an index out of range.
    if (bSetTabIndex)
        m_tabWidget->setCurrentIndex(index);

    m_generalPage->retrieveSettings();
    if (m_gradebookPage)
        m_gradebookPage->retrieveSettings();
    m_rollCallPage->retrieveSettings();
    m_pollingPage->retrieveSettings();
    m_scoringPage->retrieveSettings();
    m_resultsPage->retrieveSettings();
    m_baseDisplayPage->retrieveSettings();

    // Each way of hiding the window has to call releaseNeighbour, or the neighbour would stay
    // disabled.
    if (m_neighbour)
        m_neighbour->setEnabled(false);
    show();
    // During a class session the window floats above the toolbar; otherwise
    // it runs modally until it is hidden.
    applyWindowMode(neighbourVisible() ? IAlwaysOnTop::AlwaysOnTopAndNonactivatingAndClosable
                                       : IAlwaysOnTop::RunModal);
}

void SettingsWidget::saveClicked()
{
    // A click on Save may leave the focus in the course name field, whose
    // editing-finished signal has then not fired.
    if (m_generalPage->hasCourseFocus() && !m_generalPage->editCourseName())
        return;

    m_saveButton->setStyleSheet(QString());
    if (!m_settings)
        return;

    // The two pages whose refusal is checked go first. A refusal brings that page's tab to the
    // front and keeps the window open, before the pages further down have stored anything.
    if (!m_generalPage->saveSettings()) {
        m_tabWidget->setCurrentWidget(m_generalPage);
        return;
    }
    if (m_gradebookPage && !m_gradebookPage->saveSettings()) {
        m_tabWidget->setCurrentWidget(m_gradebookPage->pageWidget());
        return;
    }
    m_rollCallPage->saveSettings();
    m_pollingPage->saveSettings();
    m_scoringPage->saveSettings();
    m_resultsPage->saveSettings();
    m_baseDisplayPage->saveSettings();

    // Announced only after the pages above have stored their values, so that listeners do not read
    // a half-updated set. It also comes before the file is written, so the new values apply even
    // if writing fails.
    m_settings->settingsUpdated(true);

    const QString coursePath = m_settings->getCurrentCoursePath();
    if (coursePath.isEmpty()) {
        UserPrompt::warning(QString(), tr("Warning: the course is not set yet. These settings will be stored only for this session."));
    } else if (!m_settings->savePersistence(coursePath)) {
        // The settings are in use already; the user must know they will not
        // survive the session.
        UserPrompt::critical(tr("Error writing to disk"),
                             tr("The course settings could not be written to the course folder %1.\n"
                                "They are used for this session only.")
                                 .arg(coursePath));
    }

    // Reached whether the file was written, could not be written or had no course folder; the
    // messages above do not keep the window open.
    hide();
    releaseNeighbour();
}

void SettingsWidget::cancelClicked()
{
    // checkForErrors may have disabled Save and turned it red; the next showing should start with
    // a usable button. Edits left in the fields are overwritten when displaySettingsWindow loads
    // the pages again.
    m_saveButton->setEnabled(true);
    m_saveButton->setStyleSheet(QString());
    hide();
    releaseNeighbour();
}

void SettingsWidget::closeEvent(QCloseEvent *event)
{
    // A running frequency scan must finish before the window goes.
    if (scanStatus == 2) {
        event->ignore();
        return;
    }
    event->accept();
    releaseNeighbour();
}

// The base class is not called, so QDialog's own handling of Escape and Enter does not run. Escape
// goes through cancelClicked, which also releases the neighbour. Keys that a focused field accepts
// do not arrive here.
void SettingsWidget::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Escape:
        cancelClicked();
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        saveClicked();
        break;
    case Qt::Key_PageUp:
        selectTab(-1);
        break;
    case Qt::Key_PageDown:
        selectTab(1);
        break;
    default:
        break;
    }
}

void SettingsWidget::selectTab(int step)
{
    const int count = m_tabWidget->count();
    int index = m_tabWidget->currentIndex() + step;
    // Steps over one disabled tab; the result may lie outside the range and is wrapped below. With
    // seven tabs, going forward from 6 gives 7 and wraps to 0, and going back from 0 gives -1 and
    // wraps to 6.
    if (index >= 0 && index < count && !m_tabWidget->isTabEnabled(index))
        index += step;
    if (index < 0)
        index = count - 1;
    else if (index >= count)
        index = 0;
    m_tabWidget->setCurrentIndex(index);
}

void SettingsWidget::changeEvent(QEvent *event)
{
    // The tab widget is null until the constructor creates it, and retranslate needs it. Both
    // buttons are created earlier, so this one check covers them too.
    if (event->type() == QEvent::LanguageChange && m_tabWidget)
        retranslate();
    QWidget::changeEvent(event);
}

void SettingsWidget::setScanStatus(unsigned int status)
{
    scanStatus = status;
    m_generalPage->scanLayout(status);
    // Status 2, a running scan, disables Save and Cancel, and the other values up to 5 enable
    // them. A value above 5 reaches the General page but leaves the buttons as they were.
    if (status <= 5)
        m_buttonBox->setEnabled(status != 2);
}

void SettingsWidget::setMode(const unsigned int &value)
{
    mode = value;
    if (!m_mobivoxPage)
        return;
    // Mode 1 blocks changes to the server and mode 0 allows them. Any other value is stored but
    // leaves the page as it was.
    if (value == 1)
        m_mobivoxPage->enableModificationToServer(false);
    else if (value == 0)
        m_mobivoxPage->enableModificationToServer(true);
}

char SettingsWidget::getHotFreq(const unsigned int &n) const
{
    if (n == 1)
        return hotFreq1;
    if (n == 2)
        return hotFreq2;
    return 0;
}

void SettingsWidget::setHotFreq(const unsigned int &n, char letter)
{
    // Any n other than 1 or 2 is ignored.
    if (n == 1)
        hotFreq1 = letter;
    else if (n == 2)
        hotFreq2 = letter;
}

void SettingsWidget::scanNeeded()
{
    // Only capitals pass: 'B' counts as a letter, 'b' does not.
    auto isLetter = [](char c) { return c >= 'A' && c <= 'D'; };
    if (mode != 0 && isLetter(hotFreq1) && isLetter(hotFreq2))
        emit scanNeededSignal();
}

// setCourseNameError only stores the flag, so this must be called after it for the button to
// follow.
void SettingsWidget::checkForErrors()
{
    if (courseNameError) {
        m_saveButton->setEnabled(false);
        m_saveButton->setStyleSheet(QStringLiteral("color:red"));
    } else {
        m_saveButton->setEnabled(true);
        m_saveButton->setStyleSheet(QString());
    }
}

void SettingsWidget::updateLMSModel()
{
    if (m_gradebookPage)
        m_gradebookPage->updateLMSModel();
}
