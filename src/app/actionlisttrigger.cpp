/*
 * Fires an action by its id; a null list or unknown id does nothing.
 */
#include "app/actionlisttrigger.h"

#include "app/actionlist.h"

#include <QAction>

void ActionListTrigger::triggerAction(int id)
{
    if (!m_actions)
        return;
    if (QAction *action = m_actions->actions.value(id))
        action->activate(QAction::Trigger);
}
