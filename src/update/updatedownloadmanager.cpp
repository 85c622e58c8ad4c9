#include "update/updatedownloadmanager.h"

#include "foundation/savefile.h"
#include "mainwindow/tallyvoxvariables.h"
#include "update/iupdater.h"
#include "update/updatergui.h"

#include <QNetworkAccessManager>
#include <QNetworkRequest>
#include <QUrl>

UpdateDownloadManager::UpdateDownloadManager(IUpdater *installer, TallyvoxVariables *variables, QObject *parent)
    : QObject(parent)
    , m_installer(installer)
    , m_variables(variables)
    , m_network(new QNetworkAccessManager(this))
{
    connect(m_network, &QNetworkAccessManager::finished, this, &UpdateDownloadManager::downloadFinished);
}

UpdateDownloadManager::~UpdateDownloadManager()
{
    if (m_reply)
        m_reply->disconnect(this);
}

void UpdateDownloadManager::setTarget(const QString &address)
{
    m_target = address;
}

void UpdateDownloadManager::setViewReference(UpdaterGUI *window)
{
    m_window = window;
}

void UpdateDownloadManager::startDownloadUpdate()
{
    if (m_reply) {
        QNetworkReply *previous = m_reply;
        m_reply = nullptr;
        previous->abort();
    }
    QNetworkRequest request(QUrl::fromUserInput(m_target));
    request.setRawHeader("User-Agent",
                         ("tallyvox " + (m_variables ? m_variables->downloadVersion : QString())).toLocal8Bit());
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    m_reply = m_network->get(request);
    connect(m_reply, &QNetworkReply::downloadProgress, this, &UpdateDownloadManager::downloadProgress);
    connect(m_reply, &QNetworkReply::errorOccurred, this,
            &UpdateDownloadManager::error);
    if (m_window)
        m_window->setReadyForDownload();
}

void UpdateDownloadManager::abortDownload()
{
    if (!m_reply)
        return;
    QNetworkReply *reply = m_reply;
    m_reply = nullptr;
    reply->abort();
    if (m_installer)
        m_installer->postInstallation();
}

void UpdateDownloadManager::downloadProgress(qint64 bytesReceived, qint64 bytesTotal)
{
    if (sender() != m_reply)
        return;
    if (m_window)
        m_window->updateProgressBar(bytesReceived, bytesTotal);
}

void UpdateDownloadManager::error(QNetworkReply::NetworkError)
{
    // Judged once the reply has finished.
}

void UpdateDownloadManager::downloadFinished(QNetworkReply *data)
{
    data->deleteLater();
    if (data != m_reply)
        return;
    m_reply = nullptr;

    const int status = data->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (data->error() != QNetworkReply::NoError && (status == 0 || (status >= 200 && status <= 299))) {
        fail(tr("The update could not be downloaded: %1").arg(data->errorString()));
        return;
    }
    if (status < 200 || status > 299) {
        fail(tr("The update server answered %1 %2.")
                 .arg(status)
                 .arg(data->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString()));
        return;
    }
    const QByteArray body = data->readAll();
    const QVariant announced = data->header(QNetworkRequest::ContentLengthHeader);
    if (body.isEmpty() || (announced.isValid() && announced.toLongLong() != body.size())) {
        fail(tr("The update package arrived incomplete."));
        return;
    }
    const QString name = m_installer ? m_installer->getPackageName() : QString();
    if (!IUpdater::isPackageName(name)) {
        fail(tr("The update package has no valid name."));
        return;
    }
    const QString path = IUpdater::currentPath(name);
    if (!SaveFile::write(path, body)) {
        fail(tr("Error writing to disk"));
        return;
    }
    emit packageStored(path);
    if (m_window)
        m_window->setReadyForInstall();
    m_installer->run();
}

void UpdateDownloadManager::fail(const QString &message)
{
    if (m_installer)
        m_installer->postInstallation();
    emit downloadFailed(message);
    if (m_window)
        m_window->downloadFailed(message);
}
