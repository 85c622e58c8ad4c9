#pragma once

#include <QObject>

class ActionList;
class BaseManagementQtSignals;
class LoanClicker;
class SettingsWidget;
class VoteEventsQtSignals;
class VoteTimer;

// Turns events that must act like the user's commands into triggers of the
// matching actions: the instructor remote's keys, the poll timer's end and
// the settings window's scan request. The state machine then reacts to the
// action as to a click.
//
// The loaner-remote dialog is kept but not bound: its closing triggering the
// action that opens it reopened it at once.
//
// Main thread. Remote keys are emitted on base threads and arrive queued.
class SignalsTriggerActions : public QObject
{
    Q_OBJECT
public:
    // voteEvents, loanClicker and leftBar are kept but not used. Any pointer
    // may be null; its bindings are then left out.
    SignalsTriggerActions(ActionList *actions, BaseManagementQtSignals *usbEvents,
                          VoteEventsQtSignals *voteEvents, VoteTimer *timer,
                          LoanClicker *loanClicker, SettingsWidget *settingsWidget,
                          QObject *leftBar, QObject *parent = nullptr);

    void connectsSignalsToActions();

public slots:
    // A remote key press while the action is off is ignored.
    void triggerActionStartIfEnabled();
    void triggerActionChartIfEnabled();

private:
    void triggerIfEnabled(int id);

    ActionList *m_actions;
    BaseManagementQtSignals *m_usbEvents;
    VoteEventsQtSignals *m_voteEvents;
    VoteTimer *m_timer;
    LoanClicker *m_loanClicker;
    SettingsWidget *m_settingsWidget;
    QObject *m_leftBar;
};
