/*
 * Runs ProxyTunnelCheck and ProxyAuthentication against known figures and against proxies on the
 * local host. The authentication tests call the helpers directly. The tunnel tests start a local
 * proxy, make it the application proxy, ask ProxyTunnelCheck::forUrl for a check and wait for its
 * finished signal, whose argument is the verdict. The application proxy has to be set before
 * forUrl, which is given nothing but the URL. Proxy and verdicts outlive a single test, so cleanup
 * resets both.
 */
#include "lms/proxyauthentication.h"
#include "lms/proxytunnelcheck.h"
#include "support/authenticatingproxy.h"
#include "support/delayrelay.h"

#include <QElapsedTimer>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QtTest>

// The verdict travels in QVariants, both as a test data column and as an argument kept by
// QSignalSpy, so its type must be declared to the meta-type system. The macro has to stand outside
// any namespace and before the first such use.
Q_DECLARE_METATYPE(ProxyTunnelCheck::Verdict)

namespace {

QByteArray hex(const char *text)
{
    return QByteArray::fromHex(text);
}

// A proxy that answers every CONNECT with the same head, keeping the
// connection, and counts them.
class ScriptedProxy : public QObject
{
public:
    // All the work happens in lambdas run by the event loop, so the proxy answers only while a
    // test is waiting on a signal. Connecting to lambdas needs no Q_OBJECT here.
    explicit ScriptedProxy(const QByteArray &answer) : m_answer(answer)
    {
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *socket = m_server.nextPendingConnection()) {
                connect(socket, &QTcpSocket::readyRead, this, [this, socket] {
                    m_buffer += socket->readAll();
                    // TCP keeps no message borders: a head may come in pieces or two may come
                    // together. Bytes stay in the buffer until a blank line ends a head, and the
                    // loop then answers once per head. With "CONNECT x" and its blank line, the
                    // end is found at 9 and 9 + 4 = 13 bytes go; whatever follows waits for its
                    // own end.
                    while (m_buffer.contains("\r\n\r\n")) {
                        m_buffer.remove(0, m_buffer.indexOf("\r\n\r\n") + 4);
                        ++connects;
                        socket->write(m_answer);
                    }
                });
            }
        });
        // No port is given, so the system picks a free one. port() therefore has a real value as
        // soon as the constructor is done, and tests running side by side don't collide.
        m_server.listen(QHostAddress::LocalHost);
    }
    quint16 port() const { return m_server.serverPort(); }
    int connects = 0;

private:
    QTcpServer m_server;
    QByteArray m_answer;
    QByteArray m_buffer;
};

} // namespace

// The program's own look at an HTTP proxy's tunnel before Qt's: the
// answers it gives a challenge, and the verdict it reaches in a few tries.
class TestProxyTunnelCheck : public QObject
{
    Q_OBJECT
private slots:
    void ntlmV2MatchesTheReferenceFigures();
    void challengeChosen_data();
    void challengeChosen();
    void digestAnswerIsTheOneTheProxyComputes();
    void verdictOfAProxy_data();
    void verdictOfAProxy();
    void checksForOneProxyAtOnceShareOneConnection();
    void proxyTheCheckCannotAnswerIsLeftToQt();
    void accentedCredentialsAreGivenAsQtGivesThem_data();
    void accentedCredentialsAreGivenAsQtGivesThem();
    void proxyFarAwayIsJudgedAnswerByAnswer();
    void proxyNotReached_data();
    void proxyNotReached();
    void unreachedProxyIsNamedOnlyForItsOwnFailures_data();
    void unreachedProxyIsNamedOnlyForItsOwnFailures();
    void initTestCase();
    void cleanup();
};

void TestProxyTunnelCheck::initTestCase()
{
    // QSignalSpy copies the argument of finished into a QVariant, and the tests read it back with
    // value<Verdict>(). Registering before the first test makes that work for every spy.
    qRegisterMetaType<ProxyTunnelCheck::Verdict>();
}

// Qt Test calls this after each data row as well as after each plain test, even when a QVERIFY has
// left the test early. Resetting here rather than at the end of each test is what keeps a failed
// row from upsetting the next.
void TestProxyTunnelCheck::cleanup()
{
    QNetworkProxy::setApplicationProxy(QNetworkProxy(QNetworkProxy::NoProxy));
    // After an Open or Unjudged verdict forUrl returns null for the same URL, as verdictOfAProxy
    // shows. A verdict left behind could make a later test's QVERIFY(check) fail, since the tests
    // share their host name.
    ProxyTunnelCheck::forgetVerdicts();
}

void TestProxyTunnelCheck::ntlmV2MatchesTheReferenceFigures()
{
    // The worked example of the NTLM protocol's documentation: user "User",
    // domain "Domain", password "Password", time 0.
    const QByteArray key = ProxyAuthentication::ntowfV2(QStringLiteral("User"), QStringLiteral("Domain"),
                                                        QStringLiteral("Password"));
    // This key feeds both responses below. It is compared first so that a fault in deriving it
    // shows here and not as two wrong responses.
    QCOMPARE(key.toHex(), QByteArray("0c868a403bfd7a93a3001ef22ef02e3f"));
    const QByteArray server = hex("0123456789abcdef");
    const QByteArray client = hex("aaaaaaaaaaaaaaaa");
    // The response is 24 bytes: a 16-byte code over both challenges, then the 8 client bytes
    // unchanged, which are the run of "aa" at the end of the expected figure.
    QCOMPARE(ProxyAuthentication::lmV2Response(key, server, client).toHex(),
             QByteArray("86c35097ac9cec102554764a57cccc19aaaaaaaaaaaaaaaa"));
    // Target information: the NetBIOS domain "Domain", the computer "Server".
    const QByteArray targetInfo = hex("02000c0044006f006d00610069006e00"
                                      "01000c00530065007200760065007200"
                                      "00000000");
    const QByteArray blob = ProxyAuthentication::ntlmV2Blob(0, client, targetInfo);
    // Only the first 16 bytes, the computed proof, are compared; in NTLMv2 the blob itself follows
    // them. The time and client challenge are passed in rather than made up inside, which is why
    // the result can be a fixed figure.
    QCOMPARE(ProxyAuthentication::ntlmV2Response(key, server, blob).left(16).toHex(),
             QByteArray("68cd0ab851e51c96aabc927bebef6a1c"));
}

void TestProxyTunnelCheck::challengeChosen_data()
{
    QTest::addColumn<QList<QByteArray>>("values");
    QTest::addColumn<int>("scheme");
    // The schemes go through the table as int, so the enum needs no meta-type declaration of its
    // own. The test converts the chosen scheme the same way before comparing.
    const int none = int(ProxyAuthentication::Scheme::None);
    const int basic = int(ProxyAuthentication::Scheme::Basic);
    const int ntlm = int(ProxyAuthentication::Scheme::Ntlm);
    const int digest = int(ProxyAuthentication::Scheme::Digest);
    // NTLM must win wherever it stands, first or last, in its own header or in a shared one. The
    // comma inside the quoted realm is there to be stepped over: splitting on it would turn the
    // rest of the realm into a challenge of its own.
    QTest::newRow("NTLM and Basic, two headers") << QList<QByteArray>{"NTLM", "Basic realm=\"Corp, Inc.\""} << ntlm;
    QTest::newRow("Basic and NTLM, one header") << QList<QByteArray>{"Basic realm=\"Corp, Inc.\", NTLM"} << ntlm;
    // Negotiate is not answered, so alone it gives None. In the next row it must not hide the NTLM
    // offered beside it in the same header.
    QTest::newRow("Negotiate alone") << QList<QByteArray>{"Negotiate"} << none;
    QTest::newRow("Negotiate and NTLM") << QList<QByteArray>{"Negotiate, NTLM"} << ntlm;
    QTest::newRow("Digest over Basic")
        << QList<QByteArray>{"Basic realm=\"x\"", "Digest realm=\"x\", qop=\"auth,auth-int\", nonce=\"n1\""} << digest;
    // The order of preference counts only among challenges that can be answered. This Digest comes
    // first but asks for SHA-256, so the choice falls to Basic; in the next row the Digest wants
    // auth-int only and nothing else is offered, so the result is None.
    QTest::newRow("Digest of SHA-256 only, and Basic")
        << QList<QByteArray>{"Digest realm=\"x\", algorithm=SHA-256, nonce=\"n1\"", "Basic realm=\"x\""} << basic;
    QTest::newRow("Digest with auth-int only") << QList<QByteArray>{"Digest realm=\"x\", qop=\"auth-int\", nonce=\"n\""}
                                               << none;
    // An empty list and a header that cannot be parsed both have to end in None. The garbage
    // starts with a separator and leaves its quote open, so the parser must stop at the end of the
    // text without finding the closing one.
    QTest::newRow("nothing") << QList<QByteArray>{} << none;
    QTest::newRow("garbage") << QList<QByteArray>{"=,,\"unterminated"} << none;
}

void TestProxyTunnelCheck::challengeChosen()
{
    QFETCH(QList<QByteArray>, values);
    QFETCH(int, scheme);
    QCOMPARE(int(ProxyAuthentication::choose(values).scheme), scheme);
}

void TestProxyTunnelCheck::digestAnswerIsTheOneTheProxyComputes()
{
    // RFC 2617's worked example, qop "auth": the response a proxy computes.
    const ProxyAuthentication::Challenge challenge = ProxyAuthentication::choose(
        {"Digest realm=\"testrealm@host.com\", qop=\"auth,auth-int\", nonce=\"dcd98b7102dd2f0e8b11d0f600bfb0c093\", "
         "opaque=\"5ccc069c403ebaf9f0171e9517f40e41\""});
    QCOMPARE(challenge.scheme, ProxyAuthentication::Scheme::Digest);
    // The client nonce is an argument, so the same input gives the same response each time. The
    // method is GET and not CONNECT because the expected figure was worked out for GET; both
    // method and address go into the hash.
    const QByteArray answer = ProxyAuthentication::digest(challenge.parameters, "GET", "/dir/index.html",
                                                          QStringLiteral("Mufasa"), QStringLiteral("Circle Of Life"),
                                                          "0a4f113b");
    QVERIFY2(answer.contains("response=\"6629fae49393a05397450978507c4ef1\""), answer.constData());
    // The opaque value has to come back exactly as the proxy sent it. The count below is 1, as
    // this is the first use of the nonce, written as eight hex digits without quotes.
    QVERIFY(answer.contains("opaque=\"5ccc069c403ebaf9f0171e9517f40e41\""));
    QVERIFY(answer.contains("nc=00000001"));
}

void TestProxyTunnelCheck::verdictOfAProxy_data()
{
    QTest::addColumn<int>("scheme");
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("password");
    QTest::addColumn<bool>("closeEach");
    QTest::addColumn<ProxyTunnelCheck::Verdict>("verdict");
    // CONNECTs the proxy may see for it.
    QTest::addColumn<int>("mostConnects");
    using V = ProxyTunnelCheck::Verdict;
    const QList<QPair<const char *, AuthenticatingProxy::Scheme>> schemes{
        {"NTLM", AuthenticatingProxy::Scheme::Ntlm},
        {"Digest", AuthenticatingProxy::Scheme::Digest},
        {"Basic", AuthenticatingProxy::Scheme::Basic}};
    for (const auto &s : schemes) {
        const int scheme = int(s.second);
        // Three is an upper bound that suits NTLM: one CONNECT to be asked, one to open the
        // handshake, one to answer the proxy's challenge. Basic and Digest get by with two and
        // pass under the same bound.
        QTest::addRow("%s, right password", s.first) << scheme << "d.o'neil" << "p@ss:w=rd" << false << V::Open << 3;
        QTest::addRow("%s, wrong password", s.first) << scheme << "d.o'neil" << "last term's" << false << V::Refused << 3;
        // With no user name there is nothing to answer with, so the first 407 settles the verdict
        // and a second CONNECT would be a fault.
        QTest::addRow("%s, no credentials", s.first) << scheme << "" << "" << false << V::CredentialsWanted << 1;
        // NTLM authenticates a connection, so its handshake cannot be finished on a proxy that
        // closes after each answer. Basic and Digest can carry on over a new connection: one
        // CONNECT to be asked and one with credentials make the 2 allowed here.
        if (s.second != AuthenticatingProxy::Scheme::Ntlm) {
            QTest::addRow("%s, wrong password, closes each", s.first)
                << scheme << "d.o'neil" << "last term's" << true << V::Refused << 2;
            QTest::addRow("%s, right password, closes each", s.first)
                << scheme << "d.o'neil" << "p@ss:w=rd" << true << V::Open << 2;
        }
    }
    QTest::newRow("NTLM, domain named") << int(AuthenticatingProxy::Scheme::Ntlm) << "TALLYVOX\\d.o'neil" << "p@ss:w=rd"
                                        << false << V::Open << 3;
    // NTLM leaves the case of the user name out of account, so this account still opens the
    // tunnel. The password is given exactly as the proxy holds it.
    QTest::newRow("NTLM, user name in other case") << int(AuthenticatingProxy::Scheme::Ntlm) << "D.O'Neil"
                                                   << "p@ss:w=rd" << false << V::Open << 3;
    QTest::newRow("asks nothing, no credentials") << int(AuthenticatingProxy::Scheme::None) << "" << "" << false
                                                  << V::Open << 1;
}

void TestProxyTunnelCheck::verdictOfAProxy()
{
    QFETCH(int, scheme);
    QFETCH(QString, user);
    QFETCH(QString, password);
    QFETCH(bool, closeEach);
    QFETCH(ProxyTunnelCheck::Verdict, verdict);
    QFETCH(int, mostConnects);
    // Nothing handles the connections made here. The verdict rests on the proxy's answer to
    // CONNECT, so the far end of the tunnel only has to accept.
    QTcpServer lms;
    QVERIFY(lms.listen(QHostAddress::LocalHost));
    AuthenticatingProxy proxy(lms.serverPort(), "d.o'neil", "p@ss:w=rd");
    proxy.setScheme(AuthenticatingProxy::Scheme(scheme));
    proxy.closeEach = closeEach;
    QVERIFY(proxy.listen());
    QNetworkProxy::setApplicationProxy(
        QNetworkProxy(QNetworkProxy::HttpProxy, QStringLiteral("127.0.0.1"), proxy.port(), user, password));
    const QUrl url(QStringLiteral("https://lms.tallyvox.test/api/v1/courses"));
    ProxyTunnelCheck *check = ProxyTunnelCheck::forUrl(url);
    QVERIFY(check);
    // The spy is attached before the event loop runs again. Made any later, it could miss the
    // signal, and the wait below would run out.
    QSignalSpy finished(check, &ProxyTunnelCheck::finished);
    QVERIFY(finished.wait(ProxyTunnelCheck::kTimeOutMs * 2));
    QCOMPARE(finished.first().first().value<ProxyTunnelCheck::Verdict>(), verdict);
    qInfo("%d CONNECT(s), %d answered 407, %d tunnel(s) let up", proxy.requests, proxy.challenges, proxy.forwarded);
    QVERIFY2(proxy.requests <= mostConnects, qPrintable(QString::number(proxy.requests)));
    QCOMPARE(proxy.basicUnasked, 0);
    // The proxy's own count backs up the verdict: one tunnel for Open, and none for Refused or
    // CredentialsWanted.
    QCOMPARE(proxy.forwarded, verdict == ProxyTunnelCheck::Verdict::Open ? 1 : 0);
    // A verdict that lets requests go holds; a refusal is asked again.
    ProxyTunnelCheck *again = ProxyTunnelCheck::forUrl(url);
    const bool lets = verdict == ProxyTunnelCheck::Verdict::Open || verdict == ProxyTunnelCheck::Verdict::Unjudged;
    QCOMPARE(again == nullptr, lets);
    // The second check is seen through to its end while the proxy still exists. Otherwise it could
    // run on into the next row, against a port that no longer answers.
    if (again)
        QVERIFY(QSignalSpy(again, &ProxyTunnelCheck::finished).wait(ProxyTunnelCheck::kTimeOutMs * 2));
}

void TestProxyTunnelCheck::checksForOneProxyAtOnceShareOneConnection()
{
    QTcpServer lms;
    QVERIFY(lms.listen(QHostAddress::LocalHost));
    AuthenticatingProxy proxy(lms.serverPort(), "teacher", "s3cret");
    proxy.setScheme(AuthenticatingProxy::Scheme::Ntlm);
    QVERIFY(proxy.listen());
    QNetworkProxy::setApplicationProxy(QNetworkProxy(QNetworkProxy::HttpProxy, QStringLiteral("127.0.0.1"),
                                                     proxy.port(), QStringLiteral("teacher"),
                                                     QStringLiteral("wrong")));
    ProxyTunnelCheck *first = ProxyTunnelCheck::forUrl(QUrl(QStringLiteral("https://lms.tallyvox.test/a")));
    ProxyTunnelCheck *second = ProxyTunnelCheck::forUrl(QUrl(QStringLiteral("https://lms.tallyvox.test:443/b")));
    // Tested before the comparison, because two null pointers would be equal and would pass for
    // one shared check. The URLs differ in path and in a spelled-out port, but 443 is the default
    // for HTTPS, so both mean the same tunnel.
    QVERIFY(first);
    QCOMPARE(second, first);
    // Another address is another tunnel.
    ProxyTunnelCheck *other = ProxyTunnelCheck::forUrl(QUrl(QStringLiteral("https://lms.tallyvox.test:8443/a")));
    QVERIFY(other && other != first);
    QSignalSpy firstDone(first, &ProxyTunnelCheck::finished);
    QSignalSpy otherDone(other, &ProxyTunnelCheck::finished);
    // The two checks may end in either order, so the sum is polled and not one spy after the
    // other.
    QTRY_COMPARE(firstDone.size() + otherDone.size(), 2);
    // Three calls to forUrl made two checks, and each sent the wrong password once. A count of 3
    // would mean that the shared check had been run for each caller.
    QCOMPARE(proxy.refusedCredentials, 2);
    // Plain HTTP goes through the proxy without a tunnel; no proxy, no check.
    QVERIFY(!ProxyTunnelCheck::forUrl(QUrl(QStringLiteral("http://lms.tallyvox.test/a"))));
    QNetworkProxy::setApplicationProxy(QNetworkProxy(QNetworkProxy::NoProxy));
    QVERIFY(!ProxyTunnelCheck::forUrl(QUrl(QStringLiteral("https://lms.tallyvox.test/a"))));
}

void TestProxyTunnelCheck::proxyTheCheckCannotAnswerIsLeftToQt()
{
    // Kerberos only, a 407 with no challenge at all, NTLM on a connection
    // the proxy closes (its handshake cannot be made there), or no HTTP:
    // the check cannot judge, sends no password, and leaves the proxy to Qt.
    for (const QByteArray &head : {QByteArray("HTTP/1.1 407 Proxy Authentication Required\r\nProxy-Authenticate: "
                                              "NTLM\r\nConnection: close\r\nContent-Length: 0\r\n\r\n"),
                                   QByteArray("HTTP/1.1 407 Proxy Authentication Required\r\nProxy-Authenticate: "
                                              "Negotiate\r\nContent-Length: 5\r\n\r\nnope."),
                                   QByteArray("HTTP/1.1 407 Denied\r\nContent-Length: 0\r\n\r\n"),
                                   QByteArray("HTTP/1.1 403 Forbidden\r\nContent-Length: 0\r\n\r\n"),
                                   QByteArray("SSH-2.0-OpenSSH_9.2\r\n\r\n")}) {
        ScriptedProxy proxy(head);
        QNetworkProxy::setApplicationProxy(QNetworkProxy(QNetworkProxy::HttpProxy, QStringLiteral("127.0.0.1"),
                                                         proxy.port(), QStringLiteral("teacher"),
                                                         QStringLiteral("s3cret")));
        ProxyTunnelCheck *check = ProxyTunnelCheck::forUrl(QUrl(QStringLiteral("https://lms.tallyvox.test/")));
        QVERIFY(check);
        QSignalSpy finished(check, &ProxyTunnelCheck::finished);
        QVERIFY(finished.wait(ProxyTunnelCheck::kTimeOutMs * 2));
        QCOMPARE(finished.first().first().value<ProxyTunnelCheck::Verdict>(), ProxyTunnelCheck::Verdict::Unjudged);
        // One CONNECT means that nothing was sent after the proxy's answer, so the password stayed
        // here. The 403 row shows that a refusal which is no request for credentials is not
        // reported as Refused either.
        QCOMPARE(proxy.connects, 1);
    }
}

void TestProxyTunnelCheck::accentedCredentialsAreGivenAsQtGivesThem_data()
{
    QTest::addColumn<int>("scheme");
    // The account as the proxy holds it: the bytes Qt gives for Basic and
    // Digest (Latin-1), or the text NTLM turns into UTF-16.
    QTest::addColumn<QByteArray>("user");
    QTest::addColumn<QByteArray>("password");
    const QString user = QStringLiteral("jo\u00e3o.s\u00e1");
    const QString password = QStringLiteral("cora\u00e7\u00e3o=1");
    // The encodings give different bytes: "ã" is the single byte E3 in Latin-1 and the pair C3 A3
    // in UTF-8. A check that sent UTF-8 for Basic or Digest would be refused by a proxy holding
    // these bytes.
    QTest::newRow("Basic") << int(AuthenticatingProxy::Scheme::Basic) << user.toLatin1() << password.toLatin1();
    QTest::newRow("Digest") << int(AuthenticatingProxy::Scheme::Digest) << user.toLatin1() << password.toLatin1();
    QTest::newRow("NTLM") << int(AuthenticatingProxy::Scheme::Ntlm) << user.toUtf8() << password.toUtf8();
}

void TestProxyTunnelCheck::accentedCredentialsAreGivenAsQtGivesThem()
{
    // A proxy account with accents: the tunnel the check judges is the one
    // Qt's requests will meet, so a password that Qt gets through is never
    // called refused.
    QFETCH(int, scheme);
    QFETCH(QByteArray, user);
    QFETCH(QByteArray, password);
    QTcpServer lms;
    // Unlike in the other tests, this server has to answer, because Qt's plain request is really
    // carried through to it. Without a reply the request would never finish without error.
    connect(&lms, &QTcpServer::newConnection, this, [&lms] {
        while (QTcpSocket *socket = lms.nextPendingConnection()) {
            connect(socket, &QTcpSocket::readyRead, socket, [socket] {
                socket->readAll();
                socket->write("HTTP/1.1 200 OK\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
                socket->disconnectFromHost();
            });
        }
    });
    QVERIFY(lms.listen(QHostAddress::LocalHost));
    AuthenticatingProxy proxy(lms.serverPort(), user, password);
    proxy.setScheme(AuthenticatingProxy::Scheme(scheme));
    QVERIFY(proxy.listen());
    QNetworkProxy::setApplicationProxy(QNetworkProxy(QNetworkProxy::HttpProxy, QStringLiteral("127.0.0.1"),
                                                     proxy.port(), QStringLiteral("jo\u00e3o.s\u00e1"),
                                                     QStringLiteral("cora\u00e7\u00e3o=1")));
    // Qt itself gets through this proxy with these credentials.
    QNetworkAccessManager manager;
    QNetworkReply *reply = manager.get(QNetworkRequest(QUrl(QStringLiteral("http://lms.tallyvox.test/"))));
    QSignalSpy replied(reply, &QNetworkReply::finished);
    QVERIFY(replied.wait(ProxyTunnelCheck::kTimeOutMs * 2));
    QCOMPARE(reply->error(), QNetworkReply::NoError);
    QCOMPARE(proxy.forwarded, 1);
    delete reply;
    ProxyTunnelCheck *check = ProxyTunnelCheck::forUrl(QUrl(QStringLiteral("https://lms.tallyvox.test/")));
    QVERIFY(check);
    QSignalSpy finished(check, &ProxyTunnelCheck::finished);
    QVERIFY(finished.wait(ProxyTunnelCheck::kTimeOutMs * 2));
    QCOMPARE(finished.first().first().value<ProxyTunnelCheck::Verdict>(), ProxyTunnelCheck::Verdict::Open);
    // The count covers both Qt's request and the check, as they went through the same proxy
    // object. Neither may have had its credentials turned down on the way to success.
    QCOMPARE(proxy.refusedCredentials, 0);
}

void TestProxyTunnelCheck::proxyFarAwayIsJudgedAnswerByAnswer()
{
    // A Windows domain proxy 1.8 s away, round trip: each step of its
    // handshake comes in time, the whole of it does not. A mistyped
    // password is still named, not left to Qt's endless handshake.
    QTcpServer lms;
    QVERIFY(lms.listen(QHostAddress::LocalHost));
    AuthenticatingProxy proxy(lms.serverPort(), "teacher", "s3cret");
    proxy.setScheme(AuthenticatingProxy::Scheme::Ntlm);
    QVERIFY(proxy.listen());
    // The application proxy below points at the relay's port, not at the proxy's, so that all
    // traffic meets the delay. Three round trips of 1.8 s take 5.4 s, which is why the wait allows
    // four time-outs instead of two.
    DelayRelay far(proxy.port(), 900);
    QVERIFY(far.start());
    QNetworkProxy::setApplicationProxy(QNetworkProxy(QNetworkProxy::HttpProxy, QStringLiteral("127.0.0.1"),
                                                     far.port(), QStringLiteral("teacher"),
                                                     QStringLiteral("s3cert")));
    ProxyTunnelCheck *check = ProxyTunnelCheck::forUrl(QUrl(QStringLiteral("https://lms.tallyvox.test/")));
    QVERIFY(check);
    QSignalSpy finished(check, &ProxyTunnelCheck::finished);
    QVERIFY(finished.wait(ProxyTunnelCheck::kTimeOutMs * 4));
    QCOMPARE(finished.first().first().value<ProxyTunnelCheck::Verdict>(), ProxyTunnelCheck::Verdict::Refused);
    QCOMPARE(proxy.refusedCredentials, 1);
}

void TestProxyTunnelCheck::proxyNotReached_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<ProxyTunnelCheck::Verdict>("verdict");
    using V = ProxyTunnelCheck::Verdict;
    // refused: nothing listens on its port; unknown: its name is found
    // nowhere; hangs up: it takes the connection and closes it at once;
    // drops: it reads the CONNECT and closes without a word; half: it
    // closes half way through an answer, which Qt is left to meet.
    QTest::newRow("refused") << "refused" << V::Unreached;
    QTest::newRow("unknown name") << "unknown" << V::Unreached;
    QTest::newRow("hangs up") << "hangs up" << V::Unreached;
    QTest::newRow("drops the CONNECT") << "drops" << V::Unreached;
    QTest::newRow("closes half way through its answer") << "half" << V::Unjudged;
}

void TestProxyTunnelCheck::proxyNotReached()
{
    QFETCH(QString, fault);
    QFETCH(ProxyTunnelCheck::Verdict, verdict);
    QString host = QStringLiteral("127.0.0.1");
    // This port is used only with the unknown name, where no connection gets as far as a port. The
    // other faults put a real one in its place.
    quint16 port = 3128;
    QTcpServer server;
    int connects = 0;
    if (fault == "refused") {
        // Listening and closing again yields a port that was free a moment ago and now has no
        // listener, so connecting to it is refused at once.
        QVERIFY(server.listen(QHostAddress::LocalHost));
        port = server.serverPort();
        server.close();
    } else if (fault == "unknown") {
        // The top-level name "invalid" is reserved and never resolves, so the lookup fails on a
        // working network too.
        host = QStringLiteral("proxy.tallyvox.invalid");
    } else {
        connect(&server, &QTcpServer::newConnection, this, [&server, &connects, fault] {
            while (QTcpSocket *socket = server.nextPendingConnection()) {
                connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
                if (fault == "hangs up") {
                    socket->disconnectFromHost();
                    continue;
                }
                connect(socket, &QTcpSocket::readyRead, socket, [socket, &connects, fault] {
                    // peek leaves the bytes in place, so a CONNECT arriving in pieces is looked at
                    // again from its start with the next piece. Only a whole head is read and
                    // counted, which keeps the count at one per CONNECT.
                    if (!socket->peek(64 * 1024).contains("\r\n\r\n"))
                        return;
                    socket->readAll();
                    ++connects;
                    if (fault == "half")
                        socket->write("HTTP/1.1 407 Proxy Authentication Required\r\nProxy-Authen");
                    // The socket closes only after sending what was written, so the half answer
                    // does reach the check. It breaks off inside a header name, with no blank line
                    // to end the head.
                    socket->disconnectFromHost();
                });
            }
        });
        QVERIFY(server.listen(QHostAddress::LocalHost));
        port = server.serverPort();
    }
    QNetworkProxy::setApplicationProxy(QNetworkProxy(QNetworkProxy::HttpProxy, host, port, QStringLiteral("teacher"),
                                                     QStringLiteral("s3cret")));
    const QUrl url(QStringLiteral("https://lms.tallyvox.test/api/v1/courses"));
    ProxyTunnelCheck *check = ProxyTunnelCheck::forUrl(url);
    QVERIFY(check);
    QSignalSpy finished(check, &ProxyTunnelCheck::finished);
    // Said as soon as it is known, not after the check's time-out.
    QElapsedTimer clock;
    clock.start();
    QVERIFY(finished.wait(ProxyTunnelCheck::kTimeOutMs * 2));
    QCOMPARE(finished.first().first().value<ProxyTunnelCheck::Verdict>(), verdict);
    // The wait above allows twice the time-out, so a check that merely ran out of time would still
    // deliver its signal. This bound is what tells a failure reported at once from one noticed by
    // the clock.
    QVERIFY2(clock.elapsed() < ProxyTunnelCheck::kTimeOutMs, qPrintable(QString::number(clock.elapsed())));
    QVERIFY(connects <= 1);
    // A proxy not reached is looked at again by the next request.
    ProxyTunnelCheck *again = ProxyTunnelCheck::forUrl(url);
    QCOMPARE(again != nullptr, verdict == ProxyTunnelCheck::Verdict::Unreached);
    if (again)
        QVERIFY(QSignalSpy(again, &ProxyTunnelCheck::finished).wait(ProxyTunnelCheck::kTimeOutMs * 2));
}

void TestProxyTunnelCheck::unreachedProxyIsNamedOnlyForItsOwnFailures_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<int>("proxyType");
    QTest::addColumn<int>("error");
    QTest::addColumn<bool>("named");
    const int http = QNetworkProxy::HttpProxy;
    // Through an HTTP proxy a plain-HTTP request only ever connects to the
    // proxy; through its tunnel a refusal or an unknown name is the
    // proxy's word on the LMS.
    QTest::newRow("plain, refused") << "http://lms.tallyvox.test/" << http
                                    << int(QNetworkReply::ConnectionRefusedError) << true;
    QTest::newRow("plain, name not found") << "http://lms.tallyvox.test/" << http
                                           << int(QNetworkReply::HostNotFoundError) << true;
    QTest::newRow("plain, closed") << "http://lms.tallyvox.test/" << http
                                   << int(QNetworkReply::RemoteHostClosedError) << false;
    QTest::newRow("HTTPS, proxy refused") << "https://lms.tallyvox.test/" << http
                                          << int(QNetworkReply::ProxyConnectionRefusedError) << true;
    QTest::newRow("HTTPS, proxy closed") << "https://lms.tallyvox.test/" << http
                                         << int(QNetworkReply::ProxyConnectionClosedError) << true;
    // The same two error codes name the proxy in the plain rows and must not do so here. For HTTPS
    // only the errors that Qt marks as the proxy's own count against it.
    QTest::newRow("HTTPS, LMS refused") << "https://lms.tallyvox.test/" << http
                                        << int(QNetworkReply::ConnectionRefusedError) << false;
    QTest::newRow("HTTPS, LMS not found") << "https://lms.tallyvox.test/" << http
                                          << int(QNetworkReply::HostNotFoundError) << false;
    QTest::newRow("no proxy, refused") << "http://lms.tallyvox.test/" << int(QNetworkProxy::NoProxy)
                                       << int(QNetworkReply::ConnectionRefusedError) << false;
    // Qt goes to no proxy for a loopback address.
    QTest::newRow("loopback LMS, refused") << "http://127.0.0.1:8080/" << http
                                           << int(QNetworkReply::ConnectionRefusedError) << false;
}

void TestProxyTunnelCheck::unreachedProxyIsNamedOnlyForItsOwnFailures()
{
    QFETCH(QString, url);
    QFETCH(int, proxyType);
    QFETCH(int, error);
    QFETCH(bool, named);
    // The error is handed over as a value, so nothing has to fail on the network. The host and
    // port set here are what a named result must show, joined by a colon; otherwise the result is
    // an empty string.
    QNetworkProxy::setApplicationProxy(
        QNetworkProxy(QNetworkProxy::ProxyType(proxyType), QStringLiteral("proxy.example.edu"), 8080));
    QCOMPARE(ProxyTunnelCheck::unreachedProxy(QUrl(url), QNetworkReply::NetworkError(error)),
             named ? QStringLiteral("proxy.example.edu:8080") : QString());
}

// The main function made here creates the application object, whose event loop every wait above
// depends on. The class with Q_OBJECT is declared in a source file, not a header, so its moc
// output has to be included below it.
QTEST_MAIN(TestProxyTunnelCheck)
#include "tst_proxytunnelcheck.moc"
