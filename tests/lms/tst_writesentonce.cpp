#include "lms/canvasintegrator.h"
#include "lms/d2lintegrator.h"
#include "lms/httpcommunication.h"
#include "lms/moodleintegrator.h"
#include "recordingconnector.h"
#include "support/authenticatingproxy.h"
#include "support/callbackbrowser.h"
#include "support/fakecanvas.h"
#include "support/faked2l.h"
#include "support/fakelmsplugins.h"
#include "support/delayrelay.h"
#include "support/fakelmsserver.h"
#include "support/installedcatalogue.h"
#include "support/listenplainortls.h"
#include "support/sanitizerbuild.h"
#include "syncrundriver.h"
#include "uploadfixture.h"

#include <QElapsedTimer>
#include <QJsonObject>
#include <QNetworkProxy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QtTest>

#include <cstring>

#include <sys/socket.h>

namespace {

// An HTTP/1.1 server that reads each request whole, counts it, and then
// resets the connection, closes it cleanly, or answers and keeps it open.
class CountingServer : public QObject
{
public:
    enum class Then { Reset, Hangup, AnswerKeepAlive };

    CountingServer()
    {
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *socket = m_server.nextPendingConnection()) {
                m_sockets << socket;
                connect(socket, &QTcpSocket::readyRead, this, [this, socket] { read(socket); });
                connect(socket, &QTcpSocket::disconnected, this, [this] { ++peerClosed; });
            }
        });
        m_server.listen(QHostAddress::LocalHost);
    }

    QString url(const char *path) const
    {
        return QStringLiteral("http://127.0.0.1:%1/%2").arg(m_server.serverPort()).arg(QLatin1String(path));
    }
    // The connections answered and kept open.
    QList<QTcpSocket *> kept() const { return m_kept; }

    Then then = Then::Reset;
    QList<QByteArray> bodies;
    int reads = 0;
    int peerClosed = 0;

private:
    void read(QTcpSocket *socket)
    {
        QByteArray &buffer = m_buffers[socket];
        buffer += socket->readAll();
        const int end = buffer.indexOf("\r\n\r\n");
        if (end < 0)
            return;
        int length = 0;
        for (const QByteArray &line : buffer.left(end).split('\n')) {
            if (line.toLower().startsWith("content-length:"))
                length = line.mid(15).trimmed().toInt();
        }
        if (buffer.size() < end + 4 + length)
            return;
        // A read (the check of a write Qt wanted to send again) is no write.
        if (buffer.startsWith("GET ")) {
            ++reads;
            buffer.clear();
            socket->write("HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n");
            return;
        }
        bodies << buffer.mid(end + 4, length);
        buffer.clear();
        switch (then) {
        case Then::Reset:
            socket->abort();
            break;
        case Then::Hangup:
            socket->disconnectFromHost();
            break;
        case Then::AnswerKeepAlive:
            socket->write("HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nContent-Length: 2\r\n\r\nok");
            m_kept << socket;
            break;
        }
    }

    QTcpServer m_server;
    QList<QTcpSocket *> m_sockets;
    QList<QTcpSocket *> m_kept;
    QHash<QTcpSocket *, QByteArray> m_buffers;
};

enum class Write { RepeatablePut, PutWithComment, Post, ReadBackPut };

// Sends one write of that kind through http, for the connector.
void sendWrite(HttpCommunication &http, RecordingConnector &connector, Write kind, const QString &url)
{
    switch (kind) {
    case Write::RepeatablePut:
        http.setNextRepeatable();
        http.put(url, QString(), {{"points", "7.50"}}, QString(), &connector, QString());
        break;
    case Write::PutWithComment:
        http.put(url, QString(), {{"submission[posted_grade]", "7.50"}, {"comment[text_comment]", "polling scores"}},
                 QString(), &connector, QString());
        break;
    case Write::Post:
        http.post(url, {{"assignment[name]", "Session 1_Total"}}, QString(), &connector, QString());
        break;
    case Write::ReadBackPut:
        http.setNextReadBack();
        http.put(url, QString(), {{"submission[posted_grade]", "7.50"}, {"comment[text_comment]", "polling scores"}},
                 QString(), &connector, QString());
        break;
    }
}

FakeLmsServer::Reply okJson()
{
    FakeLmsServer::Reply reply = FakeLmsServer::Reply::ok("{\"id\":41}");
    reply.contentType = "application/json";
    return reply;
}

// Every score the fake Canvas stored, stored once: students 1..n but the one
// without a remote ID, in both sessions, less the zeros of session 1.
QString listText(const QList<qint64> &values)
{
    QStringList texts;
    for (const qint64 value : values)
        texts << QString::number(value);
    return texts.join(QLatin1Char(','));
}

void checkEachScoreStoredOnce(const FakeCanvas &canvas, int students)
{
    const QStringList twice = canvas.scoresStoredTwice();
    QVERIFY2(twice.isEmpty(), qPrintable(twice.join('\n')));
    int expected = 0;
    for (int i = 1; i <= students; ++i)
        expected += i == 13 ? 0 : (i % 5 != 0 ? 1 : 0) + 1;
    QCOMPARE(canvas.scorePutCounts().size(), expected);
}

// Every value the table sends is held by Desire2Learn, with its figure, and
// nothing else.
void checkEachValueHeld(const FakeD2L &d2l, const ScoreTable &scores, int students)
{
    int held = 0;
    for (int row = 1; row <= students; ++row) {
        const QStringList cells = scores.value(row);
        if (cells.value(2).startsWith('#'))
            continue;
        for (int c = 4; c < cells.size(); ++c) {
            if (!LMSIntegrator::isScoreToSend(cells.at(c)))
                continue;
            const QString item = QString::number(500 + c - 3);
            QVERIFY2(d2l.gradeValues.value(item).contains(cells.at(2)), qPrintable(item + '/' + cells.at(2)));
            QCOMPARE(d2l.gradeValues.value(item).value(cells.at(2)), cells.at(c).toDouble());
            ++held;
        }
    }
    int stored = 0;
    for (auto it = d2l.gradeValues.constBegin(); it != d2l.gradeValues.constEnd(); ++it)
        stored += it.value().size();
    QCOMPARE(stored, held);
}

// What the LMS holds once every score of uploadScores(students, 2) was sent:
// a score a cell for most, a document a student for Moodle.
int expectedStored(const QString &lms, int students)
{
    int expected = 0;
    const ScoreTable scores = uploadScores(students, 2);
    for (int row = 1; row <= students; ++row) {
        const QStringList cells = scores.value(row);
        if (cells.value(2).startsWith(QLatin1Char('#')))
            continue;
        int sent = 0;
        for (int c = 4; c < cells.size(); ++c)
            sent += cells.at(c).toDouble() != 0 ? 1 : 0;
        expected += lms == QLatin1String("moodle") ? (sent > 0 ? 1 : 0) : sent;
    }
    return expected;
}

// A Canvas or Desire2Learn course on the server holding the two sessions'
// columns, and a connector signed in to it; writeMark tells a score write's
// path.
struct TwoSessionCourse
{
    std::unique_ptr<FakeCanvas> canvas;
    std::unique_ptr<FakeD2L> d2l;
    std::unique_ptr<CallbackBrowser> browser;
    std::unique_ptr<LMSIntegrator> connector;
    QByteArray writeMark;

    TwoSessionCourse(const QString &lms, FakeLmsServer &server)
    {
        if (lms == "canvas") {
            canvas.reset(new FakeCanvas(&server));
            canvas->assignments = {QJsonObject{{"id", 41}, {"name", "Session 1_Total"}, {"points_possible", 10},
                                               {"published", true}},
                                   QJsonObject{{"id", 42}, {"name", "Session 2_Total"}, {"points_possible", 20},
                                               {"published", true}}};
            auto *c = new CanvasIntegrator;
            c->m_lmsUrl = server.baseUrl();
            c->m_accessToken = canvas->token;
            // A score write closed unanswered and not found is read again
            // once its deadline has passed: a short one.
            c->http().setDeadlineMs(6000 * sanitizerSlowdown());
            connector.reset(c);
            writeMark = "/submissions/";
            return;
        }
        d2l.reset(new FakeD2L(&server, D2LIntegrator::d2l_AppID, D2LIntegrator::d2l_AppKey));
        d2l->gradeItems = {QJsonObject{{"Id", 501}, {"Name", "Session 1_Total"}, {"MaxPoints", 10}},
                           QJsonObject{{"Id", 502}, {"Name", "Session 2_Total"}, {"MaxPoints", 20}}};
        browser.reset(new CallbackBrowser);
        auto *d = new D2LIntegrator(nullptr, browser.get());
        d->m_lmsUrl = server.baseUrl();
        d->m_d2lUserId = d2l->userId;
        d->m_d2lUserKey = d2l->userKey;
        connector.reset(d);
        writeMark = "/values/";
    }
};

} // namespace

// Qt's HTTP/1.1 channel sends a request again by itself when the connection
// closes before any byte of the answer, and when a server or a proxy asks for
// credentials. Nothing may be carried out twice, and nothing the server never
// read may count as maybe sent.
class TestWriteSentOnce : public QObject
{
    Q_OBJECT
private slots:
    void closedWithoutAnswerArrivesOnce_data();
    void closedWithoutAnswerArrivesOnce();
    void keptConnectionClosedWhileIdleStillCarriesTheNextWrite();
    void writeSentAsTheServerClosesTheIdleConnectionArrivesOnce_data();
    void writeSentAsTheServerClosesTheIdleConnectionArrivesOnce();
    void writesThroughAProxyThatAsksForCredentials_data();
    void writesThroughAProxyThatAsksForCredentials();
    void proxyPasswordGoesOnlyInTheSchemeAsked_data();
    void proxyPasswordGoesOnlyInTheSchemeAsked();
    void proxyPasswordNeverCrossesInBasicUnasked_data();
    void proxyPasswordNeverCrossesInBasicUnasked();
    void proxyAskingAgain_data();
    void proxyAskingAgain();
    void canvasThroughAProxyWhoseNonceGoesStale_data();
    void canvasThroughAProxyWhoseNonceGoesStale();
    void httpsUploadThroughAProxyWhoseTunnelCheckMeetsAStaleNonce_data();
    void httpsUploadThroughAProxyWhoseTunnelCheckMeetsAStaleNonce();
    void httpsUploadThroughAnAuthenticatingProxyKeepsItsPace_data();
    void httpsUploadThroughAnAuthenticatingProxyKeepsItsPace();
    void httpsUploadThroughAProxyAsIdleTunnelsClose_data();
    void httpsUploadThroughAProxyAsIdleTunnelsClose();
    void desire2LearnThroughProxies_data();
    void desire2LearnThroughProxies();
    void wrongProxyPasswordIsSaidToBeTheProxys_data();
    void wrongProxyPasswordIsSaidToBeTheProxys();
    void domainProxyOverHttpsIsNamedWithinSeconds_data();
    void domainProxyOverHttpsIsNamedWithinSeconds();
    void unreachableProxyIsSaidToBeTheProxys_data();
    void unreachableProxyIsSaidToBeTheProxys();
    void proxyGoneAfterAnUploadIsSaidToBeTheProxys_data();
    void proxyGoneAfterAnUploadIsSaidToBeTheProxys();
    void lmsFaultBehindAWorkingProxyIsTheLmss_data();
    void lmsFaultBehindAWorkingProxyIsTheLmss();
    void authenticationChallengeIsARefusal_data();
    void authenticationChallengeIsARefusal();
    void informationalAnswerBeforeTheFinalOne_data();
    void informationalAnswerBeforeTheFinalOne();
    void canvasRunRidesOutAServerRestart_data();
    void canvasRunRidesOutAServerRestart();
    void cancelWhileWritesWaitOutARestart();
    void writeAGatewayFailedAmidItsOutageGoesAgainAtOnce();
    void uploadRidesOutAServerUnderStrain_data();
    void uploadRidesOutAServerUnderStrain();
    void interimAnswersAheadOfWritesOnKeptConnections_data();
    void interimAnswersAheadOfWritesOnKeptConnections();
    void interimAnswerAheadOfEverySecondRequest_data();
    void interimAnswerAheadOfEverySecondRequest();
    void readAnsweredOnlyInformationallySaysSo();
    void readBackTurnedAwayGoesAlone_data();
    void readBackTurnedAwayGoesAlone();
    void severalWritesDueAloneAtOnce_data();
    void severalWritesDueAloneAtOnce();
    void wholeUploadWithPausesAsLongAsTheIdleTimeOut_data();
    void wholeUploadWithPausesAsLongAsTheIdleTimeOut();
    void writeSentAgainGoesOnANewConnection();
    void canvasCommittingAfterTheConnectionClosedGetsEachOnce_data();
    void canvasCommittingAfterTheConnectionClosedGetsEachOnce();
    void writeWaitingOutARetryAfterGoesOnAConnectionOfItsOwn();
    void cleanup();
};

namespace {

// An interim answer as a server or a front end sends it.
QByteArray interimHead(int interim)
{
    return interim == 102 ? QByteArray("HTTP/1.1 102 Processing\r\n\r\n")
                          : QByteArray("HTTP/1.1 103 Early Hints\r\nLink: </s.css>; rel=preload\r\n\r\n");
}

// Both LMSs, 102 and 103, the connection kept or closed after the final
// answer, plain and TLS.
void addInterimRows()
{
    QTest::addColumn<QString>("lms");
    QTest::addColumn<int>("interim");
    // The connection is closed once the final answer went.
    QTest::addColumn<bool>("closedAfter");
    QTest::addColumn<bool>("tls");
    for (const char *lms : {"d2l", "canvas"}) {
        for (const int interim : {102, 103}) {
            for (const bool closedAfter : {false, true}) {
                for (const bool tls : {false, true}) {
                    QTest::addRow("%s, %d%s%s", lms[0] == 'd' ? "Desire2Learn" : "Canvas", interim,
                                  closedAfter ? ", closed after the answer" : "", tls ? ", HTTPS" : "")
                        << lms << interim << closedAfter << tls;
                }
            }
        }
    }
}

} // namespace

void TestWriteSentOnce::cleanup()
{
    QNetworkProxy::setApplicationProxy(QNetworkProxy(QNetworkProxy::NoProxy));
    qunsetenv("http_proxy");
    qunsetenv("https_proxy");
}

void TestWriteSentOnce::closedWithoutAnswerArrivesOnce_data()
{
    QTest::addColumn<bool>("put");
    QTest::addColumn<int>("then");
    QTest::addColumn<bool>("blocking");
    QTest::addColumn<int>("bodyBytes");
    for (const bool put : {false, true}) {
        const QList<QPair<const char *, CountingServer::Then>> closes{{"reset", CountingServer::Then::Reset},
                                                                      {"clean close", CountingServer::Then::Hangup}};
        for (const auto &then : closes) {
            for (const bool blocking : {true, false}) {
                QTest::addRow("%s, %s, %s", put ? "PUT" : "POST", then.first, blocking ? "blocking" : "async")
                    << put << int(then.second) << blocking << 40;
            }
        }
    }
    // Read by Qt in many pieces before the server closes.
    QTest::newRow("POST of 3 MiB, reset") << false << int(CountingServer::Then::Reset) << false << 3 * 1024 * 1024;
}

void TestWriteSentOnce::closedWithoutAnswerArrivesOnce()
{
    QFETCH(bool, put);
    QFETCH(int, then);
    QFETCH(bool, blocking);
    QFETCH(int, bodyBytes);
    CountingServer server;
    server.then = CountingServer::Then(then);
    QByteArray body = "score=2.5&name=%3DDubois%2C+O%27Neil";
    while (body.size() < bodyBytes)
        body += "&pad=" + QByteArray(qMin(4096, bodyBytes - body.size()), 'x');
    body.truncate(qMax(bodyBytes, 0));

    RecordingConnector connector;
    HttpCommunication &http = connector.http();
    LMSIntegrator *async = blocking ? nullptr : &connector;
    const QString url = server.url("api/v1/courses/C7/assignments");
    if (put)
        http.put(url, QString(), {}, QStringLiteral("text/plain"), async, QString::fromLatin1(body));
    else
        http.post(url, {}, QStringLiteral("text/plain"), async, QString::fromLatin1(body));
    if (!blocking)
        QTRY_COMPARE_WITH_TIMEOUT(connector.errors.size(), 1, 20000);

    // Qt sends a request again before the reply finishes: the count is final.
    QCOMPARE(server.bodies.size(), 1);
    QCOMPARE(server.bodies.at(0).size(), body.size());
    QVERIFY(server.bodies.at(0) == body);
    QCOMPARE(http.lastError(), QNetworkReply::RemoteHostClosedError);
    QCOMPARE(http.failure(), HttpCommunication::Failure::NoReply);
    QVERIFY(http.requestWritten());
    QCOMPARE(http.statusCode(), 0);
    QVERIFY(!http.finalAnswerLost());
    QVERIFY2(http.lastErrorString().contains(QStringLiteral("closed before any reply arrived")),
             qPrintable(http.lastErrorString()));
}

void TestWriteSentOnce::keptConnectionClosedWhileIdleStillCarriesTheNextWrite()
{
    // A server that closes an idle kept-alive connection, as web servers do
    // after a few seconds: the next write must go out on a new connection and
    // succeed, not fail as if the server had dropped it.
    CountingServer server;
    server.then = CountingServer::Then::AnswerKeepAlive;
    HttpCommunication http;
    const QString url = server.url("api/v1/courses/C7/assignments/41");
    QCOMPARE(http.put(url, QString(), {{"points", "10"}}, QString(), nullptr, QString()), QStringLiteral("OK"));
    QCOMPARE(server.kept().size(), 1);
    // Half-close, then wait for the client's own close: its channel saw the end.
    QVERIFY(::shutdown(int(server.kept().at(0)->socketDescriptor()), SHUT_WR) == 0);
    QTRY_COMPARE(server.peerClosed, 1);

    QCOMPARE(http.put(url, QString(), {{"points", "12"}}, QString(), nullptr, QString()), QStringLiteral("OK"));
    QCOMPARE(http.lastError(), QNetworkReply::NoError);
    QCOMPARE(server.bodies, (QList<QByteArray>{"points=10", "points=12"}));
    QCOMPARE(server.kept().size(), 2);
}

void TestWriteSentOnce::writeSentAsTheServerClosesTheIdleConnectionArrivesOnce_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("offsetMs");
    // When the write leaves, against when the server closes the kept connection:
    // with 20 ms each way, from -20 to +20 it meets the close on its way.
    for (const int offset : {-60, -40, -20, 0, 20, 40})
        QTest::addRow("repeatable PUT, %+d ms", offset) << int(Write::RepeatablePut) << offset;
    for (const int offset : {-20, 0, 20}) {
        QTest::addRow("PUT with a comment, %+d ms", offset) << int(Write::PutWithComment) << offset;
        QTest::addRow("POST, %+d ms", offset) << int(Write::Post) << offset;
        QTest::addRow("PUT with a comment, read back, %+d ms", offset) << int(Write::ReadBackPut) << offset;
    }
}

void TestWriteSentOnce::writeSentAsTheServerClosesTheIdleConnectionArrivesOnce()
{
    QFETCH(int, kind);
    QFETCH(int, offsetMs);
    const int idleMs = 300;
    const int delayMs = 20;
    FakeLmsServer server;
    QVERIFY(server.listen());
    server.setKeepAlive(idleMs);
    server.setReply("/api/v1/read", okJson());
    server.setReply("/api/v1/write", okJson());
    DelayRelay relay(server.port(), delayMs);
    QVERIFY(relay.start());

    RecordingConnector connector;
    HttpCommunication &http = connector.http();
    // A read leaves a kept connection behind; the server's idle clock starts as it answers.
    QCOMPARE(http.get(relay.baseUrl() + "api/v1/read", QString(), QString()), QStringLiteral("OK"));
    QElapsedTimer sinceAnswer;
    sinceAnswer.start();
    const int sendAtMs = idleMs - delayMs + offsetMs;
    qint64 sentAtMs = -1;
    QTimer timer;
    timer.setTimerType(Qt::PreciseTimer);
    timer.setSingleShot(true);
    connect(&timer, &QTimer::timeout, this, [&] {
        sentAtMs = sinceAnswer.elapsed();
        sendWrite(http, connector, Write(kind), relay.baseUrl() + "api/v1/write");
    });
    timer.start(sendAtMs);
    QTRY_COMPARE_WITH_TIMEOUT(connector.bodies.size() + connector.errors.size(), 1, 20000);
    // Under load the write may miss the close: the outcome must hold either way.
    qInfo("sent %lld ms after the answer (aimed at %d); %d connection(s); %d piece(s) met a closed connection",
          sentAtMs, sendAtMs, relay.connections(), relay.lostPieces());

    if (Write(kind) != Write::ReadBackPut) {
        // Neither a failure of a write the server never carried out, nor a second arrival.
        QVERIFY2(connector.errors.isEmpty(), qPrintable(connector.errors.value(0).second));
        QCOMPARE(server.count("/api/v1/write"), 1);
        return;
    }
    // On a kept connection: never a second arrival. Met by the close, it
    // failed as maybe sent (its connector reads what the LMS holds), never as
    // surely not sent.
    QVERIFY(server.count("/api/v1/write") <= 1);
    if (!connector.errors.isEmpty()) {
        QCOMPARE(http.failure(), HttpCommunication::Failure::NoReply);
        QVERIFY(RecordingConnector::mayHaveReachedLms(http));
    } else {
        QCOMPARE(server.count("/api/v1/write"), 1);
    }
}

void TestWriteSentOnce::writesThroughAProxyThatAsksForCredentials_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("scheme");
    QTest::addColumn<bool>("credentials");
    // How the proxy behaves besides asking: 0 asks for every request, 1 asks
    // only of writes (GET and HEAD pass), 2 answers HEAD 501 itself, 3 closes
    // the connection after each answer.
    QTest::addColumn<int>("proxyKind");
    const QList<QPair<const char *, AuthenticatingProxy::Scheme>> schemes{{"Basic", AuthenticatingProxy::Scheme::Basic},
                                                                         {"Digest", AuthenticatingProxy::Scheme::Digest}};
    for (const auto &scheme : schemes) {
        QTest::addRow("repeatable PUT, %s", scheme.first) << int(Write::RepeatablePut) << int(scheme.second) << true << 0;
        QTest::addRow("PUT with a comment, %s", scheme.first) << int(Write::PutWithComment) << int(scheme.second) << true << 0;
        QTest::addRow("POST, %s", scheme.first) << int(Write::Post) << int(scheme.second) << true << 0;
        QTest::addRow("POST, %s, no credentials", scheme.first) << int(Write::Post) << int(scheme.second) << false << 0;
    }
    // A Windows domain proxy: its handshake belongs to the connection it was made on.
    QTest::newRow("repeatable PUT, NTLM") << int(Write::RepeatablePut) << int(AuthenticatingProxy::Scheme::Ntlm) << true << 0;
    QTest::newRow("PUT with a comment, NTLM") << int(Write::PutWithComment) << int(AuthenticatingProxy::Scheme::Ntlm) << true << 0;
    QTest::newRow("PUT with a comment, read back, NTLM")
        << int(Write::ReadBackPut) << int(AuthenticatingProxy::Scheme::Ntlm) << true << 0;
    QTest::newRow("POST, NTLM") << int(Write::Post) << int(AuthenticatingProxy::Scheme::Ntlm) << true << 0;
    QTest::newRow("PUT with a comment, Basic, no credentials")
        << int(Write::PutWithComment) << int(AuthenticatingProxy::Scheme::Basic) << false << 0;
    for (const auto &scheme : schemes) {
        QTest::addRow("PUT with a comment, %s, asked only of writes", scheme.first)
            << int(Write::PutWithComment) << int(scheme.second) << true << 1;
        QTest::addRow("POST, %s, asked only of writes", scheme.first) << int(Write::Post) << int(scheme.second) << true << 1;
        QTest::addRow("POST, %s, HEAD answered 501", scheme.first) << int(Write::Post) << int(scheme.second) << true << 2;
        QTest::addRow("POST, %s, closes after each answer", scheme.first)
            << int(Write::Post) << int(scheme.second) << true << 3;
        QTest::addRow("PUT with a comment, %s, closes after each answer", scheme.first)
            << int(Write::PutWithComment) << int(scheme.second) << true << 3;
    }
}

void TestWriteSentOnce::writesThroughAProxyThatAsksForCredentials()
{
    QFETCH(int, kind);
    QFETCH(int, scheme);
    QFETCH(bool, credentials);
    QFETCH(int, proxyKind);
    FakeLmsServer server;
    QVERIFY(server.listen());
    server.setReply("/api/v1/write", okJson());
    AuthenticatingProxy proxy(server.port(), "d.o'neil", "p@ss:w=rd");
    proxy.setScheme(AuthenticatingProxy::Scheme(scheme));
    if (proxyKind == 1)
        proxy.openMethods = {"GET", "HEAD"};
    proxy.headStatus = proxyKind == 2 ? 501 : 0;
    proxy.closeEach = proxyKind == 3;
    QVERIFY(proxy.listen());
    // Qt goes to a proxy for no loopback address: the LMS has a name the proxy resolves.
    QNetworkProxy::setApplicationProxy(QNetworkProxy(QNetworkProxy::HttpProxy, QStringLiteral("127.0.0.1"),
                                                     proxy.port(), credentials ? QStringLiteral("d.o'neil") : QString(),
                                                     credentials ? QStringLiteral("p@ss:w=rd") : QString()));
    RecordingConnector connector;
    HttpCommunication &http = connector.http();
    sendWrite(http, connector, Write(kind), QStringLiteral("http://lms.tallyvox.test/api/v1/write"));
    QTRY_COMPARE_WITH_TIMEOUT(connector.bodies.size() + connector.errors.size(), 1, 20000);
    // What reached the LMS: the write, and what changes nothing (a HEAD).
    int writes = 0;
    for (const FakeLmsServer::Request &request : server.requests(QByteArrayLiteral("/api/v1/write")))
        writes += request.method == "HEAD" ? 0 : 1;
    if (credentials) {
        QVERIFY2(connector.errors.isEmpty(), qPrintable(connector.errors.value(0).second));
        QCOMPARE(writes, 1);
        QCOMPARE(proxy.forwardedMethods.count(Write(kind) == Write::Post ? "POST" : "PUT"), 1);
        return;
    }
    // Refused by the proxy, never passed on: not sent, and said so.
    QCOMPARE(writes, 0);
    QVERIFY(proxy.challenges >= 1);
    QCOMPARE(http.statusCode(), 407);
    QCOMPARE(http.failure(), HttpCommunication::Failure::Status);
    QVERIFY(!RecordingConnector::mayHaveReachedLms(http));
}

void TestWriteSentOnce::proxyPasswordGoesOnlyInTheSchemeAsked_data()
{
    QTest::addColumn<bool>("tls");
    QTest::addColumn<int>("scheme");
    QTest::addColumn<bool>("credentials");
    QTest::addColumn<bool>("closeEach");
    // The proxy account's name, as the proxy holds it in UTF-8.
    QTest::addColumn<QString>("user");
    const QList<QPair<const char *, AuthenticatingProxy::Scheme>> schemes{
        {"Basic", AuthenticatingProxy::Scheme::Basic},
        {"Digest", AuthenticatingProxy::Scheme::Digest},
        {"asks nothing", AuthenticatingProxy::Scheme::None}};
    const QString plainUser = QStringLiteral("d.o'neil");
    for (const bool tls : {false, true}) {
        for (const auto &scheme : schemes) {
            for (const bool closeEach : {false, true}) {
                QTest::addRow("%s LMS, proxy %s%s", tls ? "HTTPS" : "plain", scheme.first,
                              closeEach ? ", closes after each answer" : "")
                    << tls << int(scheme.second) << true << closeEach << plainUser;
            }
        }
        QTest::addRow("%s LMS, proxy asks nothing, no credentials", tls ? "HTTPS" : "plain")
            << tls << int(AuthenticatingProxy::Scheme::None) << false << false << plainUser;
    }
    // Accented account names, the right password.
    for (const bool tls : {false, true}) {
        const char *lms = tls ? "HTTPS" : "plain";
        for (const QString &user : {QStringLiteral("jo\u00e3o"), QStringLiteral("Zo\u00eb")}) {
            for (const auto &scheme : {std::make_pair("Basic", AuthenticatingProxy::Scheme::Basic),
                                       std::make_pair("Digest", AuthenticatingProxy::Scheme::Digest),
                                       std::make_pair("NTLM", AuthenticatingProxy::Scheme::Ntlm)})
                QTest::addRow("%s LMS, proxy %s, user %s", lms, scheme.first, qPrintable(user))
                    << tls << int(scheme.second) << true << false << user;
        }
    }
}

void TestWriteSentOnce::proxyPasswordGoesOnlyInTheSchemeAsked()
{
    // A whole Canvas upload through a proxy: the password goes only in the
    // scheme the proxy asked for, never in Basic (readable by anyone on the
    // way) to a proxy that asks for Digest or for nothing.
    QFETCH(bool, tls);
    QFETCH(int, scheme);
    QFETCH(bool, credentials);
    QFETCH(bool, closeEach);
    QFETCH(QString, user);
    FakeLmsServer server;
    LISTEN_PLAIN_OR_TLS(server, tls);
    // The proxy passes a plain request on a connection of its own, answered
    // once the server closes it; a tunnel's connection is kept.
    if (tls)
        server.setKeepAlive(5000);
    FakeCanvas canvas(&server);
    canvas.assignments = {QJsonObject{{"id", 41}, {"name", "Session 1_Total"}, {"points_possible", 10},
                                      {"published", true}}};
    const QByteArray password = "p@ss:w=rd";
    AuthenticatingProxy proxy(server.port(), user.toUtf8(), password);
    proxy.setScheme(AuthenticatingProxy::Scheme(scheme));
    proxy.closeEach = closeEach;
    QVERIFY(proxy.listen());
    QNetworkProxy::setApplicationProxy(QNetworkProxy(QNetworkProxy::HttpProxy, QStringLiteral("127.0.0.1"),
                                                     proxy.port(), credentials ? user : QString(),
                                                     credentials ? QString::fromUtf8(password) : QString()));
    CanvasIntegrator connector;
    // Qt goes to a proxy for no loopback address: the LMS has a name the proxy resolves.
    connector.m_lmsUrl = QStringLiteral("%1://lms.tallyvox.test/").arg(tls ? "https" : "http");
    connector.m_accessToken = canvas.token;
    SyncRunDriver driver(&connector);
    const int students = 12;
    driver.upload(uploadScores(students, 2), uploadSessions(2), QStringLiteral("77"));
    QTRY_COMPARE_WITH_TIMEOUT(driver.end != SyncRunDriver::End::Running, true, SyncRunDriver::kRunTimeoutMs);

    QCOMPARE(proxy.basicUnasked, 0);
    // Qt gives Basic and Digest the name in Latin-1 (a challenge's
    // charset=UTF-8 changes nothing); this proxy, as real ones, holds the
    // account's name in UTF-8 and compares it so.
    if (AuthenticatingProxy::Scheme(scheme) != AuthenticatingProxy::Scheme::Ntlm && user.toUtf8() != user.toLatin1())
        QEXPECT_FAIL("", "Qt sends an accented proxy user name in Latin-1 to Basic and Digest", Abort);
    QVERIFY(proxy.forwarded > 0);
    QVERIFY2(driver.end == SyncRunDriver::End::Uploaded, qPrintable(driver.errorText));
    checkEachScoreStoredOnce(canvas, students);
}

void TestWriteSentOnce::proxyPasswordNeverCrossesInBasicUnasked_data()
{
    QTest::addColumn<bool>("tls");
    QTest::addColumn<int>("scheme");
    // Challenges in that scheme before the proxy asks for Basic (0: never).
    QTest::addColumn<int>("basicAfter");
    // The proxy and its credentials come from http_proxy, as IT sets them.
    QTest::addColumn<bool>("fromEnvironment");
    for (const bool tls : {false, true}) {
        const char *lms = tls ? "HTTPS" : "plain";
        QTest::addRow("%s LMS, NTLM proxy", lms) << tls << int(AuthenticatingProxy::Scheme::Ntlm) << 0 << false;
        QTest::addRow("%s LMS, NTLM proxy, http_proxy", lms) << tls << int(AuthenticatingProxy::Scheme::Ntlm) << 0 << true;
        QTest::addRow("%s LMS, Digest proxy, http_proxy", lms)
            << tls << int(AuthenticatingProxy::Scheme::Digest) << 0 << true;
        QTest::addRow("%s LMS, proxy asks nothing, http_proxy", lms)
            << tls << int(AuthenticatingProxy::Scheme::None) << 0 << true;
        QTest::addRow("%s LMS, Digest proxy, then Basic after 2", lms)
            << tls << int(AuthenticatingProxy::Scheme::Digest) << 2 << false;
        QTest::addRow("%s LMS, Digest proxy, then Basic after 6, http_proxy", lms)
            << tls << int(AuthenticatingProxy::Scheme::Digest) << 6 << true;
    }
}

void TestWriteSentOnce::proxyPasswordNeverCrossesInBasicUnasked()
{
    // A Windows domain proxy (NTLM: the teacher's domain password), a proxy
    // whose scheme changes during the run, and credentials from http_proxy:
    // the password goes in Basic only after this proxy asked for Basic.
    QFETCH(bool, tls);
    QFETCH(int, scheme);
    QFETCH(int, basicAfter);
    QFETCH(bool, fromEnvironment);
    FakeLmsServer server;
    LISTEN_PLAIN_OR_TLS(server, tls);
    if (tls)
        server.setKeepAlive(5000);
    FakeCanvas canvas(&server);
    canvas.assignments = {QJsonObject{{"id", 41}, {"name", "Session 1_Total"}, {"points_possible", 10},
                                      {"published", true}}};
    const QByteArray user = "teacher";
    const QByteArray password = "s3cret";
    AuthenticatingProxy proxy(server.port(), user, password);
    proxy.setScheme(AuthenticatingProxy::Scheme(scheme));
    proxy.basicAfterChallenges = basicAfter;
    QVERIFY(proxy.listen());
    if (fromEnvironment) {
        const QByteArray address = "http://" + user + ':' + password + "@127.0.0.1:" + QByteArray::number(proxy.port()) + '/';
        qputenv("http_proxy", address);
        qputenv("https_proxy", address);
        QNetworkProxyFactory::setUseSystemConfiguration(true);
        QCOMPARE(QNetworkProxyFactory::proxyForQuery(QNetworkProxyQuery(QUrl("http://lms.tallyvox.test/"))).value(0).user(),
                 QString::fromUtf8(user));
    } else {
        QNetworkProxy::setApplicationProxy(QNetworkProxy(QNetworkProxy::HttpProxy, QStringLiteral("127.0.0.1"),
                                                         proxy.port(), QString::fromUtf8(user),
                                                         QString::fromUtf8(password)));
    }
    CanvasIntegrator connector;
    connector.m_lmsUrl = QStringLiteral("%1://lms.tallyvox.test/").arg(tls ? "https" : "http");
    connector.m_accessToken = canvas.token;
    SyncRunDriver driver(&connector);
    const int students = 12;
    driver.upload(uploadScores(students, 2), uploadSessions(2), QStringLiteral("77"));
    QTRY_COMPARE_WITH_TIMEOUT(driver.end != SyncRunDriver::End::Running, true, SyncRunDriver::kRunTimeoutMs);
    qInfo("%d challenge(s), %d request(s) passed on, %d in Basic unasked; the LMS received %d write(s), holds %d "
          "assignment(s)",
          proxy.challenges, proxy.forwarded, proxy.basicUnasked, int(canvas.writes.size()), int(canvas.assignments.size()));

    QCOMPARE(proxy.basicUnasked, 0);
    QVERIFY(proxy.forwarded > 0);
    QStringList issues;
    for (const QStringList &issue : qAsConst(driver.issues))
        issues << issue.join('|');
    QVERIFY2(driver.end == SyncRunDriver::End::Uploaded, qPrintable(driver.errorText + issues.join('\n')));
    checkEachScoreStoredOnce(canvas, students);
}

void TestWriteSentOnce::proxyAskingAgain_data()
{
    QTest::addColumn<QString>("lms");
    QTest::addColumn<bool>("tls");
    QTest::addColumn<int>("scheme");
    // Challenges in that scheme before the proxy asks for Basic (0: never).
    QTest::addColumn<int>("basicAfter");
    QTest::addColumn<bool>("closeEach");
    QTest::addColumn<bool>("rightPassword");
    // Requests passed on before the account's password changes (0: never).
    QTest::addColumn<int>("refuseAfter");
    // The challenge at which the teacher cancels (0: none; -1: the first
    // refusing the credentials).
    QTest::addColumn<int>("cancelAt");
    // Refusals of the changed password before the old one holds again (0:
    // never).
    QTest::addColumn<int>("refusedFor");
    // The proxy's own answer to a HEAD it let pass (0: none; -1: it closes
    // the connection).
    QTest::addColumn<int>("passedHead");
    // The score write the LMS carries out, then closes the connection of
    // unanswered (0: none).
    QTest::addColumn<int>("closedWrite");
    const int digest = int(AuthenticatingProxy::Scheme::Digest);
    const int basic = int(AuthenticatingProxy::Scheme::Basic);
    const int ntlm = int(AuthenticatingProxy::Scheme::Ntlm);
    for (const bool tls : {false, true}) {
        const char *lms = tls ? "HTTPS" : "plain";
        // A run opens its tunnels one at a time, and keeps them: the change
        // comes before the last one, to be met.
        const int changeAt = tls ? 4 : 6;
        for (const char *connector : {"canvas", "d2l"}) {
            QTest::addRow("%s, %s, Digest then Basic after 2, closes each", connector, lms)
                << connector << tls << digest << 2 << true << true << 0 << 0 << 0 << 0 << 0;
            QTest::addRow("%s, %s, refused later, Digest, closes each", connector, lms)
                << connector << tls << digest << 0 << true << true << changeAt << 0 << 0 << 0 << 0;
            // A plain-HTTP Canvas write answers a Digest proxy with the nonce
            // it holds, meeting no challenge after the first write's: there
            // the proxy turns to Basic at the reads, and asks again of each
            // score write after the grade item's when the teacher cancels.
            const bool answersDigest = !tls && std::strcmp(connector, "canvas") == 0;
            const int turnsAfter = answersDigest ? 3 : 5;
            const int cancelAt = answersDigest ? 7 : 6;
            QTest::addRow("%s, %s, Digest then Basic, closes each, cancel at %d", connector, lms, cancelAt)
                << connector << tls << digest << turnsAfter << true << true << 0 << cancelAt << 0 << 0 << 0;
        }
        QTest::addRow("d2l, %s, Digest then Basic after 2", lms) << "d2l" << tls << digest << 2 << false << true << 0 << 0 << 0 << 0 << 0;
        QTest::addRow("d2l, %s, NTLM then Basic after 3", lms) << "d2l" << tls << ntlm << 3 << false << true << 0 << 0 << 0 << 0 << 0;
        QTest::addRow("d2l, %s, Digest then Basic, wrong password", lms) << "d2l" << tls << digest << 2 << false << false << 0 << 0 << 0 << 0 << 0;
        for (const char *connector : {"canvas", "d2l"}) {
            QTest::addRow("%s, %s, refused later, Basic", connector, lms)
                << connector << tls << basic << 0 << false << true << changeAt << 0 << 0 << 0 << 0;
            // The proxy closes each connection it let through: over HTTPS
            // the change comes with the second tunnel, which the kept ones
            // may never need.
            QTest::addRow("%s, %s, refused later, Basic, closes each", connector, lms)
                << connector << tls << basic << 0 << true << true << (tls ? 2 : 6) << 0 << 0 << 0 << 0;
        }
        QTest::addRow("moodle, %s, Digest then Basic after 2", lms) << "moodle" << tls << digest << 2 << false << true << 0 << 0 << 0 << 0 << 0;
        QTest::addRow("moodle, %s, Basic, wrong password", lms) << "moodle" << tls << basic << 0 << false << false << 0 << 0 << 0 << 0 << 0;
        QTest::addRow("moodle, %s, refused later, Digest", lms) << "moodle" << tls << digest << 0 << false << true << 2 << 0 << 0 << 0 << 0;
    }
    // The account's password changes with the score writes under way (an
    // https tunnel is passed on once, and kept).
    for (const char *connector : {"canvas", "d2l"}) {
        QTest::addRow("%s, plain, refused during the writes, Digest", connector)
            << connector << false << digest << 0 << false << true << 24 << 0 << 0 << 0 << 0;
        QTest::addRow("%s, plain, refused during the writes, Basic", connector)
            << connector << false << basic << 0 << false << true << 24 << 0 << 0 << 0 << 0;
        QTest::addRow("%s, plain, refused during the writes, NTLM", connector)
            << connector << false << ntlm << 0 << false << true << 24 << 0 << 0 << 0 << 0;
    }
    // A Windows domain proxy whose account's password changes during the
    // run: over HTTPS only a new tunnel meets it.
    for (const char *connector : {"canvas", "d2l"}) {
        QTest::addRow("%s, plain, refused later, NTLM", connector) << connector << false << ntlm << 0 << false << true << 6 << 0 << 0 << 0 << 0;
        QTest::addRow("%s, HTTPS, refused later, NTLM, closes each", connector)
            << connector << true << ntlm << 0 << true << true << 3 << 0 << 0 << 0 << 0;
        QTest::addRow("%s, HTTPS, refused later, NTLM", connector) << connector << true << ntlm << 0 << false << true << 3 << 0 << 0 << 0 << 0;
        QTest::addRow("%s, HTTPS, NTLM, wrong password", connector) << connector << true << ntlm << 0 << false << false << 0 << 0 << 0 << 0 << 0;
    }
    // A directory's momentary glitch: the password is refused once during
    // the writes, then holds again; the try of it lets what waited go.
    // (Basic: an NTLM connection, once known, may carry every write left.)
    for (const char *connector : {"canvas", "d2l"})
        QTest::addRow("%s, plain, refused once during the writes, Basic", connector)
            << connector << false << basic << 0 << false << true << 24 << 0 << 1 << 0 << 0;
    QTest::newRow("moodle, plain, refused once later, Basic") << "moodle" << false << basic << 0 << false << true << 2 << 0 << 1 << 0 << 0;
    // The try of the password meets a proxy that cannot reach the LMS, or
    // closes on it: that judges nothing, and the writes go.
    QTest::newRow("d2l, plain, refused once during the writes, Basic, try answered 502")
        << "d2l" << false << basic << 0 << false << true << 24 << 0 << 1 << 502 << 0;
    QTest::newRow("d2l, plain, refused once during the writes, Basic, try closed")
        << "d2l" << false << basic << 0 << false << true << 24 << 0 << 1 << -1 << 0;
    // The teacher cancels as the proxy first refuses the password during the
    // writes (-1): what is held then ends unsent.
    for (const char *connector : {"canvas", "d2l"})
        QTest::addRow("%s, plain, refused during the writes, Basic, cancel at the refusal", connector)
            << connector << false << basic << 0 << false << true << 24 << -1 << 0 << 0 << 0;
    // The LMS carries out a write and closes its connection unanswered as
    // the password changes (refuseAfter: at that write): the read that tells
    // that close from a challenge names the account in the write's place,
    // and its refusal leaves the write maybe held, not unsent.
    for (const char *connector : {"canvas", "d2l"}) {
        for (const int write : {1, 2, 3, 5}) {
            for (const auto &scheme : {std::make_pair("Basic", basic), std::make_pair("NTLM", ntlm)})
                QTest::addRow("%s, plain, refused as write %d is closed unanswered, %s", connector, write, scheme.first)
                    << connector << false << scheme.second << 0 << false << true << 1000 << 0 << 0 << 0 << write;
        }
    }
    // Over HTTPS that read opens a tunnel of its own: its refusal is the
    // run's. Desire2Learn's write Qt sends again itself, through a new
    // tunnel the proxy refuses: the copy before may be held.
    for (const char *connector : {"canvas", "d2l"}) {
        for (const int write : {1, 2, 3, 5})
            QTest::addRow("%s, HTTPS, refused as write %d is closed unanswered, Basic", connector, write)
                << connector << true << basic << 0 << false << true << 1000 << 0 << 0 << 0 << write;
    }
    // The password changed after a few requests passed on, or many, or
    // wrong from the start: every scheme, both LMSs, plain and HTTPS.
    const QList<QPair<const char *, int>> schemes{{"Basic", basic}, {"Digest", digest}, {"NTLM", ntlm}};
    for (const bool tls : {false, true}) {
        const char *lms = tls ? "HTTPS" : "plain";
        for (const char *connector : {"canvas", "d2l"}) {
            for (const auto &scheme : schemes) {
                for (const int after : {5, 20})
                    QTest::addRow("%s, %s, refused after %d passed, %s", connector, lms, after, scheme.first)
                        << connector << tls << scheme.second << 0 << false << true << after << 0 << 0 << 0 << 0;
                if (!(tls && scheme.second == ntlm))
                    QTest::addRow("%s, %s, %s, wrong password", connector, lms, scheme.first)
                        << connector << tls << scheme.second << 0 << false << false << 0 << 0 << 0 << 0 << 0;
            }
        }
    }
    // The HEAD before a one-time write through a plain-HTTP proxy.
    QTest::newRow("canvas, plain, Digest, wrong password, closes each") << "canvas" << false << digest << 0 << true << false << 0 << 0 << 0 << 0 << 0;
}

void TestWriteSentOnce::proxyAskingAgain()
{
    // A whole upload through a proxy that asks again: it turns to Basic, its
    // account's password changes during the run, or the teacher cancels as
    // it asks. The password goes in Basic only when asked; a refusal ends the
    // run saying it was the proxy's, after a few tries; nothing is written
    // after the cancel; each score is stored once.
    QFETCH(QString, lms);
    QFETCH(bool, tls);
    QFETCH(int, scheme);
    QFETCH(int, basicAfter);
    QFETCH(bool, closeEach);
    QFETCH(bool, rightPassword);
    QFETCH(int, refuseAfter);
    QFETCH(int, cancelAt);
    QFETCH(int, refusedFor);
    QFETCH(int, passedHead);
    QFETCH(int, closedWrite);
    FakeLmsServer server;
    LISTEN_PLAIN_OR_TLS(server, tls);
    if (tls)
        server.setKeepAlive(5000);
    const QString url = QStringLiteral("%1://lms.tallyvox.test/").arg(tls ? "https" : "http");
    std::unique_ptr<FakeCanvas> canvas;
    std::unique_ptr<FakeD2L> d2l;
    std::unique_ptr<FakeRestPlugin> moodle;
    CallbackBrowser browser;
    std::unique_ptr<LMSIntegrator> connector;
    int students = 12;
    if (lms == "canvas") {
        canvas.reset(new FakeCanvas(&server));
        canvas->assignments = {QJsonObject{{"id", 41}, {"name", "Session 1_Total"}, {"points_possible", 10},
                                           {"published", true}}};
        auto *c = new CanvasIntegrator;
        c->m_lmsUrl = url;
        c->m_accessToken = canvas->token;
        connector.reset(c);
    } else if (lms == "d2l") {
        d2l.reset(new FakeD2L(&server, D2LIntegrator::d2l_AppID, D2LIntegrator::d2l_AppKey));
        d2l->gradeItems = {QJsonObject{{"Id", 501}, {"Name", "Session 1_Total"}, {"MaxPoints", 10}}};
        auto *d = new D2LIntegrator(nullptr, &browser);
        d->m_lmsUrl = url;
        d->m_d2lUserId = d2l->userId;
        d->m_d2lUserKey = d2l->userKey;
        connector.reset(d);
    } else {
        moodle.reset(new FakeRestPlugin(&server, FakeRestPlugin::Kind::Moodle));
        auto *m = new MoodleIntegrator;
        m->m_lmsUrl = url;
        m->m_username = moodle->account.username;
        m->m_password = moodle->account.password;
        m->m_adminSsoKey = moodle->account.adminKey;
        m->m_instructorSsoKey = moodle->account.instructorKey;
        connector.reset(m);
        students = 70;
    }
    auto applied = [&] {
        QMap<QString, int> done;
        if (canvas) {
            for (const FakeCanvas::Write &write : canvas->scorePuts())
                ++done[QString::fromUtf8(write.path)];
        } else if (d2l) {
            for (const FakeD2L::Write &write : d2l->gradeValuePuts())
                ++done[QString::fromUtf8(write.path)];
        } else {
            for (const QString &document : moodle->uploadedDocuments) {
                for (const QString &user : document.split(QStringLiteral("<user id=\"")).mid(1))
                    ++done[user.section(QLatin1Char('"'), 0, 0)];
            }
        }
        return done;
    };
    auto appliedCount = [&] {
        int n = 0;
        for (int c : applied())
            n += c;
        return n + (canvas ? canvas->writes.size() - canvas->scorePuts().size() : 0);
    };
    AuthenticatingProxy proxy(server.port(), "teacher", "s3cret");
    proxy.setScheme(AuthenticatingProxy::Scheme(scheme));
    proxy.basicAfterChallenges = basicAfter;
    proxy.closeEach = closeEach;
    proxy.refuseAfterForwarded = refuseAfter;
    proxy.refusalsBeforeItHoldsAgain = refusedFor;
    proxy.passedHeadStatus = passedHead;
    if (closedWrite > 0) {
        // The password changes as that write reaches the LMS.
        FakeLmsServer::Reply closed;
        closed.action = FakeLmsServer::Reply::Close;
        const QByteArray writes = canvas ? "/api/v1/courses/77/assignments/" : "/d2l/api/le/1.0/77/grades/";
        auto seen = std::make_shared<int>(0);
        server.setAftermath(
            [&proxy, seen, closedWrite, writes](const FakeLmsServer::Request &request) {
                if (request.method == "GET" || request.method == "HEAD" || !request.path.startsWith(writes)
                    || ++*seen != closedWrite)
                    return false;
                proxy.refuseAfterForwarded = proxy.forwarded;
                return true;
            },
            closed);
    }
    int appliedAtCancel = -1;
    int headsAtCancel = -1;
    if (cancelAt != 0) {
        proxy.onChallenge = [&] {
            const bool due = cancelAt > 0 ? proxy.challenges == cancelAt : proxy.refusedCredentials > 0;
            if (due && appliedAtCancel < 0) {
                appliedAtCancel = appliedCount();
                headsAtCancel = proxy.heads;
                connector->setAbortRequested(true);
            }
        };
    }
    QVERIFY(proxy.listen());
    QNetworkProxy::setApplicationProxy(QNetworkProxy(QNetworkProxy::HttpProxy, QStringLiteral("127.0.0.1"),
                                                     proxy.port(), QStringLiteral("teacher"),
                                                     rightPassword ? QStringLiteral("s3cret") : QStringLiteral("s3cret, last year's")));
    SyncRunDriver driver(connector.get());
    driver.upload(uploadScores(students, 2), uploadSessions(2), QStringLiteral("77"));
    if (cancelAt != 0) {
        // The cancel is asked for as the challenge leaves the proxy.
        QTRY_VERIFY_WITH_TIMEOUT(appliedAtCancel >= 0 || driver.end != SyncRunDriver::End::Running,
                                 SyncRunDriver::kRunTimeoutMs);
        QTRY_COMPARE_WITH_TIMEOUT(connector->requestsInFlight(), 0, 20000);
    } else {
        QTRY_COMPARE_WITH_TIMEOUT(driver.end != SyncRunDriver::End::Running, true, SyncRunDriver::kRunTimeoutMs);
    }
    QStringList said{driver.errorText};
    for (const QStringList &issue : qAsConst(driver.issues))
        said << issue.join('|');
    const QMap<QString, int> done = applied();
    qInfo("%d challenge(s), %d refusing credentials (%d again, %d anonymous besides), %d passed on, %d in Basic "
          "unasked; %d write(s) stored, %d at the cancel",
          proxy.challenges, proxy.refusedCredentials, proxy.refusedAgain, proxy.refusedAnonymous, proxy.forwarded,
          proxy.basicUnasked, appliedCount(), appliedAtCancel);
    QCOMPARE(proxy.basicUnasked, 0);
    for (auto it = done.constBegin(); it != done.constEnd(); ++it)
        QVERIFY2(it.value() == 1, qPrintable(it.key() + QStringLiteral(" applied %1 times").arg(it.value())));
    if (cancelAt != 0) {
        QVERIFY(appliedAtCancel >= 0);
        // On kept connections the writes already on their way (their bytes
        // not yet read by this proxy, which shares the test's thread) are
        // stored after it.
        if (cancelAt > 0)
            QCOMPARE(appliedCount(), appliedAtCancel);
        else
            QVERIFY(appliedCount() <= appliedAtCancel + LMSIntegrator::kDefaultScoreWritesInFlight);
        // Held when the proxy refused: each score sent, not sent or
        // unconfirmed, as the LMS holds it.
        if (cancelAt < 0) {
            // Nor is the password tried after it: Desire2Learn sends no
            // HEAD but that try.
            if (d2l)
                QCOMPARE(proxy.heads, headsAtCancel);
            QTRY_VERIFY_WITH_TIMEOUT(driver.end != SyncRunDriver::End::Running, SyncRunDriver::kRunTimeoutMs);
            const int answered = connector->scoreWritesAnswered();
            const int maybe = connector->unansweredScoreWrites(true).size();
            QCOMPARE(answered + maybe + connector->unansweredScoreWrites(false).size(), connector->scoreWrites());
            QVERIFY2(done.size() >= answered && done.size() <= answered + maybe,
                     qPrintable(QStringLiteral("%1 held, %2 sent, %3 unconfirmed").arg(done.size()).arg(answered).arg(maybe)));
        }
        return;
    }
    // NTLM approves a connection, and a tunnel is asked once: where every
    // connection or tunnel was let through before the password changed
    // (kept ones, or a loaded machine), none meets the change, and the run
    // rightly ends uploaded.
    const bool changeUnmet = (AuthenticatingProxy::Scheme(scheme) == AuthenticatingProxy::Scheme::Ntlm || tls)
                             && rightPassword && proxy.refusedCredentials == 0;
    if (!rightPassword || (refuseAfter > 0 && refusedFor == 0 && !changeUnmet)) {
        QVERIFY(driver.end == SyncRunDriver::End::Error || driver.end == SyncRunDriver::End::Issues);
        QVERIFY2(said.join('\n').contains(LMSIntegrator::ErrorMessage_ProxyRefusedCredentials), qPrintable(said.join('\n')));
        // A wrong password: the first request meets the challenge, is
        // refused, and goes once more. A password changed during the run:
        // each write under way tries it twice at most.
        const int tries = rightPassword ? 2 * LMSIntegrator::kDefaultScoreWritesInFlight : 3;
        // Inside a tunnel opened after the change Qt starts its NTLM
        // handshake again and again until the proxy is looked at again, but
        // without the account's name (refusedAnonymous).
        QVERIFY2(proxy.refusedCredentials <= tries, qPrintable(QString::number(proxy.refusedCredentials)));
        // Writes under way when it changed carry the old password once
        // each (a few more start as earlier ones are answered); of all
        // the connections one tries again, not each.
        if (refuseAfter > 6)
            QVERIFY2(proxy.refusedCredentials <= LMSIntegrator::kDefaultScoreWritesInFlight + 4,
                     qPrintable(QString::number(proxy.refusedCredentials)));
        // A proxy names the account in vain at most twice a run (domain
        // accounts lock after a few): in any scheme over plain HTTP, in
        // Basic or NTLM through a tunnel. Plain HTTP: after its first refusal
        // nothing names it again but one HEAD that tries the credentials,
        // and only while the refusals stay under that bound; no request goes
        // twice with them, and at most two are at the proxy at once. Through
        // a tunnel only its CONNECTs name it (each to the same address), one
        // tunnel opening at a time (requests on tunnels already up name no
        // one), and once
        // refused only the program's own look at the tunnel tries them
        // again; Qt's NTLM handshake in a tunnel never says it was refused,
        // and that look is the second try.
        const bool basicOrNtlm = AuthenticatingProxy::Scheme(scheme) == AuthenticatingProxy::Scheme::Basic
                                 || AuthenticatingProxy::Scheme(scheme) == AuthenticatingProxy::Scheme::Ntlm;
        if ((basicOrNtlm || !tls) && rightPassword) {
            if (!tls)
                QCOMPARE(proxy.refusedAgain, 0);
            QVERIFY2(proxy.refusedCredentials <= ProxyHandling::kMostNamingTheAccount,
                     qPrintable(QString::number(proxy.refusedCredentials)));
        }
        // So too with the password wrong from the start, and through a
        // tunnel in Digest, where requests on tunnels already up go as
        // many at once as without a proxy.
        QVERIFY2(proxy.refusedCredentials <= ProxyHandling::kMostNamingTheAccount,
                 qPrintable(QString::number(proxy.refusedCredentials)));
        // Each score sent, not sent or unconfirmed, as the LMS holds it.
        if (lms != "moodle") {
            const int answered = connector->scoreWritesAnswered();
            const int maybe = connector->unansweredScoreWrites(true).size();
            QCOMPARE(answered + maybe + connector->unansweredScoreWrites(false).size(), connector->scoreWrites());
            QVERIFY2(done.size() >= answered && done.size() <= answered + maybe,
                     qPrintable(QStringLiteral("%1 held, %2 sent, %3 unconfirmed").arg(done.size()).arg(answered).arg(maybe)));
        }
        if (!rightPassword)
            QCOMPARE(appliedCount(), 0);
        return;
    }
    // A glitch: the password was refused, and the run rode it out.
    if (refusedFor > 0)
        QVERIFY(proxy.refusedCredentials >= refusedFor);
    QVERIFY2(driver.end == SyncRunDriver::End::Uploaded, qPrintable(said.join('\n')));
    const int expected = expectedStored(lms, students);
    QCOMPARE(done.size(), expected);
}

void TestWriteSentOnce::canvasThroughAProxyWhoseNonceGoesStale_data()
{
    // The proxy says nothing of a stale nonce: it just asks again.
    QTest::addColumn<bool>("staleUnsaid");
    QTest::addColumn<bool>("closeEach");
    QTest::addColumn<bool>("rightPassword");
    // Requests passed on before the account's password changes (0: never).
    QTest::addColumn<int>("refuseAfter");
    QTest::addColumn<QString>("catalogue");
    const QString pt = QStringLiteral("TallyvoxLite_pt_BR");
    QTest::newRow("stale after 1 use") << false << false << true << 0 << QString();
    QTest::newRow("stale after 1 use, closes each") << false << true << true << 0 << QString();
    QTest::newRow("stale after 1 use, Portuguese") << false << false << true << 0 << pt;
    QTest::newRow("asks again after 1 use") << true << false << true << 0 << QString();
    QTest::newRow("asks again after 1 use, closes each") << true << true << true << 0 << QString();
    QTest::newRow("stale after 1 use, wrong password") << false << false << false << 0 << QString();
    QTest::newRow("asks again after 1 use, wrong password") << true << false << false << 0 << QString();
    // Stale nonces met first, then the password refused: still named.
    QTest::newRow("stale after 1 use, password changed after 8") << false << false << true << 8 << QString();
    QTest::newRow("stale after 1 use, password changed after 8, closes each, Portuguese")
        << false << true << true << 8 << pt;
    // Asked again for a used-up nonce as for a wrong password: the change
    // is still named, and the account named in vain no more often.
    QTest::newRow("asks again after 1 use, password changed after 8") << true << false << true << 8 << QString();
}

void TestWriteSentOnce::canvasThroughAProxyWhoseNonceGoesStale()
{
    // A plain-HTTP Canvas upload through a Digest proxy whose nonces serve
    // one request each: a write behind its HEAD carries a used-up one, is
    // refused unread, and goes again with the fresh nonce; each write
    // arrives once; a wrong password is still named.
    QFETCH(bool, staleUnsaid);
    QFETCH(bool, closeEach);
    QFETCH(bool, rightPassword);
    QFETCH(int, refuseAfter);
    QFETCH(QString, catalogue);
    InstalledCatalogue language(catalogue);
    QVERIFY(language.loaded());
    FakeLmsServer server;
    QVERIFY(server.listen());
    FakeCanvas canvas(&server);
    canvas.assignments = {QJsonObject{{"id", 41}, {"name", "Session 1_Total"}, {"points_possible", 10},
                                      {"published", true}}};
    CanvasIntegrator connector;
    connector.m_lmsUrl = QStringLiteral("http://lms.tallyvox.test/");
    connector.m_accessToken = canvas.token;
    AuthenticatingProxy proxy(server.port(), "D.O'Neil", "pa\"ss, w0rd");
    proxy.setScheme(AuthenticatingProxy::Scheme::Digest);
    proxy.nonceUses = 1;
    proxy.staleUnsaid = staleUnsaid;
    proxy.closeEach = closeEach;
    proxy.refuseAfterForwarded = refuseAfter;
    QVERIFY(proxy.listen());
    QNetworkProxy::setApplicationProxy(QNetworkProxy(QNetworkProxy::HttpProxy, QStringLiteral("127.0.0.1"),
                                                     proxy.port(), QStringLiteral("D.O'Neil"),
                                                     rightPassword ? QStringLiteral("pa\"ss, w0rd")
                                                                   : QStringLiteral("pa\"ss, w0rd!")));
    const int students = 12;
    SyncRunDriver driver(&connector);
    driver.upload(uploadScores(students, 2), uploadSessions(2), QStringLiteral("77"));
    QTRY_COMPARE_WITH_TIMEOUT(driver.end != SyncRunDriver::End::Running, true, SyncRunDriver::kRunTimeoutMs);
    QStringList said{driver.errorText};
    for (const QStringList &issue : qAsConst(driver.issues))
        said << issue.join('|');
    qInfo("%d challenge(s), %d for a used-up nonce, %d refusing credentials, %d passed on",
          proxy.challenges, proxy.staleChallenges, proxy.refusedCredentials, proxy.forwarded);
    QCOMPARE(proxy.basicUnasked, 0);
    const QString refused = LMSIntegrator::lmsText(LMSIntegrator::ErrorMessage_ProxyRefusedCredentials);
    // The Portuguese rows say it in Portuguese.
    QCOMPARE(refused == LMSIntegrator::ErrorMessage_ProxyRefusedCredentials, catalogue.isEmpty());
    if (!rightPassword) {
        QVERIFY(driver.end == SyncRunDriver::End::Error || driver.end == SyncRunDriver::End::Issues);
        QVERIFY2(said.join('\n').contains(refused), qPrintable(said.join('\n')));
        QVERIFY2(proxy.refusedCredentials <= 3, qPrintable(QString::number(proxy.refusedCredentials)));
        QCOMPARE(canvas.writes.size(), 0);
        return;
    }
    // The nonces did go stale under the writes.
    QVERIFY(proxy.staleChallenges > 0);
    QMap<QByteArray, int> stored;
    for (const FakeCanvas::Write &write : canvas.writes)
        ++stored[write.method + ' ' + write.path + ' ' + write.form.value(QStringLiteral("assignment[name]")).toUtf8()];
    for (auto it = stored.constBegin(); it != stored.constEnd(); ++it)
        QVERIFY2(it.value() == 1, it.key() + " stored " + QByteArray::number(it.value()) + " times");
    if (refuseAfter > 0) {
        // A stale nonce is no refusal, but a refused password after it is,
        // named as the proxy's; the run names the account in vain at most
        // twice, also when each used-up nonce had put the credentials in
        // question and the writes held meanwhile go on the verdict.
        QVERIFY(driver.end == SyncRunDriver::End::Error || driver.end == SyncRunDriver::End::Issues);
        QVERIFY2(said.join('\n').contains(refused), qPrintable(said.join('\n')));
        QVERIFY2(proxy.refusedCredentials <= ProxyHandling::kMostNamingTheAccount,
                 qPrintable(QString::number(proxy.refusedCredentials)));
        return;
    }
    QVERIFY2(driver.end == SyncRunDriver::End::Uploaded, qPrintable(said.join('\n')));
    checkEachScoreStoredOnce(canvas, students);
}

void TestWriteSentOnce::httpsUploadThroughAProxyWhoseTunnelCheckMeetsAStaleNonce_data()
{
    QTest::addColumn<QString>("lms");
    QTest::addColumn<bool>("rightPassword");
    // The proxy calls every refused answer stale too, a fresh nonce's
    // included.
    QTest::addColumn<bool>("staleAlways");
    QTest::addColumn<QByteArray>("staleParameter");
    // Uses of a nonce before the proxy calls it stale (0: as it lasts).
    QTest::addColumn<int>("nonceUses");
    // The LMS closes each connection after its answer: each request opens
    // a tunnel.
    QTest::addColumn<bool>("lmsClosesEach");
    for (const char *lms : {"canvas", "d2l"}) {
        for (const QByteArray &said : {QByteArray("stale=true"), QByteArray("stale=\"TRUE\""),
                                       QByteArray("stale = true")}) {
            QTest::addRow("%s, %s once", lms, said.constData()) << lms << true << false << said << 0 << false;
            QTest::addRow("%s, %s, wrong password", lms, said.constData())
                << lms << false << false << said << 0 << false;
            QTest::addRow("%s, every refusal said %s, wrong password", lms, said.constData())
                << lms << false << true << said << 0 << false;
        }
        // One nonce for every tunnel, called stale at its second use: Qt's
        // own CONNECT meets it.
        for (const bool closes : {false, true}) {
            const char *each = closes ? ", the LMS closing each connection" : "";
            QTest::addRow("%s, every second use of a nonce stale%s", lms, each)
                << lms << true << false << QByteArray("stale=true") << 1 << closes;
            QTest::addRow("%s, every second use of a nonce stale%s, wrong password", lms, each)
                << lms << false << false << QByteArray("stale=true") << 1 << closes;
        }
    }
}

void TestWriteSentOnce::httpsUploadThroughAProxyWhoseTunnelCheckMeetsAStaleNonce()
{
    // An HTTPS upload through a Digest proxy whose nonce ran out just as the
    // program's own look at its tunnel answered it: the proxy says so
    // (stale=true) with a fresh one, which is answered without a question,
    // and the upload goes through. A wrong password is still named, without
    // waiting out a request's deadline, and nothing reaches the LMS.
    QFETCH(QString, lms);
    QFETCH(bool, rightPassword);
    QFETCH(bool, staleAlways);
    QFETCH(QByteArray, staleParameter);
    QFETCH(int, nonceUses);
    QFETCH(bool, lmsClosesEach);
    FakeLmsServer server;
    LISTEN_PLAIN_OR_TLS(server, true);
    server.setKeepAlive(lmsClosesEach ? 0 : 5000);
    TwoSessionCourse course(lms, server);
    course.connector->m_lmsUrl = QStringLiteral("https://lms.tallyvox.test/");
    AuthenticatingProxy proxy(server.port(), "D.O'Neil", "pa\"ss, w0rd");
    proxy.setScheme(AuthenticatingProxy::Scheme::Digest);
    proxy.staleAnswers = 1;
    proxy.staleAlways = staleAlways;
    proxy.staleParameter = staleParameter;
    proxy.nonceUses = nonceUses;
    proxy.sharedNonce = nonceUses > 0;
    QVERIFY(proxy.listen());
    QNetworkProxy::setApplicationProxy(QNetworkProxy(QNetworkProxy::HttpProxy, QStringLiteral("127.0.0.1"),
                                                     proxy.port(), QStringLiteral("D.O'Neil"),
                                                     rightPassword ? QStringLiteral("pa\"ss, w0rd")
                                                                   : QStringLiteral("pa\"ss, w0rd!")));
    const int students = 12;
    SyncRunDriver driver(course.connector.get());
    QElapsedTimer clock;
    clock.start();
    driver.upload(uploadScores(students, 2), uploadSessions(2), QStringLiteral("77"));
    QTRY_COMPARE_WITH_TIMEOUT(driver.end != SyncRunDriver::End::Running, true, SyncRunDriver::kRunTimeoutMs);
    const qint64 took = clock.elapsed();
    QStringList said{driver.errorText};
    for (const QStringList &issue : qAsConst(driver.issues))
        said << issue.join('|');
    qInfo("%lld ms; %d request(s) to the proxy, %d challenge(s), %d for a stale nonce, %d refusing credentials, %d "
          "tunnel(s); said: %s",
          took, proxy.requests, proxy.challenges, proxy.staleChallenges, proxy.refusedCredentials, proxy.forwarded,
          qPrintable(said.join('\n')));
    QCOMPARE(proxy.basicUnasked, 0);
    const QString refused = LMSIntegrator::lmsText(LMSIntegrator::ErrorMessage_ProxyRefusedCredentials);
    const int stored = course.canvas ? course.canvas->scorePuts().size() : course.d2l->gradeValuePuts().size();
    if (!rightPassword) {
        QVERIFY(driver.end == SyncRunDriver::End::Error || driver.end == SyncRunDriver::End::Issues);
        QVERIFY2(said.join('\n').contains(refused), qPrintable(said.join('\n')));
        QCOMPARE(proxy.forwarded, 0);
        QCOMPARE(stored, 0);
        // A stale answer to a nonce the proxy had just given is a refusal.
        QVERIFY2(proxy.refusedCredentials <= 2, qPrintable(QString::number(proxy.refusedCredentials)));
        QVERIFY2(took < HttpCommunication().deadlineMs(), qPrintable(QString::number(took)));
        return;
    }
    QCOMPARE(proxy.refusedCredentials, 0);
    if (nonceUses > 0) {
        // The upload ends, through, or naming the proxy that kept asking:
        // the password was right.
        const QString keptAsking = LMSIntegrator::lmsText(LMSIntegrator::ErrorMessage_ProxyKeptAsking)
                                       .arg(QStringLiteral("127.0.0.1:%1").arg(proxy.port()));
        QVERIFY2(driver.end == SyncRunDriver::End::Uploaded || said.join('\n').contains(keptAsking),
                 qPrintable(said.join('\n')));
        QVERIFY2(took < SyncRunDriver::kRunTimeoutMs, qPrintable(QString::number(took)));
        if (driver.end != SyncRunDriver::End::Uploaded)
            return;
    } else {
        QCOMPARE(proxy.staleChallenges, 1);
    }
    QVERIFY2(driver.end == SyncRunDriver::End::Uploaded, qPrintable(said.join('\n')));
    if (course.canvas)
        checkEachScoreStoredOnce(*course.canvas, students);
    else
        QCOMPARE(stored, expectedStored(lms, students));
}

void TestWriteSentOnce::httpsUploadThroughAnAuthenticatingProxyKeepsItsPace_data()
{
    QTest::addColumn<QString>("lms");
    QTest::addColumn<int>("scheme");
    const QList<QPair<const char *, AuthenticatingProxy::Scheme>> schemes{
        {"Basic", AuthenticatingProxy::Scheme::Basic},
        {"Digest", AuthenticatingProxy::Scheme::Digest},
        {"NTLM", AuthenticatingProxy::Scheme::Ntlm}};
    for (const char *lms : {"canvas", "d2l"}) {
        for (const auto &scheme : schemes)
            QTest::addRow("%s, %s", lms, scheme.first) << lms << int(scheme.second);
    }
}

void TestWriteSentOnce::httpsUploadThroughAnAuthenticatingProxyKeepsItsPace()
{
    // Over HTTPS only a tunnel's opening names the account: the tunnels open
    // one at a time, but the score writes inside them go as many at once as
    // with no proxy, each stored once, nothing refused.
    QFETCH(QString, lms);
    QFETCH(int, scheme);
    FakeLmsServer server;
    LISTEN_PLAIN_OR_TLS(server, true);
    server.setKeepAlive(5000);
    // Each answer takes a while: writes under way together meet at the LMS.
    server.setLatencyMs(40);
    TwoSessionCourse course(lms, server);
    course.connector->m_lmsUrl = QStringLiteral("https://lms.tallyvox.test/");
    AuthenticatingProxy proxy(server.port(), "D.O'Neil", "s3cret");
    proxy.setScheme(AuthenticatingProxy::Scheme(scheme));
    QVERIFY(proxy.listen());
    QNetworkProxy::setApplicationProxy(QNetworkProxy(QNetworkProxy::HttpProxy, QStringLiteral("127.0.0.1"),
                                                     proxy.port(), QStringLiteral("D.O'Neil"),
                                                     QStringLiteral("s3cret")));
    const int students = 24;
    SyncRunDriver driver(course.connector.get());
    driver.upload(uploadScores(students, 2), uploadSessions(2), QStringLiteral("77"));
    QTRY_COMPARE_WITH_TIMEOUT(driver.end != SyncRunDriver::End::Running, true, SyncRunDriver::kRunTimeoutMs);
    QStringList said{driver.errorText};
    for (const QStringList &issue : qAsConst(driver.issues))
        said << issue.join('|');
    qInfo("%d at the LMS at once at most; %d tunnel(s), %d challenge(s), %d refusing credentials", server.mostPending(),
          proxy.forwarded, proxy.challenges, proxy.refusedCredentials);
    QVERIFY2(driver.end == SyncRunDriver::End::Uploaded, qPrintable(said.join('\n')));
    QCOMPARE(proxy.refusedCredentials, 0);
    QCOMPARE(proxy.basicUnasked, 0);
    if (course.canvas)
        checkEachScoreStoredOnce(*course.canvas, students);
    else
        QCOMPARE(course.d2l->gradeValuePuts().size(), expectedStored(lms, students));
    // One request at a time through the proxy would leave one at the LMS.
    QVERIFY2(server.mostPending() >= LMSIntegrator::kDefaultScoreWritesInFlight / 2,
             qPrintable(QString::number(server.mostPending())));
    // The tunnels are kept: far fewer than the requests.
    QVERIFY2(proxy.forwarded < students, qPrintable(QString::number(proxy.forwarded)));
}

void TestWriteSentOnce::httpsUploadThroughAProxyAsIdleTunnelsClose_data()
{
    QTest::addColumn<QString>("lms");
    QTest::addColumn<int>("scheme");
    // How long the LMS keeps an idle connection, and so the proxy its tunnel.
    QTest::addColumn<int>("keepAliveMs");
    // The read the LMS answers only once every idle tunnel closed, the
    // account's password changing as it arrives (0: none, and no change).
    QTest::addColumn<int>("slowRead");
    // The LMS's front end resets a connection beyond this many (0: none).
    QTest::addColumn<int>("mostConnections");
    // The score write at whose arrival the teacher cancels (0: none).
    QTest::addColumn<int>("cancelAt");
    const QList<QPair<const char *, AuthenticatingProxy::Scheme>> schemes{
        {"Basic", AuthenticatingProxy::Scheme::Basic},
        {"Digest", AuthenticatingProxy::Scheme::Digest},
        {"NTLM", AuthenticatingProxy::Scheme::Ntlm}};
    for (const char *lms : {"canvas", "d2l"}) {
        for (const auto &scheme : schemes) {
            // Canvas reads only before its writes; Desire2Learn among them.
            for (const int keepAlive : {300, 1000}) {
                QTest::addRow("%s, %s, kept %d ms", lms, scheme.first, keepAlive)
                    << lms << int(scheme.second) << keepAlive << 0 << 0 << 0;
                const int slowRead = std::strcmp(lms, "canvas") == 0 ? 2 : 12;
                QTest::addRow("%s, %s, kept %d ms, read %d slow as the password changes", lms, scheme.first, keepAlive,
                              slowRead)
                    << lms << int(scheme.second) << keepAlive << slowRead << 0 << 0;
            }
            QTest::addRow("%s, %s, 4 connections at most", lms, scheme.first)
                << lms << int(scheme.second) << 5000 << 0 << 4 << 0;
            QTest::addRow("%s, %s, cancel at write 20", lms, scheme.first)
                << lms << int(scheme.second) << 5000 << 0 << 0 << 20;
        }
    }
}

void TestWriteSentOnce::httpsUploadThroughAProxyAsIdleTunnelsClose()
{
    // An LMS that closes idle connections sooner than a lane's tunnel is
    // taken to be up (Qt opens a new tunnel, naming the account, for a
    // request meant for one already up), or that resets connections beyond
    // a few: a password changed as the run waits is tried in vain twice at
    // most, each score is stored once, and the run says what it holds.
    QFETCH(QString, lms);
    QFETCH(int, scheme);
    QFETCH(int, keepAliveMs);
    QFETCH(int, slowRead);
    QFETCH(int, mostConnections);
    QFETCH(int, cancelAt);
    FakeLmsServer server;
    LISTEN_PLAIN_OR_TLS(server, true);
    server.setKeepAlive(keepAliveMs);
    server.setMostConnections(mostConnections);
    server.setLatencyMs(40);
    AuthenticatingProxy proxy(server.port(), "D.O'Neil", "s3cret");
    proxy.setScheme(AuthenticatingProxy::Scheme(scheme));
    auto reads = std::make_shared<int>(0);
    server.setReplyShaper([&proxy, reads, slowRead, keepAliveMs](const FakeLmsServer::Request &request,
                                                                  FakeLmsServer::Reply &reply) {
        if (request.method != "GET" || ++*reads != slowRead)
            return;
        reply.delayMs += keepAliveMs + 300;
        proxy.refuseAfterForwarded = proxy.forwarded;
    });
    TwoSessionCourse course(lms, server);
    course.connector->m_lmsUrl = QStringLiteral("https://lms.tallyvox.test/");
    QVERIFY(proxy.listen());
    QNetworkProxy::setApplicationProxy(QNetworkProxy(QNetworkProxy::HttpProxy, QStringLiteral("127.0.0.1"),
                                                     proxy.port(), QStringLiteral("D.O'Neil"),
                                                     QStringLiteral("s3cret")));
    const int students = 30;
    auto stored = [&] {
        return course.canvas ? course.canvas->scorePuts().size() : course.d2l->gradeValuePuts().size();
    };
    int storedAtCancel = -1;
    QElapsedTimer sinceCancel;
    auto writes = std::make_shared<int>(0);
    connect(&server, &FakeLmsServer::requestReceived, this, [&, writes](const QByteArray &path) {
        if (cancelAt > 0 && path.contains(course.writeMark) && server.requests().constLast().method == "PUT"
            && ++*writes == cancelAt) {
            storedAtCancel = stored();
            sinceCancel.start();
            course.connector->setAbortRequested(true);
        }
    });
    SyncRunDriver driver(course.connector.get());
    driver.upload(uploadScores(students, 2), uploadSessions(2), QStringLiteral("77"));
    QTRY_COMPARE_WITH_TIMEOUT(driver.end != SyncRunDriver::End::Running, true, SyncRunDriver::kRunTimeoutMs);
    if (cancelAt > 0) {
        // Only the writes already on their way are stored after the cancel,
        // and the run ends within seconds.
        QVERIFY(storedAtCancel >= 0);
        QTRY_COMPARE_WITH_TIMEOUT(course.connector->requestsInFlight(), 0, 5000);
        qInfo("%d stored at the cancel, %d after; ended %lld ms after it", storedAtCancel, int(stored()) - storedAtCancel,
              sinceCancel.elapsed());
        QVERIFY(stored() <= storedAtCancel + LMSIntegrator::kDefaultScoreWritesInFlight);
        QVERIFY2(sinceCancel.elapsed() < 5000, qPrintable(QString::number(sinceCancel.elapsed())));
        QCOMPARE(proxy.refusedCredentials, 0);
        return;
    }
    QStringList said{driver.errorText};
    for (const QStringList &issue : qAsConst(driver.issues))
        said << issue.join('|');
    qInfo("%d read(s), %d tunnel(s), %d idle close(s), %d reset, %d challenge(s), %d refusing credentials; %d at the "
          "LMS at once at most",
          *reads, proxy.forwarded, server.idleCloses(), server.connectionsReset(), proxy.challenges,
          proxy.refusedCredentials, server.mostPending());
    QCOMPARE(proxy.basicUnasked, 0);
    QVERIFY2(proxy.refusedCredentials <= ProxyHandling::kMostNamingTheAccount,
             qPrintable(QString::number(proxy.refusedCredentials)));
    if (course.canvas) {
        const QStringList twice = course.canvas->scoresStoredTwice();
        QVERIFY2(twice.isEmpty(), qPrintable(twice.join('\n')));
    }
    QMap<QByteArray, int> held;
    if (course.d2l) {
        for (const FakeD2L::Write &write : course.d2l->gradeValuePuts())
            ++held[write.path];
    } else {
        for (const FakeCanvas::Write &write : course.canvas->scorePuts())
            ++held[write.path];
    }
    if (proxy.refusedCredentials == 0) {
        QVERIFY2(driver.end == SyncRunDriver::End::Uploaded, qPrintable(said.join('\n')));
        if (course.canvas)
            checkEachScoreStoredOnce(*course.canvas, students);
        else
            QCOMPARE(course.d2l->gradeValuePuts().size(), expectedStored(lms, students));
        return;
    }
    QVERIFY2(said.join('\n').contains(LMSIntegrator::ErrorMessage_ProxyRefusedCredentials), qPrintable(said.join('\n')));
    // Each score sent, not sent or unconfirmed, as the LMS holds it.
    const int answered = course.connector->scoreWritesAnswered();
    const int maybe = course.connector->unansweredScoreWrites(true).size();
    QCOMPARE(answered + maybe + course.connector->unansweredScoreWrites(false).size(), course.connector->scoreWrites());
    QVERIFY2(held.size() >= answered && held.size() <= answered + maybe,
             qPrintable(QStringLiteral("%1 held, %2 sent, %3 unconfirmed").arg(held.size()).arg(answered).arg(maybe)));
}

void TestWriteSentOnce::desire2LearnThroughProxies_data()
{
    QTest::addColumn<bool>("tls");
    QTest::addColumn<int>("scheme");
    QTest::addColumn<bool>("closeEach");
    const QList<QPair<const char *, AuthenticatingProxy::Scheme>> schemes{
        {"Basic", AuthenticatingProxy::Scheme::Basic},
        {"Digest", AuthenticatingProxy::Scheme::Digest},
        {"asks nothing", AuthenticatingProxy::Scheme::None},
        {"NTLM", AuthenticatingProxy::Scheme::Ntlm}};
    for (const bool tls : {false, true}) {
        for (const auto &scheme : schemes) {
            QTest::addRow("%s LMS, proxy %s", tls ? "HTTPS" : "plain", scheme.first) << tls << int(scheme.second) << false;
            if (scheme.second != AuthenticatingProxy::Scheme::Ntlm)
                QTest::addRow("%s LMS, proxy %s, closes after each answer", tls ? "HTTPS" : "plain", scheme.first)
                    << tls << int(scheme.second) << true;
        }
    }
}

void TestWriteSentOnce::desire2LearnThroughProxies()
{
    // Desire2Learn's grade values go on kept connections: through every
    // proxy the password goes only as asked, and each score is stored once.
    QFETCH(bool, tls);
    QFETCH(int, scheme);
    QFETCH(bool, closeEach);
    FakeLmsServer server;
    LISTEN_PLAIN_OR_TLS(server, tls);
    if (tls)
        server.setKeepAlive(5000);
    FakeD2L d2l(&server, D2LIntegrator::d2l_AppID, D2LIntegrator::d2l_AppKey);
    d2l.gradeItems = {QJsonObject{{"Id", 501}, {"Name", "Session 1_Total"}, {"MaxPoints", 10}}};
    AuthenticatingProxy proxy(server.port(), "teacher", "s3cret");
    proxy.setScheme(AuthenticatingProxy::Scheme(scheme));
    proxy.closeEach = closeEach;
    QVERIFY(proxy.listen());
    QNetworkProxy::setApplicationProxy(QNetworkProxy(QNetworkProxy::HttpProxy, QStringLiteral("127.0.0.1"),
                                                     proxy.port(), QStringLiteral("teacher"), QStringLiteral("s3cret")));
    CallbackBrowser browser;
    D2LIntegrator connector(nullptr, &browser);
    connector.m_lmsUrl = QStringLiteral("%1://lms.tallyvox.test/").arg(tls ? "https" : "http");
    connector.m_d2lUserId = d2l.userId;
    connector.m_d2lUserKey = d2l.userKey;
    SyncRunDriver driver(&connector);
    const int students = 12;
    driver.upload(uploadScores(students, 2), uploadSessions(2), QStringLiteral("77"));
    QTRY_COMPARE_WITH_TIMEOUT(driver.end != SyncRunDriver::End::Running, true, SyncRunDriver::kRunTimeoutMs);
    QStringList issues;
    for (const QStringList &issue : qAsConst(driver.issues))
        issues << issue.join('|');
    qInfo("%d challenge(s), %d passed on, %d in Basic unasked", proxy.challenges, proxy.forwarded, proxy.basicUnasked);
    QCOMPARE(proxy.basicUnasked, 0);
    QVERIFY2(driver.end == SyncRunDriver::End::Uploaded, qPrintable(driver.errorText + issues.join('\n')));
    QMap<QByteArray, int> stored;
    for (const FakeD2L::Write &write : d2l.gradeValuePuts())
        ++stored[write.path];
    int expected = 0;
    for (int i = 1; i <= students; ++i)
        expected += i == 13 ? 0 : (i % 5 != 0 ? 1 : 0) + 1;
    QCOMPARE(stored.size(), expected);
    for (auto it = stored.constBegin(); it != stored.constEnd(); ++it)
        QVERIFY2(it.value() == 1, it.key() + " stored " + QByteArray::number(it.value()) + " times");
}

void TestWriteSentOnce::wrongProxyPasswordIsSaidToBeTheProxys_data()
{
    QTest::addColumn<bool>("tls");
    QTest::addColumn<int>("scheme");
    // Challenges in that scheme before the proxy asks for Basic (0: never).
    QTest::addColumn<int>("basicAfter");
    // The password set for the proxy; none, and no user name, when empty.
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("catalogue");
    const QString wrong = QStringLiteral("last-term's");
    for (const bool tls : {false, true}) {
        const char *lms = tls ? "HTTPS" : "plain";
        QTest::addRow("%s LMS, Basic", lms) << tls << int(AuthenticatingProxy::Scheme::Basic) << 0 << wrong << QString();
        QTest::addRow("%s LMS, Digest", lms) << tls << int(AuthenticatingProxy::Scheme::Digest) << 0 << wrong << QString();
        QTest::addRow("%s LMS, Digest, then Basic after 2", lms)
            << tls << int(AuthenticatingProxy::Scheme::Digest) << 2 << wrong << QString();
        // A Windows domain proxy, a mistyped or a missing password: Qt
        // would start its handshake again inside its tunnel for ever.
        QTest::addRow("%s LMS, NTLM", lms) << tls << int(AuthenticatingProxy::Scheme::Ntlm) << 0 << wrong << QString();
        QTest::addRow("%s LMS, NTLM, no credentials", lms)
            << tls << int(AuthenticatingProxy::Scheme::Ntlm) << 0 << "" << QString();
        QTest::addRow("%s LMS, Basic, no credentials", lms)
            << tls << int(AuthenticatingProxy::Scheme::Basic) << 0 << "" << QString();
        // A mistyped accented password, said in Portuguese.
        const QString pt = QStringLiteral("TallyvoxLite_pt_BR");
        const QString accented = QStringLiteral("cora\u00e7\u00e3o=2");
        for (const auto &scheme : {std::make_pair("Basic", AuthenticatingProxy::Scheme::Basic),
                                   std::make_pair("Digest", AuthenticatingProxy::Scheme::Digest),
                                   std::make_pair("NTLM", AuthenticatingProxy::Scheme::Ntlm)})
            QTest::addRow("%s LMS, %s, accented password, Portuguese", lms, scheme.first)
                << tls << int(scheme.second) << 0 << accented << pt;
        QTest::addRow("%s LMS, NTLM, no credentials, Portuguese", lms)
            << tls << int(AuthenticatingProxy::Scheme::Ntlm) << 0 << "" << pt;
    }
}

void TestWriteSentOnce::wrongProxyPasswordIsSaidToBeTheProxys()
{
    // A teacher whose proxy password changed, or who set none: the login
    // and the upload stop before anything is written, and say the proxy
    // refused the password (or wants one), not that the LMS address may be
    // wrong, after a few tries at most.
    QFETCH(bool, tls);
    QFETCH(int, scheme);
    QFETCH(int, basicAfter);
    QFETCH(QString, password);
    QFETCH(QString, catalogue);
    InstalledCatalogue language(catalogue);
    QVERIFY(language.loaded());
    FakeLmsServer server;
    LISTEN_PLAIN_OR_TLS(server, tls);
    if (tls)
        server.setKeepAlive(5000);
    FakeCanvas canvas(&server);
    canvas.assignments = {QJsonObject{{"id", 41}, {"name", "Session 1_Total"}, {"points_possible", 10},
                                      {"published", true}}};
    AuthenticatingProxy proxy(server.port(), "teacher", "s3cret");
    proxy.setScheme(AuthenticatingProxy::Scheme(scheme));
    proxy.basicAfterChallenges = basicAfter;
    QVERIFY(proxy.listen());
    QNetworkProxy::setApplicationProxy(QNetworkProxy(QNetworkProxy::HttpProxy, QStringLiteral("127.0.0.1"),
                                                     proxy.port(),
                                                     password.isEmpty() ? QString() : QStringLiteral("teacher"),
                                                     password));
    const QString expected = LMSIntegrator::lmsText(password.isEmpty() ? LMSIntegrator::ErrorMessage_ProxyWantsCredentials
                                                                       : LMSIntegrator::ErrorMessage_ProxyRefusedCredentials);
    // The Portuguese rows say it in Portuguese.
    QCOMPARE(expected == (password.isEmpty() ? LMSIntegrator::ErrorMessage_ProxyWantsCredentials
                                             : LMSIntegrator::ErrorMessage_ProxyRefusedCredentials),
             catalogue.isEmpty());
    CanvasIntegrator login;
    login.m_lmsUrl = QStringLiteral("%1://lms.tallyvox.test/").arg(tls ? "https" : "http");
    login.m_accessToken = canvas.token;
    login.m_username = QStringLiteral("teacher");
    QCOMPARE(login.verifyCredentials(), expected);
    qInfo("login: %d request(s) to the proxy, %d answered 407, %d with a refused password", proxy.requests,
          proxy.challenges, proxy.refusedCredentials);
    // A handshake is one request, three for NTLM; a refused password is
    // tried twice at most, once through an https tunnel. A plain-HTTP
    // second try is the HEAD that tries the password again, which meets the
    // challenge first.
    const int mostRequests =
        (AuthenticatingProxy::Scheme(scheme) == AuthenticatingProxy::Scheme::Ntlm ? 5 : 3) + (tls ? 0 : 1);
    QVERIFY2(proxy.requests <= mostRequests, qPrintable(QString::number(proxy.requests)));
    QVERIFY2(proxy.refusedCredentials <= (tls ? 1 : 2), qPrintable(QString::number(proxy.refusedCredentials)));
    QCOMPARE(proxy.forwarded, 0);
    proxy.requests = 0;
    proxy.challenges = 0;
    proxy.refusedCredentials = 0;

    CanvasIntegrator connector;
    connector.m_lmsUrl = QStringLiteral("%1://lms.tallyvox.test/").arg(tls ? "https" : "http");
    connector.m_accessToken = canvas.token;
    SyncRunDriver driver(&connector);
    driver.upload(uploadScores(12, 2), uploadSessions(2), QStringLiteral("77"));
    QTRY_COMPARE_WITH_TIMEOUT(driver.end != SyncRunDriver::End::Running, true, SyncRunDriver::kRunTimeoutMs);
    QString said = driver.errorText;
    for (const QStringList &issue : qAsConst(driver.issues))
        said += issue.join('|');
    qInfo("said: %s; %d request(s) to the proxy, %d answered 407, %d with a refused password", qPrintable(said),
          proxy.requests, proxy.challenges, proxy.refusedCredentials);
    QCOMPARE(canvas.writes.size(), 0);
    QVERIFY(driver.end != SyncRunDriver::End::Uploaded);
    QVERIFY2(said.contains(QStringLiteral("proxy"), Qt::CaseInsensitive) || said.contains(QStringLiteral("407")),
             qPrintable(said));
    QVERIFY2(said.contains(expected), qPrintable(said));
    QVERIFY2(proxy.requests <= mostRequests, qPrintable(QString::number(proxy.requests)));
    QVERIFY2(proxy.refusedCredentials <= (tls ? 1 : 2), qPrintable(QString::number(proxy.refusedCredentials)));
    QVERIFY2(!said.contains(QStringLiteral("check the LMS URL")), qPrintable(said));
    QCOMPARE(proxy.forwarded, 0);
    QCOMPARE(proxy.basicUnasked, 0);
    // A domain proxy may lock the account after a few refused tries: the
    // first request meets the challenge, is refused, and goes once more
    // (NTLM's handshake takes two of its requests each time).
    QVERIFY2(proxy.challenges <= mostRequests, qPrintable(QString::number(proxy.challenges)));
}

void TestWriteSentOnce::unreachableProxyIsSaidToBeTheProxys_data()
{
    QTest::addColumn<QString>("catalogue");
    QTest::addColumn<bool>("tls");
    // refused: nothing listens on the proxy's port; unknown: its name is
    // found nowhere; closes: it takes each request (a CONNECT for https)
    // and closes the connection without a word; refused later: it takes no
    // new connection once the LMS's grade items were read through it.
    QTest::addColumn<QString>("proxyFault");
    QTest::addColumn<QString>("lms");
    for (const char *language : {"English", "Portuguese"}) {
        const QString catalogue = QLatin1String(language) == QLatin1String("English")
                                      ? QString()
                                      : QStringLiteral("TallyvoxLite_pt_BR");
        for (const bool tls : {false, true}) {
            const char *lms = tls ? "HTTPS" : "plain";
            QTest::addRow("%s, %s LMS, refused", language, lms) << catalogue << tls << "refused" << "canvas";
            QTest::addRow("%s, %s LMS, unknown name", language, lms) << catalogue << tls << "unknown" << "canvas";
        }
        QTest::addRow("%s, HTTPS LMS, closes after CONNECT", language) << catalogue << true << "closes" << "canvas";
    }
    // Desire2Learn reads all the students' grade values at once, on new connections.
    QTest::newRow("English, plain LMS, refused later, Desire2Learn") << QString() << false << "refused later" << "d2l";
}

void TestWriteSentOnce::unreachableProxyIsSaidToBeTheProxys()
{
    // A proxy that is down, mistyped, or takes the connection and drops it:
    // the login and the upload name the proxy at once, in the teacher's
    // language, instead of sending her to check the LMS address.
    QFETCH(QString, catalogue);
    QFETCH(bool, tls);
    QFETCH(QString, proxyFault);
    QFETCH(QString, lms);
    FakeLmsServer server;
    LISTEN_PLAIN_OR_TLS(server, tls);
    FakeCanvas canvas(&server);
    canvas.assignments = {QJsonObject{{"id", 41}, {"name", "Session 1_Total"}, {"points_possible", 10},
                                      {"published", true}}};
    std::unique_ptr<FakeD2L> d2l;
    if (lms == QLatin1String("d2l")) {
        d2l.reset(new FakeD2L(&server, D2LIntegrator::d2l_AppID, D2LIntegrator::d2l_AppKey));
        d2l->gradeItems = {QJsonObject{{"Id", 501}, {"Name", "Session 1_Total"}, {"MaxPoints", 10}}};
    }
    QString proxyHost = QStringLiteral("127.0.0.1");
    quint16 proxyPort = 3128;
    QTcpServer dropping;
    int dropped = 0;
    std::unique_ptr<AuthenticatingProxy> refusingLater;
    if (proxyFault == "refused later") {
        refusingLater.reset(new AuthenticatingProxy(server.port(), "d.o'neil", "p@ss:w=rd"));
        refusingLater->setScheme(AuthenticatingProxy::Scheme::None);
        QVERIFY(refusingLater->listen());
        proxyPort = refusingLater->port();
        connect(&server, &FakeLmsServer::requestReceived, this, [&refusingLater](const QByteArray &path) {
            if (path.endsWith("/grades/"))
                refusingLater->stopListening();
        });
    } else if (proxyFault == "refused") {
        QTcpServer gone;
        QVERIFY(gone.listen(QHostAddress::LocalHost));
        proxyPort = gone.serverPort();
    } else if (proxyFault == "unknown") {
        proxyHost = QStringLiteral("proxy.tallyvox.invalid");
    } else {
        connect(&dropping, &QTcpServer::newConnection, this, [&dropping, &dropped] {
            while (QTcpSocket *socket = dropping.nextPendingConnection()) {
                connect(socket, &QTcpSocket::readyRead, socket, [socket, &dropped] {
                    if (!socket->peek(64 * 1024).contains("\r\n\r\n"))
                        return;
                    ++dropped;
                    socket->disconnectFromHost();
                });
                connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
        QVERIFY(dropping.listen(QHostAddress::LocalHost));
        proxyPort = dropping.serverPort();
    }
    QNetworkProxy::setApplicationProxy(QNetworkProxy(QNetworkProxy::HttpProxy, proxyHost, proxyPort,
                                                     QStringLiteral("d.o'neil"), QStringLiteral("p@ss:w=rd")));
    InstalledCatalogue language(catalogue);
    QVERIFY(language.loaded());
    const QString proxy = proxyHost + QLatin1Char(':') + QString::number(proxyPort);
    const QString expected = LMSIntegrator::lmsText(LMSIntegrator::ErrorMessage_ProxyUnreached).arg(proxy);
    QVERIFY(expected.contains(proxy));
    // The Portuguese row says it in Portuguese.
    QCOMPARE(expected == LMSIntegrator::ErrorMessage_ProxyUnreached.arg(proxy), catalogue.isEmpty());
    const QString lmsUrl = QStringLiteral("%1://lms.tallyvox.test/").arg(tls ? "https" : "http");

    QElapsedTimer clock;
    clock.start();
    // Desire2Learn signs in through the browser: only its upload goes through the proxy.
    if (!d2l) {
        CanvasIntegrator login;
        login.m_lmsUrl = lmsUrl;
        login.m_accessToken = canvas.token;
        login.m_username = QStringLiteral("teacher");
        QCOMPARE(login.verifyCredentials(), expected);
    }
    const qint64 loginMs = clock.elapsed();

    clock.restart();
    CallbackBrowser browser;
    std::unique_ptr<LMSIntegrator> connector;
    if (d2l) {
        auto *d = new D2LIntegrator(nullptr, &browser);
        d->m_lmsUrl = lmsUrl;
        d->m_d2lUserId = d2l->userId;
        d->m_d2lUserKey = d2l->userKey;
        connector.reset(d);
    } else {
        auto *c = new CanvasIntegrator;
        c->m_lmsUrl = lmsUrl;
        c->m_accessToken = canvas.token;
        connector.reset(c);
    }
    SyncRunDriver driver(connector.get());
    driver.upload(uploadScores(12, 2), uploadSessions(2), QStringLiteral("77"));
    // At once: not after the requests' time-out, nor after pauses for an LMS restarting.
    QTRY_COMPARE_WITH_TIMEOUT(driver.end != SyncRunDriver::End::Running, true, 10000);
    QString said = driver.errorText;
    for (const QStringList &issue : qAsConst(driver.issues))
        said += issue.join('|');
    qInfo("login said it in %lld ms, the upload in %lld ms; %d request(s) dropped", loginMs, clock.elapsed(), dropped);
    QVERIFY(driver.end != SyncRunDriver::End::Uploaded);
    QVERIFY2(said.contains(expected), qPrintable(said));
    QVERIFY2(!said.contains(LMSIntegrator::lmsText(LMSIntegrator::ErrorMessage_NoReply)), qPrintable(said));
    if (refusingLater) {
        for (const FakeLmsServer::Request &request : server.requests())
            QCOMPARE(request.method, QByteArray("GET"));
    } else {
        QCOMPARE(server.requests().size(), 0);
    }
    QCOMPARE(canvas.writes.size(), 0);
    if (proxyFault == "closes")
        QVERIFY(dropped > 0);
    // Not after pauses meant for an LMS that restarts.
    if (d2l)
        QVERIFY2(clock.elapsed() < 1000, qPrintable(QString::number(clock.elapsed())));
}

void TestWriteSentOnce::proxyGoneAfterAnUploadIsSaidToBeTheProxys_data()
{
    QTest::addColumn<QString>("catalogue");
    QTest::addColumn<int>("scheme");
    QTest::addColumn<bool>("tls");
    // dies: the proxy stops between the login and the upload and refuses
    // connections; drops: it closes each CONNECT it reads.
    QTest::addColumn<QString>("fault");
    const QString pt = QStringLiteral("TallyvoxLite_pt_BR");
    using S = AuthenticatingProxy::Scheme;
    QTest::newRow("plain LMS, Basic proxy dies") << QString() << int(S::Basic) << false << "dies";
    QTest::newRow("plain LMS, NTLM proxy dies, Portuguese") << pt << int(S::Ntlm) << false << "dies";
    QTest::newRow("HTTPS LMS, Digest proxy dies, Portuguese") << pt << int(S::Digest) << true << "dies";
    QTest::newRow("HTTPS LMS, NTLM proxy dies") << QString() << int(S::Ntlm) << true << "dies";
    QTest::newRow("HTTPS LMS, Basic proxy drops its tunnels, Portuguese") << pt << int(S::Basic) << true << "drops";
}

void TestWriteSentOnce::proxyGoneAfterAnUploadIsSaidToBeTheProxys()
{
    // An upload went through the proxy; by the next one it is down, or lets
    // no tunnel through: the upload names the proxy at once, in the
    // teacher's language, and writes nothing.
    QFETCH(QString, catalogue);
    QFETCH(int, scheme);
    QFETCH(bool, tls);
    QFETCH(QString, fault);
    FakeLmsServer server;
    LISTEN_PLAIN_OR_TLS(server, tls);
    server.setKeepAlive(5000);
    FakeCanvas canvas(&server);
    canvas.assignments = {QJsonObject{{"id", 41}, {"name", "Session 1_Total"}, {"points_possible", 10},
                                      {"published", true}}};
    AuthenticatingProxy proxy(server.port(), "teacher", "s3cret");
    proxy.setScheme(AuthenticatingProxy::Scheme(scheme));
    QVERIFY(proxy.listen());
    QNetworkProxy::setApplicationProxy(QNetworkProxy(QNetworkProxy::HttpProxy, QStringLiteral("127.0.0.1"),
                                                     proxy.port(), QStringLiteral("teacher"),
                                                     QStringLiteral("s3cret")));
    InstalledCatalogue language(catalogue);
    QVERIFY(language.loaded());
    const QString address = QStringLiteral("127.0.0.1:%1").arg(proxy.port());
    const QString expected = LMSIntegrator::lmsText(LMSIntegrator::ErrorMessage_ProxyUnreached).arg(address);
    QCOMPARE(expected == LMSIntegrator::ErrorMessage_ProxyUnreached.arg(address), catalogue.isEmpty());
    const QString lmsUrl = QStringLiteral("%1://lms.tallyvox.test/").arg(tls ? "https" : "http");

    // A first upload goes through the proxy, as the login did.
    CanvasIntegrator first;
    first.m_lmsUrl = lmsUrl;
    first.m_accessToken = canvas.token;
    SyncRunDriver firstRun(&first);
    firstRun.upload(uploadScores(12, 2), uploadSessions(2), QStringLiteral("77"));
    QTRY_COMPARE_WITH_TIMEOUT(firstRun.end != SyncRunDriver::End::Running, true, SyncRunDriver::kRunTimeoutMs);
    QCOMPARE(firstRun.end, SyncRunDriver::End::Uploaded);
    QVERIFY(proxy.forwarded > 0);
    const int writesAtLogin = canvas.writes.size();
    const int requestsAtLogin = server.requests().size();
    if (fault == QLatin1String("dies"))
        proxy.stop();
    else
        proxy.dropTunnels();

    QElapsedTimer clock;
    clock.start();
    CanvasIntegrator connector;
    connector.m_lmsUrl = lmsUrl;
    connector.m_accessToken = canvas.token;
    SyncRunDriver driver(&connector);
    driver.upload(uploadScores(12, 2), uploadSessions(2), QStringLiteral("77"));
    QTRY_COMPARE_WITH_TIMEOUT(driver.end != SyncRunDriver::End::Running, true, SyncRunDriver::kRunTimeoutMs);
    QString said = driver.errorText;
    for (const QStringList &issue : qAsConst(driver.issues))
        said += issue.join('|');
    qInfo("the upload said it in %lld ms: %s", clock.elapsed(), qPrintable(said));
    QVERIFY(driver.end != SyncRunDriver::End::Uploaded);
    QVERIFY2(said.contains(expected), qPrintable(said));
    QVERIFY2(clock.elapsed() < 10000, qPrintable(QString::number(clock.elapsed())));
    QCOMPARE(server.requests().size(), requestsAtLogin);
    QCOMPARE(canvas.writes.size(), writesAtLogin);
}

void TestWriteSentOnce::lmsFaultBehindAWorkingProxyIsTheLmss_data()
{
    QTest::addColumn<int>("scheme");
    QTest::addColumn<int>("action");
    using S = AuthenticatingProxy::Scheme;
    using R = FakeLmsServer::Reply;
    QTest::newRow("Basic proxy, the LMS resets the connection") << int(S::Basic) << int(R::Close);
    QTest::newRow("NTLM proxy, the LMS hangs up") << int(S::Ntlm) << int(R::Hangup);
    QTest::newRow("Digest proxy, the LMS never answers") << int(S::Digest) << int(R::Stall);
}

void TestWriteSentOnce::lmsFaultBehindAWorkingProxyIsTheLmss()
{
    // The proxy lets the tunnel through and the HTTPS LMS drops the write,
    // or keeps it past the deadline: asked again, the proxy is fine, and the
    // failure is the LMS's, the write maybe carried out.
    QFETCH(int, scheme);
    QFETCH(int, action);
    FakeLmsServer server;
    LISTEN_PLAIN_OR_TLS(server, true);
    server.setReply("/api/v1/write", FakeLmsServer::Reply::of(FakeLmsServer::Reply::Action(action)));
    AuthenticatingProxy proxy(server.port(), "d.o'neil", "p@ss:w=rd");
    proxy.setScheme(AuthenticatingProxy::Scheme(scheme));
    QVERIFY(proxy.listen());
    QNetworkProxy::setApplicationProxy(QNetworkProxy(QNetworkProxy::HttpProxy, QStringLiteral("127.0.0.1"),
                                                     proxy.port(), QStringLiteral("d.o'neil"),
                                                     QStringLiteral("p@ss:w=rd")));
    const QString proxyNamed = LMSIntegrator::lmsText(LMSIntegrator::ErrorMessage_ProxyUnreached)
                                   .arg(QStringLiteral("127.0.0.1:%1").arg(proxy.port()));
    RecordingConnector connector;
    HttpCommunication &http = connector.http();
    // Past the first looks at the proxy while no sign of the tunnel came,
    // within a test's patience.
    http.setDeadlineMs(6000);
    sendWrite(http, connector, Write::PutWithComment, QStringLiteral("https://lms.tallyvox.test/api/v1/write"));
    QTRY_COMPARE_WITH_TIMEOUT(connector.bodies.size() + connector.errors.size(), 1, 30000);
    QCOMPARE(connector.errors.size(), 1);
    const QString said = RecordingConnector::messageFor(http);
    QVERIFY2(http.unreachedProxy().isEmpty(), qPrintable(said));
    QVERIFY2(!said.contains(proxyNamed), qPrintable(said));
    QVERIFY(RecordingConnector::mayHaveReachedLms(http));
    // The write went once; a read of its address may have followed.
    int writes = 0;
    for (const FakeLmsServer::Request &request : server.requests(QByteArrayLiteral("/api/v1/write")))
        writes += request.method == "GET" ? 0 : 1;
    QCOMPARE(writes, 1);
}

void TestWriteSentOnce::authenticationChallengeIsARefusal_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QByteArray>("scheme");
    QTest::newRow("PUT with a comment, NTLM") << int(Write::PutWithComment) << QByteArray("NTLM");
    QTest::newRow("POST, NTLM and Negotiate") << int(Write::Post) << QByteArray("NTLM\r\nWWW-Authenticate: Negotiate");
    QTest::newRow("POST, Basic") << int(Write::Post) << QByteArray("Basic realm=\"LMS\"");
}

void TestWriteSentOnce::authenticationChallengeIsARefusal()
{
    QFETCH(int, kind);
    QFETCH(QByteArray, scheme);
    FakeLmsServer server;
    QVERIFY(server.listen());
    // NTLM and Negotiate belong to a connection: such a server keeps it open.
    server.setKeepAlive(5000);
    FakeLmsServer::Reply challenge = FakeLmsServer::Reply::withStatus(401, "<html>Sign in</html>");
    challenge.headers << qMakePair(QByteArray("WWW-Authenticate"), scheme);
    server.setReply("/api/v1/write", challenge);
    RecordingConnector connector;
    HttpCommunication &http = connector.http();
    sendWrite(http, connector, Write(kind), server.baseUrl() + "api/v1/write");
    QTRY_COMPARE_WITH_TIMEOUT(connector.errors.size(), 1, 20000);
    QCOMPARE(http.statusCode(), 401);
    QCOMPARE(http.statusText(), QStringLiteral("Unauthorized"));
    QCOMPARE(http.failure(), HttpCommunication::Failure::Status);
    QVERIFY(!http.requestWritten());
    // "Not sent", with the server's refusal: not "maybe sent", not "could not be reached".
    QVERIFY(!RecordingConnector::mayHaveReachedLms(http));
    QVERIFY2(RecordingConnector::messageFor(http).contains(QStringLiteral("401 Unauthorized")),
             qPrintable(RecordingConnector::messageFor(http)));
    // The write went out once (and was refused); what else came was read.
    int writes = 0;
    for (const FakeLmsServer::Request &request : server.requests(QByteArrayLiteral("/api/v1/write")))
        writes += request.method == "GET" ? 0 : 1;
    QCOMPARE(writes, 1);
}

void TestWriteSentOnce::informationalAnswerBeforeTheFinalOne_data()
{
    QTest::addColumn<QString>("method");
    QTest::addColumn<int>("interim");
    // Qt takes the informational answer for the final one and loses the
    // final one: a request that may be carried out twice is asked again.
    QTest::newRow("GET, 103 Early Hints") << "GET" << 103;
    QTest::newRow("repeatable PUT, 102 Processing") << "PUT" << 102;
    QTest::newRow("PUT with a comment, 103 Early Hints") << "PUT with comment" << 103;
    QTest::newRow("POST, 102 Processing") << "POST" << 102;
}

void TestWriteSentOnce::informationalAnswerBeforeTheFinalOne()
{
    QFETCH(QString, method);
    QFETCH(int, interim);
    FakeLmsServer server;
    QVERIFY(server.listen());
    FakeLmsServer::Reply reply = okJson();
    reply.interim = "HTTP/1.1 " + QByteArray::number(interim)
                    + (interim == 103 ? " Early Hints\r\nLink: </s.css>; rel=preload\r\n\r\n" : " Processing\r\n\r\n");
    // Early hints on the first answer only: the request asked again gets the final one at once.
    server.setReplies("/api/v1/item", {reply, okJson()});
    RecordingConnector connector;
    HttpCommunication &http = connector.http();
    const QString url = server.baseUrl() + "api/v1/item";
    if (method == "GET") {
        QCOMPARE(http.get(url, QString(), QString()), QStringLiteral("OK"));
        QCOMPARE(http.responseBody(), QStringLiteral("{\"id\":41}"));
        return;
    }
    sendWrite(http, connector,
              method == "PUT" ? Write::RepeatablePut : method == "POST" ? Write::Post : Write::PutWithComment, url);
    QTRY_COMPARE_WITH_TIMEOUT(connector.bodies.size() + connector.errors.size(), 1, 20000);
    if (method == "PUT") {
        // Setting a value twice changes nothing: it is asked again for the final answer.
        QCOMPARE(connector.bodies, QStringList{QStringLiteral("{\"id\":41}")});
        return;
    }
    // Carried out, its answer lost: maybe sent, never "not sent", and not sent
    // again; the connector may read what the LMS holds.
    QCOMPARE(connector.errors.size(), 1);
    QVERIFY(RecordingConnector::mayHaveReachedLms(http));
    QVERIFY(http.finalAnswerLost());
    QCOMPARE(server.count("/api/v1/item"), 1);
}

void TestWriteSentOnce::canvasRunRidesOutAServerRestart_data()
{
    // Each row waits out the deadline of the writes the restart left
    // unanswered: the suite runs them, two at a time, beside the rest.
    if (qEnvironmentVariableIsSet("TALLYVOX_RESTART_APART"))
        QSKIP("run by tst_writesentonce_restart*");
    QTest::addColumn<int>("restartAt");
    QTest::addColumn<bool>("network");
    // Through a proxy (0: none; else its scheme + 1, given credentials): the
    // proxy answers 502 to what it cannot pass on, as proxies do.
    QTest::addColumn<int>("proxied");
    QTest::addColumn<bool>("tls");
    // The restart meets writes under way (read and carried out, or still
    // unread), and later writes find no server for three seconds: refused
    // at once, or, across a network, reset once the refusal comes back.
    QTest::newRow("after the 1st write") << 1 << false << 0 << false;
    QTest::newRow("after the 20th write") << 20 << false << 0 << false;
    QTest::newRow("after the 20th write, across a network") << 20 << true << 0 << false;
    QTest::newRow("after the 20th write, behind a proxy asking nothing")
        << 20 << false << int(AuthenticatingProxy::Scheme::None) + 1 << false;
    QTest::newRow("after the 20th write, behind a Digest proxy")
        << 20 << false << int(AuthenticatingProxy::Scheme::Digest) + 1 << false;
    QTest::newRow("after the 20th write, HTTPS behind a proxy asking nothing")
        << 20 << false << int(AuthenticatingProxy::Scheme::None) + 1 << true;
    QTest::newRow("after the 20th write, HTTPS") << 20 << false << 0 << true;
    QTest::newRow("after the 20th write, HTTPS across a network") << 20 << true << 0 << true;
}

void TestWriteSentOnce::canvasRunRidesOutAServerRestart()
{
    QFETCH(int, restartAt);
    QFETCH(bool, network);
    QFETCH(int, proxied);
    QFETCH(bool, tls);
    FakeLmsServer server;
    LISTEN_PLAIN_OR_TLS(server, tls);
    server.setKeepAlive(5000);
    server.setLatencyMs(20);
    DelayRelay relay(server.port(), 20);
    QVERIFY(relay.start());
    FakeCanvas canvas(&server);
    canvas.assignments = {QJsonObject{{"id", 41}, {"name", "Session 1_Total"}, {"points_possible", 10},
                                      {"published", true}},
                          QJsonObject{{"id", 42}, {"name", "Session 2_Total"}, {"points_possible", 20},
                                      {"published", true}}};
    CanvasIntegrator connector;
    connector.m_lmsUrl = server.baseUrl();
    if (network)
        connector.m_lmsUrl = QString(relay.baseUrl()).replace(QStringLiteral("http:"), tls ? "https:" : "http:");
    connector.m_accessToken = canvas.token;
    std::unique_ptr<AuthenticatingProxy> proxy;
    if (proxied > 0) {
        proxy.reset(new AuthenticatingProxy(server.port(), "teacher", "s3cret"));
        proxy->setScheme(AuthenticatingProxy::Scheme(proxied - 1));
        QVERIFY(proxy->listen());
        QNetworkProxy::setApplicationProxy(QNetworkProxy(QNetworkProxy::HttpProxy, QStringLiteral("127.0.0.1"),
                                                         proxy->port(), QStringLiteral("teacher"),
                                                         QStringLiteral("s3cret")));
        // Qt goes to a proxy for no loopback address: the LMS has a name the proxy resolves.
        connector.m_lmsUrl = QStringLiteral("%1://lms.tallyvox.test/").arg(tls ? "https" : "http");
    }
    int writes = 0;
    connect(&server, &FakeLmsServer::requestReceived, this, [&](const QByteArray &path) {
        if (path.contains("/submissions/") && ++writes == restartAt)
            server.restartFor(3000);
    });
    // Fewer rows than a chunk: the restart falls among the writes, not the reads.
    const int students = 28;
    SyncRunDriver driver(&connector);
    driver.upload(uploadScores(students, 2), uploadSessions(2), QStringLiteral("77"));
    QTRY_COMPARE_WITH_TIMEOUT(driver.end != SyncRunDriver::End::Running, true, driver.runTimeoutMs());
    QStringList issues;
    for (const QStringList &issue : qAsConst(driver.issues))
        issues << issue.join('|');
    QVERIFY2(driver.end == SyncRunDriver::End::Uploaded, qPrintable(driver.errorText + issues.join('\n')));
    QVERIFY(writes > restartAt);

    checkEachScoreStoredOnce(canvas, students);
}

void TestWriteSentOnce::writeAGatewayFailedAmidItsOutageGoesAgainAtOnce()
{
    // A gateway cannot reach Canvas for a moment: it answers 502 to the
    // third write, and to the fourth, sent just after, and passes neither
    // on; Canvas answers the reads. The fourth read back absent went nowhere,
    // as the failure just before it showed: it goes again at once, not
    // once its deadline (a minute here) has passed.
    FakeLmsServer server;
    QVERIFY(server.listen());
    FakeCanvas canvas(&server);
    canvas.assignments = {QJsonObject{{"id", 41}, {"name", "Session 1_Total"}, {"points_possible", 10},
                                      {"published", true}}};
    int puts = 0;
    QByteArray fourth;
    server.setAftermath(
        [&](const FakeLmsServer::Request &request) {
            if (request.method != "PUT" || !request.path.contains("/submissions/"))
                return false;
            if (++puts == 4)
                fourth = request.path;
            return puts == 3 || puts == 4;
        },
        FakeLmsServer::Reply::withStatus(502, "<html>upstream failed</html>"), false);
    CanvasIntegrator connector;
    connector.m_lmsUrl = server.baseUrl();
    connector.m_accessToken = canvas.token;
    connector.setMaxScoreWritesInFlight(1);
    const int deadlineMs = 60000;
    connector.http().setDeadlineMs(deadlineMs);
    SyncRunDriver driver(&connector);
    driver.upload(uploadScores(8, 1), uploadSessions(1), QStringLiteral("77"));
    const auto storedAtFourth = [&] {
        int stored = 0;
        for (const FakeCanvas::Write &write : canvas.scorePuts())
            stored += !fourth.isEmpty() && write.path == fourth ? 1 : 0;
        return stored;
    };
    QTRY_COMPARE_WITH_TIMEOUT(storedAtFourth(), 1, deadlineMs / 3);
    QCOMPARE(server.requests(fourth).size(), 3); // the write, its read, the write again
    QVERIFY(canvas.scoresStoredTwice().isEmpty());
}

void TestWriteSentOnce::cancelWhileWritesWaitOutARestart()
{
    // Writes refused by a restarting server wait to go again; the teacher
    // cancels meanwhile: none of them goes once the server is back.
    FakeLmsServer server;
    QVERIFY(server.listen());
    server.setKeepAlive(5000);
    server.setLatencyMs(20);
    FakeCanvas canvas(&server);
    canvas.assignments = {QJsonObject{{"id", 41}, {"name", "Session 1_Total"}, {"points_possible", 10},
                                      {"published", true}},
                          QJsonObject{{"id", 42}, {"name", "Session 2_Total"}, {"points_possible", 20},
                                      {"published", true}}};
    // As the upload run cancels: the connector goes only once the run is over.
    std::unique_ptr<CanvasIntegrator> connector(new CanvasIntegrator);
    connector->m_lmsUrl = server.baseUrl();
    connector->m_accessToken = canvas.token;
    SyncRunDriver driver(connector.get());
    int writes = 0;
    int writesAtCancel = -1;
    connect(&server, &FakeLmsServer::requestReceived, this, [&](const QByteArray &path) {
        if (!path.contains("/submissions/") || ++writes != 10)
            return;
        server.restartFor(3000);
        QTimer::singleShot(700, this, [&] {
            writesAtCancel = writes;
            connector->setAbortRequested(true);
        });
    });
    driver.upload(uploadScores(28, 2), uploadSessions(2), QStringLiteral("77"));
    QTRY_VERIFY_WITH_TIMEOUT(writesAtCancel >= 0, 20000);
    QTRY_COMPARE_WITH_TIMEOUT(connector->requestsInFlight(), 0, 20000);
    // Past the restart, and past the longest pause before a write goes again.
    QTest::qWait(5000);
    QCOMPARE(writes, writesAtCancel);
}

void TestWriteSentOnce::domainProxyOverHttpsIsNamedWithinSeconds_data()
{
    QTest::addColumn<QString>("lms");
    // The password set for the proxy; none, and no user name, when empty.
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("catalogue");
    const QString pt = QStringLiteral("TallyvoxLite_pt_BR");
    for (const char *lms : {"canvas", "d2l"}) {
        QTest::addRow("%s, mistyped", lms) << lms << "s3cert" << QString();
        QTest::addRow("%s, mistyped, Portuguese", lms) << lms << "cora\u00e7\u00e3o=2" << pt;
        QTest::addRow("%s, none", lms) << lms << "" << QString();
        QTest::addRow("%s, none, Portuguese", lms) << lms << "" << pt;
        QTest::addRow("%s, right", lms) << lms << "s3cret" << pt;
    }
}

void TestWriteSentOnce::domainProxyOverHttpsIsNamedWithinSeconds()
{
    // A Windows domain proxy in front of an HTTPS LMS, the password
    // mistyped or missing: the sign-in and the upload say within seconds
    // that the proxy refused it (or wants one), with a few handshakes per
    // request, not one hammered until the deadline. The right one uploads.
    QFETCH(QString, lms);
    QFETCH(QString, password);
    QFETCH(QString, catalogue);
    InstalledCatalogue language(catalogue);
    QVERIFY(language.loaded());
    FakeLmsServer server;
    LISTEN_PLAIN_OR_TLS(server, true);
    server.setKeepAlive(5000);
    std::unique_ptr<FakeCanvas> canvas;
    std::unique_ptr<FakeD2L> d2l;
    CallbackBrowser browser;
    const QString url = QStringLiteral("https://lms.tallyvox.test/");
    auto makeConnector = [&]() -> LMSIntegrator * {
        if (canvas) {
            auto *c = new CanvasIntegrator;
            c->m_lmsUrl = url;
            c->m_accessToken = canvas->token;
            c->m_username = QStringLiteral("teacher");
            c->m_instructorSsoKey = QStringLiteral("K3y");
            return c;
        }
        auto *d = new D2LIntegrator(nullptr, &browser);
        d->m_lmsUrl = url;
        d->m_d2lUserId = d2l->userId;
        d->m_d2lUserKey = d2l->userKey;
        return d;
    };
    if (lms == "canvas") {
        canvas.reset(new FakeCanvas(&server));
        canvas->assignments = {QJsonObject{{"id", 41}, {"name", "Session 1_Total"}, {"points_possible", 10},
                                           {"published", true}}};
        canvas->profile = {{"id", 10000000000123LL}, {"login_id", "teacher"}};
        canvas->instructorKeys = {{"teacher", "K3y"}};
    } else {
        d2l.reset(new FakeD2L(&server, D2LIntegrator::d2l_AppID, D2LIntegrator::d2l_AppKey));
        d2l->gradeItems = {QJsonObject{{"Id", 501}, {"Name", "Session 1_Total"}, {"MaxPoints", 10}}};
    }
    AuthenticatingProxy proxy(server.port(), "teacher", "s3cret");
    proxy.setScheme(AuthenticatingProxy::Scheme::Ntlm);
    QVERIFY(proxy.listen());
    QNetworkProxy::setApplicationProxy(QNetworkProxy(QNetworkProxy::HttpProxy, QStringLiteral("127.0.0.1"),
                                                     proxy.port(),
                                                     password.isEmpty() ? QString() : QStringLiteral("teacher"),
                                                     password));
    const bool right = password == QLatin1String("s3cret");
    const QString expected = right ? QString()
                                   : LMSIntegrator::lmsText(password.isEmpty()
                                                                ? LMSIntegrator::ErrorMessage_ProxyWantsCredentials
                                                                : LMSIntegrator::ErrorMessage_ProxyRefusedCredentials);
    QElapsedTimer clock;
    clock.start();
    {
        std::unique_ptr<LMSIntegrator> login(makeConnector());
        QString said;
        if (canvas) {
            said = login->verifyCredentials();
        } else {
            login->downloadCourseList();
            said = login->lastErrorMessage();
        }
        qInfo("sign-in: %lld ms, %d request(s) to the proxy (%d answered 407, %d refusing the password), said: %s",
              clock.elapsed(), proxy.requests, proxy.challenges, proxy.refusedCredentials, qPrintable(said));
        if (right) {
            // Past the proxy: whatever the LMS says of the account.
            QVERIFY2(!said.contains(LMSIntegrator::lmsText(LMSIntegrator::ErrorMessage_ProxyRefusedCredentials))
                         && !said.contains(LMSIntegrator::lmsText(LMSIntegrator::ErrorMessage_ProxyWantsCredentials)),
                     qPrintable(said));
            QVERIFY(proxy.forwarded > 0);
            if (d2l)
                QVERIFY2(said.isEmpty(), qPrintable(said));
        } else {
            QVERIFY2(said.contains(expected), qPrintable(said));
            QCOMPARE(proxy.forwarded, 0);
            // Three messages make a handshake; a refused one goes twice at most.
            QVERIFY2(proxy.requests <= 5, qPrintable(QString::number(proxy.requests)));
        }
        QVERIFY2(clock.elapsed() < 10000, qPrintable(QString::number(clock.elapsed())));
    }
    proxy.requests = 0;
    proxy.challenges = 0;
    proxy.refusedCredentials = 0;
    const int forwardedBefore = proxy.forwarded;
    std::unique_ptr<LMSIntegrator> connector(makeConnector());
    SyncRunDriver driver(connector.get());
    const int students = 12;
    clock.restart();
    driver.upload(uploadScores(students, 2), uploadSessions(2), QStringLiteral("77"));
    QTRY_COMPARE_WITH_TIMEOUT(driver.end != SyncRunDriver::End::Running, true, SyncRunDriver::kRunTimeoutMs);
    const qint64 took = clock.elapsed();
    QString said = driver.errorText;
    for (const QStringList &issue : qAsConst(driver.issues))
        said += issue.join('|');
    qInfo("upload: %lld ms, %d request(s) to the proxy for %d tunnel(s) (%d answered 407, %d refusing the "
          "password), said: %s",
          took, proxy.requests, proxy.forwarded - forwardedBefore, proxy.challenges, proxy.refusedCredentials,
          qPrintable(said));
    QCOMPARE(proxy.basicUnasked, 0);
    QMap<QByteArray, int> stored;
    if (canvas) {
        for (const FakeCanvas::Write &write : canvas->scorePuts())
            ++stored[write.path];
    } else {
        for (const FakeD2L::Write &write : d2l->gradeValuePuts())
            ++stored[write.path];
    }
    if (right) {
        QVERIFY2(driver.end == SyncRunDriver::End::Uploaded, qPrintable(said));
        QCOMPARE(stored.size(), expectedStored(lms, students));
        for (auto it = stored.constBegin(); it != stored.constEnd(); ++it)
            QVERIFY2(it.value() == 1, it.key() + " stored " + QByteArray::number(it.value()) + " times");
        // Each tunnel costs one handshake of three messages at most.
        QVERIFY2(proxy.requests <= 3 * (proxy.forwarded - forwardedBefore),
                 qPrintable(QString::number(proxy.requests)));
        return;
    }
    QVERIFY(driver.end != SyncRunDriver::End::Uploaded);
    QVERIFY2(said.contains(expected), qPrintable(said));
    QVERIFY2(!said.contains(QStringLiteral("check the LMS URL")), qPrintable(said));
    QCOMPARE(stored.size(), 0);
    QCOMPARE(proxy.forwarded, 0);
    QVERIFY2(proxy.requests <= 5, qPrintable(QString::number(proxy.requests)));
    QVERIFY2(took < 10000, qPrintable(QString::number(took)));
}

void TestWriteSentOnce::uploadRidesOutAServerUnderStrain_data()
{
    // The suite runs these rows as a program of their own, beside the rest.
    if (qEnvironmentVariableIsSet("TALLYVOX_STRAIN_APART"))
        QSKIP("run by tst_writesentonce_strain");
    QTest::addColumn<QString>("lms");
    // restart: refuses connections for 3 s after the 20th write ("restart,
    // clock step": the LMS's clock set 30 s ahead meanwhile, "… back": 30 s
    // back); connections:
    // resets a fifth open connection at once; busy: a front end answers 503
    // to a fifth request under way; interim: Canvas answers 102 or 103
    // before the answer to some writes it stored.
    QTest::addColumn<QString>("strain");
    QTest::addColumn<bool>("tls");
    // Where in the run a restart or an interim answer meets it: "" (writes
    // along the run), "first" or "last" (write), "create" (the grade item
    // the run makes; the restart as the create arrives).
    QTest::addColumn<QString>("where");
    QTest::newRow("Desire2Learn, restart") << "d2l" << "restart" << false << "";
    QTest::newRow("Desire2Learn, restart, HTTPS") << "d2l" << "restart" << true << "";
    QTest::newRow("Desire2Learn, 503 front end") << "d2l" << "busy" << false << "";
    QTest::newRow("Desire2Learn, 4 connections") << "d2l" << "connections" << false << "";
    QTest::newRow("Canvas, 4 connections") << "canvas" << "connections" << false << "";
    QTest::newRow("Canvas, 503 front end") << "canvas" << "busy" << false << "";
    QTest::newRow("Canvas, 102 before stored writes") << "canvas" << "interim 102" << false << "";
    QTest::newRow("Canvas, 103 before stored writes") << "canvas" << "interim 103" << false << "";
    QTest::newRow("Canvas, 503 front end, HTTPS") << "canvas" << "busy" << true << "";
    QTest::newRow("Canvas, 102 before stored writes, HTTPS") << "canvas" << "interim 102" << true << "";
    for (const bool tls : {false, true}) {
        const char *link = tls ? ", HTTPS" : "";
        for (const char *where : {"first", "last", "create"}) {
            QTest::addRow("Desire2Learn, restart at the %s%s", where, link) << "d2l" << "restart" << tls << where;
            QTest::addRow("Canvas, restart at the %s%s", where, link) << "canvas" << "restart" << tls << where;
            for (const char *interim : {"102", "103"}) {
                if (!tls || interim == QLatin1String("102"))
                    QTest::addRow("Canvas, %s before the stored %s%s", interim, where, link)
                        << "canvas" << QStringLiteral("interim %1").arg(interim) << tls << where;
            }
        }
        QTest::addRow("Desire2Learn, 4 connections, item created%s", link) << "d2l" << "connections" << tls << "create";
        QTest::addRow("Canvas, 4 connections, assignment created%s", link) << "canvas" << "connections" << tls << "create";
        QTest::addRow("Canvas, 503 front end, assignment created%s", link) << "canvas" << "busy" << tls << "create";
    }
    QTest::newRow("Desire2Learn, 4 connections, HTTPS") << "d2l" << "connections" << true << "";
    QTest::newRow("Canvas, 4 connections, HTTPS") << "canvas" << "connections" << true << "";
    QTest::newRow("Canvas, restart at the first, clock step") << "canvas" << "restart, clock step" << false << "first";
    QTest::newRow("Canvas, restart at the first, clock step back")
        << "canvas" << "restart, clock step back" << false << "first";
    // "clock step before": the LMS's clock set 30 s ahead (back) as the write
    // arrives, after every answer the run had; "two clocks": a balancer
    // hands each request in turn to two nodes, one's clock 30 s ahead (or
    // behind) of the other's; "front end ahead": a front end dates every
    // answer by its clock, 30 s ahead of the LMS's.
    for (const char *where : {"first", ""}) {
        const QString at = *where ? QStringLiteral(" at the %1").arg(where) : QString();
        for (const char *clock :
             {"clock step before", "clock step back before", "two clocks", "two clocks behind", "front end ahead"})
            QTest::addRow("Canvas, restart%s, %s", qPrintable(at), clock)
                << "canvas" << QStringLiteral("restart, %1").arg(clock) << false << where;
    }
    QTest::newRow("Canvas, restart at the last, front end ahead") << "canvas" << "restart, front end ahead" << false << "last";
    for (const bool tls : {false, true}) {
        const char *link = tls ? ", HTTPS" : "";
        QTest::addRow("Canvas, restart, clock step%s", link) << "canvas" << "restart, clock step" << tls << "";
        if (tls) {
            QTest::addRow("Canvas, restart at the first, front end ahead%s", link)
                << "canvas" << "restart, front end ahead" << tls << "first";
        }
        // Set 30 s back as the write arrives, and ahead again as the LMS restarts.
        QTest::addRow("Canvas, restart at the first, clock step back, then ahead%s", link)
            << "canvas" << "restart, clock step back, then ahead" << tls << "first";
        // Over a 20 ms link.
        QTest::addRow("Canvas, restart at the first, clock step, relayed%s", link)
            << "canvas" << "restart, clock step, relayed" << tls << "first";
        QTest::addRow("Canvas, restart, front end ahead, relayed%s", link)
            << "canvas" << "restart, relayed, front end ahead" << tls << "";
        QTest::addRow("Desire2Learn, restart, relayed%s", link) << "d2l" << "restart, relayed" << tls << "";
        QTest::addRow("Canvas, 503 front end, clock step%s", link) << "canvas" << "busy, clock step" << tls << "";
        // The front end's 503 dated by its clock, ten minutes behind the
        // LMS's, and every submission holds another score with our comment
        // from an upload five minutes before.
        QTest::addRow("Canvas, 503 front end behind, earlier upload%s", link)
            << "canvas" << "busy, front end behind, earlier upload" << tls << "";
    }
}

void TestWriteSentOnce::uploadRidesOutAServerUnderStrain()
{
    QFETCH(QString, lms);
    QFETCH(QString, strain);
    QFETCH(bool, tls);
    QFETCH(QString, where);
    FakeLmsServer server;
    LISTEN_PLAIN_OR_TLS(server, tls);
    server.setKeepAlive(5000);
    server.setLatencyMs(20);
    if (strain == "connections")
        server.setMostConnections(4);
    if (strain.startsWith("busy"))
        server.setMostAnswering(4);
    const int students = 28;
    const ScoreTable scores = uploadScores(students, 2);
    int toSend = 0;
    for (int row = 1; row <= students; ++row) {
        const QStringList cells = scores.value(row);
        for (int c = 4; c < cells.size() && !cells.at(2).startsWith('#'); ++c)
            toSend += LMSIntegrator::isScoreToSend(cells.at(c)) ? 1 : 0;
    }
    const int restartAt = where == "first" ? 1 : where == "last" ? toSend : where == "create" ? 0 : 20;
    TwoSessionCourse course(lms, server);
    FakeCanvas *canvas = course.canvas.get();
    FakeD2L *d2l = course.d2l.get();
    LMSIntegrator *connector = course.connector.get();
    const QByteArray writeMark = course.writeMark;
    std::unique_ptr<DelayRelay> relay;
    if (strain.contains("relayed")) {
        relay.reset(new DelayRelay(server.port(), 20));
        QVERIFY(relay->start());
        connector->m_lmsUrl = tls ? QStringLiteral("https://127.0.0.1:%1/").arg(relay->port()) : relay->baseUrl();
    }
    if (canvas) {
        if (where == "create")
            canvas->assignments.removeLast();
        if (strain.startsWith("interim")) {
            canvas->interimBeforeStoredPuts = where == "first"    ? QList<int>{1}
                                              : where == "last"   ? QList<int>{toSend}
                                              : where == "create" ? QList<int>{}
                                                                  : QList<int>{3, 11, 12, 25, 40};
            canvas->interimBeforeCreates = where == "create";
            canvas->scorePutInterim = interimHead(strain.endsWith("102") ? 102 : 103);
        }
    } else {
        // The item made by the run gets the number the other had.
        if (where == "create") {
            d2l->gradeItems.removeLast();
            d2l->nextGradeItemId = 502;
        }
    }
    // A write a 503 left absent while Canvas answers is sent again only once
    // its deadline has passed (Canvas might still carry it out): a short one.
    if (canvas && strain.startsWith("busy"))
        connector->http().setDeadlineMs(4000);
    if (strain.contains("front end behind"))
        server.setBusyAnswersDated(-600);
    if (canvas && strain.endsWith("front end ahead"))
        canvas->dateAheadSecs = 30;
    if (canvas && strain.endsWith("earlier upload")) {
        const QString before =
            QDateTime::currentDateTimeUtc().addSecs(-300).toString(QStringLiteral("yyyy-MM-ddTHH:mm:ssZ"));
        for (int row = 1; row <= students; ++row) {
            const QStringList cells = scores.value(row);
            for (int c = 4; c < cells.size(); ++c) {
                const QString id = QString::number(41 + c - 4);
                canvas->heldSubmissions.insert(
                    id + '/' + cells.at(2),
                    QJsonObject{{"assignment_id", id.toInt()}, {"user_id", cells.at(2)},
                                {"score", cells.at(c).toDouble() + 1},
                                {"submission_comments",
                                 QJsonArray{QJsonObject{{"id", 100 * row + c},
                                                        {"comment", CanvasIntegrator::UploadXml_UserElement_LineItem_Category_DefaultValue},
                                                        {"created_at", before}}}}});
            }
        }
    }
    int writes = 0;
    int creates = 0;
    connect(&server, &FakeLmsServer::requestReceived, this, [&](const QByteArray &path) {
        if (server.requests().constLast().method == "POST" && (path.endsWith("/grades/") || path.endsWith("/assignments"))) {
            ++creates;
            if (restartAt == 0 && creates == 1 && strain == "restart")
                server.restartFor(3000);
        }
        // Writes only: Desire2Learn reads grade values under the same path.
        const bool put = server.requests().constLast().method == "PUT";
        if (canvas && strain.contains("two clocks"))
            canvas->clockOffsetSecs = server.requests().size() % 2 ? 0 : strain.endsWith("behind") ? -30 : 30;
        if (!path.contains(writeMark) || !put)
            return;
        if (canvas && (strain.endsWith("before") || strain.endsWith("then ahead")) && writes + 1 == restartAt)
            canvas->clockOffsetSecs += strain.contains("back") ? -30 : 30;
        if (canvas && strain == "busy, clock step" && writes == 20)
            canvas->clockOffsetSecs += 30;
        if (++writes == restartAt && strain.startsWith("restart")) {
            server.restartFor(3000);
            // The LMS's clock is set 30 s ahead (or back) while it restarts,
            // after it stored the write whose answer the restart lost.
            if (canvas && strain.contains("clock step") && !strain.endsWith("before"))
                QTimer::singleShot(500, this, [&] { canvas->clockOffsetSecs += strain.endsWith(" back") ? -30 : 30; });
        }
    });
    SyncRunDriver driver(connector);
    driver.upload(scores, uploadSessions(2), QStringLiteral("77"));
    QTRY_COMPARE_WITH_TIMEOUT(driver.end != SyncRunDriver::End::Running, true, SyncRunDriver::kRunTimeoutMs);
    QStringList issues;
    for (const QStringList &issue : qAsConst(driver.issues))
        issues << issue.join('|');
    qInfo("%d writes, %d creates; %d connections reset, %d busy answers", writes, creates, server.connectionsReset(),
          server.busyAnswers());
    QVERIFY2(driver.end == SyncRunDriver::End::Uploaded, qPrintable(driver.errorText + issues.join('\n')));
    if (strain == "connections")
        QVERIFY(server.connectionsReset() > 0);
    if (strain.startsWith("busy"))
        QVERIFY(server.busyAnswers() > 0);
    // A create whose answer a restart lost is not made twice.
    QCOMPARE(canvas ? canvas->assignments.size() : d2l->gradeItems.size(), 2);
    if (canvas) {
        // What the server saw, to show how a score came to be stored twice.
        if (!canvas->scoresStoredTwice().isEmpty())
            qInfo("%s", qPrintable(server.events().join('\n')));
        checkEachScoreStoredOnce(*canvas, students);
        return;
    }
    checkEachValueHeld(*d2l, scores, students);
}

void TestWriteSentOnce::interimAnswersAheadOfWritesOnKeptConnections_data()
{
    addInterimRows();
}

void TestWriteSentOnce::interimAnswersAheadOfWritesOnKeptConnections()
{
    // Every 7th score write is answered 102 or 103 as soon as it is read and
    // 200 a moment later on the same connection. Qt takes the interim answer
    // for the final one; whatever goes next on that connection would be
    // "answered" with the 200 still on its way.
    QFETCH(QString, lms);
    QFETCH(int, interim);
    QFETCH(bool, closedAfter);
    QFETCH(bool, tls);
    FakeLmsServer server;
    LISTEN_PLAIN_OR_TLS(server, tls);
    server.setKeepAlive(5000);
    server.setLatencyMs(5);
    const int students = 28;
    const ScoreTable scores = uploadScores(students, 2);
    TwoSessionCourse course(lms, server);
    FakeCanvas *canvas = course.canvas.get();
    FakeD2L *d2l = course.d2l.get();
    LMSIntegrator *connector = course.connector.get();
    const QByteArray writeMark = course.writeMark;
    int writes = 0;
    int interims = 0;
    server.setReplyShaper([&](const FakeLmsServer::Request &request, FakeLmsServer::Reply &reply) {
        if (request.method != "PUT" || !request.path.contains(writeMark) || ++writes % 7 != 0)
            return;
        ++interims;
        reply.interim = interimHead(interim);
        reply.interimApart = true;
        reply.delayMs = 150;
        reply.closeAfter = closedAfter;
    });
    SyncRunDriver driver(connector);
    driver.upload(scores, uploadSessions(2), QStringLiteral("77"));
    QTRY_COMPARE_WITH_TIMEOUT(driver.end != SyncRunDriver::End::Running, true, SyncRunDriver::kRunTimeoutMs);
    QStringList issues;
    for (const QStringList &issue : qAsConst(driver.issues))
        issues << issue.join('|');
    qInfo("%d writes, %d answered %d ahead", writes, interims, interim);
    QVERIFY(interims > 0);
    QVERIFY2(driver.end == SyncRunDriver::End::Uploaded, qPrintable(driver.errorText + issues.join('\n')));
    if (canvas) {
        if (!canvas->scoresStoredTwice().isEmpty())
            qInfo("%s", qPrintable(server.events().join('\n')));
        checkEachScoreStoredOnce(*canvas, students);
        QCOMPARE(connector->scoreWritesAnswered(), canvas->scorePutCounts().size());
        return;
    }
    checkEachValueHeld(*d2l, scores, students);
    int held = 0;
    for (auto it = d2l->gradeValues.constBegin(); it != d2l->gradeValues.constEnd(); ++it)
        held += it.value().size();
    QCOMPARE(connector->scoreWritesAnswered(), held);
}

void TestWriteSentOnce::interimAnswerAheadOfEverySecondRequest_data()
{
    addInterimRows();
}

void TestWriteSentOnce::interimAnswerAheadOfEverySecondRequest()
{
    // Every second request the server reads, read or write, is answered 102
    // or 103 at once and finally a moment later. Each such answer puts the
    // requests then under way on its kept connections in doubt: sent again
    // beside the others, they would meet the next one's, and so on.
    QFETCH(QString, lms);
    QFETCH(int, interim);
    QFETCH(bool, closedAfter);
    QFETCH(bool, tls);
    FakeLmsServer server;
    LISTEN_PLAIN_OR_TLS(server, tls);
    server.setKeepAlive(5000);
    server.setLatencyMs(5);
    const int students = 20;
    const ScoreTable scores = uploadScores(students, 2);
    TwoSessionCourse course(lms, server);
    int requests = 0;
    int interims = 0;
    server.setReplyShaper([&](const FakeLmsServer::Request &, FakeLmsServer::Reply &reply) {
        if (++requests % 2 != 0 || reply.action != FakeLmsServer::Reply::Answer)
            return;
        ++interims;
        reply.interim = interimHead(interim);
        reply.interimApart = true;
        reply.delayMs = 40;
        reply.closeAfter = closedAfter;
    });
    SyncRunDriver driver(course.connector.get());
    driver.upload(scores, uploadSessions(2), QStringLiteral("77"));
    QTRY_COMPARE_WITH_TIMEOUT(driver.end != SyncRunDriver::End::Running, true, driver.runTimeoutMs());
    QStringList issues;
    for (const QStringList &issue : qAsConst(driver.issues))
        issues << issue.join('|');
    qInfo("%d requests, %d answered %d ahead", requests, interims, interim);
    QVERIFY2(driver.end == SyncRunDriver::End::Uploaded, qPrintable(driver.errorText + issues.join('\n')));
    if (course.canvas) {
        checkEachScoreStoredOnce(*course.canvas, students);
        return;
    }
    checkEachValueHeld(*course.d2l, scores, students);
}

void TestWriteSentOnce::readAnsweredOnlyInformationallySaysSo()
{
    // Every copy of one student's grade values read is answered 103 ahead:
    // its final answer never reaches the program, which says so (the reply
    // was never there to be read). Nothing is written.
    FakeLmsServer server;
    QVERIFY(server.listen());
    server.setKeepAlive(5000);
    TwoSessionCourse course(QStringLiteral("d2l"), server);
    server.setReplyShaper([](const FakeLmsServer::Request &request, FakeLmsServer::Reply &reply) {
        if (request.method != "GET" || !request.path.endsWith("/grades/values/S3/"))
            return;
        reply.interim = interimHead(103);
        reply.interimApart = true;
        reply.delayMs = 20;
    });
    SyncRunDriver driver(course.connector.get());
    driver.upload(uploadScores(6, 2), uploadSessions(2), QStringLiteral("77"));
    QTRY_COMPARE_WITH_TIMEOUT(driver.end != SyncRunDriver::End::Running, true, driver.runTimeoutMs());
    QCOMPARE(driver.end, SyncRunDriver::End::Issues);
    QCOMPARE(driver.issues.size(), 1);
    const QString said = driver.issues.at(0).value(1);
    QVERIFY2(said.startsWith(D2LIntegrator::ErrorMessage_ServerError) && said.contains("informational answer (103)"),
             qPrintable(said));
    QCOMPARE(server.count("/d2l/api/le/1.0/77/grades/values/S3/"), HttpCommunication::kMaxInformationalAnswers);
    QVERIFY(course.d2l->gradeValuePuts().isEmpty());
}

void TestWriteSentOnce::readBackTurnedAwayGoesAlone_data()
{
    QTest::addColumn<QString>("lms");
    QTest::addColumn<bool>("tls");
    QTest::newRow("Desire2Learn") << "d2l" << false;
    QTest::newRow("Canvas") << "canvas" << false;
    QTest::newRow("Desire2Learn, HTTPS") << "d2l" << true;
    QTest::newRow("Canvas, HTTPS") << "canvas" << true;
}

void TestWriteSentOnce::readBackTurnedAwayGoesAlone()
{
    // A server limiting each client's connections resets one write's
    // connection after its body went out, unread, with nothing else turned
    // away then; the read of what it holds of that write is reset too for as
    // long as the upload keeps other connections open (kept ones included).
    QFETCH(QString, lms);
    QFETCH(bool, tls);
    FakeLmsServer server;
    LISTEN_PLAIN_OR_TLS(server, tls);
    server.setKeepAlive(60000);
    server.setLatencyMs(20);
    const int students = 12;
    const ScoreTable scores = uploadScores(students, 2);
    TwoSessionCourse course(lms, server);
    FakeCanvas *canvas = course.canvas.get();
    FakeD2L *d2l = course.d2l.get();
    LMSIntegrator *connector = course.connector.get();
    const QByteArray writeMark = course.writeMark;
    // One student's score write, and the read of what the LMS holds of that
    // student (the submission, or the grade values), are reset while the
    // upload holds another connection: as they are when they come as a fifth
    // to a server limiting each client to four. The write picked opens a
    // connection while others are under way (a copy Qt sends again by itself
    // is reset too).
    QByteArray writePath;
    int writes = 0;
    int writesOfIt = 0;
    server.setResetUnlessAlone([&](const FakeLmsServer::Request &request) {
        if (request.method == "PUT" && request.path.contains(writeMark)) {
            if (writePath.isEmpty() && ++writes >= 3 && request.onConnection == 0)
                writePath = request.path;
            writesOfIt += request.path == writePath ? 1 : 0;
            return request.path == writePath;
        }
        if (writePath.isEmpty() || request.method != "GET")
            return false;
        const QByteArray student = writePath.mid(writePath.lastIndexOf('/') + 1);
        return canvas ? request.path == writePath : request.path.endsWith("/grades/values/" + student + '/');
    });
    SyncRunDriver driver(connector);
    QElapsedTimer clock;
    clock.start();
    driver.upload(scores, uploadSessions(2), QStringLiteral("77"));
    QTRY_COMPARE_WITH_TIMEOUT(driver.end != SyncRunDriver::End::Running, true, SyncRunDriver::kRunTimeoutMs);
    QStringList issues;
    for (const QStringList &issue : qAsConst(driver.issues))
        issues << issue.join('|');
    qInfo("%d reads reset, %lld ms", server.resetsUnlessAlone(), clock.elapsed());
    QVERIFY2(driver.end == SyncRunDriver::End::Uploaded, qPrintable(driver.errorText + issues.join('\n')));
    QVERIFY(!writePath.isEmpty());
    QVERIFY(writesOfIt >= 2);
    QVERIFY(server.resetsUnlessAlone() >= writesOfIt);
    if (canvas) {
        checkEachScoreStoredOnce(*canvas, students);
        return;
    }
    checkEachValueHeld(*d2l, scores, students);
}

void TestWriteSentOnce::severalWritesDueAloneAtOnce_data()
{
    // The suite runs these rows as a program of their own, beside the rest.
    if (qEnvironmentVariableIsSet("TALLYVOX_ALONE_APART"))
        QSKIP("run by tst_writesentonce_alone");
    QTest::addColumn<QString>("lms");
    QTest::addColumn<bool>("tls");
    QTest::addColumn<bool>("relayed");
    // Writes reset whenever another connection is open, and the reads of them.
    QTest::addColumn<int>("victims");
    // Copies of each of them reset even when sent alone, before one gets through.
    QTest::addColumn<int>("resetsAlone");
    // Other writes answered 429 (Retry-After 1 s) now and then, kept
    // connections closed after 1.5 s idle.
    QTest::addColumn<bool>("throttled");
    // The first victim's read is reset every time, alone or not.
    QTest::addColumn<bool>("readNeverAnswered");
    // Desire2Learn's rows wait out the growing pauses of a write turned away
    // (some 17 s each): TLS, the relay and the unanswered read are Canvas's.
    QTest::newRow("Canvas, three") << "canvas" << false << false << 3 << 0 << false << false;
    QTest::newRow("Desire2Learn, three") << "d2l" << false << false << 3 << 0 << false << false;
    QTest::newRow("Canvas, HTTPS, three") << "canvas" << true << false << 3 << 0 << false << false;
    QTest::newRow("Canvas, relayed, three") << "canvas" << false << true << 3 << 0 << false << false;
    // A Canvas write (it adds a comment) closed unanswered twice goes again
    // once a read after its deadline finds it absent still.
    QTest::newRow("Canvas, reset alone too") << "canvas" << false << false << 2 << 1 << false << false;
    QTest::newRow("Canvas, throttled, reset alone too, relayed") << "canvas" << false << true << 2 << 1 << true << false;
    QTest::newRow("Canvas, throttled, reset alone twice, HTTPS") << "canvas" << true << false << 1 << 2 << true << false;
    QTest::newRow("Desire2Learn, reset alone too") << "d2l" << false << false << 2 << 1 << false << false;
    QTest::newRow("Canvas, throttled") << "canvas" << false << false << 3 << 0 << true << false;
    QTest::newRow("Desire2Learn, throttled") << "d2l" << false << false << 3 << 0 << true << false;
    QTest::newRow("Canvas, read never answered") << "canvas" << false << false << 2 << 0 << false << true;
}

void TestWriteSentOnce::severalWritesDueAloneAtOnce()
{
    // Several writes, of different students, are turned away by a server
    // limiting each client's connections, and so are the reads of what it
    // holds of them: more than one is due alone at a time.
    QFETCH(QString, lms);
    QFETCH(bool, tls);
    QFETCH(bool, relayed);
    QFETCH(int, victims);
    QFETCH(int, resetsAlone);
    QFETCH(bool, throttled);
    QFETCH(bool, readNeverAnswered);
    FakeLmsServer server;
    LISTEN_PLAIN_OR_TLS(server, tls);
    server.setKeepAlive(throttled ? 1500 : 60000);
    server.setLatencyMs(20);
    const int students = 14;
    const ScoreTable scores = uploadScores(students, 2);
    TwoSessionCourse course(lms, server);
    FakeCanvas *canvas = course.canvas.get();
    FakeD2L *d2l = course.d2l.get();
    LMSIntegrator *connector = course.connector.get();
    const QByteArray writeMark = course.writeMark;
    std::unique_ptr<DelayRelay> relay;
    if (relayed) {
        relay.reset(new DelayRelay(server.port(), 20));
        QVERIFY(relay->start());
        connector->m_lmsUrl = tls ? QStringLiteral("https://127.0.0.1:%1/").arg(relay->port()) : relay->baseUrl();
    }
    QList<QByteArray> victimPaths;
    QHash<QByteArray, int> copies;
    int writes = 0;
    const auto studentOf = [](const QByteArray &path) { return path.mid(path.lastIndexOf('/') + 1); };
    const auto readOf = [&](const FakeLmsServer::Request &request, const QByteArray &victim) {
        return request.method == "GET"
               && (canvas ? request.path == victim
                          : request.path.endsWith("/grades/values/" + studentOf(victim) + '/'));
    };
    server.setResetUnlessAlone([&](const FakeLmsServer::Request &request) {
        if (request.method == "PUT" && request.path.contains(writeMark)) {
            ++writes;
            if (victimPaths.size() < victims && writes >= 3 && request.onConnection == 0
                && !victimPaths.contains(request.path)) {
                bool studentTaken = false;
                for (const QByteArray &victim : qAsConst(victimPaths))
                    studentTaken = studentTaken || studentOf(victim) == studentOf(request.path);
                if (!studentTaken)
                    victimPaths << request.path;
            }
            return victimPaths.contains(request.path);
        }
        for (const QByteArray &victim : qAsConst(victimPaths)) {
            if (readOf(request, victim))
                return true;
        }
        return false;
    });
    int throttledWrites = 0;
    int readsRefused = 0;
    server.setAftermath(
        [&](const FakeLmsServer::Request &request) {
            if (request.method == "PUT" && victimPaths.contains(request.path)) {
                if (++copies[request.path] > resetsAlone)
                    return false;
                server.setAftermathReply(FakeLmsServer::Reply::of(FakeLmsServer::Reply::Close));
                return true;
            }
            if (readNeverAnswered && !victimPaths.isEmpty() && readOf(request, victimPaths.first())) {
                ++readsRefused;
                server.setAftermathReply(FakeLmsServer::Reply::of(FakeLmsServer::Reply::Close));
                return true;
            }
            if (throttled && request.method == "PUT" && request.path.contains(writeMark) && writes % 7 == 0) {
                ++throttledWrites;
                FakeLmsServer::Reply slowDown = FakeLmsServer::Reply::withStatus(429, "{\"errors\":\"slow down\"}");
                slowDown.contentType = "application/json";
                slowDown.headers << qMakePair(QByteArray("Retry-After"), QByteArray::number(1 + writes % 2));
                server.setAftermathReply(slowDown);
                return true;
            }
            return false;
        },
        FakeLmsServer::Reply::of(FakeLmsServer::Reply::Close), false);
    SyncRunDriver driver(connector);
    QElapsedTimer clock;
    clock.start();
    driver.upload(scores, uploadSessions(2), QStringLiteral("77"));
    QTRY_COMPARE_WITH_TIMEOUT(driver.end != SyncRunDriver::End::Running, true, 2 * SyncRunDriver::kRunTimeoutMs);
    QStringList issues;
    for (const QStringList &issue : qAsConst(driver.issues))
        issues << issue.join('|');
    qInfo("%d victims, %d resets, %d throttled, %d reads refused, %lld ms: %s", int(victimPaths.size()),
          server.resetsUnlessAlone(), throttledWrites, readsRefused, clock.elapsed(),
          qPrintable(driver.errorText));
    QCOMPARE(int(victimPaths.size()), victims);
    if (canvas) {
        const QStringList twice = canvas->scoresStoredTwice();
        QVERIFY2(twice.isEmpty(), qPrintable(twice.join('\n')));
    }
    if (readNeverAnswered) {
        // Five reads without an answer: the write stays unconfirmed, and the
        // run says the LMS could not be reached, not that it refused.
        QCOMPARE(driver.end, SyncRunDriver::End::Error);
        QVERIFY(readsRefused >= 5);
        QVERIFY(!driver.errorText.isEmpty());
        QVERIFY2(!driver.errorText.contains("proxy", Qt::CaseInsensitive), qPrintable(driver.errorText));
        const QList<QStringList> unconfirmed = connector->unansweredScoreWrites(true);
        QVERIFY(!unconfirmed.isEmpty());
        return;
    }
    QVERIFY2(driver.end == SyncRunDriver::End::Uploaded, qPrintable(driver.errorText + issues.join('\n')));
    for (const QByteArray &victim : qAsConst(victimPaths))
        QVERIFY(copies.value(victim) >= resetsAlone + 1);
    if (canvas) {
        checkEachScoreStoredOnce(*canvas, students);
        return;
    }
    checkEachValueHeld(*d2l, scores, students);
}

void TestWriteSentOnce::wholeUploadWithPausesAsLongAsTheIdleTimeOut_data()
{
    // The suite runs these rows as a program of their own, beside the rest.
    if (qEnvironmentVariableIsSet("TALLYVOX_IDLE_APART"))
        QSKIP("run by tst_writesentonce_idle");
    QTest::addColumn<QString>("lms");
    QTest::addColumn<int>("idleMs");
    QTest::addColumn<int>("retryAfterSeconds");
    QTest::addColumn<int>("canvasStudents");
    // How the wait is asked: "seconds", "date" (an HTTP date that many
    // seconds ahead) or "none" (no Retry-After at all).
    QTest::addColumn<QString>("retryAfterForm");
    QTest::addColumn<bool>("tls");
    // Milliseconds each way on the link (a relay), or none.
    QTest::addColumn<int>("linkMs");
    const QString seconds = QStringLiteral("seconds");
    for (const char *lms : {"canvas", "d2l", "moodle"}) {
        for (int run = 1; run <= 2; ++run)
            QTest::addRow("%s, run %d", lms, run) << QString::fromLatin1(lms) << 1000 << 1 << 24 << seconds << false << 20;
        // Throttled with and without a Retry-After, idle connections
        // closed after 1 or 3 s, over no link and a 20 ms one: every pairing
        // (with a Retry-After, idle 1 s, over 20 ms: the runs above).
        QTest::addRow("%s, throttled, idle 1 s, wait 1 s, no link", lms)
            << QString::fromLatin1(lms) << 1000 << 1 << 40 << seconds << false << 0;
        QTest::addRow("%s, throttled, idle 3 s, wait 1 s", lms)
            << QString::fromLatin1(lms) << 3000 << 1 << 40 << seconds << false << 20;
        QTest::addRow("%s, throttled, idle 1 s, no Retry-After", lms)
            << QString::fromLatin1(lms) << 1000 << 0 << 40 << QStringLiteral("none") << false << 20;
        QTest::addRow("%s, throttled, idle 3 s, no Retry-After, no link", lms)
            << QString::fromLatin1(lms) << 3000 << 0 << 40 << QStringLiteral("none") << false << 0;
        QTest::addRow("%s, throttled, idle 3 s, wait 1 s, no link", lms)
            << QString::fromLatin1(lms) << 3000 << 1 << 40 << seconds << false << 0;
        QTest::addRow("%s, throttled, idle 1 s, no Retry-After, no link", lms)
            << QString::fromLatin1(lms) << 1000 << 0 << 40 << QStringLiteral("none") << false << 0;
        QTest::addRow("%s, throttled, idle 3 s, no Retry-After", lms)
            << QString::fromLatin1(lms) << 3000 << 0 << 40 << QStringLiteral("none") << false << 20;
    }
    // Seventy writes, each refused one waiting as long as the server keeps
    // an idle connection, or longer, or shorter.
    for (int idle : {1000, 2000}) {
        for (int wait : {1, 2})
            QTest::addRow("canvas, 70 writes, idle %d s, wait %d s", idle / 1000, wait)
                << QStringLiteral("canvas") << idle << wait << 40 << seconds << false << 20;
    }
    // The wait asked as a date, as nothing, or not asked; over TLS, where a
    // connection let go costs a handshake.
    const QString date = QStringLiteral("date");
    const QString none = QStringLiteral("none");
    const QString canvas = QStringLiteral("canvas");
    QTest::newRow("canvas, 70 writes, idle 1 s, wait until a date 2 s ahead") << canvas << 1000 << 2 << 40 << date << false << 20;
    QTest::newRow("canvas, 70 writes, idle 1 s, wait 0 s") << canvas << 1000 << 0 << 40 << seconds << false << 20;
    QTest::newRow("canvas, 70 writes, idle 2 s, no Retry-After") << canvas << 2000 << 0 << 40 << none << false << 20;
    QTest::newRow("canvas, HTTPS, 70 writes, idle 1 s, wait 1 s") << canvas << 1000 << 1 << 40 << seconds << true << 20;
    QTest::newRow("canvas, HTTPS, 70 writes, idle 1 s, wait until a date 2 s ahead") << canvas << 1000 << 2 << 40 << date << true << 20;
    QTest::newRow("canvas, HTTPS, 70 writes, idle 1 s, no Retry-After") << canvas << 1000 << 0 << 40 << none << true << 20;
    QTest::newRow("canvas, HTTPS, 70 writes, idle 2 s, wait 2 s") << canvas << 2000 << 2 << 40 << seconds << true << 20;
    QTest::newRow("canvas, HTTPS, 70 writes, idle 2 s, wait 0 s") << canvas << 2000 << 0 << 40 << seconds << true << 20;
}

void TestWriteSentOnce::wholeUploadWithPausesAsLongAsTheIdleTimeOut()
{
    QFETCH(QString, lms);
    QFETCH(int, idleMs);
    QFETCH(int, retryAfterSeconds);
    QFETCH(int, canvasStudents);
    QFETCH(QString, retryAfterForm);
    QFETCH(bool, tls);
    QFETCH(int, linkMs);
    // The server lets kept connections go after a second or two; writes
    // refused for the rate are asked to wait about that long, so they go
    // out about when it closes.
    FakeLmsServer server;
    LISTEN_PLAIN_OR_TLS(server, tls);
    server.setKeepAlive(idleMs);
    DelayRelay relay(server.port(), linkMs);
    QVERIFY(relay.start());
    const quint16 port = linkMs > 0 ? relay.port() : server.port();
    const QString lmsUrl = QStringLiteral("%1://127.0.0.1:%2/").arg(tls ? "https" : "http").arg(port);
    FakeLmsServer::Reply slowDown = FakeLmsServer::Reply::withStatus(429, "{\"errors\":[{\"message\":\"slow down\"}]}");
    if (retryAfterForm == QLatin1String("seconds"))
        slowDown.headers << qMakePair(QByteArray("Retry-After"), QByteArray::number(retryAfterSeconds));

    std::unique_ptr<FakeCanvas> canvas;
    std::unique_ptr<FakeD2L> d2l;
    std::unique_ptr<FakeRestPlugin> moodle;
    std::unique_ptr<CallbackBrowser> browser;
    std::unique_ptr<LMSIntegrator> connector;
    QByteArray writePath;
    int students = 24;
    if (lms == "canvas") {
        students = canvasStudents;
        canvas.reset(new FakeCanvas(&server));
        // Session 2's assignment is created by the run.
        canvas->assignments = {QJsonObject{{"id", 41}, {"name", "Session 1_Total"}, {"points_possible", 10},
                                           {"published", true}}};
        auto *c = new CanvasIntegrator;
        c->m_lmsUrl = lmsUrl;
        c->m_accessToken = canvas->token;
        connector.reset(c);
        writePath = "/api/v1/courses/77/assignments/";
    } else if (lms == "d2l") {
        d2l.reset(new FakeD2L(&server, D2LIntegrator::d2l_AppID, D2LIntegrator::d2l_AppKey));
        d2l->gradeItems = {QJsonObject{{"Id", 501}, {"Name", "Session 1_Total"}, {"MaxPoints", 10}}};
        browser.reset(new CallbackBrowser);
        auto *d = new D2LIntegrator(nullptr, browser.get());
        d->m_lmsUrl = lmsUrl;
        d->m_d2lUserId = d2l->userId;
        d->m_d2lUserKey = d2l->userKey;
        connector.reset(d);
        writePath = "/d2l/api/le/1.0/77/grades/";
    } else {
        moodle.reset(new FakeRestPlugin(&server, FakeRestPlugin::Kind::Moodle));
        auto *m = new MoodleIntegrator;
        m->m_lmsUrl = lmsUrl;
        m->m_username = moodle->account.username;
        m->m_password = moodle->account.password;
        m->m_adminSsoKey = moodle->account.adminKey;
        m->m_instructorSsoKey = moodle->account.instructorKey;
        connector.reset(m);
        writePath = moodle->prefix();
        students = 70;
    }
    // Some writes are refused for the rate (and not carried out) the first time they come.
    int writes = 0;
    server.setAftermath(
        [&](const FakeLmsServer::Request &request) {
            if (request.method == "GET" || !request.path.startsWith(writePath) || request.path.endsWith("authenticate"))
                return false;
            ++writes;
            const bool refused =
                writes == 2 || writes == 9 || writes == 17 || (canvas && students > 24 && writes > 20 && writes % 11 == 0);
            if (refused && retryAfterForm == QLatin1String("date")) {
                // Dates are in whole seconds: the wait is a second or two.
                FakeLmsServer::Reply dated = slowDown;
                dated.headers << qMakePair(QByteArray("Retry-After"),
                                           QLocale::c()
                                               .toString(QDateTime::currentDateTimeUtc().addSecs(retryAfterSeconds),
                                                         QStringLiteral("ddd, dd MMM yyyy hh:mm:ss 'GMT'"))
                                               .toLatin1());
                server.setAftermathReply(dated);
            }
            return refused;
        },
        slowDown, false);

    // A write whose connection closed unanswered is read again once its
    // deadline has passed: a short one.
    connector->http().setDeadlineMs(4000 * sanitizerSlowdown());
    SyncRunDriver driver(connector.get());
    driver.upload(uploadScores(students, 2), uploadSessions(2), QStringLiteral("77"));
    QTRY_COMPARE_WITH_TIMEOUT(driver.end != SyncRunDriver::End::Running, true, SyncRunDriver::kRunTimeoutMs);
    qInfo("%d writes; the server closed %d idle connections, %d of them holding an unread request", writes,
          server.idleCloses(), server.idleClosesWithUnreadRequest());
    QVERIFY2(driver.end == SyncRunDriver::End::Uploaded, qPrintable(driver.errorText));
    if (moodle) {
        // No idle close can meet a Moodle run: each of its requests goes
        // alone on a connection opened for it, which it asks the server to
        // close after the answer.
        for (const FakeLmsServer::Request &request : server.requests()) {
            QCOMPARE(request.onConnection, 0);
            QVERIFY(request.header("Connection").toLower().contains("close"));
        }
    } else {
        // The run met what the row is about.
        QVERIFY(server.idleCloses() > 0);
    }

    // Every score the table sends was applied, and once.
    QMap<QString, int> applied;
    if (canvas) {
        for (const FakeCanvas::Write &write : canvas->scorePuts())
            ++applied[QString::fromUtf8(write.path)];
        QCOMPARE(canvas->assignments.size(), 2);
    } else if (d2l) {
        for (const FakeD2L::Write &write : d2l->gradeValuePuts())
            ++applied[QString::fromUtf8(write.path)];
    } else {
        for (const QString &document : moodle->uploadedDocuments) {
            const QStringList users = document.split(QStringLiteral("<user id=\"")).mid(1);
            for (const QString &user : users)
                ++applied[user.section(QLatin1Char('"'), 0, 0)];
        }
    }
    const int expected = expectedStored(lms, students);
    QCOMPARE(applied.size(), expected);
    for (auto it = applied.constBegin(); it != applied.constEnd(); ++it)
        QVERIFY2(it.value() == 1, qPrintable(it.key() + QStringLiteral(" applied %1 times").arg(it.value())));
}

void TestWriteSentOnce::canvasCommittingAfterTheConnectionClosedGetsEachOnce_data()
{
    // What is closed: every 25th score write, or the create of session 2's
    // assignment; the connection closed cleanly or reset. Canvas carries it
    // out 200 ms later. "cancel": the upload is cancelled while the first
    // closed write waits to be read again; Canvas carries it out once the
    // run has ended, so that no read finds it before the cancel, however
    // slow the machine.
    // lagMs: when Canvas carries it out (-1: never; for "cancel", once the
    // run has ended); deadlineMs: the writes' deadline (0: 2 s, or one the
    // cancel row outlasts).
    QTest::addColumn<QString>("closed");
    QTest::addColumn<bool>("reset");
    QTest::addColumn<bool>("tls");
    QTest::addColumn<int>("lagMs");
    QTest::addColumn<int>("deadlineMs");
    // readsClosed: of each submission's reads, so many closed unanswered before each one answered.
    QTest::addColumn<int>("readsClosed");
    for (const bool tls : {false, true}) {
        const char *link = tls ? ", HTTPS" : "";
        QTest::addRow("every 25th write, closed%s", link) << "writes" << false << tls << 200 << 0 << 0;
        QTest::addRow("every 25th write, reset%s", link) << "writes" << true << tls << 200 << 0 << 0;
        QTest::addRow("assignment create, closed%s", link) << "create" << false << tls << 200 << 0 << 0;
        QTest::addRow("assignment create, reset%s", link) << "create" << true << tls << 200 << 0 << 0;
        QTest::addRow("cancel while a closed write waits%s", link) << "cancel" << false << tls << -1 << 0 << 0;
        // A deadline far beyond the commit: the write is confirmed by a read
        // soon after it, not one past its deadline.
        QTest::addRow("every 25th write, closed, long deadline%s", link)
            << "writes" << false << tls << 200 << 30000 << 0;
        QTest::addRow("every 25th write, closed, carried out after 4 s, long deadline%s", link)
            << "writes" << false << tls << 4000 << 30000 << 0;
        QTest::addRow("every 25th write, closed, never carried out%s", link)
            << "writes" << false << tls << -1 << 0 << 0;
        QTest::addRow("assignment create, closed, carried out after 4 s, long deadline%s", link)
            << "create" << false << tls << 4000 << 30000 << 0;
        // Of its reads, two closed unanswered before each one answered (Qt
        // sends a read closed so once more itself): it is read until the late
        // commit, the run not stopped for reads that met no answer while
        // others were answered.
        if (!tls) {
            QTest::addRow("every 25th write, closed, reads closed twice before each answer, carried out after 45 s")
                << "writes" << false << tls << 45000 << 120000 << 2;
        }
    }
}

void TestWriteSentOnce::canvasCommittingAfterTheConnectionClosedGetsEachOnce()
{
    // A front end drops the connection of a request Canvas then carries out
    // a moment later: read at once, the write is not there yet. Sent again
    // then, its score and its comment would be applied twice.
    QFETCH(QString, closed);
    QFETCH(bool, reset);
    QFETCH(bool, tls);
    QFETCH(int, lagMs);
    QFETCH(int, deadlineMs);
    QFETCH(int, readsClosed);
    FakeLmsServer server;
    LISTEN_PLAIN_OR_TLS(server, tls);
    server.setKeepAlive(5000);
    const int students = 40;
    TwoSessionCourse course(QStringLiteral("canvas"), server);
    FakeCanvas *canvas = course.canvas.get();
    LMSIntegrator *connector = course.connector.get();
    canvas->commitLagMs = lagMs;
    canvas->closedReadsBeforeAnswer = readsClosed;
    canvas->closing = reset ? FakeLmsServer::Reply::Close : FakeLmsServer::Reply::Hangup;
    if (closed == "create") {
        canvas->assignments.removeLast();
        canvas->closedCreates = 1;
    } else {
        canvas->closeEveryPut = 25;
    }
    // The LMS may carry a request out until its deadline has passed: a
    // short one, and for the cancel one the test outlasts.
    // A deadline far beyond the commit: reads at growing pauses find it.
    const bool longDeadline = deadlineMs > 0;
    if (deadlineMs == 0)
        deadlineMs = closed == "cancel" ? 60000 : 2000;
    deadlineMs *= sanitizerSlowdown();
    connector->http().setDeadlineMs(deadlineMs);
    SyncRunDriver driver(connector);
    driver.upload(uploadScores(students, 2), uploadSessions(2), QStringLiteral("77"));
    if (closed == "cancel") {
        // The closed write's first read of what Canvas holds found nothing yet.
        QTRY_VERIFY_WITH_TIMEOUT(!canvas->closedUnanswered.isEmpty(), SyncRunDriver::kRunTimeoutMs);
        const QByteArray victim = canvas->closedUnanswered.first();
        const auto reads = [&] {
            int count = 0;
            for (const FakeLmsServer::Request &request : server.requests(victim))
                count += request.method == "GET" && request.query.contains("submission_comments") ? 1 : 0;
            return count;
        };
        QTRY_VERIFY_WITH_TIMEOUT(reads() >= 1, SyncRunDriver::kRunTimeoutMs);
        connector->setAbortRequested(true);
        QTRY_VERIFY_WITH_TIMEOUT(driver.end != SyncRunDriver::End::Running, SyncRunDriver::kRunTimeoutMs);
        // Unconfirmed, with its row: Canvas holds it, once.
        QStringList unconfirmed;
        for (const QStringList &write : connector->unansweredScoreWrites(true))
            unconfirmed << write.value(0) + '/' + write.value(1);
        const QString victimWrite = QString::fromUtf8(victim).section('/', 6, 6) + '/' + QString::fromUtf8(victim).section('/', 8, 8);
        QVERIFY2(unconfirmed.contains(victimWrite), qPrintable(victimWrite + " not in " + unconfirmed.join(',')));
        for (const QStringList &write : connector->unansweredScoreWrites(false))
            QVERIFY2(write.value(0) + '/' + write.value(1) != victimWrite, qPrintable(victimWrite));
        canvas->carryOutHeld();
        QCOMPARE(canvas->scorePutCounts().value(victim), 1);
        // What Canvas holds: every write counted sent, maybe those unconfirmed, each once.
        const QStringList twice = canvas->scoresStoredTwice();
        QVERIFY2(twice.isEmpty(), qPrintable(twice.join('\n')));
        QVERIFY(canvas->scorePutCounts().size() >= connector->scoreWritesAnswered());
        QVERIFY(canvas->scorePutCounts().size()
                <= connector->scoreWritesAnswered() + connector->unansweredScoreWrites(true).size());
        return;
    }
    QTRY_VERIFY_WITH_TIMEOUT(driver.end != SyncRunDriver::End::Running, SyncRunDriver::kRunTimeoutMs);
    QStringList issues;
    for (const QStringList &issue : qAsConst(driver.issues))
        issues << issue.join('|');
    QVERIFY2(driver.end == SyncRunDriver::End::Uploaded, qPrintable(driver.errorText + issues.join('\n')));
    // Copies sent again count among the writes closed.
    if (lagMs >= 0)
        QCOMPARE(canvas->closedUnanswered.size(), closed == "create" ? 1 : 2);
    // What Canvas saw of each write closed, on its clock: no copy went
    // again before the last one's deadline had passed (or Canvas could still
    // have carried it out), and one that was carried out went no more.
    for (const QByteArray &path : qAsConst(canvas->closedUnanswered)) {
        if (closed != "writes")
            break;
        const QList<qint64> copies = canvas->scorePutArrivalsMs.value(path);
        const QList<qint64> reads = canvas->submissionReadsMs.value(path);
        const QString seen = QStringLiteral("%1: copies at %2 ms, reads at %3 ms, carried out at %4 ms")
                                 .arg(QString::fromUtf8(path))
                                 .arg(listText(copies), listText(reads))
                                 .arg(canvas->lateCommitMs.value(path, -1));
        // The program times the deadline from when it handed the copy over,
        // a moment before Canvas read it.
        for (int copy = 1; copy < copies.size(); ++copy)
            QVERIFY2(copies.at(copy) - copies.at(copy - 1) >= deadlineMs - 250, qPrintable(seen));
        if (lagMs < 0) {
            // Never carried out: it went again, the copy once held.
            QCOMPARE(copies.size(), canvas->closedUnanswered.count(path) + 1);
            continue;
        }
        QCOMPARE(copies.size(), 1);
        // Confirmed by reads at growing intervals: the first after the
        // commit is the last, and none waited for the write's deadline.
        const qint64 committed = canvas->lateCommitMs.value(path, -1);
        QVERIFY2(committed >= 0 && !reads.isEmpty() && reads.last() >= committed, qPrintable(seen));
        QVERIFY2(reads.size() < 2 || reads.at(reads.size() - 2) <= committed, qPrintable(seen));
        // Well before its deadline (a read just past it would come a little
        // before the deadline on Canvas's clock, which saw the copy later).
        if (longDeadline)
            QVERIFY2(reads.last() - copies.first() < deadlineMs / 2, qPrintable(seen));
    }
    if (closed == "create") {
        // The create's reads of the assignments after it: the first after
        // the commit is the last.
        const QByteArray path = canvas->closedUnanswered.first();
        const qint64 arrived = canvas->closedArrivedMs.value(path);
        const qint64 committed = canvas->lateCommitMs.value(path, -1);
        QList<qint64> reads;
        for (const qint64 read : qAsConst(canvas->assignmentReadsMs))
            reads << read;
        while (!reads.isEmpty() && reads.first() < arrived)
            reads.removeFirst();
        const QString seen = QStringLiteral("create at %1 ms, carried out at %2 ms, reads at %3 ms")
                                 .arg(arrived)
                                 .arg(committed)
                                 .arg(listText(reads));
        QVERIFY2(committed >= 0 && !reads.isEmpty() && reads.last() >= committed, qPrintable(seen));
        QVERIFY2(reads.size() < 2 || reads.at(reads.size() - 2) <= committed, qPrintable(seen));
        if (longDeadline)
            QVERIFY2(reads.last() - arrived < deadlineMs / 2, qPrintable(seen));
    }
    // The report's figures are Canvas's.
    QCOMPARE(connector->scoreWritesAnswered(), connector->scoreWrites());
    QVERIFY(connector->unansweredScoreWrites(true).isEmpty());
    QVERIFY(connector->unansweredScoreWrites(false).isEmpty());
    // One assignment of each name, and the created one reported as made.
    QStringList names;
    for (const QJsonObject &assignment : qAsConst(canvas->assignments))
        names << assignment.value("name").toString();
    QCOMPARE(names.count("Session 1_Total"), 1);
    QCOMPARE(names.count("Session 2_Total"), 1);
    if (closed == "create") {
        QCOMPARE(connector->gradeItemsCreated(), QStringList{QStringLiteral("Session 2_Total")});
        QVERIFY(connector->gradeItemsUnconfirmed().isEmpty());
    }
    // Each score applied once, with one comment.
    checkEachScoreStoredOnce(*canvas, students);
    for (auto it = canvas->heldSubmissions.constBegin(); it != canvas->heldSubmissions.constEnd(); ++it) {
        int comments = 0;
        for (const QJsonValue &comment : it.value().value("submission_comments").toArray())
            comments += comment.toObject().value("comment").toString() == "tallyvox polling scores" ? 1 : 0;
        QVERIFY2(comments == 1, qPrintable(it.key() + QStringLiteral(": %1 comments").arg(comments)));
    }
}

QTEST_MAIN(TestWriteSentOnce)
void TestWriteSentOnce::writeSentAgainGoesOnANewConnection()
{
    // A write closed without an answer and not held goes again, once. A kept
    // connection may be let go just as it leaves, as the first one was (the
    // server's idle time-out, met under load): it goes on one of its own.
    FakeLmsServer server;
    QVERIFY(server.listen());
    server.setKeepAlive(5000);
    FakeCanvas canvas(&server);
    canvas.assignments = {QJsonObject{{"id", 41}, {"name", "Session 1_Total"}, {"points_possible", 10},
                                      {"published", true}}};
    const QByteArray victim = "/api/v1/courses/77/assignments/41/submissions/S11";
    // Every copy of it that comes on a kept connection is closed unread.
    server.setAftermath(
        [&](const FakeLmsServer::Request &request) {
            return request.method == "PUT" && request.path == victim && request.onConnection > 0;
        },
        FakeLmsServer::Reply::of(FakeLmsServer::Reply::Hangup), false);
    CanvasIntegrator connector;
    connector.m_lmsUrl = server.baseUrl();
    connector.m_accessToken = canvas.token;
    // It goes again only once a read after its deadline finds it absent: a short one.
    connector.http().setDeadlineMs(4000 * sanitizerSlowdown());
    SyncRunDriver driver(&connector);
    const int students = 24;
    driver.upload(uploadScores(students, 2), uploadSessions(2), QStringLiteral("77"));
    QTRY_COMPARE_WITH_TIMEOUT(driver.end != SyncRunDriver::End::Running, true, driver.runTimeoutMs());

    QList<int> onConnection;
    for (const FakeLmsServer::Request &request : server.requests(victim)) {
        if (request.method == "PUT")
            onConnection << request.onConnection;
    }
    QVERIFY2(driver.end == SyncRunDriver::End::Uploaded, qPrintable(driver.errorText));
    QCOMPARE(onConnection.size(), 2);
    QVERIFY(onConnection.first() > 0);
    QCOMPARE(onConnection.last(), 0);
    checkEachScoreStoredOnce(canvas, students);
}

void TestWriteSentOnce::writeWaitingOutARetryAfterGoesOnAConnectionOfItsOwn()
{
    // A write refused for the rate waits a second; the server lets a kept
    // connection go after a second. Sent again on the connection its refusal
    // came on, it would leave just as the server closes it.
    FakeLmsServer server;
    QVERIFY(server.listen());
    server.setKeepAlive(1000);
    FakeLmsServer::Reply slowDown = FakeLmsServer::Reply::withStatus(429, "{\"errors\":[{\"message\":\"slow down\"}]}");
    slowDown.headers << qMakePair(QByteArray("Retry-After"), QByteArray("1"));
    server.setReplies("/api/v1/write", {slowDown, okJson()});
    RecordingConnector connector;
    sendWrite(connector.http(), connector, Write::ReadBackPut, server.baseUrl() + "api/v1/write");
    QTRY_COMPARE_WITH_TIMEOUT(connector.bodies.size() + connector.errors.size(), 1, 20000);
    QCOMPARE(connector.bodies, QStringList{QStringLiteral("{\"id\":41}")});
    const QList<FakeLmsServer::Request> arrivals = server.requests("/api/v1/write");
    QCOMPARE(arrivals.size(), 2);
    QCOMPARE(arrivals.constLast().onConnection, 0);
}

#include "tst_writesentonce.moc"
