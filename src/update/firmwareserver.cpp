/*
 * Fetches the update document and a pair of firmware files over HTTPS and stores the pair on disk.
 * Requests go out through get(), whose finished handler leads to onFinished(), where
 * completeBody() decides whether the reply counts. A pair runs in sequence: the RF body waits in
 * rfBody while the USB file is fetched, and disk is touched only once both are accepted.
 * informationReply and fileReply hold the one request of their sort still wanted, and a finished
 * reply that is neither is dropped. Both sorts share lastRefusal, so it describes whichever
 * started or finished last.
 */
#include "update/firmwareserver.h"

#include "foundation/boundedreply.h"
#include "foundation/networkrequests.h"
#include "foundation/tallyvoxvariables.h"
#include "foundation/savefile.h"
#include "foundation/workingfolder.h"

#include <QDebug>
#include <QDir>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRegularExpression>

const QString FirmwareServer::defaultServerBase = QStringLiteral("https://updates.tallyvox.com/tv7files");
const QString FirmwareServer::AddressNotHttps = QStringLiteral("its address does not start with https://");
const QString FirmwareServer::resourcesFolder = QStringLiteral("./Resources/");
// Before C++17 a static constexpr member needs this definition as soon as a reference is bound to
// it; from C++17 on it is redundant but allowed.
constexpr qint64 FirmwareServer::MaxDocumentBytes;
constexpr qint64 FirmwareServer::MaxFirmwareBytes;
constexpr int FirmwareServer::TransferTimeoutMs;
constexpr int FirmwareServer::RequestTimeoutMs;

FirmwareServer::FirmwareServer(TallyvoxVariables *variables, QObject *parent)
    : QObject(parent),
      variables(variables),
      base(defaultServerBase)
{
    // The fallback is a child of this object and is deleted with it.
    if (!this->variables)
        this->variables = new TallyvoxVariables(this);
}

FirmwareServer::~FirmwareServer() = default;

void FirmwareServer::setServerBase(const QString &serverBase)
{
    base = serverBase;
    while (base.endsWith(QLatin1Char('/')))
        base.chop(1);
}

bool FirmwareServer::isSecure() const
{
    return QUrl(base).scheme() == QLatin1String("https");
}

QUrl FirmwareServer::updateInformationAddress() const
{
    return QUrl(base + QStringLiteral("/tallyvox/") + variables->updateChannel + QLatin1Char('/')
                + variables->updateFileStem + QStringLiteral(".xml?OS=") + variables->osKey);
}

QUrl FirmwareServer::firmwareAddress(const QString &cloudFileName) const
{
    return QUrl(base + QStringLiteral("/tallyvox/") + variables->updateChannel + QLatin1Char('/')
                + cloudFileName);
}

bool FirmwareServer::isPlainFirmwareFileName(const QString &name)
{
    // The first character may not be a dot and no position admits a slash: "rf_1.2.txt" passes,
    // "../rf.txt" and "a/rf.txt" do not.
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9][A-Za-z0-9_.-]*\\.txt$"));
    return plain.match(name).hasMatch();
}

QString FirmwareServer::localFileName(const QString &cloudFileName)
{
    QString name = cloudFileName;
    return name.replace(QLatin1String(".txt"), QLatin1String(".hex"), Qt::CaseSensitive);
}

QString FirmwareServer::localPath(const QString &cloudFileName)
{
    return resourcesFolder + localFileName(cloudFileName);
}

QNetworkReply *FirmwareServer::get(const QUrl &address, Kind kind, qint64 maximumBytes)
{
    // A redirect could lead to plain HTTP: a 3xx is a failed request.
    const QNetworkRequest request = NetworkRequests::make(
        address, TransferTimeoutMs, (variables->appKey + QLatin1Char(' ') + variables->buildNumber).toLocal8Bit());
    // The USB file gets what the RF file left of the pair's time.
    const qint64 deadlineMs =
        kind == Kind::USBFile ? qMax<qint64>(0, requestTimeoutMs - pairClock.elapsed()) : requestTimeoutMs;
    // With 60000 ms allowed and 45000 spent on the RF file, the USB request gets 15000; an
    // overspent clock gives 0, not a negative time.
    QNetworkReply *reply =
        NetworkRequests::send(NetworkRequests::manager(networkManager, this), request, maximumBytes, deadlineMs);
    // The kind travels with the reply because RF and USB requests share fileReply. Having this as
    // the context object is what lets disconnect(this) cut the handler off when a request is
    // replaced.
    connect(reply, &QNetworkReply::finished, this, [this, reply, kind] { onFinished(reply, kind); });
    return reply;
}

void FirmwareServer::requestUpdateInformation()
{
    if (informationReply) {
        QNetworkReply *old = informationReply;
        // abort() emits finished at once, so the pointer is cleared and the handler disconnected
        // first; otherwise the dropped request would be reported as a failure. onFinished() then
        // never sees this reply, so it has to be released here.
        informationReply = nullptr;
        old->disconnect(this);
        old->abort();
        old->deleteLater();
    }
    lastRefusal.clear();
    if (base.isEmpty())
        return;
    if (!isSecure()) {
        lastRefusal = AddressNotHttps;
        const QString error = QStringLiteral("the update server %1 is not reached over HTTPS: refused").arg(base);
        qWarning().noquote() << QStringLiteral("FirmwareServer: update information failed: %1").arg(error);
        // Queued, so the caller has returned from this function before the failure signal arrives,
        // as with a real reply.
        QMetaObject::invokeMethod(this, [this, error] { emit updateInformationFailed(error); }, Qt::QueuedConnection);
        return;
    }
    informationReply = get(updateInformationAddress(), Kind::Information, MaxDocumentBytes);
}

// A pair under way is dropped before the new names are examined, so even a call that returns false
// ends it, without a signal. True means only that the RF request went out; the outcome comes later
// as firmwarePairStored or firmwareDownloadFailed.
bool FirmwareServer::downloadFirmwarePair(const QString &rfCloudFileName, const QString &usbCloudFileName)
{
    if (fileReply) {
        QNetworkReply *old = fileReply;
        fileReply = nullptr;
        old->disconnect(this);
        old->abort();
        old->deleteLater();
    }
    rfBody.clear();
    lastRefusal.clear();
    if (base.isEmpty())
        return false;
    if (!isSecure()) {
        lastRefusal = AddressNotHttps;
        qWarning().noquote() << QStringLiteral("FirmwareServer: the update server %1 is not reached over HTTPS: refused")
                                    .arg(base);
        return false;
    }
    // Both names are checked before the first request, since each becomes part of an address and
    // later of a local path.
    if (!isPlainFirmwareFileName(rfCloudFileName) || !isPlainFirmwareFileName(usbCloudFileName)) {
        qWarning().noquote() << QStringLiteral("FirmwareServer: refused firmware file names \"%1\", \"%2\"")
                                    .arg(rfCloudFileName, usbCloudFileName);
        return false;
    }
    rfName = rfCloudFileName;
    usbName = usbCloudFileName;
    pairClock.start();
    fileReply = get(firmwareAddress(rfName), Kind::RFFile, MaxFirmwareBytes);
    return true;
}

bool FirmwareServer::completeBody(QNetworkReply *reply, QByteArray &body, QString &error, QString &refusal)
{
    BoundedReplyReader *reader = BoundedReplyReader::of(reply);
    reader->finish();
    body = reader->takeBody();
    refusal.clear();
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // The size and time limits are tested before reply->error(), so their own texts win when the
    // reply carries an error as well. The body is filled in even on failure; callers use it only
    // when the result is true.
    if (reader->tooLarge()) {
        error = QStringLiteral("reply too large");
        return false;
    }
    if (NetworkRequests::deadlinePassed(reply)) {
        error = QStringLiteral("no complete reply within the time allowed");
        return false;
    }
    if (reply->error() != QNetworkReply::NoError) {
        error = reply->errorString();
        if (reply->error() == QNetworkReply::SslHandshakeFailedError) {
            refusal = NetworkRequests::certificateProblem(reply);
            if (refusal.isEmpty())
                refusal = error;
        }
        return false;
    }
    // A reply without a status attribute reads as 0 and fails here, as does a redirect.
    if (status < 200 || status > 299) {
        error = QStringLiteral("HTTP status %1").arg(status);
        return false;
    }
    // A connection closed early without an error still leaves a short body.
    const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
    // Content-Length counts bytes as sent, so it is compared with the wire size and not with the
    // decompressed body. A reply without the header, such as a chunked one, skips this test.
    if (length.isValid() && length.toLongLong() != reader->wireSize()) {
        error = QStringLiteral("%1 of %2 bytes received").arg(reader->wireSize()).arg(length.toLongLong());
        return false;
    }
    if (reader->undecodable()) {
        error = QStringLiteral("the compressed reply does not decompress");
        return false;
    }
    return true;
}

void FirmwareServer::onFinished(QNetworkReply *reply, Kind kind)
{
    // Released before the early returns so that dropped replies are freed too, and deferred
    // because the reply is still emitting its signal.
    reply->deleteLater();
    QByteArray body;
    QString error;
    if (kind == Kind::Information) {
        if (reply != informationReply)
            return;
        // Cleared before the signals below, so a slot may start a new request straight away.
        informationReply = nullptr;
        if (completeBody(reply, body, error, lastRefusal)) {
            emit updateInformationReceived(body);
        } else {
            if (!lastRefusal.isEmpty())
                error += QStringLiteral(" (certificate refused: %1)").arg(lastRefusal);
            qWarning().noquote() << QStringLiteral("FirmwareServer: update information failed: %1").arg(error);
            emit updateInformationFailed(error);
        }
        return;
    }

    if (reply != fileReply)
        return;
    fileReply = nullptr;
    if (!completeBody(reply, body, error, lastRefusal)) {
        if (!lastRefusal.isEmpty())
            error += QStringLiteral(" (certificate refused: %1)").arg(lastRefusal);
        failDownload(QStringLiteral("%1: %2").arg(kind == Kind::RFFile ? rfName : usbName, error));
        return;
    }
    if (kind == Kind::RFFile) {
        rfBody = body;
        // No signal is emitted between clearing fileReply and setting it again, so listeners see
        // one unbroken download.
        fileReply = get(firmwareAddress(usbName), Kind::USBFile, MaxFirmwareBytes);
        return;
    }
    const QByteArray usbBody = body;
    QDir().mkpath(WorkingFolder::resolve(resourcesFolder));
    // A failed RF write skips the USB write, and error then holds the RF file's reason.
    const bool written = SaveFile::write(WorkingFolder::resolve(localPath(rfName)), rfBody, &error)
                         && SaveFile::write(WorkingFolder::resolve(localPath(usbName)), usbBody, &error);
    rfBody.clear();
    if (!written) {
        failDownload(QStringLiteral("cannot write the firmware files into %1: %2").arg(resourcesFolder, error));
        return;
    }
    emit firmwarePairStored(localPath(rfName), localPath(usbName));
}

void FirmwareServer::failDownload(const QString &error)
{
    // Frees the RF body held when the USB file is what failed.
    rfBody.clear();
    qWarning().noquote() << QStringLiteral("FirmwareServer: firmware download failed: %1").arg(error);
    emit firmwareDownloadFailed(error);
}
