#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

class BaseFirmwareWriter;
class Controller;
class FirmwareServer;
class IBaseFirmwarePanel;
class ISleeper;
class TallyvoxVariables;
class UpdateBaseRFMicroFirmware;
class UpdateBaseUSBMicroFirmware;

// The start window's firmware work without the window: compares the base's
// firmware with the update server's update information and with a pair of
// firmware files in the working folder, shows the outcome through the panel,
// and on Update Firmware writes the local pair, or downloads the server's
// pair into "./Resources/" and writes that.
//
// Interface thread only. Versions are major * 256 + minor.
class BaseFirmwareUpdate : public QObject
{
    Q_OBJECT
public:
    static const QString minimumUsbBaseFirmwareVersionStr; // "0405"
    static constexpr int minimumUsbBaseFirmwareVersion = 1029;  // 4.05
    static constexpr int defaultLatestFirmwareVersion = 1538;   // 6.02

    // controller, variables and panel are not owned; sleeper (not owned)
    // replaces the writer's real pauses, for tests.
    BaseFirmwareUpdate(Controller *controller, TallyvoxVariables *variables, IBaseFirmwarePanel *panel,
                       ISleeper *sleeper = nullptr, QObject *parent = nullptr);
    ~BaseFirmwareUpdate() override;

    FirmwareServer *server() const { return firmwareServer; }
    // Replaces the real pauses of the writing (tests); null restores them.
    void setSleeper(ISleeper *sleeper);
    BaseFirmwareWriter *writer() const { return firmwareWriter; }
    UpdateBaseRFMicroFirmware *rfMicroFlasher() const { return rfFlasher; }
    UpdateBaseUSBMicroFirmware *usbMicroFlasher() const { return usbFlasher; }

    int getCurrentFirmwareVersion() const { return currentFirmwareVersion; }
    int getMinFirmwareVersion() const { return minFirmwareVersion; }
    int getLatestVersion() const { return latestFirmwareVersion; }
    QString getMinFirmwareRequired() const { return minFirmwareRequired; }
    QString getCloudRFFileName() const { return cloudRFFileName; }
    QString getCloudUSBFileName() const { return cloudUSBFileName; }
    QString getLocalFirmwareFolder() const { return localFirmwareFolder; }
    bool isDownloadFailed() const { return downloadFailed; }
    // The files the next write takes, relative to the working folder.
    QString rfFirmwarePath() const;
    QString usbFirmwarePath() const;

    // The local pair in the working folder against the base's firmware and
    // the server's minimum: -1 none, 0 older or newer, 10 below the minimum,
    // 20 the installed one; the message for the panel.
    int CheckForLocalFirmwareFilesInRunTimeFolder(QString &msgToDisplay) const;
    int CheckForLocalFirmwareFiles(const QString &rootPath, QString &msgToDisplay) const;
    // True when no local pair applies or it holds the installed firmware.
    bool CheckVersionWithLocal() const;
    // Whether pressing Update Firmware now would write something: a USB base
    // is connected and found, nothing is being written, the base has
    // reported its version after the last write, and either the local pair
    // can be written or, without one, the update server's last answer offers
    // a newer firmware that the base can take (serverWouldWrite).
    bool updateFirmwareWouldAct() const;
    bool serverWouldWrite() const;
    // Why the update server's identity was last refused; empty when it was not.
    QString serverRefusal() const;
    // The panel's text for a refused update server, "%1" why.
    static const char *const ServerRefused;
    // The panel's text for an update server address that is not HTTPS.
    static const char *const ServerAddressRefused;

    // What a write that the base acknowledged brought: the base reports the
    // version the files promised, or another one.
    struct WriteOutcome
    {
        bool checked = false;  // a written pair's version was awaited
        bool reached = false;
        // For another version: the file, the version reported and the one
        // promised, the arguments of WrongVersionReached.
        QStringList arguments;
    };
    // The base reported its version; the panel calls it before redrawing.
    WriteOutcome baseVersionReported(int version);
    // "%1" the file, "%2" the version reported, "%3" the promised one.
    static const char *const WrongVersionReached;

public slots:
    // Check for Update: with a USB base connected, asks the update server and
    // the base (version, fixed frequency, status); then the button state.
    void sendCheckForUpdateRequest();
    // Asks the update server for the update information, while a USB base
    // is connected.
    void getLatestFirmwareVersion();
    // Enabled exactly when updateFirmwareWouldAct().
    void updateFirmwareUpdateButtonStatus();
    // Update Firmware: the local pair is written at once; without one, the
    // server's pair is downloaded and then written, unless the base is up to
    // date. Writing runs on the writer's thread and ends with its
    // writingFinished; returns Busy while a write runs, else 0.
    int updateFirmwareButtonClicked();
    // Starts writing the chosen pair; with server files, nothing after a
    // failed download or while the base is shown up to date.
    int updateBothFirmwares();
    int updateUSBMicroFirmwareButtonClicked();

private slots:
    void updateInformationReceived(const QByteArray &document);
    void updateInformationFailed();
    void firmwareDownloadFailed();
    void writingFinished(int result);

private:
    // A pair that was written and made the base report another version than
    // its name promised, so that it is not offered again: the files by name,
    // size and time, or the server's file by name and offered version.
    struct Written
    {
        QString key;
        QString rfName;
        int promised = 0;
        int reached = 0;
    };
    static QString localPairKey(const QString &rfName, const QString &usbName);

    Controller *controller;
    IBaseFirmwarePanel *panel;
    FirmwareServer *firmwareServer;
    UpdateBaseRFMicroFirmware *rfFlasher;
    UpdateBaseUSBMicroFirmware *usbFlasher;
    BaseFirmwareWriter *firmwareWriter;

    int currentFirmwareVersion = 0;
    QString minFirmwareRequired;
    int minFirmwareVersion = minimumUsbBaseFirmwareVersion;
    int latestFirmwareVersion = defaultLatestFirmwareVersion;
    QString cloudRFFileName;
    QString cloudUSBFileName;
    QString localFirmwareFolder;
    QString localRFFileName;
    QString localUSBFileName;
    bool downloadFailed = true;
    // The last update information read whole, with plain file names.
    bool serverOffer = false;
    // The pair being written or just written; its version is awaited from
    // the base after an acknowledged write.
    Written writing;
    bool awaitingVersion = false;
    QList<Written> wrongPairs;
};
