/*
 * Lets the running timer stand for the current interval: a request either fires at once or only
 * sets a flag, which the timeout turns into the next refresh.
 */
#include "charts/refreshcoalescer.h"

#include "charts/qtrefreshtimer.h"

RefreshCoalescer::RefreshCoalescer(std::function<void()> refresh, IRefreshTimer *timer,
                                   int intervalMs)
    : m_refresh(std::move(refresh)), m_intervalMs(intervalMs)
{
    setTimer(timer);
}

RefreshCoalescer::~RefreshCoalescer()
{
    m_timer->stop();
    m_timer->setTimeoutHandler(nullptr);
}

void RefreshCoalescer::setTimer(IRefreshTimer *timer)
{
    if (m_timer) {
        m_timer->stop();
        m_timer->setTimeoutHandler(nullptr);
    }
    if (timer) {
        m_timer = timer;
    } else {
        if (!m_ownTimer)
            m_ownTimer.reset(new QtRefreshTimer);
        m_timer = m_ownTimer.get();
    }
    m_timer->setTimeoutHandler([this]() { intervalEnded(); });
    m_pending = false;
}

void RefreshCoalescer::request()
{
    if (m_timer->isActive()) {
        m_pending = true; // shown when the interval ends
        return;
    }
    fire();
}

void RefreshCoalescer::intervalEnded()
{
    if (m_pending)
        fire();
}

void RefreshCoalescer::fire()
{
    // Flag and timer are set before the callback runs, so a request made from inside the refresh
    // waits for the interval's end instead of recursing. At 100 ms, requests at 0, 30 and 60 give
    // refreshes at 0 and 100.
    m_pending = false;
    m_timer->start(m_intervalMs);
    if (m_refresh)
        m_refresh();
}
