#pragma once

#include <chrono>

// Where the base stack reads the time when it measures intervals. Monotonic,
// so a step of the system clock never changes a measured interval.
class IMonotonicClock
{
public:
    virtual ~IMonotonicClock() = default;
    virtual std::chrono::steady_clock::time_point now() const = 0;
};

class SteadyClock : public IMonotonicClock
{
public:
    std::chrono::steady_clock::time_point now() const override
    {
        return std::chrono::steady_clock::now();
    }
};
