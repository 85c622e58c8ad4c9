#pragma once

#include "base/isleeper.h"

#include <chrono>
#include <functional>
#include <mutex>
#include <vector>

// A sleeper that never sleeps: it records each pause and advances a fake
// monotonic time by it. onSleep, when set, runs on the sleeping thread after
// the time has advanced (a test can block there).
class FakeSleeper : public ISleeper
{
public:
    struct Call
    {
        unsigned long value;
        unsigned char unit;
    };

    void shortSleep() override { sleep(10, 'm'); }
    void midSleep() override { sleep(40, 'm'); }
    void longSleep() override { sleep(100, 'm'); }
    void veryLongSleep() override { sleep(1, 's'); }
    void sleep(unsigned long value, unsigned char unit) override;

    std::vector<Call> calls() const;
    int count(unsigned long value, unsigned char unit) const;
    // Fake time passed in all pauses so far.
    std::chrono::microseconds now() const;
    void reset();

    std::function<void(const Call &)> onSleep;

private:
    mutable std::mutex m_mutex;
    std::vector<Call> m_calls;
    std::chrono::microseconds m_now{0};
};
