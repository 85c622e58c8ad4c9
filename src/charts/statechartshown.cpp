/*
 * Creates, shows and drops the chart windows as the state is entered and left. The main window is
 * made on demand by chartWindow(), is only hidden when the state is left, and is replaced when a
 * rebuild is asked for; the comparison window is dropped on entry and exit. Signals from either
 * window come back here and are passed on to both, so the two stay alike. The polling flag is kept
 * here so that a window built late can catch up.
 */
#include "charts/statechartshown.h"

#include "app/actionlist.h"
#include "app/controller.h"
#include "session/ivotesessionstack.h"

#include <QAction>
#include <QTimer>

namespace {
// Long enough for the toolbar to be shown and painted first.
constexpr int kPrebuildDelayMs = 250;
} // namespace

StateChartShown::StateChartShown(IVoteSessionStack *stack, IVoteEvents *events, TallyvoxSettings *settings,
                                 ActionList *actions, Controller *controller, QState *parent,
                                 ViewFactory viewFactory)
    : QState(parent),
      m_stack(stack),
      m_events(events),
      m_settings(settings),
      m_actions(actions),
      m_controller(controller),
      m_viewFactory(std::move(viewFactory))
{
}

void StateChartShown::buildSoon()
{
    // The state is the call's context object, so nothing runs if it is destroyed first. If the
    // window exists by then, chartWindow() just returns it.
    QTimer::singleShot(kPrebuildDelayMs, this, [this] { chartWindow(); });
}

ChartContainer *StateChartShown::chartWindow()
{
    if (!m_chartWindow) {
        rebuildChartOnResumeSessionOrRestart();
        // Built during a poll: as if it had been there when the poll started.
        if (m_polling) {
            // setPolling() ignores an unchanged value and so would not reach this new window; its
            // two calls are repeated here in the same order.
            m_chartWindow->setPolling(true);
            m_chartWindow->resetForNewVoteSession();
        }
    }
    return m_chartWindow;
}

StateChartShown::~StateChartShown()
{
    // Windows given to dropWindow() earlier have left these pointers null, so none is deleted
    // twice.
    delete m_compareWindow;
    delete m_chartWindow;
}

ChartContainer *StateChartShown::newWindow(bool showNow, bool useIndex, int index)
{
    IChartView *view = m_viewFactory ? m_viewFactory() : nullptr;
    return new ChartContainer(m_stack, m_events, m_settings, showNow, useIndex, index, nullptr, view);
}

// Hidden and disconnected at once, deleted once control is back in the event
// loop: the window may be in the middle of emitting the signal that led here.
void StateChartShown::dropWindow(ChartContainer *&window)
{
    if (!window)
        return;
    window->hide();
    window->disconnect();
    window->deleteLater();
    // The parameter refers to the member itself, so later calls find null and do not use a window
    // that is waiting for its deletion.
    window = nullptr;
}

void StateChartShown::dropCompareWindow()
{
    dropWindow(m_compareWindow);
}

void StateChartShown::rebuildChartOnResumeSessionOrRestart()
{
    dropWindow(m_chartWindow);
    m_chartWindow = newWindow(false, false, 0);
    connect(m_chartWindow, &ChartContainer::correctAnswerSignal, this, &StateChartShown::correctAnswerSpread);
    connect(m_chartWindow, &ChartContainer::recomputePrecision, this, &StateChartShown::precisionChanged);
    connect(m_chartWindow, &ChartContainer::compareRequest, this, &StateChartShown::compareBuild);
    if (QAction *showHide = m_actions ? m_actions->actions.value(ActionList::ShowHideChart) : nullptr) {
        // Closing the window runs the show/hide action. Adding that action to the window as well
        // lets any shortcut it has work while the window is active.
        connect(m_chartWindow, &ChartContainer::windowClosed, showHide, &QAction::trigger);
        m_chartWindow->addAction(showHide);
    }
}

void StateChartShown::onEntry(QEvent *event)
{
    QState::onEntry(event);
    dropCompareWindow();
    chartWindow()->show();
    if (QAction *next = m_actions ? m_actions->actions.value(ActionList::SelectNextAnswer) : nullptr)
        connect(next, &QAction::triggered, this, &StateChartShown::selectNextAnswerSlot,
                Qt::UniqueConnection);
}

void StateChartShown::onExit(QEvent *event)
{
    QState::onExit(event);
    if (m_chartWindow)
        m_chartWindow->hide();
    dropCompareWindow();
    if (QAction *next = m_actions ? m_actions->actions.value(ActionList::SelectNextAnswer) : nullptr)
        disconnect(next, &QAction::triggered, this, &StateChartShown::selectNextAnswerSlot);
}

void StateChartShown::compareBuild()
{
    // Works as a toggle: a visible comparison window is dropped, a hidden one is brought back at
    // the main window's current entry, and with none a new one is built.
    if (m_compareWindow && m_compareWindow->isVisible()) {
        dropCompareWindow();
        return;
    }
    // Builds the main window if there is none yet, which is why m_chartWindow can be used without
    // a check further down.
    const int entry = chartWindow()->getCurrentQuestionListIndex();
    if (m_compareWindow) {
        m_compareWindow->setCurrentQuestionListIndex(entry);
        m_compareWindow->show();
        m_compareWindow->init();
        return;
    }
    m_compareWindow = newWindow(true, true, entry);
    connect(m_compareWindow, &ChartContainer::correctAnswerSignal, this, &StateChartShown::correctAnswerSpread);
    connect(m_compareWindow, &ChartContainer::recomputePrecision, this, &StateChartShown::precisionChanged);
    // Shifted so that it does not exactly cover the main window: with that one at (100, 80) it
    // goes to (150, 130).
    m_compareWindow->move(m_chartWindow->pos() + QPoint(50, 50));
}

void StateChartShown::correctAnswerSpread(QString key, VoteSessionID voteSessionID, bool set)
{
    for (ChartContainer *window : {m_chartWindow, m_compareWindow}) {
        if (!window)
            continue;
        if (set)
            window->setCorrectBin(key, voteSessionID);
        else
            window->unsetCorrectBin(key, voteSessionID);
    }
    if (m_controller) {
        unsigned int id = voteSessionID;
        // An unset answer goes out as a single space, not as its key: "B" is sent as "B" when set
        // and as " " when unset.
        m_controller->sendCorrectAnswer(set ? key : QStringLiteral(" "), id);
    }
}

void StateChartShown::precisionChanged(int precision, VoteSessionID voteSessionID)
{
    if (m_stack)
        m_stack->changePrecision(precision, voteSessionID);
    for (ChartContainer *window : {m_chartWindow, m_compareWindow}) {
        if (!window)
            continue;
        window->updateGUI();
        window->setPrecision(unsigned(precision), voteSessionID);
    }
}

void StateChartShown::selectNextAnswerSlot()
{
    chartWindow()->nextAnswerSelectionRequest();
}

void StateChartShown::setPolling(const bool &polling)
{
    // Without this guard, setting true twice would reset both windows in the middle of a poll. The
    // end of a poll passes on the flag without a reset.
    if (polling == m_polling)
        return;
    m_polling = polling;
    for (ChartContainer *window : {m_chartWindow, m_compareWindow}) {
        if (!window)
            continue;
        window->setPolling(polling);
        if (polling)
            window->resetForNewVoteSession();
    }
}

void StateChartShown::clearCharts()
{
    // Tests the member because chartWindow() would build a window just to hide it.
    if (m_chartWindow)
        m_chartWindow->hide();
    dropCompareWindow();
}

void StateChartShown::reInit()
{
    rebuildChartOnResumeSessionOrRestart();
    dropCompareWindow();
}
