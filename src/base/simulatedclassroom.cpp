/*
 * Plays a small class against the simulated station from a worker thread. The constructor makes
 * the remote ids, plugs the station in and starts run(), which draws a list of due times when it
 * sees a poll begin and has answer() press one remote as each time passes. The mutex guards the
 * stop flag and the answer count; the ids are complete before the thread starts and are read
 * without it.
 */
#include "base/simulatedclassroom.h"

#include <algorithm>
#include <cstdio>

namespace {

constexpr std::chrono::milliseconds kLook{100};

std::string remoteId(int index)
{
    // Index 0 gives 5A 10 20 and the check byte 6A, so "5A10206A". The constructor stops at 200
    // remotes, which keeps the third byte at E7 or below, so it cannot wrap and repeat an id.
    const unsigned char bytes[3] = { 0x5A, 0x10, static_cast<unsigned char>(0x20 + index) };
    char text[9];
    std::snprintf(text, sizeof(text), "%02X%02X%02X%02X", bytes[0], bytes[1], bytes[2],
                  unsigned(bytes[0] ^ bytes[1] ^ bytes[2]));
    return text;
}

} // namespace

SimulatedClassroom::SimulatedClassroom(int remoteCount)
    : SimulatedClassroom(remoteCount, Pacing(), std::random_device{}())
{
}

SimulatedClassroom::SimulatedClassroom(int remoteCount, Pacing pacing, unsigned int seed)
    : m_pacing(pacing), m_random(seed)
{
    for (int i = 0; i < remoteCount && i < 200; ++i)
        m_remoteIds.push_back(remoteId(i));
    m_station.plug();
    // Must come last: run() uses the station and the ids at once.
    m_thread = std::thread(&SimulatedClassroom::run, this);
}

SimulatedClassroom::~SimulatedClassroom()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stop = true;
    }
    m_condition.notify_all();
    // The thread uses the other members, so it has to end before they are destroyed.
    m_thread.join();
}

int SimulatedClassroom::answersGiven() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_answers;
}

bool SimulatedClassroom::answer(const std::string &remoteId, unsigned char voteModeCode)
{
    // The moduli below must match the lengths of these two arrays.
    static const char *const numbers[] = { "3", "7", "12", "12.5", "42", "-1" };
    static const char *const texts[] = { "YES", "NO", "MAYBE", "H2O", "42" };
    switch (voteModeCode) {
    case 0x67:
        return m_station.pressNumeric(remoteId, numbers[m_random() % 6]);
    case 0x68:
        return m_station.pressAlphanumeric(remoteId, texts[m_random() % 5]);
    default:
        return m_station.pressMultipleChoice(remoteId, static_cast<char>('A' + m_random() % 5));
    }
}

// Remotes thread: watches the station for polls and answers them.
void SimulatedClassroom::run()
{
    using Clock = std::chrono::steady_clock;
    std::vector<Clock::time_point> due; // per remote; empty while no poll runs
    std::size_t next = 0;
    bool voting = false;

    std::unique_lock<std::mutex> lock(m_mutex);
    while (!m_stop) {
        auto wake = Clock::now() + kLook;
        if (next < due.size())
            wake = std::min(wake, due[next]);
        m_condition.wait_until(lock, wake, [this] { return m_stop; });
        if (m_stop)
            break;
        // Unlocked during the station calls, so answersGiven() and the destructor need not wait
        // for them.
        lock.unlock();

        const bool nowVoting = m_station.isVoting();
        if (nowVoting && !voting) {
            due.clear();
            const auto start = Clock::now() + m_pacing.firstAnswer;
            // At least 1, since a jitter of 0 would make the modulo below divide by zero.
            const auto jitter = std::max<long long>(1, m_pacing.jitter.count());
            for (std::size_t i = 0; i < m_remoteIds.size(); ++i)
                due.push_back(start + m_pacing.between * int(i)
                              + std::chrono::milliseconds(m_random() % jitter));
            // Jitter longer than the gap can put times out of order, and the loop below looks only
            // at the next one.
            std::sort(due.begin(), due.end());
            next = 0;
        } else if (!nowVoting) {
            due.clear();
            next = 0;
        }
        voting = nowVoting;

        int pressed = 0;
        while (voting && next < due.size() && due[next] <= Clock::now()) {
            if (answer(m_remoteIds[next], m_station.voteModeCode()))
                ++pressed;
            // Moves on even when the press returned false: one try per remote and poll.
            ++next;
        }
        lock.lock();
        m_answers += pressed;
    }
}
