#pragma once

#include "foundation/savefile.h"

#include <QNetworkReply>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

#include <memory>

class IUpdater;
class QNetworkAccessManager;
class TallyvoxVariables;
class UpdaterGUI;

// Fetches the update package named by the update information over HTTPS,
// streams it into the working folder under the installer's package name and
// hands over to the installer. A package counts only when it arrived whole
// (2xx, every byte Content-Length announced) with the size the update
// information announced, within the size cap (counted as the body arrives)
// and the whole-download deadline, which grows with that size; it
// is written to a temporary file that replaces the package file only then.
// Its authenticity rests on TLS: the server publishes no signature to check.
// Replies other than the open one (an aborted or replaced download) are
// dropped. Main thread only; the install runs inside the finished handler.
class UpdateDownloadManager : public QObject
{
    Q_OBJECT
public:
    static constexpr qint64 MaxPackageBytes = qint64(256) << 20;
    // The time a package download may take as a whole: this much, plus the
    // time its announced size takes at MinimumBytesPerSecond (256 kbit/s, a
    // slow but working link).
    static constexpr int RequestTimeoutMs = 60000;
    static constexpr qint64 MinimumBytesPerSecond = 32000;
    // The longest the server may fall silent during it.
    static constexpr int TransferTimeoutMs = 30000;

    // Neither pointer is owned.
    UpdateDownloadManager(IUpdater *installer, TallyvoxVariables *variables, QObject *parent = nullptr);
    ~UpdateDownloadManager() override;

    virtual void setTarget(const QString &address);
    QString target() const { return m_target; }
    // The package size the update information announced, in kilobytes; 0
    // when it announced none, which refuses the download.
    void setExpectedSizeKb(qint64 sizeKb) { m_expectedKb = sizeKb; }
    // Tests shorten the whole-download time (its fixed part, and the rate
    // its part for the size assumes); they apply to later downloads.
    void setRequestTimeout(int milliseconds) { m_requestTimeoutMs = milliseconds; }
    void setMinimumRate(qint64 bytesPerSecond) { m_minimumBytesPerSecond = bytesPerSecond; }
    // The whole-download deadline of a package of that many bytes.
    static qint64 deadlineMs(qint64 bytes, int baseMs = RequestTimeoutMs,
                             qint64 minimumBytesPerSecond = MinimumBytesPerSecond);
    virtual void startDownloadUpdate();
    // Stops the open download, if any, and cleans up after it.
    virtual void abortDownload();
    virtual void setViewReference(UpdaterGUI *window);
    bool isDownloading() const { return !m_reply.isNull(); }

    // The address a package is fetched from: an "https" address as it is, an
    // "http" one with only its scheme changed (same host and path); anything
    // else gives an empty address.
    static QUrl secureAddress(const QString &address);
    // Whether bytes fit a size announced in kilobytes, which may have been
    // rounded either way and counted in units of 1000 or 1024 bytes.
    static bool sizeMatches(qint64 bytes, qint64 sizeKb);
    // The most bytes a package announced as sizeKb may have.
    static qint64 largestSize(qint64 sizeKb);
    // Whether a package size announced in kilobytes is one a package can
    // have (0: none announced); any other figure is damaged information.
    static bool possiblePackageSizeKb(qint64 sizeKb);

signals:
    // A download ended without a package; error is for the user.
    void downloadFailed(const QString &error);
    // The package is stored (absolute path) and the installer starts.
    void packageStored(const QString &path);

public slots:
    void downloadFinished(QNetworkReply *data);
    void downloadProgress(qint64 bytesReceived, qint64 bytesTotal);
    void error(QNetworkReply::NetworkError networkError);

private:
    enum class Stop { None, TooLarge, WrongSize, TimedOut, WriteFailed };

    void write(QNetworkReply *reply, const QByteArray &piece);
    void stopReply(Stop reason);
    static bool isSuccess(QNetworkReply *reply);
    // The reason a finished reply is no package, or empty when it is one.
    QString failure(QNetworkReply *reply) const;
    void fail(const QString &message);
    // Installs the package a failed installation kept for Try Again.
    void installKeptPackage();

    IUpdater *m_installer;
    TallyvoxVariables *m_variables;
    QNetworkAccessManager *m_network = nullptr; // made at the first download
    QPointer<QNetworkReply> m_reply;
    UpdaterGUI *m_window = nullptr;
    QString m_target;
    qint64 m_expectedKb = 0;
    int m_requestTimeoutMs = RequestTimeoutMs;
    qint64 m_minimumBytesPerSecond = MinimumBytesPerSecond;
    qint64 m_deadlineMs = 0;
    // The open download's package file, its bytes so far and why it stopped.
    std::unique_ptr<SaveFile::Stream> m_file;
    qint64 m_received = 0;
    Stop m_stop = Stop::None;
};
