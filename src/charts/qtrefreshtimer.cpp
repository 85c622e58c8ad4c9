/*
 * Backs the timer interface with one QTimer, whose timeout is wired once to whichever handler is
 * stored at that moment, so replacing or clearing the handler needs no reconnecting.
 */
#include "charts/qtrefreshtimer.h"

QtRefreshTimer::QtRefreshTimer()
{
    m_timer.setSingleShot(true);
    m_timer.setTimerType(Qt::PreciseTimer);
    QObject::connect(&m_timer, &QTimer::timeout, [this]() {
        if (m_handler)
            m_handler();
    });
}

void QtRefreshTimer::start(int ms)
{
    m_timer.start(ms);
}

void QtRefreshTimer::stop()
{
    m_timer.stop();
}

bool QtRefreshTimer::isActive() const
{
    return m_timer.isActive();
}

void QtRefreshTimer::setTimeoutHandler(std::function<void()> handler)
{
    m_handler = std::move(handler);
}
