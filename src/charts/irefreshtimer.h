#pragma once

#include <functional>

// A single-shot timer, so that code which waits can be driven by a test.
class IRefreshTimer
{
public:
    virtual ~IRefreshTimer() = default;
    // Calls the handler once, ms milliseconds from now; restarts a running timer.
    virtual void start(int ms) = 0;
    virtual void stop() = 0;
    virtual bool isActive() const = 0;
    virtual void setTimeoutHandler(std::function<void()> handler) = 0;
};
