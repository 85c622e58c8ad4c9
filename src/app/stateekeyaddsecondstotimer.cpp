/*
 * Ties the remote's select-answer signal to the given action from entry to exit, so the same key
 * can serve another state at other times. Separately, two registered transitions can be put on or
 * taken off this state through boolean setters, whose flags record what is attached now.
 */
#include "app/stateekeyaddsecondstotimer.h"

#include "base/basemanagementqtsignals.h"

#include <QAction>
#include <QSignalTransition>

StateEKeyAddSecondsToTimer::StateEKeyAddSecondsToTimer(BaseManagementQtSignals *events,
                                                       QAction *action, QState *parent)
    : QState(parent), m_events(events), m_action(action)
{
}

// Must come before the setters: turning on a transition that is not registered does nothing and
// leaves its flag false.
void StateEKeyAddSecondsToTimer::registerSpecificTransition(QSignalTransition *onPollingVotesStopped,
                                                            QSignalTransition *onChartShown)
{
    m_onStopped = onPollingVotesStopped;
    m_onChartShown = onChartShown;
}

// Setting the same value twice has no effect. addTransition() makes this state the owner, while
// removeTransition() releases the object without deleting it, so it can be attached again.
void StateEKeyAddSecondsToTimer::attach(QSignalTransition *transition, bool &added, bool on)
{
    if (!transition || added == on)
        return;
    if (on)
        addTransition(transition);
    else
        removeTransition(transition);
    added = on;
}

void StateEKeyAddSecondsToTimer::setOnPollingVotesStoppedTransition(bool on)
{
    attach(m_onStopped, m_onStoppedAdded, on);
}

void StateEKeyAddSecondsToTimer::setOnChartShownTransition(bool on)
{
    attach(m_onChartShown, m_onChartShownAdded, on);
}

void StateEKeyAddSecondsToTimer::onEntry(QEvent *event)
{
    QState::onEntry(event);
    if (m_events && m_action)
        m_key = connect(m_events, &BaseManagementQtSignals::instructorRemoteCommandSelectAnswerSignal,
                        m_action, &QAction::trigger);
}

void StateEKeyAddSecondsToTimer::onExit(QEvent *event)
{
    QState::onExit(event);
    // Drops just this connection; were it left, each new entry would add one more trigger per key
    // press.
    disconnect(m_key);
}
