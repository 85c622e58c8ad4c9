#include "registration/ui/staterollcall.h"

#include "app/controller.h"
#include "app/ipollingtoolbar.h"
#include "registration/ui/irollcallscreen.h"
#include "session/ivotesessionstack.h"

#include <QWidget>

StateRollCall::StateRollCall(IRollCallScreen *screen, Controller *controller, IVoteSessionStack *stack,
                             IPollingToolbar *toolbar, QState *parent)
    : QState(parent), m_screen(screen), m_controller(controller), m_stack(stack),
      m_toolbar(toolbar)
{
}

void StateRollCall::onEntry(QEvent *event)
{
    QState::onEntry(event);
    if (m_controller)
        m_controller->startRollCall();
    if (m_toolbar)
        m_toolbar->setWidgetLayout(IPollingToolbar::LayoutRollCall);
    if (!m_screen) {
        // No window to run and close the roll call: end it at once, so the
        // machine does not wait for a stop that can never come.
        if (m_controller)
            m_controller->stopRollCall();
        return;
    }
    if (m_screen->loadData()) {
        m_screen->showFilled();
    } else {
        m_screen->closeClicked();
    }
}

void StateRollCall::onExit(QEvent *event)
{
    QState::onExit(event);
    if (m_screen) {
        m_screen->cleanData();
        m_screen->dismiss();
    }
    // The bases forget the roll-call session before it is deleted: a base's
    // reader hands every vote it gets to its session until then.
    if (m_controller)
        m_controller->reInitiate();
    if (m_stack)
        m_stack->finalizeRollCall();
    if (m_toolbar) {
        m_toolbar->setWidgetLayout(IPollingToolbar::LayoutReady);
        if (QWidget *window = m_toolbar->toolbarWindow())
            window->setProperty("polling", false);
    }
}
