#pragma once

#include "base/isleeper.h"

// The real sleeper: blocks the calling thread until a deadline on the
// monotonic clock, so a change of the system time never shortens or stretches
// a pause.
class SleeperBoost : public ISleeper
{
public:
    SleeperBoost();

    void shortSleep() override;
    void midSleep() override;
    void longSleep() override;
    void veryLongSleep() override;
    void sleep(unsigned long value, unsigned char unit) override;

private:
    const unsigned long m_shortMs;
    const unsigned long m_midMs;
    const unsigned long m_longMs;
    const unsigned long m_veryLongSeconds;
};
