#pragma once

#include "base/tallyvoxdriverutils.h"

#include <boost/date_time/posix_time/posix_time_types.hpp>

#include <cstdint>
#include <vector>

// One received input report with its receive time. Built by the reader
// thread, then owned by the raw-report queue, then by the parser.
class IRawDataElement
{
public:
    IRawDataElement() = default;
    IRawDataElement(const IRawDataElement &) = delete;
    IRawDataElement &operator=(const IRawDataElement &) = delete;
    virtual ~IRawDataElement() = default;

    // Stamps the current local time and copies the bytes and the event record
    // (null: an all-zero record).
    virtual void setRawData(const unsigned char *bytes, std::uint32_t count,
                            const TallyvoxEventData *eventData) = 0;
    virtual boost::posix_time::ptime getDate() const = 0;
    virtual std::vector<unsigned char> getRawData() const = 0;
    virtual TallyvoxEventData getEventData() const = 0;
    virtual std::uint32_t getRawDataSize() const = 0;
};
