#pragma once

#include "update/updatebasefirmware.h"

#include <memory>

class ISleeper;

// Writer of the base's USB microcontroller. The whole file is checked first
// (validateFirmwareContent), which also gives the block count of the start
// command and the data sum of the end command; then every data record goes
// out as one 32-byte block (a shorter record padded with zeros) and waits for
// the base's 01 41 AA, and the end record for 01 42 AA.
class UpdateBaseUSBMicroFirmware : public UpdateBaseFirmware
{
    Q_OBJECT
public:
    static const QString DefaultUSBMicroFirmwareFileName; // "./Resources/U_BASEU_V.hex"
    static constexpr int AcknowledgementReads = 20;

    // controller is not owned; sleeper (not owned) replaces the real pauses,
    // for tests.
    explicit UpdateBaseUSBMicroFirmware(Controller *controller, QObject *parent = nullptr,
                                        ISleeper *sleeper = nullptr);
    ~UpdateBaseUSBMicroFirmware() override;

    int burnFirmwareIntoFlash(QString fileName, int &progress) override;
    QString getDefaultFileName() override;
    int queryBaseStatus() override;
    int queryBaseBootloaderModeWithOriginalInterface() override;
    int enterBootloaderMode() override;
    // Sends the block count; the caller repeats it until the base answers.
    int startFirmwareUpdate() override;
    int endFirmwareUpdate() override;
    int burnFirmwareDataRecordIntoFlash() override;
    int burnFirmwareCRCIntoFlash() override;
    int burnFirmwareEndDataRecordIntoFlash() override;

    // Checks every record of the opened file and rewinds it; lineCount gets
    // the number of records (the progress maximum). Precondition: openFile
    // succeeded.
    int validateFirmwareContent(int &lineCount);

    int checkFile(const QString &fileName) override;

    // Replaces the real pauses (tests); null restores them. Not owned.
    void setSleeper(ISleeper *sleeper);

    int getBlockCount() const { return blockCount; }
    int getDataSum() const { return dataSum; }
    int getImageSize() const { return imageSize; }

private:
    // Reads up to AcknowledgementReads reports for one starting 01 kind AA.
    bool waitForAcknowledgement(unsigned char kind);

    std::unique_ptr<ISleeper> ownSleeper;
    ISleeper *sleeper;
    IntelHexRecord record;
    int imageSize = 0;
    int blockCount = 0;
    int dataSum = 0;
    bool endRecordSeen = false;
};
