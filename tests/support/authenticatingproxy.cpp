#include "support/authenticatingproxy.h"

#include <QHostAddress>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrl>

AuthenticatingProxy::AuthenticatingProxy(quint16 targetPort, const QByteArray &user, const QByteArray &password,
                                         QObject *parent)
    : QObject(parent), m_server(new QTcpServer(this)), m_targetPort(targetPort),
      m_expected("Basic " + (user + ':' + password).toBase64())
{
    connect(m_server, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket *client = m_server->nextPendingConnection()) {
            connect(client, &QTcpSocket::readyRead, this, [this, client] { onReadyRead(client); });
            connect(client, &QTcpSocket::disconnected, client, &QObject::deleteLater);
            connect(client, &QObject::destroyed, this, [this, client] { m_buffers.remove(client); });
        }
    });
}

bool AuthenticatingProxy::listen()
{
    return m_server->listen(QHostAddress::LocalHost, 0);
}

quint16 AuthenticatingProxy::port() const
{
    return m_server->serverPort();
}

void AuthenticatingProxy::onReadyRead(QTcpSocket *client)
{
    QByteArray &buffer = m_buffers[client];
    buffer += client->readAll();
    for (;;) {
        const int end = buffer.indexOf("\r\n\r\n");
        if (end < 0)
            return;
        const QByteArray head = buffer.left(end);
        int length = 0;
        QByteArray authorization;
        for (const QByteArray &line : head.split('\n')) {
            const int colon = line.indexOf(':');
            const QByteArray name = line.left(colon).trimmed().toLower();
            if (name == "content-length")
                length = line.mid(colon + 1).trimmed().toInt();
            else if (name == "proxy-authorization")
                authorization = line.mid(colon + 1).trimmed();
        }
        if (buffer.size() < end + 4 + length)
            return;
        const QByteArray body = buffer.mid(end + 4, length);
        buffer.remove(0, end + 4 + length);
        if (authorization != m_expected) {
            ++challenges;
            client->write("HTTP/1.1 407 Proxy Authentication Required\r\n"
                          "Proxy-Authenticate: Basic realm=\"tallyvox test proxy\"\r\n"
                          "Content-Length: 0\r\nConnection: keep-alive\r\n\r\n");
            continue;
        }
        ++forwarded;
        forward(client, head, body);
    }
}

void AuthenticatingProxy::forward(QTcpSocket *client, QByteArray head, const QByteArray &body)
{
    // "POST http://host/path HTTP/1.1" to "POST /path HTTP/1.1", without the proxy's own headers.
    QList<QByteArray> lines = head.split('\n');
    QList<QByteArray> first = lines.value(0).trimmed().split(' ');
    const QUrl target(QString::fromLatin1(first.value(1)));
    first[1] = target.toEncoded(QUrl::RemoveScheme | QUrl::RemoveAuthority);
    QByteArray request = first.join(' ') + "\r\n";
    for (int i = 1; i < lines.size(); ++i) {
        const QByteArray name = lines.at(i).left(lines.at(i).indexOf(':')).trimmed().toLower();
        if (name != "proxy-authorization" && name != "proxy-connection" && name != "connection")
            request += lines.at(i).trimmed() + "\r\n";
    }
    request += "Connection: close\r\n\r\n" + body;
    auto *upstream = new QTcpSocket(this);
    auto *answer = new QByteArray;
    QPointer<QTcpSocket> guarded(client);
    connect(upstream, &QTcpSocket::connected, upstream, [upstream, request] { upstream->write(request); });
    connect(upstream, &QTcpSocket::readyRead, upstream, [upstream, answer] { *answer += upstream->readAll(); });
    connect(upstream, &QTcpSocket::disconnected, this, [upstream, answer, guarded] {
        *answer += upstream->readAll();
        // The server's answer says "Connection: close": so does the proxy.
        if (guarded) {
            guarded->write(*answer);
            guarded->disconnectFromHost();
        }
        delete answer;
        upstream->deleteLater();
    });
    upstream->connectToHost(QHostAddress::LocalHost, m_targetPort);
}
