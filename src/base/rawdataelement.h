/*
 * Keeps one received report as a unit that one thread can replace while others read it.
 */
#pragma once

#include "base/irawdataelement.h"

#include <mutex>

class RawDataElement : public IRawDataElement
{
public:
    RawDataElement();

    void setRawData(const unsigned char *bytes, std::uint32_t count,
                    const TallyvoxEventData *eventData) override;
    boost::posix_time::ptime getDate() const override;
    std::vector<unsigned char> getRawData() const override;
    TallyvoxEventData getEventData() const override;
    std::uint32_t getRawDataSize() const override;

private:
    // Mutable so that the const getters can lock it.
    mutable std::mutex m_mutex;
    std::vector<unsigned char> m_bytes;
    std::uint32_t m_size = 0;
    // Zeroed by the constructor, as it has no initializer here.
    TallyvoxEventData m_eventData;
    boost::posix_time::ptime m_received; // not_a_date_time until setRawData
};
