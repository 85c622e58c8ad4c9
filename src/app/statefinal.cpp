/*
 * Tells the toolbar the window is closing, then has the controller close the base activities;
 * either may be null and is then skipped.
 */
#include "app/statefinal.h"

#include "app/controller.h"
#include "app/ipollingtoolbar.h"

StateFinal::StateFinal(Controller *controller, IPollingToolbar *toolbar, QState *parent)
    : QFinalState(parent), m_controller(controller), m_toolbar(toolbar)
{
}

void StateFinal::onEntry(QEvent *event)
{
    QFinalState::onEntry(event);
    if (m_toolbar)
        m_toolbar->windowClosing();
    if (m_controller)
        m_controller->closeBaseActivities();
}
