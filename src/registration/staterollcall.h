#pragma once

#include <QState>

class Controller;
class IPollingToolbar;
class IVoteSessionStack;
class RollCallGUI;

// Roll call in the base region. Without a roll-call window nothing could end
// the roll call, so it is then stopped right after it starts and the machine
// leaves the state when the roll call reports itself stopped.
// Main thread only.
class StateRollCall : public QState
{
    Q_OBJECT
public:
    // screen may be null (no roll-call window in this application).
    StateRollCall(RollCallGUI *screen, Controller *controller, IVoteSessionStack *stack,
                  IPollingToolbar *toolbar, QState *parent = nullptr);

protected:
    void onEntry(QEvent *event) override;
    void onExit(QEvent *event) override;

private:
    RollCallGUI *m_screen;
    Controller *m_controller;
    IVoteSessionStack *m_stack;
    IPollingToolbar *m_toolbar;
};
