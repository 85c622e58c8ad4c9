/*
 * Hands out a stored time that advance() moves, under one mutex, so a test can step it while other
 * threads read it.
 */
#pragma once

#include "base/imonotonicclock.h"

#include <mutex>

// A monotonic clock that moves only when told.
class FakeMonotonicClock : public IMonotonicClock
{
public:
    std::chrono::steady_clock::time_point now() const override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_now;
    }
    void advance(std::chrono::steady_clock::duration step)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_now += step;
    }

private:
    mutable std::mutex m_mutex;
    // Starts well above the clock's epoch, so subtracting a timeout shorter than 1000 hours still
    // gives a positive time.
    std::chrono::steady_clock::time_point m_now{std::chrono::hours(1000)};
};
