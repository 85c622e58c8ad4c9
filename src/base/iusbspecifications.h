#pragma once

#include "base/ihid.h"
#include "base/writerbaseloop.h"

#include <cstddef>
#include <string>

// One command of the base: frames a payload into a 64-byte output report
// (byte 0 report number 0, byte 1 type, byte 2 value, payload from byte 3,
// at most 60 bytes, the rest 0) and queues it for the writer thread. True
// means queued, not accepted by the base. Any thread.
class IUSBSpecifications
{
public:
    static constexpr std::size_t kReportLength = 64;
    static constexpr std::size_t kMaxPayload = 60;

    IUSBSpecifications(int type, int value, IHID *transport, WriterBaseLoop *writer,
                       std::string description);
    virtual ~IUSBSpecifications() = default;

    // No payload: 60 zero bytes.
    virtual bool sendCommand();
    // False (nothing queued) when the payload is longer than 60 bytes.
    virtual bool sendCommand(const unsigned char *payload, std::size_t length);
    virtual bool isCommandsQueueEmpty();
    virtual bool processOutputReportData(const unsigned char *payload, std::size_t length);
    virtual bool processInputReportData(unsigned char *report);
    // Builds the report; false (dropped) while the transport holds no device.
    virtual bool forwardCommand(const unsigned char *payload, std::size_t length);
    virtual bool forwardCommandInstantaneous(unsigned char *report);
    virtual bool forwardCommandQueued(unsigned char *report);

    int type() const { return m_type; }
    int value() const { return m_value; }
    const std::string &description() const { return m_description; }

private:
    int m_type;
    int m_value;
    std::string m_description;
    IHID *m_transport;       // not owned
    WriterBaseLoop *m_writer; // not owned
};
