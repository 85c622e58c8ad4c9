#include "app/statepollingstopped.h"

#include "app/controller.h"
#include "base/ilcdscreenmessage.h"
#include "app/ipollingtoolbar.h"
#include "foundation/iuserprompt.h"
#include "base/tallyvoxinterface.h"
#include "app/votetimer.h"
#include "charts/statechartshown.h"
#include "session/iscreenshot.h"
#include "session/votesessionstackprocess.h"
#include "settings/tallyvoxsettings.h"

#include <QDebug>

StatePollingStopped::StatePollingStopped(Controller *controller, ILCDScreenMessage *lcd,
                                         IPollingToolbar *toolbar, TallyvoxSettings *settings,
                                         IScreenshot *screenshot, StateChartShown *chart,
                                         VoteSessionStackProcess *process, VoteTimer *timer,
                                         QState *parent)
    : QState(parent), m_controller(controller), m_lcd(lcd), m_toolbar(toolbar),
      m_settings(settings), m_screenshot(screenshot), m_chart(chart), m_process(process),
      m_timer(timer)
{
    // The bases are stopped after this state's entry has returned; the slot
    // stops them only if nothing has stopped them since.
    connect(this, &StatePollingStopped::stopVotes, this, &StatePollingStopped::stopQueued,
            Qt::QueuedConnection);
    connect(&m_check, &BoundedCheck::finished, this, &StatePollingStopped::networkChecked);
}

void StatePollingStopped::pollStarted()
{
    m_running = true;
    m_unrecorded = true;
}

void StatePollingStopped::onEntry(QEvent *event)
{
    QState::onEntry(event);
    if (m_toolbar)
        m_toolbar->setWidgetLayout(IPollingToolbar::LayoutStopped);
    m_stopPending = true;
    emit stopVotes();
    if (m_timer)
        m_timer->stop();
}

void StatePollingStopped::stopQueued()
{
    if (m_stopPending)
        stopBasesNow();
}

void StatePollingStopped::stopBasesNow()
{
    const bool wasRunning = m_running || m_stopPending;
    m_running = false;
    m_stopPending = false;
    if (wasRunning && m_controller)
        m_controller->stopVoteSession();
}

void StatePollingStopped::stopAndRecordPoll()
{
    if (m_running || m_stopPending) {
        stopBasesNow();
        if (m_timer && m_timer->getStatus() == VoteTimer::Started)
            m_timer->stop();
    }
    if (m_unrecorded)
        recordPoll();
}

void StatePollingStopped::onExit(QEvent *event)
{
    QState::onExit(event);
    const bool recordsNow = m_unrecorded;
    // Left before the queued stop ran (the base was lost at once): the bases
    // are stopped before the poll is recorded, so no vote comes after it.
    stopAndRecordPoll();
    if (recordsNow)
        checkWebVotes();
}

void StatePollingStopped::recordPoll()
{
    m_unrecorded = false;
    if (m_screenshot)
        m_screenshot->takeScreenshotChartWindow(m_chart ? m_chart->ptrToChart() : nullptr);
    if (m_process)
        m_process->storeData(LegacyCsvFile, QString());
    if (m_lcd)
        m_lcd->stopTimer();
    if (m_chart)
        m_chart->setPolling(false);
    if (m_toolbar)
        m_toolbar->setWidgetLayout(IPollingToolbar::LayoutReady);
}

void StatePollingStopped::checkWebVotes()
{
    // Only web-voting courses whose setting asks for the check: the check is a
    // network request and its only use is the warning.
    if (!m_controller || !m_settings || !m_controller->getWebCourseEnabled()
        || !m_settings->getNetworkCheckDuringPolling())
        return;
    if (m_controller->getWebBasePingFailed()) {
        warnWebVotesLost();
        return;
    }
    std::function<bool()> check = m_networkCheck ? m_networkCheck : webBaseCheck();
    if (!m_check.start(std::move(check), NetworkCheckDeadlineMs))
        qDebug() << "StatePollingStopped: the previous network check still runs; none started";
}

std::function<bool()> StatePollingStopped::webBaseCheck() const
{
    TallyvoxInterface *webBase = nullptr;
    const QMap<int, TallyvoxInterface *> bases = m_controller->getBases();
    for (TallyvoxInterface *base : bases) {
        if (base->getBaseKind() == BaseKindWeb) {
            webBase = base;
            break;
        }
    }
    if (!webBase)
        return [] { return true; };
    const QString course = m_settings->getCourseName();
    // The web base's ping only reads its own state and serialises its
    // requests, so it may run on the worker; the same three tries as the
    // Controller's check.
    return [webBase, course]() {
        for (unsigned attempt = 0; attempt < Controller::NetworkTries; ++attempt) {
            if (webBase->checkNetworkConnectionWithMobivoxServer(course, false))
                return true;
        }
        return false;
    };
}

void StatePollingStopped::networkChecked(bool passed)
{
    if (!passed)
        warnWebVotesLost();
}

void StatePollingStopped::warnWebVotesLost()
{
    IUserPrompt::Box box;
    box.icon = IUserPrompt::Warning;
    box.parent = m_toolbar ? m_toolbar->toolbarWindow() : nullptr;
    box.sheet = true;
    box.text = tr("Mobivox Network Connection Error");
    box.informativeText =
        tr("A network connection error occurred during polling for this question and some "
           "Mobivox votes may have been lost. Check your connection and re-poll this question "
           "if you have students using Mobivox.");
    box.buttons = {{tr("OK"), IUserPrompt::AcceptRole, IUserPrompt::Ok}};
    UserPrompt::instance()->askBox(box);
}
