/*
 * Runs an HTTP or HTTPS server on its own thread and answers with bodies that strain a client's
 * limits: highly compressed, endless or slowly sent. begin() starts the thread and waits until
 * run() has set a port or a failure; the event loop then makes one HostileConnection per accepted
 * socket. A connection finds its route by path, asks the handler for a Reply and draws pieces from
 * Reply::next until one is empty. The static builders keep a reply's position in shared pointers,
 * so copies of a reply share it and a new download needs a newly built one.
 */
#include "support/hostileserver.h"

#include "support/tlslistener.h"

#include <QEventLoop>
#include <QFile>
#include <QSemaphore>
#include <QSslSocket>
#include <QTimer>

#include <zlib.h>

#include <memory>

namespace {

// Keeps the socket's queue short, so the server's memory stays small.
constexpr qint64 kQueuedBytes = 8 << 20;

} // namespace

// One accepted connection: reads a request, then sends its reply as the socket drains.
class HostileConnection : public QObject
{
public:
    // The connection is a child of its socket, so the deleteLater() on disconnect frees both. Over
    // TLS, encrypted bytes can still be queued after bytesWritten, so their draining has to drive
    // pump() too.
    HostileConnection(QTcpSocket *socket, HostileServer *server) : QObject(socket), m_socket(socket), m_server(server)
    {
        connect(socket, &QIODevice::readyRead, this, [this] { readRequest(); });
        connect(socket, &QIODevice::bytesWritten, this, [this] { pump(); });
        if (auto *tls = qobject_cast<QSslSocket *>(socket))
            connect(tls, &QSslSocket::encryptedBytesWritten, this, [this] { pump(); });
        connect(socket, &QAbstractSocket::disconnected, socket, &QObject::deleteLater);
    }

private:
    void readRequest()
    {
        // One request is answered per connection; whatever arrives after that is ignored.
        if (m_sending)
            return;
        // A request can arrive in several parts, so they are gathered until the blank line that
        // ends the headers.
        m_request += m_socket->readAll();
        const int end = m_request.indexOf("\r\n\r\n");
        if (end < 0)
            return;
        // A write's body is read whole before the answer: closing on unread
        // bytes would reset the connection under the answer.
        const int lengthAt = m_request.toLower().indexOf("\r\ncontent-length:");
        // A match past the end of the headers belongs to the body and does not count.
        if (lengthAt >= 0 && lengthAt < end) {
            const int lineEnd = m_request.indexOf("\r\n", lengthAt + 2);
            // The 17 is the length of the search text, with its leading line break. With the
            // headers ending at 120 and a length of 10, the answer waits for 134 bytes: 120, the 4
            // of the blank line and the body.
            const int length = m_request.mid(lengthAt + 17, lineEnd - lengthAt - 17).trimmed().toInt();
            if (m_request.size() < end + 4 + length)
                return;
        }
        const QList<QByteArray> first = m_request.left(m_request.indexOf("\r\n")).split(' ');
        const QByteArray target = first.value(1);
        // Routes are matched without the query, but the handler gets the full target: "/a?page=2"
        // looks up "/a" and passes "/a?page=2".
        const QByteArray path = target.left(target.indexOf('?') < 0 ? target.size() : target.indexOf('?'));
        m_sending = true;
        auto route = m_server->m_routes.constFind(path);
        if (route == m_server->m_routes.constEnd()) {
            m_socket->write("HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
            m_socket->disconnectFromHost();
            return;
        }
        // The handler runs on the server's thread, not on the one that set up the route.
        m_reply = route.value()(target);
        QByteArray head = m_reply.head;
        // Chunked framing wins over a length. With neither, no header tells the size and the body
        // ends where the connection closes.
        if (m_reply.chunked)
            head += "Transfer-Encoding: chunked\r\n";
        else if (m_reply.contentLength >= 0)
            head += "Content-Length: " + QByteArray::number(m_reply.contentLength) + "\r\n";
        head += "Connection: close\r\n\r\n";
        m_socket->write(head);
        // Counts as a timed call, since a paced reply would otherwise never send its first piece.
        pump(true);
    }

    void pump(bool timed = false)
    {
        // For a paced reply, calls from drained bytes are ignored, so the interval alone sets the
        // speed.
        if (!m_sending || m_done || (m_reply.pieceIntervalMs > 0 && !timed))
            return;
        auto *tls = qobject_cast<QSslSocket *>(m_socket);
        // Over TLS, data waits both as plain text and encrypted, so both are counted. The queue
        // can pass the limit by one piece; sending resumes when a drain signal calls pump() again.
        while (m_socket->bytesToWrite() + (tls ? tls->encryptedBytesToWrite() : 0) < kQueuedBytes) {
            const QByteArray piece = m_reply.next();
            if (piece.isEmpty()) {
                m_done = true;
                // The zero-size chunk ends the body. This is also why an empty piece cannot be
                // sent as data.
                if (m_reply.chunked)
                    m_socket->write("0\r\n\r\n");
                // Qt closes the socket once the queued bytes are written, so the end of the body
                // is not lost.
                m_socket->disconnectFromHost();
                return;
            }
            // Counts body bytes as they are queued, without headers or chunk framing.
            m_server->m_sent += piece.size();
            if (m_reply.chunked)
                m_socket->write(QByteArray::number(piece.size(), 16) + "\r\n" + piece + "\r\n");
            else
                m_socket->write(piece);
            if (m_reply.pieceIntervalMs > 0) {
                QTimer::singleShot(m_reply.pieceIntervalMs, this, [this] { pump(true); });
                return;
            }
        }
    }

    QTcpSocket *m_socket;
    HostileServer *m_server;
    QByteArray m_request;
    HostileServer::Reply m_reply;
    bool m_sending = false;
    bool m_done = false;
};

HostileServer::HostileServer(const QString &certificateFile, const QString &keyFile)
    : m_certificate(certificateFile), m_key(keyFile)
{
}

HostileServer::~HostileServer()
{
    // Ends the event loop and waits for run() to return, so the thread no longer uses the members
    // when they are destroyed.
    quit();
    wait();
}

bool HostileServer::begin()
{
    start();
    // run() sets either the port or the failure flag on each of its paths up to the event loop,
    // which ends this wait.
    while (m_port == 0 && !m_failed)
        QThread::msleep(5);
    return !m_failed;
}

QString HostileServer::baseUrl() const
{
    // Holds a usable port only after begin() has returned true. An empty certificate path selects
    // plain HTTP.
    return QStringLiteral("%1://127.0.0.1:%2").arg(m_certificate.isEmpty() ? "http" : "https").arg(int(m_port));
}

void HostileServer::run()
{
    // Made inside run() so that the listener and its sockets belong to the server's thread.
    TlsListener listener(nullptr);
    listener.tls = !m_certificate.isEmpty();
    if (listener.tls) {
        QFile certificate(m_certificate);
        QFile key(m_key);
        if (!certificate.open(QIODevice::ReadOnly) || !key.open(QIODevice::ReadOnly)) {
            m_failed = true;
            return;
        }
        listener.certificate = QSslCertificate(certificate.readAll());
        listener.key = QSslKey(key.readAll(), QSsl::Rsa);
    }
    QObject::connect(&listener, &QTcpServer::newConnection, &listener, [this, &listener] {
        // One signal can stand for several waiting connections, so all of them are taken.
        while (QTcpSocket *socket = listener.nextPendingConnection())
            new HostileConnection(socket, this);
    });
    // Port 0 lets the system pick a free port, so servers can run side by side.
    if (!listener.listen(QHostAddress::LocalHost, 0)) {
        m_failed = true;
        return;
    }
    // Set after listening has succeeded, because begin() takes a non-zero port as ready.
    m_port = listener.serverPort();
    exec();
}

HostileServer::Reply HostileServer::gzipBomb(qint64 inflatedMebibytes)
{
    const QByteArray zeros(1 << 20, '\0');
    z_stream stream{};
    // Adding 16 to the window bits makes zlib write a gzip header and trailer.
    deflateInit2(&stream, 9, Z_DEFLATED, 15 + 16, 9, Z_DEFAULT_STRATEGY);
    auto deflateSome = [&stream](const QByteArray &input, int flush) {
        // Each call must fit its output in these 64 KiB, which a mebibyte of zeros does easily
        // once compressed.
        QByteArray out(1 << 16, '\0');
        stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(input.constData()));
        stream.avail_in = uInt(input.size());
        stream.next_out = reinterpret_cast<Bytef *>(out.data());
        stream.avail_out = uInt(out.size());
        deflate(&stream, flush);
        out.truncate(out.size() - int(stream.avail_out));
        return out;
    };
    // After a full flush nothing depends on what came before: each further
    // mebibyte of zeros compresses to the very same bytes.
    const QByteArray first = deflateSome(zeros, Z_FULL_FLUSH);
    const QByteArray block = deflateSome(zeros, Z_FULL_FLUSH);
    QByteArray last = deflateSome(QByteArray(), Z_FINISH);
    deflateEnd(&stream);
    // The trailer of the whole body: CRC-32 and length of every mebibyte.
    const uLong crcOfOne = crc32(0, reinterpret_cast<const Bytef *>(zeros.constData()), uInt(zeros.size()));
    uLong crc = crcOfOne;
    // Combines checksums by length, so the whole body is never built. The loop starts at 1 because
    // crc already covers the first mebibyte.
    for (qint64 i = 1; i < inflatedMebibytes; ++i)
        crc = crc32_combine(crc, crcOfOne, 1 << 20);
    // The gzip trailer holds the length modulo 2^32: 3 mebibytes give 3145728, and 4096 wrap round
    // to 0.
    const quint32 size = quint32(quint64(inflatedMebibytes) << 20);
    // zlib's own trailer describes just the two mebibytes it was fed. Its 8 bytes are replaced by
    // the checksum and length of the full body, each with the lowest byte first.
    last.chop(8);
    for (int i = 0; i < 4; ++i)
        last += char((crc >> (8 * i)) & 0xff);
    for (int i = 0; i < 4; ++i)
        last += char((size >> (8 * i)) & 0xff);

    Reply reply;
    reply.head += "Content-Encoding: gzip\r\n";
    // For 3 mebibytes the body is first, block, block, last, so the block counts twice.
    reply.contentLength = first.size() + (inflatedMebibytes - 1) * block.size() + last.size();
    auto sent = std::make_shared<qint64>(0);
    reply.next = [=]() -> QByteArray {
        const qint64 index = (*sent)++;
        if (index == 0)
            return first;
        if (index < inflatedMebibytes)
            return block;
        if (index == inflatedMebibytes)
            return last;
        return QByteArray();
    };
    return reply;
}

HostileServer::Reply HostileServer::whole(const QByteArray &body, bool withLength)
{
    Reply reply;
    if (withLength)
        reply.contentLength = body.size();
    // Shared because the lambda is copied along with the reply; a flag held by value could not be
    // changed in it.
    auto sent = std::make_shared<bool>(false);
    reply.next = [body, sent] {
        if (*sent)
            return QByteArray();
        *sent = true;
        return body;
    };
    return reply;
}

QByteArray HostileServer::gzipped(const QByteArray &data)
{
    return deflated(data, 15 + 16);
}

QByteArray HostileServer::deflated(const QByteArray &data, int windowBits)
{
    z_stream stream{};
    deflateInit2(&stream, 6, Z_DEFLATED, windowBits, 8, Z_DEFAULT_STRATEGY);
    // deflateBound() gives the largest possible output, so a single Z_FINISH call completes the
    // stream; the spare bytes are cut off below.
    QByteArray out(int(deflateBound(&stream, uLong(data.size()))), '\0');
    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(data.constData()));
    stream.avail_in = uInt(data.size());
    stream.next_out = reinterpret_cast<Bytef *>(out.data());
    stream.avail_out = uInt(out.size());
    deflate(&stream, Z_FINISH);
    out.truncate(int(stream.total_out));
    deflateEnd(&stream);
    return out;
}

QByteArray HostileServer::gzipBombBytes(qint64 inflatedMebibytes)
{
    Reply bomb = gzipBomb(inflatedMebibytes);
    QByteArray body;
    // Joins the compressed pieces, so memory use follows the compressed size, not the inflated
    // one.
    for (QByteArray piece = bomb.next(); !piece.isEmpty(); piece = bomb.next())
        body += piece;
    return body;
}

HostileServer::Reply HostileServer::chunkedJson(qint64 bytes)
{
    QByteArray piece;
    // Whole records of 74 bytes are added until 64 KiB is reached: 886 of them, 65564 bytes.
    while (piece.size() < (1 << 16))
        piece += "{\"role\":\"StudentEnrollment\",\"user\":{\"id\":1,\"sortable_name\":\"Doe, =Jane\"}},";
    Reply reply;
    reply.chunked = true;
    auto left = std::make_shared<qint64>(bytes);
    auto opened = std::make_shared<bool>(false);
    reply.next = [=]() -> QByteArray {
        if (!*opened) {
            *opened = true;
            return QByteArray("[");
        }
        // A negative count means an endless body. Otherwise the count covers what follows the
        // opening bracket, and the last piece is cut wherever it falls: 100000 bytes go out as
        // 65564 and then 34436.
        if (bytes >= 0 && *left <= 0)
            return QByteArray();
        if (bytes < 0)
            return piece;
        const qint64 size = qMin<qint64>(*left, piece.size());
        *left -= size;
        return piece.left(int(size));
    };
    return reply;
}
