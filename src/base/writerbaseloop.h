#pragma once

#include "base/ihid.h"
#include "base/isleeper.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <vector>

// The writer thread's body and its queue of output reports: every command
// reaches the base through here, oldest first, one report at a time with a
// 40 ms pause after each.
//
// The queue mutex is held only to append or to take one report out, never
// across a write or a pause, so a thread that queues a command never waits
// for the base.
class WriterBaseLoop
{
public:
    // Nothing owned. reportLength: bytes copied per report (64 for the base).
    WriterBaseLoop(IHID *transport, ISleeper *sleeper, std::uint8_t reportLength);

    // Any thread. Copies reportLength bytes of report and wakes the writer.
    bool addCommandToQueue(const unsigned char *report);
    // Writer thread. Sends reports as they come; returns only after
    // requestStop().
    void run();
    // Writer thread. Sends every queued report, oldest first; returns when the
    // queue is empty (or a stop was requested).
    void executeCommand();
    // True once every report queued so far has been written and paused for.
    bool isCommandsQueueEmpty() const { return m_queueEmpty.load(); }
    // Any thread: makes run() return after the report in hand.
    void requestStop();

private:
    IHID *m_transport;
    ISleeper *m_sleeper;
    const std::uint8_t m_reportLength;
    std::deque<std::vector<unsigned char>> m_queue;
    std::atomic<bool> m_queueEmpty{true};
    std::mutex m_queueMutex;
    std::condition_variable m_queueCondition;
    std::atomic<bool> m_stop{false};
};
