/*
 * Declares the signals that carry base events to Qt receivers, with no state and no logic: moc
 * generates the signal bodies, and other code emits them. The arguments are plain ints, which Qt
 * can copy into a queued event without a registered type.
 */
#pragma once

#include <QObject>

// One signal per base event. Lives on the main thread; emitted from any
// thread, so receivers there get the events queued.
class BaseManagementQtSignals : public QObject
{
    Q_OBJECT
public:
    // A parent must live in the same thread as this object, as Qt requires of parent and child.
    explicit BaseManagementQtSignals(QObject *parent = nullptr) : QObject(parent) {}

signals:
    void baseOpeningSignal();
    void baseIsOpenSignal();
    void baseDisconnectedSignal();
    void basePingFailedSignal();
    void baseFirmwareVersionReceivedSignal(int versionHigh, int versionLow);
    void baseCurrentFrequencyReceivedSignal(int freq1, int freq2);
    void baseCurrentStatusReceivedSignal(int byte2, int byte3, int byte4, int byte5, int byte6,
                                         int byte7);
    void baseFixedFrequencyReceivedSignal(int fixedFreq);
    void baseSendBasebandPacketAckReceivedSignal();
    void baseRFMicroFirmwareDataRecordAckReceivedSignal();
    void frequenciesAreFreeSignal();
    void frequenciesAreOccupiedSignal();
    // Carries no arguments, so a receiver cannot tell from it which command came.
    void instructorRemoteCommandReceivedSignal();
    void instructorRemoteCommandStartStopSelectSignal();
    void instructorRemoteCommandShowResultsSignal();
    void instructorRemoteCommandNextSignal();
    void instructorRemoteCommandPrevSignal();
    void instructorRemoteCommandSelectAnswerSignal();
    void instructorRemoteCommandLeftSignal();
    void instructorRemoteCommandRightSignal();
    void instructorRemoteCommandUpSignal();
    void instructorRemoteCommandDownSignal();
    void instructorRemoteCommandPrevBisSignal();
    void instructorRemoteCommandNextBisSignal();
    void instructorRemoteCommandUnrecognizedSignal();
    void instructorRemoteCommandPressedTwiceSignal();
};
