/*
 * Downloads one update package at a time and passes it to the installer. startDownloadUpdate
 * checks the address, announced size, name and working folder, then opens the reply, whose body
 * flows through the reader's sink into write and a temporary file. A wrong size or a write error
 * records its reason in m_stop and aborts; downloadFinished then judges the outcome through
 * failure. A good package is committed and installed, a bad one ends in fail. setTarget and
 * setExpectedSizeKb must come before the start. m_reply marks the current download, and signals of
 * other replies are ignored.
 */
#include "update/updatedownloadmanager.h"

#include "foundation/boundedreply.h"
#include "foundation/networkrequests.h"
#include "foundation/tallyvoxvariables.h"
#include "update/iupdater.h"
#include "update/updatergui.h"

#include <QNetworkAccessManager>
#include <QNetworkRequest>
#include <QTimer>

#include <limits>

// qMin takes its arguments by reference, so MaxPackageBytes needs storage; before C++17 a static
// constexpr member gets it only from a definition like this one.
constexpr qint64 UpdateDownloadManager::MaxPackageBytes;
constexpr int UpdateDownloadManager::RequestTimeoutMs;
constexpr qint64 UpdateDownloadManager::MinimumBytesPerSecond;
constexpr int UpdateDownloadManager::TransferTimeoutMs;

UpdateDownloadManager::UpdateDownloadManager(IUpdater *installer, TallyvoxVariables *variables, QObject *parent)
    : QObject(parent)
    , m_installer(installer)
    , m_variables(variables)
{
}

UpdateDownloadManager::~UpdateDownloadManager()
{
    // Cuts the reply's own signals, so that none reaches a slot of an object whose members are
    // being destroyed.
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

QUrl UpdateDownloadManager::secureAddress(const QString &address)
{
    QUrl url(address.trimmed(), QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty())
        return QUrl();
    if (url.scheme() == QLatin1String("http"))
        url.setScheme(QStringLiteral("https"));
    return url.scheme() == QLatin1String("https") ? url : QUrl();
}

bool UpdateDownloadManager::possiblePackageSizeKb(qint64 sizeKb)
{
    // Above this, even the figure rounded down is more than the cap.
    return sizeKb >= 0 && sizeKb <= MaxPackageBytes / 1000 + 1;
}

// For 5000 the limit is 5001 * 1024 = 5,121,024 bytes; 0 means that the figure allows no package
// at all.
qint64 UpdateDownloadManager::largestSize(qint64 sizeKb)
{
    // Bounded first: the update information's figure may be any number.
    return sizeKb > 0 && possiblePackageSizeKb(sizeKb) ? qMin(MaxPackageBytes, (sizeKb + 1) * 1024) : 0;
}

// With the defaults, 5,121,024 bytes take 160,032 ms at the minimum rate, which with the base of
// 60,000 ms gives 220,032 ms. A rate of zero or less drops the size part instead of dividing by
// it.
qint64 UpdateDownloadManager::deadlineMs(qint64 bytes, int baseMs, qint64 minimumBytesPerSecond)
{
    return baseMs + (minimumBytesPerSecond > 0 ? qMax<qint64>(bytes, 0) * 1000 / minimumBytesPerSecond : 0);
}

// An announced 5000 accepts 4,999,000 to 5,121,024 bytes: one unit less counted in 1000s, one unit
// more counted in 1024s.
bool UpdateDownloadManager::sizeMatches(qint64 bytes, qint64 sizeKb)
{
    return sizeKb > 0 && possiblePackageSizeKb(sizeKb) && bytes >= (sizeKb - 1) * 1000
           && bytes <= largestSize(sizeKb);
}

void UpdateDownloadManager::startDownloadUpdate()
{
    if (m_reply) {
        // m_reply is cleared before the abort because abort emits finished: downloadFinished then
        // sees a reply that is not the current one, deletes it and reports nothing.
        QNetworkReply *previous = m_reply;
        m_reply = nullptr;
        previous->abort();
    }
    m_file.reset();
    m_received = 0;
    m_stop = Stop::None;

    const QUrl address = secureAddress(m_target);
    if (address.isEmpty()) {
        fail(tr("The update package is not offered over a secure connection (%1); it was not downloaded.")
                 .arg(m_target));
        return;
    }
    if (!possiblePackageSizeKb(m_expectedKb)) {
        fail(tr("The update information is damaged: it announces a size no update package can have. The update "
                "was not downloaded."));
        return;
    }
    if (m_expectedKb == 0) {
        fail(tr("The update information gives no package size; the update was not downloaded."));
        return;
    }
    // Without an installer the name is empty. The lines after the check use m_installer unguarded,
    // so they rely on an empty name being refused here.
    const QString name = m_installer ? m_installer->getPackageName() : QString();
    if (!IUpdater::isPackageName(name)) {
        fail(tr("The update package has no valid name."));
        return;
    }
    // A working folder the update could never be installed in is said
    // before the package is fetched, not after each download.
    const QString problem = m_installer->installationProblem();
    if (!problem.isEmpty()) {
        fail(problem);
        return;
    }
    // Try Again after a failure past the unpack: the package that arrived
    // whole and unpacked is installed again as it is. Once the failed
    // installation has returned: it asked from within.
    if (m_installer->hasVerifiedPackage()) {
        qDebug("UpdateDownloadManager::startDownloadUpdate()--installing %s again", qPrintable(name));
        QTimer::singleShot(0, this, &UpdateDownloadManager::installKeptPackage);
        return;
    }
    m_file = std::make_unique<SaveFile::Stream>(IUpdater::currentPath(name));
    if (!m_file->open()) {
        m_file.reset();
        fail(tr("Error writing to disk"));
        return;
    }

    // A redirect could lead to plain HTTP or another host: it is a failure.
    const QNetworkRequest request = NetworkRequests::make(
        address, TransferTimeoutMs,
        ("tallyvox " + (m_variables ? m_variables->downloadVersion : QString())).toLocal8Bit());
    bool made = false;
    // The manager is kept for later downloads, so finished is connected only when it was just
    // made; a second connection would run downloadFinished twice for one reply.
    QNetworkAccessManager *network = NetworkRequests::manager(m_network, this, &made);
    if (made)
        connect(network, &QNetworkAccessManager::finished, this, &UpdateDownloadManager::downloadFinished);
    m_deadlineMs = deadlineMs(largestSize(m_expectedKb), m_requestTimeoutMs, m_minimumBytesPerSecond);
    m_reply = NetworkRequests::send(network, request, largestSize(m_expectedKb), m_deadlineMs);
    QNetworkReply *reply = m_reply;
    connect(reply, &QNetworkReply::downloadProgress, this, &UpdateDownloadManager::downloadProgress);
    connect(reply, &QNetworkReply::errorOccurred, this, &UpdateDownloadManager::error);
    BoundedReplyReader *reader = BoundedReplyReader::of(reply);
    // The package is the file as stored, whatever encoding the server names.
    reader->keepStoredBytes();
    // The sink carries its own reply, so that write can tell pieces of a replaced download from
    // those of the current one.
    reader->setSink([this, reply](const QByteArray &piece) { write(reply, piece); });
    if (m_window)
        m_window->setReadyForDownload();
}

void UpdateDownloadManager::abortDownload()
{
    if (!m_reply)
        return;
    // Same order as at a restart: with m_reply already cleared, the finished signal of the abort
    // shows the user no failure. The temporary file goes before the installer cleans up.
    QNetworkReply *reply = m_reply;
    m_reply = nullptr;
    reply->abort();
    m_file.reset();
    if (m_installer)
        m_installer->postInstallation();
}

bool UpdateDownloadManager::isSuccess(QNetworkReply *reply)
{
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    return status >= 200 && status <= 299;
}

void UpdateDownloadManager::stopReply(Stop reason)
{
    // The first reason wins, and it is set before the abort, since downloadFinished may run inside
    // abort and reads m_stop there.
    if (m_stop == Stop::None)
        m_stop = reason;
    if (m_reply)
        m_reply->abort();
}

void UpdateDownloadManager::write(QNetworkReply *reply, const QByteArray &piece)
{
    // The body of an error answer is not a package and is not kept.
    if (reply != m_reply || !m_file || m_stop != Stop::None || !isSuccess(reply))
        return;
    m_received += piece.size();
    if (!m_file->write(piece))
        stopReply(Stop::WriteFailed);
}

// Works only as a slot, because the reply comes from sender(). A total of -1 means that the server
// gave no length; the size is then judged in failure, after the last byte.
void UpdateDownloadManager::downloadProgress(qint64 bytesReceived, qint64 bytesTotal)
{
    auto *reply = qobject_cast<QNetworkReply *>(sender());
    if (!reply || reply != m_reply || !isSuccess(reply))
        return;
    // A length announced up front that cannot match ends the download at once.
    if (bytesTotal > 0 && !sizeMatches(bytesTotal, m_expectedKb)) {
        stopReply(Stop::WrongSize);
        return;
    }
    if (m_window)
        m_window->updateProgressBar(bytesReceived, bytesTotal);
}

// finished follows for the same reply, and downloadFinished reports the failure; a message from
// here would be a second one.
void UpdateDownloadManager::error(QNetworkReply::NetworkError)
{
    // Judged once the reply has finished.
}

QString UpdateDownloadManager::failure(QNetworkReply *reply) const
{
    // Asked first because an aborted reply also carries a cancel error, which would hide the real
    // reason.
    switch (m_stop) {
    case Stop::TooLarge:
    case Stop::WrongSize:
        return tr("The update package does not have the size the update information announced (%1 kB); it was "
                  "not installed.")
            .arg(m_expectedKb);
    case Stop::TimedOut:
        return tr("The update package did not arrive within %1 seconds.").arg(m_deadlineMs / 1000);
    case Stop::WriteFailed:
        return tr("Error writing to disk");
    case Stop::None:
        break;
    }
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QNetworkReply::NetworkError error = reply->error();
    const QString certificateProblem = NetworkRequests::certificateProblem(reply);
    if (error == QNetworkReply::SslHandshakeFailedError && !certificateProblem.isEmpty())
        return tr("The update server's certificate was refused (%1), so the update was not downloaded.")
            .arg(certificateProblem);
    if (error == QNetworkReply::SslHandshakeFailedError)
        return tr("The update server could not be reached securely (its certificate was refused or it does not "
                  "speak HTTPS): %1")
            .arg(reply->errorString());
    // Status 0 means that no HTTP answer came; an error with a 2xx status means that the transfer
    // broke off. A 404 also sets an error but passes on to the next test, which names the status.
    if (error != QNetworkReply::NoError && (status == 0 || isSuccess(reply)))
        return tr("The update could not be downloaded: %1").arg(reply->errorString());
    if (!isSuccess(reply))
        return tr("The update server answered %1 %2.")
            .arg(status)
            .arg(reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString());
    const QVariant announced = reply->header(QNetworkRequest::ContentLengthHeader);
    const BoundedReplyReader *reader = BoundedReplyReader::of(reply);
    // Content-Length counts bytes as sent, so it is compared with the reader's wire count. An
    // empty body is tested by itself, because an announced 1 kB gives sizeMatches a lower bound of
    // 0 bytes.
    const qint64 wire = reader ? reader->wireSize() : m_received;
    if (m_received == 0 || (announced.isValid() && announced.toLongLong() != wire)
        || (reader && reader->undecodable()))
        return tr("The update package arrived incomplete.");
    if (!sizeMatches(m_received, m_expectedKb))
        return tr("The update package does not have the size the update information announced (%1 kB); it was "
                  "not installed.")
            .arg(m_expectedKb);
    return QString();
}

void UpdateDownloadManager::downloadFinished(QNetworkReply *data)
{
    // Done before the test below, so that replies of aborted and replaced downloads are freed as
    // well.
    data->deleteLater();
    if (data != m_reply)
        return;
    if (NetworkRequests::deadlinePassed(data) && m_stop == Stop::None)
        m_stop = Stop::TimedOut;
    // Whatever is left after the last readyRead.
    if (BoundedReplyReader *reader = BoundedReplyReader::of(data)) {
        // finish may still hand bytes to write, which takes them only while m_reply is this reply
        // and m_file is open. Both are therefore released afterwards, and failure is asked only
        // once m_received is final.
        reader->finish();
        if (reader->tooLarge() && m_stop == Stop::None)
            m_stop = reader->bodySize() > MaxPackageBytes ? Stop::TooLarge : Stop::WrongSize;
    }
    m_reply = nullptr;
    const QString problem = failure(data);
    // Moved into a local so that a return before the commit drops the file, and m_file is already
    // free when fail opens its message box.
    std::unique_ptr<SaveFile::Stream> file = std::move(m_file);
    if (!problem.isEmpty()) {
        fail(problem);
        return;
    }
    if (!file) {
        fail(tr("Error writing to disk"));
        return;
    }
    // The journal names the package before it stands under its name, so that
    // a start after a kill removes it. An installation that cannot begin
    // fails at its first step, which tells the user.
    const bool begun = m_installer->beginInstallation();
    if (begun && !file->commit()) {
        fail(tr("Error writing to disk"));
        return;
    }
    if (begun)
        emit packageStored(file->fileName());
    // Before run, because the window passes the archive choice to the installer here and locks
    // Cancel.
    if (m_window)
        m_window->setReadyForInstall();
    m_installer->run();
}

// Runs from a zero timer, so things may have changed since it was queued: an open download wins,
// and a kept package that is gone is downloaded anew.
void UpdateDownloadManager::installKeptPackage()
{
    if (m_reply || !m_installer)
        return;
    if (!m_installer->hasVerifiedPackage()) {
        startDownloadUpdate();
        return;
    }
    if (m_window)
        m_window->setReadyForInstall();
    m_installer->run();
}

// The window comes last because its message box blocks until the user closes it; cleanup and
// signal are done by then.
void UpdateDownloadManager::fail(const QString &message)
{
    if (m_installer)
        m_installer->postInstallation();
    emit downloadFailed(message);
    if (m_window)
        m_window->downloadFailed(message);
}
