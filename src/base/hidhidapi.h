#pragma once

#include "base/ihid.h"
#include "base/ihidport.h"
#include "base/isleeper.h"
#include "base/sleeperboost.h"
#include "base/stationenumeration.h"

#include <array>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>

// The base as a raw HID device.
//
// The kernel keeps only a few dozen unread reports per hidraw device, far
// fewer than a class answering at once produces, so while the device is open
// a pump thread of this transport reads it continuously into a queue of up to
// setReportBufferPageSize reports (8192 at most; beyond that the oldest
// unread report is dropped). getInputReportTimeOut takes from that queue.
//
// Threads: the connect thread calls isDeviceConnected/init/close/
// setReportBufferPageSize; the reader thread getInputReportTimeOut; the writer
// thread sendOutputReport. Writes are serialised by the write mutex.
class HIDHIDAPI : public IHID
{
public:
    using Enumerator = TallyvoxStationNode *(*)();

    explicit HIDHIDAPI(DeviceIDHID *deviceId);
    // For tests: the port, the sleeper of the write pause and the station
    // enumeration are injected (none owned).
    HIDHIDAPI(DeviceIDHID *deviceId, IHidPort *port, ISleeper *sleeper, Enumerator enumerate);
    ~HIDHIDAPI() override;

    bool isDeviceConnected(bool &connected) override;
    bool init() override;
    bool close() override;
    bool deviceIsReady() override;
    bool setNonBlocking() override;
    bool getInputReport(unsigned char *buffer) override;
    bool getInputReportTimeOut(unsigned char *buffer, int length, TallyvoxEventData *eventData,
                               bool *eventFlag, int timeoutMs) override;
    bool sendOutputReport(unsigned char *report) override;
    bool setReportBufferPageSize(unsigned long depth) override;
    bool getReportBufferPageSize(unsigned long **depth) override;
    unsigned long maxReportBufferPageSize() const override { return kMaxInputQueueDepth; }

    // True only while a timed read waits for a report.
    bool isReadInProgress() const { return m_readInProgress.load(); }
    // The station descriptor the last successful detection found.
    TallyvoxStationDesc lastStationDescriptor() const;

    static constexpr unsigned long kMaxInputQueueDepth = 8192;
    static constexpr int kReportLength = 64;

private:
    using Report = std::array<unsigned char, kReportLength>;

    void startPump();
    void stopPump();
    void pump();
    bool takeReport(unsigned char *buffer);

    std::unique_ptr<IHidPort> m_ownedPort;
    std::unique_ptr<SleeperBoost> m_ownedSleeper;
    IHidPort *m_port;
    ISleeper *m_sleeper;
    Enumerator m_enumerate;

    std::atomic<bool> m_open{false};
    std::atomic<bool> m_readInProgress{false};
    mutable std::mutex m_stationMutex;
    TallyvoxStationDesc m_station{};

    // Input queue filled by the pump thread.
    std::mutex m_inputMutex;
    std::condition_variable m_inputCondition;
    std::deque<Report> m_input;
    unsigned long m_inputDepth = kMaxInputQueueDepth;
    bool m_deviceFailed = false;
    std::atomic<bool> m_stopPump{false};
    std::thread m_pump;

    std::mutex m_writeMutex;
};
