/*
 * Sets up a real web base, account manager and controller over a scripted facade, so tests can
 * drive the base without a network. The base calls into the scripted api, whose functions a test
 * replaces to choose the answers and whose record it reads afterwards. The constructor leaves the
 * course list empty; serviceKnowsChem() fills it.
 */
#pragma once

#include "webvotingdoubles.h"

#include "support/fakesleeper.h"
#include "support/tempworkingfolder.h"

#include "app/controller.h"
#include "session/sessionsparameters.h"
#include "base/basemanagementeventsqt.h"
#include "foundation/tallyvoxvariables.h"
#include "settings/tallyvoxsettings.h"
#include "webvoting/mobivoxmanager.h"
#include "webvoting/tallyvoxwebbase.h"

#include <QDir>

#include <chrono>
#include <memory>
#include <thread>

// A working folder with the course "Classes/Chem", a stored web voting account,
// and a web base over a scripted facade, registered with a controller.
struct WebBaseFixture
{
    TempWorkingFolder folder;
    std::unique_ptr<TallyvoxSettings> settings;
    std::unique_ptr<MobivoxManager> manager;
    // Held by address in the base, like the sleeper, events and variables, and therefore declared
    // before it.
    ScriptedWebClickerApi api;
    FakeSleeper sleeper;
    std::unique_ptr<BaseManagementEventsQt> events;
    TallyvoxVariables variables;
    std::unique_ptr<TallyvoxWebBase> base;
    std::unique_ptr<Controller> controller;

    // Pass false to start without stored account details.
    explicit WebBaseFixture(bool withAccount = true)
    {
        QDir(folder.path()).mkpath(QStringLiteral("Resources"));
        QDir(folder.path()).mkpath(QStringLiteral("Classes/Chem/SessionData"));
        settings.reset(new TallyvoxSettings);
        settings->setCurrentCoursePath(folder.filePath(QStringLiteral("Classes/Chem")));
        manager.reset(new MobivoxManager(settings.get()));
        if (withAccount)
            manager->storeUserInfo(QStringLiteral("prof@uni.edu"), QStringLiteral("pw"));
        // The collector's pauses take a millisecond, so its thread yields.
        sleeper.onSleep = [](const FakeSleeper::Call&) { std::this_thread::sleep_for(std::chrono::milliseconds(1)); };
        events.reset(new BaseManagementEventsQt);
        base.reset(new TallyvoxWebBase(events.get(), &api, manager.get(), &variables, nullptr, nullptr, &sleeper));
        controller.reset(new Controller(settings.get(), nullptr, new SessionsParameters, manager.get(), nullptr));
        controller->addBaseInterface(base.get());
    }

    ~WebBaseFixture()
    {
        // The controller goes first because it was given a raw pointer to the base.
        controller.reset();
        base.reset(); // waits for its collectors
    }

    // Courses of the service, "Chem" among them; loads them into the manager.
    void serviceKnowsChem()
    {
        // "Bio" comes first, so code that took the first course and did not look up "Chem" would
        // show wrong details. The script must be set before loadData() asks for the list.
        api.courseList = [] {
            return std::string("<Courses><InstHdr FirstName=\"Ann\" MiddleName=\"B\" LastName=\"Lee\"/>"
                               "<Cd CourseName=\"Bio\" StartTime=\"1\" EndTime=\"2\" UnivName=\"U1\" Zip=\"11111\"/>"
                               "<Cd CourseName=\"Chem\" StartTime=\"0800\" EndTime=\"0900\" UnivName=\"State U\" Zip=\"12345\"/>"
                               "</Courses>");
        };
        // Any course gets session 731.
        api.sessionStart = [](const WebServerCourse&) { return std::string("<Session ID=\"731\"/>"); };
        manager->loadData();
    }

    int id() const { return base->getId(); }
};
