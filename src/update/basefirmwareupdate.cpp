#include "update/basefirmwareupdate.h"

#include "app/baseconnectionstate.h"
#include "app/controller.h"
#include "update/basefirmwarewriter.h"
#include "update/firmwareresult.h"
#include "update/firmwareserver.h"
#include "update/firmwareupdateinformation.h"
#include "update/ibasefirmwarepanel.h"
#include "update/localfirmwarefiles.h"
#include "update/updatebaserfmicrofirmware.h"
#include "update/updatebaseusbmicrofirmware.h"

const QString BaseFirmwareUpdate::minimumUsbBaseFirmwareVersionStr = QStringLiteral("0405");
const int BaseFirmwareUpdate::minimumUsbBaseFirmwareVersion;
const int BaseFirmwareUpdate::defaultLatestFirmwareVersion;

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
}

BaseFirmwareUpdate::~BaseFirmwareUpdate() = default;

void BaseFirmwareUpdate::setSleeper(ISleeper *sleeper)
{
    usbFlasher->setSleeper(sleeper);
    firmwareWriter->setSleeper(sleeper);
}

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

int BaseFirmwareUpdate::CheckForLocalFirmwareFiles(const QString &rootPath, QString &msgToDisplay) const
{
    return LocalFirmwareFiles::CheckForLocalFirmwareFiles(rootPath, msgToDisplay, minFirmwareRequired,
                                                          panel->getBaseFirmwareVersion());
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

bool BaseFirmwareUpdate::updateFirmwareWouldAct() const
{
    if (panel->getScanStatus() == 0 || panel->getPanelStatus() == IBaseFirmwarePanel::StatusBaseNotFound
        || firmwareWriter->isWriting())
        return false;
    if (controller && controller->getRemoteBaseState() != BaseConnected)
        return false;
    QString message;
    switch (CheckForLocalFirmwareFilesInRunTimeFolder(message)) {
    case 0:
        return true;
    case -1:
        return panel->getPanelStatus() != IBaseFirmwarePanel::StatusUpToDate;
    default:
        return false;
    }
}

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

void BaseFirmwareUpdate::updateInformationReceived(const QByteArray &document)
{
    FirmwareUpdateInformation information;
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
    currentFirmwareVersion = panel->getBaseFirmwareVersion();
    panel->setFirmwareLimits(minFirmwareVersion, latestFirmwareVersion);
    panel->updateBaseStatus(
        FirmwareUpdateInformation::decide(currentFirmwareVersion, minFirmwareVersion, latestFirmwareVersion));
}

void BaseFirmwareUpdate::updateInformationFailed()
{
    panel->updateBaseStatus(IBaseFirmwarePanel::StatusNoNetwork);
}

void BaseFirmwareUpdate::firmwareDownloadFailed()
{
    downloadFailed = true;
    panel->updateBaseStatus(IBaseFirmwarePanel::StatusDownloadFailed);
}

int BaseFirmwareUpdate::updateFirmwareButtonClicked()
{
    // The files chosen for a running write stay as they are.
    if (firmwareWriter->isWriting())
        return FirmwareResult::Busy;
    localFirmwareFolder.clear();
    localUSBFileName.clear();
    localRFFileName.clear();
    QString message;
    const int local = CheckForLocalFirmwareFilesInRunTimeFolder(message);
    if (local == 0) {
        LocalFirmwareFiles::SetLocalUSBandRFFirmwareFiles(QStringLiteral("."), localUSBFileName,
                                                          localRFFileName);
        localFirmwareFolder = QStringLiteral(".");
        return updateBothFirmwares();
    }
    if (local == -1) {
        downloadFailed = false;
        if (panel->getPanelStatus() == IBaseFirmwarePanel::StatusUpToDate)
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
        if (panel->getPanelStatus() == IBaseFirmwarePanel::StatusUpToDate)
            return 0;
    }
    return firmwareWriter->startBothFirmwares(rfFirmwarePath(), usbFirmwarePath()) ? int(FirmwareResult::Success)
                                                                                   : int(FirmwareResult::Busy);
}

int BaseFirmwareUpdate::updateUSBMicroFirmwareButtonClicked()
{
    return firmwareWriter->startUSBMicroFirmware(usbFirmwarePath()) ? int(FirmwareResult::Success)
                                                                    : int(FirmwareResult::Busy);
}
