/*
 * Takes output reports from other threads and writes them to the transport on the writer thread.
 * addCommandToQueue() appends a copy, run() sleeps until there is work or a stop, and
 * executeCommand() drains the queue with a pause after each report. The queue, its empty flag and
 * the stop flag change under one mutex.
 */
#include "base/writerbaseloop.h"

#include "base/hidbuffer.h"

#include <algorithm>
#include <string>

namespace {
// The transport always writes 64 bytes, whatever the queued length.
constexpr std::size_t kTransportReportLength = 64;
}

WriterBaseLoop::WriterBaseLoop(IHID *transport, ISleeper *sleeper, std::uint8_t reportLength)
    : m_transport(transport), m_sleeper(sleeper), m_reportLength(reportLength)
{
}

bool WriterBaseLoop::addCommandToQueue(const unsigned char *report)
{
    // Zero padding up to the transport's length keeps its read inside the copy: a reportLength of
    // 8 still gives 64 bytes.
    std::vector<unsigned char> copy(std::max<std::size_t>(m_reportLength, kTransportReportLength), 0);
    std::copy(report, report + m_reportLength, copy.begin());
    std::lock_guard<std::mutex> lock(m_queueMutex);
    m_queueEmpty = false;
    m_queue.push_back(std::move(copy));
    m_queueCondition.notify_one();
    return true;
}

void WriterBaseLoop::run()
{
    while (!m_stop.load()) {
        {
            std::unique_lock<std::mutex> lock(m_queueMutex);
            m_queueCondition.wait(lock, [this] { return !m_queue.empty() || m_stop.load(); });
        }
        executeCommand();
    }
}

void WriterBaseLoop::executeCommand()
{
    for (;;) {
        std::vector<unsigned char> report;
        {
            std::lock_guard<std::mutex> lock(m_queueMutex);
            if (m_queue.empty()) {
                m_queueEmpty = true;
                return;
            }
            if (m_stop.load())
                return;
            for (std::size_t i = 0; i < m_queue.size(); ++i)
                BufferToOut(m_queue[i].data(), " " + std::to_string(i) + " Writer:");
            report = std::move(m_queue.front());
            m_queue.pop_front();
        }
        // A report that fails is dropped; the base's missing answer tells.
        m_transport->sendOutputReport(report.data());
        m_sleeper->midSleep();
    }
}

void WriterBaseLoop::requestStop()
{
    // Without the mutex the stop could fall between run()'s check of the condition and its wait,
    // and the wake-up would be lost.
    std::lock_guard<std::mutex> lock(m_queueMutex);
    m_stop = true;
    m_queueCondition.notify_all();
}
