#pragma once

// The base display's text while a poll runs, refreshed every second.
class ILCDScreenMessage
{
public:
    virtual ~ILCDScreenMessage() = default;

    virtual void startTimer() = 0;
    virtual void stopTimer() = 0;
};
