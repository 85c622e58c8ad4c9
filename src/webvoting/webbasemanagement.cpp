/*
 * Keeps the connected flag and forwards connection, ping and free-frequency reports to the events
 * sink, while the remaining reports have no effect. A null sink is allowed: the flag still
 * changes, and only the event is dropped.
 */
#include "webvoting/webbasemanagement.h"

WebBaseManagement::WebBaseManagement(IBaseManagementEvents* events)
    : IBaseManagement(events)
{
}

void WebBaseManagement::blockUntilBaseConnected() {}

void WebBaseManagement::baseNotPluggedIn()
{
    m_connected = false;
    if (m_events)
        m_events->baseDisconnected();
}

void WebBaseManagement::basePluggedIn()
{
    // The flag is set before the events, so that whoever reacts to them by asking for the state
    // already finds it connected.
    m_connected = true;
    if (m_events) {
        m_events->baseOpening();
        m_events->baseIsOpen();
    }
}

void WebBaseManagement::baseOpening() {}
void WebBaseManagement::baseIsOpen() {}

void WebBaseManagement::baseDisconnected()
{
    // Changing the flag under the mutex means a thread that tests it and waits under the same
    // mutex cannot miss the wake-up. The event also goes out with the lock held, so the sink must
    // not call back into this method.
    std::lock_guard<std::mutex> lock(m_disconnectMutex);
    m_connected = false;
    m_disconnectCondition.notify_all();
    if (m_events)
        m_events->baseDisconnected();
}

void WebBaseManagement::basePingFailed()
{
    if (m_events)
        m_events->basePingFailed();
}

void WebBaseManagement::baseFirmwareVersionReceived(int, int) {}
void WebBaseManagement::baseCurrentFrequencyReceived(int, int) {}
void WebBaseManagement::baseCurrentStatusReceived(int, int, int, int, int, int) {}
void WebBaseManagement::baseFixedFrequencyReceived(int) {}
void WebBaseManagement::baseSendBasebandPacketAckReceived() {}
void WebBaseManagement::baseRFMicroFirmwareDataRecordAckReceived() {}
void WebBaseManagement::instructorRemoteCommandReceived(std::string, std::string) {}

void WebBaseManagement::frequenceFree()
{
    if (m_events)
        m_events->frequenciesAreFree();
}

void WebBaseManagement::frequenceOccupied(std::string) {}
