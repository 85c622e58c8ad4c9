/*
 * Holds one input report with its event data and arrival time, replaced together under the mutex;
 * each getter returns a copy, but two getter calls in a row can see different reports if
 * setRawData runs between them.
 */
#include "base/rawdataelement.h"

#include <boost/date_time/posix_time/posix_time.hpp>

#include <cstring>

RawDataElement::RawDataElement()
{
    std::memset(&m_eventData, 0, sizeof(m_eventData));
}

void RawDataElement::setRawData(const unsigned char *bytes, std::uint32_t count,
                                const TallyvoxEventData *eventData)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_received = boost::posix_time::microsec_clock::local_time();
    // Without a source the element still gets count zero bytes, so m_size and the length of
    // m_bytes agree.
    if (bytes)
        m_bytes.assign(bytes, bytes + count);
    else
        m_bytes.assign(count, 0);
    m_size = count;
    if (eventData)
        m_eventData = *eventData;
    else
        std::memset(&m_eventData, 0, sizeof(m_eventData));
}

boost::posix_time::ptime RawDataElement::getDate() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_received;
}

std::vector<unsigned char> RawDataElement::getRawData() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_bytes;
}

TallyvoxEventData RawDataElement::getEventData() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_eventData;
}

std::uint32_t RawDataElement::getRawDataSize() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_size;
}
