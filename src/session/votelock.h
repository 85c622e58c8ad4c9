#pragma once

#include <atomic>
#include <condition_variable>
#include <mutex>

// The lock of a poll's votes. The vote sources hold it for a fraction of a
// microsecond, back to back: a waiter spins a while, reading only, before it
// sleeps, since a sleep and a wake through the kernel cost more than the
// wait, and a waiter that kept trying to take the lock would pull its memory
// away from the holder on every try.
class VoteLock
{
public:
    VoteLock() = default;
    VoteLock(const VoteLock &) = delete;
    VoteLock &operator=(const VoteLock &) = delete;

    void lock()
    {
        for (int i = 0; i < kSpins; ++i) {
            if (m_state.load(std::memory_order_relaxed) == kFree && tryLock())
                return;
            pause();
        }
        std::unique_lock<std::mutex> sleeping(m_sleepMutex);
        // Marked as having sleepers before each sleep, so the unlock that
        // frees it wakes this thread.
        while (m_state.exchange(kHeldWithSleepers, std::memory_order_acquire) != kFree)
            m_wake.wait(sleeping);
    }
    bool tryLock()
    {
        int expected = kFree;
        return m_state.compare_exchange_strong(expected, kHeld, std::memory_order_acquire,
                                               std::memory_order_relaxed);
    }
    void unlock()
    {
        if (m_state.exchange(kFree, std::memory_order_release) == kHeldWithSleepers) {
            // Taken so the wake cannot fall between a sleeper's mark and its
            // sleep.
            std::lock_guard<std::mutex> sleeping(m_sleepMutex);
            m_wake.notify_all();
        }
    }

private:
    static constexpr int kFree = 0;
    static constexpr int kHeld = 1;
    static constexpr int kHeldWithSleepers = 2;
    static constexpr int kSpins = 1000;
    static void pause()
    {
#if defined(__x86_64__) || defined(__i386__)
        __builtin_ia32_pause();
#elif defined(__aarch64__)
        asm volatile("yield");
#endif
    }

    std::atomic<int> m_state{kFree};
    std::mutex m_sleepMutex;
    std::condition_variable m_wake;
};

class VoteLocker
{
public:
    explicit VoteLocker(VoteLock *lock)
        : m_lock(lock)
    {
        m_lock->lock();
    }
    ~VoteLocker() { m_lock->unlock(); }
    VoteLocker(const VoteLocker &) = delete;
    VoteLocker &operator=(const VoteLocker &) = delete;

private:
    VoteLock *m_lock;
};
