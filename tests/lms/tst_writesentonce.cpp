#include "lms/httpcommunication.h"
#include "recordingconnector.h"

#include <QTcpServer>
#include <QTcpSocket>
#include <QtTest>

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

} // namespace

// Qt's HTTP/1.1 channel sends a request again by itself when the connection
// closes before any byte of the answer: a write must reach the server once.
class TestWriteSentOnce : public QObject
{
    Q_OBJECT
private slots:
    void closedWithoutAnswerArrivesOnce_data();
    void closedWithoutAnswerArrivesOnce();
    void keptConnectionClosedWhileIdleStillCarriesTheNextWrite();
};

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

QTEST_MAIN(TestWriteSentOnce)
#include "tst_writesentonce.moc"
