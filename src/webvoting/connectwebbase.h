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
class ConnectWebBase
{
public:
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

private:
    IProtocolWebClicker* m_protocol;
    ISleeper* m_sleeper;
    IBaseManagement* m_management;
    const int m_maxPingFailures;
    std::atomic<bool> m_stop{false};
};

#endif // CONNECTWEBBASE_H
