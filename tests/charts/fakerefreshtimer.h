#pragma once

#include "charts/irefreshtimer.h"

// A timer that fires only when the test says so.
class FakeRefreshTimer : public IRefreshTimer
{
public:
    void start(int ms) override
    {
        active = true;
        lastInterval = ms;
        ++starts;
    }
    void stop() override { active = false; }
    bool isActive() const override { return active; }
    void setTimeoutHandler(std::function<void()> handler) override { m_handler = std::move(handler); }

    // The interval ends: a single-shot timer stops before it calls back.
    void fire()
    {
        if (!active)
            return;
        active = false;
        if (m_handler)
            m_handler();
    }

    bool active = false;
    int lastInterval = -1;
    int starts = 0;

private:
    std::function<void()> m_handler;
};
