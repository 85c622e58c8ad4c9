/*
 * Turns the bytes arriving on local TCP or TLS sockets into Request records and writes back
 * scripted replies, all on one thread through signals and timers. Data runs from onConnection to
 * onReadyRead, which gathers bytes per socket and cuts out whole requests, then to dispatch, which
 * picks a handler or a scripted failure, and to answer, which writes the reply and closes or keeps
 * the connection. A stalled or delayed reply leaves its socket in m_pending until answerStalled or
 * a timer takes it up. Sockets are held through QPointer because they delete themselves on
 * disconnecting. Per-connection facts travel as dynamic properties on the socket.
 */
#include "support/fakelmsserver.h"
#include "support/tlslistener.h"

#include <QDateTime>
#include <QFile>
#include <QHostAddress>
#include <QLocale>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslSocket>
#include <QTcpServer>
#include <QTimer>
#include <QUrl>
#include <QUrlQuery>

#include <memory>

// Adds nothing to TlsListener but a name: the header can then declare a nested class without
// including the listener's own header.
class FakeLmsServer::Listener : public TlsListener
{
public:
    using TlsListener::TlsListener;
};

namespace {

QByteArray usualReason(int status)
{
    switch (status) {
    case 200: return "OK";
    case 201: return "Created";
    case 204: return "No Content";
    case 301: return "Moved Permanently";
    case 302: return "Found";
    case 429: return "Too Many Requests";
    case 400: return "Bad Request";
    case 401: return "Unauthorized";
    case 407: return "Proxy Authentication Required";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 409: return "Conflict";
    case 422: return "Unprocessable Entity";
    case 500: return "Internal Server Error";
    case 502: return "Bad Gateway";
    case 503: return "Service Unavailable";
    case 504: return "Gateway Timeout";
    // A status without an entry still gets a non-empty phrase, so the status line keeps its three
    // parts.
    default: return "Status";
    }
}

// Plus signs become spaces before the percent-decoding, so an encoded plus survives: "a+b%2Bc"
// gives "a b+c". In the other order it would turn into a space too.
QString formDecoded(QByteArray text)
{
    text.replace('+', ' ');
    return QString::fromUtf8(QByteArray::fromPercentEncoding(text));
}

} // namespace

QByteArray FakeLmsServer::Request::header(const QByteArray &name) const
{
    for (const Header &h : headers) {
        if (h.first.toLower() == name.toLower())
            return h.second;
    }
    // An absent header and one sent with an empty value both look empty here; hasHeader tells them
    // apart.
    return QByteArray();
}

bool FakeLmsServer::Request::hasHeader(const QByteArray &name) const
{
    for (const Header &h : headers) {
        if (h.first.toLower() == name.toLower())
            return true;
    }
    return false;
}

// Splits each pair at its first "=", so a value may hold more of them: "a=1&b=x=y&c" gives a "1",
// b "x=y" and c a null string. When a name comes twice, the later value replaces the earlier one.
QMap<QString, QString> FakeLmsServer::Request::form() const
{
    QMap<QString, QString> fields;
    if (body.isEmpty())
        return fields;
    for (const QByteArray &pair : body.split('&')) {
        const int eq = pair.indexOf('=');
        fields.insert(formDecoded(eq < 0 ? pair : pair.left(eq)), eq < 0 ? QString() : formDecoded(pair.mid(eq + 1)));
    }
    return fields;
}

QString FakeLmsServer::Request::queryItem(const QString &name) const
{
    // Unlike form(), QUrlQuery leaves a "+" in the query as a plus sign. The first item of that
    // name counts; an absent one gives an empty string.
    return QUrlQuery(QString::fromUtf8(query)).queryItemValue(name, QUrl::FullyDecoded);
}

FakeLmsServer::Reply FakeLmsServer::Reply::ok(const QByteArray &body)
{
    Reply reply;
    reply.body = body;
    return reply;
}

FakeLmsServer::Reply FakeLmsServer::Reply::withStatus(int status, const QByteArray &body,
                                                      const QByteArray &reason)
{
    Reply reply;
    reply.status = status;
    reply.body = body;
    // Left empty, the reason is filled in by answer() from usualReason().
    reply.reason = reason;
    return reply;
}

FakeLmsServer::Reply FakeLmsServer::Reply::of(Action action)
{
    Reply reply;
    reply.action = action;
    return reply;
}

FakeLmsServer::FakeLmsServer(QObject *parent) : QObject(parent)
{
    // Event times count from construction, not from listen().
    m_clock.start();
}

// Drops the oldest line once 5000 are held. A null socket is shown as connection 0, a number no
// accepted connection gets. The text is filled in last, so a "%1" or "%2" inside it is not taken
// for a placeholder.
void FakeLmsServer::note(const QTcpSocket *socket, const QString &what)
{
    if (m_events.size() >= 5000)
        m_events.removeFirst();
    m_events << QStringLiteral("%1 ms, connection %2: %3")
                    .arg(m_clock.elapsed())
                    .arg(socket ? socket->property("tallyvoxConnection").toInt() : 0)
                    .arg(what);
}

FakeLmsServer::~FakeLmsServer()
{
    for (const QPointer<QTcpSocket> &socket : qAsConst(m_pending)) {
        if (socket)
            socket->abort();
    }
}

bool FakeLmsServer::listen()
{
    m_listener = new Listener(this);
    connect(m_listener, &QTcpServer::newConnection, this, &FakeLmsServer::onConnection);
    // Port 0 lets the system choose a free one, which can be read back only after listening;
    // m_port stays 0 if that fails.
    const bool listening = m_listener->listen(QHostAddress::LocalHost, 0);
    m_port = m_listener->serverPort();
    return listening;
}

bool FakeLmsServer::listenTls(const QString &certificateFile, const QString &keyFile)
{
    QFile cert(certificateFile);
    QFile key(keyFile);
    if (!cert.open(QIODevice::ReadOnly) || !key.open(QIODevice::ReadOnly))
        return false;
    m_listener = new Listener(this);
    m_listener->tls = true;
    // A file that does not parse as a PEM certificate or an RSA key leaves a null object; the
    // check below then skips listening and the method returns false.
    m_listener->certificate = QSslCertificate(&cert, QSsl::Pem);
    m_listener->key = QSslKey(&key, QSsl::Rsa, QSsl::Pem);
    m_tls = true;
    connect(m_listener, &QTcpServer::newConnection, this, &FakeLmsServer::onConnection);
    const bool listening = !m_listener->certificate.isNull() && !m_listener->key.isNull()
                           && m_listener->listen(QHostAddress::LocalHost, 0);
    m_port = m_listener->serverPort();
    return listening;
}

void FakeLmsServer::stopListening()
{
    if (m_listener)
        m_listener->close();
}

void FakeLmsServer::restartFor(int ms)
{
    if (!m_listener)
        return;
    // Closed before the resets, so that a client reconnecting at once is refused rather than
    // accepted again.
    m_listener->close();
    note(nullptr, QStringLiteral("restart: every connection reset, none accepted for %1 ms").arg(ms));
    const QList<QPointer<QTcpSocket>> connections = m_connections;
    m_connections.clear();
    for (const QPointer<QTcpSocket> &socket : connections) {
        if (socket)
            socket->abort();
    }
    QTimer::singleShot(ms, this, [this] {
        // Uses the saved m_port, since a closed listener reports port 0. Clients holding baseUrl()
        // can thus reconnect unchanged.
        m_listener->listen(QHostAddress::LocalHost, m_port);
        note(nullptr, QStringLiteral("listening again"));
    });
}

quint16 FakeLmsServer::port() const
{
    return m_port;
}

QString FakeLmsServer::baseUrl() const
{
    return QStringLiteral("%1://127.0.0.1:%2/").arg(m_tls ? QStringLiteral("https") : QStringLiteral("http")).arg(port());
}

void FakeLmsServer::route(const QByteArray &path, Handler handler)
{
    // A second handler for the same path replaces the first, whereas prefix routes pile up and
    // dispatch chooses among them.
    m_routes.insert(path, std::move(handler));
}

void FakeLmsServer::routePrefix(const QByteArray &prefix, Handler handler)
{
    m_prefixRoutes << qMakePair(prefix, std::move(handler));
}

void FakeLmsServer::setReply(const QByteArray &path, const Reply &reply)
{
    route(path, [reply](const Request &) { return reply; });
}

void FakeLmsServer::setReplies(const QByteArray &path, const QList<Reply> &replies)
{
    // The counter is shared, not captured by value: dispatch copies the handler out of the table
    // for each request, and a counter inside the copy would start again at 0. With two replies,
    // the requests get index 0, 1, 1 and so on. An empty list gives index -1, for which value()
    // returns a default Reply: 200 with an empty body.
    auto next = std::make_shared<int>(0);
    route(path, [replies, next](const Request &) {
        const Reply reply = replies.value(qMin(*next, replies.size() - 1));
        ++*next;
        return reply;
    });
}

// Of three pages, page=2 gets pages.at(1) and a link to page=3, and page=3 gets no link. An item
// that is not a number converts to 0 and is answered 404. The link carries the page item alone,
// without the other query items of the request.
void FakeLmsServer::setPages(const QByteArray &path, const QList<QByteArray> &pages, const QString &pageItem)
{
    route(path, [this, path, pages, pageItem](const Request &request) {
        const QString asked = request.queryItem(pageItem);
        const int page = asked.isEmpty() ? 1 : asked.toInt();
        if (page < 1 || page > pages.size())
            return Reply::withStatus(404);
        Reply reply = Reply::ok(pages.at(page - 1));
        reply.contentType = "application/json";
        if (page < pages.size()) {
            // Built while answering, when the port is known, so pages may be set before listening.
            // The path loses its leading slash because baseUrl() already ends in one.
            const QByteArray next = baseUrl().toUtf8() + path.mid(path.startsWith('/') ? 1 : 0) + '?'
                                    + pageItem.toUtf8() + '=' + QByteArray::number(page + 1);
            reply.headers << qMakePair(QByteArray("Link"), "<" + next + ">; rel=\"next\"");
        }
        return reply;
    });
}

QList<FakeLmsServer::Request> FakeLmsServer::requests(const QByteArray &path) const
{
    QList<Request> found;
    for (const Request &request : m_requests) {
        if (request.path == path)
            found << request;
    }
    return found;
}

int FakeLmsServer::count(const QByteArray &path) const
{
    return requests(path).size();
}

int FakeLmsServer::pendingCount() const
{
    int n = 0;
    // A socket deleted while waiting leaves a null entry in the list, which must not count as a
    // waiting request.
    for (const QPointer<QTcpSocket> &socket : m_pending)
        n += socket ? 1 : 0;
    return n;
}

void FakeLmsServer::answerStalled(const Reply &reply)
{
    // Works on a copy, as the loop removes entries from m_pending. Delayed requests are passed
    // over and keep their timers. The reply goes straight to answer(), so its own delay, the
    // latency and the shaper do not apply.
    const QList<QPointer<QTcpSocket>> pending = m_pending;
    for (const QPointer<QTcpSocket> &socket : pending) {
        if (!socket || !socket->property("tallyvoxStalled").toBool())
            continue;
        m_pending.removeAll(socket);
        answer(socket, reply);
        socket->flush();
    }
}

void FakeLmsServer::onConnection()
{
    while (QTcpSocket *socket = m_listener->nextPendingConnection()) {
        // Deleted sockets have become null entries; they must go first, as the loop below
        // dereferences each one unchecked.
        m_connections.removeAll(nullptr);
        int open = 0;
        for (const QPointer<QTcpSocket> &known : qAsConst(m_connections))
            open += known->state() == QAbstractSocket::ConnectedState ? 1 : 0;
        // With a limit of 2, the third connection is reset while two are open. It needs its own
        // deleteLater, since the disconnected signal is hooked up only for accepted connections.
        if (m_mostConnections > 0 && open >= m_mostConnections) {
            ++m_connectionsReset;
            note(nullptr, QStringLiteral("a connection over the limit reset"));
            socket->abort();
            socket->deleteLater();
            continue;
        }
        m_connections << socket;
        socket->setProperty("tallyvoxConnection", ++m_connectionsAccepted);
        note(socket, QStringLiteral("opened"));
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] { note(socket, QStringLiteral("closed")); });
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { onReadyRead(socket); });
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        // Buffers are keyed by address: without this, a later socket allocated at the same address
        // would inherit the leftover bytes.
        connect(socket, &QObject::destroyed, this, [this, socket] { m_buffers.remove(socket); });
        // The idle clock runs from the opening on, so a connection that sends nothing is closed as
        // well.
        idle(socket, true);
    }
}

// Does nothing with keep-alive off. The timer is made on first use and found again by its object
// name; as a child of the socket it dies with it. Starting it while it runs begins the full time
// anew.
void FakeLmsServer::idle(QTcpSocket *socket, bool idle)
{
    if (m_idleCloseMs <= 0)
        return;
    auto *timer = socket->findChild<QTimer *>(QStringLiteral("idleClose"));
    if (!timer) {
        timer = new QTimer(socket);
        timer->setObjectName(QStringLiteral("idleClose"));
        timer->setSingleShot(true);
        // Qt's default coarse timers may be off by about 5 percent, which would blur the moment of
        // closing.
        timer->setTimerType(Qt::PreciseTimer);
        connect(timer, &QTimer::timeout, this, [this, socket] {
            ++m_idleCloses;
            // What came in since is not read: the server had let the connection go.
            if (socket->bytesAvailable() > 0 || !m_buffers.value(socket).isEmpty())
                ++m_idleClosesUnread;
            socket->disconnectFromHost();
        });
    }
    if (idle)
        timer->start(m_idleCloseMs);
    else
        timer->stop();
}

void FakeLmsServer::onReadyRead(QTcpSocket *socket)
{
    // Bytes may still arrive while the connection is closing, after an idle close for instance;
    // they stay unread and are not recorded as a request.
    if (socket->state() != QAbstractSocket::ConnectedState)
        return;
    // The clock stands still from the first bytes of a request until answer() starts it again, so
    // a slow reply is not cut off as idleness.
    idle(socket, false);
    QByteArray &buffer = m_buffers[socket];
    buffer += socket->readAll();
    // One read may bring part of a request or several at once. The loop serves the whole ones in
    // order and leaves the rest in the buffer for the next readyRead.
    for (;;) {
        const int end = buffer.indexOf("\r\n\r\n");
        if (end < 0)
            return;
        Request request;
        const QList<QByteArray> lines = buffer.left(end).split('\n');
        const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
        request.method = first.value(0);
        request.target = first.value(1);
        const int q = request.target.indexOf('?');
        request.path = QByteArray::fromPercentEncoding(q < 0 ? request.target : request.target.left(q));
        request.query = q < 0 ? QByteArray() : request.target.mid(q + 1);
        // Without a Content-Length the body is taken as empty.
        int length = 0;
        for (int i = 1; i < lines.size(); ++i) {
            const int colon = lines.at(i).indexOf(':');
            if (colon <= 0)
                continue;
            const Header header(lines.at(i).left(colon).trimmed(), lines.at(i).mid(colon + 1).trimmed());
            request.headers << header;
            if (header.first.toLower() == "content-length")
                length = header.second.toInt();
        }
        // The 4 is the blank line's "\r\n\r\n": with the headers ending at 100 and a length of 20,
        // the request is whole at 124 bytes.
        if (buffer.size() < end + 4 + length)
            return;
        request.body = buffer.mid(end + 4, length);
        buffer.remove(0, end + 4 + length);
        // As an HTTP/1.1 server must, one asked to close does so after its answer.
        socket->setProperty("tallyvoxClientCloses", request.header("Connection").toLower().contains("close"));
        request.onConnection = socket->property("tallyvoxRequestsRead").toInt();
        socket->setProperty("tallyvoxRequestsRead", request.onConnection + 1);
        // Recorded before dispatch, so requests that are then reset, stalled or refused as too
        // busy count too, and a slot on requestReceived finds its request already listed.
        m_requests << request;
        // The three texts go into one arg() call, which replaces them together: a percent-encoded
        // target such as "/a%20b" would otherwise be open to replacement by the next one.
        note(socket, QStringLiteral("request %1: %2 %3 %4")
                         .arg(request.onConnection)
                         .arg(QString::fromLatin1(request.method), QString::fromLatin1(request.target),
                              QString::fromUtf8(request.body.left(120))));
        emit requestReceived(request.path);
        dispatch(socket, request);
    }
}

void FakeLmsServer::dispatch(QTcpSocket *socket, const Request &request)
{
    Handler handler = m_routes.value(request.path);
    if (!handler) {
        // Starts below 0 so that an empty prefix can match as a catch-all. Comparing with >= lets
        // the later of two equally long prefixes win.
        int best = -1;
        for (const auto &prefix : qAsConst(m_prefixRoutes)) {
            if (request.path.startsWith(prefix.first) && prefix.first.size() >= best) {
                best = prefix.first.size();
                handler = prefix.second;
            }
        }
    }
    // Comes before any handler runs, so a request reset here changes no scripted data.
    if (m_resetUnlessAlone && m_resetUnlessAlone(request)) {
        m_connections.removeAll(nullptr);
        int others = 0;
        for (const QPointer<QTcpSocket> &known : qAsConst(m_connections))
            others += known != socket && known->state() == QAbstractSocket::ConnectedState ? 1 : 0;
        if (others > 0) {
            ++m_resetsUnlessAlone;
            socket->abort();
            return;
        }
    }
    Reply reply;
    // This request is not in m_pending yet: with a limit of 2, it is refused when two others are
    // waiting. The 503 goes out at once, past the latency, the aftermath and the shaper.
    if (m_mostAnswering > 0 && pendingCount() >= m_mostAnswering) {
        ++m_busyAnswers;
        reply = Reply::withStatus(503, "<html><body>Too busy</body></html>");
        reply.contentType = "text/html";
        if (m_busyDated)
            reply.headers << qMakePair(QByteArray("Date"),
                                       QLocale::c()
                                               .toString(QDateTime::currentDateTimeUtc().addSecs(m_busyClockOffsetSecs),
                                                         QStringLiteral("ddd, dd MMM yyyy HH:mm:ss"))
                                               .toLatin1()
                                           + " GMT");
        answer(socket, reply);
        return;
    }
    if (request.method == "HEAD") {
        // A HEAD reads nothing and changes nothing here: no route's business.
        reply = Reply::withStatus(404);
        reply.contentType.clear();
    } else {
        // The predicate runs before m_aftermath is read, which is what lets it set the reply for
        // this very request. If the request is to be carried out, the handler runs for its effects
        // and its reply is then overwritten; otherwise the handler is skipped.
        const bool aftermath = m_aftermathWhich && m_aftermathWhich(request);
        reply = aftermath && !m_aftermathCarriedOut ? m_aftermath
                : handler                           ? handler(request)
                                                    : Reply::withStatus(404, "not found");
        if (aftermath)
            reply = m_aftermath;
    }
    // Runs before the action and the delay are looked at, so the shaper can change those as well.
    if (m_shaper)
        m_shaper(request, reply);
    if (reply.interimApart && !reply.interim.isEmpty() && reply.action == Reply::Answer) {
        // Skips the 9 characters of "HTTP/1.1 " to log the code: "HTTP/1.1 102 Processing" gives
        // "102".
        note(socket, QStringLiteral("answered %1 ahead").arg(QString::fromLatin1(reply.interim.mid(9, 3))));
        socket->write(reply.interim);
        socket->flush();
        // Emptied so that answer() does not send it a second time in front of the status line.
        reply.interim.clear();
    }
    if (reply.action == Reply::Stall) {
        socket->setProperty("tallyvoxStalled", true);
        m_pending << socket;
        return;
    }
    const int delay = reply.delayMs + m_latencyMs;
    // An undelayed reply never enters m_pending, so the limit on waiting requests takes effect
    // only with stalled or delayed ones.
    if (delay <= 0) {
        answer(socket, reply);
        return;
    }
    m_pending << socket;
    m_mostPending = qMax(m_mostPending, pendingCount());
    // The client may leave during the delay and the socket be deleted; the guard is then null and
    // the reply is only noted. Removing a null guard from m_pending clears the dead entries.
    QPointer<QTcpSocket> guarded(socket);
    QTimer::singleShot(delay, this, [this, guarded, reply] {
        m_pending.removeAll(guarded);
        if (guarded)
            answer(guarded, reply);
        else
            note(nullptr, QStringLiteral("an answer (%1) to a connection gone").arg(reply.status));
    });
}

void FakeLmsServer::answer(QTcpSocket *socket, const Reply &reply)
{
    note(socket, socket->state() == QAbstractSocket::ConnectedState
                     ? QStringLiteral("answered %1 (action %2)").arg(reply.status).arg(int(reply.action))
                     : QStringLiteral("answer %1 to a closed connection").arg(reply.status));
    // abort() drops the connection and any unsent bytes at once, while disconnectFromHost() below
    // first writes out what is queued and then closes in order.
    if (reply.action == Reply::Close) {
        socket->abort();
        return;
    }
    if (reply.action == Reply::Hangup) {
        socket->disconnectFromHost();
        return;
    }
    QByteArray head = reply.interim + "HTTP/1.1 " + QByteArray::number(reply.status) + ' '
                      + (reply.reason.isEmpty() ? usualReason(reply.status) : reply.reason) + "\r\n";
    if (!reply.contentType.isEmpty())
        head += "Content-Type: " + reply.contentType + "\r\n";
    for (const Header &header : reply.headers)
        head += header.first + ": " + header.second + "\r\n";
    head += "Content-Length: " + QByteArray::number(reply.body.size()) + "\r\n";
    // Keeping the connection takes all three: keep-alive switched on, a client that did not ask to
    // close, and a reply that does not demand it.
    const bool keep =
        m_idleCloseMs > 0 && !socket->property("tallyvoxClientCloses").toBool() && !reply.closeAfter;
    // A reply cut off in its body announces "close" even on a connection otherwise kept, because
    // it is closed just below.
    head += keep && reply.action == Reply::Answer ? "Connection: keep-alive\r\n\r\n" : "Connection: close\r\n\r\n";
    socket->write(head);
    if (reply.action == Reply::CloseMidBody) {
        // The length announced above is that of the whole body: of 11 bytes, 5 are sent, and the
        // client sees the connection end 6 short.
        socket->write(reply.body.left(reply.body.size() / 2));
        socket->disconnectFromHost();
        return;
    }
    socket->write(reply.body);
    if (keep) {
        idle(socket, true);
        return;
    }
    socket->disconnectFromHost();
}
