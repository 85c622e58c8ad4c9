/*
 * Finds a pair of .hex firmware files in the working folder, one for RF and one for USB, and
 * decides whether it may be offered for the base. The folder listing feeds inspect, which sorts
 * the names by two patterns and yields either a usable pair or the reason it is not used.
 * CheckForLocalFirmwareFiles then compares the version read from the RF file's name with the
 * required minimum and the installed version. Versions are compared as single integers, major
 * times 256 plus minor. Nothing here opens a file: names alone decide.
 */
#include "update/localfirmwarefiles.h"

#include "foundation/workingfolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QRegularExpression>

// The two groups capture major and minor, two digits each, and the code reads them by position as
// captured(1) and captured(2).
const char *const LocalFirmwareFiles::RFPattern = "update_v(\\d\\d)(\\d\\d)\\.hex";
const char *const LocalFirmwareFiles::USBPattern = "U_BASEU_V(\\d\\d)(\\d\\d)\\.hex";

// QT_TRANSLATE_NOOP only marks a text for the translation catalogue; the pointer keeps the source
// text. The lookup happens at display time with the same "MainWindow" context, and the source
// text, line breaks included, is the key. Changing either one loses the existing translation.
const char *const LocalFirmwareFiles::OlderThanMinimum = QT_TRANSLATE_NOOP(
    "MainWindow", "The firmware available is older than %1 and cannot\nbe installed.");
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

const char *const LocalFirmwareFiles::NotUsedNotUSBFile = QT_TRANSLATE_NOOP(
    "MainWindow", "The firmware files in the working folder are not used:\n\"%1\" is not named U_BASEU_V….hex.");
const char *const LocalFirmwareFiles::NotUsedNotRFFile = QT_TRANSLATE_NOOP(
    "MainWindow", "The firmware files in the working folder are not used:\n\"%1\" is not named update_v….hex.");
const char *const LocalFirmwareFiles::NotUsedTwoRFFiles = QT_TRANSLATE_NOOP(
    "MainWindow",
    "The firmware files in the working folder are not used:\nboth are RF files (update_v….hex).");
const char *const LocalFirmwareFiles::NotUsedTwoUSBFiles = QT_TRANSLATE_NOOP(
    "MainWindow",
    "The firmware files in the working folder are not used:\nboth are USB files (U_BASEU_V….hex).");
const char *const LocalFirmwareFiles::NotUsedOneFile = QT_TRANSLATE_NOOP(
    "MainWindow", "The firmware file in the working folder is not used:\n\"%1\" has no second .hex file beside it.");
const char *const LocalFirmwareFiles::NotUsedTooManyFiles = QT_TRANSLATE_NOOP(
    "MainWindow", "The firmware files in the working folder are not used:\nthere are %1 .hex files, a pair is two.");
const char *const LocalFirmwareFiles::NotUsedWrongVersion = QT_TRANSLATE_NOOP(
    "MainWindow", "The firmware files in the working folder are not used:\n\"%1\" holds firmware %2, not %3 as its name says.");

namespace {

// The caller fills %1 after this lookup, because a text with its placeholder already replaced
// would no longer match the catalogue.
QString translated(const char *text)
{
    return QCoreApplication::translate("MainWindow", text);
}

const QRegularExpression &rfExpression()
{
    // Compiled once, on first use, and shared by all later calls. Case is ignored, so
    // UPDATE_V0110.HEX counts as an RF file too.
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
    // The value is overwritten even when the text is refused ("1a" leaves 1), so callers must go
    // by the result. The length is theirs to check.
    value = 0;
    for (QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
        value = value * 10 + (c.unicode() - '0');
    }
    // The loop accepts an empty text without looking at a digit, so it is refused here.
    return !text.isEmpty();
}

} // namespace

QStringList LocalFirmwareFiles::hexFiles(const QString &rootPath)
{
    const QDir folder(WorkingFolder::resolve(rootPath));
    // QDir compares name filters without regard to case, so "*.hex" also finds .HEX. The order is
    // whatever the file system gives.
    return folder.entryList(QStringList(QStringLiteral("*.hex")), QDir::Files, QDir::Unsorted);
}

// Takes four digits without a dot: "0110" gives 1 * 256 + 10 = 266. Any other text, an empty one
// included, falls back to DefaultMinimumVersion instead of reporting an error.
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
    // With two-digit parts the minor stays below 256, so comparing the integers orders the
    // versions correctly: 1.99 is 355 and 2.00 is 512.
    return majorVer * 256 + minorVer;
}

// Returns 0 when an RF name was found, -1 when neither name is one and -2 when the list is not
// exactly two names. The version is written only on 0 and may be null; if both names match, the
// later one wins.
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

QString LocalFirmwareFiles::versionText(int version)
{
    const int major = version / 256;
    const int minor = version % 256;
    // A minor of 1 to 9 gets its leading zero back: 261 reads "1.05" and 266 reads "1.10", while
    // 256 reads "1.0".
    return minor >= 1 && minor <= 9 ? QStringLiteral("%1.0%2").arg(major).arg(minor)
                                    : QStringLiteral("%1.%2").arg(major).arg(minor);
}

LocalFirmwareFiles::Pair LocalFirmwareFiles::inspect(const QString &rootPath)
{
    Pair pair;
    QStringList files = hexFiles(rootPath);
    // Sorted so that the file named in a message does not depend on the folder's listing order.
    files.sort();
    QStringList rf;
    QStringList usb;
    QStringList other;
    for (const QString &name : files) {
        const QRegularExpressionMatch match = rfExpression().match(name);
        if (match.hasMatch()) {
            rf << name;
            // Provisional: the version is kept only if the files turn out to be a pair, and is
            // reset below otherwise.
            pair.rfVersion = helper_calcVersionFromMajorMinor(match.captured(1).toInt(), match.captured(2).toInt());
        } else if (usbExpression().match(name).hasMatch()) {
            usb << name;
        } else {
            other << name;
        }
    }
    // Files of which none looks like firmware are not the user's attempt at
    // a pair: nothing to say about them.
    if (rf.isEmpty() && usb.isEmpty())
        return pair;
    if (files.size() == 1) {
        pair.notUsed = translated(NotUsedOneFile).arg(files.first());
    } else if (files.size() > 2) {
        // Three or more files are refused even when a valid pair is among them.
        pair.notUsed = translated(NotUsedTooManyFiles).arg(files.size());
    } else if (rf.size() == 1 && usb.size() == 1) {
        pair.rfFileName = rf.first();
        pair.usbFileName = usb.first();
        return pair;
    } else if (rf.size() == 2) {
        pair.notUsed = translated(NotUsedTwoRFFiles);
    } else if (usb.size() == 2) {
        pair.notUsed = translated(NotUsedTwoUSBFiles);
    } else if (rf.size() == 1) {
        // Two files remain here, one of them RF and the other matching neither pattern, so other
        // holds exactly the name to report.
        pair.notUsed = translated(NotUsedNotUSBFile).arg(other.value(0));
    } else {
        pair.notUsed = translated(NotUsedNotRFFile).arg(other.value(0));
    }
    pair.rfVersion = 0;
    return pair;
}

// Returns -1 for no usable pair, 10 for below the minimum, 20 for the installed version and 0 for
// installable, whether older or newer. With -1 the message is the reason from inspect, which sets
// none when no file looks like firmware.
int LocalFirmwareFiles::CheckForLocalFirmwareFiles(const QString &rootPath, QString &msgToDisplay,
                                                   const QString &minFirmwareRequired,
                                                   int installedVersion)
{
    const Pair pair = inspect(rootPath);
    if (!pair.usable()) {
        msgToDisplay = pair.notUsed;
        return -1;
    }
    const int fileVersion = pair.rfVersion;
    const int minimum = helper_calcVersionFromMajorMinor(minFirmwareRequired);
    // Tested before the installed version, so a file below the minimum gives 10 even if the base
    // already runs it. With a minimum of "0110" (266), update_v0109.hex (265) stops here.
    if (fileVersion < minimum) {
        msgToDisplay = QCoreApplication::translate("MainWindow", OlderThanMinimum).arg(versionText(minimum));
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

// Counts matching names without the pair checks of inspect. A name that finds no match leaves its
// output argument unchanged.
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
