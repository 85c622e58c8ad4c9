/*
 * Puts the toolbar into its searching layout whenever the machine enters this state; without a
 * toolbar nothing is shown.
 */
#include "app/statesearchingbase.h"

#include "app/ipollingtoolbar.h"

StateSearchingBase::StateSearchingBase(IPollingToolbar *toolbar, QState *parent)
    : QState(parent), m_toolbar(toolbar)
{
}

void StateSearchingBase::onEntry(QEvent *event)
{
    QState::onEntry(event);
    if (m_toolbar)
        m_toolbar->setWidgetLayout(IPollingToolbar::LayoutSearching);
}
