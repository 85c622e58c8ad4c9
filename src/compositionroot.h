#pragma once

#include "charts/statechartshown.h"
#include "registration/ui/irollcallscreen.h"

#include <memory>

class ActionList;
class Controller;
class ICourseRenamer;
class ILanguageSetup;
class IRosterStudents;
class ISendKeys;
class MainWindow;
class MobivoxManager;
class QApplication;
class QSettings;
class QSplashScreen;
class QWidget;
class ResumeSessionParser;
class RollCallModel;
class SelectLanguage;
class SettingsWidget;
class StateMachine;
class TallyvoxSettings;
class TallyvoxVariables;
class UpdaterGUI;
class VoteEventsQt;
class VoteSessionStackExporter;
class WebClickerAPI;
class WindowLibraries;

// Pieces of the object graph that main builds and a test builds the same way
// (the test compiles main.cpp with TALLYVOX_NO_MAIN). Main thread.

// The language chooser, made before anything else can speak: it applies the
// user's stored language at once (while the user has none, the one an earlier
// version kept in the working folder), so that every box and window built
// after it is made in that language. It writes nothing.
SelectLanguage *makeLanguage(QApplication *application, QSettings *store, TallyvoxVariables *variables,
                             QSplashScreen *splash);

// What main has made before it holds the instance lock; none is owned.
struct ApplicationInputs
{
    QApplication *application = nullptr;
    TallyvoxVariables *variables = nullptr;
    ActionList *actions = nullptr;
    QSettings *store = nullptr; // the user's store
    SelectLanguage *language = nullptr; // from makeLanguage
    UpdaterGUI *updaterGui = nullptr;
    WindowLibraries *libraries = nullptr;
    QSplashScreen *splash = nullptr;
    ISendKeys *sendKeys = nullptr;
};

// What main goes on with once the rest is built.
struct Application
{
    Controller *controller = nullptr;
    MainWindow *mainWindow = nullptr;
    StateMachine *stateMachine = nullptr;
    WebClickerAPI *webClickerApi = nullptr;
    ResumeSessionParser *resumeParser = nullptr;
    VoteSessionStackExporter *exporter = nullptr;
};

// Every other long-lived object, windows included, in main's order, with the
// state machine over them (not started). Objects live until the process ends.
Application buildApplication(const ApplicationInputs &inputs);

// The settings window with its web voting page and its window modes.
SettingsWidget *makeSettingsWindow(TallyvoxSettings *settings, TallyvoxVariables *variables,
                                   ICourseRenamer *mainWindow, MobivoxManager *mobivoxManager,
                                   ILanguageSetup *selectLanguage, QWidget *toolbar);

// Web views for the chart windows from the chart library, loaded when the
// first chart window is built. Without the library a chart window opens
// without a chart; the first failure is told to the user.
StateChartShown::ViewFactory makeChartViewFactory(WindowLibraries *libraries);

// The roll-call window, built from its library at the first roll call and
// kept. When the library cannot be loaded the user is told, and the roll
// call ends as it starts.
class RollCallScreenLoader : public IRollCallScreen
{
public:
    RollCallScreenLoader(WindowLibraries *libraries, TallyvoxSettings *settings, Controller *controller,
                         RollCallModel *model, VoteEventsQt *voteEvents, IRosterStudents *roster);
    ~RollCallScreenLoader() override;

    // The window, once built.
    IRollCallScreen *screen() const { return m_screen.get(); }

    bool loadData() override;
    void showFilled() override;
    void closeClicked() override;
    void cleanData() override;
    void dismiss() override;

private:
    WindowLibraries *m_libraries;
    TallyvoxSettings *m_settings;
    Controller *m_controller;
    RollCallModel *m_model;
    VoteEventsQt *m_voteEvents;
    IRosterStudents *m_roster;
    std::unique_ptr<IRollCallScreen> m_screen;
};
