/*
 * Runs a cycle of search, open and wait: the plug is pinged until a base answers, the base is
 * opened and announced, and the thread then sleeps until the connection ends or a stop is
 * requested. Each step tests the stop flag, so once it is set the remaining steps fall through and
 * the loop ends.
 */
#include "base/connectbase.h"

#include "base/ibasemanagement.h"
#include "base/iinputreportsparser.h"
#include "base/iprotocol.h"
#include "base/isleeper.h"

#include <mutex>

ConnectBase::ConnectBase(ISleeper *sleeper, IProtocol *protocol, IBaseManagement *management,
                         IInputReportsParser *parser)
    : m_sleeper(sleeper), m_protocol(protocol), m_management(management), m_parser(parser)
{
}

void ConnectBase::connectLoop()
{
    while (!m_stop.load()) {
        connectOnce();
        baseIsPresent();
    }
}

void ConnectBase::connectOnce()
{
    waitForABase();
    waitForOpenBase();
}

void ConnectBase::waitForABase()
{
    while (!m_stop.load()) {
        if (m_protocol->pingBasePlug()) {
            m_management->basePluggedIn();
            return;
        }
        m_management->baseNotPluggedIn();
        // The stop request does not wake the sleeper; the flag is seen when this pause is over.
        m_sleeper->longSleep();
    }
}

void ConnectBase::waitForOpenBase()
{
    if (m_stop.load())
        return;
    m_management->baseOpening();
    const bool open = m_protocol->openBase();
    // Reset before the reader is let go, so the new base's first reports are
    // never compared with the numbers of the one before.
    m_parser->initializeParser();
    if (open)
        m_management->baseIsOpen();
}

bool ConnectBase::testBaseIsPresent()
{
    return m_management->isConnected();
}

void ConnectBase::baseIsPresent()
{
    std::unique_lock<std::mutex> lock(m_management->disconnectMutex());
    m_management->disconnectCondition().wait(lock, [this] { return !testBaseIsPresent() || m_stop.load(); });
}

void ConnectBase::requestStop()
{
    {
        // Set under the mutex that baseIsPresent waits with: otherwise the flag and the notify
        // could fall between its test and its sleep, and the wake-up would be lost.
        std::lock_guard<std::mutex> lock(m_management->disconnectMutex());
        m_stop = true;
    }
    m_management->disconnectCondition().notify_all();
}
