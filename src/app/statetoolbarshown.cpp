/*
 * Brackets one class session between a state's entry and exit. Entry names the session, opens it
 * through the controller and swaps the start window for the toolbar. Exit finishes an open poll,
 * closes the session, waits for the stack's readers and writes the record, and only then resets
 * the collaborators, so their data is still there for the record. Each collaborator may be null,
 * in which case its steps are skipped.
 */
#include "app/statetoolbarshown.h"

#include "app/controller.h"
#include "app/ipollingtoolbar.h"
#include "app/istartwindow.h"
#include "charts/statechartshown.h"
#include "registration/iloanclicker.h"
#include "session/iscreenshot.h"
#include "session/ivotesessionstack.h"
#include "session/votesessionstackexporter.h"
#include "session/votesessionstackprocess.h"
#include "settings/ui/settingswidget.h"
#include "settings/tallyvoxsettings.h"

#include <QWidget>

StateToolBarShown::StateToolBarShown(TallyvoxSettings *settings, Controller *controller,
                                     IVoteSessionStack *stack, VoteSessionStackProcess *process,
                                     VoteSessionStackExporter *exporter, IScreenshot *screenshot,
                                     StateChartShown *chart, ILoanClicker *loanClicker,
                                     IStartWindow *startWindow, IPollingToolbar *toolbar,
                                     SettingsWidget *settingsWidget, QState *parent)
    : QState(parent), m_settings(settings), m_controller(controller), m_stack(stack),
      m_process(process), m_exporter(exporter), m_screenshot(screenshot), m_chart(chart),
      m_loanClicker(loanClicker), m_startWindow(startWindow), m_toolbar(toolbar),
      m_settingsWidget(settingsWidget)
{
}

void StateToolBarShown::onEntry(QEvent *event)
{
    QState::onEntry(event);
    // A resumed session arrives with its polls and keeps the name of its
    // record; a new one is named now, at its start.
    if (m_settings && (!m_stack || m_stack->getLastVoteSessionID() == 0))
        m_settings->startNewSessionName();
    if (m_toolbar) {
        // Long answers need a web course as well as the setting; with the controller or the
        // settings missing, the menu is updated with false.
        const bool longAnswer = m_controller && m_controller->getWebCourseEnabled() && m_settings
                                && m_settings->getLongAnswerPolling();
        m_toolbar->updateVoteModeMenu(longAnswer);
    }
    if (m_controller)
        m_controller->openSession();
    if (m_stack)
        m_stack->setloadRegisteredRemotes();
    if (m_settingsWidget)
        m_settingsWidget->updateLMSModel();
    QWidget *toolbarWindow = m_toolbar ? m_toolbar->toolbarWindow() : nullptr;
    if (m_toolbar)
        m_toolbar->setDefaultSizeAndPosition();
    // Set before the window is made visible below, so code that runs on showing it already reads
    // true.
    if (toolbarWindow)
        toolbarWindow->setProperty("displayWin", true);
    if (QWidget *start = m_startWindow ? m_startWindow->startWindow() : nullptr) {
        start->setProperty("visible", false);
        start->setVisible(false);
    }
    if (toolbarWindow)
        toolbarWindow->setVisible(true);
    if (m_loanClicker)
        m_loanClicker->setToolBarShownState(true);
    if (m_chart)
        m_chart->buildSoon();
}

void StateToolBarShown::onExit(QEvent *event)
{
    QState::onExit(event);
    // Must come before the closing layout below: recording a poll in StatePollingStopped ends by
    // setting LayoutReady, which would otherwise replace LayoutClosing.
    if (m_finishPoll)
        m_finishPoll();
    if (m_toolbar)
        m_toolbar->setWidgetLayout(IPollingToolbar::LayoutClosing);
    if (m_loanClicker)
        m_loanClicker->setToolBarShownState(false);
    if (m_controller)
        m_controller->closeSession();
    // Bounded: a reader that never lets go is logged, not waited for.
    if (m_stack)
        m_stack->waitUnusage();
    if (m_toolbar)
        m_toolbar->windowClosing();
    // The chart pointer is fetched while the chart still holds this session; m_chart->reInit()
    // follows further down.
    if (m_screenshot)
        m_screenshot->takeScreenshotChartWindow(m_chart ? m_chart->ptrToChart() : nullptr);
    // The class session's last record is on disk before another session
    // can start, resume or read it.
    if (m_exporter) {
        m_exporter->exportData(XmlRecordFile, QString());
        m_exporter->waitForWrites();
    }
    if (m_controller)
        m_controller->reInitiate();
    if (m_stack)
        m_stack->reInit();
    if (m_chart)
        m_chart->reInit();
    if (m_process)
        m_process->reInit();
    if (m_settings) {
        // Saved before the reset, so the file gets the values of the session that is ending, not
        // the reset ones.
        m_settings->saveToDisk();
        m_settings->reInit();
    }
    if (m_toolbar)
        m_toolbar->reInit();
    emit closeChartRequest();
    if (m_startWindow)
        m_startWindow->disableResultsChartShowHideAction();
}
