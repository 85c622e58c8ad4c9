#pragma once

#include "base/ibasedataevents.h"
#include "base/irawdataelement.h"

#include <atomic>
#include <cstddef>
#include <deque>
#include <memory>

// The raw-report queue between the reader thread and the parser thread:
// first in, first out, unbounded so the reader never waits, and owner of what
// it holds. It has no lock of its own: every touch happens under the mutex of
// the IBaseDataEvents that both threads share; appendAndWake and
// waitAndTakeAll do the locking for them.
class IRawData
{
public:
    using Element = std::unique_ptr<IRawDataElement>;

    IRawData() = default;
    IRawData(const IRawData &) = delete;
    IRawData &operator=(const IRawData &) = delete;
    virtual ~IRawData() = default; // deletes every element still queued

    // Reader side: appends under the hand-off mutex, releases it, then wakes
    // the parser through inputReportReceived().
    void appendAndWake(Element element, IBaseDataEvents &events);

    // Parser side: waits (under the hand-off mutex) until the queue holds
    // something or stop is set, then moves every queued element, oldest first,
    // to the back of out and releases the mutex. Returns the number taken.
    // Whoever sets stop must call inputReportReceived() afterwards.
    std::size_t waitAndTakeAll(IBaseDataEvents &events, std::deque<Element> &out,
                               const std::atomic<bool> &stop);

    // The plain queue, for callers that hold the hand-off mutex themselves.
    void pushBack(Element element) { m_queue.push_back(std::move(element)); }
    Element takeFront();
    bool isEmpty() const { return m_queue.empty(); }
    std::size_t size() const { return m_queue.size(); }

private:
    std::deque<Element> m_queue;
};
