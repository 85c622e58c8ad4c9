#pragma once

#include <string>

class IVoteSessionMutators;

// The USB base-station driver as the vote source sees it. Every operation is
// called on the Qt main thread; commands only queue output reports, the
// base's answers arrive later as base events.
class ITallyvoxAPI
{
public:
    virtual ~ITallyvoxAPI() = default;

    // Forgets the current poll.
    virtual void reInit() = 0;
    // Starts the five base threads (once).
    virtual void run() = 0;
    // Stops and joins them; never from one of them.
    virtual void stop() = 0;
    virtual bool startVotes(IVoteSessionMutators *poll, const int &baseId) = 0;
    virtual bool stopVotes() = 0;
    virtual bool startCaptureBaseCode(IVoteSessionMutators *poll, const int &baseId) = 0;
    virtual bool stopCaptureBaseCode() = 0;
    // line 1: upper line, 2: lower line.
    virtual void printToScreenDevice(const std::string &text, const int &line) = 0;
    virtual bool setInstructorRemoteId(std::string remoteId) = 0;
    virtual bool setWelcomeMessage(std::string text) = 0;
    virtual bool changeFrequencies(unsigned char code1, unsigned char code2, std::string instructorId) = 0;
    virtual bool setFixedFrequencies(unsigned char code1, unsigned char code2) = 0;
    virtual bool setEnableFixedFrequencies(bool enable) = 0;
    virtual bool soundFrequencies(unsigned int count, unsigned char code1, unsigned char code2) = 0;
    virtual bool setRFMicroFirmwareCRC(unsigned char byte1, unsigned char byte2, bool flag) = 0;
    virtual bool setRFMicroFirmwareDataRecord(unsigned char byte1, unsigned char byte2, unsigned char *data,
                                              int length, bool flag) = 0;
    virtual bool startRFMicroFirmwareDownload(bool flag) = 0;
    virtual bool endRFMicroFirmwareDownload(bool flag) = 0;
    virtual bool startUSBMicroFirmwareUpdate(unsigned char byte1, unsigned char byte2, unsigned char byte3,
                                             bool flag) = 0;
    virtual bool setUSBMicroFirmwareUpdate(unsigned char *data, int length, bool flag) = 0;
    virtual bool endUSBMicroFirmwareUpdate(unsigned char byte1, unsigned char byte2, unsigned char byte3,
                                           bool flag) = 0;
    virtual bool sendQueryBaseFirmwareVersionRequest() = 0;
    virtual bool sendQueryBaseFixedFrequencyRequest() = 0;
    virtual bool sendQueryBaseStatusRequest() = 0;
    virtual bool sendQueryBaseBootloaderModeWithOriginalInterfaceRequest() = 0;
    virtual void startLogin(std::string instructorId) = 0;
    // Stops the radio and shows "Tallyvox System" / "    USB Base    ".
    virtual void stopRFActivity() = 0;
    virtual unsigned int getBaseFirmwareVersion() = 0;
    // Pause and resume the reader thread (firmware flashing).
    virtual void stopDeviceReaderLoop() = 0;
    virtual void startDeviceReaderLoop() = 0;
    // One report on the calling thread while the reader is paused; at most
    // length bytes are written.
    virtual void readDeviceOnce(unsigned char *buffer, int length) = 0;
};
