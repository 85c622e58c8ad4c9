#pragma once

#include <QObject>

// Stands in for a base's events object: the same signals, emitted by the
// test (from any thread) to script connection changes and reports.
class FakeBaseEvents : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

signals:
    void baseOpeningSignal();
    void baseIsOpenSignal();
    void baseDisconnectedSignal();
    void basePingFailedSignal();
    void baseFirmwareVersionReceivedSignal(int versionHigh, int versionLow);
    void baseCurrentFrequencyReceivedSignal(int frequency1, int frequency2);
    void baseFixedFrequencyReceivedSignal(int fixedFrequency);
    void frequenciesAreFreeSignal();
    void frequenciesAreOccupiedSignal();
    void baseCurrentStatusReceivedSignal(int byte2, int byte3, int byte4, int byte5, int byte6,
                                         int byte7);
    void baseSendBasebandPacketAckReceivedSignal();
    void baseRFMicroFirmwareDataRecordAckReceivedSignal();
};
