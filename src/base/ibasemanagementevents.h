#pragma once

#include <string>

// How a base reports what happens to it. Called on the base's own threads
// (USB: connect, reader and parser threads; web: its threads); an
// implementation must only post and never block or take the caller's locks.
class IBaseManagementEvents
{
public:
    virtual ~IBaseManagementEvents() = default;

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
    virtual void frequenciesAreFree() = 0;
    virtual void frequenciesAreOccupied() = 0;
    virtual void instructorRemoteCommandReceived(std::string remoteId, std::string key) = 0;
    virtual void instructorRemoteCommandStartStopSelect() = 0;
    virtual void instructorRemoteCommandShowResults() = 0;
    virtual void instructorRemoteCommandNext() = 0;
    virtual void instructorRemoteCommandPrev() = 0;
    virtual void instructorRemoteCommandSelectAnswer() = 0;
    virtual void instructorRemoteCommandLeft() = 0;
    virtual void instructorRemoteCommandRight() = 0;
    virtual void instructorRemoteCommandUp() = 0;
    virtual void instructorRemoteCommandDown() = 0;
    virtual void instructorRemoteCommandPrevBis() = 0;
    virtual void instructorRemoteCommandNextBis() = 0;
    virtual void instructorRemoteCommandUnrecognized() = 0;
    virtual void instructorRemoteCommandPressedTwice() = 0;
};
