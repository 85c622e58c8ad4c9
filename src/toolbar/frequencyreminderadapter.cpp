/*
 * Forwards the state machine's calls to the reminder window; when that pointer is null, the
 * actions do nothing and doesAlertToBeShown() answers false, so no alert is asked for.
 */
#include "toolbar/frequencyreminderadapter.h"

#include "toolbar/freqalertmessage.h"

QObject *FrequencyReminderAdapter::reminderObject()
{
    return m_reminder;
}

bool FrequencyReminderAdapter::doesAlertToBeShown()
{
    return m_reminder && m_reminder->doesAlertToBeShown();
}

void FrequencyReminderAdapter::setTimer(unsigned seconds)
{
    if (m_reminder)
        m_reminder->setTimer(seconds);
}

void FrequencyReminderAdapter::showWindow()
{
    if (m_reminder)
        m_reminder->showWindow();
}

void FrequencyReminderAdapter::hideWindow()
{
    if (m_reminder)
        m_reminder->hide();
}
