#ifndef WEBBASEMANAGEMENT_H
#define WEBBASEMANAGEMENT_H

#include "base/ibasemanagement.h"

// The web base's connection keeper: turns the watchdog's and the facade's
// reports into events of the web base's events sink. Any thread; the sink only
// posts Qt signals.
class WebBaseManagement : public IBaseManagement
{
public:
    explicit WebBaseManagement(IBaseManagementEvents* events);

    void blockUntilBaseConnected() override;
    // Service unreachable: connected := false and a disconnected event.
    void baseNotPluggedIn() override;
    // Service answers: connected := true, then the opening and open events.
    void basePluggedIn() override;
    void baseOpening() override;
    void baseIsOpen() override;
    // Under the disconnect mutex: connected := false and a disconnected event.
    void baseDisconnected() override;
    void basePingFailed() override;
    void baseFirmwareVersionReceived(int versionHigh, int versionLow) override;
    void baseCurrentFrequencyReceived(int freq1, int freq2) override;
    void baseCurrentStatusReceived(int byte2, int byte3, int byte4, int byte5, int byte6,
                                   int byte7) override;
    void baseFixedFrequencyReceived(int fixedFreq) override;
    void baseSendBasebandPacketAckReceived() override;
    void baseRFMicroFirmwareDataRecordAckReceived() override;
    void instructorRemoteCommandReceived(std::string remoteId, std::string key) override;
    void frequenceFree() override;
    void frequenceOccupied(std::string frequencies) override;
};

#endif // WEBBASEMANAGEMENT_H
