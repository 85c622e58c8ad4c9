#pragma once

#include "app/iactiontrigger.h"

class ActionList;

// Triggers the actions of the application's ActionList for core code that
// must not know QAction (the Controller). Main thread only.
class ActionListTrigger : public IActionTrigger
{
public:
    explicit ActionListTrigger(ActionList *actions) : m_actions(actions) {}
    void triggerAction(int id) override;

private:
    ActionList *m_actions;
};
