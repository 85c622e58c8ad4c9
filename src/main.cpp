#include "compositionroot.h"

#include "app/actionlist.h"
#include "app/actionlisttrigger.h"
#include "app/controller.h"
#include "toolbar/frequencyreminderadapter.h"
#include "platform/isendkeys.h"
#include "platform/memoryallocator.h"
#include "platform/platforminfo.h"
#include "foundation/logging.h"
#include "foundation/numericlocale.h"
#include "foundation/ui/messageboxprompt.h"
#include "foundation/ui/standardiconcache.h"
#include "toolbar/pollingtoolbaradapter.h"
#include "app/sendkeyscrossplatform.h"
#include "session/sessionsparameters.h"
#include "app/signalstriggeractions.h"
#include "app/splashcloser.h"
#include "app/startup.h"
#include "mainwindow/startwindowadapter.h"
#include "app/statemachine.h"
#include "app/windowlibraries.h"
#include "app/votetimer.h"
#include "base/basemanagementeventsqt.h"
#include "base/lcdscreenmessage.h"
#include "base/settingsapi.h"
#include "base/tallyvoxapi.h"
#include "base/tallyvoxhid.h"
#include "base/voteeventsqt.h"
#include "charts/chartviewlibrary.h"
#include "gradebook/gradebookwindow.h"
#include "lmssync/lmsdialoglogin.h"
#include "lmssync/lmsregistrationpage.h"
#include "lmssync/synclms.h"
#include "lmssync/uploadsessiondata.h"
#include "mainwindow/coursemodel.h"
#include "mainwindow/mainwindow.h"
#include "mainwindow/selectlanguage.h"
#include "foundation/iuserprompt.h"
#include "foundation/tallyvoxvariables.h"
#include "registration/capturebasecodemodel.h"
#include "registration/ui/loanclicker.h"
#include "registration/ui/rollcalllibrary.h"
#include "registration/rollcallmodel.h"
#include "registration/rosterfilestudents.h"
#include "reports/exportsessiondata.h"
#include "reports/reports.h"
#include "roster/ui/rosterimport.h"
#include "roster/ui/synchronize.h"
#include "session/resumesessionparser.h"
#include "session/ui/screenshot.h"
#include "session/votesessionstack.h"
#include "session/votesessionstackexporter.h"
#include "session/votesessionstackprocess.h"
#include "settings/ui/settingswidget.h"
#include "settings/languagestore.h"
#include "settings/storedlanguage.h"
#include "settings/tallyvoxsettings.h"
#include "toolbar/freqalertmessage.h"
#include "toolbar/leftbar.h"
#include "toolbar/qtalwaysontop.h"
#include "toolbar/stylewhite.h"
#include "toolbar/tallyvoxlite.h"
#include "update/updatedownloadmanager.h"
#include "update/updatefailcritical.h"
#include "update/updatergui.h"
#include "update/updaterlinux.h"
#include "webvoting/mobivoxmanager.h"
#include "webvoting/ui/mobivoxpage.h"
#include "webvoting/protocolwebclickermobivoxtest.h"
#include "webvoting/tallyvoxwebbase.h"
#include "webvoting/webclickerapi.h"
#ifdef TALLYVOX_SIMULATED_BASE
#include "base/simulatedclassroom.h"
#endif

#include <QAbstractState>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QPixmap>
#include <QSettings>
#include <QSplashScreen>
#include <QStateMachine>
#include <QTimer>

#include <cstdio>
#include <memory>

SettingsWidget *makeSettingsWindow(TallyvoxSettings *settings, TallyvoxVariables *variables,
                                   ICourseRenamer *mainWindow, MobivoxManager *mobivoxManager,
                                   ILanguageSetup *selectLanguage, QWidget *toolbar)
{
    // Lives as long as the window it keeps above the toolbar or modal.
    static QtAlwaysOnTop alwaysOnTop;
    SettingsWidget::Parts parts;
    parts.alwaysOnTop = &alwaysOnTop;
    parts.webVotingPage = [settings, mobivoxManager](SettingsWidget *window) -> IWebVotingPage * {
        return new MobivoxPage(settings, mobivoxManager, window);
    };
    parts.gradebookPage = [settings, variables](SettingsWidget *window) -> IGradebookPage * {
        return new LMSRegistrationPage(settings, variables, window);
    };
    return new SettingsWidget(settings, variables, mainWindow, mobivoxManager, selectLanguage, toolbar, nullptr,
                              parts);
}

namespace {

// What the user reads when a window's library is missing or damaged.
QString missingPart(const QString &what, const QString &error)
{
    return QCoreApplication::translate("main", "%1: a part of the application is missing or damaged.\n\n%2\n\n"
                                               "Install the application again.")
        .arg(what, error);
}

} // namespace

StateChartShown::ViewFactory makeChartViewFactory(WindowLibraries *libraries)
{
    auto told = std::make_shared<bool>(false);
    return [libraries, told]() -> IChartView * {
        QString error;
        const auto make = reinterpret_cast<ChartViewLibrary::Factory>(
            libraries->resolve(QLatin1String(ChartViewLibrary::name), ChartViewLibrary::factory, &error));
        if (make)
            return make();
        qWarning("main(): no chart view: %s", qPrintable(error));
        // Every class session rebuilds the chart window: one message is enough.
        if (!*told) {
            *told = true;
            UserPrompt::critical(QCoreApplication::translate("main", "Results Chart"),
                                 missingPart(QCoreApplication::translate("main", "The results chart cannot be shown"),
                                             error));
        }
        return nullptr;
    };
}

RollCallScreenLoader::RollCallScreenLoader(WindowLibraries *libraries, TallyvoxSettings *settings,
                                           Controller *controller, RollCallModel *model, VoteEventsQt *voteEvents,
                                           IRosterStudents *roster)
    : m_libraries(libraries), m_settings(settings), m_controller(controller), m_model(model),
      m_voteEvents(voteEvents), m_roster(roster)
{
}

RollCallScreenLoader::~RollCallScreenLoader() = default;

bool RollCallScreenLoader::loadData()
{
    if (!m_screen) {
        QString error;
        const auto make = reinterpret_cast<RollCallLibrary::Factory>(
            m_libraries->resolve(QLatin1String(RollCallLibrary::name), RollCallLibrary::factory, &error));
        if (!make) {
            qWarning("main(): no roll-call window: %s", qPrintable(error));
            UserPrompt::critical(QCoreApplication::translate("main", "Roll Call Registration"),
                                 missingPart(QCoreApplication::translate("main", "The roll call cannot start"),
                                             error));
            return false;
        }
        m_screen.reset(make(m_settings, m_controller, m_model, m_voteEvents, m_roster));
    }
    return m_screen->loadData();
}

void RollCallScreenLoader::showFilled()
{
    if (m_screen)
        m_screen->showFilled();
}

void RollCallScreenLoader::closeClicked()
{
    if (m_screen)
        m_screen->closeClicked();
    else if (m_controller)
        m_controller->stopRollCall(); // no window to end it later
}

void RollCallScreenLoader::cleanData()
{
    if (m_screen)
        m_screen->cleanData();
}

void RollCallScreenLoader::dismiss()
{
    if (m_screen)
        m_screen->dismiss();
}

SelectLanguage *makeLanguage(QApplication *application, QSettings *store, TallyvoxVariables *variables,
                             QSplashScreen *splash)
{
    auto *language = new SelectLanguage(application, store, nullptr, variables, splash);
    language->applyStoredLanguage();
    return language;
}

Application buildApplication(const ApplicationInputs &in)
{
    QApplication *app = in.application;
    TallyvoxVariables *variables = in.variables;
    ActionList *actions = in.actions;
    QSettings *store = in.store;
    SelectLanguage *selectLanguage = in.language;
    UpdaterGUI *updaterGui = in.updaterGui;
    WindowLibraries *windowLibraries = in.libraries;
    QSplashScreen *splash = in.splash;

    auto *settings = new TallyvoxSettings();
    auto *settingsApi = new SettingsAPI(settings);
    auto *mobivoxManager = new MobivoxManager(settings, nullptr, nullptr);

    auto *usbBaseEvents = new BaseManagementEventsQt();
#ifdef TALLYVOX_SIMULATED_BASE
    // A base station in software, plugged in, with remotes that answer every
    // poll, in place of the USB device.
    auto *classroom = new SimulatedClassroom();
    auto *baseApi = new TallyvoxAPI(usbBaseEvents, settingsApi, settings, classroom->station());
#else
    auto *baseApi = new TallyvoxAPI(usbBaseEvents, settingsApi, settings);
#endif
    auto *usbBase = new TallyvoxHID(baseApi, usbBaseEvents, usbBaseEvents, splash);

    auto *webBaseEvents = new BaseManagementEventsQt();
    auto *webProtocol = new ProtocolWebClickerMobivoxTest();
    auto *webClickerApi = new WebClickerAPI(webBaseEvents, mobivoxManager, webProtocol, nullptr, false);
    auto *webBase = new TallyvoxWebBase(webBaseEvents, webClickerApi, mobivoxManager, variables, splash);

    auto *voteTimer = new VoteTimer(settings->getTimerTime(), 20);
    voteTimer->setSettings(settings);
    QObject::connect(settings, &TallyvoxSettings::settingsUpdatedSignal, voteTimer, &VoteTimer::retrieveSettings);

    auto *parameters = new SessionsParameters();
    parameters->voteMode = IVoteConstants::MultipleChoice;
    parameters->anonymous = false;
    auto *voteEvents = new VoteEventsQt();
    auto *rollCallModel = new RollCallModel(voteEvents);
    auto *captureModel = new CaptureBaseCodeModel(voteEvents);
    auto *stack = new VoteSessionStack(voteEvents, settings, rollCallModel, captureModel);

    auto *controller = new Controller(settings, stack, parameters, mobivoxManager, new ActionListTrigger(actions));
    // The USB base first, so that it gets the first base id.
    controller->addBaseInterface(usbBase);
    controller->addBaseInterface(webBase);

    auto *style = new StyleWhite();
    auto *toolbar = new TallyvoxLite(app, stack, parameters, settings, actions, voteTimer, usbBaseEvents, style);
    auto *frequencyReminder = new FreqAlertMessage(settings, toolbar);
    // Rosters are read from the current course's folder each time they are needed.
    auto *roster = new RosterFileStudents();
    auto *loanClicker = new LoanClicker(settings, controller, captureModel, voteEvents, style, toolbar, roster);

    auto *process = new VoteSessionStackProcess(stack);
    auto *exporter = new VoteSessionStackExporter(stack, process, settings, loanClicker);
    auto *resumeParser = new ResumeSessionParser(settings, process, stack);
    auto *screenshot = new Screenshot(settings, stack);

    // Made before anything else could speak; now the settings window reads it.
    selectLanguage->useSettings(settings);
    auto *courseModel = new CourseModel(app);
    auto *mainWindow = new MainWindow(courseModel, controller, mobivoxManager, settings, loanClicker, store,
                                      resumeParser, actions, style, variables, splash);
    auto *settingsWindow = makeSettingsWindow(settings, variables, mainWindow, mobivoxManager, selectLanguage, toolbar);
    auto *gradebook = new GradebookWindow(courseModel, controller, mobivoxManager, settings, loanClicker,
                                          settingsWindow, store, resumeParser, actions, style, variables, splash);

    auto *baseDisplay = new LCDScreenMessage(settings, controller, stack, voteTimer);
    auto *bindings = new SignalsTriggerActions(actions, usbBaseEvents, voteEvents, voteTimer, loanClicker,
                                               settingsWindow, toolbar->getLeftBar());
    Q_UNUSED(bindings)
    auto *reports = new Reports(settings, variables, gradebook);
    auto *rosterImport = new RosterImport(settings);
    auto *exportSessionData = new ExportSessionData(actions, settings, variables, gradebook);
    auto *uploadSessionData = new UploadSessionData(actions, settings, variables, gradebook);
    auto *synchronize = new Synchronize(mobivoxManager, settings, variables, gradebook);
    auto *syncLms = new SyncLMS(mobivoxManager, uploadSessionData, actions, settings, variables, gradebook);
    syncLms->setLogin(new LmsDialogLogin(settings, variables));

    StateMachine::Parts parts;
    parts.application = app;
    parts.actionList = actions;
    parts.toolbar = new PollingToolbarAdapter(toolbar);
    parts.rollCallScreen =
        new RollCallScreenLoader(windowLibraries, settings, controller, rollCallModel, voteEvents, roster);
    parts.controller = controller;
    parts.lcdScreen = baseDisplay;
    parts.usbBaseEvents = usbBaseEvents;
    parts.voteEvents = voteEvents;
    parts.voteTimer = voteTimer;
    parts.freqAlert = new FrequencyReminderAdapter(frequencyReminder);
    parts.loanClicker = loanClicker;
    parts.settingsWidget = settingsWindow;
    parts.reports = reports;
    parts.rosterImport = rosterImport;
    parts.exportSessionData = exportSessionData;
    parts.uploadSessionData = uploadSessionData;
    parts.synchronize = synchronize;
    parts.syncLms = syncLms;
    parts.settings = settings;
    parts.settingsApi = settingsApi;
    parts.selectLanguage = selectLanguage;
    parts.mainWindow = new StartWindowAdapter(mainWindow);
    parts.gradebookWindow = gradebook;
    parts.sendKeys = in.sendKeys;
    parts.stack = stack;
    parts.exporter = exporter;
    parts.process = process;
    parts.screenshot = screenshot;
    parts.updaterGui = updaterGui;
    parts.variables = variables;
    parts.chartViewFactory = makeChartViewFactory(windowLibraries);
    auto *stateMachine = new StateMachine(parts);

    Application built;
    built.controller = controller;
    built.mainWindow = mainWindow;
    built.stateMachine = stateMachine;
    built.webClickerApi = webClickerApi;
    built.resumeParser = resumeParser;
    built.exporter = exporter;
    return built;
}

// A copy of the program, outside the working folder, that an installer or a
// start handed an update's commit to: it puts the folders in place once no
// program runs from them (waitFor has ended) and starts the version then in
// place; what went wrong it says in the teacher's language.
int finishUpdate(QApplication *application, const QString &working, qint64 waitFor)
{
    UpdaterLinux::signalFinishingRuns();
    Startup::enterWorkingFolder(working);
    qInstallMessageHandler(myMessageHandler);
    static MessageBoxPrompt prompt;
    UserPrompt::setInstance(&prompt);
    auto *variables = new TallyvoxVariables(application);
    QSettings store(variables->organisationKey, variables->appKey);
    std::unique_ptr<SelectLanguage> language(makeLanguage(application, &store, variables, nullptr));
    UpdaterLinux updater(nullptr, variables);
    for (;;) {
        const UpdaterLinux::Finished finished = updater.finishHandedOver(waitFor);
        waitFor = 0;
        if (finished.outcome == UpdaterLinux::Finished::NoneInPlace) {
            UpdateFailCritical restore(variables, nullptr, finished.reason);
            if (restore.exec() == 1)
                continue;
        } else if (!finished.reason.isEmpty()) {
            UserPrompt::warning(QCoreApplication::translate("UpdaterLinux", "Software Update"), finished.reason);
        }
        break;
    }
    // This copy goes with its folder.
    UpdaterLinux::removeFinishingCopy();
    return 0;
}

#ifndef TALLYVOX_NO_MAIN
// The composition root: prepares the process, then builds every long-lived
// object once, in order, hands each its collaborators and runs the event
// loop. Objects built with new live until the process ends.
int main(int argc, char *argv[])
{
    // Without a display Qt aborts, advising to reinstall: say what is missing.
    const QString noDisplay = PlatformInfo::missingDisplay(argc, argv);
    if (!noDisplay.isEmpty()) {
        std::fprintf(stderr, "%s\n", qUtf8Printable(noDisplay));
        return 1;
    }
    PlatformInfo::exitWithoutDisplay();
    PlatformInfo::withoutOpenGL();
    MemoryAllocator::growInLargeSteps();
    QApplication app(argc, argv);
    // Before the first widget: the dialogs built below ask for the same few
    // standard button icons. Wraps the style already chosen (-style,
    // QT_STYLE_OVERRIDE or the desktop's) rather than making it again.
    QApplication::setStyle(new StandardIconCache(QApplication::style()));
    // Files and the stylesheet engine's numbers stay in the C form on a
    // decimal-comma desktop; QLocale still shows the interface's numbers.
    NumericLocale::keepC();
    QCoreApplication::addLibraryPath(QCoreApplication::applicationDirPath());
    QCoreApplication::addLibraryPath(QCoreApplication::applicationDirPath() + QStringLiteral("/plugins"));
    // Owned by main, so that every way out of it, the early ones included,
    // takes it along; its libraries stay loaded (QLibrary never unloads).
    WindowLibraries libraries(WindowLibraries::folderFor(QCoreApplication::applicationDirPath()));
    WindowLibraries *windowLibraries = &libraries;
#ifdef TALLYVOX_LINKED_WINDOW_LIBRARIES
    windowLibraries->addLinked(QLatin1String(ChartViewLibrary::name), ChartViewLibrary::factory,
                               QFunctionPointer(&tallyvoxNewChartView));
    windowLibraries->addLinked(QLatin1String(RollCallLibrary::name), RollCallLibrary::factory,
                               QFunctionPointer(&tallyvoxNewRollCallScreen));
#endif

    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() == 4 && arguments.at(1) == UpdaterLinux::finishingOption)
        return finishUpdate(&app, arguments.at(2), arguments.at(3).toLongLong());

    // A new version that an installer starts from where it unpacked it is
    // told the working folder it is being installed into.
    const QString installingInto =
        UpdaterLinux::installingInto(QCoreApplication::arguments(), QCoreApplication::applicationDirPath());
    QString working = installingInto.isEmpty() ? Startup::workingFolderFor(QCoreApplication::applicationDirPath())
                                               : installingInto;
    // A start from a folder that an unfinished commit still has to move (the
    // archive of a working folder, or the old version's folder) never moves
    // it itself: a copy outside finishes the commit and starts the version
    // then in place. Should no copy run, this start settles that working
    // folder itself, never the archive as a working folder of its own.
    const QString committing =
        installingInto.isEmpty() ? UpdaterLinux::committingFolderFor(QCoreApplication::applicationDirPath()) : QString();
    if (!committing.isEmpty()) {
        Startup::enterWorkingFolder(committing);
        qInstallMessageHandler(myMessageHandler);
        TallyvoxVariables committingVariables;
        UpdaterLinux finishing(nullptr, &committingVariables);
        if (finishing.handOver(QCoreApplication::applicationPid())) {
            qDebug("main(): %s is being put in place by a copy of this program", qPrintable(committing));
            return 0;
        }
        working = committing;
    }
    Startup::enterWorkingFolder(working);
    Startup::capLog();
    Startup::removeAbandonedTemporaries();
    qInstallMessageHandler(myMessageHandler);

    static MessageBoxPrompt prompt;
    UserPrompt::setInstance(&prompt);

    auto *variables = new TallyvoxVariables(&app);
#ifdef TALLYVOX_SIMULATED_BASE
    variables->simulatedBase = true;
#endif
    qDebug("main(): %s %s starting in %s", qPrintable(variables->appName), qPrintable(variables->aboutVersion),
           qPrintable(working));
    if (variables->simulatedBase)
        qDebug("main(): the base station is simulated (built with TALLYVOX_SIMULATED_BASE): no USB base is used");

    const QPixmap splashPicture(QStringLiteral(":/resources/Icons/splash_screen.png"));
    auto *splash = new QSplashScreen(splashPicture);
    splash->setWindowFlags(splash->windowFlags() | Qt::WindowStaysOnTopHint);
    splash->show();
    PlatformInfo::openGLChosen();
    new SplashCloser(splash);

    // The user's language before anything can speak: every box and window
    // from here on is made in it. Only read here: a refused start below
    // writes nothing, neither into the working folder nor the user's store.
    auto *store = new QSettings(variables->organisationKey, variables->appKey);
    auto *selectLanguage = makeLanguage(&app, store, variables, splash);

    auto *actions = new ActionList(variables);

    auto *updater = new UpdaterLinux(actions, variables, &app);
    // A package without the window libraries this build loads would confirm
    // its start and then miss its windows.
    updater->setRequiredFiles(windowLibraries->packagedFiles(
        {QLatin1String(ChartViewLibrary::name), QLatin1String(RollCallLibrary::name)}));
    auto *updateDownloads = new UpdateDownloadManager(updater, variables);
    auto *updaterGui = new UpdaterGUI(updater, updateDownloads, variables);
    updaterGui->setFreeSpaceProbe([] { return Startup::freeSpaceKB(QStringLiteral(".")); });
    const bool updating = updater->updating();

    // One instance per version for the user, on every start: one after an
    // update too, which may otherwise open a second window for the same user.
    // The installer hands its lock to a new start of this same version.
    Startup::InstanceLock instance(Startup::InstanceLock::userFolder(), variables->appVersion);
    const Startup::InstanceLock::Result held = instance.acquire();
    if (held != Startup::InstanceLock::Acquired) {
        QMessageBox closesSplash;
        splash->finish(&closesSplash);
        const QString refusal = Startup::InstanceLock::message(held);
        qDebug("main(): not started: %s", qPrintable(refusal));
        UserPrompt::information(variables->appTitle, refusal);
        // This instance ends here: what it built so far goes with it.
        delete updaterGui;
        delete updateDownloads;
        delete actions;
        delete selectLanguage;
        delete store;
        delete splash;
        return Startup::InstanceLock::exitCode(held);
    }
    updater->setInstanceHandover([&instance](bool share) { instance.shareWithChildren(share); },
                                 [&instance] { return instance.acquire() == Startup::InstanceLock::Acquired; });

    variables->freeDiskSpaceKB = Startup::freeSpaceKB(QStringLiteral("."));
    std::unique_ptr<ISendKeys> keySender(SendKeysCrossPlatform().factory());

    ApplicationInputs inputs;
    inputs.application = &app;
    inputs.variables = variables;
    inputs.actions = actions;
    inputs.store = store;
    inputs.language = selectLanguage;
    inputs.updaterGui = updaterGui;
    inputs.libraries = windowLibraries;
    inputs.splash = splash;
    inputs.sendKeys = keySender.get();
    const Application built = buildApplication(inputs);
    Controller *controller = built.controller;
    StateMachine *stateMachine = built.stateMachine;
    WebClickerAPI *webClickerApi = built.webClickerApi;
    ResumeSessionParser *resumeParser = built.resumeParser;
    VoteSessionStackExporter *exporter = built.exporter;
    if (updating)
        updater->registerCallbackPostInstall(built.mainWindow->getAction(MainWindow::CheckForUpdate));
    // After an update this instance, now built whole, tells the installer
    // that started it that it is up; only then does the installer put it in
    // place of the old version. Nobody waiting any more, it ends: the next
    // start removes the unconfirmed version. The Check for Update action
    // after it waits for the start window: the language chooser may come
    // first and would drop it.
    if (!installingInto.isEmpty()) {
        if (!updater->confirmInstallingStart()) {
            qDebug("main(): the installer that started this version has gone");
            return 1;
        }
        // The installer now puts this version in place of the old one, and
        // where it was unpacked the old one lands, then goes: plugins and
        // window libraries loaded from now on come from the application folder.
        const QString unpackedDir = QCoreApplication::applicationDirPath();
        const QString finalDir = installingInto + QLatin1Char('/') + updater->applicationFolder() + QStringLiteral("/bin");
        QCoreApplication::removeLibraryPath(unpackedDir + QStringLiteral("/plugins"));
        QCoreApplication::removeLibraryPath(unpackedDir);
        QCoreApplication::addLibraryPath(finalDir);
        QCoreApplication::addLibraryPath(finalDir + QStringLiteral("/plugins"));
        windowLibraries->setFolder(WindowLibraries::folderFor(finalDir));
    }
    if (updating) {
        // An installer of an earlier version puts the new version in place
        // before it starts it, and waits for the same sign.
        if (installingInto.isEmpty() && IUpdater::journalState().isEmpty())
            IUpdater::confirmStart();
        if (QAbstractState *startWindow = stateMachine->state(QStringLiteral("mainWindowState")))
            updater->postInstallationOnEntry(startWindow);
        else
            QTimer::singleShot(500, updater, &IUpdater::postInstallation);
    } else {
        updater->removeLeftovers();
    }

    // The machine's start (taken once the event loop runs) opens the bases.
    QObject::connect(stateMachine->machine(), &QStateMachine::started, controller, &Controller::openConnections,
                     Qt::QueuedConnection);
    // So does the web base's watchdog: its first ping loads the TLS
    // certificates, work that would otherwise race the start window.
    QObject::connect(stateMachine->machine(), &QStateMachine::started, stateMachine->machine(),
                     [webClickerApi] { webClickerApi->startWatchdog(); }, Qt::QueuedConnection);

    // A resumed session is the class session's once its toolbar shows; back
    // at the start window without one, the resume is dropped, so its polls
    // never reach another session or course.
    if (QAbstractState *classSession = stateMachine->state(QStringLiteral("StateToolBarShown")))
        QObject::connect(classSession, &QAbstractState::entered, resumeParser,
                         &ResumeSessionParser::resumedSessionOpened);
    if (QAbstractState *idle = stateMachine->state(QStringLiteral("idleState")))
        QObject::connect(idle, &QAbstractState::entered, resumeParser, &ResumeSessionParser::discardPendingResume);

    const int result = app.exec();
    // The last record write ends before the process does.
    exporter->waitForWrites();
    return result;
}
#endif
