#pragma once

// Lets core code trigger a user action by its id without knowing the widget
// classes that hold the actions. Main thread only.
class IActionTrigger
{
public:
    virtual ~IActionTrigger() = default;
    // Triggers the action as a click on it would (QAction::trigger).
    virtual void triggerAction(int id) = 0;
};
