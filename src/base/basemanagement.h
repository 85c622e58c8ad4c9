#pragma once

#include "base/ibasemanagement.h"
#include "base/imonotonicclock.h"

#include <chrono>
#include <optional>

// The USB base's connection state and the instructor remote's keys.
//
// Threads: the connect thread calls baseNotPluggedIn/basePluggedIn/
// baseOpening/baseIsOpen/isConnected; the reader thread
// blockUntilBaseConnected/baseDisconnected; the parser thread the report
// callbacks and instructorRemoteCommandReceived (the key memory is touched by
// that thread only). Events are raised while a mutex is held: the sink must
// only post.
class BaseManagement : public IBaseManagement
{
public:
    // clock: where key times are read; null uses the steady clock.
    explicit BaseManagement(IBaseManagementEvents *events, const IMonotonicClock *clock = nullptr);

    void blockUntilBaseConnected() override;
    void baseNotPluggedIn() override;
    void basePluggedIn() override;
    void baseOpening() override;
    void baseIsOpen() override;
    void baseDisconnected() override;
    void basePingFailed() override;
    void baseFirmwareVersionReceived(int versionHigh, int versionLow) override;
    void baseCurrentFrequencyReceived(int freq1, int freq2) override;
    void baseCurrentStatusReceived(int byte2, int byte3, int byte4, int byte5, int byte6,
                                   int byte7) override;
    void baseFixedFrequencyReceived(int fixedFreq) override;
    void baseSendBasebandPacketAckReceived() override;
    void baseRFMicroFirmwareDataRecordAckReceived() override;
    // Passes the texts on, then raises one command event unless the same key
    // was accepted less than 250 ms ago.
    void instructorRemoteCommandReceived(std::string remoteId, std::string key) override;
    void frequenceFree() override;
    void frequenceOccupied(std::string frequencies) override;
    void releaseBlockedThreads() override;

    static constexpr std::chrono::milliseconds kRepeatWindow{250};

private:
    void raiseCommand(const std::string &key);

    SteadyClock m_steadyClock;
    const IMonotonicClock *m_clock;
    std::optional<std::chrono::steady_clock::time_point> m_lastKeyTime;
    std::string m_lastKey;
    std::mutex m_connectMutex;
    std::condition_variable m_connectCondition;
    bool m_released = false; // guarded by m_connectMutex
};
