/*
 * Gathers driver events so that a test can wait for them while another thread delivers them. Both
 * static callbacks get the recorder back from the user pointer and end in add(), which stores a
 * copy and wakes waitFor(). One mutex guards the list, and events() returns a copy that stays
 * valid while more arrive. The recorder must outlive its use as a user pointer.
 */
#pragma once

#include "base/driver/tallyvoxstation.h"

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <vector>

// Collects driver events from whichever thread delivers them.
class EventRecorder
{
public:
    static void stationCallback(void *user, TallyvoxStationHandle, const TallyvoxEventData *event)
    {
        static_cast<EventRecorder *>(user)->add(*event);
    }
    static void sink(void *user, const TallyvoxEventData *event) { static_cast<EventRecorder *>(user)->add(*event); }

    void add(const TallyvoxEventData &event)
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_events.push_back(event);
        m_changed.notify_all();
    }

    std::vector<TallyvoxEventData> events()
    {
        std::lock_guard<std::mutex> guard(m_lock);
        return m_events;
    }

    void clear()
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_events.clear();
    }

    // Waits (on a monotonic clock) until at least count events arrived.
    bool waitFor(size_t count, int timeoutMs = 5000)
    {
        std::unique_lock<std::mutex> lock(m_lock);
        // The count covers everything since the last clear(), not just events that arrive during
        // the wait.
        return m_changed.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                                  [&] { return m_events.size() >= count; });
    }

    static int32_t code(const TallyvoxEventData &event)
    {
        int32_t value = 0;
        // Copied rather than cast, since the bytes at offset 4 need not be aligned for an int32_t.
        std::memcpy(&value, event.data + 4, sizeof value);
        return value;
    }
    static const char *text(const TallyvoxEventData &event)
    {
        // Points into the event, so it is valid only as long as the event passed in.
        return reinterpret_cast<const char *>(event.data + 4);
    }

private:
    std::mutex m_lock;
    std::condition_variable m_changed;
    std::vector<TallyvoxEventData> m_events;
};
