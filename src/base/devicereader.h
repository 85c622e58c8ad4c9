#pragma once

#include "base/idevicereader.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>

class IBaseDataEvents;
class IBaseManagement;
class IProtocol;
class IRawData;
class TallyvoxSettings;

// The reader thread's body. It only reads, copies, stamps and queues: the
// kernel keeps few unread reports per device, so every report must leave the
// device at once; decoding is the parser's job. The queue is unbounded, so
// the reader never waits for the parser.
//
// Threads: readDevice on the reader thread; the pause and readDeviceOnce on
// the main thread or the firmware writer's thread; requestStop on any.
class DeviceReader : public IDeviceReader
{
public:
    // Nothing owned; settings is not read (the reader needs no setting).
    DeviceReader(IProtocol *protocol, IBaseDataEvents *dataEvents, IBaseManagement *management,
                 IRawData *queue, TallyvoxSettings *settings);

    // Waits for a connected base, then reads and queues every report whose
    // bytes 0 and 1 are not zero until a read fails (the base is then reported
    // disconnected), the reader is paused or stopped. While paused, waits up
    // to 10 s for a resume instead.
    void readDevice() override;
    void stopReadDeviceLoop() override;
    void startReadDeviceLoop() override;
    // Reads one report (50 ms time-out) into a 64-byte buffer of its own and
    // copies at most length bytes of it; buffer gets length bytes, zero where
    // nothing was read.
    void readDeviceOnce(unsigned char *buffer, int length) override;
    void requestStop() override;

    bool isPaused() const { return m_paused.load(); }

    static constexpr int kReportLength = 64;
    static constexpr int kReadTimeoutMs = 1000;
    static constexpr int kReadOnceTimeoutMs = 50;
    static constexpr std::chrono::seconds kPausedWait{10};

private:
    IProtocol *m_protocol;
    IBaseDataEvents *m_dataEvents;
    IBaseManagement *m_management;
    IRawData *m_queue;
    std::atomic<bool> m_paused{false};
    std::atomic<bool> m_stop{false};
    // Wakes a paused pass on resume or stop.
    std::mutex m_pauseMutex;
    std::condition_variable m_pauseCondition;
};
