#pragma once

#include "base/iprotocol.h"
#include "base/isettingsapi.h"
#include "base/isleeper.h"
#include "base/ispecificationcollection.h"

#include <vector>

// The USB base's operations as raw output reports through the command table.
// Holds no state and no lock; ordering comes from the writer's queue, so the
// reports of one operation are contiguous only when no other thread queues
// in between. Nothing owned.
class ProtocolTallyvox : public IProtocol
{
public:
    ProtocolTallyvox(ISleeper *sleeper, ISpecificationCollection *commands, ISettingsAPI *settings);

    bool pingBasePlug() override;
    // Connect thread: opens the transport, waits up to 500 x 40 ms for it,
    // then queues 0x12 0x16 0x13 0x14 0x2E 0x32 0x15 0x17.
    bool openBase() override;
    bool closeBase() override;
    bool resetBase() override;
    bool isDeviceConnectedAndReady() override;
    bool waitForDeviceConnectedAndReady() override;
    bool readDeviceTimeOut(unsigned char *buffer, int length, TallyvoxEventData *eventData,
                           bool *eventFlag, int timeoutMs) override;
    bool setFrequencies(unsigned char first, unsigned char second, bool flag) override;
    bool setFixedFrequencies(unsigned char first, unsigned char second, bool flag) override;
    bool setEnableFixedFrequencies(bool enable) override;
    bool soundFrequencies(unsigned char first, unsigned char second, unsigned int duration) override;
    // The firmware operations return only once their report (and everything
    // queued before it) has been written and paused for.
    bool setRFMicroFirmwareCRC(unsigned char byte1, unsigned char byte2, bool flag) override;
    bool setRFMicroFirmwareDataRecord(unsigned char byte1, unsigned char byte2,
                                      const unsigned char *data, int length, bool flag) override;
    bool startRFMicroFirmwareDownload(bool flag) override;
    bool endRFMicroFirmwareDownload(bool flag) override;
    bool startUSBMicroFirmwareUpdate(unsigned char byte1, unsigned char byte2, unsigned char byte3,
                                     bool flag) override;
    bool setUSBMicroFirmwareDataBlock(const unsigned char *data, int length, bool flag) override;
    bool endUSBMicroFirmwareUpdate(unsigned char byte1, unsigned char byte2, unsigned char byte3,
                                   bool flag) override;
    bool sendQueryBaseFirmwareVersionRequest() override;
    bool sendQueryBaseFixedFrequencyRequest() override;
    bool sendQueryBaseStatusRequest() override;
    bool sendQueryBaseBootloaderModeWithOriginalInterfaceRequest() override;
    bool startVotes(IVoteConstants::VoteMode mode) override;
    bool prepareStopVotes() override;
    bool stopVotes() override;
    bool startLogin(const std::string &instructorRemoteId) override;
    bool stopLogin() override;
    bool getBaseFirmwareVersion(unsigned int &version) override;
    bool PrintToScreenDevice(const std::string &text, std::uint16_t line) override;
    bool setSmartInstructorRemoteId(const std::string &id) override;
    bool setWelcomeMessage(const std::string &text) override;
    bool setInstructorRemoteId(const std::string &id) override;
    bool getInstructorRemoteId() override;
    bool clearInstructorRemoteId() override;
    bool stopRFActivity() override;
    bool queryBaseFirmwareVersion() override;
    bool clearBaseStatusInfo() override;
    bool setEnabledCapabilities();

    static constexpr bool m_bUsingNewUSBSDK = false;
    static constexpr int kReadyTries = 500;

    // True when the first 8 characters are hex digits and the fourth byte is
    // the XOR of the first three; bytes receives the 4 bytes.
    static bool decodeRemoteId(const std::string &id, unsigned char bytes[4]);
    static bool isFrequencyLetter(unsigned char letter) { return letter >= 'A' && letter <= 'D'; }

private:
    IHID *transport() const { return m_commands->transport(); }
    bool send(int value);
    bool send(int value, std::vector<unsigned char> payload);
    bool sendAndWaitForWriter(int value, std::vector<unsigned char> payload);

    ISleeper *m_sleeper;
    ISpecificationCollection *m_commands;
    ISettingsAPI *m_settings;
};
