#pragma once

// Pauses of the base threads. Tests pass a recording sleeper, so nothing in
// the base stack waits for real unless it is given a SleeperBoost.
class ISleeper
{
public:
    virtual ~ISleeper() = default;

    virtual void shortSleep() = 0;    // 10 ms
    virtual void midSleep() = 0;      // 40 ms
    virtual void longSleep() = 0;     // 100 ms
    virtual void veryLongSleep() = 0; // 1 s
    // unit 'm' milliseconds, 's' seconds, 'u' microseconds; any other unit
    // returns at once.
    virtual void sleep(unsigned long value, unsigned char unit) = 0;
};
