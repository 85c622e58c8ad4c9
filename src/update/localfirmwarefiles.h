#pragma once

#include <QString>
#include <QStringList>

// A pair of firmware files that the user put into the working folder: exactly
// two "*.hex" files, one matching the RF pattern "update_vMMmm.hex" (MM major,
// mm minor) and, normally, one matching the USB pattern "U_BASEU_VMMmm.hex";
// matched without regard to letter case, anywhere in the name. When present
// it wins over the update server. Only the RF file's version is compared.
class LocalFirmwareFiles
{
public:
    static const char *const RFPattern;  // "update_v(\\d\\d)(\\d\\d)\\.hex"
    static const char *const USBPattern; // "U_BASEU_V(\\d\\d)(\\d\\d)\\.hex"
    static const int DefaultMinimumVersion = 1029; // 4.05

    // Messages of the check, translated in the "MainWindow" context.
    static const char *const OlderThanMinimum;
    static const char *const SameAsInstalled;
    static const char *const OlderThanInstalled;
    static const char *const NewerThanInstalled;

    // Compares the RF file of rootPath (relative paths resolve in the working
    // folder) with the installed version (major * 256 + minor) and the
    // minimum (four digits, see helper_calcVersionFromMajorMinor): -1 no
    // usable pair (message empty), 10 below the minimum, 20 the same as
    // installed, 0 older or newer; the message is the one for the result.
    static int CheckForLocalFirmwareFiles(const QString &rootPath, QString &msgToDisplay,
                                          const QString &minFirmwareRequired, int installedVersion);
    // Fills the names of the USB and RF files (the last match of each wins);
    // returns the number of names that matched.
    static int SetLocalUSBandRFFirmwareFiles(const QString &rootPath, QString &usbFileName,
                                             QString &rfFileName);
    // -2 unless the list holds exactly two names; otherwise 0 with the
    // version of the last RF name, or -1 when no name is an RF file.
    static int helper_getFirmwareVersionFromFileName(int *iFileFirmwareVersion,
                                                     const QStringList &fileList);
    // Four characters, two decimal digits for major and two for minor; 1029
    // for anything else.
    static int helper_calcVersionFromMajorMinor(const QString &MajorMinorVer);
    static int helper_calcVersionFromMajorMinor(int majorVer, int minorVer);

    // The plain "*.hex" files directly in rootPath, unsorted.
    static QStringList hexFiles(const QString &rootPath);
};
