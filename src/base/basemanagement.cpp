/*
 * Tracks whether the base is connected and forwards its reports to one event sink, which may be
 * null. Opening the base sets the connected flag and wakes the thread blocked for it; a disconnect
 * clears the flag and signals a second condition. Instructor keys are forwarded raw first, then
 * filtered for repeats and turned into commands.
 */
#include "base/basemanagement.h"

constexpr std::chrono::milliseconds BaseManagement::kRepeatWindow;

BaseManagement::BaseManagement(IBaseManagementEvents *events, const IMonotonicClock *clock)
    : IBaseManagement(events), m_clock(clock ? clock : &m_steadyClock)
{
}

void BaseManagement::blockUntilBaseConnected()
{
    std::unique_lock<std::mutex> lock(m_connectMutex);
    // Returning does not prove a connection: a release ends the wait too. m_released is never
    // cleared, so after a release each later call returns at once.
    m_connectCondition.wait(lock, [this] { return m_connected.load() || m_released; });
}

void BaseManagement::releaseBlockedThreads()
{
    std::lock_guard<std::mutex> lock(m_connectMutex);
    m_released = true;
    m_connectCondition.notify_all();
}

void BaseManagement::baseNotPluggedIn()
{
    // No lock or signal is needed, since a flag going false cannot satisfy the wait in
    // blockUntilBaseConnected().
    m_connected = false;
}

void BaseManagement::basePluggedIn() {}

void BaseManagement::baseOpening()
{
    if (m_events)
        m_events->baseOpening();
}

void BaseManagement::baseIsOpen()
{
    // The flag changes under the mutex, so a waiter that has just tested it cannot fall asleep
    // after the signal and miss it.
    std::lock_guard<std::mutex> lock(m_connectMutex);
    m_connected = true;
    m_connectCondition.notify_one();
    if (m_events)
        m_events->baseIsOpen();
}

void BaseManagement::baseDisconnected()
{
    std::lock_guard<std::mutex> lock(m_disconnectMutex);
    m_connected = false;
    m_disconnectCondition.notify_one();
    if (m_events)
        m_events->baseDisconnected();
}

void BaseManagement::basePingFailed()
{
    if (m_events)
        m_events->basePingFailed();
}

void BaseManagement::baseFirmwareVersionReceived(int versionHigh, int versionLow)
{
    if (m_events)
        m_events->baseFirmwareVersionReceived(versionHigh, versionLow);
}

void BaseManagement::baseCurrentFrequencyReceived(int freq1, int freq2)
{
    if (m_events)
        m_events->baseCurrentFrequencyReceived(freq1, freq2);
}

void BaseManagement::baseCurrentStatusReceived(int byte2, int byte3, int byte4, int byte5, int byte6,
                                               int byte7)
{
    if (m_events)
        m_events->baseCurrentStatusReceived(byte2, byte3, byte4, byte5, byte6, byte7);
}

void BaseManagement::baseFixedFrequencyReceived(int fixedFreq)
{
    if (m_events)
        m_events->baseFixedFrequencyReceived(fixedFreq);
}

void BaseManagement::baseSendBasebandPacketAckReceived()
{
    if (m_events)
        m_events->baseSendBasebandPacketAckReceived();
}

void BaseManagement::baseRFMicroFirmwareDataRecordAckReceived()
{
    if (m_events)
        m_events->baseRFMicroFirmwareDataRecordAckReceived();
}

void BaseManagement::frequenceFree()
{
    if (m_events)
        m_events->frequenciesAreFree();
}

void BaseManagement::frequenceOccupied(std::string)
{
    if (m_events)
        m_events->frequenciesAreOccupied();
}

void BaseManagement::instructorRemoteCommandReceived(std::string remoteId, std::string key)
{
    if (m_events)
        m_events->instructorRemoteCommandReceived(remoteId, key);

    // Measured on the monotonic clock: a step of the system time must not
    // swallow the start/stop key.
    const auto now = m_clock->now();
    // Only accepted keys move the remembered time, so a held key still repeats: with reports at 0,
    // 100, 200 and 300 ms, those at 0 and 300 pass. A gap of exactly 250 ms passes. A different
    // key passes at once and replaces the memory, so A, B, A within 100 ms raises three commands.
    if (m_lastKeyTime && now - *m_lastKeyTime < kRepeatWindow && key == m_lastKey)
        return;
    m_lastKeyTime = now;
    m_lastKey = key;
    raiseCommand(key);
}

void BaseManagement::raiseCommand(const std::string &key)
{
    if (!m_events)
        return;
    // Texts must match exactly, including case and the spaces inside "--  88  ". Five letters have
    // one spelling each; the other six commands accept either a digit pattern or a word. Anything
    // else, an empty text included, is reported as unrecognized.
    if (key == "A")
        m_events->instructorRemoteCommandStartStopSelect();
    else if (key == "B")
        m_events->instructorRemoteCommandShowResults();
    else if (key == "C")
        m_events->instructorRemoteCommandNext();
    else if (key == "D")
        m_events->instructorRemoteCommandPrev();
    else if (key == "E")
        m_events->instructorRemoteCommandSelectAnswer();
    else if (key == "--118811" || key == "ARROW_LEFT")
        m_events->instructorRemoteCommandLeft();
    else if (key == "--228822" || key == "ARROW_RIGHT")
        m_events->instructorRemoteCommandRight();
    else if (key == "--  88  " || key == "ARROW_UP")
        m_events->instructorRemoteCommandUp();
    else if (key == "--008800" || key == "ARROW_DOWN")
        m_events->instructorRemoteCommandDown();
    else if (key == "--338833" || key == "PREV")
        m_events->instructorRemoteCommandPrevBis();
    else if (key == "--448844" || key == "NEXT")
        m_events->instructorRemoteCommandNextBis();
    else
        m_events->instructorRemoteCommandUnrecognized();
}
