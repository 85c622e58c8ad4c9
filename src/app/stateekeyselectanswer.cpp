/*
 * Lets the remote's select-answer signal trigger the given action between entry and exit only.
 */
#include "app/stateekeyselectanswer.h"

#include "base/basemanagementqtsignals.h"

#include <QAction>

StateEKeySelectAnswer::StateEKeySelectAnswer(BaseManagementQtSignals *events, QAction *action,
                                             QState *parent)
    : QState(parent), m_events(events), m_action(action)
{
}

void StateEKeySelectAnswer::onEntry(QEvent *event)
{
    QState::onEntry(event);
    if (m_events && m_action)
        m_key = connect(m_events, &BaseManagementQtSignals::instructorRemoteCommandSelectAnswerSignal,
                        m_action, &QAction::trigger);
}

void StateEKeySelectAnswer::onExit(QEvent *event)
{
    QState::onExit(event);
    // If onEntry() connected nothing, the handle is empty and this does nothing; otherwise it
    // keeps connections from piling up over repeated entries.
    disconnect(m_key);
}
