/*
 * Puts a command's type and value in front of its payload and passes the finished report to the
 * writer's queue. Both sendCommand forms meet in forwardCommand, which checks the size, builds the
 * report and drops it while the transport is not ready. Only the form with a payload goes through
 * processOutputReportData first, so an override there can refuse it.
 */
#include "base/iusbspecifications.h"

#include "base/hidbuffer.h"

#include <cstring>

// Before C++17, a static constexpr member needs this definition as soon as a reference to it is
// bound.
constexpr std::size_t IUSBSpecifications::kReportLength;
constexpr std::size_t IUSBSpecifications::kMaxPayload;

IUSBSpecifications::IUSBSpecifications(int type, int value, IHID *transport, WriterBaseLoop *writer,
                                       std::string description)
    : m_type(type), m_value(value), m_description(std::move(description)), m_transport(transport),
      m_writer(writer)
{
}

bool IUSBSpecifications::sendCommand()
{
    const unsigned char empty[kMaxPayload] = {};
    return forwardCommand(empty, kMaxPayload);
}

bool IUSBSpecifications::sendCommand(const unsigned char *payload, std::size_t length)
{
    if (!processOutputReportData(payload, length))
        return false;
    return forwardCommand(payload, length);
}

bool IUSBSpecifications::isCommandsQueueEmpty()
{
    return m_writer->isCommandsQueueEmpty();
}

bool IUSBSpecifications::processOutputReportData(const unsigned char *, std::size_t length)
{
    return length <= kMaxPayload;
}

bool IUSBSpecifications::processInputReportData(unsigned char *)
{
    return true;
}

bool IUSBSpecifications::forwardCommand(const unsigned char *payload, std::size_t length)
{
    // Checked again because forwardCommand can be called directly: the longest payload, 60 bytes,
    // fills bytes 3 to 62 of the report and leaves byte 63 zero.
    if (length > kMaxPayload || (length > 0 && !payload))
        return false;
    unsigned char report[kReportLength] = {};
    report[1] = static_cast<unsigned char>(m_type);
    report[2] = static_cast<unsigned char>(m_value);
    if (length > 0)
        std::memcpy(report + 3, payload, length);
    BufferToOut(report, "The buffer to send:");
    if (!m_transport->deviceIsReady())
        return false;
    return forwardCommandQueued(report);
}

bool IUSBSpecifications::forwardCommandInstantaneous(unsigned char *report)
{
    return m_transport->sendOutputReport(report);
}

bool IUSBSpecifications::forwardCommandQueued(unsigned char *report)
{
    return m_writer->addCommandToQueue(report);
}
