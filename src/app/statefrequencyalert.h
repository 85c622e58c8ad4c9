#pragma once

#include <QPointer>
#include <QState>

class IFrequencyReminder;
class IPollingToolbar;
class TallyvoxSettings;

// Before a poll: reminds the instructor that the base is not on the default
// frequency codes, for as long as the course's reminder choice says, then
// emits transition(). Main thread only.
class StateFrequencyAlert : public QState
{
    Q_OBJECT
public:
    StateFrequencyAlert(TallyvoxSettings *settings, IFrequencyReminder *reminder,
                        IPollingToolbar *toolbar, QState *parent = nullptr);

    // Seconds of the reminder's countdown for a reminder choice (0 none);
    // -1 when the choice shows no reminder at all.
    static int countdownFor(unsigned int choice);

signals:
    void transition();

public slots:
    void manualTransition();

protected:
    void onEntry(QEvent *event) override;
    void onExit(QEvent *event) override;

private:
    QPointer<TallyvoxSettings> m_settings;
    // Guards m_reminder: the window may be destroyed before the state.
    QPointer<QObject> m_reminderObject;
    IFrequencyReminder *m_reminder;
    IPollingToolbar *m_toolbar;
};
