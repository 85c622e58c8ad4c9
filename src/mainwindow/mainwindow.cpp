/*
 * Runs the start window: it keeps track of the selected course and of what the base reports, and
 * switches the menu actions to match. courseChanged() stores a checked name in the settings, the
 * store and the persistence file; setCourseSelected() then offers to convert old records and
 * enables the course actions. setScanStatus() does the switching for the base's stages and redraws
 * the panel. Start and Resume thus depend on courseSelected as well as on the base or web voting.
 * Writing firmware is left to FirmwarePanel, which works directly on this window's widgets and
 * fields.
 */
#include "mainwindow/mainwindow.h"

#include "app/actionlist.h"
#include "app/controller.h"
#include "foundation/iuserprompt.h"
#include "foundation/logging.h"
#include "base/stats/ui/activesessionstatistics.h"
#include "base/stats/ui/sessionstatistics.h"
#include "mainwindow/aboutapp.h"
#include "mainwindow/coursemodel.h"
#include "mainwindow/coursenames.h"
#include "mainwindow/createcoursedialog.h"
#include "foundation/error.h"
#include "mainwindow/firmwarepanel.h"
#include "mainwindow/tallyvoxoptions.h"
#include "foundation/tallyvoxvariables.h"
#include "foundation/workingfolder.h"
#include "records/csvprocessingthread.h"
#include "registration/iloanclicker.h"
#include "session/iresumesessionparser.h"
#include "settings/tallyvoxsettings.h"
#include "toolbar/idesignstyle.h"
#include "ui_mainwindow.h"
#include "webvoting/mobivoxmanager.h"

#include <QCloseEvent>
#include <QDesktopServices>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPushButton>
#include <QSettings>
#include <QSplashScreen>
#include <QStatusBar>
#include <QTimer>
#include <QUrl>

// Only the source text is kept here. The macro marks it for the translation files under
// "MainWindow", and it has to be translated when it is shown, so that it follows the current
// language.
const char *const MainWindow::BaseNotFound = QT_TRANSLATE_NOOP("MainWindow", "Base not found.");
const char *const MainWindow::PleaseConnectABaseAndTryAgain =
    QT_TRANSLATE_NOOP("MainWindow", "Please connect a base and try again.");
const char *const MainWindow::NoNetworkIsAailable = QT_TRANSLATE_NOOP("MainWindow", "No network is available.");
const char *const MainWindow::PleaseTryAgain = QT_TRANSLATE_NOOP("MainWindow", "Please try again.");
const char *const MainWindow::BaseFirmwareUpdateIsAvailable =
    QT_TRANSLATE_NOOP("MainWindow", "A base firmware update is available.");
const char *const MainWindow::PleaseSelectUpdateFirmwareLine1 =
    QT_TRANSLATE_NOOP("MainWindow", "Please select Update Firmware to update your");
const char *const MainWindow::PleaseSelectUpdateFirmwareLine2 =
    QT_TRANSLATE_NOOP("MainWindow", "base firmware to the latest version.");
const char *const MainWindow::BaseFirmwareUpToDate = QT_TRANSLATE_NOOP("MainWindow", "Base firmware up to date.");
const char *const MainWindow::BaseSelectSubfrequencyCodesLine1 =
    QT_TRANSLATE_NOOP("MainWindow", "Select subfrequency codes 1 and 2 to set the");
const char *const MainWindow::BaseSelectSubfrequencyCodesLine2 = QT_TRANSLATE_NOOP("MainWindow", "fixed frequency.");
const char *const MainWindow::BaseFixedFrequencyEnabled = QT_TRANSLATE_NOOP(
    "MainWindow",
    "Enable fixed frequency successful. \nPlease unplug the base and plug it back in \nfor changes to take effect.");
const char *const MainWindow::BaseFixedFrequencyDisabled = QT_TRANSLATE_NOOP(
    "MainWindow", "Fixed frequency disabled. \nPlease unplug the base and plug it back in \nfor changes to take effect.");
const char *const MainWindow::BaseFirmwareVersion = QT_TRANSLATE_NOOP("MainWindow", "Tallyvox base firmware version ");
const char *const MainWindow::CurrentBaseFrequency = QT_TRANSLATE_NOOP("MainWindow", "Current base frequency: ");
const char *const MainWindow::CheckingForUpdate = QT_TRANSLATE_NOOP("MainWindow", "Checking for update...");
// Starting value of minFirmwareRequired; FirmwarePanel::setFirmwareLimits() replaces it with the
// value held by BaseFirmwareUpdate.
const QString MainWindow::minimumUsbBaseFirmwareVersionStr = QStringLiteral("0405");
const QString MainWindow::baseRFFirmwareFileNameFromCloud = QStringLiteral("update_v0602.txt");
const QString MainWindow::baseUSBFirmwareFileNameFromCloud = QStringLiteral("U_BASEU_V0058.txt");
const QString MainWindow::debugUiFileName = QStringLiteral("debugUi.txt");
// convertLegacyRecords() uses this address as the target of its support link and the host in the
// next line as the link's visible words.
const QString MainWindow::supportSiteUrl = QStringLiteral("http://support.tallyvox.com");
const QString MainWindow::supportSiteHost = QStringLiteral("support.tallyvox.com");
const QString MainWindow::webSiteUrl = QStringLiteral("http://www.tallyvox.com");

// Collaborators that are null are skipped where the window would use them; without a courseModel
// the "Classes" path is resolved from the working folder. The order inside matters: setupUi() has
// to run before ui's widgets are touched, and the conflict box needs its button before
// retranslate() sets the texts.
MainWindow::MainWindow(CourseModel *courseModel, Controller *controller, MobivoxManager *mobivoxManager,
                       TallyvoxSettings *settings, ILoanClicker *loanClicker, QSettings *store,
                       IResumeSessionParser *resumeParser, ActionList *actionList, IDesignStyle *style,
                       TallyvoxVariables *variables, QSplashScreen *splash, QWidget *parent)
    : QMainWindow(parent)
    , ui(new Ui_MainWindow)
    , courseModel(courseModel)
    , controller(controller)
    , mobivoxManager(mobivoxManager)
    , settings(settings)
    , loanClicker(loanClicker)
    , store(store)
    , resumeParser(resumeParser)
    , actionList(actionList)
    , style(style)
    , variables(variables)
    , splash(splash)
    , options(new TallyvoxOptions(nullptr))
    , classesDir(courseModel ? courseModel->getClassesFolder()
                             : QDir(WorkingFolder::resolve(QStringLiteral("Classes"))))
    , minFirmwareRequired(minimumUsbBaseFirmwareVersionStr)
{
    frequencyConflictBox = new QMessageBox(this);
    // Made without a parent, like options, so the destructor has to delete both.
    aboutApp = new AboutApp(variables, nullptr);
    // Single shot: each start leads to at most one checkFeedbackEnded(), and
    // FirmwarePanel::writingStarted() stops the timer when a write begins.
    checkFeedbackTimer = new QTimer(this);
    checkFeedbackTimer->setSingleShot(true);
    checkFeedbackTimer->setInterval(CheckFeedbackMs);
    connect(checkFeedbackTimer, &QTimer::timeout, this, &MainWindow::checkFeedbackEnded);

    setWindowFlags((windowFlags() | Qt::CustomizeWindowHint | Qt::WindowCloseButtonHint
                    | Qt::WindowMinimizeButtonHint)
                   & ~Qt::WindowMaximizeButtonHint);
    ui->setupUi(this);
    // The panel's slots reach this window's widgets through ui, so it is made once the form is set
    // up.
    firmwarePanel = new FirmwarePanel(this, controller, variables);

    ui->labelBurnFlash->hide();
    ui->progressBar->hide();
    // The failed download's status ends with the support link.
    ui->baseStatus->setTextFormat(Qt::PlainText);
    ui->baseStatus->setTextInteractionFlags(Qt::LinksAccessibleByMouse);
    // Links in the status go through openUrl(), the same way out as the help entries, instead of
    // being opened by the label itself.
    connect(ui->baseStatus, &QLabel::linkActivated, this, [this](const QString &link) { openUrl(QUrl(link)); });
    // Room left over goes below the frequency controls. The write's progress
    // bar keeps its room while hidden: in a longer language the room left
    // over was less than the bar needs, and showing it moved the lines
    // above. The spacer asks for nothing of its own, or the buttons would
    // give up some of theirs.
    ui->verticalSpacer->changeSize(20, 0, QSizePolicy::Minimum, QSizePolicy::Expanding);
    QSizePolicy barPolicy = ui->progressBar->sizePolicy();
    barPolicy.setRetainSizeWhenHidden(true);
    ui->progressBar->setSizePolicy(barPolicy);
    // eventFilter() watches this label's showing and hiding, so that the status block is fitted
    // again after either.
    ui->labelBurnFlash->installEventFilter(this);
    const QList<QAbstractButton *> row1 = {ui->f1A, ui->f1B, ui->f1C, ui->f1D};
    const QList<QAbstractButton *> row2 = {ui->f2A, ui->f2B, ui->f2C, ui->f2D};
    // The button ids are the letters' codes: 'A' + 0 is 65 for the first button of a row and 'A' +
    // 3 is 68, the letter D, for the last. idClicked() hands these ids to changedFrequency1() and
    // changedFrequency2().
    for (int i = 0; i < 4; ++i) {
        ui->frequency1->setId(row1.at(i), 'A' + i);
        ui->frequency2->setId(row2.at(i), 'A' + i);
    }
    clearFrequencyButtons();

    frequencyConflictBox->setStandardButtons(QMessageBox::Ignore);
    // The button is added without a text; retranslate() sets it below and again after each
    // language change.
    changeFrequenciesButton = frequencyConflictBox->addButton(QString(), QMessageBox::AcceptRole);
    frequencyConflictBox->setIcon(QMessageBox::Critical);
    frequencyConflictBox->setDefaultButton(static_cast<QPushButton *>(changeFrequenciesButton));
    // Escape and closing the box count as a click on Ignore, which setScanStatus() answers with
    // riskAccepted().
    frequencyConflictBox->setEscapeButton(frequencyConflictBox->button(QMessageBox::Ignore));

    scanStatus = 0;
    retranslate();
    if (style)
        setStyleSheet(style->getMainStyle());
    fitStatusBlock();

    if (QAction *chart = listAction(ActionList::ShowHideChart))
        chart->setEnabled(false);
    statusBar()->setSizeGripEnabled(false);
    statusBar()->hide();
    updateUsbBaseConnectedIndicator(false);
    ui->actionStart_Session->setEnabled(false);
    ui->actionResume_Session->setEnabled(false);

    // The menu and the two tool buttons use the action list's own objects, so text and enabled
    // state are shared with every other place that shows them. An action missing from the list is
    // left out.
    if (QAction *about = listAction(ActionList::AboutApplication))
        ui->menuFile->addAction(about);
    if (QAction *close = listAction(ActionList::CloseApplication))
        ui->menuFile->addAction(close);
    if (QAction *check = listAction(ActionList::CheckForUpdate))
        ui->checkForUpdate->setDefaultAction(check);
    if (QAction *update = listAction(ActionList::UpdateFirmware))
        ui->updateFirmware->setDefaultAction(update);
    // A default action hands its enabled state to its button whenever it
    // changes (its new text on a language change, say); the panel decides.
    for (QToolButton *button : {ui->checkForUpdate, ui->updateFirmware}) {
        if (QAction *action = button->defaultAction())
            connect(action, &QAction::changed, this, &MainWindow::updatePanelButtons);
    }

    connect(ui->actionVideo_Tutorials, &QAction::triggered, this, &MainWindow::actionVideo_TutorialsRequest);
    connect(ui->actionCustomer_Support, &QAction::triggered, this, &MainWindow::actionCustomer_SupportRequest);
    connect(ui->actionDownloads, &QAction::triggered, this, &MainWindow::actionDownloadsRequest);
    connect(ui->actionTallyvox_Help, &QAction::triggered, this, &MainWindow::actionTallyvox_HelpRequest);
    connect(ui->actionUser_Guide, &QAction::triggered, this, &MainWindow::actionUser_GuideRequest);

    // The dialog gets the address of the member, not a copy, so it works on whatever folder
    // classesDir names at the time.
    createCourseDialog = new CreateCourseDialog(&classesDir, this);

    connect(ui->actionResume_Session, &QAction::triggered, this, &MainWindow::resumeSession);
    connect(ui->actionDelete_Course, &QAction::triggered, this, &MainWindow::deleteCourse);
    connect(ui->actionStatistics, &QAction::triggered, this, &MainWindow::sessionStatistics);
    if (QAction *active = listAction(ActionList::ActiveSessionStatistics))
        connect(active, &QAction::triggered, this, &MainWindow::activeSessionStatistics);
    if (settings)
        connect(settings, &TallyvoxSettings::settingsUpdatedSignal, this, &MainWindow::settingsChanged);
    if (controller) {
        // The five signals need the same signature, since the braced list has to have one element
        // type. They all lead to one slot, which is not told by an argument here which of them was
        // sent.
        for (auto signal : {&Controller::remoteBaseConnectedSignal, &Controller::remoteBaseDisconnectedSignal,
                            &Controller::remoteBaseFoundSignal, &Controller::remoteBaseFrequenciesFreeSignal,
                            &Controller::remoteBaseFrequenciesOccupiedSignal})
            connect(controller, signal, this, &MainWindow::usbBaseStatusChanged);
        connect(controller, &Controller::remoteBaseFirmwareVersionReceivedSignal, this,
                &MainWindow::usbBaseFirmwareVersionReceived);
        connect(controller, &Controller::remoteBaseCurrentFrequencyReceivedSignal, this,
                &MainWindow::usbBaseCurrentFrequencyReceived);
        connect(controller, &Controller::remoteBaseFixedFrequencyReceivedSignal, this,
                &MainWindow::usbBaseFixedFrequencyReceived);
        connect(controller, &Controller::remoteBaseCurrentStatusReceivedSignal, this,
                &MainWindow::usbBaseCurrentStatusReceived);
        connect(controller, &Controller::remoteBaseRFMicroFirmwareDataRecordAckReceivedSignal, this,
                &MainWindow::usbBaseRFMicroFirmwareDataRecordAckReceived);
        connect(controller, &Controller::remoteBaseSendBasebandPacketAckReceivedSignal, this,
                &MainWindow::usbBaseSendBasebandPacketAckReceived);
    }
    // clicked() and idClicked() report only what the user does. Setting a check mark from code
    // does not emit them, so showing a state read from the base sends no request back.
    connect(ui->enableFixedFreq, &QCheckBox::clicked, this, &MainWindow::setEnableFixedFreq);
    connect(ui->frequency1, &QButtonGroup::idClicked, this, &MainWindow::changedFrequency1);
    connect(ui->frequency2, &QButtonGroup::idClicked, this, &MainWindow::changedFrequency2);
    connect(ui->checkForUpdate, &QToolButton::clicked, this, &MainWindow::sendCheckForUpdateRequest);
    connect(ui->updateFirmware, &QToolButton::clicked, this, &MainWindow::updateFirmwareButtonClicked);

    if (mobivoxManager) {
        // The data is loaded before getMobivoxEnabled() is asked, so that the controller is told
        // the loaded state.
        mobivoxManager->loadData();
        if (controller)
            controller->setWebCourseEnabled(mobivoxManager->getMobivoxEnabled());
    }
    ui->actionStatistics->setVisible(false);
}

// Deletes what has no parent. Child objects such as the firmware panel and the course dialog are
// deleted later by Qt's base class, when ui is already gone, so their destructors must not use it.
MainWindow::~MainWindow()
{
    delete aboutApp;
    delete options;
    delete ui;
}

// Answers null without an action list and also for an id the list does not hold, which is why the
// callers test the result before using it.
QAction *MainWindow::listAction(int id) const
{
    return actionList ? actionList->actions.value(id) : nullptr;
}

// Lets other classes reach three of the form's actions without knowing ui. Any other value is
// logged and answered with null.
QAction *MainWindow::getAction(ActionMenu which)
{
    switch (which) {
    case StartNewSession:
        return ui->actionStart_Session;
    case CheckForUpdate:
        return ui->actionCheck_for_Updates;
    case OpenGradebook:
        return ui->actionOpen_ledgero;
    }
    logError(QtFatalMsg, QStringLiteral("MainWindow::getAction(): Fatal error index in getAction(ActionMenu)"));
    return nullptr;
}

// Answers false without a manager, so settingsChanged() needs no test of its own.
bool MainWindow::getMobivoxEnabled() const
{
    return mobivoxManager && mobivoxManager->getMobivoxEnabled();
}

// Sets the texts that the form's own retranslateUi() does not cover. It runs in the constructor
// and again from changeEvent(), and needs the conflict box and its second button to exist.
void MainWindow::retranslate()
{
    if (variables)
        setWindowTitle(variables->appTitle + QLatin1Char(' ') + variables->aboutVersion);
    // The box is a window of its own, built once: it follows the start window.
    frequencyConflictBox->setText(tr("The frequencies you are using are in conflict with another nearby base."));
    frequencyConflictBox->setInformativeText(tr("Do you want to change them?"));
    changeFrequenciesButton->setText(tr("Change Frequencies"));
}

// ---- Courses --------------------------------------------------------------

void MainWindow::courseChanged(const QString &name)
{
    // A blank name is passed over silently, an invalid one is logged; either way the course
    // selected before stays selected.
    if (name.trimmed().isEmpty())
        return;
    // Only a plain folder directly inside "Classes" is a course.
    if (!CourseNames::isValid(name)) {
        logError(QtWarningMsg, QStringLiteral("MainWindow::courseChanged(): %1 is not a course name").arg(name));
        return;
    }
    // This has to come before setCourseSelected(), which looks for old records in the settings'
    // current course path. With classesDir at /work/Classes, "Math" gives /work/Classes/Math.
    if (settings)
        settings->setCurrentCoursePath(classesDir.absolutePath() + QLatin1Char('/') + name);
    if (store)
        store->setValue(QStringLiteral("lastCourseUsed"), name);
    saveSelectedCourse(name);
    setCourseSelected(true);
    if (mobivoxManager) {
        mobivoxManager->loadDataForOneCourse();
        if (controller)
            controller->setWebCourseEnabled(mobivoxManager->getMobivoxEnabled());
    }
}

void MainWindow::saveSelectedCourse(const QString &name)
{
    // A failed write is logged and shown but stops nothing: both callers go on and select the
    // course for the running program.
    if (options->savePersistence(QStringLiteral("./"), name))
        return;
    logError(QtCriticalMsg, QStringLiteral("MainWindow: cannot write Classes/%1").arg(TallyvoxOptions::FileName));
    Error::critical(this, tr("Error writing to disk"), tr("Unable to save the selected course."),
                    classesDir.absolutePath(), false);
}

// Switching off is immediate. Switching on first looks for old records, which may open a box and
// hold this call until the user answers, and enables the course's actions afterwards.
// courseSelected is set before that, so code that runs while the box is open already sees the new
// state.
void MainWindow::setCourseSelected(bool selected)
{
    courseSelected = selected;
    auto enable = [](QAction *action, bool on) {
        if (action)
            action->setEnabled(on);
    };
    if (!selected) {
        enable(listAction(ActionList::CourseSettings), false);
        enable(listAction(ActionList::LoanClickerAction), false);
        enable(ui->actionDelete_Course, false);
        enable(ui->actionStart_Session, false);
        enable(ui->actionResume_Session, false);
        enable(ui->actionOpen_ledgero, false);
        enable(ui->actionStatistics, false);
        return;
    }
    if (settings && !settings->getCurrentCoursePath().isEmpty())
        convertLegacyRecords();
    enable(listAction(ActionList::CourseSettings), true);
    enable(listAction(ActionList::LoanClickerAction), true);
    enable(ui->actionDelete_Course, true);
    // A course alone is not enough for a session: the base has to stand by or web voting has to be
    // on. Otherwise both actions stay off until setScanStatus() or setVisible() decides again.
    setStartActionsEnabled(scanStatus == ScanStandby || webVotingIndicator);
    enable(ui->actionOpen_ledgero, true);
    enable(ui->actionStatistics, true);
}

void MainWindow::setStartActionsEnabled(bool enabled)
{
    ui->actionStart_Session->setEnabled(enabled);
    ui->actionResume_Session->setEnabled(enabled);
}

QStringList MainWindow::legacyRecordFiles(const QString &sessionDataFolder)
{
    const QDir folder(sessionDataFolder);
    QStringList files;
    // The converter names its records by replacing the ".csv" suffix, so only
    // names that end in it (in any letter case) are handed over.
    for (const QString &name : folder.entryList({QStringLiteral("L*.csv")}, QDir::Files, QDir::Time)) {
        if (!CsvProcessingThread::replaceSuffix(name, QStringLiteral("xml")).isEmpty())
            files << name;
    }
    return files;
}

// Asks, converts and reports, using one message box for the question and the result. It reads
// settings without a test, so it may be called only with settings present and a course path set,
// as setCourseSelected() makes sure.
void MainWindow::convertLegacyRecords()
{
    const QString folder = settings->getCurrentCoursePath() + QStringLiteral("/SessionData/");
    const QStringList files = legacyRecordFiles(folder);
    if (files.isEmpty())
        return;

    QMessageBox box;
    // The box takes over from the splash picture.
    if (splash && splash->isVisible())
        splash->close();
    if (variables)
        box.setWindowTitle(variables->appTitle + QLatin1Char(' ') + variables->aboutVersion);
    box.setIcon(QMessageBox::Question);
    box.setText(tr("You are using data from an older version of Tallyvox. Tallyvox needs to format this data from "
                   "CSV to XML.\n\nIf you do not have a copy of your CSV data files, it is advised you click \"Stop "
                   "and Close\" below and save a copy of your data files for use in older versions of "
                   "Tallyvox.\n\nTo proceed, click \"Convert Files\" to convert your data files for use with the "
                   "latest version of Tallyvox."));
    QPushButton *convert = box.addButton(tr("Convert Files"), QMessageBox::AcceptRole);
    QPushButton *stop = box.addButton(tr("Stop and Close"), QMessageBox::RejectRole);
    // Any answer but Convert leaves the files as they are, so the question returns the next time
    // the course is selected.
    if (execBox(box) != convert)
        return;

    // processFile() is called directly instead of starting the thread, so the conversion runs here
    // and is over when the loop ends.
    CsvProcessingThread converter(nullptr, nullptr);
    bool allConverted = true;
    for (const QString &name : files) {
        if (!converter.processFile(folder + name)) {
            // One failure ends the run. Files are renamed only after all have been converted, so
            // the next attempt starts again with the complete set.
            allConverted = false;
            break;
        }
    }
    QString result;
    if (allConverted) {
        result = tr("Your data has been converted successfully.");
        // The ".bak" suffix takes a converted file out of the "L*.csv" search: L1.csv becomes
        // L1.bak and is not offered again. QFile::rename() does not overwrite, so with an L1.bak
        // already there the file keeps its name and a warning is logged.
        for (const QString &name : files) {
            const QString path = folder + name;
            if (!QFile::rename(path, CsvProcessingThread::replaceSuffix(path, QStringLiteral("bak"))))
                logError(QtWarningMsg, QStringLiteral("MainWindow: cannot rename %1").arg(path));
        }
    } else {
        result = tr("Your data conversion was not successful. Please try again. If you are still experiencing "
                    "difficulty, please visit ")
                 + QStringLiteral("<a href='%1'>%2</a>").arg(supportSiteUrl, supportSiteHost)
                 + tr(" for assistance.");
        // Rich text is set outright, so the link does not depend on Qt guessing the text's format.
        box.setTextFormat(Qt::RichText);
    }
    box.setText(result);
    box.setIcon(QMessageBox::Information);
    // removeButton() takes a button out of the box without deleting it, hence the two deletes. The
    // box then opens a second time with OK alone.
    box.removeButton(convert);
    box.removeButton(stop);
    delete convert;
    delete stop;
    box.addButton(tr("OK"), QMessageBox::AcceptRole);
    execBox(box);
}

// Renames the folder on disk and passes on the codes of CourseNames::rename(): 0 for success,
// negative for a refusal or failure. After "Math" to "Algebra" the new name is selected through
// courseChanged(); after "math" to "Math" the selection is not run again here.
int MainWindow::safeRename(QString oldName, QString newName)
{
    const int result = CourseNames::rename(classesDir, oldName, newName);
    if (result != CourseNames::Renamed) {
        logError(QtWarningMsg, QStringLiteral("MainWindow::safeRename(): %1 to %2 not renamed (%3)")
                                   .arg(oldName, newName)
                                   .arg(result));
        return result;
    }
    if (oldName.toLower() != newName.toLower())
        courseChanged(newName);
    return result;
}

// Moves the selection to the new name without touching the folder, so the rename on disk has to be
// done separately. Unlike courseChanged() it has the manager load all its data again, not just
// that of one course.
int MainWindow::renameCourseInCourseList(QString oldName, QString newName)
{
    Q_UNUSED(oldName)
    if (!CourseNames::isValid(newName))
        return 0;
    if (settings)
        settings->setCurrentCoursePath(classesDir.absolutePath() + QLatin1Char('/') + newName);
    if (store)
        store->setValue(QStringLiteral("lastCourseUsed"), newName);
    saveSelectedCourse(newName);
    setCourseSelected(true);
    if (mobivoxManager) {
        mobivoxManager->loadData();
        if (controller)
            controller->setWebCourseEnabled(mobivoxManager->getMobivoxEnabled());
    }
    return 0;
}

// Prepares the stored session's loans and then starts a session. A missing or damaged record is
// reported but does not stop the start, as the message announces a new session. The parser's state
// is cleaned in both cases, and only after lastRecordDamaged() has been asked.
void MainWindow::resumeSession()
{
    QMap<QString, QString> loans;
    const QString coursePath = settings ? settings->getCurrentCoursePath() : QString();
    if (!resumeParser || !resumeParser->checkForResumeFromXML(coursePath, loans)) {
        // A record that is there but cannot be read is not a missing one: the
        // instructor should know the stored session is damaged.
        const bool damaged = resumeParser && resumeParser->lastRecordDamaged();
        UserPrompt::critical(tr("Cannot resume session"),
                             damaged ? tr("The Resume session file is damaged.\nA new session will be used.\n\n ")
                                     : tr("Unable to find a Resume session file.\nA new session will be used.\n\n "),
                             IUserPrompt::Ok);
    }
    if (resumeParser)
        resumeParser->cleanInternalState();
    // The chart is asked to clear before the start is triggered, so the session does not begin
    // with old results on it.
    emit clearChartRequest();
    if (loanClicker)
        loanClicker->setResumeSessionFlag(true, loans);
    // The start goes through the action, so whatever is connected to Start Session runs as if the
    // user had chosen it.
    ui->actionStart_Session->trigger();
}

void MainWindow::deleteCourse()
{
}

void MainWindow::createNewCourse()
{
}

// Lists the course's ".hex" records, newest first, with the suffix removed: "L2.hex" is shown as
// "L2". A missing folder gives an empty list.
QStringList MainWindow::sessionHistoryNames(const QString &coursePath)
{
    QStringList names = QDir(coursePath + QStringLiteral("/SessionData/"))
                            .entryList({QStringLiteral("*.hex")}, QDir::Files, QDir::Time);
    for (QString &name : names)
        name.replace(QStringLiteral(".hex"), QString());
    return names;
}

void MainWindow::sessionStatistics()
{
    SessionStatistics dialog(nullptr);
    const QString coursePath = settings ? settings->getCurrentCoursePath() : QString();
    // The path is non-empty only if it came from settings, so settings cannot be null inside this
    // branch. Without a course the dialog opens with no list set.
    if (!coursePath.isEmpty())
        dialog.setSessionList(sessionHistoryNames(coursePath), settings);
    dialog.exec();
}

void MainWindow::activeSessionStatistics()
{
    ActiveSessionStatistics dialog(nullptr);
    const QString coursePath = settings ? settings->getCurrentCoursePath() : QString();
    if (!coursePath.isEmpty()) {
        // The record is looked up under the running session's name: "L3" leads to
        // SessionData/L3.hex in the course folder.
        const QString name = settings->getSessionName();
        dialog.loadSessionStatisticsData(name, coursePath + QStringLiteral("/SessionData/") + name
                                                   + QStringLiteral(".hex"));
    }
    dialog.exec();
}

void MainWindow::aboutApplication()
{
    aboutApp->showOver(this);
}

void MainWindow::settingsChanged(bool updateWebEnabled)
{
    // Other changes of the settings arrive with false and need nothing from this window.
    if (updateWebEnabled && controller)
        controller->setWebCourseEnabled(getMobivoxEnabled());
}

// ---- Scan stages and visibility ------------------------------------------

void MainWindow::setScanStatus(unsigned int stage)
{
    // The stage is stored first, because the box below runs its own event loop and
    // setCourseSelected() may read scanStatus meanwhile.
    scanStatus = stage;
    auto enable = [](QAction *action, bool on) {
        if (action)
            action->setEnabled(on);
    };
    switch (stage) {
    // Without a ready base no session can start, but deleting a course and changing its settings
    // need only a selected course.
    case StatusBaseNotFound:
    case ScanConnecting:
        setStartActionsEnabled(false);
        enable(ui->actionDelete_Course, courseSelected);
        settingsEnabled = courseSelected;
        enable(listAction(ActionList::CourseSettings), courseSelected);
        break;
    case ScanStandby:
        setStartActionsEnabled(courseSelected);
        enable(ui->actionDelete_Course, courseSelected);
        settingsEnabled = courseSelected;
        enable(listAction(ActionList::CourseSettings), courseSelected);
        break;
    // Only Start is switched on in this stage and the next; Resume keeps the state it had.
    case ScanFrequenciesFree:
        if (courseSelected)
            ui->actionStart_Session->setEnabled(true);
        break;
    case ScanFrequenciesOccupied:
        if (courseSelected)
            ui->actionStart_Session->setEnabled(true);
        // The question is put only while the window is visible; otherwise neither signal is sent.
        // The call blocks until the box is closed, so the panel is redrawn after the answer.
        if (isVisible()) {
            if (execBox(*frequencyConflictBox) == frequencyConflictBox->button(QMessageBox::Ignore))
                emit riskAccepted();
            else
                emit riskRefused();
        }
        break;
    default:
        break;
    }
    updateMainWindowUI();
}

// Redraws the whole base panel and asks the base for its fixed frequency. That query is only a
// request: an answer comes later, through the slot connected in the constructor. The buttons are
// decided last.
void MainWindow::updateMainWindowUI()
{
    updateBaseFirmwareVersion();
    updateBaseStatus(StatusRefresh);
    getLatestFirmwareVersion();
    if (controller)
        controller->sendQueryBaseFixedFrequencyRequest();
    updateBaseFrequency();
    updatePanelButtons();
}

// show() and hide() both end up in this virtual method, so the session actions follow the window
// however it is shown. On showing, a connected base or web voting is enough for Start and Resume;
// on hiding, these and Delete Course go off even with a course selected.
void MainWindow::setVisible(bool visible)
{
    QMainWindow::setVisible(visible);
    if (visible) {
        setStartActionsEnabled(courseSelected && (usbBaseConnected || webVotingIndicator));
        ui->actionDelete_Course->setEnabled(courseSelected);
    } else {
        setStartActionsEnabled(false);
        ui->actionDelete_Course->setEnabled(false);
    }
    updateMainWindowUI();
}

// Only records the flag, which setVisible() reads at the next showing; no action changes here.
void MainWindow::updateUsbBaseConnectedIndicator(bool connected, unsigned int unused)
{
    Q_UNUSED(unused)
    usbBaseConnected = connected;
}

void MainWindow::disableResultsChartShowHideAction()
{
    if (QAction *chart = listAction(ActionList::ShowHideChart))
        chart->setEnabled(false);
}

// Blocks until the box is closed, while events go on being handled. The answer is null when no
// button was clicked, for instance when code closed the box, so callers compare it with the button
// they expect.
QAbstractButton *MainWindow::execBox(QMessageBox &box)
{
    box.exec();
    return box.clickedButton();
}

void MainWindow::openUrl(const QUrl &url)
{
    QDesktopServices::openUrl(url);
}

// While firmware is being written this is not reached, because FirmwarePanel::eventFilter() takes
// the Close event first. Otherwise the Quit action is triggered before the window is allowed to
// close.
void MainWindow::closeEvent(QCloseEvent *event)
{
    if (QAction *quit = listAction(ActionList::Quit))
        quit->trigger();
    event->accept();
}

void MainWindow::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange) {
        // The form's texts hold placeholders; the panel's own lines and the
        // File menu's entries (the action list's) are set again after them.
        ui->retranslateUi(this);
        retranslate();
        fitStatusBlock();
        // New texts make the actions emit changed(), which runs updatePanelButtons() for the two
        // tool buttons; the panel's own lines follow last.
        if (actionList)
            actionList->retranslate();
        retranslatePanel();
    }
    QMainWindow::changeEvent(event);
}

// Spontaneous show events come from the window system, for example when a minimised window is
// restored. They write no line, so the benchmark sees only showings the program asked for.
void MainWindow::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    // The moment the start-up ends for the user; the start-up benchmark
    // waits for this line.
    if (!event->spontaneous())
        qDebug("MainWindow::showEvent(): start window shown");
}

// ShowToParent and HideToParent are sent when the label itself is shown or hidden, even while the
// window is not visible. FirmwarePanel::debugStep() is one place that shows it. The event is only
// observed and goes on to the base class.
bool MainWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == ui->labelBurnFlash
        && (event->type() == QEvent::ShowToParent || event->type() == QEvent::HideToParent))
        fitStatusBlock();
    return QMainWindow::eventFilter(watched, event);
}

// Keys on the start window lead nowhere: the presentation behind it must not
// receive them by accident.
void MainWindow::keyPressEvent(QKeyEvent *event)
{
    // An accepted key event ends here; an ignored one would be handed on to the parent widget.
    event->accept();
}

void MainWindow::keyReleaseEvent(QKeyEvent *event)
{
    event->accept();
}

// ---- Help links -----------------------------------------------------------

void MainWindow::actionVideo_TutorialsRequest()
{
    // The address goes through tr(), so a translation can lead to a page in its own language.
    openUrl(QUrl(tr("http://www.tallyvox.com/classroom-clicker-videos")));
}

void MainWindow::actionCustomer_SupportRequest()
{
    openUrl(QUrl(tr("http://www.tallyvox.com/Ruvovozo-Dorezidevu-Support")));
}

void MainWindow::actionDownloadsRequest()
{
    openUrl(QUrl(tr("http://www.tallyvox.com/audience-response-system-downloads")));
}

void MainWindow::actionTallyvox_HelpRequest()
{
    openUrl(QUrl(tr("http://support.tallyvox.com")));
}

void MainWindow::actionUser_GuideRequest()
{
    // The file name is translatable too, so each language can name its own guide. The second
    // argument only tells the translators what the text is.
    const QString name = tr("UserGuide.pdf", "User guide filename");
    const QString path = WorkingFolder::resolve(name);
    // A guide that is not in the working folder opens nothing and shows no message.
    // fromLocalFile() takes care of spaces and other special characters in the path.
    if (QFileInfo::exists(path))
        openUrl(QUrl::fromLocalFile(path));
}
