#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QNetworkReply>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

class LMSIntegrator;
class QNetworkAccessManager;
class QNetworkRequest;
class QUrl;

// The one HTTP client of the LMS connectors. A call is blocking when it is
// given no connector: it waits in an event loop of its own (so nested calls
// never share a status) and returns the reply's reason phrase, "" when no HTTP
// reply arrived. With a connector the call returns "504" at once and the
// outcome reaches the connector's requestFinished / requestFinishedWithErr
// slots. Form fields travel only in one urlencoded body, never as headers.
// The wait keeps the interface live (a cancel can reach the connector), so a
// connector must expect to be deleted while it waits: see LMSIntegrator.
// Certificates are verified against the default SSL configuration (the system
// store; tests add their CA to it). Every transfer ends after a time-out of
// inactivity, LMS_ConnectionTimeOut of Config.xml by default.
// Main thread only.
class HttpCommunication : public QObject
{
    Q_OBJECT
public:
    static const int HTTP_STATUS_CODE_200_OK = 200;
    static const int HTTP_STATUS_CODE_204_NO_CONTENT = 204;
    static const int HTTP_STATUS_CODE_504_GATEWAY_TIMEOUT = 504;
    static const QString http_ContentType_Default; // "application/x-www-form-urlencoded"

    explicit HttpCommunication(QObject *parent = nullptr);
    ~HttpCommunication() override;

    // Form POST: the body argument when it is not blank, else the fields
    // percent-encoded in key order.
    QString post(QString url, QMap<QString, QString> params, QString contentType,
                 LMSIntegrator *connector, QString body);
    // PUT with "Authorization: Bearer <token>" when the token is not blank.
    QString put(QString url, QString token, QMap<QString, QString> params, QString contentType,
                LMSIntegrator *connector, QString body);
    // Always blocking; the envelope as UTF-8, "text/xml;charset=utf-8".
    QString postSoap(QString url, QString envelope);
    // Always blocking. When headerName is not blank, that reply header is split
    // at "," into headerValues() (one empty part when absent).
    QString get(QString url, QString contentType, QString headerName);

    // Host (and port) of a URL: the text before the first "/" after the scheme.
    static QString getHostName(QString url);
    // The fields as an application/x-www-form-urlencoded body (RFC 3986
    // unreserved characters kept, everything else percent-encoded).
    static QByteArray formBody(const QMap<QString, QString> &params);
    // A URL as it may appear in a log: without query, fragment or user info.
    static QString urlForLog(const QUrl &url);

    // Every later request of this object carries "Authorization: Bearer <token>"
    // (none when blank), so a token never has to travel in an address.
    void setBearerToken(const QString &token) { m_bearerToken = token; }

    // Milliseconds without any transfer after which a request is aborted.
    int timeoutMs() const { return m_timeoutMs; }
    void setTimeoutMs(int ms) { m_timeoutMs = ms; }

    // State of the last completed request of this object.
    QString statusText() const { return m_statusText; }
    int statusCode() const { return m_statusCode; }
    QString responseBody() const { return m_responseBody; }
    QStringList headerValues() const { return m_headerValues; }
    // The error of the last request, QNetworkReply::NoError when it succeeded.
    QNetworkReply::NetworkError lastError() const { return m_lastError; }
    QString lastErrorString() const { return m_lastErrorString; }

    // Aborts every request in flight without delivering its outcome.
    void abortAll();

signals:
    void onRequestFinished(QString body);
    void onRequestFinishedWithErr(QNetworkReply::NetworkError code, QString errorString);

private:
    enum class Kind { Post, Put, Soap, Get };

    QString send(Kind kind, const QString &url, const QByteArray &method, QNetworkRequest request,
                 const QByteArray &body, LMSIntegrator *connector, const QString &headerName);
    void finish(QNetworkReply *reply, LMSIntegrator *connector, bool notify, const QString &headerName);
    void attach(LMSIntegrator *connector);

    QNetworkAccessManager *m_manager;
    QList<QPointer<LMSIntegrator>> m_attached;
    QString m_statusText;
    int m_statusCode = 0;
    QString m_responseBody;
    QStringList m_headerValues;
    QNetworkReply::NetworkError m_lastError = QNetworkReply::NoError;
    QString m_lastErrorString;
    int m_timeoutMs;
    QString m_bearerToken;
};
