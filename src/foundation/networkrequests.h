#pragma once

#include <QByteArray>
#include <QString>

class QNetworkReply;
class QNetworkRequest;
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

    // Qt tells why a certificate was refused only through sslErrors; the
    // reply's error is then a bare handshake failure. Call at once after the
    // reply is made; certificateProblem() then gives the reasons, "" when none.
    static void keepCertificateProblem(QNetworkReply *reply);
    static QString certificateProblem(const QNetworkReply *reply);
};
