#pragma once

#include "platform/iwebbrowser.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QTcpSocket>
#include <QTimer>
#include <QUrl>
#include <QUrlQuery>

// Stands in for the user's browser at a Desire2Learn sign-in: instead of
// showing the LMS's page it does what the LMS's redirect does, requesting the
// callback address named in x_target (on 127.0.0.1) once the event loop turns.
// Each entry of `requests` goes on a connection of its own, in order; "%PORT%"
// in it becomes the callback port. What each connection got back is kept.
class CallbackBrowser : public QObject, public IWebBrowser
{
    Q_OBJECT
public:
    explicit CallbackBrowser(QObject *parent = nullptr) : QObject(parent) {}

    static QByteArray callback(const QByteArray &query)
    {
        return "GET /secret?" + query + " HTTP/1.1\r\nHost: localhost:%PORT%\r\nAccept: text/html\r\n\r\n";
    }

    bool openUrl(const QUrl &url) override
    {
        opened << url;
        if (!opens)
            return false;
        QTimer::singleShot(0, this, [this, url] { follow(url); });
        return true;
    }

    // The callback port named by a sign-in address.
    static quint16 callbackPort(const QUrl &signInUrl)
    {
        return quint16(QUrl(QUrlQuery(signInUrl).queryItemValue(QStringLiteral("x_target"), QUrl::FullyDecoded))
                           .port());
    }

    QList<QByteArray> requests{callback("x_a=3917&x_b=uK-9xq_Lm3Zt7Rw2&x_c=https%3A%2F%2Flms.example%2F")};
    bool opens = true;
    QList<QUrl> opened;
    QList<QByteArray> replies;
    int connectFailures = 0;

private:
    void follow(const QUrl &url)
    {
        const quint16 port = callbackPort(url);
        for (int i = 0; i < requests.size(); ++i) {
            replies << QByteArray();
            auto *socket = new QTcpSocket(this);
            connect(socket, &QTcpSocket::readyRead, this, [this, socket, i] { replies[i] += socket->readAll(); });
            connect(socket, &QTcpSocket::errorOccurred, this, [this](QAbstractSocket::SocketError error) {
                if (error == QAbstractSocket::ConnectionRefusedError)
                    ++connectFailures;
            });
            socket->connectToHost(QStringLiteral("127.0.0.1"), port);
            QByteArray request = requests.at(i);
            request.replace("%PORT%", QByteArray::number(port));
            socket->write(request);
        }
    }
};
