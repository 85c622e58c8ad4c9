#pragma once

#include <QState>

#include <functional>

class Controller;
class ILoanClicker;
class IPollingToolbar;
class IScreenshot;
class IStartWindow;
class IVoteSessionStack;
class SettingsWidget;
class StateChartShown;
class TallyvoxSettings;
class VoteSessionStackExporter;
class VoteSessionStackProcess;

// The class session: the start window is hidden and the polling toolbar
// shown. Entering it opens the session on every base; leaving it closes the
// session, writes the session record and makes every part ready for the next
// class session. Main thread only.
class StateToolBarShown : public QState
{
    Q_OBJECT
public:
    StateToolBarShown(TallyvoxSettings *settings, Controller *controller, IVoteSessionStack *stack,
                      VoteSessionStackProcess *process, VoteSessionStackExporter *exporter,
                      IScreenshot *screenshot, StateChartShown *chart, ILoanClicker *loanClicker,
                      IStartWindow *startWindow, IPollingToolbar *toolbar,
                      SettingsWidget *settingsWidget, QState *parent = nullptr);

    // Runs first when the class session closes: a poll still open is stopped
    // and recorded there, so the record written on closing holds it.
    void setFinishPoll(std::function<void()> finishPoll) { m_finishPoll = std::move(finishPoll); }

signals:
    void closeChartRequest();

protected:
    void onEntry(QEvent *event) override;
    void onExit(QEvent *event) override;

private:
    TallyvoxSettings *m_settings;
    Controller *m_controller;
    IVoteSessionStack *m_stack;
    VoteSessionStackProcess *m_process;
    VoteSessionStackExporter *m_exporter;
    IScreenshot *m_screenshot;
    StateChartShown *m_chart;
    ILoanClicker *m_loanClicker;
    IStartWindow *m_startWindow;
    IPollingToolbar *m_toolbar;
    SettingsWidget *m_settingsWidget;
    std::function<void()> m_finishPoll;
};
