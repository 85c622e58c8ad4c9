#pragma once

#include "charts/irefreshtimer.h"

#include <QTimer>

// The real single-shot timer. Lives on the thread that uses it (the GUI thread).
class QtRefreshTimer : public IRefreshTimer
{
public:
    QtRefreshTimer();
    void start(int ms) override;
    void stop() override;
    bool isActive() const override;
    void setTimeoutHandler(std::function<void()> handler) override;

private:
    QTimer m_timer;
    std::function<void()> m_handler;
};
