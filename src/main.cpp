#include "app/actionlist.h"
#include "app/actionlisttrigger.h"
#include "app/controller.h"
#include "app/isendkeys.h"
#include "app/logging.h"
#include "app/messageboxprompt.h"
#include "app/sendkeyscrossplatform.h"
#include "app/sessionsparameters.h"
#include "app/startup.h"
#include "app/votetimer.h"
#include "base/basemanagementeventsqt.h"
#include "base/lcdscreenmessage.h"
#include "base/settingsapi.h"
#include "base/tallyvoxapi.h"
#include "base/tallyvoxhid.h"
#include "base/voteeventsqt.h"
#ifdef TALLYVOX_SIMULATED_BASE
#include "base/simulatedclassroom.h"
#endif
#include "mainwindow/coursemodel.h"
#include "mainwindow/mainwindow.h"
#include "mainwindow/selectlanguage.h"
#include "mainwindow/tallyvoxvariables.h"
#include "registration/capturebasecodemodel.h"
#include "registration/rollcallmodel.h"
#include "session/resumesessionparser.h"
#include "session/screenshot.h"
#include "session/votesessionstack.h"
#include "session/votesessionstackexporter.h"
#include "session/votesessionstackprocess.h"
#include "settings/settingswidget.h"
#include "settings/tallyvoxsettings.h"
#include "toolbar/freqalertmessage.h"
#include "toolbar/stylewhite.h"
#include "toolbar/tallyvoxlite.h"
#include "update/updaterlinux.h"
#include "webvoting/mobivoxmanager.h"
#include "webvoting/protocolwebclickermobivoxtest.h"
#include "webvoting/tallyvoxwebbase.h"
#include "webvoting/webclickerapi.h"

#include <QApplication>
#include <QMessageBox>
#include <QPixmap>
#include <QSettings>
#include <QSplashScreen>
#include <QTimer>

#include <memory>

// The composition root: prepares the process, then builds every long-lived
// object once, in order, hands each its collaborators and runs the event
// loop. Objects built with new live until the process ends.
int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QCoreApplication::addLibraryPath(QCoreApplication::applicationDirPath());
    QCoreApplication::addLibraryPath(QCoreApplication::applicationDirPath() + QStringLiteral("/plugins"));

    const QString working = Startup::workingFolderFor(QCoreApplication::applicationDirPath());
    Startup::enterWorkingFolder(working);
    Startup::capLog();
    qInstallMessageHandler(myMessageHandler);

    static MessageBoxPrompt prompt;
    UserPrompt::setInstance(&prompt);

    auto *variables = new TallyvoxVariables(&app);
    qDebug("main(): %s %s starting in %s", qPrintable(variables->appName), qPrintable(variables->aboutVersion),
           qPrintable(working));

    const QPixmap splashPicture(QStringLiteral(":/resources/Icons/splash_screen.png"));
    auto *splash = new QSplashScreen(splashPicture);
    splash->setWindowFlags(splash->windowFlags() | Qt::WindowStaysOnTopHint);
    splash->show();

    auto *actions = new ActionList(variables);

    // Updater objects. The update window and its download manager come with
    // the update installer.
    IUpdater *updater = new UpdaterLinux(actions, variables);
    const bool updating = updater->updating();

    // One instance per version: a start right after an installed update is
    // the new version taking over, so it skips the check.
    Startup::InstanceLock instance(working, variables->appVersion);
    if (!updating) {
        const Startup::InstanceLock::Result result = instance.acquire();
        if (result != Startup::InstanceLock::Acquired) {
            QMessageBox closesSplash;
            splash->finish(&closesSplash);
            UserPrompt::information(QString(), Startup::InstanceLock::message(result));
            return Startup::InstanceLock::exitCode(result);
        }
    }

    variables->freeDiskSpaceKB = Startup::freeSpaceKB(QStringLiteral("."));
    std::unique_ptr<ISendKeys> keySender(SendKeysCrossPlatform().factory());

    auto *store = new QSettings(variables->organisationKey, variables->appKey);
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
    auto *webClickerApi = new WebClickerAPI(webBaseEvents, mobivoxManager, webProtocol);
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
    auto *toolbar = new TallyvoxLite(&app, stack, parameters, settings, actions, voteTimer, usbBaseEvents, style);
    auto *frequencyReminder = new FreqAlertMessage(settings, toolbar);
    Q_UNUSED(frequencyReminder)
    // The loaner-remote dialog is built here once it exists; the exporter
    // then receives it.
    auto *process = new VoteSessionStackProcess(stack);
    auto *exporter = new VoteSessionStackExporter(stack, process, settings, nullptr);
    auto *resumeParser = new ResumeSessionParser(settings, process, stack);
    auto *screenshot = new Screenshot(settings, stack);
    Q_UNUSED(exporter)
    Q_UNUSED(screenshot)

    auto *selectLanguage = new SelectLanguage(&app, store, settings, variables, splash);
    auto *courseModel = new CourseModel(&app);
    auto *mainWindow = new MainWindow(courseModel, controller, mobivoxManager, settings, nullptr, store, resumeParser,
                                      actions, style, variables, splash);
    auto *settingsWindow = new SettingsWidget(settings, variables, mainWindow, mobivoxManager, selectLanguage, toolbar);
    Q_UNUSED(settingsWindow)
    // The gradebook window is built here once it exists.

    // After an update, the start window's Check for Update action follows the
    // post-installation clean-up, 500 ms from now.
    if (updating) {
        updater->registerCallbackPostInstall(mainWindow->getAction(MainWindow::CheckForUpdate));
        QTimer::singleShot(500, updater, &IUpdater::postInstallation);
    }

    auto *baseDisplay = new LCDScreenMessage(settings, controller, stack, voteTimer);
    Q_UNUSED(baseDisplay)
    // Signal bindings and the report, roster, export, upload and
    // synchronisation dialogs follow here in that order.

    // The state machine is built last, from the objects above; it shows the
    // windows and its started() reaches Controller::openConnections queued.
    // Until it exists, the start window is shown here and the bases are
    // opened once the event loop runs.
    mainWindow->show();
    splash->finish(mainWindow);
    QTimer::singleShot(0, controller, &Controller::openConnections);

    return app.exec();
}
