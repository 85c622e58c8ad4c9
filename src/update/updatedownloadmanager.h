#pragma once

#include <QNetworkReply>
#include <QObject>
#include <QPointer>
#include <QString>

class IUpdater;
class QNetworkAccessManager;
class TallyvoxVariables;
class UpdaterGUI;

// Fetches the update package named by the update information, stores it in
// the working folder under the installer's package name and hands over to
// the installer. A package counts only when it arrived whole (2xx, every
// byte Content-Length announced); it is written by write-then-rename. Replies
// other than the open one (an aborted or replaced download) are dropped.
// Main thread only; the install runs inside the finished handler.
class UpdateDownloadManager : public QObject
{
    Q_OBJECT
public:
    // Neither pointer is owned.
    UpdateDownloadManager(IUpdater *installer, TallyvoxVariables *variables, QObject *parent = nullptr);
    ~UpdateDownloadManager() override;

    virtual void setTarget(const QString &address);
    QString target() const { return m_target; }
    virtual void startDownloadUpdate();
    // Stops the open download, if any, and cleans up after it.
    virtual void abortDownload();
    virtual void setViewReference(UpdaterGUI *window);
    bool isDownloading() const { return !m_reply.isNull(); }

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
    void fail(const QString &message);

    IUpdater *m_installer;
    TallyvoxVariables *m_variables;
    QNetworkAccessManager *m_network;
    QPointer<QNetworkReply> m_reply;
    UpdaterGUI *m_window = nullptr;
    QString m_target;
};
