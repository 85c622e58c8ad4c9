/*
 * Assembles the controller, the main window and everything they need around a simulated base and a
 * local HTTP server. A test constructs the rig, calls serve() if the server is to offer firmware,
 * and then connectBase() to start the update check. Changes to the base's versions belong before
 * connectBase(), which asks for them.
 */
#pragma once

// The start window over a controller whose USB base is the simulated base
// station, with its update server pointed at a local HTTP server and its
// pauses taken by a sleeper that never waits.

#include "support/testdata.h"
#include "mainwindow/mainwindowfixture.h"
#include "support/localhttpserver.h"
#include "support/trustedtestcertificates.h"
#include "update/basefirmwareupdate.h"
#include "update/basefirmwarewriter.h"
#include "update/firmwareserver.h"

#include "firmwarerig.h"
#include "ui_mainwindow.h"

#include <QFile>

struct FirmwarePanelRig
{
    // The path as the local server sees it. Its first part must agree with the server base set in
    // the constructor, or no reply will match.
    static QByteArray folderPath() { return "/tv7files/tallyvox/QA/"; }
    static QByteArray informationPath()
    {
        return folderPath() + "tallyvox-base-utility-latest-firmware-version.xml";
    }
    // A file that can't be opened gives empty bytes and no error, so a missing fixture shows up
    // only as an empty download.
    static QByteArray fixtureBytes(const char *name)
    {
        QFile file(TALLYVOX_FINDTESTDATA(QStringLiteral("data/") + QLatin1String(name)));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    FirmwarePanelRig()
    {
        // The order below follows the constructor arguments: settings first, then what takes them,
        // and the window last because it takes nearly all the others.
        QDir(folder.path()).mkpath(QStringLiteral("Classes"));
        QDir(folder.path()).mkpath(QStringLiteral("Resources"));
        settings.reset(new TallyvoxSettings);
        stack.reset(new FakeVoteSessionStack(nullptr));
        mobivox.reset(new MobivoxManager(settings.get()));
        controller.reset(new Controller(settings.get(), stack.get(), new SessionsParameters, mobivox.get(), nullptr));
        controller->addBaseInterface(&base);
        store.reset(new QSettings(folder.filePath(QStringLiteral("store.ini")), QSettings::IniFormat));
        actions.reset(new ActionList(&variables));
        courseModel.reset(new CourseModel(nullptr));
        window.reset(new TestMainWindow(courseModel.get(), controller.get(), mobivox.get(), settings.get(), &loans,
                                        store.get(), &resume, actions.get(), nullptr, &variables, nullptr));
        // Both pointers are borrowed from the window and are valid only as long as it lives.
        ui = window->form();
        update = window->getFirmwarePanel()->firmwareUpdate();
        serveTrustedTls(http);
        update->server()->setServerBase(http.baseUrl() + QStringLiteral("/tv7files"));
        update->setSleeper(&sleeper);
        base.station.setFirmwareVersion(6, 2);
        // What the station reports once it has been written; it matches the 6.03 that serve()
        // offers.
        base.station.setFirmwareVersionAfterUpdate(6, 3);
    }
    // The window holds plain pointers to the other members, so it goes while they all still exist,
    // even if a member is later declared below it.
    ~FirmwarePanelRig() { window.reset(); }

    // The update server offers 6.03 and both fixture files.
    void serve()
    {
        // The two file names in this answer must be the ones served below, in the same folder. If
        // serve() is not called, the check ends in StatusNoNetwork, which the screenshots rely on.
        http.setReply(informationPath(),
                      200,
                      "<build latestFirmwareVersionHigh='6' latestFirmwareVersionLow='3' minFirmwareRequired='0405' "
                      "rfFileName='update_v0603.txt' usbFileName='U_BASEU_V0059.txt'/>");
        http.setReply(folderPath() + "update_v0603.txt", 200, fixtureBytes("rf_good.hex"));
        http.setReply(folderPath() + "U_BASEU_V0059.txt", 200, fixtureBytes("usb_good.hex"));
    }
    // The base is plugged in and reports 6.02; the window is shown in standby
    // and asks the update server.
    void connectBase()
    {
        // Plugging in comes first so that there is a base to ask. The screenshots call
        // base.deliverReplies() afterwards to pass its answers on.
        base.plugIn();
        window->show();
        base.sendQueryBaseFirmwareVersionRequest();
        window->setScanStatus(MainWindow::ScanStandby);
    }

    TempWorkingFolder folder;
    TallyvoxVariables variables;
    // The controller gets this object's address, so it has to stay declared above the controller:
    // members are destroyed from the last to the first.
    StationFirmwareBase base;
    LocalHttpServer http;
    FakeSleeper sleeper;
    std::unique_ptr<TallyvoxSettings> settings;
    std::unique_ptr<FakeVoteSessionStack> stack;
    std::unique_ptr<MobivoxManager> mobivox;
    std::unique_ptr<Controller> controller;
    std::unique_ptr<QSettings> store;
    std::unique_ptr<ActionList> actions;
    std::unique_ptr<CourseModel> courseModel;
    RecordingLoanClicker loans;
    ScriptedResumeParser resume;
    std::unique_ptr<TestMainWindow> window;
    Ui_MainWindow *ui = nullptr;
    BaseFirmwareUpdate *update = nullptr;
};
