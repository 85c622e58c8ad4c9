/*
 * Answers HTTP requests over loopback with replies chosen by path, and records what was asked. A
 * new connection's bytes gather in a buffer per socket until the blank line that ends the headers;
 * the request is then parsed, recorded and announced, and matched to a handler or a set reply. The
 * reply goes out at once, or its socket waits in the held list until release() answers it. Call
 * useTls() before baseUrl(), since the scheme in the URL follows the listener's current state.
 */
#include "support/localhttpserver.h"
#include "support/tlslistener.h"

#include <QFile>
#include <QHostAddress>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslSocket>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <memory>

class LocalHttpServer::Listener : public TlsListener
{
public:
    using TlsListener::TlsListener;
};

LocalHttpServer::LocalHttpServer(QObject *parent) : QObject(parent), server(new Listener(this))
{
    // Port 0 lets the system pick a free port, which port() then reports. A failure to listen
    // shows only through isListening().
    server->listen(QHostAddress::LocalHost, 0);
    connect(server, &QTcpServer::newConnection, this, &LocalHttpServer::onConnection);
}

LocalHttpServer::~LocalHttpServer() = default;

bool LocalHttpServer::isListening() const
{
    return server->isListening();
}

quint16 LocalHttpServer::port() const
{
    return server->serverPort();
}

QString LocalHttpServer::baseUrl() const
{
    return QStringLiteral("%1://127.0.0.1:%2").arg(server->tls ? QStringLiteral("https") : QStringLiteral("http")).arg(port());
}

bool LocalHttpServer::useTls(const QString &certificateFile, const QString &keyFile)
{
    QFile cert(certificateFile);
    QFile key(keyFile);
    if (!cert.open(QIODevice::ReadOnly) || !key.open(QIODevice::ReadOnly))
        return false;
    server->certificate = QSslCertificate(&cert, QSsl::Pem);
    // The key is read as RSA, so a PEM key of another algorithm comes out null. The call then
    // returns false and leaves TLS off.
    server->key = QSslKey(&key, QSsl::Rsa, QSsl::Pem);
    server->tls = !server->certificate.isNull() && !server->key.isNull();
    return server->tls;
}

void LocalHttpServer::setReply(const QByteArray &path, const Reply &reply)
{
    replies.insert(path, reply);
}

void LocalHttpServer::setHandler(const QByteArray &path, Handler handler)
{
    handlers.insert(path, std::move(handler));
}

void LocalHttpServer::setReply(const QByteArray &path, int status, const QByteArray &body)
{
    Reply reply;
    reply.status = status;
    reply.body = body;
    setReply(path, reply);
}

int LocalHttpServer::requestCount(const QByteArray &path) const
{
    int count = 0;
    for (const Request &request : received)
        count += request.path == path ? 1 : 0;
    return count;
}

int LocalHttpServer::heldCount(const QByteArray &path) const
{
    int count = 0;
    // A held socket that has since been deleted leaves a null pointer in the list, so only clients
    // still there are counted.
    for (const auto &entry : held)
        count += entry.first == path && entry.second ? 1 : 0;
    return count;
}

void LocalHttpServer::release(const QByteArray &path)
{
    Reply reply = replies.value(path);
    reply.hold = false;
    // The index moves on only past an entry that stays, because takeAt() shifts the rest down.
    // With /a, /b, /a held, releasing /a takes index 0, steps over /b, then takes index 1.
    for (int i = 0; i < held.size();) {
        if (held.at(i).first != path) {
            ++i;
            continue;
        }
        QPointer<QTcpSocket> socket = held.takeAt(i).second;
        if (socket)
            answer(socket, reply);
    }
}

void LocalHttpServer::onConnection()
{
    while (QTcpSocket *socket = server->nextPendingConnection()) {
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { onReadyRead(socket); });
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        // The pointer serves only as a key here. Dropping the entry keeps a later socket at the
        // same address from inheriting old bytes.
        connect(socket, &QObject::destroyed, this, [this, socket] { buffers.remove(socket); });
    }
}

void LocalHttpServer::onReadyRead(QTcpSocket *socket)
{
    QByteArray &buffer = buffers[socket];
    buffer += socket->readAll();
    // A TLS handshake record where a request line should be.
    if (!server->tls && buffer.startsWith('\x16')) {
        buffer.clear();
        answer(socket, Reply{400, QByteArray("plain HTTP here"), false, false, {}});
        return;
    }
    const int end = buffer.indexOf("\r\n\r\n");
    if (end < 0)
        return;
    // Splitting at the line feed leaves a carriage return on each line, which trimmed() takes off
    // below.
    const QList<QByteArray> lines = buffer.left(end).split('\n');
    buffer.clear();
    Request request;
    // value() gives an empty array for a missing part, so a malformed line cannot index out of
    // range. "GET /a?x=1 HTTP/1.1" gives the target "/a?x=1" and the path "/a".
    const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
    request.method = first.value(0);
    request.target = first.value(1);
    const int query = request.target.indexOf('?');
    request.path = query < 0 ? request.target : request.target.left(query);
    for (int i = 1; i < lines.size(); ++i) {
        const int colon = lines.at(i).indexOf(':');
        if (colon > 0)
            request.headers.insert(lines.at(i).left(colon).trimmed().toLower(),
                                   lines.at(i).mid(colon + 1).trimmed());
    }
    received << request;
    // Emitted before the reply is looked up, so a directly connected slot can still set the reply
    // to this request.
    emit requestReceived(request.path);

    if (!replies.contains(request.path) && !handlers.contains(request.path)) {
        answer(socket, Reply{404, QByteArray("not found"), false, false, {}});
        return;
    }
    const Reply reply = handlers.contains(request.path) ? handlers.value(request.path)(request)
                                                        : replies.value(request.path);
    if (reply.hold) {
        held << qMakePair(request.path, QPointer<QTcpSocket>(socket));
        return;
    }
    answer(socket, reply);
}

void LocalHttpServer::answer(QTcpSocket *socket, const Reply &reply)
{
    QByteArray head = "HTTP/1.1 " + QByteArray::number(reply.status)
                      + (reply.status / 100 == 2 ? " OK" : " Error") + "\r\n";
    head += "Content-Type: text/plain\r\n";
    if (!reply.omitLength)
        head += "Content-Length: " + QByteArray::number(reply.body.size()) + "\r\n";
    for (const auto &header : reply.headers)
        head += header.first + ": " + header.second + "\r\n";
    head += "Connection: close\r\n\r\n";
    socket->write(head);
    if (reply.closeMidBody) {
        socket->write(reply.body.left(reply.body.size() / 2));
        socket->flush();
        socket->disconnectFromHost();
        return;
    }
    if (reply.trickleMs > 0) {
        // As a child of the socket, the timer ends with it when the client leaves early.
        auto *timer = new QTimer(socket);
        auto sent = std::make_shared<int>(0);
        const QByteArray body = reply.body;
        connect(timer, &QTimer::timeout, socket, [socket, timer, sent, body] {
            // The close takes a tick of its own: 3 bytes at 10 ms go out at about 10, 20 and 30
            // ms, and the connection closes at about 40.
            if (*sent >= body.size()) {
                timer->stop();
                socket->disconnectFromHost();
                return;
            }
            socket->write(body.mid((*sent)++, 1));
        });
        timer->start(reply.trickleMs);
        return;
    }
    socket->write(reply.body);
    // Qt sends what is still queued before it closes, so the body is not cut off.
    socket->disconnectFromHost();
}
