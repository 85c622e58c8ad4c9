#pragma once

// The connect thread's body: finds the base, opens it, waits until it is gone.
class IConnectBase
{
public:
    virtual ~IConnectBase() = default;

    // Connect thread body; returns after requestStop().
    virtual void connectLoop() = 0;
    virtual void connectOnce() = 0;
    // Blocks while the base is connected.
    virtual void baseIsPresent() = 0;
    virtual bool testBaseIsPresent() = 0;
    virtual void waitForABase() = 0;
    virtual void waitForOpenBase() = 0;
    // Any thread.
    virtual void requestStop() = 0;
};
