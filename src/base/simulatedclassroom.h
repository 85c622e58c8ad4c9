#pragma once

#include "base/simulatedbasestation.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

// A simulated base station, plugged in, with a few student remotes that
// answer every poll it runs: each remote answers once per poll, a little
// after the poll has started, with an answer that fits the poll's vote mode.
// Lets the application be run and tried without hardware.
//
// The remotes run on a thread of their own, from the constructor to the
// destructor; station() is thread-safe.
class SimulatedClassroom
{
public:
    struct Pacing
    {
        std::chrono::milliseconds firstAnswer{1500}; // after the poll starts
        std::chrono::milliseconds between{700};      // between two remotes
        std::chrono::milliseconds jitter{500};       // added at random to each
    };

    explicit SimulatedClassroom(int remoteCount = 8);
    SimulatedClassroom(int remoteCount, Pacing pacing, unsigned int seed);
    ~SimulatedClassroom();
    SimulatedClassroom(const SimulatedClassroom &) = delete;
    SimulatedClassroom &operator=(const SimulatedClassroom &) = delete;

    SimulatedBaseStation *station() { return &m_station; }
    // 8 hexadecimal digits each, last byte the XOR of the first three.
    const std::vector<std::string> &remoteIds() const { return m_remoteIds; }
    // Remote presses made so far.
    int answersGiven() const;

private:
    void run();
    bool answer(const std::string &remoteId, unsigned char voteModeCode);

    SimulatedBaseStation m_station;
    const Pacing m_pacing;
    std::vector<std::string> m_remoteIds;
    std::mt19937 m_random; // remotes thread only

    mutable std::mutex m_mutex;
    std::condition_variable m_condition;
    bool m_stop = false;
    int m_answers = 0;
    std::thread m_thread;
};
