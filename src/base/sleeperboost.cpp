/*
 * Turns four named pauses of 10 ms, 40 ms, 100 ms and 1 s into calls of sleep(), which converts a
 * value and a unit letter to microseconds and blocks until that much time has passed.
 */
#include "base/sleeperboost.h"

#include <chrono>
#include <cstdint>
#include <thread>

SleeperBoost::SleeperBoost()
    : m_shortMs(10), m_midMs(40), m_longMs(100), m_veryLongSeconds(1)
{
}

void SleeperBoost::shortSleep() { sleep(m_shortMs, 'm'); }
void SleeperBoost::midSleep() { sleep(m_midMs, 'm'); }
void SleeperBoost::longSleep() { sleep(m_longMs, 'm'); }
void SleeperBoost::veryLongSleep() { sleep(m_veryLongSeconds, 's'); }

void SleeperBoost::sleep(unsigned long value, unsigned char unit)
{
    std::chrono::microseconds duration(0);
    switch (unit) {
    case 'm':
        duration = std::chrono::milliseconds(value);
        break;
    case 's':
        duration = std::chrono::seconds(static_cast<std::int32_t>(value));
        break;
    case 'u':
        duration = std::chrono::microseconds(value);
        break;
    default:
        // An unknown unit returns at once, without a pause.
        return;
    }
    std::this_thread::sleep_until(std::chrono::steady_clock::now() + duration);
}
