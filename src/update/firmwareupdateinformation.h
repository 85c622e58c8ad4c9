#pragma once

#include <QByteArray>
#include <QString>

// The base firmware attributes of the update-information document's root
// element. A null text means the attribute is absent (the stored value then
// stays as it was).
struct FirmwareUpdateInformation
{
    QString latestFirmwareVersionHigh;
    QString latestFirmwareVersionLow;
    QString rfFileName;
    QString usbFileName;
    QString minFirmwareRequired;
    QString url;
    QString type;
    QString updateType;
    QString minUSBMicroVersionRequired;

    // Reads the document; false when it is not XML or its root lacks either
    // latest-version attribute (the document is then of no use to the panel).
    static bool read(const QByteArray &document, FirmwareUpdateInformation &information);

    // Major and minor read as decimal numbers (a non-number counts as 0):
    // high * 256 + low.
    int latestVersion() const;

    // The panel status for a base firmware version: 5 (not supported) below
    // the minimum, 3 (update available) below the latest, else 4 (up to date).
    static int decide(int current, int minimum, int latest);
};
