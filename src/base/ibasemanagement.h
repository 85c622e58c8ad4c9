#pragma once

#include "base/ibasemanagementevents.h"

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <string>

// A base's connection keeper: the connected flag, the condition signalled
// when the base is gone, and the forwarding of base events to the events sink.
class IBaseManagement
{
public:
    explicit IBaseManagement(IBaseManagementEvents *events) : m_events(events) {}
    virtual ~IBaseManagement() = default;

    virtual void blockUntilBaseConnected() = 0;
    virtual void baseNotPluggedIn() = 0;
    virtual void basePluggedIn() = 0;
    virtual void baseOpening() = 0;
    virtual void baseIsOpen() = 0;
    virtual void baseDisconnected() = 0;
    virtual void basePingFailed() = 0;
    virtual void baseFirmwareVersionReceived(int versionHigh, int versionLow) = 0;
    virtual void baseCurrentFrequencyReceived(int freq1, int freq2) = 0;
    virtual void baseCurrentStatusReceived(int byte2, int byte3, int byte4, int byte5, int byte6,
                                           int byte7) = 0;
    virtual void baseFixedFrequencyReceived(int fixedFreq) = 0;
    virtual void baseSendBasebandPacketAckReceived() = 0;
    virtual void baseRFMicroFirmwareDataRecordAckReceived() = 0;
    bool isConnected() const { return m_connected.load(); }
    virtual void instructorRemoteCommandReceived(std::string remoteId, std::string key) = 0;
    virtual void frequenceFree() = 0;
    virtual void frequenceOccupied(std::string frequencies) = 0;
    // Shutdown of the base threads: from now on blockUntilBaseConnected
    // returns at once, and a thread blocked in it is released. Any thread.
    virtual void releaseBlockedThreads() {}

    // The connect thread waits here, under disconnectMutex(), while the base
    // is connected.
    std::mutex &disconnectMutex() { return m_disconnectMutex; }
    std::condition_variable &disconnectCondition() { return m_disconnectCondition; }

protected:
    IBaseManagementEvents *m_events; // not owned
    // Written under two different mutexes and once with none.
    std::atomic<bool> m_connected{false};
    std::mutex m_disconnectMutex;
    std::condition_variable m_disconnectCondition;
};
