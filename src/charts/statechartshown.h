#pragma once

#include "charts/chartcontainer.h"

#include <QPointer>
#include <QState>

#include <functional>

class ActionList;
class Controller;
class IChartView;
class IVoteEvents;
class IVoteSessionStack;
class TallyvoxSettings;

// The state of the chart region in which the results chart is visible. It
// owns the main chart window (rebuilt whenever the class session changes) and
// at most one comparison window; it spreads correct-answer and precision
// changes to both windows, the poll model and the controller, tells the
// windows when a poll starts, and carries the next-answer command to the main
// window. GUI thread only.
class StateChartShown : public QState
{
    Q_OBJECT
    Q_PROPERTY(bool polling READ getPolling WRITE setPolling)
public:
    // Makes the web view of each chart window (main loads QtWebKit's; tests
    // pass fakes); null or empty: a window without a chart.
    using ViewFactory = std::function<IChartView *()>;

    StateChartShown(IVoteSessionStack *stack, IVoteEvents *events, TallyvoxSettings *settings,
                    ActionList *actions, Controller *controller, QState *parent = nullptr,
                    ViewFactory viewFactory = ViewFactory());
    // Deletes both windows (they have no parent).
    ~StateChartShown() override;

    // Builds the main window once the event loop has had a moment: its web
    // view costs a tenth of a second, and the first one loads the web
    // engine. Called when a class session opens, so the first poll and the
    // first show of the chart do not wait for it.
    void buildSoon();
    void rebuildChartOnResumeSessionOrRestart();
    void clearCharts();
    void reInit();
    // The main chart window, to photograph; built now if it was not yet.
    ChartContainer *ptrToChart() { return chartWindow(); }
    ChartContainer *ptrToCompareChart() const { return m_compareWindow; }

    void setPolling(const bool &polling);
    bool getPolling() const { return m_polling; }

public slots:
    void onEntry(QEvent *event) override;
    void onExit(QEvent *event) override;
    void compareBuild();
    void correctAnswerSpread(QString key, VoteSessionID voteSessionID, bool set);
    void selectNextAnswerSlot();
    void precisionChanged(int precision, VoteSessionID voteSessionID);

private:
    // The main window, built at first need or soon after a class session
    // opens (buildSoon), never at start-up.
    ChartContainer *chartWindow();
    ChartContainer *newWindow(bool showNow, bool useIndex, int index);
    void dropWindow(ChartContainer *&window);
    void dropCompareWindow();

    bool m_polling = false;
    IVoteSessionStack *m_stack;
    IVoteEvents *m_events;
    TallyvoxSettings *m_settings;
    ActionList *m_actions;
    Controller *m_controller;
    ViewFactory m_viewFactory;
    ChartContainer *m_chartWindow = nullptr;
    ChartContainer *m_compareWindow = nullptr;
};
