#pragma once

#include <functional>
#include <memory>

class IRefreshTimer;

// Turns a burst of refresh requests (one per vote, possibly hundreds a
// second) into at most one refresh per interval. A request after a quiet
// interval refreshes at once and opens a new interval; requests inside an
// interval are folded into one refresh at its end, which opens the next.
// So refreshes are at least one interval apart, and the last request is
// shown at most one interval after it came. GUI thread only.
class RefreshCoalescer
{
public:
    static constexpr int kDefaultIntervalMs = 100;

    // A null timer means the real one; a given timer is not owned.
    explicit RefreshCoalescer(std::function<void()> refresh, IRefreshTimer *timer = nullptr,
                              int intervalMs = kDefaultIntervalMs);
    ~RefreshCoalescer();
    RefreshCoalescer(const RefreshCoalescer &) = delete;
    RefreshCoalescer &operator=(const RefreshCoalescer &) = delete;

    // Asks for a refresh.
    void request();
    // Replaces the timer (tests); any interval under way is forgotten.
    void setTimer(IRefreshTimer *timer);
    // A request is waiting for the end of the interval.
    bool isPending() const { return m_pending; }

private:
    void intervalEnded();
    void fire();

    std::function<void()> m_refresh;
    std::unique_ptr<IRefreshTimer> m_ownTimer;
    IRefreshTimer *m_timer = nullptr;
    const int m_intervalMs;
    bool m_pending = false;
};
