#ifndef CONNECTWEBBASE_H
#define CONNECTWEBBASE_H

#include <atomic>

class IBaseManagement;
class IProtocolWebClicker;
class ISleeper;

// The web base's connection watchdog, the body of the facade's connect thread:
// pings the service until it answers and reports the base found and open, then
// pings once a second and reports it disconnected after three failed pings in a
// row (or when someone else reported it disconnected), and starts again.
// While the service stays unreachable the pause between pings doubles, from
// 100 ms up to 30 s, so an offline machine is not asked for a host name ten
// times a second.
class ConnectWebBase
{
public:
    static constexpr unsigned long FirstRetryPauseMs = 100;
    static constexpr unsigned long LongestRetryPauseMs = 30000;

    ConnectWebBase(IProtocolWebClicker* protocol, ISleeper* sleeper, IBaseManagement* management,
                   int maxPingFailures = 3);

    // Runs on the connect thread until stop() is called.
    void connectLoop();
    // Waits until the service answers, then reports it found and open.
    void connectOnce();
    // Returns once the service is considered gone.
    void baseIsPresent();
    bool testBaseIsPresent() const;

    // Any thread; the loop ends after its current ping or pause.
    void stop();
    bool isStopping() const { return m_stop.load(); }

    // The pause after the given number of failed pings in a row (1 or more).
    static unsigned long retryPauseMs(int failures);

private:
    // Sleeps in 100 ms steps so that stop() is honoured promptly.
    void pause(unsigned long ms);

    IProtocolWebClicker* m_protocol;
    ISleeper* m_sleeper;
    IBaseManagement* m_management;
    const int m_maxPingFailures;
    std::atomic<bool> m_stop{false};
};

#endif // CONNECTWEBBASE_H
