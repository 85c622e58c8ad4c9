#pragma once

#include "base/basemanagementqtsignals.h"
#include "base/ibasemanagementevents.h"

// Base events as Qt signals: every callback emits the signal of the same name
// and nothing else, so it may be called on any thread and under the caller's
// locks. Create it on the main thread; one instance per base (USB, web).
class BaseManagementEventsQt : public BaseManagementQtSignals, public IBaseManagementEvents
{
    Q_OBJECT
public:
    explicit BaseManagementEventsQt(QObject *parent = nullptr);

    void baseOpening() override;
    void baseIsOpen() override;
    void baseDisconnected() override;
    void basePingFailed() override;
    void baseFirmwareVersionReceived(int versionHigh, int versionLow) override;
    void baseCurrentFrequencyReceived(int freq1, int freq2) override;
    void baseCurrentStatusReceived(int byte2, int byte3, int byte4, int byte5, int byte6,
                                   int byte7) override;
    void baseFixedFrequencyReceived(int fixedFreq) override;
    void baseSendBasebandPacketAckReceived() override;
    void baseRFMicroFirmwareDataRecordAckReceived() override;
    void frequenciesAreFree() override;
    void frequenciesAreOccupied() override;
    // The texts are dropped: the signal carries no arguments.
    void instructorRemoteCommandReceived(std::string remoteId, std::string key) override;
    void instructorRemoteCommandStartStopSelect() override;
    void instructorRemoteCommandShowResults() override;
    void instructorRemoteCommandNext() override;
    void instructorRemoteCommandPrev() override;
    void instructorRemoteCommandSelectAnswer() override;
    void instructorRemoteCommandLeft() override;
    void instructorRemoteCommandRight() override;
    void instructorRemoteCommandUp() override;
    void instructorRemoteCommandDown() override;
    void instructorRemoteCommandPrevBis() override;
    void instructorRemoteCommandNextBis() override;
    void instructorRemoteCommandUnrecognized() override;
    void instructorRemoteCommandPressedTwice() override;
};
