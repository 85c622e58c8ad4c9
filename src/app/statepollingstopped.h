#pragma once

#include "foundation/boundedcheck.h"

#include <QState>

#include <functional>

class Controller;
class ILCDScreenMessage;
class IPollingToolbar;
class IScreenshot;
class StateChartShown;
class TallyvoxSettings;
class VoteSessionStackProcess;
class VoteTimer;

// The poll after its stop. Entering it stops the bases through a queued call
// and the poll timer; leaving it (once the poll has fully stopped, or when the
// base is lost) records the poll and rewrites the session record. For a
// web-voting course it then checks, off the main thread and within a bounded
// time, whether web votes may have been lost.
//
// It also owns the poll's bookkeeping for every other way out: a poll left
// by quitting or by closing the toolbar is stopped at once and recorded
// exactly once (stopAndRecordPoll). Main thread only.
class StatePollingStopped : public QState
{
    Q_OBJECT
public:
    // How long the end-of-poll network check may take before it counts as
    // failed.
    static constexpr int NetworkCheckDeadlineMs = 5000;

    StatePollingStopped(Controller *controller, ILCDScreenMessage *lcd, IPollingToolbar *toolbar,
                        TallyvoxSettings *settings, IScreenshot *screenshot, StateChartShown *chart,
                        VoteSessionStackProcess *process, VoteTimer *timer,
                        QState *parent = nullptr);

    // Called by the polling state once the poll has been opened on the bases.
    void pollStarted();
    // True from pollStarted() until the poll has been recorded.
    bool hasUnrecordedPoll() const { return m_unrecorded; }
    // Stops the bases now if the poll still runs or its stop is still queued,
    // then records the poll unless it already was. Does nothing without a
    // poll.
    void stopAndRecordPoll();

    // Tests replace the end-of-poll network check (run on a worker thread);
    // empty restores the check of the Controller's first web base.
    void setNetworkCheck(std::function<bool()> check) { m_networkCheck = std::move(check); }
    BoundedCheck *networkCheck() { return &m_check; }

signals:
    void stopVotes();

protected:
    void onEntry(QEvent *event) override;
    void onExit(QEvent *event) override;

private slots:
    void stopQueued();
    void networkChecked(bool passed);

private:
    void stopBasesNow();
    void recordPoll();
    void checkWebVotes();
    std::function<bool()> webBaseCheck() const;
    void warnWebVotesLost();

    Controller *m_controller;
    ILCDScreenMessage *m_lcd;
    IPollingToolbar *m_toolbar;
    TallyvoxSettings *m_settings;
    IScreenshot *m_screenshot;
    StateChartShown *m_chart;
    VoteSessionStackProcess *m_process;
    VoteTimer *m_timer;

    bool m_running = false;     // the bases vote for the poll
    bool m_stopPending = false; // stopVotes() emitted, its queued call not yet run
    bool m_unrecorded = false;
    std::function<bool()> m_networkCheck;
    BoundedCheck m_check;
};
