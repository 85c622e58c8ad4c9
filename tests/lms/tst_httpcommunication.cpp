/*
 * Drives HttpCommunication through real HTTP and TLS exchanges with servers run inside the test
 * process, and compares what it reports with what those servers received. Most tests script a
 * reply for a path, send a request to it, then check both ends. With a null connector, post and
 * put block and return the status text; with a RecordingConnector they return at once, and the
 * outcome arrives later from the event loop as one entry in bodies or errors. Each test row gets a
 * new working folder and server from init, and cleanup removes both and puts back the process-wide
 * TLS defaults. The later tests cover limits on size and time, repeated sending, cancelling,
 * messages for the user and gzip decoding.
 */
#include "lms/httpcommunication.h"
#include "recordingconnector.h"
#include "support/fakelmsserver.h"
#include "support/hostileserver.h"
#include "support/localhttpserver.h"
#include "support/tempworkingfolder.h"
#include "support/testcertificates.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QLocale>
#include <QSslConfiguration>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QNetworkAccessManager>
#include <QtTest>

class TestHttpCommunication : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test calls these three by name: initTestCase once before all tests, init and cleanup
    // around every data row. The other slots run in the order declared, and a slot ending in _data
    // fills the table for the test it is named after.
    void initTestCase();
    void init();
    void cleanup();

    void requestForms_data();
    void requestForms();
    void fieldsTravelEncodedInTheBodyOnly();
    void bodyArgumentWins();
    void asyncPostReachesConnector();
    void httpErrorStatus_data();
    void httpErrorStatus();
    void connectionFaults_data();
    void connectionFaults();
    void stalledServerEndsAtTimeOut();
    void timeOutComesFromConfig();
    void errorLogHoldsNoToken();
    void headerCapture();
    void bodyCutAtNul();
    void nestedBlockingCallsKeepTheirOwnStatus();
    void tlsNeedsTrustedCertificate();
    void connectorDeletedWhileRequestInFlight();
    void replyAboveCapRefused_data();
    void replyAboveCapRefused();
    void tricklingServerEndsByDeadline();
    void rateLimitedRequestSentAgain_data();
    void rateLimitedRequestSentAgain();
    void retryAfterValues_data();
    void retryAfterValues();
    void retryNeverBeforeTheTimeAsked_data();
    void retryNeverBeforeTheTimeAsked();
    void cancelDropsWaitingRetry_data();
    void cancelDropsWaitingRetry();
    void failureMessagesSayWhatHappened();
    void refusedRequestSignedAgain();
    void gzipBodiesReadAsQtReadThem_data();
    void gzipBodiesReadAsQtReadThem();

private:
    // The server's base URL ends in a slash, so paths are passed without one: url("x") is received
    // as "/x".
    QString url(const char *path) const { return m_server->baseUrl() + QLatin1String(path); }

    TestCertificates m_certs;
    // Stays false when the certificates could not be made; the TLS checks then skip instead of
    // failing.
    bool m_certsMade = false;
    // The TLS defaults as they were before any test ran. They belong to the whole process, so
    // cleanup restores them after each row.
    QSslConfiguration m_defaultSsl;
    // Both pointers are owned here, made in init and deleted in cleanup, so no row sees the files
    // or the request log of another.
    TempWorkingFolder *m_folder = nullptr;
    FakeLmsServer *m_server = nullptr;
};

void TestHttpCommunication::initTestCase()
{
    // The result is kept and not verified, because a failure in initTestCase would stop every
    // test, including those that need no TLS.
    m_certsMade = m_certs.create();
    m_defaultSsl = QSslConfiguration::defaultConfiguration();
}

void TestHttpCommunication::init()
{
    // The folder has to exist before a test makes an HttpCommunication: its settings come from
    // Resources/Config.xml in there, and errorlog.txt ends up there too.
    m_folder = new TempWorkingFolder;
    QVERIFY(m_folder->isValid());
    m_server = new FakeLmsServer;
    QVERIFY(m_server->listen());
}

void TestHttpCommunication::cleanup()
{
    // If a check in init failed before the server was made, the pointer is still null and delete
    // does nothing. Resetting it to null keeps that true for the next row.
    delete m_server;
    m_server = nullptr;
    delete m_folder;
    m_folder = nullptr;
    // Runs whether the test passed or failed, so a CA added by the TLS test cannot make later
    // connections trusted.
    QSslConfiguration::setDefaultConfiguration(m_defaultSsl);
}

// One row for each way of sending, with the method, content type and body the server should see.
// The kind column picks the call made by the test.
void TestHttpCommunication::requestForms_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QByteArray>("method");
    QTest::addColumn<QByteArray>("contentType");
    QTest::addColumn<QByteArray>("body");
    QTest::newRow("post") << "post" << QByteArray("POST") << QByteArray("application/x-www-form-urlencoded")
                          << QByteArray("a=1&b=2");
    QTest::newRow("put") << "put" << QByteArray("PUT") << QByteArray("application/x-www-form-urlencoded")
                         << QByteArray("a=1&b=2");
    // The two escaped bytes are one accented letter in UTF-8. The test decodes them to a QString
    // and expects the same two bytes on the wire, so any other encoding of the SOAP text would
    // fail here.
    QTest::newRow("soap") << "soap" << QByteArray("POST") << QByteArray("text/xml;charset=utf-8")
                          << QByteArray("<Envelope>\xc3\xa9</Envelope>");
    QTest::newRow("get") << "get" << QByteArray("GET") << QByteArray() << QByteArray();
}

void TestHttpCommunication::requestForms()
{
    QFETCH(QString, kind);
    QFETCH(QByteArray, method);
    QFETCH(QByteArray, contentType);
    QFETCH(QByteArray, body);
    m_server->setReply("/x", FakeLmsServer::Reply::ok("answer"));
    // Listed as b, a on purpose: QMap iterates in key order, so the expected body is a=1&b=2
    // whatever the order of insertion.
    const QMap<QString, QString> fields{{"b", "2"}, {"a", "1"}};
    HttpCommunication http;
    QString status;
    if (kind == "post")
        status = http.post(url("x"), fields, HttpCommunication::http_ContentType_Default, nullptr, QString());
    else if (kind == "put")
        status = http.put(url("x"), QStringLiteral("tok"), fields, QString(), nullptr, QString());
    else if (kind == "soap")
        status = http.postSoap(url("x"), QString::fromUtf8(body));
    else
        status = http.get(url("x"), QString(), QString());

    // A blocking call returns the reason phrase of the reply, here "OK", while the number is read
    // from statusCode().
    QCOMPARE(status, QStringLiteral("OK"));
    QCOMPARE(http.responseBody(), QStringLiteral("answer"));
    QCOMPARE(http.statusCode(), 200);
    QCOMPARE(m_server->requests().size(), 1);
    const FakeLmsServer::Request request = m_server->requests().first();
    QCOMPARE(request.method, method);
    QCOMPARE(request.path, QByteArray("/x"));
    QCOMPARE(request.header("Content-Type"), contentType);
    QCOMPARE(request.body, body);
    // Only the put row passes a token. For the others an absent header compares equal to the empty
    // array.
    QCOMPARE(request.header("Authorization"), kind == "put" ? QByteArray("Bearer tok") : QByteArray());
}

// Field values may hold passwords or characters that mean something in HTTP, so they must be
// percent-encoded and appear in the body alone, not in a header.
void TestHttpCommunication::fieldsTravelEncodedInTheBodyOnly()
{
    m_server->setReply("/form", FakeLmsServer::Reply::ok("ok"));
    // Each value tests one hazard: "&" would split a field, a bare "+" would be read back as a
    // space, and a raw line break would start a new header line if it reached the header block.
    // The last pair has a non-ASCII key and value.
    const QMap<QString, QString> fields{{"b", "2"}, {"a", "1&3+"}, {"line", "x\r\nInjected: yes"},
                                        {"é", "ü =/"}};
    HttpCommunication http;
    QCOMPARE(http.post(url("form"), fields, HttpCommunication::http_ContentType_Default, nullptr, QString()),
             QStringLiteral("OK"));
    const FakeLmsServer::Request request = m_server->requests().value(0);
    QCOMPARE(request.form(), fields);
    // Traces the encoding of the first field: "1&3+" becomes 1%263%2B, with & as %26 and + as %2B.
    // The fields follow in key order, so b=2 comes next.
    QVERIFY(request.body.startsWith("a=1%263%2B&b=2&"));
    for (const FakeLmsServer::Header &header : request.headers) {
        QVERIFY2(!fields.contains(QString::fromUtf8(header.first)), header.first.constData());
        QVERIFY(!header.second.contains("1&3") && !header.second.contains("Injected"));
    }
    QVERIFY(!request.hasHeader("Injected"));
}

// An explicit body replaces the fields altogether. A body of blanks counts as no body, so the
// second request falls back to the encoded field a=1.
void TestHttpCommunication::bodyArgumentWins()
{
    m_server->setReply("/b", FakeLmsServer::Reply::ok("ok"));
    HttpCommunication http;
    http.post(url("b"), {{"a", "1"}}, HttpCommunication::http_ContentType_Default, nullptr,
              QStringLiteral("{\"raw\":1}"));
    http.post(url("b"), {{"a", "1"}}, HttpCommunication::http_ContentType_Default, nullptr, QStringLiteral("   "));
    QCOMPARE(m_server->requests().value(0).body, QByteArray("{\"raw\":1}"));
    QCOMPARE(m_server->requests().value(1).body, QByteArray("a=1"));
}

// With a connector the return value says nothing about the outcome: the call gives the placeholder
// "504" at once, and the real status and body come through the connector.
void TestHttpCommunication::asyncPostReachesConnector()
{
    m_server->setReply("/a", FakeLmsServer::Reply::ok("async body"));
    RecordingConnector connector;
    QCOMPARE(connector.http().post(url("a"), {}, HttpCommunication::http_ContentType_Default, &connector,
                                   QString()),
             QStringLiteral("504"));
    QCOMPARE(connector.http().put(url("a"), QString(), {}, QString(), &connector, QString()),
             QStringLiteral("504"));
    // QTRY_COMPARE keeps the event loop running while it waits. Without that neither reply could
    // be delivered.
    QTRY_COMPARE(connector.bodies.size(), 2);
    QCOMPARE(connector.bodies.value(0), QStringLiteral("async body"));
    QCOMPARE(connector.statusAtDelivery, 200);
    QVERIFY(connector.errors.isEmpty());
    // The second request is the put, whose token was empty. An empty token must leave the header
    // out, not send "Bearer" with nothing after it.
    QVERIFY(!m_server->requests().value(1).hasHeader("Authorization"));
}

void TestHttpCommunication::httpErrorStatus_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("reason");
    QTest::newRow("401") << 401 << "Unauthorized";
    QTest::newRow("404") << 404 << "Not Found";
    QTest::newRow("500") << 500 << "Internal Server Error";
    // Redirects are treated as an error status and are not followed; the test counts the requests
    // at the target to make sure.
    QTest::newRow("redirect") << 302 << "Found";
    QTest::newRow("201 is still success") << 201 << "Created";
}

void TestHttpCommunication::httpErrorStatus()
{
    QFETCH(int, status);
    QFETCH(QString, reason);
    FakeLmsServer::Reply reply = FakeLmsServer::Reply::withStatus(status, "error page");
    // Every row carries the Location header, though it only matters for 302. The base URL ends in
    // a slash, so the target is /elsewhere.
    reply.headers << qMakePair(QByteArray("Location"), m_server->baseUrl().toUtf8() + "elsewhere");
    m_server->setReply("/e", reply);
    // Integer division keeps the hundreds digit: 201 / 100 is 2 and counts as success, 302 / 100
    // is 3 and does not.
    const bool success = status / 100 == 2;

    HttpCommunication http;
    // An error status still returns its reason phrase, but the body of the error page is held
    // back: responseBody() is empty unless the status is a 2xx.
    QCOMPARE(http.post(url("e"), {}, QString(), nullptr, QString()), reason);
    QCOMPARE(http.statusCode(), status);
    QCOMPARE(http.responseBody(), success ? QStringLiteral("error page") : QString());

    RecordingConnector connector;
    connector.http().post(url("e"), {}, QString(), &connector, QString());
    // Waits for the sum, so a reply delivered on the wrong side ends the wait at once and the next
    // line reports it clearly.
    QTRY_COMPARE(connector.bodies.size() + connector.errors.size(), 1);
    QCOMPARE(connector.errors.size(), success ? 0 : 1);
    QCOMPARE(connector.statusAtDelivery, status);
    QCOMPARE(m_server->count("/elsewhere"), 0);
}

// The column is an int so that -1 can stand for a server that does not listen at all, which is not
// an action of the fake server.
void TestHttpCommunication::connectionFaults_data()
{
    QTest::addColumn<int>("action");
    QTest::newRow("closed without answer") << int(FakeLmsServer::Reply::Close);
    QTest::newRow("closed mid body") << int(FakeLmsServer::Reply::CloseMidBody);
    QTest::newRow("refused") << -1;
}

void TestHttpCommunication::connectionFaults()
{
    QFETCH(int, action);
    FakeLmsServer::Reply reply = FakeLmsServer::Reply::ok(QByteArray(4000, 'x'));
    // qMax keeps the -1 of the "refused" row out of the enum. The action chosen for that row does
    // not matter, because the server stops listening before the request.
    reply.action = FakeLmsServer::Reply::Action(qMax(action, 0));
    m_server->setReply("/f", reply);
    if (action < 0)
        m_server->stopListening();

    HttpCommunication http;
    // An empty status text is how a blocking caller sees that no complete reply came. This holds
    // for the row cut mid body too: the part that did arrive is not handed out.
    QCOMPARE(http.get(url("f"), QString(), QString()), QString());
    QCOMPARE(http.responseBody(), QString());
    QVERIFY(http.lastError() != QNetworkReply::NoError);

    RecordingConnector connector;
    connector.http().post(url("f"), {}, QString(), &connector, QString());
    QTRY_COMPARE(connector.errors.size(), 1);
    QVERIFY(connector.bodies.isEmpty());
}

// A server that accepts the request and then says nothing must not block the caller for ever. Both
// the blocking and the connector path have to end with TimeoutError once the 300 ms are over.
void TestHttpCommunication::stalledServerEndsAtTimeOut()
{
    m_server->setReply("/s", FakeLmsServer::Reply::of(FakeLmsServer::Reply::Stall));
    HttpCommunication http;
    http.setTimeoutMs(300);
    QCOMPARE(http.post(url("s"), {{"a", "1"}}, QString(), nullptr, QString()), QString());
    QCOMPARE(http.lastError(), QNetworkReply::TimeoutError);

    RecordingConnector connector;
    connector.http().setTimeoutMs(300);
    connector.http().post(url("s"), {}, QString(), &connector, QString());
    QTRY_COMPARE(connector.errors.size(), 1);
    QCOMPARE(connector.errors.value(0).first, QNetworkReply::TimeoutError);
}

// The setting is in seconds and timeoutMs() in milliseconds, so 7 becomes 7000. With no file, or
// with a negative value such as -3, the default of 60000 applies. Each temporary object sees the
// file as just written, so the value is not cached from one object to the next.
void TestHttpCommunication::timeOutComesFromConfig()
{
    QVERIFY(QDir(m_folder->path()).mkpath(QStringLiteral("Resources")));
    QCOMPARE(HttpCommunication().timeoutMs(), 60000);
    QVERIFY(m_folder->write(QStringLiteral("Resources/Config.xml"), "<Config LMS_ConnectionTimeOut=\"7\"/>"));
    QCOMPARE(HttpCommunication().timeoutMs(), 7000);
    QVERIFY(m_folder->write(QStringLiteral("Resources/Config.xml"), "<Config LMS_ConnectionTimeOut=\"-3\"/>"));
    QCOMPARE(HttpCommunication().timeoutMs(), 60000);
}

// Secrets sit in the query, the bearer token, the form fields and the server's error page. None of
// them may reach errorlog.txt, and the access token may not reach the message given to the
// connector either.
void TestHttpCommunication::errorLogHoldsNoToken()
{
    m_server->setReply("/api", FakeLmsServer::Reply::withStatus(500, "secret-in-page"));
    HttpCommunication http;
    http.get(url("api?access_token=S3CR3TT0K3N&x_a=KEYKEY"), QString(), QString());
    RecordingConnector connector;
    connector.http().put(url("api?access_token=S3CR3TT0K3N"), QStringLiteral("BEARERSECRET"), {{"p", "PWD"}},
                         QString(), &connector, QString());
    // The put is asynchronous, so its failure has to be delivered before the log is read;
    // otherwise its entry could be missing from the count.
    QTRY_COMPARE(connector.errors.size(), 1);
    QVERIFY(!connector.errors.value(0).second.contains("S3CR3TT0K3N"));
    // Qt's own error text quotes the full URL before "replied:". Finding that word shows the
    // message was kept and only the token taken out of it.
    QVERIFY(connector.errors.value(0).second.contains("replied:"));
    m_server->stopListening();
    http.get(url("api?access_token=S3CR3TT0K3N"), QString(), QString());

    const QByteArray log = m_folder->read(QStringLiteral("errorlog.txt"));
    // Three failures, three entries: the get answered 500, the put answered 500, and the get to a
    // server no longer listening. The count also shows that the secrets are not absent merely
    // because nothing was logged.
    QCOMPARE(log.count("HttpCommunication::RequestFinished: errorCode="), 3);
    QVERIFY(log.contains("/api"));
    for (const char *secret : {"S3CR3TT0K3N", "KEYKEY", "BEARERSECRET", "PWD", "secret-in-page"})
        QVERIFY2(!log.contains(secret), secret);
}

void TestHttpCommunication::headerCapture()
{
    FakeLmsServer::Reply reply = FakeLmsServer::Reply::ok("[]");
    reply.headers << qMakePair(QByteArray("Link"), QByteArray("<a>; rel=\"next\", <b>; rel=\"last\""));
    m_server->setReply("/h", reply);
    HttpCommunication http;
    // The last argument names a reply header to capture, matched without regard to case: "link"
    // finds "Link". The value is split at commas and the parts are not trimmed, so the second
    // keeps its leading space.
    http.get(url("h"), QString(), QStringLiteral("link"));
    QCOMPARE(http.headerValues(), QStringList({"<a>; rel=\"next\"", " <b>; rel=\"last\""}));
    http.get(url("h"), QString(), QStringLiteral("missing"));
    // A header that was asked for but not sent gives one empty string, whereas asking for none
    // gives an empty list. The values from the earlier request do not linger in either case.
    QCOMPARE(http.headerValues(), QStringList({QString()}));
    http.get(url("h"), QString(), QString());
    QVERIFY(http.headerValues().isEmpty());
}

void TestHttpCommunication::bodyCutAtNul()
{
    // The length is passed because a plain C string would end at the NUL: 6 bytes before it, the
    // NUL itself and 5 after it make 12.
    m_server->setReply("/n", FakeLmsServer::Reply::ok(QByteArray("before\0after", 12)));
    HttpCommunication http;
    http.get(url("n"), QString(), QString());
    QCOMPARE(http.responseBody(), QStringLiteral("before"));
}

// A blocking call runs an event loop, so a second one can start inside the first. Each object must
// then keep its own status and body.
void TestHttpCommunication::nestedBlockingCallsKeepTheirOwnStatus()
{
    FakeLmsServer::Reply slow = FakeLmsServer::Reply::ok("outer");
    // The delay leaves the outer call waiting when the timer fires at 50 ms, so the inner request
    // starts and runs within the outer call's loop.
    slow.delayMs = 300;
    m_server->setReply("/outer", slow);
    m_server->setReply("/inner", FakeLmsServer::Reply::withStatus(403, "no"));
    HttpCommunication inner;
    QString innerStatus;
    // The captures by reference hold because the lambda runs while the blocking outer call keeps
    // this function's locals alive. Had it not run, innerStatus would be empty and the comparison
    // below would fail.
    QTimer::singleShot(50, this, [&] { innerStatus = inner.post(url("inner"), {}, QString(), nullptr, QString()); });
    HttpCommunication outer;
    QCOMPARE(outer.post(url("outer"), {}, QString(), nullptr, QString()), QStringLiteral("OK"));
    QCOMPARE(outer.responseBody(), QStringLiteral("outer"));
    QCOMPARE(outer.statusCode(), 200);
    QCOMPARE(innerStatus, QStringLiteral("Forbidden"));
    QCOMPARE(inner.statusCode(), 403);
}

void TestHttpCommunication::tlsNeedsTrustedCertificate()
{
    if (!m_certsMade)
        QSKIP(qPrintable(m_certs.error()));
    FakeLmsServer tls;
    QVERIFY(tls.listenTls(m_certs.serverCert(), m_certs.serverKey()));
    tls.setReply("/t", FakeLmsServer::Reply::ok("secure"));
    const QString address = tls.baseUrl() + QStringLiteral("t");

    HttpCommunication untrusted;
    QCOMPARE(untrusted.post(address, {{"password", "pw"}}, QString(), nullptr, QString()), QString());
    QCOMPARE(untrusted.lastError(), QNetworkReply::SslHandshakeFailedError);
    // The handshake fails before any HTTP is sent, so the server counts no request and the
    // password has not left the client.
    QCOMPARE(tls.count("/t"), 0);

    // The CA is added to a copy of the defaults, which then becomes the default for the process.
    // That has to happen before the next HttpCommunication connects; cleanup undoes it.
    QSslConfiguration config = QSslConfiguration::defaultConfiguration();
    config.addCaCertificates(m_certs.caFile());
    QSslConfiguration::setDefaultConfiguration(config);
    HttpCommunication trusted;
    QCOMPARE(trusted.post(address, {{"password", "pw"}}, QString(), nullptr, QString()), QStringLiteral("OK"));
    QCOMPARE(trusted.responseBody(), QStringLiteral("secure"));

    // The added CA is still in place here, yet a certificate made for another host must be
    // refused, again before the request is sent.
    FakeLmsServer otherHost;
    QVERIFY(otherHost.listenTls(m_certs.wrongHostCert(), m_certs.wrongHostKey()));
    otherHost.setReply("/t", FakeLmsServer::Reply::ok("secure"));
    HttpCommunication wrongHost;
    QCOMPARE(wrongHost.post(otherHost.baseUrl() + QStringLiteral("t"), {}, QString(), nullptr, QString()), QString());
    QCOMPARE(otherHost.count("/t"), 0);
}

// Passes if nothing crashes: the reply comes back to a server whose client object is gone.
void TestHttpCommunication::connectorDeletedWhileRequestInFlight()
{
    FakeLmsServer::Reply slow = FakeLmsServer::Reply::ok("late");
    slow.delayMs = 100;
    m_server->setReply("/late", slow);
    auto *connector = new RecordingConnector;
    connector->http().post(url("late"), {}, QString(), connector, QString());
    // Waits until the server holds the request, so that the delete falls between sending and
    // answering. The 100 ms delay keeps that gap open.
    QTRY_COMPARE(m_server->pendingCount(), 1);
    delete connector;
    QTRY_COMPARE(m_server->pendingCount(), 0);
}

// An announced length can be judged from the header alone; an unannounced one can only be judged
// by counting the bytes as they arrive. Both ways must end in TooLarge.
void TestHttpCommunication::replyAboveCapRefused_data()
{
    QTest::addColumn<bool>("announced");
    QTest::newRow("length announced") << true;
    QTest::newRow("length not announced") << false;
}

void TestHttpCommunication::replyAboveCapRefused()
{
    // A hostile server: 100 MB of body, with or without a Content-Length.
    QFETCH(bool, announced);
    const qint64 size = 100 * 1024 * 1024;
    QTcpServer raw;
    QVERIFY(raw.listen(QHostAddress::LocalHost, 0));
    connect(&raw, &QTcpServer::newConnection, this, [&raw, announced, size] {
        QTcpSocket *socket = raw.nextPendingConnection();
        // Shared because feed is copied into two connections: a counter held by value would
        // restart in each copy, and the total would be wrong.
        auto written = std::make_shared<qint64>(0);
        // Fills the socket until about 4 MiB are waiting, then returns. Each bytesWritten signal
        // calls it again until 100 chunks of 1 MiB have been written, so the whole body is not
        // held in memory at once.
        auto feed = [socket, written, size] {
            // A megabyte at a time, so the client reads while it comes.
            while (*written < size && socket->bytesToWrite() < 4 * 1024 * 1024) {
                socket->write(QByteArray(1024 * 1024, '['));
                *written += 1024 * 1024;
            }
        };
        connect(socket, &QTcpSocket::readyRead, socket, [socket, announced, size, feed] {
            if (!socket->readAll().contains("\r\n\r\n") || socket->property("answered").toBool())
                return;
            // Marks the socket so that later data from the client does not cause a second header
            // to be sent in the middle of the body.
            socket->setProperty("answered", true);
            // Without a Content-Length the body lasts until the connection closes, which is why
            // Connection: close is announced.
            socket->write("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nConnection: close\r\n"
                          + (announced ? "Content-Length: " + QByteArray::number(size) + "\r\n" : QByteArray())
                          + "\r\n");
            feed();
        });
        // Nothing has been written before the header, so this cannot start the body ahead of it.
        connect(socket, &QTcpSocket::bytesWritten, socket, feed);
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    });
    HttpCommunication http;
    http.get(QStringLiteral("http://127.0.0.1:%1/big").arg(raw.serverPort()), QString(), QString());
    QCOMPARE(http.failure(), HttpCommunication::Failure::TooLarge);
    QVERIFY(http.responseBody().isEmpty());
    QVERIFY(http.lastErrorString().contains(QStringLiteral("64 MiB")));
    // The message gives the cap in MiB, calculated from the constant: the same 64 that the error
    // string above must contain.
    QCOMPARE(RecordingConnector::messageFor(http),
             LMSIntegrator::ErrorMessage_ReplyTooLarge.arg(HttpCommunication::kMaxReplyBytes / (1024 * 1024)));
}

void TestHttpCommunication::tricklingServerEndsByDeadline()
{
    // One byte every 100 ms never falls silent for the 1 s time-out; the
    // whole request still ends by its deadline (twice the time-out).
    LocalHttpServer trickle;
    LocalHttpServer::Reply reply;
    reply.body = QByteArray(1000, 'x');
    // At this pace the 1000 bytes would take 100 s. The silence between two bytes stays well under
    // the 1 s time-out, so only a limit on the whole request can end it.
    reply.trickleMs = 100;
    trickle.setReply("/slow", reply);
    HttpCommunication http;
    http.setTimeoutMs(1000);
    QElapsedTimer clock;
    clock.start();
    QCOMPARE(http.get(trickle.baseUrl() + QStringLiteral("/slow"), QString(), QString()), QString());
    QCOMPARE(http.lastError(), QNetworkReply::TimeoutError);
    QCOMPARE(http.failure(), HttpCommunication::Failure::TimedOut);
    // The deadline is due after 2 s. The bound of 20 s leaves room for a slow machine and is still
    // far below the 100 s of the full body.
    QVERIFY2(clock.elapsed() < 20000, qPrintable(QString::number(clock.elapsed())));
    QCOMPARE(RecordingConnector::messageFor(http), LMSIntegrator::ErrorMessage_TimedOut);
}

// Three requests mean two refusals and then the success; one means the first refusal was final. A
// POST is repeated only when the server refused it for its rate, since it was then not carried
// out.
void TestHttpCommunication::rateLimitedRequestSentAgain_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("header");
    QTest::addColumn<int>("requests"); // the server received
    QTest::addColumn<bool>("succeeded");
    QTest::newRow("get, Canvas rate limit") << "get" << 403 << QByteArray("X-Rate-Limit-Remaining: 0") << 3 << true;
    QTest::newRow("put, 503") << "put" << 503 << QByteArray() << 3 << true;
    QTest::newRow("put, 429") << "put" << 429 << QByteArray() << 3 << true;
    QTest::newRow("post, 429") << "post" << 429 << QByteArray() << 3 << true;
    QTest::newRow("post, Canvas rate limit") << "post" << 403 << QByteArray("X-Rate-Limit-Remaining: 0") << 3 << true;
    // A gateway failure may hide a create that went through.
    QTest::newRow("post after 502 is never sent twice") << "post" << 502 << QByteArray() << 1 << false;
    QTest::newRow("post after 503 is never sent twice") << "post" << 503 << QByteArray() << 1 << false;
    QTest::newRow("post after 504 is never sent twice") << "post" << 504 << QByteArray() << 1 << false;
    QTest::newRow("plain 403 is a refusal") << "get" << 403 << QByteArray() << 1 << false;
    QTest::newRow("500 is no passing failure") << "put" << 500 << QByteArray() << 1 << false;
}

void TestHttpCommunication::rateLimitedRequestSentAgain()
{
    QFETCH(QString, kind);
    QFETCH(int, status);
    QFETCH(QByteArray, header);
    QFETCH(int, requests);
    QFETCH(bool, succeeded);
    FakeLmsServer::Reply refused = FakeLmsServer::Reply::withStatus(status, "slow down");
    // Splits "Name: value" at the colon; the + 2 skips the colon and the blank after it, so the
    // value of the rate limit rows is "0".
    if (!header.isEmpty())
        refused.headers << qMakePair(header.left(header.indexOf(':')), header.mid(header.indexOf(':') + 2));
    // The replies are given out in order. A request that is not repeated meets only the first, and
    // the "done" behind it would show up a wrong resend as a success.
    m_server->setReplies("/r", {refused, refused, FakeLmsServer::Reply::ok("done")});

    RecordingConnector connector;
    // Shortens the usual pause between attempts so that the repeated rows finish quickly.
    connector.http().setRetryDelayMs(10);
    // The spy has to be connected before the request, because signals emitted earlier are not
    // recorded.
    QSignalSpy throttled(&connector.http(), &HttpCommunication::throttled);
    if (kind == "get") {
        // The blocking get comes back after the last attempt, so unlike the other branch it needs
        // no wait.
        connector.http().get(url("r"), QString(), QString());
    } else {
        // A value set without a comment: repeatable, as the connectors declare it.
        if (kind == "put")
            connector.http().setNextRepeatable();
        if (kind == "put")
            connector.http().put(url("r"), QString(), {}, QString(), &connector, QString());
        else
            connector.http().post(url("r"), {}, QString(), &connector, QString());
        QTRY_COMPARE(connector.bodies.size() + connector.errors.size(), 1);
        QCOMPARE(connector.bodies.size(), succeeded ? 1 : 0);
    }
    // When there is no resend the caller sees the status of the refusal itself, not a status made
    // up for the retry logic.
    QCOMPARE(connector.http().statusCode(), succeeded ? 200 : status);
    QCOMPARE(m_server->count("/r"), requests);
    // The signal comes once for each resend, not for each request: 3 requests give 2 signals, a
    // single request gives none.
    QCOMPARE(throttled.size(), requests - 1);
    QCOMPARE(connector.http().inFlight(), 0);
}

// Each row is a Retry-After value and the wait it should give in milliseconds. Zero means the time
// has already come, while -1 means the value could not be read. Callers have to keep the two
// apart.
void TestHttpCommunication::retryAfterValues_data()
{
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<qint64>("waitMs");
    // Asked at 08:49:37 on 6 November 1994.
    QTest::newRow("seconds") << QByteArray("8") << qint64(8000);
    // The date is 4 s after the 08:49:37 used as the present, hence 4000. The same moment follows
    // in the two older date forms that HTTP still allows.
    QTest::newRow("IMF-fixdate") << QByteArray("Sun, 06 Nov 1994 08:49:41 GMT") << qint64(4000);
    QTest::newRow("RFC 850") << QByteArray("Sunday, 06-Nov-94 08:49:41 GMT") << qint64(4000);
    QTest::newRow("asctime, day padded with a space") << QByteArray("Sun Nov  6 08:49:41 1994") << qint64(4000);
    QTest::newRow("asctime, next day") << QByteArray("Mon Nov  7 08:49:37 1994") << qint64(86400000);
    // Checks a wait across months: 15:10:23 left of 6 November is 54623 s, and the 55 days to the
    // new year are 4752000 s, together 4806623 s.
    QTest::newRow("IMF-fixdate, next year") << QByteArray("Sun, 01 Jan 1995 00:00:00 GMT")
                                            << qint64(4806623000LL);
    QTest::newRow("a date past") << QByteArray("Sun, 06 Nov 1994 08:40:00 GMT") << qint64(0);
    QTest::newRow("RFC 850, a date past") << QByteArray("Saturday, 05-Nov-94 08:49:41 GMT") << qint64(0);
    QTest::newRow("garbage") << QByteArray("soon") << qint64(-1);
    QTest::newRow("no such month") << QByteArray("Sun, 06 Nox 1994 08:49:41 GMT") << qint64(-1);
    // November has 30 days, so the form is right but the date does not exist.
    QTest::newRow("no such day") << QByteArray("Sun, 31 Nov 1994 08:49:41 GMT") << qint64(-1);
    QTest::newRow("negative seconds") << QByteArray("-5") << qint64(-1);
    QTest::newRow("a sign is no delay-seconds") << QByteArray("+5") << qint64(-1);
    QTest::newRow("seconds with a fraction") << QByteArray("5.0") << qint64(-1);
    // Longer than any pause, not unreadable (which would mean the usual pause).
    QTest::newRow("seconds beyond 64 bits") << QByteArray("99999999999999999999999") << qint64(1000000000);
    // A header sent twice reaches the reply joined with ", ".
    QTest::newRow("two delays") << QByteArray("5, 120") << qint64(120000);
    // The comma inside the date must not be taken for the one that joins two headers. The date is
    // 10 s ahead and the delay is 2 s, so the longer, 10000 ms, wins.
    QTest::newRow("a date, then a shorter delay") << QByteArray("Sun, 06 Nov 1994 08:49:47 GMT, 2") << qint64(10000);
    QTest::newRow("a delay, then a later RFC 850 date") << QByteArray("2, Sunday, 06-Nov-94 08:49:47 GMT")
                                                       << qint64(10000);
    // An unreadable part is passed over and does not spoil the readable one beside it.
    QTest::newRow("a delay and garbage") << QByteArray("3, soon") << qint64(3000);
    QTest::newRow("absent") << QByteArray() << qint64(-1);
}

void TestHttpCommunication::retryAfterValues()
{
    QFETCH(QByteArray, value);
    QFETCH(qint64, waitMs);
    // The present is passed in as an argument, so the results do not depend on the clock of the
    // machine.
    const QDateTime now(QDate(1994, 11, 6), QTime(8, 49, 37), Qt::UTC);
    QCOMPARE(HttpCommunication::retryAfterMs(value, now), waitMs);
}

// A request is sent again only at or after the time the server named. If that lies beyond the
// longest pause allowed, it is not repeated and the server counts one request.
void TestHttpCommunication::retryNeverBeforeTheTimeAsked_data()
{
    QTest::addColumn<QByteArray>("method");
    // Seconds, or "<form>+N": an HTTP date N s ahead (behind, with "-") in that form.
    QTest::addColumn<QByteArray>("retryAfter");
    QTest::addColumn<int>("requests");
    QTest::newRow("put, 1 s") << QByteArray("PUT") << QByteArray("1") << 2;
    QTest::newRow("post, 2 s") << QByteArray("POST") << QByteArray("2") << 2;
    QTest::newRow("put, IMF-fixdate") << QByteArray("PUT") << QByteArray("imf+3") << 2;
    QTest::newRow("put, RFC 850 date") << QByteArray("PUT") << QByteArray("rfc850+3") << 2;
    QTest::newRow("put, asctime date") << QByteArray("PUT") << QByteArray("asctime+3") << 2;
    // Nothing to wait for: sent again after the usual pause.
    QTest::newRow("put, a date past") << QByteArray("PUT") << QByteArray("imf-60") << 2;
    QTest::newRow("put, garbage") << QByteArray("PUT") << QByteArray("after lunch") << 2;
    // Sent within the longest pause it would come too early: not sent again.
    QTest::newRow("put, beyond the longest pause") << QByteArray("PUT") << QByteArray("120") << 1;
    QTest::newRow("put, a date beyond the longest pause") << QByteArray("PUT") << QByteArray("asctime+120") << 1;
    QTest::newRow("put, seconds beyond 64 bits") << QByteArray("PUT") << QByteArray("99999999999999999999") << 1;
    // Two Retry-After headers ("a|b"): the longer wait holds.
    QTest::newRow("put, two headers, the second beyond the longest pause") << QByteArray("PUT") << QByteArray("1|120")
                                                                           << 1;
}

void TestHttpCommunication::retryNeverBeforeTheTimeAsked()
{
    QFETCH(QByteArray, method);
    QFETCH(QByteArray, retryAfter);
    QFETCH(int, requests);
    QElapsedTimer clock;
    QList<qint64> arrivals;
    QDateTime notBefore;
    // Tells a date row from a plain one: "imf+3" gives 1, "imf-60" gives -1, and "120" or "after
    // lunch" gives 0. The position must be above 0 because a form name stands before the sign.
    const int sign = retryAfter.indexOf('+') > 0 ? 1 : retryAfter.indexOf('-') > 0 ? -1 : 0;
    auto count = std::make_shared<int>(0);
    m_server->route("/w", [&, count](const FakeLmsServer::Request &) {
        // Stamped first thing in the handler, so the gap between two stamps is the time from one
        // arrival to the next.
        arrivals << clock.nsecsElapsed();
        if ((*count)++ > 0)
            return FakeLmsServer::Reply::ok("done");
        FakeLmsServer::Reply refused = FakeLmsServer::Reply::withStatus(429, "slow down");
        QByteArray value = retryAfter;
        if (sign != 0) {
            const int at = retryAfter.indexOf(sign > 0 ? '+' : '-');
            const QByteArray form = retryAfter.left(at);
            // Whole seconds: the retry is due at the date, not N s from now.
            notBefore = QDateTime::currentDateTimeUtc().addSecs(sign * retryAfter.mid(at + 1).toInt());
            // HTTP dates carry whole seconds only. Dropping the milliseconds makes notBefore equal
            // to what is sent: at 12:00:00.900 with +3 it is 12:00:03.000, only 2.1 s ahead.
            notBefore = notBefore.addMSecs(-notBefore.time().msec());
            const QString pattern = form == "imf"      ? QStringLiteral("ddd, dd MMM yyyy HH:mm:ss 'GMT'")
                                    : form == "rfc850" ? QStringLiteral("dddd, dd-MMM-yy HH:mm:ss 'GMT'")
                                                       : QStringLiteral("ddd MMM d HH:mm:ss yyyy");
            // The C locale gives English day and month names on any machine, as HTTP dates
            // require. For asctime, the search from index 4 skips the blank after the weekday and
            // finds the one after the month, turning "Nov 6" into "Nov  6".
            value = QLocale::c().toString(notBefore, pattern).toLatin1();
            // asctime pads a one-digit day with a space.
            if (form == "asctime" && notBefore.date().day() < 10)
                value.replace(value.indexOf(' ', 4), 1, "  ");
        }
        // "1|120" gives two separate headers. A value without the bar stays whole and gives one.
        for (const QByteArray &one : value.split('|'))
            refused.headers << qMakePair(QByteArray("Retry-After"), one);
        return refused;
    });
    RecordingConnector connector;
    connector.http().setRetryDelayMs(10);
    clock.start();
    if (method == "PUT")
        connector.http().put(url("w"), QString(), {}, QString(), &connector, QString());
    else
        connector.http().post(url("w"), {}, QString(), &connector, QString());
    // The waits run to about 3 s, too near the usual 5 s limit of QTRY_COMPARE on a slow machine,
    // hence the longer one.
    QTRY_COMPARE_WITH_TIMEOUT(connector.bodies.size() + connector.errors.size(), 1, 10000);
    QCOMPARE(arrivals.size(), requests);
    if (requests == 1) {
        QCOMPARE(connector.http().statusCode(), 429);
        return;
    }
    QCOMPARE(connector.bodies, QStringList{"done"});
    const qint64 waitedMs = (arrivals.at(1) - arrivals.at(0)) / 1000000;
    if (sign > 0) {
        // Compares with the date that was sent, not with a duration, because the rule is that the
        // retry may not come before that moment.
        QVERIFY2(QDateTime::currentDateTimeUtc() >= notBefore, qPrintable(notBefore.toString(Qt::ISODateWithMs)));
        // Two seconds and not three, since cutting the milliseconds may shorten the wait by almost
        // one second.
        QVERIFY2(waitedMs >= 2000, qPrintable(QString::number(waitedMs)));
    } else if (sign < 0 || retryAfter.toInt() == 0) {
        // A date past or an unreadable value gives the usual pause, set to 10 ms above. toInt()
        // gives 0 for "after lunch", which brings that row here.
        QVERIFY2(waitedMs < 1000, qPrintable(QString::number(waitedMs)));
    } else {
        QVERIFY2(waitedMs >= retryAfter.toInt() * 1000, qPrintable(QString::number(waitedMs)));
    }
}

// The two flags are separate matters: whether the cancel comes before the refusal, and whether the
// server may have carried out the write. The second depends on the status alone: a 429 was turned
// away, a 502 or 504 may have been passed on.
void TestHttpCommunication::cancelDropsWaitingRetry_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<bool>("refusedAfterCancel");
    QTest::addColumn<bool>("mayHaveArrived"); // requestWritten() of the dropped request
    QTest::newRow("429, waiting to be sent again") << 429 << false << false;
    QTest::newRow("429, refused after the cancel") << 429 << true << false;
    // A gateway that gave up may have passed the write on.
    QTest::newRow("504, waiting to be sent again") << 504 << false << true;
    QTest::newRow("502, answered after the cancel") << 502 << true << true;
}

void TestHttpCommunication::cancelDropsWaitingRetry()
{
    // A write refused for a rate limit (or failed at a gateway) waits 30 s
    // to be sent again; a cancel meanwhile (or before the refusal came) ends
    // it at once, delivered to the connector, and it is not sent again.
    QFETCH(int, status);
    QFETCH(bool, refusedAfterCancel);
    QFETCH(bool, mayHaveArrived);
    FakeLmsServer::Reply refused = FakeLmsServer::Reply::withStatus(status, "slow down");
    refused.headers << qMakePair(QByteArray("Retry-After"), QByteArray("30"));
    // The 200 ms give the test time to cancel while the first put is still unanswered; with 0 the
    // refusal comes first and the put is waiting for its retry.
    refused.delayMs = refusedAfterCancel ? 200 : 0;
    m_server->setReplies("/d", {refused, FakeLmsServer::Reply::ok("done")});
    // Answered once the cancel is made, within the grace a write under way
    // has however slow the machine: not on a clock of the server's.
    FakeLmsServer::Reply held;
    held.action = FakeLmsServer::Reply::Stall;
    m_server->setReply("/u", held);
    RecordingConnector connector;
    // The tag and the repeatable mark apply to the put that follows, so both are set before it.
    connector.http().setNextTag(7);
    connector.http().setNextRepeatable();
    connector.http().put(url("d"), QString(), {}, QString(), &connector, QStringLiteral("score=7"));
    connector.http().put(url("u"), QString(), {}, QString(), &connector, QString());
    QTRY_COMPARE(m_server->count("/d"), 1);
    // Shows which case has been reached. Two pending means neither put is answered yet; one means
    // only the stalled "/u" is left and the refusal of "/d" has gone out.
    QTRY_COMPARE(m_server->pendingCount(), refusedAfterCancel ? 2 : 1);
    connector.setAbortRequested(true);
    // Answered after the cancel to show that a request already under way may still finish.
    m_server->answerStalled(FakeLmsServer::Reply::ok("late"));
    QVERIFY(connector.errors.isEmpty()); // delivered from the event loop, not from the cancel
    // Ended long before the retry was due.
    QTRY_COMPARE_WITH_TIMEOUT(connector.errors.size(), 1, 20000);
    // The wait above ends at 20 s, before the 30 s the server asked for, so getting here shows
    // that the cancel and not the retry timer ended the request.
    QCOMPARE(connector.errors.at(0).first, QNetworkReply::OperationCanceledError);
    QCOMPARE(connector.http().failure(), HttpCommunication::Failure::Dropped);
    QCOMPARE(connector.http().tag(), 7);
    // A dropped request reports status 0 and not that of its refusal; the tag still tells the
    // connector which request it was.
    QCOMPARE(connector.http().statusCode(), 0);
    QCOMPARE(connector.http().requestWritten(), mayHaveArrived);
    // The request under way is answered as usual.
    QTRY_COMPARE(connector.bodies, QStringList{"late"});
    QCOMPARE(connector.http().inFlight(), 0);
    // Leaves a little time for a stray resend to arrive before the final count.
    QTest::qWait(100);
    QCOMPARE(m_server->count("/d"), 1);
}

void TestHttpCommunication::failureMessagesSayWhatHappened()
{
    // A redirect names where it leads.
    FakeLmsServer::Reply moved = FakeLmsServer::Reply::withStatus(301, "", "Moved Permanently");
    moved.headers << qMakePair(QByteArray("Location"), QByteArray("https://lms.example/moodle/login"));
    m_server->setReply("/m", moved);
    HttpCommunication http;
    http.post(url("m"), {}, QString(), nullptr, QString());
    QCOMPARE(http.failure(), HttpCommunication::Failure::Redirect);
    // The text holds the target address, so a user can see that the configured address has moved.
    // The next check shows that the address was only reported and not visited.
    QCOMPARE(RecordingConnector::messageFor(http),
             LMSIntegrator::ErrorMessage_Redirected.arg("https://lms.example/moodle/login"));
    QCOMPARE(m_server->count("/moodle/login"), 0);

    // A refused certificate says so, and why; not that the server is unreachable.
    if (!m_certsMade)
        QSKIP(qPrintable(m_certs.error()));
    FakeLmsServer tls;
    QVERIFY(tls.listenTls(m_certs.serverCert(), m_certs.serverKey()));
    HttpCommunication untrusted;
    untrusted.get(tls.baseUrl() + QStringLiteral("t"), QString(), QString());
    QCOMPARE(untrusted.failure(), HttpCommunication::Failure::Certificate);
    // The problem text must not be empty, or the message built from it below would give no reason
    // and the comparison would still pass.
    QVERIFY(!untrusted.certificateProblem().isEmpty());
    const QString message = RecordingConnector::messageFor(untrusted);
    QCOMPARE(message, LMSIntegrator::ErrorMessage_CertificateRefused.arg(untrusted.certificateProblem()));
    QVERIFY(message != LMSIntegrator::ErrorMessage_NoReply);
}

void TestHttpCommunication::refusedRequestSignedAgain()
{
    // The refusal handler gets a 403's body and may name an address to try once instead.
    m_server->setReply("/old", FakeLmsServer::Reply::withStatus(403, "Timestamp out of range\r\n1234"));
    m_server->setReply("/new", FakeLmsServer::Reply::ok("fresh"));
    HttpCommunication http;
    QByteArray seenBody;
    // The handler receives the method, the address and the body of the refusal. The address it
    // returns is requested in place of the first one.
    http.setRefusalHandler([&](const QByteArray &method, const QString &, const QByteArray &body) {
        seenBody = method + ' ' + body;
        return url("new");
    });
    // The blocking call returns the outcome of the second request; the 403 before it does not
    // show. One hit on each path proves that there was a single further attempt.
    QCOMPARE(http.get(url("old"), QString(), QString()), QStringLiteral("OK"));
    QCOMPARE(http.responseBody(), QStringLiteral("fresh"));
    // A refused body is kept from responseBody(), but the handler gets it whole, line break
    // included, as it may need to read details from it.
    QCOMPARE(seenBody, QByteArray("GET Timestamp out of range\r\n1234"));
    QCOMPARE(m_server->count("/old"), 1);
    QCOMPARE(m_server->count("/new"), 1);
}

void TestHttpCommunication::gzipBodiesReadAsQtReadThem_data()
{
    const QByteArray json = "[{\"id\":\"S1\",\"name\":\"=Doe, Jane \\\"JD\\\"\"}]";
    const QByteArray member = HostileServer::gzipped(json);
    QByteArray damaged = member;
    // XOR with a non-zero value is certain to change the byte, and the middle of the member lies
    // in the compressed data, away from header and trailer.
    damaged[damaged.size() / 2] = char(damaged.at(damaged.size() / 2) ^ 0x55);
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QByteArray>("read"); // what the reply reads as; empty: refused
    QTest::addColumn<bool>("asQt"); // Qt's own decoding gives the same
    QTest::newRow("one member") << member << json << true;
    QTest::newRow("a line break after the member") << member + "\r\n" << json << true;
    QTest::newRow("zero padding after the member") << member + QByteArray(512, '\0') << json << true;
    QTest::newRow("text after the member") << member + "<!-- cached -->" << json << true;
    // The gzip format allows several members in a row, which decode to their contents joined. Qt's
    // decoding gives something else here, so the row is not compared with it.
    QTest::newRow("two members") << member + HostileServer::gzipped("[]") << json + "[]" << false;
    // A gzip member ends in an 8-byte trailer with checksum and length. Cutting 6 bytes leaves the
    // compressed data whole but the trailer incomplete, and that alone must be enough to refuse
    // the reply.
    QTest::newRow("cut short") << member.left(member.size() - 6) << QByteArray() << false;
    QTest::newRow("damaged") << damaged << QByteArray() << false;
    QTest::newRow("a second member cut short")
        << member + HostileServer::gzipped("[]").left(12) << QByteArray() << false;
}

void TestHttpCommunication::gzipBodiesReadAsQtReadThem()
{
    // A server that compresses though it was asked not to: the bytes after a
    // complete member that Qt's own decoding let pass still pass; a member
    // cut short or damaged is no reply, and says so.
    QFETCH(QByteArray, body);
    QFETCH(QByteArray, read);
    QFETCH(bool, asQt);
    FakeLmsServer::Reply reply = FakeLmsServer::Reply::ok(body);
    reply.contentType = "application/json";
    reply.headers << qMakePair(QByteArray("Content-Encoding"), QByteArray("gzip"));
    m_server->setReply("/z", reply);
    HttpCommunication http;
    http.get(url("z"), QString(), QString());
    // An empty expectation stands for a refused reply: a protocol error, no bytes at all and a
    // message of its own for the user, so partly decoded data cannot pass for a full answer.
    if (read.isEmpty()) {
        QCOMPARE(http.lastError(), QNetworkReply::ProtocolFailure);
        QVERIFY(http.responseBytes().isEmpty());
        QCOMPARE(RecordingConnector::messageFor(http), LMSIntegrator::ErrorMessage_UnreadableReply);
    } else {
        QCOMPARE(http.lastError(), QNetworkReply::NoError);
        QCOMPARE(http.responseBytes(), read);
    }
    if (!asQt)
        return;
    // Qt decodes a reply itself when it asked for the compression.
    QNetworkAccessManager manager;
    QNetworkReply *own = manager.get(QNetworkRequest(QUrl(url("z"))));
    QTRY_VERIFY(own->isFinished());
    QCOMPARE(own->error(), QNetworkReply::NoError);
    QCOMPARE(own->readAll(), read);
    delete own;
}

// The guiless main creates a QCoreApplication, whose event loop the sockets and timers need,
// without requiring a display. The moc output is included below it because the Q_OBJECT class is
// defined in a source file and not in a header.
QTEST_GUILESS_MAIN(TestHttpCommunication)
#include "tst_httpcommunication.moc"
