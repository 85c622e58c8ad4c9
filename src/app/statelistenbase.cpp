#include "app/statelistenbase.h"

#include "app/controller.h"
#include "app/ipollingtoolbar.h"
#include "registration/iloanclicker.h"
#include "settings/ui/settingswidget.h"
#include "settings/tallyvoxsettings.h"

#include <QApplication>
#include <QCursor>

namespace {

// A letter outside Latin-1 gives code 0.
char latin1(QChar letter)
{
    return letter.toLatin1();
}

} // namespace

StateListenBase::StateListenBase(Controller *controller, IPollingToolbar *toolbar,
                                 SettingsWidget *settingsWidget, TallyvoxSettings *settings,
                                 ILoanClicker *loanClicker, IStartWindow *startWindow,
                                 QState *parent)
    : QState(parent), m_controller(controller), m_toolbar(toolbar),
      m_settingsWidget(settingsWidget), m_settings(settings), m_loanClicker(loanClicker),
      m_startWindow(startWindow)
{
}

StateListenBase::~StateListenBase()
{
    if (m_cursorSet)
        QApplication::restoreOverrideCursor();
}

void StateListenBase::onEntry(QEvent *event)
{
    QState::onEntry(event);
    QApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    m_cursorSet = true;
    if (m_toolbar)
        m_toolbar->setWidgetLayout(IPollingToolbar::LayoutScanning);
    if (!m_controller)
        return;
    if (m_mode != 0) {
        // The instructor asked for a scan of the letters chosen in the
        // settings window during the class session.
        const char frequency1 = m_settingsWidget ? m_settingsWidget->getHotFreq(1) : 'A';
        const char frequency2 = m_settingsWidget ? m_settingsWidget->getHotFreq(2) : 'A';
        m_controller->scanFrequencies(frequency1, frequency2);
        return;
    }
    if (m_loanClicker)
        m_loanClicker->clearRemoteIDTemporaryRegistrationIfNewSession();
    if (!m_settings)
        return;
    // Every listener reloads the settings; the Controller sends instructor
    // ID, frequencies and welcome text to the bases.
    m_settings->settingsUpdated(false);
    m_controller->scanFrequencies(latin1(m_settings->getFrequency(1)),
                                  latin1(m_settings->getFrequency(2)));
}

void StateListenBase::onExit(QEvent *event)
{
    QState::onExit(event);
    if (m_cursorSet) {
        QApplication::restoreOverrideCursor();
        m_cursorSet = false;
    }
    if (m_toolbar)
        m_toolbar->setWidgetLayout(IPollingToolbar::LayoutReady);
    if (!m_controller || !m_settings)
        return;
    // Whatever was scanned, the bases work on the saved pair from now on.
    m_controller->changeFrequencies(latin1(m_settings->getFrequency(1)),
                                    latin1(m_settings->getFrequency(2)),
                                    m_settings->getInstructorRemoteId().toUtf8().toStdString());
}
