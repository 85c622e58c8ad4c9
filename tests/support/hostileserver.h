#pragma once

#include <QByteArray>
#include <QHash>
#include <QMutex>
#include <QString>
#include <QThread>

#include <atomic>
#include <functional>

// A TLS server on 127.0.0.1 for hostile replies too large to be held: each
// body is made piece by piece as the socket drains, on a thread of its own, so
// it sends as fast as the client's network thread takes it, whatever the
// interface thread is doing. Each path (without its query) answers with a
// reply made for the request's target. Routes are set before start().
class HostileServer : public QThread
{
public:
    struct Reply
    {
        QByteArray head = "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\n"; // headers, no blank line
        // Sent as chunks of "Transfer-Encoding: chunked" instead of with a length.
        bool chunked = false;
        qint64 contentLength = -1; // with chunked false: -1 sends none
        // The next piece of the body, empty once it is over (never, for an endless one).
        std::function<QByteArray()> next;
        // Above 0: one piece each this many milliseconds (a slow link), not as fast as taken.
        int pieceIntervalMs = 0;
    };
    using Route = std::function<Reply(const QByteArray &target)>;

    // Plain HTTP without a certificate.
    HostileServer(const QString &certificateFile, const QString &keyFile);
    ~HostileServer() override;

    void setRoute(const QByteArray &path, Route route) { m_routes.insert(path, std::move(route)); }
    // Listens and serves until destroyed; false when it cannot listen.
    bool begin();
    QString baseUrl() const;
    // Body bytes sent over every connection so far.
    qint64 bodyBytesSent() const { return m_sent; }

    // A gzip body that inflates to gibibytes zeros: the same deflate block for
    // each mebibyte, made once. Its compressed size is known up front.
    static Reply gzipBomb(qint64 inflatedMebibytes);
    // The whole body of a small one, for servers that send a body at once.
    static QByteArray gzipBombBytes(qint64 inflatedMebibytes);
    // body in one piece, with its length; without it, the close ends it.
    static Reply whole(const QByteArray &body, bool withLength = true);
    // data as one gzip member, as a server sends a compressed body.
    static QByteArray gzipped(const QByteArray &data);
    // data deflated in the wrapping zlib's windowBits names: 15 + 16 gzip,
    // 15 zlib, -15 none.
    static QByteArray deflated(const QByteArray &data, int windowBits);
    // A body of that many bytes (or never ending, with -1) of a JSON array's
    // items, as fast as it is taken.
    static Reply chunkedJson(qint64 bytes);

protected:
    void run() override;

private:
    QString m_certificate;
    QString m_key;
    QHash<QByteArray, Route> m_routes;
    std::atomic<int> m_port{0};
    std::atomic<bool> m_failed{false};
    std::atomic<qint64> m_sent{0};
    friend class HostileConnection;
};
