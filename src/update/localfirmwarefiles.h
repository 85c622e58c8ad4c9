#pragma once

#include <QString>
#include <QStringList>

// A pair of firmware files that the user put into the working folder: exactly
// two "*.hex" files, one matching the RF pattern "update_vMMmm.hex" (MM major,
// mm minor) and one the USB pattern "U_BASEU_VMMmm.hex"; matched without
// regard to letter case, anywhere in the name. When present it wins over the
// update server. Only the RF file's version is compared. Firmware files that
// make no such pair (a wrong name, a third file) are not used, and the check
// says why, so that the user is never offered a pair that cannot be written.
class LocalFirmwareFiles
{
public:
    static const char *const RFPattern;  // "update_v(\\d\\d)(\\d\\d)\\.hex"
    static const char *const USBPattern; // "U_BASEU_V(\\d\\d)(\\d\\d)\\.hex"
    static constexpr int DefaultMinimumVersion = 1029; // 4.05

    // Messages of the check, translated in the "MainWindow" context.
    static const char *const OlderThanMinimum; // "%1" the minimum applied, as versionText gives it
    static const char *const SameAsInstalled;
    static const char *const OlderThanInstalled;
    static const char *const NewerThanInstalled;
    // Why firmware files of the working folder are not used; "%1" a file name.
    static const char *const NotUsedNotUSBFile;
    static const char *const NotUsedNotRFFile;
    static const char *const NotUsedTwoRFFiles;
    static const char *const NotUsedTwoUSBFiles;
    static const char *const NotUsedOneFile;
    static const char *const NotUsedTooManyFiles; // "%1" the number of files
    // "%1" the RF file, "%2" the version it holds, "%3" the one its name gives.
    static const char *const NotUsedWrongVersion;

    // What the working folder holds: a usable pair (both names set, rfVersion
    // from the RF name), or why its firmware files are not used (empty when
    // it holds none that look like firmware).
    struct Pair
    {
        QString rfFileName;
        QString usbFileName;
        int rfVersion = 0;
        QString notUsed;
        bool usable() const { return !rfFileName.isEmpty() && !usbFileName.isEmpty(); }
    };
    static Pair inspect(const QString &rootPath);
    // "6.02", "6.10", "6.0": as the panel's version line shows a version.
    static QString versionText(int version);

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
