/*
 * Swaps two windows when the state machine enters this state: the start window is hidden, then the
 * gradebook window is shown. There is no exit handler, so leaving the state does not swap them
 * back by itself.
 */
#include "gradebook/stategradebookwinshown.h"

#include "app/istartwindow.h"
#include "gradebook/gradebookwindow.h"

// The two stored pointers are not owned and either may be null; onEntry then skips that window.
StateGradebookWinShown::StateGradebookWinShown(
    TallyvoxSettings *settings, Controller *controller, IVoteSessionStack *stack,
    VoteSessionStackProcess *process, VoteSessionStackExporter *exporter, IScreenshot *screenshot,
    StateChartShown *chart, LoanClicker *loanClicker, IStartWindow *startWindow,
    GradebookWindow *gradebook, IPollingToolbar *toolbar, SettingsWidget *settingsWidget,
    QState *parent)
    : QState(parent), m_startWindow(startWindow), m_gradebook(gradebook)
{
}

void StateGradebookWinShown::onEntry(QEvent *event)
{
    QState::onEntry(event);
    if (QWidget *start = m_startWindow ? m_startWindow->startWindow() : nullptr) {
        start->setProperty("visible", false);
        start->setVisible(false);
    }
    if (m_gradebook) {
        m_gradebook->setProperty("displayWin", true);
        m_gradebook->setVisible(true);
    }
}
