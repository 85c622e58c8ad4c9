#pragma once

#include <QByteArray>
#include <QList>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QObject>
#include <QString>
#include <QUrl>

class QTcpSocket;
class QTimer;

// A CONNECT of the program's own to the HTTP proxy an https address goes
// through, before Qt opens its tunnel there. Inside its tunnel Qt answers a
// proxy that refuses the password (NTLM above all) by starting its handshake
// again, thousands of times a second until the request's deadline, and never
// asks the program. The check answers the proxy's challenge once, in the
// scheme it asked for (ProxyAuthentication), with the credentials set for
// the proxy, and requests go only when the proxy let the tunnel up or the
// check could not judge (the proxy asks in no scheme the program answers,
// answers something else, or keeps an answer back kTimeOutMs): Qt then meets it as
// before. A proxy that refuses the connection, is not found, or closes it
// without answering the CONNECT is said at once: Qt would meet it the same
// way, and its failure would read as the LMS's. A verdict that lets requests
// go holds kVerdictLifeMs for the same proxy, credentials and address;
// requests that come while a check for them runs wait for that one. At most
// kMostConnects CONNECTs go per check.
// Main thread.
class ProxyTunnelCheck : public QObject
{
    Q_OBJECT
public:
    // Refused: the proxy asked again after the credentials; CredentialsWanted:
    // it asks for credentials and none are set for it; Unreached: it refused
    // the connection, was not found, or closed it without an answer.
    enum class Verdict { Open, Unjudged, Refused, CredentialsWanted, Unreached };
    static constexpr int kTimeOutMs = 5000;
    static constexpr int kVerdictLifeMs = 30000;
    static constexpr int kMostConnects = 4;

    // The check a request to url waits for, started now or already running;
    // nullptr when it may go at once (no HTTP proxy, no https, a verdict
    // that holds).
    // A verdict older than verdictLifeMs is looked at again.
    static ProxyTunnelCheck *forUrl(const QUrl &url, int verdictLifeMs = kVerdictLifeMs);
    // A check that judges the proxy afresh, whatever verdict is held: a
    // request through its tunnel failed in a way that could be either the
    // proxy's or the LMS's (see HttpCommunication). One running is joined.
    static ProxyTunnelCheck *checkAgain(const QUrl &url);
    // Whether a request to url goes through a tunnel of an HTTP proxy (an
    // https address), which the checks are for.
    static bool throughTunnel(const QUrl &url);
    // Forgets the verdicts held: the next request checks again.
    static void forgetVerdicts();
    // "host:port" of the proxy a request to url goes through when a request
    // that ended with error never got past it (refused, not found, closed
    // before its tunnel was up); empty otherwise. Through an HTTP proxy a
    // plain-HTTP request is only ever connected to the proxy, which answers
    // for the LMS in HTTP.
    static QString unreachedProxy(const QUrl &url, QNetworkReply::NetworkError error);
    // "host:port" of a proxy, as the teacher set it.
    static QString proxyAddress(const QNetworkProxy &proxy);

signals:
    // Once; the check is deleted later.
    void finished(ProxyTunnelCheck::Verdict verdict);

private:
    static ProxyTunnelCheck *check(const QUrl &url, bool again, int verdictLifeMs);
    ProxyTunnelCheck(const QString &key, const QNetworkProxy &proxy, const QByteArray &authority);
    void start();
    void sendConnect();
    void onReadyRead();
    void onAnswer(int status, const QList<QByteArray> &challenges, bool willClose);
    void settle(Verdict verdict);

    QString m_key;
    QNetworkProxy m_proxy;
    QByteArray m_authority; // host:port of the tunnel asked for
    QTcpSocket *m_socket = nullptr;
    QTimer *m_timer = nullptr;
    QByteArray m_buffer;
    QByteArray m_answer;      // the Proxy-Authorization of the next CONNECT
    QByteArray m_lastScheme;  // the scheme last answered with credentials
    int m_connects = 0;
    int m_credentialAnswers = 0;
    bool m_staleAnswered = false; // a stale Digest nonce was answered anew
    bool m_ntlmNegotiated = false;
    bool m_reconnect = false; // the proxy closes after its answer
    bool m_answering = false; // bytes of an answer came on this connection
    qint64 m_skipBody = 0;    // body bytes of the answer still to read
    bool m_settled = false;
};
