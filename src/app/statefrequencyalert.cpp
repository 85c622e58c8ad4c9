/*
 * Shows the frequency reminder on entry, or emits transition() at once when there is nothing to
 * show. A shown reminder ends through its messageReceived() signal, which manualTransition()
 * passes on as the same transition(). Leaving the state hides the window by whichever way it ends.
 */
#include "app/statefrequencyalert.h"

#include "foundation/fatalexit.h"
#include "app/ifrequencyreminder.h"
#include "app/ipollingtoolbar.h"
#include "foundation/logging.h"
#include "settings/tallyvoxsettings.h"

StateFrequencyAlert::StateFrequencyAlert(TallyvoxSettings *settings, IFrequencyReminder *reminder,
                                         IPollingToolbar *toolbar, QState *parent)
    : QState(parent), m_settings(settings),
      m_reminderObject(reminder ? reminder->reminderObject() : nullptr), m_reminder(reminder),
      m_toolbar(toolbar)
{
    // The reminder is a plain interface, so its signal is reached by name through the QObject it
    // hands out. That object is set only with a reminder, so testing it covers m_reminder too.
    if (m_reminderObject)
        connect(m_reminderObject, SIGNAL(messageReceived()), this, SLOT(manualTransition()));
}

int StateFrequencyAlert::countdownFor(unsigned int choice)
{
    switch (choice) {
    case 0:
        return 0; // until manually closed
    case 1:
        return 30;
    case 2:
        return 15;
    case 3:
        return 5;
    default:
        return -1;
    }
}

void StateFrequencyAlert::manualTransition()
{
    emit transition();
}

void StateFrequencyAlert::onEntry(QEvent *event)
{
    QState::onEntry(event);
    if (!m_settings || !m_reminderObject) {
        logError(QtFatalMsg, QStringLiteral("StateFrequencyAlert::onEntry(): settings or alert not "
                                            "set in StateFrequencyAlert. Exit -1"));
        fatalExit(-1);
        return;
    }
    const unsigned int choice = m_settings->getFreqAlert();
    const QChar frequency1 = m_settings->getFrequency(1).toUpper();
    const QChar frequency2 = m_settings->getFrequency(2).toUpper();
    // Upper-cased above, so "a" and "A" count alike; both characters must be A to skip the
    // reminder on this ground.
    if ((frequency1 == QLatin1Char('A') && frequency2 == QLatin1Char('A'))
        || !m_reminder->doesAlertToBeShown()) {
        emit transition();
        return;
    }
    if (m_toolbar)
        m_toolbar->setWidgetLayout(IPollingToolbar::LayoutFrequencyAlert);
    const int seconds = countdownFor(choice);
    // A choice of 2 gives 15 seconds, but 4 gives -1: the timer is set to 0 and the state is left
    // without showing the window.
    if (seconds < 0) {
        m_reminder->setTimer(0);
        emit transition();
        return;
    }
    m_reminder->setTimer(unsigned(seconds));
    m_reminder->showWindow();
}

void StateFrequencyAlert::onExit(QEvent *event)
{
    QState::onExit(event);
    if (m_reminderObject)
        m_reminder->hideWindow();
}
