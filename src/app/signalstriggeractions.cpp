/*
 * Binds signals of the base, the poll timer and the settings window to actions looked up by id in
 * the ActionList, once, during construction. Most signals connect straight to QAction::trigger, so
 * their action is the one found at that moment. The start/stop and chart keys go through slots of
 * this object instead, which look the action up at each press and drop the press when it is
 * missing or disabled.
 */
#include "app/signalstriggeractions.h"

#include "app/actionlist.h"
#include "app/votetimer.h"
#include "base/basemanagementqtsignals.h"
#include "settings/ui/settingswidget.h"

#include <QAction>

SignalsTriggerActions::SignalsTriggerActions(ActionList *actions, BaseManagementQtSignals *usbEvents,
                                             VoteEventsQtSignals *voteEvents, VoteTimer *timer,
                                             LoanClicker *loanClicker,
                                             SettingsWidget *settingsWidget, QObject *leftBar,
                                             QObject *parent)
    : QObject(parent), m_actions(actions), m_usbEvents(usbEvents), m_voteEvents(voteEvents),
      m_timer(timer), m_loanClicker(loanClicker), m_settingsWidget(settingsWidget),
      m_leftBar(leftBar)
{
    connectsSignalsToActions();
}

// Call once: the constructor already does, and a second call would add a second set of
// connections, so one event would trigger its action twice.
void SignalsTriggerActions::connectsSignalsToActions()
{
    if (!m_actions)
        return;
    // An id without an entry yields null, so the tests below leave out just the bindings that need
    // it.
    auto action = [this](int id) { return m_actions->actions.value(id); };

    if (m_settingsWidget && action(ActionList::ScanFrequency))
        connect(m_settingsWidget, &SettingsWidget::scanNeededSignal,
                action(ActionList::ScanFrequency), &QAction::trigger);
    if (m_usbEvents) {
        connect(m_usbEvents, &BaseManagementQtSignals::instructorRemoteCommandStartStopSelectSignal,
                this, &SignalsTriggerActions::triggerActionStartIfEnabled);
        connect(m_usbEvents, &BaseManagementQtSignals::instructorRemoteCommandShowResultsSignal,
                this, &SignalsTriggerActions::triggerActionChartIfEnabled);
    }
    // The poll timer's end stops the poll whatever the action's state.
    if (m_timer && action(ActionList::StartStopPolling))
        connect(m_timer, &VoteTimer::stopped, action(ActionList::StartStopPolling),
                &QAction::trigger);
    // The four arrow bindings stand or fall together: with one arrow action missing, neither
    // direction is bound. Each direction has two signals, and both lead to the same action.
    if (m_usbEvents && action(ActionList::LeftArrow) && action(ActionList::RightArrow)) {
        connect(m_usbEvents, &BaseManagementQtSignals::instructorRemoteCommandPrevSignal,
                action(ActionList::LeftArrow), &QAction::trigger);
        connect(m_usbEvents, &BaseManagementQtSignals::instructorRemoteCommandPrevBisSignal,
                action(ActionList::LeftArrow), &QAction::trigger);
        connect(m_usbEvents, &BaseManagementQtSignals::instructorRemoteCommandNextSignal,
                action(ActionList::RightArrow), &QAction::trigger);
        connect(m_usbEvents, &BaseManagementQtSignals::instructorRemoteCommandNextBisSignal,
                action(ActionList::RightArrow), &QAction::trigger);
    }
}

void SignalsTriggerActions::triggerIfEnabled(int id)
{
    // Looked up at the press, so an action replaced or disabled since construction is judged as it
    // is now.
    QAction *target = m_actions ? m_actions->actions.value(id) : nullptr;
    if (target && target->isEnabled())
        target->activate(QAction::Trigger);
}

void SignalsTriggerActions::triggerActionStartIfEnabled()
{
    triggerIfEnabled(ActionList::StartStopPolling);
}

void SignalsTriggerActions::triggerActionChartIfEnabled()
{
    triggerIfEnabled(ActionList::ShowHideChart);
}
