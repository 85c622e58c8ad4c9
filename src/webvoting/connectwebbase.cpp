/*
 * Alternates between two states on one thread: connectOnce pings until the service answers and
 * announces the base, then baseIsPresent keeps pinging until the base counts as gone. Either can
 * also return because of a stop, so the loop asks again after each. What is found goes to the
 * management object, whose connected state also ends the second phase.
 */
#include "webvoting/connectwebbase.h"

#include "base/ibasemanagement.h"
#include "base/isleeper.h"
#include "webvoting/iprotocolwebclicker.h"

#include <QtGlobal>

#include <algorithm>

ConnectWebBase::ConnectWebBase(IProtocolWebClicker* protocol, ISleeper* sleeper,
                               IBaseManagement* management, int maxPingFailures)
    : m_protocol(protocol), m_sleeper(sleeper), m_management(management),
      m_maxPingFailures(maxPingFailures)
{
}

void ConnectWebBase::connectLoop()
{
    while (!isStopping()) {
        connectOnce();
        if (isStopping())
            break;
        baseIsPresent();
        if (isStopping())
            break;
        m_sleeper->longSleep();
    }
}

unsigned long ConnectWebBase::retryPauseMs(int failures)
{
    // Doubles per failure: 1 gives 100, 2 gives 200, 9 gives 25600; 10 would give 51200 and is
    // capped at 30000. The loop stops at the cap, so long outages cannot overflow it.
    unsigned long pause = FirstRetryPauseMs;
    for (int i = 1; i < failures && pause < LongestRetryPauseMs; ++i)
        pause *= 2;
    return std::min(pause, LongestRetryPauseMs);
}

void ConnectWebBase::pause(unsigned long ms)
{
    for (unsigned long slept = 0; slept < ms && !isStopping(); slept += FirstRetryPauseMs)
        m_sleeper->longSleep();
}

void ConnectWebBase::connectOnce()
{
    int failures = 0;
    while (!isStopping() && !m_protocol->pingWS()) {
        ++failures;
        // Logged once per outage, not once per ping.
        if (failures == 1)
            qDebug("ConnectWebBase: the web voting service does not answer; retrying with growing pauses");
        // With the default of three, the first two failures go unreported and each one from the
        // third on is reported.
        if (failures >= m_maxPingFailures)
            m_management->basePingFailed();
        pause(retryPauseMs(failures));
    }
    if (isStopping())
        return;
    if (failures > 0)
        qDebug("ConnectWebBase: the web voting service answers again after %d failed pings", failures);
    m_management->basePluggedIn();
}

bool ConnectWebBase::testBaseIsPresent() const
{
    return m_management->isConnected();
}

void ConnectWebBase::baseIsPresent()
{
    int failures = 0;
    while (!isStopping()) {
        m_sleeper->veryLongSleep();
        if (isStopping())
            return;
        // A failure reported by a service call elsewhere ends the presence too,
        // so that the next successful ping announces the base again.
        if (!testBaseIsPresent())
            return;
        if (m_protocol->pingWS()) {
            // Only failures in a row count: two, a success and two more do not disconnect.
            failures = 0;
            continue;
        }
        m_management->basePingFailed();
        if (++failures >= m_maxPingFailures) {
            m_management->baseDisconnected();
            return;
        }
    }
}

void ConnectWebBase::stop()
{
    // Nothing clears this again, so a stopped object cannot run its loop anew.
    m_stop = true;
}
