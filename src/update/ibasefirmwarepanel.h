#pragma once

// What the base firmware check needs of the start window's base panel: the
// scan stage, the status shown, the base's reported firmware and the means to
// show a status and switch the Update Firmware button. Interface thread only.
class IBaseFirmwarePanel
{
public:
    // Panel statuses the firmware check shows (values of the window's
    // status table).
    enum Status {
        StatusBaseNotFound = 0,
        StatusNoNetwork = 1,
        StatusDownloadFailed = 2,
        StatusUpdateAvailable = 3,
        StatusUpToDate = 4,
        StatusVersionNotSupported = 5,
        // The update server's certificate was refused (BaseFirmwareUpdate::
        // serverRefusal() tells why).
        StatusServerRefused = 6
    };

    virtual ~IBaseFirmwarePanel() = default;

    // 0 while no base is found.
    virtual unsigned int getScanStatus() const = 0;
    // The status last shown.
    virtual int getPanelStatus() const = 0;
    // The base's reported firmware as major * 256 + minor (0 before a report).
    virtual int getBaseFirmwareVersion() const = 0;
    virtual void updateBaseStatus(int status) = 0;
    // The server's minimum and latest base firmware, before the decision
    // on them is shown.
    virtual void setFirmwareLimits(int minimumVersion, int latestVersion) = 0;
    virtual void setUpdateFirmwareEnabled(bool enabled) = 0;
};
