#pragma once

#include <condition_variable>
#include <mutex>

// The hand-off lock of the raw-report queue: the reader thread appends under
// mutex() and then calls inputReportReceived(); the parser thread waits on
// condition() under mutex(). Nothing else is done under this lock.
class IBaseDataEvents
{
public:
    virtual ~IBaseDataEvents() = default;

    virtual void inputReportReceived() = 0;

    std::mutex &mutex() { return m_mutex; }
    std::condition_variable &condition() { return m_condition; }

protected:
    std::mutex m_mutex;
    std::condition_variable m_condition;
};
