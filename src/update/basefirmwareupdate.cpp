/*
 * Picks the source of the next base firmware write and checks afterwards what the base reports.
 * The local folder is looked at first, and the server's pair is considered only when that check
 * gives -1. A local pair goes straight to updateBothFirmwares, while a server pair is downloaded
 * first and gets there through firmwarePairStored. The end of the write comes back in
 * writingFinished, which opens a wait that baseVersionReported settles; a pair that brought
 * another version lands in wrongPairs, which both source checks consult.
 */
#include "update/basefirmwareupdate.h"

#include "app/baseconnectionstate.h"
#include "app/controller.h"
#include "foundation/workingfolder.h"
#include "update/basefirmwarewriter.h"
#include "update/firmwareresult.h"
#include "update/firmwareserver.h"
#include "update/firmwareupdateinformation.h"
#include "update/ibasefirmwarepanel.h"
#include "update/localfirmwarefiles.h"
#include "update/updatebaserfmicrofirmware.h"
#include "update/updatebaseusbmicrofirmware.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDateTime>
#include <QFileInfo>

// Stands for 4.05, that is 4 * 256 + 5 = 1029. It has to match minimumUsbBaseFirmwareVersion,
// since the two fill minFirmwareRequired and minFirmwareVersion until a server answer replaces
// them.
const QString BaseFirmwareUpdate::minimumUsbBaseFirmwareVersionStr = QStringLiteral("0405");
const char *const BaseFirmwareUpdate::ServerRefused = QT_TRANSLATE_NOOP(
    "MainWindow",
    "The update server's certificate was refused (%1), so nothing was downloaded from it. Please ask your system "
    "administrator about the server's certificate.");
const char *const BaseFirmwareUpdate::ServerAddressRefused = QT_TRANSLATE_NOOP(
    "MainWindow",
    "The update server's address was refused (it does not start with https://), so nothing was downloaded from it. "
    "Please ask your system administrator about the server's address.");
const char *const BaseFirmwareUpdate::WrongVersionReached = QT_TRANSLATE_NOOP(
    "MainWindow",
    "The firmware was written, but the base now reports\nversion %2, not %3 as \"%1\" promised.\nThese files are "
    "not offered again.");

// Members are initialised in the header's order, not in the order of this list, so the two
// flashers have to stay declared before firmwareWriter, which is built from them.
BaseFirmwareUpdate::BaseFirmwareUpdate(Controller *controller, TallyvoxVariables *variables,
                                       IBaseFirmwarePanel *panel, ISleeper *sleeper, QObject *parent)
    : QObject(parent),
      controller(controller),
      panel(panel),
      firmwareServer(new FirmwareServer(variables, this)),
      rfFlasher(new UpdateBaseRFMicroFirmware(controller, this)),
      usbFlasher(new UpdateBaseUSBMicroFirmware(controller, this, sleeper)),
      firmwareWriter(new BaseFirmwareWriter(controller, rfFlasher, usbFlasher, sleeper, this)),
      minFirmwareRequired(minimumUsbBaseFirmwareVersionStr)
{
    connect(firmwareServer, &FirmwareServer::updateInformationReceived, this,
            &BaseFirmwareUpdate::updateInformationReceived);
    connect(firmwareServer, &FirmwareServer::updateInformationFailed, this,
            &BaseFirmwareUpdate::updateInformationFailed);
    connect(firmwareServer, &FirmwareServer::firmwarePairStored, this,
            &BaseFirmwareUpdate::updateBothFirmwares);
    connect(firmwareServer, &FirmwareServer::firmwareDownloadFailed, this,
            &BaseFirmwareUpdate::firmwareDownloadFailed);
    // Before the panel's own connection, so that the buttons it redraws
    // already wait for the base's new version.
    connect(firmwareWriter, &BaseFirmwareWriter::writingFinished, this, &BaseFirmwareUpdate::writingFinished);
}

BaseFirmwareUpdate::~BaseFirmwareUpdate() = default;

void BaseFirmwareUpdate::setSleeper(ISleeper *sleeper)
{
    usbFlasher->setSleeper(sleeper);
    firmwareWriter->setSleeper(sleeper);
}

// A set localFirmwareFolder selects the local file: folder "." and name "a.hex" give "./a.hex".
// usbFirmwarePath uses the same switch, so both paths come from one source.
QString BaseFirmwareUpdate::rfFirmwarePath() const
{
    if (!localFirmwareFolder.isEmpty())
        return localFirmwareFolder + QLatin1Char('/') + localRFFileName;
    return FirmwareServer::localPath(cloudRFFileName);
}

QString BaseFirmwareUpdate::usbFirmwarePath() const
{
    if (!localFirmwareFolder.isEmpty())
        return localFirmwareFolder + QLatin1Char('/') + localUSBFileName;
    return FirmwareServer::localPath(cloudUSBFileName);
}

// Builds the identity under which a pair is remembered in wrongPairs. A file replaced under the
// same name gives another key once its size or time differs. The "local:" prefix keeps these keys
// apart from the "server:" ones in the same list.
QString BaseFirmwareUpdate::localPairKey(const QString &rfName, const QString &usbName)
{
    QStringList parts;
    for (const QString &name : {rfName, usbName}) {
        const QFileInfo file(WorkingFolder::resolve(QStringLiteral("./") + name));
        parts << name << QString::number(file.size())
              << QString::number(file.lastModified().toMSecsSinceEpoch());
    }
    return QStringLiteral("local:") + parts.join(QLatin1Char('/'));
}

// Takes the comparison result of LocalFirmwareFiles and turns 0, 10 or 20 into -1 when the pair is
// listed in wrongPairs. With -1 the callers treat the pair as absent, so the server's offer gets
// its turn.
int BaseFirmwareUpdate::CheckForLocalFirmwareFiles(const QString &rootPath, QString &msgToDisplay) const
{
    const int result = LocalFirmwareFiles::CheckForLocalFirmwareFiles(rootPath, msgToDisplay, minFirmwareRequired,
                                                                      panel->getBaseFirmwareVersion());
    if (result < 0 || wrongPairs.isEmpty())
        return result;
    // A pair that already brought another version than its name says is
    // not offered again, until other files take its place.
    const LocalFirmwareFiles::Pair pair = LocalFirmwareFiles::inspect(rootPath);
    const QString key = localPairKey(pair.rfFileName, pair.usbFileName);
    for (const Written &wrong : wrongPairs) {
        if (wrong.key == key) {
            msgToDisplay = QCoreApplication::translate("MainWindow", LocalFirmwareFiles::NotUsedWrongVersion)
                               .arg(wrong.rfName, LocalFirmwareFiles::versionText(wrong.reached),
                                    LocalFirmwareFiles::versionText(wrong.promised));
            return -1;
        }
    }
    return result;
}

int BaseFirmwareUpdate::CheckForLocalFirmwareFilesInRunTimeFolder(QString &msgToDisplay) const
{
    return CheckForLocalFirmwareFiles(QStringLiteral("."), msgToDisplay);
}

bool BaseFirmwareUpdate::CheckVersionWithLocal() const
{
    QString message;
    const int result = CheckForLocalFirmwareFilesInRunTimeFolder(message);
    return result == -1 || result == 20;
}

// A null controller skips the connection test. awaitingVersion blocks the button because the
// version shown may still be the old one until the base reports, and the pair just written would
// look like an update.
bool BaseFirmwareUpdate::updateFirmwareWouldAct() const
{
    if (panel->getScanStatus() == 0 || panel->getPanelStatus() == IBaseFirmwarePanel::StatusBaseNotFound
        || firmwareWriter->isWriting() || awaitingVersion)
        return false;
    if (controller && controller->getRemoteBaseState() != BaseConnected)
        return false;
    QString message;
    // 0 is a local pair that can be written, and -1 leaves the decision to the server's offer.
    // With 10 or 20 a local pair is there but not to be written, and the server's offer is not
    // considered either.
    switch (CheckForLocalFirmwareFilesInRunTimeFolder(message)) {
    case 0:
        return true;
    case -1:
        return serverWouldWrite();
    default:
        return false;
    }
}

bool BaseFirmwareUpdate::serverWouldWrite() const
{
    // Only what the server's last answer offers is downloaded: after a
    // refused or failed request there is nothing to write, and a base the
    // answer calls up to date or unsupported is not written either.
    if (!serverOffer || panel->getPanelStatus() == IBaseFirmwarePanel::StatusUpToDate)
        return false;
    // Read from the panel at the time of the call; currentFirmwareVersion dates from the last
    // server answer and may be out of date after a write.
    const int current = panel->getBaseFirmwareVersion();
    if (FirmwareUpdateInformation::decide(current, minFirmwareVersion, latestFirmwareVersion)
        != IBaseFirmwarePanel::StatusUpdateAvailable)
        return false;
    // Must be put together exactly as in updateBothFirmwares, or a pair recorded there is not
    // found here. A file "a.hex" offered as 1538 gives "server:a.hex/1538"; another offered
    // version makes a new key.
    const QString key = QStringLiteral("server:%1/%2").arg(cloudRFFileName).arg(latestFirmwareVersion);
    for (const Written &wrong : wrongPairs) {
        if (wrong.key == key)
            return false;
    }
    return true;
}

QString BaseFirmwareUpdate::serverRefusal() const
{
    return firmwareServer->refusal();
}

// The requests go out only with a connected base, but the button state is refreshed in either
// case, so that a lost connection disables the button.
void BaseFirmwareUpdate::sendCheckForUpdateRequest()
{
    if (controller && controller->getRemoteBaseState() == BaseConnected) {
        getLatestFirmwareVersion();
        controller->sendQueryBaseFirmwareVerisonRequest();
        controller->sendQueryBaseFixedFrequencyRequest();
        controller->sendQueryBaseStatusRequest();
    }
    updateFirmwareUpdateButtonStatus();
}

void BaseFirmwareUpdate::getLatestFirmwareVersion()
{
    // Without a connected base the answer could not be shown; the next
    // connection asks again.
    if (controller && controller->getRemoteBaseState() != BaseConnected)
        return;
    firmwareServer->requestUpdateInformation();
}

void BaseFirmwareUpdate::updateFirmwareUpdateButtonStatus()
{
    panel->setUpdateFirmwareEnabled(updateFirmwareWouldAct());
}

// Takes over what the document gives and keeps the earlier value for a field it leaves null. The
// limits go to the panel before the status that is decided from them.
void BaseFirmwareUpdate::updateInformationReceived(const QByteArray &document)
{
    FirmwareUpdateInformation information;
    // Withdrawn before reading, so that an unreadable answer does not leave the previous offer
    // standing.
    serverOffer = false;
    if (!FirmwareUpdateInformation::read(document, information)) {
        // Nothing of it is taken, and the user learns that the check failed;
        // a download running meanwhile is not this request's to fail.
        panel->updateBaseStatus(IBaseFirmwarePanel::StatusNoNetwork);
        return;
    }
    if (!information.rfFileName.isNull())
        cloudRFFileName = information.rfFileName;
    if (!information.usbFileName.isNull())
        cloudUSBFileName = information.usbFileName;
    if (!information.minFirmwareRequired.isNull())
        minFirmwareRequired = information.minFirmwareRequired;
    minFirmwareVersion = LocalFirmwareFiles::helper_calcVersionFromMajorMinor(minFirmwareRequired);
    latestFirmwareVersion = information.latestVersion();
    // Both names are tested, also one kept from an earlier answer. If either fails, the status is
    // still shown but serverWouldWrite refuses the pair.
    serverOffer = FirmwareServer::isPlainFirmwareFileName(cloudRFFileName)
                  && FirmwareServer::isPlainFirmwareFileName(cloudUSBFileName);
    currentFirmwareVersion = panel->getBaseFirmwareVersion();
    panel->setFirmwareLimits(minFirmwareVersion, latestFirmwareVersion);
    panel->updateBaseStatus(
        FirmwareUpdateInformation::decide(currentFirmwareVersion, minFirmwareVersion, latestFirmwareVersion));
}

void BaseFirmwareUpdate::updateInformationFailed()
{
    serverOffer = false;
    panel->updateBaseStatus(serverRefusal().isEmpty() ? IBaseFirmwarePanel::StatusNoNetwork
                                                      : IBaseFirmwarePanel::StatusServerRefused);
}

// Also called directly when a download cannot be started. The flag keeps updateBothFirmwares from
// writing server files until a later click clears it.
void BaseFirmwareUpdate::firmwareDownloadFailed()
{
    downloadFailed = true;
    panel->updateBaseStatus(serverRefusal().isEmpty() ? IBaseFirmwarePanel::StatusDownloadFailed
                                                      : IBaseFirmwarePanel::StatusServerRefused);
}

// Opens the wait for the base's version, but only after a successful write whose promised version
// is known. With 1538 promised, a panel that still shows 1029 keeps the wait open, and 1538 ends
// it at once.
void BaseFirmwareUpdate::writingFinished(int result)
{
    awaitingVersion = result == FirmwareResult::Success && writing.promised > 0;
    if (!awaitingVersion)
        return;
    // The status report that ended the write may have told the new version
    // already; any other version may still be the one from before it.
    if (panel->getBaseFirmwareVersion() == writing.promised) {
        awaitingVersion = false;
        return;
    }
    // The status report carries the version; asked once the panel has shown
    // the write's end.
    QMetaObject::invokeMethod(
        this,
        [this] {
            // Tested again because the version may have come in before this queued call runs. With
            // this object as its context, the call is dropped if the object is destroyed first.
            if (awaitingVersion && controller)
                controller->sendQueryBaseStatusRequest();
        },
        Qt::QueuedConnection);
}

// Settles the wait once. With 1538 promised, a report of 1538 returns checked and reached; 1029
// returns checked alone and adds the pair to wrongPairs; 0 leaves the wait open for a later
// report.
BaseFirmwareUpdate::WriteOutcome BaseFirmwareUpdate::baseVersionReported(int version)
{
    WriteOutcome outcome;
    // 0.0 is a base that has not told its version (the boot loader's answer).
    if (!awaitingVersion || version == 0)
        return outcome;
    awaitingVersion = false;
    outcome.checked = true;
    outcome.reached = version == writing.promised;
    if (outcome.reached)
        return outcome;
    Written wrong = writing;
    wrong.reached = version;
    wrongPairs << wrong;
    qWarning().noquote() << QStringLiteral("BaseFirmwareUpdate: \"%1\" was written, but the base reports %2, not %3")
                                .arg(wrong.rfName, LocalFirmwareFiles::versionText(version),
                                     LocalFirmwareFiles::versionText(wrong.promised));
    outcome.arguments = QStringList{wrong.rfName, LocalFirmwareFiles::versionText(version),
                                    LocalFirmwareFiles::versionText(wrong.promised)};
    return outcome;
}

int BaseFirmwareUpdate::updateFirmwareButtonClicked()
{
    // The files chosen for a running write stay as they are.
    if (firmwareWriter->isWriting())
        return FirmwareResult::Busy;
    // updateBothFirmwares takes a non-empty folder as the sign for local files, so names left from
    // an earlier click would make a finished download write the local pair instead.
    localFirmwareFolder.clear();
    localUSBFileName.clear();
    localRFFileName.clear();
    QString message;
    const int local = CheckForLocalFirmwareFilesInRunTimeFolder(message);
    if (local == 0) {
        const LocalFirmwareFiles::Pair pair = LocalFirmwareFiles::inspect(QStringLiteral("."));
        localUSBFileName = pair.usbFileName;
        localRFFileName = pair.rfFileName;
        localFirmwareFolder = QStringLiteral(".");
        return updateBothFirmwares();
    }
    if (local == -1) {
        // Cleared before the download starts; a failure left from an earlier attempt, or the
        // initial true, would otherwise stop updateBothFirmwares when the files arrive.
        downloadFailed = false;
        if (!serverWouldWrite())
            return 0;
        // Names the server gave that are not plain file names are not asked for.
        if (!firmwareServer->downloadFirmwarePair(cloudRFFileName, cloudUSBFileName))
            firmwareDownloadFailed();
    }
    return 0;
}

int BaseFirmwareUpdate::updateBothFirmwares()
{
    if (localFirmwareFolder.isEmpty()) {
        if (downloadFailed) {
            panel->updateBaseStatus(IBaseFirmwarePanel::StatusDownloadFailed);
            return 0;
        }
        // Tested again because the status may have changed while the files were being downloaded.
        if (panel->getPanelStatus() == IBaseFirmwarePanel::StatusUpToDate)
            return 0;
    }
    if (firmwareWriter->isWriting())
        return FirmwareResult::Busy;
    // What the base should report once the pair is written.
    writing = Written();
    // The folder is read anew. If the pair is no longer usable or has another RF file, promised
    // stays 0 and writingFinished opens no wait for a version.
    if (!localFirmwareFolder.isEmpty()) {
        const LocalFirmwareFiles::Pair pair = LocalFirmwareFiles::inspect(localFirmwareFolder);
        if (pair.usable() && pair.rfFileName == localRFFileName) {
            writing.key = localPairKey(localRFFileName, localUSBFileName);
            writing.rfName = localRFFileName;
            writing.promised = pair.rfVersion;
        }
    } else {
        writing.key = QStringLiteral("server:%1/%2").arg(cloudRFFileName).arg(latestFirmwareVersion);
        writing.rfName = cloudRFFileName;
        writing.promised = latestFirmwareVersion;
    }
    // A wait left from the previous write would otherwise compare the next report with the version
    // promised by this one.
    awaitingVersion = false;
    // Success here means only that the write was started; its outcome arrives in writingFinished.
    return firmwareWriter->startBothFirmwares(rfFirmwarePath(), usbFirmwarePath()) ? int(FirmwareResult::Success)
                                                                                   : int(FirmwareResult::Busy);
}

int BaseFirmwareUpdate::updateUSBMicroFirmwareButtonClicked()
{
    return firmwareWriter->startUSBMicroFirmware(usbFirmwarePath()) ? int(FirmwareResult::Success)
                                                                    : int(FirmwareResult::Busy);
}
