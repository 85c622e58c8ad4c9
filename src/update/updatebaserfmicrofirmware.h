#pragma once

#include "update/updatebasefirmware.h"

// Writer of the base's RF microcontroller, which carries its main firmware.
// Each data command carries two address-contiguous 16-byte records as one
// 32-byte block; the checksum record and the end record go as their own
// commands. The caller waits for the base's acknowledgement (02 18 0E) after
// every burn that returned 0: exactly one command left then.
class UpdateBaseRFMicroFirmware : public UpdateBaseFirmware
{
    Q_OBJECT
public:
    static const QString DefaultRFMicroFirmwareFileName; // "./Resources/update_v.hex"

    // controller is not owned.
    explicit UpdateBaseRFMicroFirmware(Controller *controller, QObject *parent = nullptr);

    int burnFirmwareIntoFlash(QString fileName, int &progress) override;
    QString getDefaultFileName() override;
    int queryBaseStatus() override;
    int queryBaseBootloaderModeWithOriginalInterface() override;
    int enterBootloaderMode() override;
    int startFirmwareUpdate() override;
    int endFirmwareUpdate() override;
    int burnFirmwareDataRecordIntoFlash() override;
    int burnFirmwareCRCIntoFlash() override;
    int burnFirmwareEndDataRecordIntoFlash() override;

    int checkFile(const QString &fileName) override;

private:
    IntelHexRecord record;
};
