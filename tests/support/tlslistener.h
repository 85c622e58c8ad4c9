/*
 * Takes each connection a QTcpServer accepts and queues it as a plain socket or as the server side
 * of a TLS one, depending on a flag read at that moment. The flag, certificate and key must
 * therefore be set before a client connects; changing them affects later connections only. The
 * sockets are children of the listener and die with it at the latest.
 */
#pragma once

#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslSocket>
#include <QTcpServer>
#include <QTcpSocket>

// Hands out plain or TLS sockets for the accepted connections of a local test server.
class TlsListener : public QTcpServer
{
public:
    explicit TlsListener(QObject *parent) : QTcpServer(parent) {}

    bool tls = false;
    QSslCertificate certificate;
    QSslKey key;

protected:
    void incomingConnection(qintptr descriptor) override
    {
        if (!tls) {
            auto *socket = new QTcpSocket(this);
            socket->setSocketDescriptor(descriptor);
            addPendingConnection(socket);
            return;
        }
        auto *socket = new QSslSocket(this);
        if (!socket->setSocketDescriptor(descriptor)) {
            delete socket;
            return;
        }
        QSslConfiguration config = QSslConfiguration::defaultConfiguration();
        config.setLocalCertificate(certificate);
        config.setPrivateKey(key);
        // The client is not asked for a certificate of its own.
        config.setPeerVerifyMode(QSslSocket::VerifyNone);
        socket->setSslConfiguration(config);
        // A client that refuses the certificate just goes away.
        connect(socket, QOverload<const QList<QSslError> &>::of(&QSslSocket::sslErrors), socket,
                [socket](const QList<QSslError> &) { socket->abort(); });
        connect(socket, &QAbstractSocket::errorOccurred, socket, [socket](QAbstractSocket::SocketError error) {
            if (error == QAbstractSocket::SslHandshakeFailedError)
                socket->abort();
        });
        // Queued before the handshake has run, so whoever takes the socket may still find it
        // unencrypted.
        addPendingConnection(socket);
        socket->startServerEncryption();
    }
};
