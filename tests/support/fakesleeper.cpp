/*
 * Turns each pause into a log entry and a step of fake time. The named pauses of the header all
 * come through sleep(), and one mutex guards both the log and the time.
 */
#include "support/fakesleeper.h"

void FakeSleeper::sleep(unsigned long value, unsigned char unit)
{
    const Call call{ value, unit };
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_calls.push_back(call);
        // Pausing 40 'm' moves the time by 40000 microseconds; an unknown unit is recorded but
        // moves nothing.
        switch (unit) {
        case 'm': m_now += std::chrono::milliseconds(value); break;
        case 's': m_now += std::chrono::seconds(value); break;
        case 'u': m_now += std::chrono::microseconds(value); break;
        default: break;
        }
    }
    // Runs after the lock is released, so the callback can block or call calls(), count() and
    // now() without a deadlock.
    if (onSleep)
        onSleep(call);
}

std::vector<FakeSleeper::Call> FakeSleeper::calls() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_calls;
}

int FakeSleeper::count(unsigned long value, unsigned char unit) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    int n = 0;
    // Value and unit must both match: a pause of 1 's' does not count as 1000 'm'.
    for (const Call &call : m_calls)
        n += call.value == value && call.unit == unit ? 1 : 0;
    return n;
}

std::chrono::microseconds FakeSleeper::now() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_now;
}

void FakeSleeper::reset()
{
    // Clears the log and the time together; onSleep stays set.
    std::lock_guard<std::mutex> lock(m_mutex);
    m_calls.clear();
    m_now = std::chrono::microseconds(0);
}
