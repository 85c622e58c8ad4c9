#pragma once

#include <QByteArray>
#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

class QNetworkAccessManager;
class QNetworkReply;
class TallyvoxVariables;

// The update server as the base firmware panel uses it: the update-information
// document and the two firmware files, over HTTPS only (certificate and host
// name checked against the system's authorities); a server base of another
// scheme is refused before anything is asked. Downloaded files are kept in memory
// until both have arrived whole with a 2xx status, then each replaces its
// file in "./Resources/" by write-then-rename, so a failed download never
// touches the files already there. A reply that belongs to a request made
// before the latest one of its kind is dropped unread.
//
// Interface thread only; replies arrive through the event loop.
class FirmwareServer : public QObject
{
    Q_OBJECT
public:
    // The update server's host and its firmware folder, reached over HTTPS.
    static const QString defaultServerBase; // "https://updates.tallyvox.com/tv7files"
    static const QString resourcesFolder;   // "./Resources/"
    static constexpr qint64 MaxDocumentBytes = 1 << 20;
    static constexpr qint64 MaxFirmwareBytes = 4 << 20;
    static constexpr int TransferTimeoutMs = 30000;
    // The longest a request may take as a whole, however steadily it
    // trickles; the two files of a pair share it. The panel then says the
    // server is not answering, as when it cannot be reached.
    static constexpr int RequestTimeoutMs = 60000;

    // variables (not owned) gives the channel, file stem, OS key and the
    // User-Agent; null uses fresh constants.
    explicit FirmwareServer(TallyvoxVariables *variables, QObject *parent = nullptr);
    ~FirmwareServer() override;

    // Scheme, host and path in front of "/tallyvox/<channel>/"; tests point
    // it at a local server. Empty: no update server, nothing is asked and
    // every download fails.
    void setServerBase(const QString &base);
    QString serverBase() const { return base; }
    // Tests shorten the whole-request time-out; it applies to later requests.
    void setRequestTimeout(int milliseconds) { requestTimeoutMs = milliseconds; }
    int requestTimeout() const { return requestTimeoutMs; }
    QUrl updateInformationAddress() const;
    QUrl firmwareAddress(const QString &cloudFileName) const;

    // Asks for the update-information document; an earlier request still
    // open is dropped. Without a server nothing happens; a server that is not
    // HTTPS fails (queued) without a request.
    void requestUpdateInformation();
    // Downloads the RF file, then the USB file. False, and nothing asked,
    // when a name is not a plain firmware file name or the server is not HTTPS.
    bool downloadFirmwarePair(const QString &rfCloudFileName, const QString &usbCloudFileName);
    bool isDownloading() const { return !fileReply.isNull(); }
    // Whether the server base is an HTTPS address.
    bool isSecure() const;
    // Why the server's identity was refused at the last failure (the
    // certificate's errors, a server that does not speak TLS, an address
    // that is not HTTPS); empty when the last request did not fail so.
    QString refusal() const { return lastRefusal; }
    // The refusal of an address that is not HTTPS: no certificate was looked
    // at, so it is worded on its own.
    static const QString AddressNotHttps;

    // Letters, digits, "_", "-" and "." only, starting with a letter or
    // digit, ending in ".txt": never a path.
    static bool isPlainFirmwareFileName(const QString &name);
    // Every ".txt" of the server's name replaced by ".hex".
    static QString localFileName(const QString &cloudFileName);
    // "./Resources/" followed by the local file name.
    static QString localPath(const QString &cloudFileName);

signals:
    void updateInformationReceived(const QByteArray &document);
    void updateInformationFailed(const QString &error);
    // Both files stored; paths relative to the working folder.
    void firmwarePairStored(const QString &rfPath, const QString &usbPath);
    void firmwareDownloadFailed(const QString &error);

private:
    enum class Kind { Information, RFFile, USBFile };

    QNetworkReply *get(const QUrl &address, Kind kind, qint64 maximumBytes);
    void onFinished(QNetworkReply *reply, Kind kind);
    // The body when the reply arrived whole with a 2xx status; error otherwise.
    // The refusal of the server's identity, if that is why it failed.
    static bool completeBody(QNetworkReply *reply, QByteArray &body, QString &error, QString &refusal);
    void failDownload(const QString &error);

    TallyvoxVariables *variables;
    QNetworkAccessManager *networkManager = nullptr; // made at the first request
    QString base;
    int requestTimeoutMs = RequestTimeoutMs;
    QPointer<QNetworkReply> informationReply;
    QPointer<QNetworkReply> fileReply;
    // Runs from the start of a pair's download.
    QElapsedTimer pairClock;
    QString rfName;
    QString usbName;
    QByteArray rfBody;
    QString lastRefusal;
};
