#include "foundation/networkrequests.h"

#include "foundation/boundedreply.h"

#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslError>
#include <QStringList>
#include <QUrl>

namespace {
const char *const kCertificateProblem = "tallyvoxCertificateProblem";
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
