#pragma once

#include <QString>

// The running poll's clock as the base display shows it. Main thread only.
class IPollClock
{
public:
    virtual ~IPollClock() = default;

    // "MM:SS".
    virtual QString getTimeString() const = 0;
};
