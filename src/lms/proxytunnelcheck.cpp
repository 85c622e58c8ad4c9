/*
 * Sends its own CONNECT to the HTTP proxy in front of an https address and turns the answers into
 * a verdict. check() looks first for a held verdict, then for a running check, and otherwise
 * starts a new object. From there sendConnect() writes a request, onReadyRead() cuts answer heads
 * out of the stream and onAnswer() picks the next credentials, sending again on the same
 * connection or on a new one. Each check ends in settle(), which updates the two shared maps,
 * emits finished and schedules deletion. The maps have no lock, so everything must stay on one
 * thread.
 */
#include "lms/proxytunnelcheck.h"

#include "lms/proxyauthentication.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QElapsedTimer>
#include <QHash>
#include <QPointer>
#include <QRandomGenerator>
#include <QTcpSocket>
#include <QTimer>

namespace {

// The longest answer head read: a proxy's 407 is a few hundred bytes.
constexpr int kMaxHeadBytes = 32 * 1024;

// settle() stores Open and Unjudged here and no other verdict, so an entry that is young enough
// already means requests may go; check() looks at its age alone.
struct Held
{
    ProxyTunnelCheck::Verdict verdict;
    QElapsedTimer since;
};

QHash<QString, Held> &heldVerdicts()
{
    static QHash<QString, Held> held;
    return held;
}

// QPointer turns null if a check is destroyed without settling; check() then treats the key as
// free and overwrites the entry.
QHash<QString, QPointer<ProxyTunnelCheck>> &runningChecks()
{
    static QHash<QString, QPointer<ProxyTunnelCheck>> running;
    return running;
}

// Draws whole 32-bit words and cuts the surplus: 8 bytes take two rounds, 5 bytes also take two
// and lose three.
QByteArray randomBytes(int count)
{
    QByteArray bytes;
    while (bytes.size() < count) {
        const quint32 word = QRandomGenerator::system()->generate();
        bytes += QByteArray(reinterpret_cast<const char *>(&word), sizeof word);
    }
    return bytes.left(count);
}

} // namespace

// With an empty proxy list value(0) yields a default-constructed proxy, whose type is not
// HttpProxy, so the answer is false.
bool ProxyTunnelCheck::throughTunnel(const QUrl &url)
{
    return url.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0 && !url.host().isEmpty()
           && QNetworkProxyFactory::proxyForQuery(QNetworkProxyQuery(url)).value(0).type()
                  == QNetworkProxy::HttpProxy;
}

ProxyTunnelCheck *ProxyTunnelCheck::forUrl(const QUrl &url, int verdictLifeMs)
{
    return check(url, false, verdictLifeMs);
}

ProxyTunnelCheck *ProxyTunnelCheck::checkAgain(const QUrl &url)
{
    return check(url, true, kVerdictLifeMs);
}

// Several callers may get the same object. It has no parent and deletes itself after finished, so
// callers connect to it but must not own it.
ProxyTunnelCheck *ProxyTunnelCheck::check(const QUrl &url, bool again, int verdictLifeMs)
{
    if (!throughTunnel(url))
        return nullptr;
    const QNetworkProxy proxy = QNetworkProxyFactory::proxyForQuery(QNetworkProxyQuery(url)).value(0);
    const QString host = url.host(QUrl::FullyEncoded);
    // An IPv6 host needs brackets to keep its colons apart from the port: ::1 without a port
    // becomes [::1]:443. The fully encoded host is ASCII, so toLatin1() loses nothing.
    const QByteArray authority =
        (host.contains(QLatin1Char(':')) ? '[' + host.toLatin1() + ']' : host.toLatin1()) + ':'
        + QByteArray::number(url.port(443));
    // The password only as a digest: the key says whether it changed.
    const QString key = QStringLiteral("%1:%2|%3|%4|%5")
                            .arg(proxy.hostName())
                            .arg(proxy.port())
                            .arg(proxy.user(),
                                 QString::fromLatin1(QCryptographicHash::hash(proxy.password().toUtf8(),
                                                                              QCryptographicHash::Sha256)
                                                         .toHex()),
                                 QString::fromLatin1(authority));
    // Dropped before the lookup below, which then misses; a check already running is still joined.
    if (again)
        heldVerdicts().remove(key);
    const auto held = heldVerdicts().constFind(key);
    // The caller's limit decides, not one stored with the verdict: an entry 10 s old passes with
    // 30000 and is checked again with 5000.
    if (held != heldVerdicts().constEnd() && held->since.isValid() && !held->since.hasExpired(verdictLifeMs))
        return nullptr;
    if (ProxyTunnelCheck *running = runningChecks().value(key).data())
        return running;
    auto *check = new ProxyTunnelCheck(key, proxy, authority);
    runningChecks().insert(key, check);
    check->start();
    return check;
}

// Checks still running are untouched and will store their verdict when they settle.
void ProxyTunnelCheck::forgetVerdicts()
{
    heldVerdicts().clear();
}

// The proxy is looked up now, not remembered from the request, so a change of settings in between
// names the new proxy.
QString ProxyTunnelCheck::unreachedProxy(const QUrl &url, QNetworkReply::NetworkError error)
{
    const QNetworkProxy proxy = QNetworkProxyFactory::proxyForQuery(QNetworkProxyQuery(url)).value(0);
    if (proxy.type() != QNetworkProxy::HttpProxy && proxy.type() != QNetworkProxy::Socks5Proxy)
        return QString();
    switch (error) {
    case QNetworkReply::ProxyConnectionRefusedError:
    case QNetworkReply::ProxyConnectionClosedError:
    case QNetworkReply::ProxyNotFoundError:
    case QNetworkReply::ProxyTimeoutError:
        return proxyAddress(proxy);
    case QNetworkReply::ConnectionRefusedError:
    case QNetworkReply::HostNotFoundError:
        // Through a tunnel these are the proxy's word on the LMS.
        return proxy.type() == QNetworkProxy::HttpProxy
                       && url.scheme().compare(QLatin1String("http"), Qt::CaseInsensitive) == 0
                   ? proxyAddress(proxy)
                   : QString();
    default:
        return QString();
    }
}

QString ProxyTunnelCheck::proxyAddress(const QNetworkProxy &proxy)
{
    const QString host = proxy.hostName();
    return (host.contains(QLatin1Char(':')) ? QLatin1Char('[') + host + QLatin1Char(']') : host) + QLatin1Char(':')
           + QString::number(proxy.port());
}

ProxyTunnelCheck::ProxyTunnelCheck(const QString &key, const QNetworkProxy &proxy, const QByteArray &authority)
    : m_key(key), m_proxy(proxy), m_authority(authority)
{
}

void ProxyTunnelCheck::start()
{
    m_timer = new QTimer(this);
    m_timer->setSingleShot(true);
    connect(m_timer, &QTimer::timeout, this, [this] { settle(Verdict::Unjudged); });
    m_timer->start(kTimeOutMs);
    m_socket = new QTcpSocket(this);
    // Without this the socket would take the application's proxy and try to reach the proxy
    // through itself.
    m_socket->setProxy(QNetworkProxy::NoProxy);
    connect(m_socket, &QTcpSocket::connected, this, &ProxyTunnelCheck::sendConnect);
    connect(m_socket, &QTcpSocket::readyRead, this, &ProxyTunnelCheck::onReadyRead);
    // Refused, not found, or closed with no answer begun: Qt would meet the
    // proxy the same way. Closed half way through an answer, or any other
    // trouble: Qt meets the proxy as before.
    connect(m_socket, &QTcpSocket::disconnected, this, [this] {
        if (!m_reconnect)
            settle(m_answering ? Verdict::Unjudged : Verdict::Unreached);
    });
    // A close by the proxy can be reported here and through disconnected; the first to arrive
    // settles and m_settled makes the second harmless.
    connect(m_socket, &QAbstractSocket::errorOccurred, this, [this](QAbstractSocket::SocketError error) {
        switch (error) {
        case QAbstractSocket::RemoteHostClosedError:
            if (!m_reconnect)
                settle(m_answering ? Verdict::Unjudged : Verdict::Unreached);
            break;
        case QAbstractSocket::ConnectionRefusedError:
        case QAbstractSocket::HostNotFoundError:
            settle(Verdict::Unreached);
            break;
        default:
            settle(Verdict::Unjudged);
            break;
        }
    });
    m_socket->connectToHost(m_proxy.hostName(), m_proxy.port());
}

// Runs on connected, and directly from onAnswer() when the connection is kept. The first CONNECT
// carries no credentials, which draws out the proxy's challenge.
void ProxyTunnelCheck::sendConnect()
{
    if (m_settled)
        return;
    // Counts across reconnections: with a limit of 4, the fifth attempt settles as Unjudged
    // instead of being sent.
    if (++m_connects > kMostConnects) {
        settle(Verdict::Unjudged);
        return;
    }
    m_reconnect = false;
    // Reset for this request, so a close before its first answer byte counts as Unreached even if
    // earlier answers came.
    m_answering = false;
    QByteArray request = "CONNECT " + m_authority + " HTTP/1.1\r\nHost: " + m_authority
                         + "\r\nProxy-Connection: keep-alive\r\n";
    if (!m_answer.isEmpty())
        request += "Proxy-Authorization: " + m_answer + "\r\n";
    m_socket->write(request + "\r\n");
}

void ProxyTunnelCheck::onReadyRead()
{
    const QByteArray bytes = m_socket->readAll();
    m_answering = m_answering || !bytes.isEmpty();
    m_buffer += bytes;
    while (!m_settled) {
        // The next CONNECT may be sent before the 407's body has fully arrived, so the rest is
        // dropped before a new head is looked for. With 300 bytes due and 120 buffered, 180 remain
        // for the next readyRead.
        if (m_skipBody > 0) {
            const int skipped = int(qMin<qint64>(m_skipBody, m_buffer.size()));
            m_buffer.remove(0, skipped);
            m_skipBody -= skipped;
            if (m_skipBody > 0)
                return;
        }
        const int end = m_buffer.indexOf("\r\n\r\n");
        if (end < 0) {
            if (m_buffer.size() > kMaxHeadBytes)
                settle(Verdict::Unjudged);
            return;
        }
        // Splitting at the line feed leaves a carriage return on the lines; the trimmed() calls
        // below remove it.
        const QList<QByteArray> lines = m_buffer.left(end).split('\n');
        m_buffer.remove(0, end + 4);
        const QList<QByteArray> statusLine = lines.value(0).trimmed().split(' ');
        bool ok = false;
        const int status = statusLine.value(1).toInt(&ok);
        if (!statusLine.value(0).startsWith("HTTP/1.") || !ok) {
            settle(Verdict::Unjudged);
            return;
        }
        // An interim answer precedes the real one.
        if (status >= 100 && status <= 199)
            continue;
        QList<QByteArray> challenges;
        // -1 means no Content-Length was given, unlike 0: a 407 with length 0 can keep its
        // connection, while one without a length has no known end.
        qint64 length = -1;
        bool chunked = false;
        // HTTP/1.0 closes by default and 1.1 stays open; a Connection or Proxy-Connection header
        // below can override either.
        bool willClose = statusLine.value(0) == "HTTP/1.0";
        for (int i = 1; i < lines.size(); ++i) {
            const QByteArray &line = lines.at(i);
            const int colon = line.indexOf(':');
            if (colon <= 0)
                continue;
            const QByteArray name = line.left(colon).trimmed().toLower();
            const QByteArray value = line.mid(colon + 1).trimmed();
            if (name == "proxy-authenticate")
                challenges << value;
            else if (name == "content-length")
                length = value.toLongLong();
            else if (name == "transfer-encoding")
                chunked = !value.isEmpty() && value.toLower() != "identity";
            else if (name == "connection" || name == "proxy-connection")
                willClose = value.toLower().contains("close") ? true
                            : value.toLower().contains("keep-alive") ? false
                                                                      : willClose;
        }
        // A body the program cannot step over ends the connection for it.
        if (status == 407 && (chunked || length < 0))
            willClose = true;
        // Set before onAnswer(), which clears it again when it reconnects.
        m_skipBody = willClose ? 0 : qMax<qint64>(0, length);
        onAnswer(status, challenges, willClose);
        // A next CONNECT is read on this connection only when it was sent on it.
        if (m_reconnect)
            return;
    }
}

void ProxyTunnelCheck::onAnswer(int status, const QList<QByteArray> &challenges, bool willClose)
{
    // The time-out is of each answer: a proxy far away takes a round trip
    // for each step of its handshake, as Qt's own requests would.
    m_timer->start(kTimeOutMs);
    if (status >= 200 && status <= 299) {
        settle(Verdict::Open);
        return;
    }
    // Another refusal (a blocked address, a gateway failure) is the proxy's
    // own answer to the request, which Qt reports as it is.
    if (status != 407) {
        settle(Verdict::Unjudged);
        return;
    }
    const ProxyAuthentication::Challenge challenge = ProxyAuthentication::choose(challenges);
    if (challenge.scheme == ProxyAuthentication::Scheme::None) {
        settle(Verdict::Unjudged);
        return;
    }
    // A user name or a password alone is enough to go on.
    if (m_proxy.user().isEmpty() && m_proxy.password().isEmpty()) {
        settle(Verdict::CredentialsWanted);
        return;
    }
    const QByteArray scheme = challenge.scheme == ProxyAuthentication::Scheme::Basic   ? "Basic"
                              : challenge.scheme == ProxyAuthentication::Scheme::Digest ? "Digest"
                                                                                        : "NTLM";
    // NTLM takes two rounds: a 407 without parameters is answered with the negotiate message, the
    // next one brings the challenge as parameters and gets the credentials.
    const bool ntlmChallenge =
        challenge.scheme == ProxyAuthentication::Scheme::Ntlm && m_ntlmNegotiated && !challenge.parameters.isEmpty();
    // Asked again after the credentials: refused, unless it asks now in
    // another scheme (one of several proxies behind its name), answered once
    // more. A Digest nonce gone stale (stale=true, in any of its spellings)
    // says the password was right: the fresh nonce is answered once, and
    // only a refusal of that one is a refusal of the password.
    const bool stale = challenge.scheme == ProxyAuthentication::Scheme::Digest && m_credentialAnswers > 0
                       && scheme == m_lastScheme && ProxyAuthentication::digestStale(challenge.parameters);
    if (stale) {
        if (m_staleAnswered) {
            settle(Verdict::Refused);
            return;
        }
        m_staleAnswered = true;
    } else if (m_credentialAnswers > 0 && !ntlmChallenge) {
        // Basic sent and Basic asked again: refused. Basic sent and Digest asked: answered, the
        // count becomes 2, and a further 407 is refused unless it is the first stale nonce.
        if (m_credentialAnswers >= 2 || scheme == m_lastScheme) {
            settle(Verdict::Refused);
            return;
        }
    }
    if (challenge.scheme == ProxyAuthentication::Scheme::Ntlm && !ntlmChallenge) {
        // NTLM's handshake belongs to its connection: a proxy that closes it
        // cannot be answered this way.
        if (willClose) {
            settle(Verdict::Unjudged);
            return;
        }
        m_answer = ProxyAuthentication::ntlmNegotiate();
        // Not counted as a credential answer, since the password has not been used yet. A proxy
        // that keeps answering without a challenge is stopped by kMostConnects.
        m_ntlmNegotiated = true;
    } else if (challenge.scheme == ProxyAuthentication::Scheme::Ntlm) {
        m_answer = ProxyAuthentication::ntlmAuthenticate(
            QByteArray::fromBase64(challenge.parameters), m_proxy.user(), m_proxy.password(), randomBytes(8),
            ProxyAuthentication::windowsTime(QDateTime::currentMSecsSinceEpoch()));
        // Cleared so that another NTLM 407 is no longer taken for a challenge and counts as a
        // refusal.
        m_ntlmNegotiated = false;
        ++m_credentialAnswers;
        m_lastScheme = scheme;
    } else if (challenge.scheme == ProxyAuthentication::Scheme::Digest) {
        // Method and authority must match the request line sendConnect() writes, because the
        // digest is computed over them.
        m_answer = ProxyAuthentication::digest(challenge.parameters, "CONNECT", m_authority, m_proxy.user(),
                                               m_proxy.password(), randomBytes(8).toHex());
        if (!stale)
            ++m_credentialAnswers;
        m_lastScheme = scheme;
    } else {
        m_answer = ProxyAuthentication::basic(m_proxy.user(), m_proxy.password());
        ++m_credentialAnswers;
        m_lastScheme = scheme;
    }
    // An empty answer would make sendConnect() repeat the bare CONNECT.
    if (m_answer.isEmpty()) {
        settle(Verdict::Unjudged);
        return;
    }
    if (!willClose) {
        sendConnect();
        return;
    }
    // Must be set before abort(), whose disconnected signal would otherwise settle the check.
    // sendConnect() clears it once the new connection is up and sends m_answer there.
    m_reconnect = true;
    // Bytes left from the old connection would otherwise be read as the start of the next answer.
    m_buffer.clear();
    m_skipBody = 0;
    m_socket->abort();
    m_socket->connectToHost(m_proxy.hostName(), m_proxy.port());
}

void ProxyTunnelCheck::settle(Verdict verdict)
{
    if (m_settled)
        return;
    m_settled = true;
    m_timer->stop();
    // Comes before abort(), so the socket's closing signals no longer reach this object.
    m_socket->disconnect(this);
    // A tunnel let up is left unused.
    m_socket->abort();
    // The maps are brought up to date before finished is emitted: a slot that calls checkAgain()
    // gets a new check instead of this ended one, and forUrl() sees the new verdict.
    if (runningChecks().value(m_key) == this)
        runningChecks().remove(m_key);
    if (verdict == Verdict::Open || verdict == Verdict::Unjudged) {
        Held held{verdict, QElapsedTimer()};
        held.since.start();
        heldVerdicts().insert(m_key, held);
    } else {
        heldVerdicts().remove(m_key);
    }
    emit finished(verdict);
    // Deferred because settle() can run inside a socket signal, and onReadyRead() still reads
    // m_settled after it returns.
    deleteLater();
}
