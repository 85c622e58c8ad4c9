/*
 * Gives callers one abstract call for each request they can make of a base, from polls, login and
 * display text to radio settings and firmware transfer, so that they depend on no framing or
 * queueing code. It holds no state and no code of its own, and a class must override every pure
 * virtual method before it can be instantiated. Raw byte arguments come as a pointer with a
 * separate length, and text comes as std::string.
 */
#pragma once

#include "base/tallyvoxdriverutils.h"
#include "session/ivoteconstants.h"

#include <cstdint>
#include <string>

// The vocabulary of a base. Every operation only queues output reports (true:
// all of its reports were queued); the base's answers arrive later as input
// reports. Runs on the caller's thread.
class IProtocol
{
public:
    // Being virtual, it lets an implementation be deleted through an IProtocol pointer with its
    // own destructor run.
    virtual ~IProtocol() = default;

    virtual bool pingBasePlug() = 0;
    virtual bool openBase() = 0;
    virtual bool closeBase() = 0;
    virtual bool resetBase() = 0;
    virtual bool isDeviceConnectedAndReady() = 0;
    virtual bool waitForDeviceConnectedAndReady() = 0;
    // The pointer carries no size, so length must not exceed the bytes the caller owns at buffer.
    virtual bool readDeviceTimeOut(unsigned char *buffer, int length, TallyvoxEventData *eventData,
                                   bool *eventFlag, int timeoutMs) = 0;
    virtual bool setFrequencies(unsigned char first, unsigned char second, bool flag) = 0;
    virtual bool setFixedFrequencies(unsigned char first, unsigned char second, bool flag) = 0;
    virtual bool setEnableFixedFrequencies(bool enable) = 0;
    virtual bool soundFrequencies(unsigned char first, unsigned char second, unsigned int duration) = 0;
    virtual bool setRFMicroFirmwareCRC(unsigned char byte1, unsigned char byte2, bool flag) = 0;
    // data is read-only to the implementation, and length must match what the caller really holds
    // there.
    virtual bool setRFMicroFirmwareDataRecord(unsigned char byte1, unsigned char byte2,
                                              const unsigned char *data, int length, bool flag) = 0;
    virtual bool startRFMicroFirmwareDownload(bool flag) = 0;
    virtual bool endRFMicroFirmwareDownload(bool flag) = 0;
    virtual bool startUSBMicroFirmwareUpdate(unsigned char byte1, unsigned char byte2,
                                             unsigned char byte3, bool flag) = 0;
    virtual bool setUSBMicroFirmwareDataBlock(const unsigned char *data, int length, bool flag) = 0;
    virtual bool endUSBMicroFirmwareUpdate(unsigned char byte1, unsigned char byte2,
                                           unsigned char byte3, bool flag) = 0;
    virtual bool sendQueryBaseFirmwareVersionRequest() = 0;
    virtual bool sendQueryBaseFixedFrequencyRequest() = 0;
    virtual bool sendQueryBaseStatusRequest() = 0;
    virtual bool sendQueryBaseBootloaderModeWithOriginalInterfaceRequest() = 0;
    // The mode is given only here; neither prepareStopVotes nor stopVotes takes one.
    virtual bool startVotes(IVoteConstants::VoteMode mode) = 0;
    virtual bool prepareStopVotes() = 0;
    virtual bool stopVotes() = 0;
    virtual bool startLogin(const std::string &instructorRemoteId) = 0;
    virtual bool stopLogin() = 0;
    // The return value is taken by the success flag, so the version travels through the reference;
    // give the variable a known value first and test the result before using it.
    virtual bool getBaseFirmwareVersion(unsigned int &version) = 0;
    // line 1: upper display line; any other value: lower line.
    virtual bool PrintToScreenDevice(const std::string &text, std::uint16_t line) = 0;
    virtual bool setSmartInstructorRemoteId(const std::string &id) = 0;
    virtual bool setWelcomeMessage(const std::string &text) = 0;
    virtual bool setInstructorRemoteId(const std::string &id) = 0;
    virtual bool getInstructorRemoteId() = 0;
    virtual bool clearInstructorRemoteId() = 0;
    virtual bool stopRFActivity() = 0;
    virtual bool queryBaseFirmwareVersion() = 0;
    virtual bool clearBaseStatusInfo() = 0;
};
