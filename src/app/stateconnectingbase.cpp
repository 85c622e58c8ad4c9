/*
 * Switches the toolbar to its connecting layout on entry; without a toolbar the state does nothing
 * of its own.
 */
#include "app/stateconnectingbase.h"

#include "app/ipollingtoolbar.h"

StateConnectingBase::StateConnectingBase(IPollingToolbar *toolbar, QState *parent)
    : QState(parent), m_toolbar(toolbar)
{
}

void StateConnectingBase::onEntry(QEvent *event)
{
    QState::onEntry(event);
    if (m_toolbar)
        m_toolbar->setWidgetLayout(IPollingToolbar::LayoutConnecting);
}
