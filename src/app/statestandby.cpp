/*
 * Entry sets the toolbar to its ready layout, then emits one of two signals, picked by the mode
 * set beforehand.
 */
#include "app/statestandby.h"

#include "app/ipollingtoolbar.h"

StateStandby::StateStandby(IPollingToolbar *toolbar, QState *parent)
    : QState(parent), m_toolbar(toolbar)
{
}

void StateStandby::onEntry(QEvent *event)
{
    QState::onEntry(event);
    if (m_toolbar)
        m_toolbar->setWidgetLayout(IPollingToolbar::LayoutReady);
    if (m_mode == 1)
        emit autoTransition();
    else
        emit normalTransition();
}
