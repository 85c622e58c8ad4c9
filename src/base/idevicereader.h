#pragma once

// The reader thread's body: reads the base's input reports and queues them
// for the parser, nothing else.
class IDeviceReader
{
public:
    virtual ~IDeviceReader() = default;

    // One pass of the reader thread.
    virtual void readDevice() = 0;
    // Pause and resume (around firmware flashing). Main thread or the
    // firmware writer's thread.
    virtual void stopReadDeviceLoop() = 0;
    virtual void startReadDeviceLoop() = 0;
    // One report on the caller's thread, while paused; at most length bytes
    // are written to buffer.
    virtual void readDeviceOnce(unsigned char *buffer, int length) = 0;
    // The running pass returns soon and later passes return at once. Any thread.
    virtual void requestStop() = 0;
};
