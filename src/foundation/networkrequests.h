#pragma once

#include <QByteArray>
#include <QString>

class QIODevice;
class QNetworkAccessManager;
class QNetworkReply;
class QNetworkRequest;
class QObject;
class QUrl;

// The set-up every network request of the program shares: no redirect is
// followed by Qt (one could lead to plain HTTP or to another host; a caller
// that follows one checks it itself), the transfer ends after a time of
// inactivity, the body is left compressed for the bounded reader (which
// counts it against its cap as it inflates), and the program's User-Agent
// goes with it when one is given.
class NetworkRequests
{
public:
    static QNetworkRequest make(const QUrl &url, int transferTimeoutMs, const QByteArray &userAgent = QByteArray());
    // The same on a request that already carries its own headers.
    static void prepare(QNetworkRequest &request, int transferTimeoutMs, const QByteArray &userAgent = QByteArray());

    // The manager in slot, made at the first request as a child of owner: a
    // network access manager loads the system's network plug-ins, which a
    // start need not wait for. *made tells whether it was made now.
    static QNetworkAccessManager *manager(QNetworkAccessManager *&slot, QObject *owner, bool *made = nullptr);

    // Sends the request (a GET, or the verb with the body or the device) and
    // sets its reply up as every reply of the program is read: the body
    // through a BoundedReplyReader capped at maxBytes (BoundedReplyReader::of),
    // the certificate reason kept (certificateProblem), and a deadline for the
    // whole transfer that aborts it (deadlinePassed): the transfer time-out
    // sees only silence, and a server sending a byte now and then would hold
    // the request for ever.
    static QNetworkReply *send(QNetworkAccessManager *manager, const QNetworkRequest &request, qint64 maxBytes,
                               qint64 deadlineMs, const QByteArray &verb = "GET", const QByteArray &body = QByteArray(),
                               QIODevice *device = nullptr);
    // Whether the deadline of send() ended the reply.
    static bool deadlinePassed(const QNetworkReply *reply);

    // Qt tells why a certificate was refused only through sslErrors; the
    // reply's error is then a bare handshake failure. Call at once after the
    // reply is made; certificateProblem() then gives the reasons, "" when none.
    static void keepCertificateProblem(QNetworkReply *reply);
    static QString certificateProblem(const QNetworkReply *reply);
};
