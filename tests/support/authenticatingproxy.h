#pragma once

#include <QByteArray>
#include <QHash>
#include <QObject>

class QTcpServer;
class QTcpSocket;

// An HTTP forward proxy on 127.0.0.1 (a free port) for plain-HTTP requests,
// which asks for Basic credentials as company proxies do: a request without
// the right Proxy-Authorization is answered 407 (connection kept open) and not
// passed on; one with them goes to the local server at targetPort, whatever
// host it names, and the server's answer comes back. Main thread.
class AuthenticatingProxy : public QObject
{
    Q_OBJECT
public:
    AuthenticatingProxy(quint16 targetPort, const QByteArray &user, const QByteArray &password,
                        QObject *parent = nullptr);

    bool listen();
    quint16 port() const;

    // Requests answered 407, and requests passed on.
    int challenges = 0;
    int forwarded = 0;

private:
    void onReadyRead(QTcpSocket *client);
    void forward(QTcpSocket *client, QByteArray head, const QByteArray &body);

    QTcpServer *m_server;
    quint16 m_targetPort;
    QByteArray m_expected;
    QHash<QTcpSocket *, QByteArray> m_buffers;
};
