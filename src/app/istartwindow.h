#pragma once

class QAction;
class QWidget;

// The start window as the state machine sees it. The start window implements
// it (or an adapter over it does). Main thread only.
class IStartWindow
{
public:
    // Menu indexes of getAction.
    enum ActionMenu { StartNewSession = 0, CheckForUpdate = 1, OpenGradebook = 2 };

    virtual ~IStartWindow() = default;

    // The window: properties scanStatus (unsigned int), settingsEnabled (bool)
    // and visible; signals riskAccepted(), riskRefused() and
    // clearChartRequest(); slot aboutApplication(). Parent of the boxes of the
    // session-start checks.
    virtual QWidget *startWindow() = 0;
    // Its start-session, check-for-updates and open-gradebook actions; null
    // for another index.
    virtual QAction *getAction(int menuIndex) = 0;
    // Whether web voting is on for the selected course.
    virtual bool getMobivoxEnabled() = 0;
    virtual void disableResultsChartShowHideAction() = 0;
};
