#pragma once

#include "base/deviceidhid.h"
#include "base/tallyvoxdriverutils.h"

// The transport of the base: opening, 64-byte input reports read with a
// time-out, 64-byte output reports. It also carries the low-level station
// driver's operations; the application drives the base with raw reports, so
// no station is ever open and those operations answer "nothing done"
// (false or 0) here unless a transport overrides them.
class IHID
{
public:
    explicit IHID(DeviceIDHID *deviceId) : m_deviceId(deviceId) {}
    virtual ~IHID() = default;

    // Always true (the search itself cannot fail); connected tells whether a
    // base is attached. Connect thread.
    virtual bool isDeviceConnected(bool &connected) = 0;
    virtual bool init() = 0;
    virtual bool close() = 0;
    virtual bool deviceIsReady() = 0;
    virtual bool setNonBlocking() = 0;
    // One report if one is waiting; true with the buffer untouched when none is.
    virtual bool getInputReport(unsigned char *buffer) = 0;
    // Waits at most timeoutMs for one 64-byte report (the buffer must hold 64
    // bytes). True with the buffer untouched on a time-out; false when no device
    // is held or the device failed. length, eventData and eventFlag are unused.
    virtual bool getInputReportTimeOut(unsigned char *buffer, int length, TallyvoxEventData *eventData,
                                       bool *eventFlag, int timeoutMs) = 0;
    // Writes one 64-byte output report; byte 0 is the report number (0).
    virtual bool sendOutputReport(unsigned char *report) = 0;
    virtual bool setReportBufferPageSize(unsigned long depth) = 0;
    // Stores the current depth in **depth.
    virtual bool getReportBufferPageSize(unsigned long **depth) = 0;
    virtual unsigned long maxReportBufferPageSize() const = 0;

    virtual bool tallyvoxBaseOpen() { return false; }
    virtual bool tallyvoxBaseIsConnected() { return false; }
    virtual bool tallyvoxBaseClose() { return false; }
    virtual bool tallyvoxBaseEnterLogin(unsigned char *) { return false; }
    virtual bool tallyvoxBaseExitLogin() { return false; }
    virtual bool tallyvoxBaseStartVotes(int) { return false; }
    virtual bool tallyvoxBaseStopVotes() { return false; }
    virtual bool tallyvoxBaseSetFrequencies(unsigned char, unsigned char, bool) { return false; }
    virtual bool tallyvoxBaseSoundFrequencies(unsigned char, unsigned char, unsigned int) { return false; }
    virtual bool tallyvoxBaseSetWelcomeMessageForRemote(const char *) { return false; }
    virtual bool tallyvoxBaseGetWelcomeMessageForRemote(char *) { return false; }
    virtual bool tallyvoxBaseSetFrontDisplay(const char *, int) { return false; }
    virtual bool tallyvoxBaseSetFrontDisplay(const char *, const char *) { return false; }
    virtual bool tallyvoxBaseGetFrontDisplay(char *, char *) { return false; }
    virtual bool tallyvoxBaseFirmwareVersion(unsigned int &version)
    {
        version = 0;
        return false;
    }
    virtual int tallyvoxBaseStationFamily() const { return m_stationFamily; }
    virtual bool tallyvoxBaseSetInstructorRemoteId(unsigned char *, unsigned int) { return false; }

    DeviceIDHID *deviceId() const { return m_deviceId; }

protected:
    DeviceIDHID *m_deviceId; // not owned
    // Family of the first base the last successful detection found
    // (0 HID base, 1 2.4 GHz base); nothing reads it back.
    int m_stationFamily = 0;
};
