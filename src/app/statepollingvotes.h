#pragma once

#include <QState>
#include <QTimer>

class ActionList;
class Controller;
class ILCDScreenMessage;
class IPollingToolbar;
class IScreenshot;
class ISettingsAPI;
class StateChartShown;
class StatePollingStopped;
class VoteTimer;

// The running poll. Entering it photographs the previous poll's chart and the
// question, opens the poll on every base, starts the base display refresh and
// the poll timer, and keeps the start/stop action disabled for the
// double-click time so that the same click cannot stop the poll it started.
// Main thread only.
class StatePollingVotes : public QState
{
    Q_OBJECT
public:
    StatePollingVotes(Controller *controller, ILCDScreenMessage *lcd, IPollingToolbar *toolbar,
                      IScreenshot *screenshot, StateChartShown *chart, VoteTimer *timer,
                      ActionList *actions, ISettingsAPI *settingsApi, QState *parent = nullptr);

    // The state that stops and records the poll; it also takes over a poll
    // left any other way than by the start/stop action.
    void setStoppedState(StatePollingStopped *stopped) { m_stopped = stopped; }
    bool isDoubleClickGuardActive() const { return m_guard.isActive(); }

public slots:
    void timerCallback();
    void callbackUI();

protected:
    void onEntry(QEvent *event) override;
    void onExit(QEvent *event) override;

private:
    bool isStopByStartStopAction(QEvent *event) const;

    Controller *m_controller;
    ILCDScreenMessage *m_lcd;
    IPollingToolbar *m_toolbar;
    IScreenshot *m_screenshot;
    StateChartShown *m_chart;
    VoteTimer *m_timer;
    ActionList *m_actions;
    ISettingsAPI *m_settingsApi;
    StatePollingStopped *m_stopped = nullptr;
    QTimer m_guard;
};
