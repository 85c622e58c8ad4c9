/*
 * An HTTP proxy on the loopback address that demands Basic, Digest or NTLM credentials and counts
 * what clients do about it. Bytes from a client gather in a buffer of its own until a request is
 * whole; the request is then challenged, answered here, forwarded over a new connection, or turned
 * into a tunnel for CONNECT. Whatever host a request names, the connection goes to the one target
 * port on this machine. Public switches choose the misbehaviour to play, and the counters tell the
 * test what happened. It all runs on the event loop of the test's thread, so that loop must turn.
 */
#include "support/authenticatingproxy.h"

#include <QCryptographicHash>
#include <QMessageAuthenticationCode>
#include <QHostAddress>
#include <QPointer>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QUrl>

namespace {

// Part of the Digest hash as well as of the challenge, so both must use these same bytes.
const QByteArray kRealm = "tallyvox test proxy";

QByteArray md5Hex(const QByteArray &text)
{
    return QCryptographicHash::hash(text, QCryptographicHash::Md5).toHex();
}

// The name="value" and name=token pairs of a Digest credentials header.
QHash<QByteArray, QByteArray> digestFields(const QByteArray &text)
{
    // Names are stored in lower case, and a repeated name keeps its last value. For example
    // username="ann", nc=00000001 gives username as ann and nc as 00000001.
    QHash<QByteArray, QByteArray> fields;
    // The quoted form is tried first, so a comma inside quotes stays in the value: uri="/a,b"
    // gives /a,b.
    static const QRegularExpression pair(QStringLiteral("([A-Za-z]+)\\s*=\\s*(?:\"([^\"]*)\"|([^,\\s]*))"));
    auto it = pair.globalMatch(QString::fromLatin1(text));
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        fields.insert(m.captured(1).toLower().toLatin1(),
                      (m.capturedStart(2) >= 0 ? m.captured(2) : m.captured(3)).toLatin1());
    }
    return fields;
}

// The fixed challenge of this proxy's NTLM type 2 message.
const QByteArray kNtlmChallenge("\x01\x23\x45\x67\x89\xab\xcd\xef", 8);

QByteArray utf16le(const QString &text)
{
    QByteArray bytes;
    // Low byte first: "A" becomes 41 00. The high byte is wrapped in a QByteArray because two
    // chars would be added as numbers instead of joined.
    for (const QChar c : text)
        bytes += char(c.unicode() & 0xff) + QByteArray(1, char(c.unicode() >> 8));
    return bytes;
}

// A security buffer of an NTLM message: length at 'at', offset at 'at' + 4.
QByteArray ntlmField(const QByteArray &message, int at)
{
    if (message.size() < at + 8)
        return QByteArray();
    // Little-endian: the bytes 18 00 18 00 48 00 00 00 mean length 24 at offset 72. An offset past
    // the end gives an empty field.
    const int length = uchar(message.at(at)) | uchar(message.at(at + 1)) << 8;
    const int offset = uchar(message.at(at + 4)) | uchar(message.at(at + 5)) << 8;
    return message.mid(offset, length);
}

} // namespace

// Expects a message already known to be of type 3. One too short for its header yields empty
// fields and so proves nothing.
bool AuthenticatingProxy::ntlmProves(const QByteArray &message) const
{
    // NTLMv2, as a domain controller checks it: the proof of the NT
    // response is the HMAC of the challenge and the blob under the key of
    // the password, the user name (any case) and the domain named.
    const bool unicode = message.size() >= 64 && (uchar(message.at(60)) & 0x01);
    // Strings are UTF-16 when the message's flag says so, otherwise one byte per character. An odd
    // last byte is left out.
    auto text = [unicode](const QByteArray &bytes) {
        if (!unicode)
            return QString::fromLatin1(bytes);
        QString s;
        for (int i = 0; i + 1 < bytes.size(); i += 2)
            s += QChar(ushort(uchar(bytes.at(i)) | uchar(bytes.at(i + 1)) << 8));
        return s;
    };
    const QByteArray nt = ntlmField(message, 20);
    const QString domain = text(ntlmField(message, 28));
    const QString user = text(ntlmField(message, 36));
    // The first 16 bytes are the proof itself, so a response no longer than that has no blob to
    // check it against.
    if (nt.size() <= 16 || user.compare(QString::fromUtf8(m_user), Qt::CaseInsensitive) != 0)
        return false;
    const QByteArray passwordKey =
        QCryptographicHash::hash(utf16le(QString::fromUtf8(m_password)), QCryptographicHash::Md4);
    // The user name goes in as upper case and the domain as the client wrote it: "Ann" in "Lab" is
    // hashed as "ANNLab".
    const QByteArray key =
        QMessageAuthenticationCode::hash(utf16le(user.toUpper() + domain), passwordKey, QCryptographicHash::Md5);
    const QByteArray blob = nt.mid(16);
    return QMessageAuthenticationCode::hash(kNtlmChallenge + blob, key, QCryptographicHash::Md5) == nt.left(16);
}

AuthenticatingProxy::AuthenticatingProxy(quint16 targetPort, const QByteArray &user, const QByteArray &password,
                                         QObject *parent)
    : QObject(parent), m_server(new QTcpServer(this)), m_targetPort(targetPort), m_user(user), m_password(password)
{
    connect(m_server, &QTcpServer::newConnection, this, [this] {
        // One signal can stand for several waiting connections, so they are taken until none is
        // left.
        while (QTcpSocket *client = m_server->nextPendingConnection()) {
            m_clients << client;
            connect(client, &QTcpSocket::readyRead, this, [this, client] { onReadyRead(client); });
            // Deleted later, because the socket is still emitting this very signal.
            connect(client, &QTcpSocket::disconnected, client, &QObject::deleteLater);
            // The tables are keyed by the socket's address. A later socket may get the same
            // address and must not inherit these entries. The pointer serves only as a key here.
            connect(client, &QObject::destroyed, this, [this, client] {
                m_buffers.remove(client);
                m_bytesBeforeChange.remove(client);
                m_tunnelled.remove(client);
            });
        }
    });
}

bool AuthenticatingProxy::listen()
{
    // Port 0 lets the system pick a free one, which port() then reports.
    return m_server->listen(QHostAddress::LocalHost, 0);
}

quint16 AuthenticatingProxy::port() const
{
    return m_server->serverPort();
}

// Also cuts the connections that are open. The flag is reset at the end, so that tunnels work
// again after another listen().
void AuthenticatingProxy::stop()
{
    m_server->close();
    dropTunnels();
    m_dropTunnels = false;
}

// Takes no new connections, but leaves open ones and their tunnels running.
void AuthenticatingProxy::stopListening()
{
    m_server->close();
}

void AuthenticatingProxy::dropTunnels()
{
    // Later CONNECT requests are closed too, once past the credentials check, until stop() resets
    // this.
    m_dropTunnels = true;
    // The list is copied and emptied first, because abort() can run the sockets' disconnected
    // handlers inside the loop. Sockets already deleted read as null.
    const QList<QPointer<QTcpSocket>> clients = m_clients;
    m_clients.clear();
    for (const QPointer<QTcpSocket> &client : clients) {
        if (client)
            client->abort();
    }
}

// Changes nothing, which matters because onReadyRead() may ask several times about one request.
bool AuthenticatingProxy::authorized(const QByteArray &method, const QByteArray &authorization) const
{
    if (m_scheme == Scheme::None)
        return true;
    if (passwordChanged())
        return false;
    // The whole header is compared: user "ann" with password "pw" must send "Basic YW5uOnB3".
    if (m_scheme == Scheme::Basic || askingBasic())
        return authorization == "Basic " + (m_user + ':' + m_password).toBase64();
    // NTLM is judged per connection in onReadyRead(), so no header passes here under that scheme.
    if (m_scheme == Scheme::Ntlm || !authorization.startsWith("Digest "))
        return false;
    const QHash<QByteArray, QByteArray> f = digestFields(authorization.mid(7));
    // The nonce must be one this proxy handed out; a correct hash over an invented one is refused.
    if (f.value("username") != m_user || f.value("realm") != kRealm || !m_nonces.contains(f.value("nonce")))
        return false;
    const QByteArray ha1 = md5Hex(m_user + ':' + kRealm + ':' + m_password);
    // The method is hashed in, so an answer worked out for GET does not fit a CONNECT.
    const QByteArray ha2 = md5Hex(method + ':' + f.value("uri"));
    // With qop=auth the count and the client's nonce are hashed too; without it the older, shorter
    // form applies.
    const QByteArray expected =
        f.value("qop") == "auth"
            ? md5Hex(ha1 + ':' + f.value("nonce") + ':' + f.value("nc") + ':' + f.value("cnonce") + ":auth:" + ha2)
            : md5Hex(ha1 + ':' + f.value("nonce") + ':' + ha2);
    return f.value("response") == expected;
}

bool AuthenticatingProxy::nonceUsedUp(const QByteArray &authorization)
{
    if (nonceUses <= 0 || !authorization.startsWith("Digest "))
        return false;
    // Each call counts one use. With nonceUses at 2, the first two answers pass and the third is
    // used up. A limit of 0 or less means no limit.
    return ++m_nonceUses[digestFields(authorization.mid(7)).value("nonce")] > nonceUses;
}

bool AuthenticatingProxy::staleAnswerDue(const QByteArray &method, const QByteArray &authorization)
{
    if (staleAnswers <= 0 || !authorization.startsWith("Digest ") || !authorized(method, authorization))
        return false;
    // Only right answers are used up. With staleAnswers at 1, the first right answer is challenged
    // again and the next one passes this test.
    --staleAnswers;
    return true;
}

void AuthenticatingProxy::onReadyRead(QTcpSocket *client)
{
    QByteArray &buffer = m_buffers[client];
    buffer += client->readAll();
    // One read may bring part of a request or several. Each turn takes one whole request, and an
    // incomplete rest waits in the buffer for the next signal.
    for (;;) {
        const int end = buffer.indexOf("\r\n\r\n");
        if (end < 0)
            return;
        const QByteArray head = buffer.left(end);
        int length = 0;
        QByteArray authorization;
        // Splitting at the line feed leaves a carriage return, which trimmed() removes. The
        // request line may hold a colon too, but what stands before it matches neither name.
        for (const QByteArray &line : head.split('\n')) {
            const int colon = line.indexOf(':');
            const QByteArray name = line.left(colon).trimmed().toLower();
            if (name == "content-length")
                length = line.mid(colon + 1).trimmed().toInt();
            else if (name == "proxy-authorization")
                authorization = line.mid(colon + 1).trimmed();
        }
        // The 4 is the blank line that ends the head: 200 bytes of head and 50 of body need 254.
        if (buffer.size() < end + 4 + length)
            return;
        const QByteArray body = buffer.mid(end + 4, length);
        buffer.remove(0, end + 4 + length);
        // Whole before the password changed: judged by the old one.
        int &before = m_bytesBeforeChange[client];
        // With 300 bytes in before the change, a request of 254 is judged by the old password and
        // leaves 46. A next one of 254 is not covered by those 46, so it counts as later.
        m_judgingOld = before >= end + 4 + length;
        before = qMax(0, before - (end + 4 + length));
        const QByteArray method = head.left(head.indexOf(' '));
        ++requests;
        if (method == "HEAD")
            ++heads;
        // Counts Basic credentials sent before this proxy has asked for them.
        if (authorization.startsWith("Basic ") && !m_askedBasic)
            ++basicUnasked;
        // Answered ahead of the credentials check, so such a HEAD is neither challenged nor
        // forwarded.
        if (method == "HEAD" && headStatus != 0) {
            client->write("HTTP/1.1 " + QByteArray::number(headStatus) + " Not Allowed\r\nContent-Length: 0\r\n"
                          + (closeEach ? "Connection: close\r\n\r\n" : "Connection: keep-alive\r\n\r\n"));
            if (closeEach) {
                client->disconnectFromHost();
                return;
            }
            continue;
        }
        // NTLM proves a connection, not a request: once a client is in m_ntlmDone, its further
        // requests skip this block.
        if (m_scheme == Scheme::Ntlm && !askingBasic() && !openMethods.contains(method) && !m_ntlmDone.contains(client)) {
            const QByteArray message = authorization.startsWith("NTLM ")
                                           ? QByteArray::fromBase64(authorization.mid(5).trimmed())
                                           : QByteArray();
            // The signature takes 8 bytes and the type 4. The length is given because the
            // signature ends in a zero byte. Anything else counts as type 0 and gets the bare
            // challenge.
            const int type = message.size() >= 12 && message.startsWith(QByteArray("NTLMSSP\0", 8))
                                 ? int(uchar(message.at(8)))
                                 : 0;
            if (type == 3 && ntlmProves(message) && !passwordChanged()) {
                m_ntlmDone << client;
                connect(client, &QObject::destroyed, this, [this, client] { m_ntlmDone.removeAll(client); });
            } else {
                // The answer to a type 1 message counts as well, so a handshake begun without
                // credentials makes two challenges before it passes.
                ++challenges;
                // An anonymous answer (no user name) names no account, and
                // counts towards no account's lockout.
                if (type == 3 && ntlmField(message, 36).isEmpty()) {
                    ++refusedAnonymous;
                } else if (type == 3) {
                    ++refusedCredentials;
                    noteRefused(head);
                }
                // Called with the counters up to date and before the answer is written. It may be
                // unset.
                if (onChallenge)
                    onChallenge();
                QByteArray challenge = "NTLM";
                if (type == 1) {
                    // A type 2 message: no target name, no target info, a fixed challenge.
                    QByteArray two("NTLMSSP\0", 8);
                    // Appends four bytes, lowest first: 2 becomes 02 00 00 00.
                    auto le32 = [&two](quint32 v) {
                        for (int i = 0; i < 4; ++i)
                            two += char((v >> (8 * i)) & 0xff);
                    };
                    le32(2);
                    two += QByteArray(8, '\0'); // target name: empty
                    le32(0x00000001u | 0x00000200u | 0x00008000u); // unicode, NTLM, always sign
                    // Lands at byte 24, after 8 of signature, 4 of type, 8 of name and 4 of flags.
                    // ntlmProves() hashes the same bytes.
                    two += kNtlmChallenge;
                    two += QByteArray(8, '\0'); // context
                    two += QByteArray(8, '\0'); // target info: empty
                    challenge += ' ' + two.toBase64();
                }
                // Kept open even with closeEach set, since the handshake has to finish on this
                // connection.
                client->write("HTTP/1.1 407 Proxy Authentication Required\r\nProxy-Authenticate: " + challenge
                              + "\r\nContent-Length: 0\r\nConnection: keep-alive\r\n\r\n");
                continue;
            }
        } else if ((m_scheme != Scheme::Ntlm || askingBasic()) && !openMethods.contains(method)
                   && (!authorized(method, authorization) || nonceUsedUp(authorization)
                       || staleAnswerDue(method, authorization))) {
            // The tests above stop at the first that holds. So only a right answer uses up its
            // nonce, and only one that passes that too takes from staleAnswers.
            ++challenges;
            // Credentials that are still right here were turned down for their nonce, so this is
            // no refused password.
            const bool stale = authorized(method, authorization);
            // With staleAlways, wrong Digest answers are told "stale" too, yet they still count as
            // refused credentials.
            const bool saidStale = stale || (staleAlways && authorization.startsWith("Digest "));
            if (stale)
                ++staleChallenges;
            else if (!authorization.isEmpty()) {
                ++refusedCredentials;
                noteRefused(head);
            }
            if (onChallenge)
                onChallenge();
            QByteArray challenge;
            // The count was raised above: with basicAfterChallenges at 2, two challenges go out as
            // Digest and the third asks for Basic.
            if (m_scheme == Scheme::Basic || (basicAfterChallenges > 0 && challenges > basicAfterChallenges)) {
                m_askedBasic = true;
                challenge = "Basic realm=\"" + kRealm + '"';
            } else {
                QByteArray nonce;
                // A stale answer gets a new nonce even when nonces are shared, as the old one may
                // be used up.
                if (sharedNonce && !stale && !m_nonces.isEmpty()) {
                    nonce = m_nonces.last();
                } else {
                    nonce = QByteArray::number(QRandomGenerator::global()->generate64(), 16);
                    // Earlier nonces stay on the list, so an answer to an older challenge is still
                    // accepted.
                    m_nonces << nonce;
                }
                challenge = "Digest realm=\"" + kRealm + "\", qop=\"auth\", algorithm=MD5, nonce=\"" + nonce + '"';
                if (saidStale && !staleUnsaid)
                    challenge += ", " + staleParameter;
            }
            client->write("HTTP/1.1 407 Proxy Authentication Required\r\nProxy-Authenticate: " + challenge
                          + "\r\nContent-Length: 0\r\nConnection: " + (closeEach ? "close" : "keep-alive")
                          + "\r\n\r\n");
            if (closeEach) {
                client->disconnectFromHost();
                return;
            }
            continue;
        }
        // Comes after the credentials check, so the client sees a lost connection and not a
        // refusal.
        if (method == "CONNECT" && m_dropTunnels) {
            client->disconnectFromHost();
            return;
        }
        if (method == "HEAD" && passedHeadStatus != 0) {
            // A negative value closes the connection without any answer; a positive one is sent as
            // the status.
            if (passedHeadStatus < 0) {
                client->disconnectFromHost();
                return;
            }
            client->write("HTTP/1.1 " + QByteArray::number(passedHeadStatus)
                          + " Bad Gateway\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
            client->disconnectFromHost();
            return;
        }
        ++forwarded;
        forwardedMethods << method;
        // Happens at exactly this count, and the request that reaches it still goes through,
        // having been judged already.
        if (refuseAfterForwarded > 0 && forwarded == refuseAfterForwarded)
            changePassword();
        if (method == "CONNECT") {
            // tunnel() removes the buffer this reference points to, so nothing here may touch it
            // afterwards.
            tunnel(client, buffer);
            return;
        }
        forward(client, head, body);
        if (closeEach)
            return; // the rest of this connection is not read
    }
}

void AuthenticatingProxy::noteRefused(const QByteArray &head)
{
    // The address without its query (a signed one differs at each try).
    QByteArray target = head.left(head.indexOf('\r')).split(' ').value(1);
    target = target.left(target.indexOf('?') < 0 ? target.size() : target.indexOf('?'));
    if (m_refusedTargets.contains(target))
        ++refusedAgain;
    m_refusedTargets.insert(target);
}

void AuthenticatingProxy::changePassword()
{
    // A proxy reads each connection as its bytes come; this one shares a
    // thread with the test, and may not have read them yet. What reached it
    // before the change is judged by the old password.
    for (const QPointer<QTcpSocket> &other : qAsConst(m_clients)) {
        // A tunnel's bytes belong to its target. Skipping clients without a buffer also means
        // nothing is inserted below, which keeps the reference held by a running onReadyRead()
        // valid.
        if (!other || m_tunnelled.contains(other.data()) || !m_buffers.contains(other.data()))
            continue;
        QByteArray &pending = m_buffers[other.data()];
        pending += other->readAll();
        m_bytesBeforeChange[other.data()] = pending.size();
        if (!pending.isEmpty()) {
            // The bytes are out of the socket now, so no further signal would come for them. The
            // timer hands them over from the event loop, not from within a running onReadyRead().
            QTimer::singleShot(0, other.data(), [this, other] {
                if (other)
                    onReadyRead(other.data());
            });
        }
    }
}

void AuthenticatingProxy::forward(QTcpSocket *client, QByteArray head, const QByteArray &body)
{
    // Read again by the loop below, which then takes the client as wanting to close. The line
    // itself is not sent on.
    if (closeEach)
        head += "\r\nProxy-Connection: close";
    // "POST http://host/path HTTP/1.1" to "POST /path HTTP/1.1", without the proxy's own headers.
    QList<QByteArray> lines = head.split('\n');
    QList<QByteArray> first = lines.value(0).trimmed().split(' ');
    const QUrl target(QString::fromLatin1(first.value(1)));
    first[1] = target.toEncoded(QUrl::RemoveScheme | QUrl::RemoveAuthority);
    QByteArray request = first.join(' ') + "\r\n";
    bool clientCloses = false;
    for (int i = 1; i < lines.size(); ++i) {
        const QByteArray line = lines.at(i).trimmed();
        const QByteArray name = line.left(line.indexOf(':')).trimmed().toLower();
        if (name == "connection" || name == "proxy-connection")
            clientCloses = clientCloses || line.toLower().contains("close");
        if (name != "proxy-authorization" && name != "proxy-connection" && name != "connection")
            request += line + "\r\n";
    }
    // Asking the server to close makes the end of its connection the end of the answer, which the
    // disconnected handler below relies on.
    request += "Connection: close\r\n\r\n" + body;
    auto *upstream = new QTcpSocket(this);
    // Shared by the handlers below and deleted by the one that ends the exchange.
    auto *answer = new QByteArray;
    // The client may leave before the server answers; the pointer is then null and the answer is
    // dropped.
    QPointer<QTcpSocket> guarded(client);
    connect(upstream, &QTcpSocket::connected, upstream, [upstream, request] { upstream->write(request); });
    connect(upstream, &QTcpSocket::readyRead, upstream, [upstream, answer] { *answer += upstream->readAll(); });
    // The server has closed, so the answer is complete and goes to the client in one piece.
    connect(upstream, &QTcpSocket::disconnected, this, [upstream, answer, guarded, clientCloses] {
        *answer += upstream->readAll();
        if (guarded) {
            // The server closes each connection; the proxy keeps the client's
            // (its answers carry their length) unless the client asked otherwise.
            const int end = answer->indexOf("\r\n\r\n");
            QByteArray headers = end < 0 ? *answer : answer->left(end);
            // The line break in front makes this match at the start of a header line. Without a
            // stated length, the client can tell the end only by the connection closing.
            const bool delimited = headers.toLower().contains("\r\ncontent-length:");
            if (delimited && !clientCloses)
                headers.replace("Connection: close", "Connection: keep-alive");
            guarded->write(end < 0 ? headers : headers + answer->mid(end));
            if (!delimited || clientCloses)
                guarded->disconnectFromHost();
        }
        delete answer;
        upstream->deleteLater();
    });
    // A target refusing connections is answered as proxies do: 502, the request not passed on.
    connect(upstream, &QAbstractSocket::errorOccurred, this, [upstream, answer, guarded](QAbstractSocket::SocketError error) {
        // Other errors are left to the disconnected handler. One of them is the server closing,
        // which is how an answer normally ends.
        if (error != QAbstractSocket::ConnectionRefusedError)
            return;
        // The length covers the 24 characters of HTML and the two line breaks after them, 4 bytes.
        if (guarded)
            guarded->write("HTTP/1.1 502 Bad Gateway\r\nContent-Type: text/html\r\nContent-Length: 28\r\n"
                           "Connection: keep-alive\r\n\r\n<html>Bad Gateway</html>\r\n\r\n");
        // Takes off the signal handlers, not the network connection, so that the one above cannot
        // delete the answer a second time.
        upstream->disconnect();
        delete answer;
        upstream->deleteLater();
    });
    upstream->connectToHost(QHostAddress::LocalHost, m_targetPort);
}

void AuthenticatingProxy::tunnel(QTcpSocket *client, const QByteArray &early)
{
    // early may be the client's buffer, which goes now.
    auto *waiting = new QByteArray(early);
    // Ends the parsing of requests for this client: from here on its bytes are passed along
    // unread.
    disconnect(client, &QTcpSocket::readyRead, this, nullptr);
    m_buffers.remove(client);
    // Tells changePassword() to leave this client's bytes alone.
    m_tunnelled.insert(client);
    // A child of the client socket, so it goes when the client goes.
    auto *upstream = new QTcpSocket(client);
    connect(upstream, &QTcpSocket::connected, client, [client, upstream, waiting] {
        client->write("HTTP/1.1 200 Connection established\r\n\r\n");
        // What came with the CONNECT request goes first, then what the client sent since, so the
        // order of bytes is kept.
        upstream->write(*waiting + client->readAll());
        waiting->clear();
    });
    connect(upstream, &QAbstractSocket::errorOccurred, client, [client, upstream](QAbstractSocket::SocketError error) {
        if (error != QAbstractSocket::ConnectionRefusedError)
            return;
        // Without its handlers upstream can no longer close the client, and the 502 is written
        // before the client is closed here.
        upstream->disconnect();
        client->write("HTTP/1.1 502 Bad Gateway\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
        client->disconnectFromHost();
    });
    connect(client, &QTcpSocket::readyRead, upstream, [client, upstream, waiting] {
        // Until the target has accepted, bytes from the client are gathered in order and sent by
        // the connected handler.
        if (upstream->state() == QAbstractSocket::ConnectedState)
            upstream->write(client->readAll());
        else
            *waiting += client->readAll();
    });
    connect(upstream, &QTcpSocket::readyRead, client, [client, upstream] { client->write(upstream->readAll()); });
    connect(upstream, &QTcpSocket::disconnected, client, [client] { client->disconnectFromHost(); });
    // Together with the line above, either end closing takes the other with it.
    connect(client, &QTcpSocket::disconnected, upstream, [upstream] { upstream->disconnectFromHost(); });
    // Freed with the client, since the handlers that use it may run as long as that exists.
    connect(client, &QObject::destroyed, [waiting] { delete waiting; });
    upstream->connectToHost(QHostAddress::LocalHost, m_targetPort);
}
