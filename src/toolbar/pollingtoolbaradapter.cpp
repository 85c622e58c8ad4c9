/*
 * Passes the state machine's calls on to the toolbar window. With a null toolbar the returned
 * pointers are null and the other calls do nothing.
 */
#include "toolbar/pollingtoolbaradapter.h"

#include "toolbar/tallyvoxlite.h"
#include "toolbar/votecontrolwidget.h"

QWidget *PollingToolbarAdapter::toolbarWindow()
{
    return m_toolbar;
}

QObject *PollingToolbarAdapter::voteControl()
{
    return m_toolbar ? m_toolbar->getVoteControlWidget() : nullptr;
}

void PollingToolbarAdapter::setWidgetLayout(const int &layout)
{
    if (m_toolbar)
        m_toolbar->setWidgetLayout(layout);
}

void PollingToolbarAdapter::setDefaultSizeAndPosition()
{
    if (m_toolbar)
        m_toolbar->setDefaultSizeAndPosition();
}

void PollingToolbarAdapter::windowClosing()
{
    if (m_toolbar)
        m_toolbar->windowClosing();
}

void PollingToolbarAdapter::reInit()
{
    if (m_toolbar)
        m_toolbar->reInit();
}

void PollingToolbarAdapter::updateVoteModeMenu(bool withLongAnswer)
{
    // The menu belongs to the vote control, not the toolbar, so both pointers are tested before
    // the call.
    if (VoteControlWidget *control = m_toolbar ? m_toolbar->getVoteControlWidget() : nullptr)
        control->updateVoteModeMenu(withLongAnswer);
}
