#pragma once

#include "base/irawdataelement.h"

#include <boost/date_time/posix_time/posix_time_types.hpp>

#include <algorithm>
#include <array>
#include <cstddef>
#include <vector>

// One input report as the parser reads it: at most 64 bytes, zero past what
// was received, with its receive time. Built once per queued element, so the
// decoding never goes back to the element's lock.
struct InputReport
{
    static constexpr std::size_t kLength = 64;

    std::array<unsigned char, kLength> bytes{};
    std::size_t size = 0; // bytes received (a longer element is cut to 64)
    boost::posix_time::ptime received;

    static InputReport fromBytes(const unsigned char *data, std::size_t count,
                                 const boost::posix_time::ptime &received)
    {
        InputReport report;
        report.size = data ? std::min(count, kLength) : 0;
        if (report.size > 0)
            std::copy(data, data + report.size, report.bytes.begin());
        report.received = received;
        return report;
    }
    static InputReport fromElement(const IRawDataElement &element)
    {
        const std::vector<unsigned char> data = element.getRawData();
        return fromBytes(data.data(), data.size(), element.getDate());
    }
};
