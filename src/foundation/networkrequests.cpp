#include "foundation/networkrequests.h"

#include "foundation/boundedreply.h"

#include <QNetworkRequest>
#include <QUrl>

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
