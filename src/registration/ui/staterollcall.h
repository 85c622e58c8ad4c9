#pragma once

#include <QState>

class Controller;
class IPollingToolbar;
class IVoteSessionStack;
class IRollCallScreen;

// Roll call in the base region: entering starts roll-call voting on every
// base and fills and shows the roll-call window; the machine leaves when the
// roll-call poll reports itself stopped, and leaving writes the
// registrations back, hides the window and restores the toolbar.
// Without a window nothing could end the roll call, so it is then stopped
// right after it starts. Main thread only.
class StateRollCall : public QState
{
    Q_OBJECT
public:
    StateRollCall(IRollCallScreen *screen, Controller *controller, IVoteSessionStack *stack,
                  IPollingToolbar *toolbar, QState *parent = nullptr);

protected:
    void onEntry(QEvent *event) override;
    void onExit(QEvent *event) override;

private:
    IRollCallScreen *m_screen;
    Controller *m_controller;
    IVoteSessionStack *m_stack;
    IPollingToolbar *m_toolbar;
};
