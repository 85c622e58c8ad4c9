#include "update/localfirmwarefiles.h"

#include "foundation/workingfolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QRegularExpression>

const char *const LocalFirmwareFiles::RFPattern = "update_v(\\d\\d)(\\d\\d)\\.hex";
const char *const LocalFirmwareFiles::USBPattern = "U_BASEU_V(\\d\\d)(\\d\\d)\\.hex";
const int LocalFirmwareFiles::DefaultMinimumVersion;

const char *const LocalFirmwareFiles::OlderThanMinimum = QT_TRANSLATE_NOOP(
    "MainWindow", "The firmware available is older than 4.06 and cannot\nbe installed.");
const char *const LocalFirmwareFiles::SameAsInstalled = QT_TRANSLATE_NOOP(
    "MainWindow",
    "The firmware available is the same as the firmware\ncurrently installed on the base.");
const char *const LocalFirmwareFiles::OlderThanInstalled = QT_TRANSLATE_NOOP(
    "MainWindow",
    "The firmware available is older than the firmware\ncurrently installed on the base. Click "
    "Update Firmware\nif you would like to install the older firmware on your\nbase.");
const char *const LocalFirmwareFiles::NewerThanInstalled = QT_TRANSLATE_NOOP(
    "MainWindow",
    "The firmware available is newer than the firmware\ncurrently installed on the base. Click "
    "Update Firmware\nif you would like to install the newer firmware on your\nbase.");

namespace {

const QRegularExpression &rfExpression()
{
    static const QRegularExpression expression(QLatin1String(LocalFirmwareFiles::RFPattern),
                                               QRegularExpression::CaseInsensitiveOption);
    return expression;
}

const QRegularExpression &usbExpression()
{
    static const QRegularExpression expression(QLatin1String(LocalFirmwareFiles::USBPattern),
                                               QRegularExpression::CaseInsensitiveOption);
    return expression;
}

// Plain decimal digits only: no sign, no blank.
bool readTwoDigits(const QString &text, int &value)
{
    value = 0;
    for (QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
        value = value * 10 + (c.unicode() - '0');
    }
    return !text.isEmpty();
}

} // namespace

QStringList LocalFirmwareFiles::hexFiles(const QString &rootPath)
{
    const QDir folder(WorkingFolder::resolve(rootPath));
    return folder.entryList(QStringList(QStringLiteral("*.hex")), QDir::Files, QDir::Unsorted);
}

int LocalFirmwareFiles::helper_calcVersionFromMajorMinor(const QString &MajorMinorVer)
{
    int major = 0;
    int minor = 0;
    if (MajorMinorVer.size() == 4 && readTwoDigits(MajorMinorVer.left(2), major)
        && readTwoDigits(MajorMinorVer.mid(2, 2), minor))
        return helper_calcVersionFromMajorMinor(major, minor);
    return DefaultMinimumVersion;
}

int LocalFirmwareFiles::helper_calcVersionFromMajorMinor(int majorVer, int minorVer)
{
    return majorVer * 256 + minorVer;
}

int LocalFirmwareFiles::helper_getFirmwareVersionFromFileName(int *iFileFirmwareVersion,
                                                              const QStringList &fileList)
{
    if (fileList.size() != 2)
        return -2;
    bool found = false;
    for (const QString &name : fileList) {
        const QRegularExpressionMatch match = rfExpression().match(name);
        if (!match.hasMatch())
            continue;
        found = true;
        if (iFileFirmwareVersion)
            *iFileFirmwareVersion = helper_calcVersionFromMajorMinor(match.captured(1).toInt(),
                                                                     match.captured(2).toInt());
    }
    return found ? 0 : -1;
}

int LocalFirmwareFiles::CheckForLocalFirmwareFiles(const QString &rootPath, QString &msgToDisplay,
                                                   const QString &minFirmwareRequired,
                                                   int installedVersion)
{
    int fileVersion = 0;
    if (helper_getFirmwareVersionFromFileName(&fileVersion, hexFiles(rootPath)) < 0) {
        msgToDisplay.clear();
        return -1;
    }
    const int minimum = helper_calcVersionFromMajorMinor(minFirmwareRequired);
    if (fileVersion < minimum) {
        msgToDisplay = QCoreApplication::translate("MainWindow", OlderThanMinimum);
        return 10;
    }
    if (fileVersion == installedVersion) {
        msgToDisplay = QCoreApplication::translate("MainWindow", SameAsInstalled);
        return 20;
    }
    msgToDisplay = QCoreApplication::translate(
        "MainWindow", fileVersion < installedVersion ? OlderThanInstalled : NewerThanInstalled);
    return 0;
}

int LocalFirmwareFiles::SetLocalUSBandRFFirmwareFiles(const QString &rootPath, QString &usbFileName,
                                                      QString &rfFileName)
{
    int matches = 0;
    for (const QString &name : hexFiles(rootPath)) {
        if (usbExpression().match(name).hasMatch()) {
            usbFileName = name;
            ++matches;
        }
        if (rfExpression().match(name).hasMatch()) {
            rfFileName = name;
            ++matches;
        }
    }
    return matches;
}
