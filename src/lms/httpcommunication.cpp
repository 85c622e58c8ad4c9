#include "lms/httpcommunication.h"

#include "foundation/boundedreply.h"
#include "foundation/logging.h"
#include "foundation/networkrequests.h"
#include "lms/lmsconfig.h"
#include "lms/lmsintegrator.h"
#include "lms/requestending.h"
#include "lms/singlesendbody.h"

#include <QAuthenticator>
#include <QDate>
#include <QDateTime>
#include <QEventLoop>
#include <QLocale>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkRequest>
#include <QRegularExpression>
#include <QTime>
#include <QTimer>
#include <QUrl>

#include <algorithm>
#include <limits>
#include <utility>

const QString HttpCommunication::http_ContentType_Default =
    QStringLiteral("application/x-www-form-urlencoded");

namespace {

void truncateAtNul(QByteArray *bytes)
{
    const int nul = bytes->indexOf('\0');
    if (nul >= 0)
        bytes->truncate(nul);
}

QString textUpToNul(QByteArray bytes)
{
    truncateAtNul(&bytes);
    return QString::fromUtf8(bytes);
}

// Error texts of Qt carry the whole URL, tokens of the query included.
QString scrubbed(QString text, const QUrl &url, const QString &asGiven)
{
    const QString safe = HttpCommunication::urlForLog(url);
    for (const QString &form : {asGiven, url.toString(), url.toString(QUrl::FullyEncoded),
                                url.toDisplayString()}) {
        if (!form.isEmpty())
            text.replace(form, safe);
    }
    const QString query = url.query(QUrl::FullyDecoded);
    if (!query.isEmpty()) {
        text.replace(url.query(QUrl::FullyEncoded), QStringLiteral("..."));
        text.replace(query, QStringLiteral("..."));
    }
    return text;
}

} // namespace

struct HttpCommunication::Pending
{
    Kind kind = Kind::Get;
    QByteArray method;
    QNetworkRequest request;
    QByteArray body;
    QString url;
    QString headerName;
    QPointer<LMSIntegrator> connector;
    bool async = false;
    // Carrying it out twice changes nothing (a read, a value set): Qt may send
    // it again by itself, and a passing server failure sends it again.
    bool repeatable = false;
    // Not repeatable, yet it shares kept connections: its connector reads
    // what the LMS holds when it ends without an answer.
    bool readBack = false;
    // Not repeatable, and on a connection opened for it all the same.
    bool ownConnection = false;
    // Sent again for an answer lost on kept connections (an informational
    // answer, or one that may have been another's): on a connection of its
    // own, where no other request's informational answer puts it in doubt.
    bool alone = false;
    qint64 maxReplyBytes = 0;
    int tag = 0;
    bool retriesGatewayFailures = true;
    int attempts = 0;
    // Copies answered with an informational answer only.
    int informational = 0;
    bool refusalTried = false;
    bool done = false;
    bool dropped = false;
    // An earlier attempt may have reached the server (a gateway's 502 or 504,
    // or a body sent without an answer): a dropped retry is no proof it did not.
    bool mayHaveArrived = false;
    QPointer<QNetworkReply> reply;
    bool onOverflow = false;
    // The lane its reply went on, and whether that lane's tunnel was up
    // then (the request named no one).
    int lane = -1;
    bool laneUp = false;
    // The lane its challenge check went on (a tunnel already up), or -1.
    int checkLane = -1;
    // The manager of kept connections its reply went on.
    QPointer<QNetworkAccessManager> shared;
    // The manager made for this request alone (a write that must not be
    // carried out twice), gone with its reply.
    QPointer<QNetworkAccessManager> ownManager;
    // The request that changes nothing, sent before it on its own connection
    // so that a proxy's challenge is met there (see issue()); probed once it
    // was answered, until the write goes.
    QPointer<QNetworkReply> probe;
    bool probed = false;
    // The read telling a close from a challenge, which its outcome waits for.
    QPointer<QNetworkReply> challengeCheck;
    // A Digest proxy the program answers itself for it.
    ProxyHandling::DigestAnswer proxyDigest;
    // The check of the proxy's tunnel it waits for before it goes.
    QPointer<ProxyTunnelCheck> tunnelCheck;
    // Waiting while its proxy's credentials are in question, or for its
    // turn at the proxy (waitingTurn).
    bool parked = false;
    bool waitingTurn = false;
    // The check that judges the proxy again before its failure is delivered.
    QMetaObject::Connection proxyRecheck;
    QPointer<QTimer> retryTimer;
    QEventLoop *loop = nullptr;
    // Called once the outcome is this object's state (getAll).
    std::function<void()> onDone;
    // Where the body of a success goes instead of being kept.
    HttpCommunication::BodySink sink;
};

HttpCommunication::Attempt &HttpCommunication::attempt(QNetworkReply *reply)
{
    auto it = m_attempts.find(reply);
    if (it == m_attempts.end()) {
        it = m_attempts.insert(reply, Attempt());
        // Keyed by address: the record goes before another reply may take it.
        // Not with this object as the context: a reply let go is first
        // disconnected from it, and a later reply at the same address would
        // inherit the record.
        connect(reply, &QObject::destroyed, &m_attemptKeeper, [this, reply] { m_attempts.remove(reply); });
    }
    return *it;
}

HttpCommunication::Attempt HttpCommunication::attemptOf(const QNetworkReply *reply) const
{
    return m_attempts.value(reply);
}

bool HttpCommunication::bodyTaken(const QNetworkReply *reply) const
{
    if (attemptOf(reply).bodyWritten)
        return true;
    const auto *body = reply->findChild<SingleSendBody *>(QString(), Qt::FindDirectChildrenOnly);
    return body && body->taken();
}

HttpCommunication::HttpCommunication(QObject *parent)
    : QObject(parent),
      m_timeoutMs(LMSConfig::connectionTimeOutMs()),
      m_proxy(this, ProxyHandling::Marks{[this](QNetworkReply *reply) { attempt(reply).challengeLeft = true; },
                                         [this](QNetworkReply *reply, bool learned) {
                                             Attempt &met = attempt(reply);
                                             met.proxyLearned = learned;
                                             met.challenged = 407;
                                         },
                                         [this] { credentialsInQuestion(); }, [this] { reissueParked(); },
                                         [this] { return atProxy(nullptr); },
                                         [this] {
                                             admitWaiting();
                                             emit passedProxy();
                                         }})
{
}

HttpCommunication::~HttpCommunication()
{
    abortAll();
}

void HttpCommunication::abortAll()
{
    abortTagged([](int) { return true; });
}

void HttpCommunication::abortTagged(const std::function<bool(int tag)> &which)
{
    QList<std::shared_ptr<Pending>> pending;
    for (const std::shared_ptr<Pending> &p : qAsConst(m_pending)) {
        if (which(p->tag))
            pending << p;
    }
    for (const std::shared_ptr<Pending> &p : qAsConst(pending))
        m_pending.removeAll(p);
    for (const std::shared_ptr<Pending> &p : pending) {
        p->done = true;
        --m_inFlight;
        delete p->retryTimer.data();
        if (QNetworkReply *reply = p->reply.data()) {
            release(*p);
            attempt(reply).abortedByUs = true;
            // Nothing of it may reach a connector.
            disconnect(reply, nullptr, this, nullptr);
            if (!reply->isFinished())
                reply->abort();
            reply->deleteLater();
        }
        if (p->loop) {
            // A blocking call still waits on it: it ends as a broken-off transfer.
            m_responseBytes = QByteArray();
            m_refusalBytes = QByteArray();
            m_statusText.clear();
            m_statusCode = 0;
            m_lastError = QNetworkReply::OperationCanceledError;
            m_lastErrorString = tr("Operation canceled");
            m_failure = Failure::NoReply;
            m_finalAnswerLost = false;
            m_answerMayBeAnothers = false;
            p->loop->quit();
        }
        if (p->onDone) {
            m_lastError = QNetworkReply::OperationCanceledError;
            m_failure = Failure::NoReply;
            p->onDone();
        }
    }
}

void HttpCommunication::cancel()
{
    m_cancelled = true;
    giveUpWritesAfter(kCancelGraceMs);
    const QList<std::shared_ptr<Pending>> pending = m_pending;
    for (const std::shared_ptr<Pending> &p : pending) {
        if (p->done)
            continue;
        if (QNetworkReply *reply = p->reply.data()) {
            // A read changes nothing on the server; a write's answer says what it holds.
            if ((p->kind == Kind::Get || p->kind == Kind::Soap) && !reply->isFinished()) {
                attempt(reply).cancelled = true;
                reply->abort();
            } else if (p->proxyRecheck) {
                // Its failure is not held back for the proxy's check.
                disconnect(p->proxyRecheck);
                p->proxyRecheck = {};
                std::weak_ptr<Pending> weak = p;
                QPointer<QNetworkReply> finished(reply);
                QTimer::singleShot(0, this, [this, weak, finished] {
                    const std::shared_ptr<Pending> again = weak.lock();
                    if (again && finished)
                        onReplyFinished(again, finished);
                });
            }
        } else if (p->retryTimer) {
            p->dropped = true;
            p->retryTimer->start(0);
        } else if (p->probe) {
            // The write has not left: it is dropped once the HEAD ends.
            p->probe->abort();
        } else if (p->tunnelCheck || p->parked) {
            p->dropped = true;
            dropLater(p);
        }
    }
}

void HttpCommunication::dropLater(const std::shared_ptr<Pending> &pending)
{
    std::weak_ptr<Pending> weak = pending;
    QTimer::singleShot(0, this, [this, weak] {
        if (std::shared_ptr<Pending> p = weak.lock()) {
            if (!p->done)
                deliverDropped(p);
        }
    });
}

void HttpCommunication::giveUpWritesAfter(int ms)
{
    for (const std::shared_ptr<Pending> &p : qAsConst(m_pending)) {
        // A write whose connection closed waits for the read that tells why:
        // a server that never answers it would hold the write to its deadline.
        if (!p->done)
            giveUpCheckAfter(p->challengeCheck, ms);
        QNetworkReply *reply = p->reply.data();
        if (p->done || !reply || reply->isFinished() || (p->kind != Kind::Post && p->kind != Kind::Put)
            || attemptOf(reply).giveUp != Attempt::GiveUp::No)
            continue;
        attempt(reply).giveUp = Attempt::GiveUp::Armed;
        // The reply is this object's descendant: the timer goes with either.
        QTimer::singleShot(ms, reply, [this, reply] {
            if (reply->isFinished())
                return;
            attempt(reply).giveUp = Attempt::GiveUp::Fired;
            reply->abort();
        });
    }
}

void HttpCommunication::giveUpCheckAfter(const QPointer<QNetworkReply> &check, int ms)
{
    if (!check || check->isFinished())
        return;
    // Broken off, it found no challenge: the write ends as closed unanswered,
    // which its connector reads back or counts as maybe held.
    QTimer::singleShot(ms, check, [check] {
        if (check && !check->isFinished())
            check->abort();
    });
}

void HttpCommunication::dropWaitingRetries()
{
    for (const std::shared_ptr<Pending> &p : qAsConst(m_pending)) {
        if (p->async && p->reply && !p->reply->isFinished() && !p->body.isEmpty()
            && p->reply->findChild<SingleSendBody *>(QString(), Qt::FindDirectChildrenOnly)) {
            // A write whose body Qt has not taken has not left: its
            // connection, or a proxy's tunnel, is still being made, or a
            // proxy is being answered. It is broken off, surely not carried
            // out, before Qt sends it. (An empty body is never taken: such a
            // write may be under way.)
            QPointer<QNetworkReply> reply = p->reply;
            QTimer::singleShot(0, this, [this, reply] {
                if (reply && !reply->isFinished() && !bodyTaken(reply)) {
                    attempt(reply).cancelled = true;
                    reply->abort();
                }
            });
            continue;
        }
        if (!p->async || p->reply)
            continue;
        if (p->retryTimer) {
            p->dropped = true;
            p->retryTimer->start(0);
        } else if (p->probe) {
            // The write behind its HEAD has not left: it is dropped once the
            // HEAD ends (its connector's abort is asked for).
            p->dropped = true;
            p->probe->abort();
        } else if (p->tunnelCheck || p->parked) {
            p->dropped = true;
            dropLater(p);
        }
    }
}

QString HttpCommunication::getHostName(QString url)
{
    url.remove(QStringLiteral("https://"));
    url.remove(QStringLiteral("http://"));
    return url.split(QLatin1Char('/')).value(0);
}

QByteArray HttpCommunication::formBody(const QMap<QString, QString> &params)
{
    QByteArray body;
    for (auto it = params.constBegin(); it != params.constEnd(); ++it) {
        if (!body.isEmpty())
            body += '&';
        body += QUrl::toPercentEncoding(it.key()) + '=' + QUrl::toPercentEncoding(it.value());
    }
    return body;
}

QString HttpCommunication::urlForLog(const QUrl &url)
{
    return url.toString(QUrl::RemoveQuery | QUrl::RemoveFragment | QUrl::RemoveUserInfo);
}

void HttpCommunication::attach(LMSIntegrator *connector)
{
    for (const QPointer<LMSIntegrator> &known : qAsConst(m_attached)) {
        if (known == connector)
            return;
    }
    m_attached << connector;
    connect(this, &HttpCommunication::onRequestFinished, connector, &LMSIntegrator::requestFinished);
    connect(this, &HttpCommunication::onRequestFinishedWithErr, connector,
            &LMSIntegrator::requestFinishedWithErr);
}

QString HttpCommunication::post(QString url, QMap<QString, QString> params, QString contentType,
                                LMSIntegrator *connector, QString body)
{
    m_statusText = QString::number(HTTP_STATUS_CODE_504_GATEWAY_TIMEOUT);
    QNetworkRequest request;
    request.setHeader(QNetworkRequest::ContentTypeHeader,
                      contentType.trimmed().isEmpty() ? http_ContentType_Default : contentType);
    const QByteArray bytes = body.trimmed().isEmpty() ? formBody(params) : body.toUtf8();
    return send(Kind::Post, url, "POST", request, bytes, connector, QString());
}

QString HttpCommunication::put(QString url, QString token, QMap<QString, QString> params,
                               QString contentType, LMSIntegrator *connector, QString body)
{
    m_statusText = QString::number(HTTP_STATUS_CODE_504_GATEWAY_TIMEOUT);
    QNetworkRequest request;
    request.setRawHeader("Content-Type", (contentType.trimmed().isEmpty()
                                              ? http_ContentType_Default
                                              : contentType.trimmed()).toUtf8());
    if (!token.trimmed().isEmpty())
        request.setRawHeader("Authorization", "Bearer " + token.toUtf8());
    const QByteArray bytes = body.trimmed().isEmpty() ? formBody(params) : body.toUtf8();
    return send(Kind::Put, url, "PUT", request, bytes, connector, QString());
}

QString HttpCommunication::postSoap(QString url, QString envelope)
{
    QNetworkRequest request;
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("text/xml;charset=utf-8"));
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    return send(Kind::Soap, url, "POST", request, envelope.toUtf8(), nullptr, QString());
}

QString HttpCommunication::get(QString url, QString contentType, QString headerName, LMSIntegrator *connector)
{
    m_headerValues.clear();
    QNetworkRequest request;
    if (!contentType.trimmed().isEmpty())
        request.setRawHeader("Content-Type", contentType.trimmed().toUtf8());
    return send(Kind::Get, url, "GET", request, QByteArray(), connector, headerName);
}

std::shared_ptr<HttpCommunication::Pending> HttpCommunication::start(Kind kind, const QString &url,
                                                                      const QByteArray &method, QNetworkRequest request,
                                                                      const QByteArray &body, LMSIntegrator *connector,
                                                                      const QString &headerName)
{
    request.setUrl(QUrl(url, QUrl::TolerantMode));
    if (!m_bearerToken.trimmed().isEmpty() && !request.hasRawHeader("Authorization"))
        request.setRawHeader("Authorization", "Bearer " + m_bearerToken.trimmed().toUtf8());
    NetworkRequests::prepare(request, m_timeoutMs);

    auto pending = std::make_shared<Pending>();
    pending->kind = kind;
    pending->method = method;
    pending->request = request;
    pending->body = body;
    pending->url = url;
    pending->headerName = headerName;
    pending->connector = connector;
    pending->async = connector != nullptr;
    pending->repeatable = kind == Kind::Get || kind == Kind::Soap || m_nextRepeatable;
    pending->readBack = m_nextReadBack;
    m_nextReadBack = false;
    pending->ownConnection = m_nextOwnConnection;
    m_nextOwnConnection = false;
    pending->maxReplyBytes = m_nextMaxReplyBytes > 0 ? qMin(m_maxReplyBytes, m_nextMaxReplyBytes) : m_maxReplyBytes;
    pending->tag = m_nextTag;
    m_nextTag = 0;
    pending->retriesGatewayFailures = m_nextRetriesGatewayFailures.value_or(m_retriesGatewayFailures);
    m_nextRetriesGatewayFailures.reset();
    pending->sink = std::move(m_nextSink);
    m_nextSink = nullptr;
    m_nextRepeatable = false;
    m_nextMaxReplyBytes = 0;
    m_pending << pending;
    ++m_inFlight;
    if (connector)
        attach(connector);
    return pending;
}

QString HttpCommunication::send(Kind kind, const QString &url, const QByteArray &method,
                                QNetworkRequest request, const QByteArray &body,
                                LMSIntegrator *connector, const QString &headerName)
{
    m_responseBytes = QByteArray();
    m_refusalBytes = QByteArray();
    m_replySize = 0;
    const std::shared_ptr<Pending> pending = start(kind, url, method, request, body, connector, headerName);
    issue(pending);
    if (connector)
        return m_statusText;

    QEventLoop loop;
    pending->loop = &loop;
    QPointer<HttpCommunication> alive(this);
    if (!pending->done)
        loop.exec();
    pending->loop = nullptr;
    // Its owner may have been deleted while it waited.
    return alive.isNull() ? QString() : m_statusText;
}

int HttpCommunication::getAll(int count, const std::function<QString(int)> &urlAt, const QString &contentType,
                              int maxInFlight, const std::function<void(int, const QByteArray &)> &piece,
                              const std::function<void(int)> &done)
{
    struct State
    {
        QString statusText;
        int statusCode;
        QNetworkReply::NetworkError error;
        QString errorString;
        Failure failure;
        QString certificateProblem;
        QString redirectTarget;
        bool proxyCredentialsUnset;
        qint64 replySize;
        QString unreachedProxy;
        bool finalAnswerLost;
        bool answerMayBeAnothers;
        QString proxyKeptAsking;
    };
    int next = 0;
    int running = 0;
    int failed = -1;
    State failedState{};
    QEventLoop loop;
    QPointer<HttpCommunication> alive(this);
    QList<std::weak_ptr<Pending>> started;
    // Reads refused or reset before any answer (a server restarting, or
    // limiting a client's connections) go again after a pause, with fewer
    // at once; each at most kMaxAttempts times in all.
    int atOnce = qMax(1, maxInFlight);
    QList<int> again;
    int waiting = 0;
    QVector<int> attempts(qMax(0, count), 0);
    QVector<bool> answered(qMax(0, count), false);
    // Through a proxy given credentials, no more at once than it may refuse.
    QUrl proxied;
    std::function<void()> launch = [&] {
        while (failed < 0 && !m_cancelled && (!again.isEmpty() || next < count) && running < atOnce
               && (proxied.isEmpty() || mayIssueAnother(proxied))) {
            const int index = !again.isEmpty() ? again.takeFirst() : next++;
            ++running;
            ++attempts[index];
            QNetworkRequest request;
            if (!contentType.trimmed().isEmpty())
                request.setRawHeader("Content-Type", contentType.trimmed().toUtf8());
            // Pieces of a read that already failed are of no use.
            m_nextSink = [&, index](const QByteArray &bytes) {
                answered[index] = true;
                if (failed < 0)
                    piece(index, bytes);
            };
            const std::shared_ptr<Pending> pending =
                start(Kind::Get, urlAt(index), "GET", request, QByteArray(), nullptr, QString());
            proxied = pending->request.url();
            started << pending;
            pending->onDone = [&, index] {
                --running;
                // A proxy that refused the connection itself never reached
                // the LMS: no pause rides that out, it is named at once.
                const bool unreached = m_failure == Failure::NoReply && !answered[index]
                                       && m_unreachedProxy.isEmpty()
                                       && (m_lastError == QNetworkReply::ConnectionRefusedError
                                           || m_lastError == QNetworkReply::RemoteHostClosedError
                                           || m_lastError == QNetworkReply::UnknownNetworkError);
                if (m_lastError == QNetworkReply::NoError && failed < 0) {
                    done(index);
                } else if (failed < 0 && unreached && !m_cancelled && attempts[index] < kMaxAttempts) {
                    atOnce = qMax(1, atOnce / 2);
                    ++waiting;
                    QTimer::singleShot(m_retryDelayMs << (attempts[index] - 1), &loop, [&, index] {
                        --waiting;
                        again << index;
                        if (running == 0 && (failed >= 0 || m_cancelled))
                            loop.quit();
                        else
                            launch();
                    });
                } else if (failed < 0) {
                    failed = index;
                    failedState = State{m_statusText, m_statusCode, m_lastError, m_lastErrorString,
                                        m_failure, m_certificateProblem, m_redirectTarget,
                                        m_proxyCredentialsUnset, m_replySize, m_unreachedProxy,
                                        m_finalAnswerLost, m_answerMayBeAnothers, m_proxyKeptAsking};
                    // The read has failed: what is still under way is of no use.
                    for (const std::weak_ptr<Pending> &other : qAsConst(started)) {
                        const std::shared_ptr<Pending> o = other.lock();
                        if (o && !o->done && o->reply && !o->reply->isFinished())
                            o->reply->abort();
                    }
                }
                if (running == 0 && (failed >= 0 || m_cancelled || (waiting == 0 && again.isEmpty() && next >= count)))
                    loop.quit();
                else
                    launch();
            };
            issue(pending);
        }
    };
    const QMetaObject::Connection passed = connect(this, &HttpCommunication::passedProxy, &loop, [&] {
        if (failed < 0)
            launch();
    });
    launch();
    if (running > 0)
        loop.exec();
    disconnect(passed);
    if (alive.isNull())
        return qMax(failed, 0);
    if (failed >= 0) {
        m_responseBytes = QByteArray();
        m_statusText = failedState.statusText;
        m_statusCode = failedState.statusCode;
        m_lastError = failedState.error;
        m_lastErrorString = failedState.errorString;
        m_failure = failedState.failure;
        m_certificateProblem = failedState.certificateProblem;
        m_redirectTarget = failedState.redirectTarget;
        m_proxyCredentialsUnset = failedState.proxyCredentialsUnset;
        m_replySize = failedState.replySize;
        m_unreachedProxy = failedState.unreachedProxy;
        m_finalAnswerLost = failedState.finalAnswerLost;
        m_answerMayBeAnothers = failedState.answerMayBeAnothers;
        m_proxyKeptAsking = failedState.proxyKeptAsking;
    }
    return failed;
}

void HttpCommunication::issue(const std::shared_ptr<Pending> &pending)
{
    // Nothing leaves after a cancel, a write whose HEAD was under way included.
    if (m_cancelled || pending->dropped || (pending->connector && pending->connector->isAbortRequested())) {
        dropLater(pending);
        return;
    }
    pending->parked = false;
    pending->waitingTurn = false;
    // Through a proxy given credentials (a plain-HTTP one, or a tunnel), it
    // goes as they stand.
    const bool plainProxied = ProxyHandling::mayChallenge(pending->request.url());
    if (plainProxied || namesAccountInTunnel(pending->request.url())) {
        if (plainProxied)
            m_proxiedUrl = pending->request.url();
        switch (m_proxy.standing(pending->request.url())) {
        case ProxyHandling::Standing::Trusted:
            break;
        case ProxyHandling::Standing::InQuestion:
            // It goes on the probe's verdict (or the look at the tunnel),
            // anew (a plain-HTTP write behind a HEAD again).
            release(*pending);
            if (plainProxied)
                pending->probed = false;
            pending->parked = true;
            probeCredentials(pending->request.url());
            return;
        case ProxyHandling::Standing::Refused:
            // Refused these credentials already: not tried again.
            refuseLater(pending);
            return;
        }
        // Whatever sent it (its connector, the verdict on the credentials,
        // the proxy's fresh nonce), it takes its turn at the proxy: each
        // one there meets a password changed meanwhile. A write behind its
        // HEAD had its turn with it.
        // On a lane whose tunnel is up it names no one; one opening a tunnel
        // does, and a lane must be free for it.
        const bool lanes = onLanes(*pending);
        if (!pending->probed && !(lanes && freeLane(true) >= 0)
            && ((lanes && freeLane(false) < 0)
                || atProxy(pending.get()) + m_proxy.atProxyElsewhere()
                       >= ProxyHandling::mostAtOnce(pending->request.url()))) {
            pending->parked = true;
            pending->waitingTurn = true;
            return;
        }
    }
    // Through an HTTP proxy an https request waits for the program's own
    // look at the proxy's tunnel: Qt would never say that it refused.
    if (ProxyTunnelCheck *check = ProxyTunnelCheck::forUrl(pending->request.url())) {
        awaitTunnelCheck(pending, check);
        return;
    }
    const bool once = !pending->repeatable;
    QNetworkAccessManager *manager = nullptr;
    if (once && !pending->probed && ProxyHandling::mayChallenge(pending->request.url())) {
        // A proxy that asks for credentials answers a plain-HTTP request 407
        // unread, and Qt sends it again with them, which a write that must
        // not go twice refuses. Only Basic can be sent ahead; for any
        // scheme, a HEAD of the same address meets the challenge first, and
        // Qt sends the write on that connection with the credentials.
        // Qt would answer a challenge with the proxy's credentials by itself
        // and send the write again; the manager's proxy has none, and only
        // the HEAD is given them (see newManager).
        // Told that a Digest nonce is stale, though, Qt sends the write
        // again by itself, unseen: so the first HEAD's challenge is left to
        // the program, and Digest it answers itself, seeing every 407.
        const QNetworkProxy proxy = ProxyHandling::proxyFor(pending->request.url());
        const bool reusedNonceUnderWay =
            std::any_of(m_pending.cbegin(), m_pending.cend(), [&pending](const std::shared_ptr<Pending> &p) {
                return p != pending && !p->done && p->reply && !p->reply->isFinished() && p->proxyDigest.carried
                       && p->proxyDigest.use > 1;
            });
        if (const std::optional<ProxyHandling::Answers> head =
                m_proxy.headBeforeWrite(pending->proxyDigest, pending->request.url(), !reusedNonceUnderWay)) {
            sendHead(pending, newManager(proxy, *head));
            return;
        }
        pending->ownManager = newManager(proxy, ProxyHandling::Answers::Unanswered);
        pending->probed = true;
    }
    const bool probed = pending->probed;
    pending->probed = false;
    ++pending->attempts;
    if (once && probed && pending->ownManager) {
        manager = pending->ownManager;
        pending->onOverflow = false;
    } else if (once && (!pending->readBack || pending->ownConnection)) {
        // With no one to read what the LMS holds, a write that must not be
        // carried out twice goes on a connection opened for it: a kept one
        // can be closed by the server for idleness just as the write leaves,
        // and that close could not be told from one after the server carried
        // it out. On a connection of its own, a close before any answer
        // leaves it unknown.
        manager = newManager();
        pending->ownManager = manager;
        pending->onOverflow = false;
    } else if (pending->alone) {
        // Sent again for an answer lost on kept connections: on connections
        // of its own, met as the kept ones are, and gone with it.
        QNetworkAccessManager *own = nullptr;
        manager = sharedManager(own);
        pending->ownManager = manager;
        pending->onOverflow = false;
    } else if (onLanes(*pending)) {
        int lane = freeLane(true);
        pending->laneUp = lane >= 0;
        if (lane < 0)
            lane = freeLane(false);
        if (lane < 0) {
            // Taken meanwhile (issue() found one free): it waits its turn.
            pending->parked = true;
            pending->waitingTurn = true;
            --pending->attempts;
            return;
        }
        if (m_lanes.size() < kLanes)
            m_lanes.resize(kLanes);
        manager = sharedManager(m_lanes[lane].manager);
        // Up again only on this request's own answer.
        m_lanes[lane].up = false;
        pending->lane = lane;
        pending->onOverflow = false;
        pending->shared = manager;
    } else {
        pending->onOverflow = m_onManager >= kConnectionsPerManager;
        manager = sharedManager(m_manager);
        if (pending->onOverflow) {
            manager = sharedManager(m_overflow);
            ++m_onOverflow;
        } else {
            ++m_onManager;
        }
        pending->shared = manager;
    }
    // No proxy credentials go with it unasked: Qt answers a proxy's challenge
    // in the scheme it asked for (after a HEAD that met one, the write
    // carries them). A proxy that let the HEAD pass and asks of the write
    // refuses it unread, and it goes again once the manager holds them.
    QNetworkRequest request = pending->request;
    if (once && probed)
        m_proxy.authorize(pending->proxyDigest, request, pending->method);
    QNetworkReply *reply = nullptr;
    if (!once && !pending->body.isEmpty() && heldByCredentials(pending->request.url())) {
        // Through a proxy that may refuse its credentials (asked of the
        // request, or of its tunnel), whether the body was taken tells
        // whether the write has left (see credentialsInQuestion); Qt may send
        // it again, and the copies it began tell whether an earlier one may
        // have arrived.
        auto *body = new SingleSendBody(pending->body, nullptr, true);
        request.setHeader(QNetworkRequest::ContentLengthHeader, pending->body.size());
        reply = NetworkRequests::send(manager, request, pending->maxReplyBytes, deadlineMs(), pending->method,
                                      QByteArray(), body);
        body->setParent(reply);
    } else if (pending->kind == Kind::Get || !once) {
        // Qt may send it again by itself (a kept connection the server closed
        // before reading it, a proxy's challenge): harmless for this request.
        reply = NetworkRequests::send(manager, request, pending->maxReplyBytes, deadlineMs(), pending->method,
                                      pending->body);
    } else {
        // Qt would send it again after a close without an answer (a kept
        // connection the server let go just as it left, say), and could not
        // tell that close from one after the server carried it out: any
        // second send is refused, and it fails as closed without an answer.
        // A proxy's challenge is answered before (see newManager).
        auto *body = new SingleSendBody(pending->body);
        request.setHeader(QNetworkRequest::ContentLengthHeader, pending->body.size());
        if (pending->ownManager)
            request.setRawHeader("Connection", "close");
        reply = NetworkRequests::send(manager, request, pending->maxReplyBytes, deadlineMs(), pending->method,
                                      QByteArray(), body);
        body->setParent(reply);
    }
    attempt(reply).url = pending->url;
    if (pending->lane >= 0) {
        // Before the reply's own end is heard: what it frees goes on the lane.
        const int lane = pending->lane;
        connect(reply, &QNetworkReply::finished, this,
                [this, lane, manager, reply] { laneEnded(lane, manager, reply); });
    }
    // Whether a write that got no answer may have reached the server.
    connect(reply, &QNetworkReply::uploadProgress, this, [this, reply](qint64 sent, qint64) {
        if (sent > 0)
            attempt(reply).bodyWritten = true;
    });
    pending->reply = reply;
    if (ProxyTunnelCheck::throughTunnel(pending->request.url())) {
        watchTunnel(pending, reply);
        if (ProxyHandling::namesAccount(pending->request.url())) {
            const auto passed = [this, reply] {
                Attempt &met = attempt(reply);
                if (met.pastProxy)
                    return;
                met.pastProxy = true;
                m_proxy.passed();
                roomMade();
                emit passedProxy();
            };
            connect(reply, &QNetworkReply::encrypted, this, passed);
            // The proxy's own refusal comes as an answer too.
            connect(reply, &QNetworkReply::metaDataChanged, this, [reply, passed] {
                const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
                if (status.isValid() && status.toInt() != 407)
                    passed();
            });
            connect(reply, &QNetworkReply::uploadProgress, this, [passed](qint64 sent, qint64) {
                if (sent > 0)
                    passed();
            });
        }
    }

    BoundedReplyReader *reader = BoundedReplyReader::of(reply);
    // Only a success's body goes to the sink: a refusal's stays, to be read.
    // The status is known before the first byte of the body.
    if (pending->sink) {
        connect(reply, &QNetworkReply::metaDataChanged, reader, [this, reply, reader, sink = pending->sink] {
            const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
            // An answer that may be another request's is kept, and dropped.
            const bool own = !attemptOf(reply).answerInDoubt;
            reader->setSink(own && status >= 200 && status <= 299 ? sink : BoundedReplyReader::Sink());
        });
    }
    std::weak_ptr<Pending> weak = pending;
    connect(reply, &QNetworkReply::finished, this, [this, weak, reply] {
        if (std::shared_ptr<Pending> p = weak.lock())
            onReplyFinished(p, reply);
        else
            reply->deleteLater();
    });
}

bool HttpCommunication::namesAccountInTunnel(const QUrl &url)
{
    return ProxyTunnelCheck::throughTunnel(url) && ProxyHandling::namesAccount(url);
}

bool HttpCommunication::heldByCredentials(const QUrl &url)
{
    return ProxyHandling::mayChallenge(url) || namesAccountInTunnel(url);
}

bool HttpCommunication::mayIssueAnother(const QUrl &url) const
{
    const int most = ProxyHandling::mostAtOnce(url);
    if (most == std::numeric_limits<int>::max())
        return true;
    // Those waiting for their turn go first.
    const bool turnsDue = std::any_of(m_pending.cbegin(), m_pending.cend(), [](const std::shared_ptr<Pending> &p) {
        return !p->done && p->waitingTurn;
    });
    if (turnsDue)
        return false;
    // Through a tunnel the run's reads and writes go on the lanes: one whose
    // tunnel is up takes the next at once; a tunnel opens only in turn.
    if (namesAccountInTunnel(url)) {
        if (freeLane(true) >= 0)
            return true;
        if (freeLane(false) < 0)
            return false;
    }
    return atProxy(nullptr) + m_proxy.atProxyElsewhere() < most;
}

int HttpCommunication::atProxy(const Pending *besides) const
{
    int at = 0;
    for (const std::shared_ptr<Pending> &p : m_pending) {
        if (p.get() == besides || p->done || p->parked || !ProxyHandling::namesAccount(p->request.url()))
            continue;
        // Through a tunnel, one opening its tunnel is there until the tunnel
        // is up; one on a lane whose tunnel was up names no one. The read
        // that tells a write's close from a challenge takes the write's
        // place there, unless it went on a lane already up.
        if (p->tunnelCheck || (p->probe && !p->probe->isFinished())
            || (p->challengeCheck && !p->challengeCheck->isFinished() && p->checkLane < 0)
            || (p->reply && !p->reply->isFinished() && !p->laneUp && !attemptOf(p->reply).pastProxy))
            ++at;
    }
    return at;
}

bool HttpCommunication::onLanes(const Pending &pending) const
{
    // As issue() places it: not a write on a connection of its own, nor one
    // sent again alone.
    const bool once = !pending.repeatable;
    if (once && (pending.ownManager || !pending.readBack || pending.ownConnection))
        return false;
    return !pending.alone && namesAccountInTunnel(pending.request.url());
}

int HttpCommunication::freeLane(bool up) const
{
    // Never more than one request on a lane: a second would have Qt open
    // another connection, and another tunnel, unseen.
    for (int lane = 0; lane < kLanes; ++lane) {
        const bool busy = std::any_of(m_pending.cbegin(), m_pending.cend(), [lane](const std::shared_ptr<Pending> &p) {
            return (p->lane == lane && p->reply && !p->reply->isFinished())
                   || (p->checkLane == lane && p->challengeCheck && !p->challengeCheck->isFinished());
        });
        if (busy)
            continue;
        if (!up)
            return lane;
        if (lane < m_lanes.size() && m_lanes[lane].manager && m_lanes[lane].up
            && m_lanes[lane].lastAnswer.isValid() && m_lanes[lane].lastAnswer.elapsed() < kLaneKeptMs)
            return lane;
    }
    return -1;
}

void HttpCommunication::laneEnded(int lane, QNetworkAccessManager *manager, QNetworkReply *reply)
{
    if (lane >= m_lanes.size() || m_lanes[lane].manager != manager)
        return;
    // Kept only when its answer came whole, neither the proxy's refusal nor
    // one closing the connection: anything else leaves the lane's next
    // request to open a tunnel.
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    const QNetworkReply::NetworkError error = reply->error();
    const bool answered = error == QNetworkReply::NoError
                          || (error >= QNetworkReply::ContentAccessDenied && error < QNetworkReply::ProtocolUnknownError)
                          || error >= QNetworkReply::InternalServerError;
    Lane &on = m_lanes[lane];
    on.up = status.isValid() && status.toInt() != 407 && answered
            && RequestEnding::keepsConnection(status.toInt(), error) && !attemptOf(reply).abortedByUs
            && reply->rawHeader("Connection").toLower() != "close";
    on.lastAnswer.start();
}

void HttpCommunication::roomMade()
{
    admitWaiting();
    m_proxy.madeRoom();
}

void HttpCommunication::admitWaiting()
{
    if (m_admitDue)
        return;
    m_admitDue = true;
    // From the event loop: the request that made room is done with first.
    QTimer::singleShot(0, this, [this] {
        m_admitDue = false;
        const QList<std::shared_ptr<Pending>> pending = m_pending;
        for (const std::shared_ptr<Pending> &p : pending) {
            if (p->waitingTurn && !p->done)
                issue(p);
        }
    });
}

void HttpCommunication::sendHead(const std::shared_ptr<Pending> &pending, QNetworkAccessManager *manager)
{
    pending->ownManager = manager;
    QNetworkRequest request = pending->request;
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    QNetworkReply *probe = manager->head(request);
    pending->probe = probe;
    auto *deadline = new QTimer(probe);
    deadline->setSingleShot(true);
    connect(deadline, &QTimer::timeout, probe, &QNetworkReply::abort);
    deadline->start(deadlineMs());
    std::weak_ptr<Pending> weak = pending;
    connect(probe, &QNetworkReply::finished, this, [this, weak, probe, manager] {
        probe->deleteLater();
        const std::shared_ptr<Pending> p = weak.lock();
        if (!p || p->done) {
            manager->deleteLater();
            return;
        }
        if (attemptOf(probe).challengeLeft && m_proxy.learnFromHead(p->proxyDigest, probe, p->request.url())) {
            release(*p);
            issue(p);
            return;
        }
        // Whatever its answer, the write goes now, on the same manager.
        p->probed = true;
        issue(p);
    });
}

void HttpCommunication::awaitTunnelCheck(const std::shared_ptr<Pending> &pending, ProxyTunnelCheck *check)
{
    pending->tunnelCheck = check;
    std::weak_ptr<Pending> weak = pending;
    connect(check, &ProxyTunnelCheck::finished, this, [this, weak](ProxyTunnelCheck::Verdict verdict) {
        const std::shared_ptr<Pending> p = weak.lock();
        if (!p || p->done)
            return;
        p->tunnelCheck = nullptr;
        if (verdict == ProxyTunnelCheck::Verdict::Refused || verdict == ProxyTunnelCheck::Verdict::CredentialsWanted
            || verdict == ProxyTunnelCheck::Verdict::Unreached)
            deliverProxyRefusal(p, verdict);
        else
            issue(p);
    });
}

void HttpCommunication::deliverProxyRefusal(const std::shared_ptr<Pending> &pending,
                                            ProxyTunnelCheck::Verdict verdict)
{
    if (verdict == ProxyTunnelCheck::Verdict::Unreached) {
        const QNetworkProxy proxy =
            QNetworkProxyFactory::proxyForQuery(QNetworkProxyQuery(pending->request.url())).value(0);
        const QString address = ProxyTunnelCheck::proxyAddress(proxy);
        endUnsent(pending, 0, QString(), QNetworkReply::ProxyConnectionRefusedError,
                  tr("The proxy %1 could not be reached, or closed the connection without answering").arg(address),
                  Failure::NoReply, false, address);
        return;
    }
    if (verdict == ProxyTunnelCheck::Verdict::Refused && namesAccountInTunnel(pending->request.url()))
        m_proxy.refusedThroughTunnel(pending->request.url());
    // The reason phrase a proxy's 407 carries.
    endUnsent(pending, 407, QStringLiteral("Proxy Authentication Required"),
              QNetworkReply::ProxyAuthenticationRequiredError,
              tr("Error transferring %1 - server replied: %2")
                  .arg(urlForLog(pending->request.url()), QStringLiteral("Proxy Authentication Required")),
              Failure::Status, verdict == ProxyTunnelCheck::Verdict::CredentialsWanted);
}

void HttpCommunication::endUnsent(const std::shared_ptr<Pending> &pending, int statusCode, const QString &statusText,
                                  QNetworkReply::NetworkError error, const QString &errorString, Failure failure,
                                  bool proxyCredentialsUnset, const QString &unreachedProxy)
{
    // A write ended behind its HEAD leaves the manager made for it.
    release(*pending);
    pending->done = true;
    roomMade();
    m_pending.removeAll(pending);
    --m_inFlight;
    m_tag = pending->tag;
    m_responseBytes = QByteArray();
    m_refusalBytes = QByteArray();
    m_replySize = 0;
    m_statusCode = statusCode;
    m_statusText = statusText;
    m_certificateProblem.clear();
    m_redirectTarget.clear();
    m_unreachedProxy = unreachedProxy;
    m_lastError = error;
    m_lastErrorString = errorString;
    m_failure = failure;
    // It did not go this time: only an earlier attempt may have arrived.
    m_requestWritten = pending->mayHaveArrived;
    m_finalAnswerLost = false;
    m_answerMayBeAnothers = false;
    m_proxyCredentialsUnset = proxyCredentialsUnset;
    m_proxyKeptAsking = statusCode == 407 && m_proxy.keptAsking(pending->request.url())
                            ? ProxyTunnelCheck::proxyAddress(ProxyHandling::proxyFor(pending->request.url()))
                            : QString();
    // A blocking call waiting on it returns; nothing touches this object after onDone.
    if (pending->loop)
        pending->loop->quit();
    if (pending->onDone)
        pending->onDone();
    else if (pending->async && pending->connector)
        emit onRequestFinishedWithErr(m_lastError, m_lastErrorString);
}

void HttpCommunication::checkForChallenge(const std::shared_ptr<Pending> &pending, QNetworkReply *reply)
{
    // Qt wanted to send the write again: after a close without any answer
    // (the server may have carried it out), or after an NTLM or Negotiate
    // challenge, which Qt answers by itself before asking for credentials. A
    // read of the same address tells them apart: a server that asks for such
    // credentials asks on every request, before reading it.
    const QNetworkRequest request = pending->request;
    // Through a tunnel already up it names no one.
    const int lane = namesAccountInTunnel(request.url()) ? freeLane(true) : -1;
    attempt(reply).challengeChecked = true;
    QNetworkAccessManager *manager = lane >= 0 ? m_lanes[lane].manager : newManager();
    QNetworkReply *check = NetworkRequests::send(manager, request, kMaxRefusalBytes, deadlineMs());
    pending->challengeCheck = check;
    pending->checkLane = lane;
    if (lane >= 0) {
        m_lanes[lane].up = false;
        connect(check, &QNetworkReply::finished, this,
                [this, lane, manager, check] { laneEnded(lane, manager, check); });
    }
    // Begun after a cancel, it has the grace a write under way has.
    if (pending->connector && pending->connector->isAbortRequested())
        giveUpCheckAfter(check, kCancelGraceMs);
    // Through a proxy's tunnel that went with the write's connection, it
    // would wait out its deadline.
    if (ProxyTunnelCheck::throughTunnel(request.url()))
        watchTunnel(pending, check);
    std::weak_ptr<Pending> weak = pending;
    QPointer<QNetworkReply> write(reply);
    connect(check, &QNetworkReply::finished, this, [this, weak, write, check, manager, lane] {
        int challenge = attemptOf(check).challenged;
        const int status = check->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        if (challenge == 0 && (status == 401 || status == 407)
            && check->hasRawHeader(status == 401 ? "WWW-Authenticate" : "Proxy-Authenticate"))
            challenge = status;
        // A proxy given credentials that refuses the read refuses them now
        // (a password changed meanwhile): that says nothing of the write,
        // which went with them and may have reached the LMS. Through a
        // tunnel the refusal stands for the run, as any CONNECT's does.
        if (challenge == 407 && ProxyHandling::namesAccount(check->url())) {
            if (namesAccountInTunnel(check->url()))
                m_proxy.refusedThroughTunnel(check->url());
            challenge = 0;
        }
        if (lane < 0)
            manager->deleteLater();
        else
            check->deleteLater();
        const std::shared_ptr<Pending> p = weak.lock();
        if (!p || !write)
            return;
        if (challenge != 0)
            attempt(write).challenged = challenge;
        onReplyFinished(p, write);
    });
}

QNetworkAccessManager *HttpCommunication::newManager(const std::optional<QNetworkProxy> &headProxy,
                                                     ProxyHandling::Answers answers)
{
    auto *manager = new QNetworkAccessManager(this);
    // The program gives an LMS or a proxy no credentials this way: the
    // challenge is the answer, and the write was refused unread. Qt would
    // otherwise send the write again (at once, for NTLM or Negotiate).
    connect(manager, &QNetworkAccessManager::authenticationRequired, this,
            [this](QNetworkReply *reply, QAuthenticator *) {
                attempt(reply).challenged = 401;
                reply->abort();
            });
    m_proxy.answerForOneWrite(manager, headProxy, answers);
    return manager;
}

QNetworkAccessManager *HttpCommunication::sharedManager(QNetworkAccessManager *&slot)
{
    bool made = false;
    QNetworkAccessManager *manager = NetworkRequests::manager(slot, this, &made);
    if (!made)
        return manager;
    m_proxy.answerOnKeptConnections(manager);
    return manager;
}

bool HttpCommunication::letKeptConnectionsGo()
{
    if (m_onManager > 0 || m_onOverflow > 0
        || std::any_of(m_pending.cbegin(), m_pending.cend(), [](const std::shared_ptr<Pending> &p) {
               return p->lane >= 0 && p->reply && !p->reply->isFinished();
           }))
        return false;
    QList<QNetworkAccessManager **> kept{&m_manager, &m_overflow};
    for (Lane &lane : m_lanes) {
        lane.up = false;
        kept << &lane.manager;
    }
    auto left = std::make_shared<int>(0);
    for (QNetworkAccessManager **slot : qAsConst(kept)) {
        QNetworkAccessManager *manager = std::exchange(*slot, nullptr);
        if (!manager)
            continue;
        ++*left;
        disconnect(manager, nullptr, this, nullptr);
        // Its connections close as its thread ends, after this signal: what
        // waits for them hears of it from the event loop.
        connect(manager, &QObject::destroyed, this, [this, left] {
            if (--*left == 0)
                QMetaObject::invokeMethod(this, &HttpCommunication::keptConnectionsGone, Qt::QueuedConnection);
        });
        manager->deleteLater();
    }
    return *left > 0;
}

void HttpCommunication::letGo(Pending &pending, QNetworkReply *reply)
{
    disconnect(reply, nullptr, this, nullptr);
    reply->deleteLater();
    pending.reply = nullptr;
}

void HttpCommunication::release(Pending &pending)
{
    if (pending.ownManager) {
        // Its reply goes with it.
        pending.ownManager->deleteLater();
        pending.ownManager = nullptr;
        return;
    }
    if (!pending.reply)
        return;
    QNetworkAccessManager *shared = std::exchange(pending.shared, nullptr);
    auto retired = m_retired.find(shared);
    if (retired != m_retired.end()) {
        // Its last request gone, its connections go with it.
        if (--*retired <= 0) {
            m_retired.erase(retired);
            shared->deleteLater();
        }
    } else if (pending.lane >= 0) {
        // A lane is free once its reply ended.
    } else if (pending.onOverflow) {
        --m_onOverflow;
    } else {
        --m_onManager;
    }
    pending.onOverflow = false;
    pending.lane = -1;
    pending.laneUp = false;
}

void HttpCommunication::retireConnectionsOf(QNetworkReply *reply)
{
    QNetworkAccessManager *manager = reply->manager();
    for (Lane &lane : m_lanes) {
        if (manager && lane.manager == manager) {
            // The lane opens anew; its request finishes on the old one.
            lane.manager = nullptr;
            lane.up = false;
            const int on = int(std::count_if(m_pending.cbegin(), m_pending.cend(), [manager](const std::shared_ptr<Pending> &p) {
                return p->shared == manager;
            }));
            m_retired.insert(manager, on);
            for (const std::shared_ptr<Pending> &p : qAsConst(m_pending)) {
                if (p->shared == manager)
                    p->lane = -1;
            }
            return;
        }
    }
    const bool current = manager && (manager == m_manager || manager == m_overflow);
    if (!current && !m_retired.contains(manager))
        return;
    if (current) {
        // Later requests go on connections opened anew; the requests on
        // this manager finish there, and it goes with the last of them.
        int &count = manager == m_manager ? m_onManager : m_onOverflow;
        (manager == m_manager ? m_manager : m_overflow) = nullptr;
        m_retired.insert(manager, count);
        count = 0;
    }
    // A request on it still without an answer may have gone, or go, on the
    // connection that still holds the final answer: whatever it reads there
    // may be that. One answered already read its answer before, elsewhere.
    for (const std::shared_ptr<Pending> &p : qAsConst(m_pending)) {
        QNetworkReply *other = p->reply.data();
        if (other && other != reply && other->manager() == manager
            && !other->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid())
            attempt(other).answerInDoubt = true;
    }
}

namespace {

// Longer than any pause: what delay-seconds beyond it ask for.
constexpr qint64 kLongestRetryAfterSeconds = 1000000;

// An HTTP date (UTC), invalid when text is none. Read as UTC throughout:
// taken for local time, one in the hour a summer-time change skips is no time.
QDateTime oneHttpDate(const QString &text, const QDateTime &now)
{
    // IMF-fixdate "Sun, 06 Nov 1994 08:49:37 GMT", RFC 850 "Sunday, 06-Nov-94
    // 08:49:37 GMT" and asctime "Sun Nov  6 08:49:37 1994", all in GMT.
    static const QRegularExpression imf(
        QStringLiteral("^[a-z]{3}, (\\d{1,2}) ([a-z]{3}) (\\d{4}) (\\d{2}):(\\d{2}):(\\d{2}) (?:GMT|UTC)$"),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression rfc850(
        QStringLiteral("^[a-z]{6,9}, (\\d{1,2})-([a-z]{3})-(\\d{2}) (\\d{2}):(\\d{2}):(\\d{2}) (?:GMT|UTC)$"),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression asctime(
        QStringLiteral("^[a-z]{3} ([a-z]{3}) (\\d{1,2}) (\\d{2}):(\\d{2}):(\\d{2}) (\\d{4})$"),
        QRegularExpression::CaseInsensitiveOption);
    static const QStringList months{QStringLiteral("jan"), QStringLiteral("feb"), QStringLiteral("mar"),
                                    QStringLiteral("apr"), QStringLiteral("may"), QStringLiteral("jun"),
                                    QStringLiteral("jul"), QStringLiteral("aug"), QStringLiteral("sep"),
                                    QStringLiteral("oct"), QStringLiteral("nov"), QStringLiteral("dec")};
    int day = 0;
    int year = 0;
    QString month;
    QStringList clock;
    QRegularExpressionMatch match = imf.match(text);
    if (match.hasMatch()) {
        day = match.captured(1).toInt();
        month = match.captured(2);
        year = match.captured(3).toInt();
        clock = QStringList{match.captured(4), match.captured(5), match.captured(6)};
    } else if ((match = rfc850.match(text)).hasMatch()) {
        day = match.captured(1).toInt();
        month = match.captured(2);
        // A two-digit year more than 50 years ahead is the latest past one.
        const int utcYear = now.toUTC().date().year();
        year = utcYear / 100 * 100 + match.captured(3).toInt();
        if (year > utcYear + 50)
            year -= 100;
        clock = QStringList{match.captured(4), match.captured(5), match.captured(6)};
    } else if ((match = asctime.match(text)).hasMatch()) {
        month = match.captured(1);
        day = match.captured(2).toInt();
        clock = QStringList{match.captured(3), match.captured(4), match.captured(5)};
        year = match.captured(6).toInt();
    } else {
        return QDateTime();
    }
    const QDate date(year, months.indexOf(month.toLower()) + 1, day);
    const QTime time(clock.at(0).toInt(), clock.at(1).toInt(), clock.at(2).toInt());
    if (!date.isValid() || !time.isValid())
        return QDateTime();
    return QDateTime(date, time, Qt::UTC);
}

qint64 oneRetryAfterMs(const QString &text, const QDateTime &now)
{
    if (text.isEmpty())
        return -1;
    // delay-seconds are digits only: "+5" or "5.0" is no delay.
    static const QRegularExpression digits(QStringLiteral("^[0-9]+$"));
    if (digits.match(text).hasMatch()) {
        bool ok = false;
        const qint64 seconds = text.toLongLong(&ok);
        // Too many digits for 64 bits is still a delay, longer than any.
        return (ok ? qMin(seconds, kLongestRetryAfterSeconds) : kLongestRetryAfterSeconds) * 1000;
    }
    const QDateTime date = oneHttpDate(text, now);
    return date.isValid() ? qMax<qint64>(0, now.msecsTo(date)) : -1;
}

} // namespace

qint64 HttpCommunication::retryAfterMs(const QByteArray &value, const QDateTime &now)
{
    // asctime pads a one-digit day with a space: one space stands for any run.
    const QString text = QString::fromLatin1(value).simplified();
    // A header sent twice arrives joined with ", "; the dates hold a comma
    // of their own after the day's name. Of several values the longest wait
    // holds: sent before it, the request would only be refused again.
    const QStringList parts = text.split(QLatin1Char(','));
    static const QRegularExpression dayName(QStringLiteral("^[A-Za-z]+$"));
    qint64 longest = -1;
    for (int i = 0; i < parts.size(); ++i) {
        QString one = parts.at(i).trimmed();
        if (dayName.match(one).hasMatch() && i + 1 < parts.size())
            one += QLatin1Char(',') + parts.at(++i);
        longest = qMax(longest, oneRetryAfterMs(one.simplified(), now));
    }
    return longest;
}

QDateTime HttpCommunication::httpDate(const QByteArray &value)
{
    return oneHttpDate(QString::fromLatin1(value).simplified(), QDateTime::currentDateTimeUtc());
}

int HttpCommunication::retryDelay(const Pending &pending, QNetworkReply *reply, const QByteArray &body) const
{
    const Attempt met = attemptOf(reply);
    if (met.abortedByUs || met.tooLarge || NetworkRequests::deadlinePassed(reply))
        return -1;
    // An answer that may be another request's says nothing of this one: one
    // that may be carried out twice goes again on connections opened since,
    // as often as that happens (each such answer followed one of another's
    // interim answers, which count).
    if (answerInDoubt(reply))
        return pending.repeatable ? 0 : -1;
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // Qt takes an informational answer (102, 103) for the final one and loses
    // the answer that follows: a request that may be carried out twice is
    // sent again for it, on connections opened since. The server had it and
    // answered: that spends none of the attempts a refusal counts, only one
    // of the copies an informational answer may take.
    if (RequestEnding::interimOnly(status, reply->error()))
        return pending.repeatable && pending.informational < kMaxInformationalAnswers ? 0 : -1;
    if (pending.attempts >= kMaxAttempts)
        return -1;
    const bool limited = status == 429
                         || (status == 403
                             && (reply->rawHeader("X-Rate-Limit-Remaining").trimmed().startsWith('0')
                                 || body.contains("Rate Limit Exceeded")));
    const bool passing = pending.retriesGatewayFailures && (status == 502 || status == 503 || status == 504);
    if (!limited && !passing)
        return -1;
    // A rate limit refuses a request before doing anything with it; a gateway
    // that failed may have passed a write on, and sending it again could
    // create a second grade item or add a second comment.
    if (!limited && !pending.repeatable)
        return -1;
    const qint64 delay = qMin<qint64>(qint64(m_retryDelayMs) << (pending.attempts - 1), kMaxRetryDelayMs);
    const qint64 asked = retryAfterMs(reply->rawHeader("Retry-After"), QDateTime::currentDateTimeUtc());
    // Sent earlier than asked, it would only be refused again.
    if (asked > kMaxRetryDelayMs)
        return -1;
    return int(qMax(delay, asked));
}

void HttpCommunication::onReplyFinished(const std::shared_ptr<Pending> &pending, QNetworkReply *reply)
{
    // Qt sent another copy of it by itself (after a close before any answer,
    // or a challenge): the one before may have reached the LMS, whatever
    // this one met. Through a tunnel a copy is read only once the proxy let
    // the tunnel up: a body taken went past it, though a later tunnel for
    // the next copy was refused.
    const auto *body = reply->findChild<SingleSendBody *>(QString(), Qt::FindDirectChildrenOnly);
    if (body && (body->copies() > 1 || (body->taken() && ProxyTunnelCheck::throughTunnel(reply->url()))))
        pending->mayHaveArrived = true;
    if (ProxyHandling::namesAccount(reply->url())) {
        const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        if (status.isValid() && status.toInt() != 407)
            m_proxy.passed();
        roomMade();
    }
    // The probe of credentials in question waits for what was on its way.
    if (heldByCredentials(reply->url())
        && m_proxy.standing(reply->url()) == ProxyHandling::Standing::InQuestion) {
        const QUrl url = reply->url();
        QTimer::singleShot(0, this, [this, url] { probeCredentials(url); });
    }
    if (!RequestEnding::keepsConnection(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(),
                                        reply->error()))
        retireConnectionsOf(reply);
    if (pending->done || reply != pending->reply) {
        reply->deleteLater();
        return;
    }
    // A write the program answered in Digest itself is judged first, whatever
    // the credentials' standing: a refusal of that answer counts against them.
    if (!pending->proxyDigest.digest.isEmpty() && pending->ownManager && !attemptOf(reply).cancelled
        && !attemptOf(reply).takenBack) {
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        if (status == 407 || reply->error() == QNetworkReply::ProxyAuthenticationRequiredError) {
            // Refused by the proxy before it passed the write on: it went
            // nowhere, and may go again with the challenge now given (on the
            // credentials' verdict, when they were refused).
            attempt(reply).challenged = 407;
            if (!m_cancelled && !(pending->connector && pending->connector->isAbortRequested())
                && m_proxy.digestAnsweredAgain(pending->proxyDigest, reply, pending->request.url())) {
                release(*pending);
                letGo(*pending, reply);
                issue(pending);
                return;
            }
        } else if (pending->proxyDigest.use == 1 && (reply->error() == QNetworkReply::NoError || status != 0)) {
            // A fresh nonce let it pass: later writes carry it, counting on.
            m_proxy.digestPassed(pending->proxyDigest, pending->request.url());
        }
    }
    // Taken back, or refused by a proxy whose credentials are in question:
    // it never passed the proxy, and goes on the probe's verdict.
    if (attemptOf(reply).takenBack
        || (refusedByProxy(reply)
            && heldByCredentials(pending->request.url())
            && m_proxy.standing(pending->request.url()) == ProxyHandling::Standing::InQuestion)) {
        if (attemptOf(reply).takenBack)
            --pending->attempts;
        release(*pending);
        letGo(*pending, reply);
        issue(pending);
        return;
    }
    // A write the program answers a proxy for itself meets no challenge
    // Qt answers: Qt wanted to send it again after a close.
    if (reply->error() == QNetworkReply::ContentReSendError && !attemptOf(reply).challengeChecked
        && !m_cancelled && pending->proxyDigest.digest.isEmpty()) {
        checkForChallenge(pending, reply);
        return;
    }
    if (attemptOf(reply).proxyLearned && pending->ownManager && !m_cancelled
        && !(pending->connector && pending->connector->isAbortRequested())) {
        letGo(*pending, reply);
        pending->probed = true;
        issue(pending);
        return;
    }
    if (askProxyAgain(pending, reply))
        return;
    if (refusedByProxy(reply) && namesAccountInTunnel(pending->request.url()))
        m_proxy.refusedThroughTunnel(pending->request.url());
    release(*pending);
    if (attemptOf(reply).cancelled) {
        letGo(*pending, reply);
        deliverDropped(pending);
        return;
    }
    BoundedReplyReader *reader = BoundedReplyReader::of(reply);
    reader->finish();
    if (reader->tooLarge())
        attempt(reply).tooLarge = true;
    const QByteArray peeked = reader->body().left(4096);
    const QVariant answered = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    const bool informational = RequestEnding::interimOnly(answered.toInt(), reply->error());
    if (informational)
        ++pending->informational;
    const int delay = retryDelay(*pending, reply, peeked);
    const bool answerLost = informational || answerInDoubt(reply);
    // A challenge (the LMS's or the proxy's) refused this copy unread, its
    // body taken or not: only an earlier copy may have passed (see above).
    if (bodyTaken(reply) && attemptOf(reply).challenged == 0 && !refusedByProxy(reply)
        && (!answered.isValid() || answered.toInt() / 100 == 5 || answerLost))
        pending->mayHaveArrived = true;
    // After a cancel nothing is sent again, whenever the refusal came.
    const bool cancelled = m_cancelled || (pending->connector && pending->connector->isAbortRequested());
    if (delay >= 0 && cancelled) {
        letGo(*pending, reply);
        deliverDropped(pending);
        return;
    }
    if (delay >= 0) {
        if (answerLost) {
            --pending->attempts;
            pending->alone = true;
        }
        letGo(*pending, reply);
        auto *timer = new QTimer(this);
        timer->setSingleShot(true);
        // A coarse timer may fire up to 5 % early, before the Retry-After.
        timer->setTimerType(Qt::PreciseTimer);
        std::weak_ptr<Pending> weak = pending;
        connect(timer, &QTimer::timeout, this, [this, weak, timer] {
            timer->deleteLater();
            if (std::shared_ptr<Pending> p = weak.lock()) {
                if (p->done)
                    return;
                if (p->dropped || m_cancelled || (p->connector && p->connector->isAbortRequested())) {
                    deliverDropped(p);
                    return;
                }
                // After a pause as long as a server keeps an idle connection,
                // a kept one may be let go just as a write leaves on it: one
                // that must not go twice goes on a connection of its own.
                if (!p->repeatable)
                    p->ownConnection = true;
                issue(p);
            }
        });
        pending->retryTimer = timer;
        timer->start(delay);
        // An informational answer asked nothing of the pace.
        if (!answerLost)
            emit throttled();
        return;
    }
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (status == 403 && m_refusalHandler && !pending->refusalTried && !cancelled) {
        const QString again = m_refusalHandler(pending->method, pending->url, peeked);
        if (!again.isEmpty()) {
            disconnect(reply, nullptr, this, nullptr);
            reply->deleteLater();
            pending->refusalTried = true;
            pending->url = again;
            pending->request.setUrl(QUrl(again, QUrl::TolerantMode));
            issue(pending);
            return;
        }
    }
    pending->done = true;
    m_pending.removeAll(pending);
    --m_inFlight;
    m_tag = pending->tag;
    QEventLoop *loop = pending->loop;
    // The connector may start requests, or end this object, from its slot:
    // nothing is touched after finish().
    if (loop || pending->onDone) {
        finish(reply, *pending);
        if (loop)
            loop->quit();
        if (pending->onDone)
            pending->onDone();
        return;
    }
    finish(reply, *pending);
}

bool HttpCommunication::refusedByProxy(QNetworkReply *reply) const
{
    return attemptOf(reply).challenged == 407
           || reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() == 407
           || reply->error() == QNetworkReply::ProxyAuthenticationRequiredError;
}

void HttpCommunication::credentialsInQuestion()
{
    // Called while Qt's connection thread waits for the answer to the
    // proxy's challenge: what has not left yet stays here. A write's body not
    // taken never left. A read may have left: it runs its course, and a
    // refusal of it counts against the credentials (see probeCredentials).
    QList<QPointer<QNetworkReply>> back;
    QUrl url = m_proxiedUrl;
    for (const std::shared_ptr<Pending> &p : qAsConst(m_pending)) {
        QNetworkReply *reply = p->reply.data();
        if (p->done || !reply || reply->isFinished() || !ProxyHandling::mayChallenge(p->request.url())
            || reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid())
            continue;
        url = p->request.url();
        const bool told = reply->findChild<SingleSendBody *>(QString(), Qt::FindDirectChildrenOnly);
        const bool left = p->body.isEmpty() || !told || bodyTaken(reply);
        if (!left)
            back << reply;
    }
    for (const QPointer<QNetworkReply> &reply : qAsConst(back)) {
        if (reply && !reply->isFinished()) {
            attempt(reply).takenBack = true;
            reply->abort();
        }
    }
    // From the event loop: Qt's thread is waiting.
    if (url.isValid())
        QTimer::singleShot(0, this, [this, url] { probeCredentials(url); });
}

void HttpCommunication::probeCredentials(const QUrl &url)
{
    if (m_credentialsProbe || m_tunnelProbe || m_proxy.probeUnderWay()
        || m_proxy.standing(url) != ProxyHandling::Standing::InQuestion)
        return;
    // Tried only for a request that waits for it: after a cancel what was
    // held is dropped, and the account is not tried in vain.
    const bool awaited = std::any_of(m_pending.cbegin(), m_pending.cend(), [](const std::shared_ptr<Pending> &p) {
        return p->parked && !p->done && !p->dropped && !(p->connector && p->connector->isAbortRequested());
    });
    if (m_cancelled || !awaited)
        return;
    // Not while another request through the proxy is on its way: refused
    // too, it spends the probe's try (onReplyFinished calls again).
    const bool onItsWay = std::any_of(m_pending.cbegin(), m_pending.cend(), [](const std::shared_ptr<Pending> &p) {
        return !p->done
               && heldByCredentials(p->request.url())
               && ((p->reply && !p->reply->isFinished()) || (p->probe && !p->probe->isFinished())
                   || (p->challengeCheck && !p->challengeCheck->isFinished()));
    });
    if (onItsWay)
        return;
    if (m_proxy.refusalsInQuestion(url) >= ProxyHandling::kMostNamingTheAccount) {
        // Refused as often as a run may name the account: refused, untried.
        m_proxy.probed(url, true, true);
        return;
    }
    if (namesAccountInTunnel(url)) {
        // Through a tunnel the program's own look tries them, in the scheme
        // the proxy asks now.
        ProxyTunnelCheck *check = ProxyTunnelCheck::checkAgain(url);
        if (!check) {
            m_proxy.probed(url, false, false);
            return;
        }
        m_tunnelProbe = check;
        m_proxy.probeStarted();
        connect(check, &ProxyTunnelCheck::finished, this, [this, url](ProxyTunnelCheck::Verdict verdict) {
            m_tunnelProbe = nullptr;
            // Refused: refused. Let up, or unjudged: the requests meet the
            // proxy themselves.
            const bool refused = verdict == ProxyTunnelCheck::Verdict::Refused;
            m_proxy.probed(url, refused, refused);
        });
        return;
    }
    QNetworkAccessManager *manager = newManager(ProxyHandling::proxyFor(url), ProxyHandling::Answers::Probe);
    // The LMS's root: no request of the run goes twice naming the account.
    QNetworkRequest request(url.resolved(QUrl(QStringLiteral("/"))));
    NetworkRequests::prepare(request, m_timeoutMs);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    QNetworkReply *head = manager->head(request);
    m_credentialsProbe = head;
    m_proxy.probeStarted();
    auto *deadline = new QTimer(head);
    deadline->setSingleShot(true);
    connect(deadline, &QTimer::timeout, head, &QNetworkReply::abort);
    deadline->start(deadlineMs());
    connect(head, &QNetworkReply::finished, this, [this, head, manager, url] {
        head->deleteLater();
        manager->deleteLater();
        m_credentialsProbe = nullptr;
        // Any answer but the proxy's refusal passed it: whatever else
        // stands in the way, the requests meet it themselves.
        m_proxy.probed(url, refusedByProxy(head),
                       head->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid());
    });
}

void HttpCommunication::reissueParked()
{
    const QList<std::shared_ptr<Pending>> pending = m_pending;
    for (const std::shared_ptr<Pending> &p : pending) {
        if (p->parked && !p->done)
            issue(p);
    }
}

void HttpCommunication::refuseLater(const std::shared_ptr<Pending> &pending)
{
    std::weak_ptr<Pending> weak = pending;
    QTimer::singleShot(0, this, [this, weak] {
        const std::shared_ptr<Pending> p = weak.lock();
        if (!p || p->done)
            return;
        if (p->dropped || m_cancelled || (p->connector && p->connector->isAbortRequested())) {
            deliverDropped(p);
            return;
        }
        // The reason phrase a proxy's 407 carries.
        endUnsent(p, 407, QStringLiteral("Proxy Authentication Required"),
                  QNetworkReply::ProxyAuthenticationRequiredError,
                  tr("Error transferring %1 - server replied: %2")
                      .arg(urlForLog(p->request.url()), QStringLiteral("Proxy Authentication Required")),
                  Failure::Status, false);
    });
}

bool HttpCommunication::endedAmbiguously(QNetworkReply *reply) const
{
    const Attempt met = attemptOf(reply);
    if (met.abortedByUs || met.cancelled || met.tooLarge || met.challenged != 0 || met.giveUp == Attempt::GiveUp::Fired
        || reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid())
        return false;
    switch (reply->error()) {
    case QNetworkReply::UnknownNetworkError:
    case QNetworkReply::RemoteHostClosedError:
    case QNetworkReply::ProxyConnectionClosedError:
    case QNetworkReply::ContentReSendError:
    case QNetworkReply::TimeoutError:
    case QNetworkReply::ProxyTimeoutError:
    case QNetworkReply::OperationCanceledError: // the transfer's time-out or deadline
        return true;
    default:
        return false;
    }
}

bool HttpCommunication::askProxyAgain(const std::shared_ptr<Pending> &pending, QNetworkReply *reply)
{
    // Through a tunnel Qt reports a proxy that went away as an unknown error
    // or a closed connection, as it does an LMS that let the connection go:
    // the proxy is asked, once, which it was.
    if (attemptOf(reply).proxyChecked || m_cancelled
        || (pending->connector && pending->connector->isAbortRequested())
        || !ProxyTunnelCheck::throughTunnel(pending->request.url()) || !endedAmbiguously(reply))
        return false;
    attempt(reply).proxyChecked = true;
    // The proxy refused the account meanwhile, or its verdict is awaited: it
    // is there, and a look would name the account once more.
    if (namesAccountInTunnel(pending->request.url())
        && m_proxy.standing(pending->request.url()) != ProxyHandling::Standing::Trusted)
        return false;
    ProxyTunnelCheck *check = ProxyTunnelCheck::checkAgain(pending->request.url());
    if (!check)
        return false;
    std::weak_ptr<Pending> weak = pending;
    QPointer<QNetworkReply> finished(reply);
    pending->proxyRecheck =
        connect(check, &ProxyTunnelCheck::finished, this, [this, weak, finished](ProxyTunnelCheck::Verdict verdict) {
            const std::shared_ptr<Pending> p = weak.lock();
            if (!p || !finished)
                return;
            p->proxyRecheck = {};
            if (verdict == ProxyTunnelCheck::Verdict::Unreached)
                attempt(finished).proxyGone = true;
            onReplyFinished(p, finished);
        });
    return true;
}

void HttpCommunication::watchTunnel(const std::shared_ptr<Pending> &pending, QNetworkReply *reply)
{
    // Inside its tunnel Qt meets a proxy that came to refuse the password
    // after a check let tunnels up (changed, or the account locked) by
    // starting its handshake again and again, and never says so; a proxy
    // that closes each CONNECT it reads leaves Qt waiting out the deadline,
    // and the request then reads as the LMS's failure. So while a request
    // shows no sign of its tunnel the proxy is looked at again, less and
    // less often (a request may only be slow to be answered), and its
    // verdict ends the request, which never got past the proxy.
    std::weak_ptr<Pending> weak = pending;
    const auto untouched = [this, weak](QNetworkReply *r) {
        const std::shared_ptr<Pending> p = weak.lock();
        return p && !p->done && r && !r->isFinished() && !bodyTaken(r) && !m_cancelled
               && !(p->connector && p->connector->isAbortRequested());
    };
    const auto judged = [this, weak](QNetworkReply *r, ProxyTunnelCheck::Verdict verdict) {
        const std::shared_ptr<Pending> p = weak.lock();
        switch (verdict) {
        case ProxyTunnelCheck::Verdict::Refused:
        case ProxyTunnelCheck::Verdict::CredentialsWanted:
            if (r != p->reply) {
                // A read on the request's behalf (see
                // checkForChallenge): it tells nothing now.
                r->abort();
                return false;
            }
            r->disconnect(this);
            deliverProxyRefusal(p, verdict);
            r->abort();
            r->deleteLater();
            return false;
        case ProxyTunnelCheck::Verdict::Unreached: {
            // Ended as any request the proxy let down: whether
            // its body went out says whether the LMS may have it.
            Attempt &met = attempt(r);
            met.proxyChecked = true;
            met.proxyGone = true;
            r->abort();
            return false;
        }
        case ProxyTunnelCheck::Verdict::Open:
        case ProxyTunnelCheck::Verdict::Unjudged:
            break;
        }
        return true;
    };
    m_proxy.watchTunnel(reply, pending->request.url(), kTunnelWatchMs, kMaxTunnelWatchMs, untouched, judged);
}

void HttpCommunication::deliverDropped(const std::shared_ptr<Pending> &pending)
{
    endUnsent(pending, 0, QString(), QNetworkReply::OperationCanceledError,
              tr("Not sent again to %1: the request was cancelled").arg(urlForLog(pending->request.url())),
              Failure::Dropped, false);
}

void HttpCommunication::finish(QNetworkReply *reply, const Pending &pending)
{
    LMSIntegrator *connector = pending.async ? pending.connector.data() : nullptr;
    const QString &headerName = pending.headerName;
    reply->deleteLater();
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    m_statusCode = status.isValid() ? status.toInt() : 0;
    if (status.isValid() && reply->hasRawHeader("Date")) {
        const QDateTime date = httpDate(reply->rawHeader("Date"));
        if (date.isValid())
            emit serverClockSeen(date);
    }
    QString reason = QString::fromUtf8(reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toByteArray());
    const Attempt met = attemptOf(reply);
    const int challenge = met.challenged;
    if (challenge != 0) {
        // Stopped at the challenge: the answer is the refusal.
        m_statusCode = challenge;
        reason = challenge == 407 ? QStringLiteral("Proxy Authentication Required") : QStringLiteral("Unauthorized");
    }
    const bool notSuccess = challenge != 0 || (status.isValid() && (m_statusCode < 200 || m_statusCode > 299));
    QNetworkReply::NetworkError error = reply->error();
    if (challenge != 0)
        error = challenge == 407 ? QNetworkReply::ProxyAuthenticationRequiredError
                                 : QNetworkReply::AuthenticationRequiredError;
    const bool informational = challenge == 0 && RequestEnding::interimOnly(m_statusCode, error);
    // What it read came on a connection that still held another's final answer.
    const bool notItsOwn = !informational && challenge == 0 && answerInDoubt(reply);
    const bool answerLost = informational || notItsOwn;
    const QString &url = met.url;
    BoundedReplyReader *reader = BoundedReplyReader::of(reply);
    m_replySize = reader->bodySize();
    QByteArray bytes = error == QNetworkReply::NoError ? reader->takeBody() : QByteArray();
    // Qt accepts a reply cut short by a closed connection; a half document is no reply.
    const QVariant announced = reply->header(QNetworkRequest::ContentLengthHeader);
    const bool cutShort = error == QNetworkReply::NoError && announced.isValid()
                          && reader->wireSize() < announced.toLongLong();
    const bool undecodable = reader->undecodable() && !reader->tooLarge()
                             && (error == QNetworkReply::NoError || error == QNetworkReply::OperationCanceledError);
    // Without a body there is no telling: it may have gone out. A challenge
    // (or a proxy's refusal) refused it unread: only an earlier attempt may
    // have arrived.
    m_requestWritten = challenge == 0 && m_statusCode != 407 ? pending.body.isEmpty() || bodyTaken(reply)
                                                             : pending.mayHaveArrived;
    m_finalAnswerLost = answerLost;
    m_answerMayBeAnothers = notItsOwn;
    m_certificateProblem.clear();
    m_redirectTarget.clear();
    m_unreachedProxy.clear();
    m_proxyKeptAsking.clear();

    if (error == QNetworkReply::NoError && !notSuccess && !cutShort && !undecodable && !notItsOwn) {
        truncateAtNul(&bytes);
        m_responseBytes = std::move(bytes);
        m_refusalBytes = QByteArray();
        m_statusText = reason;
        m_lastError = QNetworkReply::NoError;
        m_lastErrorString.clear();
        m_failure = Failure::None;
        if (!headerName.trimmed().isEmpty())
            m_headerValues = textUpToNul(reply->rawHeader(headerName.toUtf8())).split(QLatin1Char(','));
        if (connector)
            emit onRequestFinished(responseBody());
        return;
    }

    m_responseBytes = QByteArray();
    m_refusalBytes = notSuccess && m_statusCode >= 400 && m_statusCode < 500
                         ? (bytes.isEmpty() ? reader->takeBody() : bytes).left(kMaxRefusalBytes)
                         : QByteArray();
    m_statusText = reason;
    m_failure = notSuccess && !answerLost ? Failure::Status : Failure::NoReply;
    QString errorString;
    if (notItsOwn) {
        // Its own answer is lost with that connection.
        error = QNetworkReply::ProtocolFailure;
        m_statusCode = 0;
        m_statusText.clear();
        m_refusalBytes = QByteArray();
        errorString = tr("The answer from %1 was lost: its connection still carried the answer to an earlier "
                         "request")
                          .arg(urlForLog(reply->url()));
    } else if (informational) {
        // The server had the request and was working on it; its final answer is lost.
        error = QNetworkReply::ProtocolFailure;
        m_statusCode = 0;
        m_statusText.clear();
        errorString = tr("The final answer from %1 was lost after an informational answer (%2)")
                          .arg(urlForLog(reply->url()))
                          .arg(status.toInt());
    } else if (challenge != 0) {
        errorString = tr("Error transferring %1 - server replied: %2")
                          .arg(urlForLog(reply->url()), reason);
    } else if (met.giveUp == Attempt::GiveUp::Fired) {
        error = QNetworkReply::OperationCanceledError;
        errorString = tr("No answer from %1 came before the cancel ended the wait")
                          .arg(urlForLog(reply->url()));
    } else if (met.proxyGone) {
        // Whether its body went out says whether the LMS may have it.
        error = QNetworkReply::ProxyConnectionClosedError;
        errorString = tr("The proxy %1 could not be reached, or closed the connection without answering")
                          .arg(ProxyTunnelCheck::proxyAddress(
                              QNetworkProxyFactory::proxyForQuery(QNetworkProxyQuery(reply->url())).value(0)));
    } else if (met.tooLarge) {
        error = QNetworkReply::UnknownContentError;
        m_failure = Failure::TooLarge;
        errorString = tr("The reply from %1 was larger than %2 MiB and was refused")
                          .arg(urlForLog(reply->url()))
                          .arg(qMax<qint64>(1, reader->maxBytes() / (1024 * 1024)));
    } else if (NetworkRequests::deadlinePassed(reply)) {
        error = QNetworkReply::TimeoutError;
        m_failure = Failure::TimedOut;
        errorString = tr("Connection to %1 timed out: no complete reply within %2 s")
                          .arg(urlForLog(reply->url()))
                          .arg(deadlineMs() / 1000.0);
    } else if (undecodable) {
        error = QNetworkReply::ProtocolFailure;
        errorString = tr("The compressed reply from %1 could not be decompressed")
                          .arg(urlForLog(reply->url()));
    } else if (cutShort) {
        error = QNetworkReply::RemoteHostClosedError;
        errorString = tr("Connection to %1 closed before the whole reply arrived")
                          .arg(urlForLog(reply->url()));
    } else if (error == QNetworkReply::NoError || notSuccess) {
        // A failure status, in words of our own (Qt's are English only); a
        // redirect or other non-2xx reply that Qt does not count as an error.
        if (error == QNetworkReply::NoError)
            error = QNetworkReply::UnknownContentError;
        errorString = tr("Error transferring %1 - server replied: %2")
                          .arg(urlForLog(reply->url()), reason);
    } else if (error == QNetworkReply::OperationCanceledError && !met.abortedByUs) {
        // Only the transfer time-out cancels a request we did not abort.
        error = QNetworkReply::TimeoutError;
        m_failure = Failure::TimedOut;
        errorString = tr("Connection to %1 timed out").arg(urlForLog(reply->url()));
    } else if (error == QNetworkReply::ContentReSendError) {
        // Qt wanted to send the write again after the connection closed
        // without an answer; the server may hold the first copy.
        error = QNetworkReply::RemoteHostClosedError;
        errorString = tr("Connection to %1 closed before any reply arrived")
                          .arg(urlForLog(reply->url()));
    } else {
        errorString = scrubbed(reply->errorString(), reply->url(), url);
    }
    if (error == QNetworkReply::SslHandshakeFailedError) {
        m_failure = Failure::Certificate;
        m_certificateProblem = NetworkRequests::certificateProblem(reply);
        // No certificate came to refuse: the server does not speak TLS there
        // (plain HTTP behind an https:// address).
        if (m_certificateProblem.isEmpty()) {
            m_failure = Failure::NotSecure;
            m_certificateProblem = errorString;
        }
    }
    if (m_statusCode >= 300 && m_statusCode < 400) {
        m_failure = Failure::Redirect;
        const QUrl target = reply->attribute(QNetworkRequest::RedirectionTargetAttribute).toUrl();
        m_redirectTarget = urlForLog(reply->url().resolved(target));
    }
    // A transfer that broke off is no HTTP reply, whatever its headers said.
    if (error < QNetworkReply::ContentAccessDenied && challenge == 0) {
        m_statusText.clear();
        m_statusCode = 0;
    }
    m_lastError = error;
    m_lastErrorString = errorString;
    m_proxyCredentialsUnset =
        (m_statusCode == 407 || error == QNetworkReply::ProxyAuthenticationRequiredError)
        && QNetworkProxyFactory::proxyForQuery(QNetworkProxyQuery(reply->url())).value(0).user().isEmpty();
    m_unreachedProxy = ProxyTunnelCheck::unreachedProxy(reply->url(), error);
    m_proxyKeptAsking = (m_statusCode == 407 || error == QNetworkReply::ProxyAuthenticationRequiredError)
                                && m_proxy.keptAsking(reply->url())
                            ? ProxyTunnelCheck::proxyAddress(ProxyHandling::proxyFor(reply->url()))
                            : QString();
    logError(QtWarningMsg, QStringLiteral("HttpCommunication::RequestFinished: errorCode=%1, errorStr=%2 at %3 %4")
                               .arg(int(error))
                               .arg(errorString, QDate::currentDate().toString(Qt::TextDate),
                                    QTime::currentTime().toString(QStringLiteral("hh:mm:ss.zzz"))));
    if (connector)
        emit onRequestFinishedWithErr(error, errorString);
}
