#pragma once

#include "app/ifrequencyreminder.h"

class FreqAlertMessage;

// The frequency reminder window as the state machine drives it.
// Main thread only.
class FrequencyReminderAdapter : public IFrequencyReminder
{
public:
    explicit FrequencyReminderAdapter(FreqAlertMessage *reminder) : m_reminder(reminder) {}

    QObject *reminderObject() override;
    bool doesAlertToBeShown() override;
    void setTimer(unsigned seconds) override;
    void showWindow() override;
    void hideWindow() override;

private:
    FreqAlertMessage *m_reminder;
};
