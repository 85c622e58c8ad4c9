/*
 * Hands reports from the reader to the parser by moving their unique_ptr under one shared mutex,
 * so each report has a single owner throughout.
 */
#include "base/irawdata.h"

void IRawData::appendAndWake(Element element, IBaseDataEvents &events)
{
    {
        std::lock_guard<std::mutex> lock(events.mutex());
        m_queue.push_back(std::move(element));
    }
    events.inputReportReceived();
}

std::size_t IRawData::waitAndTakeAll(IBaseDataEvents &events, std::deque<Element> &out,
                                     const std::atomic<bool> &stop)
{
    std::unique_lock<std::mutex> lock(events.mutex());
    // The predicate is tested before sleeping and after each wake, so neither an earlier append
    // nor a spurious wake is mishandled; stop with an empty queue gives 0.
    events.condition().wait(lock, [&] { return !m_queue.empty() || stop.load(); });
    const std::size_t taken = m_queue.size();
    while (!m_queue.empty()) {
        out.push_back(std::move(m_queue.front()));
        m_queue.pop_front();
    }
    return taken;
}

IRawData::Element IRawData::takeFront()
{
    if (m_queue.empty())
        return nullptr;
    Element element = std::move(m_queue.front());
    m_queue.pop_front();
    return element;
}
