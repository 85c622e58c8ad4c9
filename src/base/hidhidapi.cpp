/*
 * Runs a HID device through a port, with a pump thread as the one reader of that port. Opening
 * starts the pump, which appends reports to a bounded queue under the input mutex; the report
 * getters take from that queue and never touch the device. The condition variable wakes a waiting
 * reader on a new report, on a device failure and on close. Writes go straight to the port under a
 * mutex of their own.
 */
#include "base/hidhidapi.h"

#include "base/hidapiport.h"

#include <algorithm>
#include <chrono>
#include <cstring>

// Before C++17 a static constexpr member needs this definition once it is bound to a reference, as
// std::min does below.
constexpr unsigned long HIDHIDAPI::kMaxInputQueueDepth;
constexpr int HIDHIDAPI::kReportLength;

namespace {
// The pump polls its stop flag this often.
constexpr int kPumpReadTimeoutMs = 100;
}

HIDHIDAPI::HIDHIDAPI(DeviceIDHID *deviceId)
    : IHID(deviceId),
      m_ownedPort(std::make_unique<HidApiPort>()),
      m_ownedSleeper(std::make_unique<SleeperBoost>()),
      m_port(m_ownedPort.get()),
      m_sleeper(m_ownedSleeper.get()),
      m_enumerate(&tallyvox_station_enumerate)
{
}

HIDHIDAPI::HIDHIDAPI(DeviceIDHID *deviceId, IHidPort *port, ISleeper *sleeper, Enumerator enumerate)
    : IHID(deviceId), m_port(port), m_sleeper(sleeper), m_enumerate(enumerate)
{
}

HIDHIDAPI::~HIDHIDAPI()
{
    close();
}

bool HIDHIDAPI::isDeviceConnected(bool &connected)
{
    connected = false;
    TallyvoxStationNode *list = m_enumerate ? m_enumerate() : nullptr;
    if (list) {
        connected = true;
        m_stationFamily = list->family;
        std::lock_guard<std::mutex> lock(m_stationMutex);
        m_station = list->descriptor;
    }
    tallyvox_station_enumerate_free(list);
    return true;
}

TallyvoxStationDesc HIDHIDAPI::lastStationDescriptor() const
{
    std::lock_guard<std::mutex> lock(m_stationMutex);
    return m_station;
}

bool HIDHIDAPI::init()
{
    // A handle left from a base that was unplugged is dropped first.
    close();
    if (!m_port->open(m_deviceId->vendorId(), m_deviceId->productId()))
        return false;
    {
        std::lock_guard<std::mutex> lock(m_inputMutex);
        m_input.clear();
        // Reset before the pump starts, or a failure of the previous connection would make the
        // first read fail.
        m_deviceFailed = false;
    }
    m_open = true;
    startPump();
    return true;
}

bool HIDHIDAPI::close()
{
    // The exchange lets one caller do the teardown; a repeated call returns at once.
    if (!m_open.exchange(false))
        return true;
    // The pump is joined before the port is closed, because the port must not close during a read.
    // The join can last about one read time-out, 100 ms.
    stopPump();
    {
        // Waits for a write in progress; a later one finds m_open false under the same mutex.
        std::lock_guard<std::mutex> writeLock(m_writeMutex);
        m_port->close();
    }
    std::lock_guard<std::mutex> lock(m_inputMutex);
    m_input.clear();
    m_inputCondition.notify_all();
    return true;
}

bool HIDHIDAPI::deviceIsReady()
{
    return m_open.load();
}

bool HIDHIDAPI::setNonBlocking()
{
    return m_open.load() && m_port->setNonBlocking();
}

void HIDHIDAPI::startPump()
{
    m_stopPump = false;
    m_pump = std::thread(&HIDHIDAPI::pump, this);
}

void HIDHIDAPI::stopPump()
{
    m_stopPump = true;
    if (m_pump.joinable())
        m_pump.join();
}

// Pump thread: everything the device sends goes into the input queue at once.
void HIDHIDAPI::pump()
{
    Report report;
    while (!m_stopPump.load()) {
        // Cleared on each pass, so a short report is not followed by bytes of the one before.
        report.fill(0);
        const int count = m_port->read(report.data(), report.size(), kPumpReadTimeoutMs);
        if (count < 0) {
            // A failure ends the pump, and the flag stays set until the next init.
            std::lock_guard<std::mutex> lock(m_inputMutex);
            m_deviceFailed = true;
            m_inputCondition.notify_all();
            return;
        }
        if (count == 0)
            continue;
        std::lock_guard<std::mutex> lock(m_inputMutex);
        m_input.push_back(report);
        while (m_input.size() > m_inputDepth)
            m_input.pop_front();
        m_inputCondition.notify_all();
    }
}

// The caller holds m_inputMutex and has checked that the queue is not empty.
bool HIDHIDAPI::takeReport(unsigned char *buffer)
{
    std::memcpy(buffer, m_input.front().data(), kReportLength);
    m_input.pop_front();
    return true;
}

bool HIDHIDAPI::getInputReport(unsigned char *buffer)
{
    if (!m_open.load())
        return false;
    std::lock_guard<std::mutex> lock(m_inputMutex);
    if (!m_input.empty())
        return takeReport(buffer);
    return !m_deviceFailed;
}

bool HIDHIDAPI::getInputReportTimeOut(unsigned char *buffer, int, TallyvoxEventData *, bool *,
                                      int timeoutMs)
{
    if (!m_open.load())
        return false;
    m_readInProgress = true;
    bool result = true;
    {
        std::unique_lock<std::mutex> lock(m_inputMutex);
        // A negative time-out counts as 0. The predicate also catches a report queued before the
        // wait began.
        m_inputCondition.wait_for(lock, std::chrono::milliseconds(std::max(timeoutMs, 0)), [this] {
            return !m_input.empty() || m_deviceFailed || !m_open.load();
        });
        // Reports come before the failure flag, so what arrived before the device failed is still
        // delivered.
        if (!m_input.empty())
            takeReport(buffer);
        else if (m_deviceFailed || !m_open.load())
            result = false;
    }
    m_readInProgress = false;
    return result;
}

bool HIDHIDAPI::sendOutputReport(unsigned char *report)
{
    std::lock_guard<std::mutex> lock(m_writeMutex);
    if (!m_open.load())
        return false;
    // The pause is taken with the write mutex held, so other writes and close wait for it too.
    if (m_readInProgress.load())
        m_sleeper->sleep(100, 'm');
    return m_port->write(report, kReportLength) >= 0;
}

bool HIDHIDAPI::setReportBufferPageSize(unsigned long depth)
{
    std::lock_guard<std::mutex> lock(m_inputMutex);
    // Keeps the depth within 1 to 8192: 0 becomes 1, 10000 becomes 8192.
    m_inputDepth = std::max<unsigned long>(1, std::min(depth, kMaxInputQueueDepth));
    while (m_input.size() > m_inputDepth)
        m_input.pop_front();
    return true;
}

bool HIDHIDAPI::getReportBufferPageSize(unsigned long **depth)
{
    if (!depth || !*depth)
        return false;
    std::lock_guard<std::mutex> lock(m_inputMutex);
    **depth = m_inputDepth;
    return true;
}
