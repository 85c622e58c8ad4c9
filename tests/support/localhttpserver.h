#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

class QTcpServer;
class QTcpSocket;

// A small HTTP/1.1 server on 127.0.0.1 (a free port) for tests of HTTP
// clients, plain or over TLS with a test certificate: each path (without its query) answers a set reply, once per
// request, then closes the connection. A reply can break off in the middle
// of its body or be held back until released. A plain server answers a TLS
// client as a web server does: 400, then it closes. Main thread; serves through
// the event loop.
class LocalHttpServer : public QObject
{
    Q_OBJECT
public:
    struct Reply
    {
        int status = 200;
        QByteArray body;
        // Sends the headers (with the full length) and half of the body, then
        // closes the connection.
        bool closeMidBody = false;
        // Answers only when released.
        bool hold = false;
        // Further headers ("Location", ...), sent after the usual ones.
        QList<QPair<QByteArray, QByteArray>> headers{};
        // Above 0: sends the body one byte at a time, one every trickleMs
        // (a slow or hostile server that never falls silent).
        int trickleMs = 0;
        // No Content-Length header: the end of the body is the connection's.
        bool omitLength = false;
    };
    struct Request
    {
        QByteArray method;
        QByteArray target; // path and query
        QByteArray path;
        QHash<QByteArray, QByteArray> headers; // names in lower case
    };

    explicit LocalHttpServer(QObject *parent = nullptr);
    ~LocalHttpServer() override;

    bool isListening() const;
    quint16 port() const;
    // "http://127.0.0.1:<port>", or "https://..." once TLS is on.
    QString baseUrl() const;
    // Later connections speak TLS with this certificate and key (PEM files);
    // false when either cannot be read.
    bool useTls(const QString &certificateFile, const QString &keyFile);

    // Paths without a reply answer 404.
    void setReply(const QByteArray &path, const Reply &reply);
    // A reply made for each request of the path (by its query, say); wins
    // over a set reply.
    using Handler = std::function<Reply(const Request &)>;
    void setHandler(const QByteArray &path, Handler handler);
    void setReply(const QByteArray &path, int status, const QByteArray &body);
    // Answers the held requests of that path, in order of arrival, with the
    // reply set now.
    void release(const QByteArray &path);
    int heldCount(const QByteArray &path) const;

    QList<Request> requests() const { return received; }
    // Requests whose path is this one.
    int requestCount(const QByteArray &path) const;

signals:
    void requestReceived(const QByteArray &path);

private:
    void onConnection();
    void onReadyRead(QTcpSocket *socket);
    void answer(QTcpSocket *socket, const Reply &reply);

    class Listener;
    Listener *server;
    QHash<QByteArray, Reply> replies;
    QHash<QByteArray, Handler> handlers;
    QHash<QTcpSocket *, QByteArray> buffers;
    QList<QPair<QByteArray, QPointer<QTcpSocket>>> held;
    QList<Request> received;
};
