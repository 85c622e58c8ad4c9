/*
 * Bridges two ways of reporting base events: whoever holds the events interface calls a plain
 * method, and whoever is connected to the matching signal is told. The methods keep no state and
 * do no filtering, so a repeated call gives a repeated signal. Integer arguments are passed on
 * unchanged and in the same order; the one event that comes with strings loses them. With Qt's
 * default connection type a receiver living in the calling thread runs inside the emit, before the
 * method returns, while a receiver in another thread gets the event later from its own event loop.
 */
#include "base/basemanagementeventsqt.h"

// A non-null parent takes ownership: Qt deletes this object together with the parent.
BaseManagementEventsQt::BaseManagementEventsQt(QObject *parent) : BaseManagementQtSignals(parent) {}

void BaseManagementEventsQt::baseOpening() { emit baseOpeningSignal(); }
void BaseManagementEventsQt::baseIsOpen() { emit baseIsOpenSignal(); }
void BaseManagementEventsQt::baseDisconnected() { emit baseDisconnectedSignal(); }
void BaseManagementEventsQt::basePingFailed() { emit basePingFailedSignal(); }

void BaseManagementEventsQt::baseFirmwareVersionReceived(int versionHigh, int versionLow)
{
    emit baseFirmwareVersionReceivedSignal(versionHigh, versionLow);
}

void BaseManagementEventsQt::baseCurrentFrequencyReceived(int freq1, int freq2)
{
    emit baseCurrentFrequencyReceivedSignal(freq1, freq2);
}

void BaseManagementEventsQt::baseCurrentStatusReceived(int byte2, int byte3, int byte4, int byte5,
                                                       int byte6, int byte7)
{
    // The values are numbered from 2 and all have the same type, so swapping two of them here
    // would still compile.
    emit baseCurrentStatusReceivedSignal(byte2, byte3, byte4, byte5, byte6, byte7);
}

void BaseManagementEventsQt::baseFixedFrequencyReceived(int fixedFreq)
{
    emit baseFixedFrequencyReceivedSignal(fixedFreq);
}

void BaseManagementEventsQt::baseSendBasebandPacketAckReceived()
{
    emit baseSendBasebandPacketAckReceivedSignal();
}

void BaseManagementEventsQt::baseRFMicroFirmwareDataRecordAckReceived()
{
    emit baseRFMicroFirmwareDataRecordAckReceivedSignal();
}

void BaseManagementEventsQt::frequenciesAreFree() { emit frequenciesAreFreeSignal(); }
void BaseManagementEventsQt::frequenciesAreOccupied() { emit frequenciesAreOccupiedSignal(); }

void BaseManagementEventsQt::instructorRemoteCommandReceived(std::string, std::string)
{
    emit instructorRemoteCommandReceivedSignal();
}

void BaseManagementEventsQt::instructorRemoteCommandStartStopSelect()
{
    emit instructorRemoteCommandStartStopSelectSignal();
}
void BaseManagementEventsQt::instructorRemoteCommandShowResults()
{
    emit instructorRemoteCommandShowResultsSignal();
}
void BaseManagementEventsQt::instructorRemoteCommandNext() { emit instructorRemoteCommandNextSignal(); }
void BaseManagementEventsQt::instructorRemoteCommandPrev() { emit instructorRemoteCommandPrevSignal(); }
void BaseManagementEventsQt::instructorRemoteCommandSelectAnswer()
{
    emit instructorRemoteCommandSelectAnswerSignal();
}
void BaseManagementEventsQt::instructorRemoteCommandLeft() { emit instructorRemoteCommandLeftSignal(); }
void BaseManagementEventsQt::instructorRemoteCommandRight() { emit instructorRemoteCommandRightSignal(); }
void BaseManagementEventsQt::instructorRemoteCommandUp() { emit instructorRemoteCommandUpSignal(); }
void BaseManagementEventsQt::instructorRemoteCommandDown() { emit instructorRemoteCommandDownSignal(); }
// Has a signal of its own: a receiver that wants to treat this like the plain Prev command must
// connect to both.
void BaseManagementEventsQt::instructorRemoteCommandPrevBis()
{
    emit instructorRemoteCommandPrevBisSignal();
}
void BaseManagementEventsQt::instructorRemoteCommandNextBis()
{
    emit instructorRemoteCommandNextBisSignal();
}
void BaseManagementEventsQt::instructorRemoteCommandUnrecognized()
{
    emit instructorRemoteCommandUnrecognizedSignal();
}
void BaseManagementEventsQt::instructorRemoteCommandPressedTwice()
{
    emit instructorRemoteCommandPressedTwiceSignal();
}
