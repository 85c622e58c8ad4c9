#include "app/statepollingvotes.h"

#include "app/actionlist.h"
#include "app/controller.h"
#include "base/ilcdscreenmessage.h"
#include "app/ipollingtoolbar.h"
#include "app/statepollingstopped.h"
#include "app/votetimer.h"
#include "base/isettingsapi.h"
#include "charts/statechartshown.h"
#include "session/iscreenshot.h"

#include <QAction>
#include <QSignalTransition>
#include <QStateMachine>

namespace {

const int DefaultDoubleClickMs = 250;

} // namespace

StatePollingVotes::StatePollingVotes(Controller *controller, ILCDScreenMessage *lcd,
                                     IPollingToolbar *toolbar, IScreenshot *screenshot,
                                     StateChartShown *chart, VoteTimer *timer, ActionList *actions,
                                     ISettingsAPI *settingsApi, QState *parent)
    : QState(parent), m_controller(controller), m_lcd(lcd), m_toolbar(toolbar),
      m_screenshot(screenshot), m_chart(chart), m_timer(timer), m_actions(actions),
      m_settingsApi(settingsApi)
{
    m_guard.setSingleShot(true);
    connect(&m_guard, &QTimer::timeout, this, &StatePollingVotes::timerCallback);
}

void StatePollingVotes::onEntry(QEvent *event)
{
    QState::onEntry(event);
    if (m_screenshot) {
        // The previous poll's chart, then the question of this one.
        m_screenshot->takeScreenshotChartWindow(m_chart ? m_chart->ptrToChart() : nullptr);
        m_screenshot->takeScreenshotOnStart(m_toolbar ? m_toolbar->toolbarWindow() : nullptr);
    }
    if (m_controller) {
        m_controller->clearWebBasePingFailed();
        m_controller->startVoteSession();
    }
    if (m_stopped)
        m_stopped->pollStarted();
    if (m_chart)
        m_chart->setPolling(true);
    if (m_lcd)
        m_lcd->startTimer();

    QAction *startStop = m_actions ? m_actions->actions.value(ActionList::StartStopPolling) : nullptr;
    if (startStop)
        startStop->setEnabled(false);
    m_guard.start(m_settingsApi ? m_settingsApi->getDoubleClickTime() : DefaultDoubleClickMs);

    QTimer::singleShot(0, this, &StatePollingVotes::callbackUI);
    if (m_timer)
        m_timer->start();
}

void StatePollingVotes::timerCallback()
{
    // A guard that outlived the poll must not enable the action in a state
    // where it is meant to be off.
    if (!active())
        return;
    if (QAction *startStop = m_actions ? m_actions->actions.value(ActionList::StartStopPolling) : nullptr)
        startStop->setEnabled(true);
}

void StatePollingVotes::callbackUI()
{
    if (active() && m_toolbar)
        m_toolbar->setWidgetLayout(IPollingToolbar::LayoutPolling);
}

bool StatePollingVotes::isStopByStartStopAction(QEvent *event) const
{
    if (!event || event->type() != QEvent::StateMachineSignal || !m_actions)
        return false;
    auto *signal = static_cast<QStateMachine::SignalEvent *>(event);
    return signal->sender() == m_actions->actions.value(ActionList::StartStopPolling);
}

void StatePollingVotes::onExit(QEvent *event)
{
    QState::onExit(event);
    m_guard.stop();
    // Left other than by the start/stop action (the base in charge lost
    // before the action could run, the application quitting): the poll is
    // stopped and recorded here rather than left running on the bases.
    if (!isStopByStartStopAction(event) && m_stopped)
        m_stopped->stopAndRecordPoll();
}
