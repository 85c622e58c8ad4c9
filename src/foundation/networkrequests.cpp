/*
 * Gives requests their common settings and ties to each sent reply what limits and explains it. A
 * request goes through make() or prepare() before send(), which adds the reader, the certificate
 * note and the deadline timer as parts of the reply. The outcome is kept in dynamic properties of
 * the reply, so it can be asked for as long as the reply exists.
 */
#include "foundation/networkrequests.h"

#include "foundation/boundedreply.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslError>
#include <QStringList>
#include <QTimer>
#include <QUrl>

#include <limits>

namespace {
const char *const kCertificateProblem = "tallyvoxCertificateProblem";
const char *const kDeadlinePassed = "tallyvoxDeadlinePassed";
} // namespace

QNetworkRequest NetworkRequests::make(const QUrl &url, int transferTimeoutMs, const QByteArray &userAgent)
{
    QNetworkRequest request(url);
    prepare(request, transferTimeoutMs, userAgent);
    return request;
}

void NetworkRequests::prepare(QNetworkRequest &request, int transferTimeoutMs, const QByteArray &userAgent)
{
    if (!userAgent.isEmpty())
        request.setRawHeader("User-Agent", userAgent);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    request.setTransferTimeout(transferTimeoutMs);
    BoundedReplyReader::prepare(request);
}

void NetworkRequests::keepCertificateProblem(QNetworkReply *reply)
{
    // Only notes the reasons and does not ignore the errors. A later signal replaces the text of
    // an earlier one.
    QObject::connect(reply, &QNetworkReply::sslErrors, reply, [reply](const QList<QSslError> &errors) {
        QStringList texts;
        for (const QSslError &error : errors)
            texts << error.errorString();
        reply->setProperty(kCertificateProblem, texts.join(QStringLiteral("; ")));
    });
}

QString NetworkRequests::certificateProblem(const QNetworkReply *reply)
{
    return reply->property(kCertificateProblem).toString();
}

QNetworkAccessManager *NetworkRequests::manager(QNetworkAccessManager *&slot, QObject *owner, bool *made)
{
    // Must be read before the slot is filled, or it would tell false every time.
    if (made)
        *made = !slot;
    if (!slot)
        slot = new QNetworkAccessManager(owner);
    return slot;
}

QNetworkReply *NetworkRequests::send(QNetworkAccessManager *manager, const QNetworkRequest &request, qint64 maxBytes,
                                     qint64 deadlineMs, const QByteArray &verb, const QByteArray &body,
                                     QIODevice *device)
{
    QNetworkReply *reply = nullptr;
    // A device takes precedence, and body is then not sent.
    if (device)
        reply = manager->sendCustomRequest(request, verb, device);
    else if (verb == "GET" && body.isEmpty())
        reply = manager->get(request);
    else
        reply = manager->sendCustomRequest(request, verb, body);
    new BoundedReplyReader(reply, maxBytes);
    keepCertificateProblem(reply);
    auto *deadline = new QTimer(reply);
    deadline->setSingleShot(true);
    QObject::connect(deadline, &QTimer::timeout, reply, [reply] {
        if (reply->isFinished())
            return;
        // Set before abort(), which emits finished() while it runs: a handler of that signal can
        // already ask deadlinePassed().
        reply->setProperty(kDeadlinePassed, true);
        reply->abort();
    });
    // QTimer takes an int: 3000000000 ms becomes 2147483647, about 24.8 days, and a negative
    // deadline becomes 0.
    deadline->start(int(qBound<qint64>(0, deadlineMs, std::numeric_limits<int>::max())));
    return reply;
}

bool NetworkRequests::deadlinePassed(const QNetworkReply *reply)
{
    return reply->property(kDeadlinePassed).toBool();
}
