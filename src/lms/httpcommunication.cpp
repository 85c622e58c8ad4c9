#include "lms/httpcommunication.h"

#include "foundation/logging.h"
#include "lms/lmsconfig.h"
#include "lms/lmsintegrator.h"

#include <QDate>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkRequest>
#include <QTime>
#include <QUrl>

const QString HttpCommunication::http_ContentType_Default =
    QStringLiteral("application/x-www-form-urlencoded");

namespace {

const char *const kAbortedByUs = "tallyvoxAbortedByUs";

QString textUpToNul(const QByteArray &bytes)
{
    const int nul = bytes.indexOf('\0');
    return QString::fromUtf8(nul < 0 ? bytes : bytes.left(nul));
}

// Error texts of Qt carry the whole URL, tokens of the query included.
QString scrubbed(QString text, const QUrl &url, const QString &asGiven)
{
    const QString safe = HttpCommunication::urlForLog(url);
    for (const QString &form : {asGiven, url.toString(), url.toString(QUrl::FullyEncoded),
                                url.toDisplayString()}) {
        if (!form.isEmpty())
            text.replace(form, safe);
    }
    const QString query = url.query(QUrl::FullyDecoded);
    if (!query.isEmpty()) {
        text.replace(url.query(QUrl::FullyEncoded), QStringLiteral("..."));
        text.replace(query, QStringLiteral("..."));
    }
    return text;
}

} // namespace

HttpCommunication::HttpCommunication(QObject *parent)
    : QObject(parent), m_manager(new QNetworkAccessManager(this)),
      m_timeoutMs(LMSConfig::connectionTimeOutMs())
{
}

HttpCommunication::~HttpCommunication()
{
    abortAll();
}

void HttpCommunication::abortAll()
{
    for (QNetworkReply *reply : m_manager->findChildren<QNetworkReply *>()) {
        if (reply->isFinished())
            continue;
        reply->setProperty(kAbortedByUs, true);
        // A blocking call still waits on this reply: let its loop end, but
        // deliver nothing to a connector.
        disconnect(reply, nullptr, this, nullptr);
        reply->abort();
        reply->deleteLater();
    }
}

QString HttpCommunication::getHostName(QString url)
{
    url.remove(QStringLiteral("https://"));
    url.remove(QStringLiteral("http://"));
    return url.split(QLatin1Char('/')).value(0);
}

QByteArray HttpCommunication::formBody(const QMap<QString, QString> &params)
{
    QByteArray body;
    for (auto it = params.constBegin(); it != params.constEnd(); ++it) {
        if (!body.isEmpty())
            body += '&';
        body += QUrl::toPercentEncoding(it.key()) + '=' + QUrl::toPercentEncoding(it.value());
    }
    return body;
}

QString HttpCommunication::urlForLog(const QUrl &url)
{
    return url.toString(QUrl::RemoveQuery | QUrl::RemoveFragment | QUrl::RemoveUserInfo);
}

void HttpCommunication::attach(LMSIntegrator *connector)
{
    for (const QPointer<LMSIntegrator> &known : qAsConst(m_attached)) {
        if (known == connector)
            return;
    }
    m_attached << connector;
    connect(this, &HttpCommunication::onRequestFinished, connector, &LMSIntegrator::requestFinished);
    connect(this, &HttpCommunication::onRequestFinishedWithErr, connector,
            &LMSIntegrator::requestFinishedWithErr);
}

QString HttpCommunication::post(QString url, QMap<QString, QString> params, QString contentType,
                                LMSIntegrator *connector, QString body)
{
    m_statusText = QString::number(HTTP_STATUS_CODE_504_GATEWAY_TIMEOUT);
    QNetworkRequest request;
    request.setHeader(QNetworkRequest::ContentTypeHeader,
                      contentType.trimmed().isEmpty() ? http_ContentType_Default : contentType);
    const QByteArray bytes = body.trimmed().isEmpty() ? formBody(params) : body.toUtf8();
    return send(Kind::Post, url, "POST", request, bytes, connector, QString());
}

QString HttpCommunication::put(QString url, QString token, QMap<QString, QString> params,
                               QString contentType, LMSIntegrator *connector, QString body)
{
    m_statusText = QString::number(HTTP_STATUS_CODE_504_GATEWAY_TIMEOUT);
    QNetworkRequest request;
    request.setRawHeader("Content-Type", (contentType.trimmed().isEmpty()
                                              ? http_ContentType_Default
                                              : contentType.trimmed()).toUtf8());
    if (!token.trimmed().isEmpty())
        request.setRawHeader("Authorization", "Bearer " + token.toUtf8());
    const QByteArray bytes = body.trimmed().isEmpty() ? formBody(params) : body.toUtf8();
    return send(Kind::Put, url, "PUT", request, bytes, connector, QString());
}

QString HttpCommunication::postSoap(QString url, QString envelope)
{
    QNetworkRequest request;
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("text/xml;charset=utf-8"));
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    return send(Kind::Soap, url, "POST", request, envelope.toUtf8(), nullptr, QString());
}

QString HttpCommunication::get(QString url, QString contentType, QString headerName)
{
    m_headerValues.clear();
    QNetworkRequest request;
    if (!contentType.trimmed().isEmpty())
        request.setRawHeader("Content-Type", contentType.trimmed().toUtf8());
    return send(Kind::Get, url, "GET", request, QByteArray(), nullptr, headerName);
}

QString HttpCommunication::send(Kind kind, const QString &url, const QByteArray &method,
                                QNetworkRequest request, const QByteArray &body,
                                LMSIntegrator *connector, const QString &headerName)
{
    m_responseBody.clear();
    const QUrl qurl(url, QUrl::TolerantMode);
    request.setUrl(qurl);
    if (!m_bearerToken.trimmed().isEmpty() && !request.hasRawHeader("Authorization"))
        request.setRawHeader("Authorization", "Bearer " + m_bearerToken.trimmed().toUtf8());
    request.setTransferTimeout(m_timeoutMs);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::ManualRedirectPolicy);
    QNetworkReply *reply = kind == Kind::Get ? m_manager->get(request)
                                             : m_manager->sendCustomRequest(request, method, body);
    reply->setProperty("tallyvoxUrl", url);

    if (connector) {
        attach(connector);
        QPointer<LMSIntegrator> target(connector);
        connect(reply, &QNetworkReply::finished, this,
                [this, reply, target, headerName] { finish(reply, target, true, headerName); });
        return m_statusText;
    }

    QEventLoop loop;
    connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    if (!reply->isFinished())
        loop.exec();
    finish(reply, nullptr, false, headerName);
    return m_statusText;
}

void HttpCommunication::finish(QNetworkReply *reply, LMSIntegrator *connector, bool notify,
                               const QString &headerName)
{
    reply->deleteLater();
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    m_statusCode = status.isValid() ? status.toInt() : 0;
    const QString reason =
        QString::fromUtf8(reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toByteArray());
    const bool notSuccess = status.isValid() && (m_statusCode < 200 || m_statusCode > 299);
    QNetworkReply::NetworkError error = reply->error();
    const QString url = reply->property("tallyvoxUrl").toString();
    const QByteArray bytes = error == QNetworkReply::NoError ? reply->readAll() : QByteArray();
    // Qt accepts a reply cut short by a closed connection; a half document is no reply.
    const QVariant announced = reply->header(QNetworkRequest::ContentLengthHeader);
    const bool cutShort = error == QNetworkReply::NoError && announced.isValid()
                          && reply->rawHeader("Content-Encoding").isEmpty()
                          && bytes.size() < announced.toLongLong();

    if (error == QNetworkReply::NoError && !notSuccess && !cutShort) {
        m_responseBody = textUpToNul(bytes);
        m_statusText = reason;
        m_lastError = QNetworkReply::NoError;
        m_lastErrorString.clear();
        if (!headerName.trimmed().isEmpty())
            m_headerValues = textUpToNul(reply->rawHeader(headerName.toUtf8())).split(QLatin1Char(','));
        if (notify && connector)
            emit onRequestFinished(m_responseBody);
        return;
    }

    m_responseBody.clear();
    m_statusText = reason;
    QString errorString;
    if (cutShort) {
        error = QNetworkReply::RemoteHostClosedError;
        errorString = QStringLiteral("Connection to %1 closed before the whole reply arrived")
                          .arg(urlForLog(reply->url()));
    } else if (error == QNetworkReply::NoError) {
        // A redirect or other non-2xx reply that Qt does not count as an error.
        error = QNetworkReply::UnknownContentError;
        errorString = QStringLiteral("Error transferring %1 - server replied: %2")
                          .arg(urlForLog(reply->url()), reason);
    } else if (error == QNetworkReply::OperationCanceledError && !reply->property(kAbortedByUs).toBool()) {
        // Only the transfer time-out cancels a request we did not abort.
        error = QNetworkReply::TimeoutError;
        errorString = QStringLiteral("Connection to %1 timed out").arg(urlForLog(reply->url()));
    } else {
        errorString = scrubbed(reply->errorString(), reply->url(), url);
    }
    // A transfer that broke off is no HTTP reply, whatever its headers said.
    if (error < QNetworkReply::ContentAccessDenied) {
        m_statusText.clear();
        m_statusCode = 0;
    }
    m_lastError = error;
    m_lastErrorString = errorString;
    logError(QtWarningMsg, QStringLiteral("HttpCommunication::RequestFinished: errorCode=%1, errorStr=%2 at %3 %4")
                               .arg(int(error))
                               .arg(errorString, QDate::currentDate().toString(Qt::TextDate),
                                    QTime::currentTime().toString(QStringLiteral("hh:mm:ss.zzz"))));
    if (notify && connector)
        emit onRequestFinishedWithErr(error, errorString);
}
