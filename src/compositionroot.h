#pragma once

#include "charts/statechartshown.h"
#include "registration/ui/irollcallscreen.h"

#include <memory>

class Controller;
class ICourseRenamer;
class ILanguageSetup;
class IRosterStudents;
class MobivoxManager;
class QWidget;
class RollCallModel;
class SettingsWidget;
class TallyvoxSettings;
class TallyvoxVariables;
class VoteEventsQt;
class WindowLibraries;

// Pieces of the object graph that main builds and a test builds the same way
// (the test compiles main.cpp with TALLYVOX_NO_MAIN). Main thread.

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
