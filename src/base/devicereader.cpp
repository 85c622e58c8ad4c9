/*
 * Moves input reports from the base to the raw data queue. A pass of readDevice waits for a
 * connection, then reads with a time-out in a loop, so that a pause or stop is noticed between
 * reads even when the base is silent. The mutex and condition serve only the paused wait.
 * readDeviceOnce goes round the queue and hands a report straight to its caller.
 */
#include "base/devicereader.h"

#include "base/ibasedataevents.h"
#include "base/ibasemanagement.h"
#include "base/iprotocol.h"
#include "base/irawdata.h"
#include "base/rawdataelement.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>

// std::min and wait_for take their arguments by reference, so before C++17 the constants passed to
// them need a definition outside the class.
constexpr int DeviceReader::kReportLength;
constexpr int DeviceReader::kReadTimeoutMs;
constexpr int DeviceReader::kReadOnceTimeoutMs;
constexpr std::chrono::seconds DeviceReader::kPausedWait;

DeviceReader::DeviceReader(IProtocol *protocol, IBaseDataEvents *dataEvents,
                           IBaseManagement *management, IRawData *queue, TallyvoxSettings *)
    : m_protocol(protocol),
      m_dataEvents(dataEvents),
      m_management(management),
      m_queue(queue)
{
}

void DeviceReader::readDevice()
{
    if (m_stop.load())
        return;
    if (m_paused.load()) {
        std::unique_lock<std::mutex> lock(m_pauseMutex);
        m_pauseCondition.wait_for(lock, kPausedWait, [this] { return !m_paused.load() || m_stop.load(); });
        return;
    }

    std::array<unsigned char, kReportLength> buffer{};
    TallyvoxEventData eventData;
    std::memset(&eventData, 0, sizeof(eventData));
    bool eventFlag = false;

    m_management->blockUntilBaseConnected();
    // requestStop also ends the wait above, so returning from it does not prove that a base is
    // connected.
    if (m_stop.load())
        return;

    bool ok = m_protocol->readDeviceTimeOut(buffer.data(), kReportLength, &eventData, &eventFlag,
                                            kReadTimeoutMs);
    while (ok && !m_paused.load() && !m_stop.load()) {
        // A time-out leaves the buffer all zero: nothing was received.
        if (buffer[0] != 0 && buffer[1] != 0) {
            auto element = std::make_unique<RawDataElement>();
            element->setRawData(buffer.data(), kReportLength, &eventData);
            m_queue->appendAndWake(std::move(element), *m_dataEvents);
        }
        // Without this a time-out would leave the last report in place, and it would be queued a
        // second time.
        buffer.fill(0);
        ok = m_protocol->readDeviceTimeOut(buffer.data(), kReportLength, &eventData, &eventFlag,
                                           kReadTimeoutMs);
    }
    // A pause or a stop ends reading on purpose; only a failed read means the
    // base is gone.
    if (!ok && !m_paused.load() && !m_stop.load())
        m_management->baseDisconnected();
}

void DeviceReader::stopReadDeviceLoop()
{
    m_paused = true;
}

void DeviceReader::startReadDeviceLoop()
{
    {
        std::lock_guard<std::mutex> lock(m_pauseMutex);
        m_paused = false;
    }
    m_pauseCondition.notify_all();
}

void DeviceReader::readDeviceOnce(unsigned char *buffer, int length)
{
    if (!buffer || length <= 0)
        return;
    std::fill(buffer, buffer + length, 0);
    std::array<unsigned char, kReportLength> report{};
    TallyvoxEventData eventData;
    std::memset(&eventData, 0, sizeof(eventData));
    bool eventFlag = false;
    m_protocol->readDeviceTimeOut(report.data(), kReportLength, &eventData, &eventFlag,
                                  kReadOnceTimeoutMs);
    // For a length of 100, 64 bytes are copied and the other 36 stay zero; for 8, only the first 8
    // are copied.
    std::copy_n(report.begin(), std::min(length, kReportLength), buffer);
}

void DeviceReader::requestStop()
{
    {
        // The flag is set before the blocked threads are released, because readDevice tests it as
        // soon as its wait for a base returns.
        std::lock_guard<std::mutex> lock(m_pauseMutex);
        m_stop = true;
    }
    m_pauseCondition.notify_all();
    m_management->releaseBlockedThreads();
}
