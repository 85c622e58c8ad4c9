#include "lms/proxyhandling.h"

#include "lms/proxyauthentication.h"

#include <QAuthenticator>
#include <QCryptographicHash>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QRandomGenerator>
#include <QSet>
#include <QTimer>
#include <QUrl>

#include <algorithm>
#include <limits>
#include <memory>
#include <utility>

namespace {

// A write answered in Digest by the program goes again at most this often
// for a nonce the proxy calls stale (the password was right).
constexpr int kMostStaleResends = 2;

QString proxyKey(const QNetworkProxy &proxy)
{
    return proxy.hostName() + QLatin1Char(':') + QString::number(proxy.port()) + QLatin1Char(':') + proxy.user();
}

// The proxy with its credentials, the password only as a digest.
QString credentialsKey(const QNetworkProxy &proxy)
{
    const QByteArray digest = QCryptographicHash::hash(proxy.password().toUtf8(), QCryptographicHash::Sha256);
    return proxyKey(proxy) + QLatin1Char('|') + QString::fromLatin1(digest.toHex());
}

// The Proxy-Authenticate values of a reply, each as sent.
QList<QByteArray> proxyChallenges(const QNetworkReply *reply)
{
    QList<QByteArray> values;
    for (const QNetworkReply::RawHeaderPair &header : reply->rawHeaderPairs()) {
        if (header.first.compare("Proxy-Authenticate", Qt::CaseInsensitive) == 0)
            values << header.second;
    }
    return values;
}

// What a manager knows of its proxy's credentials, across its replies.
struct ManagerProxy
{
    // A write's HEAD manager: the proxy's credentials are kept here, given
    // only to the HEAD sent before the write, not in the manager's proxy.
    bool probing = false;
    // The HEAD that tries credentials in question.
    bool tries = false;
    // The HEAD's challenge is left to the program, or every one is.
    bool headUnanswered = false;
    bool unanswered = false;
    QNetworkProxy credentials;
    // How often the proxy was given them; Qt gives them once by itself to
    // any other manager.
    int answers = 0;
};

// The proxy asking, with the credentials set for it: Qt's own copy may
// lack them (taken from http_proxy, say).
QNetworkProxy configuredProxy(const QNetworkProxy &asking, const QList<QNetworkReply *> &replies)
{
    if (!asking.user().isEmpty())
        return asking;
    for (const QNetworkReply *reply : replies) {
        if (!reply->isFinished())
            return QNetworkProxyFactory::proxyForQuery(QNetworkProxyQuery(reply->url())).value(0);
    }
    return asking;
}

// Qt takes the same credentials set again for no answer (the challenge
// stays refused): they are cleared first, so that they count as given.
void giveCredentials(QAuthenticator *authenticator, const QNetworkProxy &proxy)
{
    authenticator->setUser(QString());
    authenticator->setPassword(QString());
    authenticator->setUser(proxy.user());
    authenticator->setPassword(proxy.password());
}

} // namespace

struct ProxyHandling::Verdict
{
    // The proxy and credentials it is about (credentialsKey).
    QString key;
    Standing standing = Standing::Trusted;
    // Refusals met since they were put in question.
    int refusals = 0;
    // The probe gave the credentials.
    bool probeNamedAccount = false;
    // Whose probe of them is under way.
    const ProxyHandling *probing = nullptr;
    // Verdicts that let the requests go again since one last got past the
    // proxy; at kMostNamingTheAccount a proxy asking once more keeps asking
    // (a Digest nonce called stale at each use, say): refused, so that the
    // account is not named on and on, and said so.
    int letGoUnpassed = 0;
    bool keptAsking = false;
    // The handlings sharing it.
    QList<ProxyHandling *> handlings;
};

ProxyHandling::ProxyHandling(QObject *owner, Marks marks)
    : m_owner(owner), m_marks(std::move(marks)), m_verdict(std::make_shared<Verdict>())
{
    m_verdict->handlings << this;
}

ProxyHandling::~ProxyHandling()
{
    leaveVerdict();
}

void ProxyHandling::share(const std::shared_ptr<Verdict> &verdict)
{
    if (!verdict || verdict == m_verdict)
        return;
    leaveVerdict();
    m_verdict = verdict;
    m_verdict->handlings << this;
}

std::shared_ptr<ProxyHandling::Verdict> ProxyHandling::verdict() const
{
    return m_verdict;
}

void ProxyHandling::leaveVerdict()
{
    m_verdict->handlings.removeAll(this);
    // A probe gone with its owner judged nothing: what waits for it tries again.
    if (m_verdict->probing == this) {
        m_verdict->probing = nullptr;
        wakeAll();
    }
}

void ProxyHandling::wakeAll()
{
    // From the event loop: a verdict is reached inside a reply's slot.
    for (ProxyHandling *handling : qAsConst(m_verdict->handlings)) {
        if (handling->m_marks.verdict)
            QTimer::singleShot(0, handling->m_owner, handling->m_marks.verdict);
    }
}

int ProxyHandling::atProxyElsewhere() const
{
    int at = 0;
    for (const ProxyHandling *handling : qAsConst(m_verdict->handlings)) {
        if (handling != this && handling->m_marks.atProxy)
            at += handling->m_marks.atProxy();
    }
    return at;
}

void ProxyHandling::madeRoom()
{
    for (ProxyHandling *handling : qAsConst(m_verdict->handlings)) {
        if (handling != this && handling->m_marks.turn)
            QTimer::singleShot(0, handling->m_owner, handling->m_marks.turn);
    }
}

QNetworkProxy ProxyHandling::proxyFor(const QUrl &url)
{
    return QNetworkProxyFactory::proxyForQuery(QNetworkProxyQuery(url)).value(0);
}

bool ProxyHandling::namesAccount(const QUrl &url)
{
    const QNetworkProxy proxy = proxyFor(url);
    return (proxy.type() == QNetworkProxy::HttpProxy || proxy.type() == QNetworkProxy::HttpCachingProxy)
           && !proxy.user().isEmpty();
}

int ProxyHandling::mostAtOnce(const QUrl &url)
{
    if (!namesAccount(url))
        return std::numeric_limits<int>::max();
    // Through a tunnel only its CONNECT names the account, and a refused one
    // is tried once more: one tunnel opening at a time.
    if (ProxyTunnelCheck::throughTunnel(url))
        return 1;
    return kMostNamingTheAccount;
}

bool ProxyHandling::mayChallenge(const QUrl &url)
{
    if (url.scheme().compare(QLatin1String("http"), Qt::CaseInsensitive) != 0)
        return false;
    const QNetworkProxy proxy = QNetworkProxyFactory::proxyForQuery(QNetworkProxyQuery(url)).value(0);
    return (proxy.type() == QNetworkProxy::HttpProxy || proxy.type() == QNetworkProxy::HttpCachingProxy)
           && !proxy.user().isEmpty();
}

void ProxyHandling::answerForOneWrite(QNetworkAccessManager *manager, const std::optional<QNetworkProxy> &headProxy,
                                      Answers answers)
{
    auto proxyState = std::make_shared<ManagerProxy>();
    if (headProxy) {
        proxyState->probing = true;
        proxyState->headUnanswered = answers == Answers::HeadUnanswered;
        proxyState->unanswered = answers == Answers::Unanswered;
        proxyState->tries = answers == Answers::Probe;
        proxyState->credentials = *headProxy;
        QNetworkProxy bare = *headProxy;
        bare.setUser(QString());
        bare.setPassword(QString());
        manager->setProxy(bare);
    } else {
        proxyState->answers = 1;
    }
    QObject::connect(
        manager, &QNetworkAccessManager::proxyAuthenticationRequired, m_owner,
        [this, manager, proxyState](const QNetworkProxy &asking, QAuthenticator *authenticator) {
            const QList<QNetworkReply *> replies =
                manager->findChildren<QNetworkReply *>(QString(), Qt::FindDirectChildrenOnly);
            // Left unanswered, the challenge ends the request as a 407
            // the program reads.
            if (proxyState->unanswered)
                return;
            // Through a tunnel the proxy sees the credentials only in the
            // CONNECT (ProxyTunnelCheck looks at it first).
            const bool plain = std::any_of(replies.cbegin(), replies.cend(), [](const QNetworkReply *r) {
                return !r->isFinished() && mayChallenge(r->url());
            });
            // Credentials in question go to the probe alone: the request
            // ends refused unread, and waits for its verdict.
            const QNetworkProxy given = proxyState->probing ? proxyState->credentials : configuredProxy(asking, replies);
            if (plain && !proxyState->tries && standingOf(given) != Standing::Trusted) {
                // Asked again after this manager gave them: one more refusal.
                if (proxyState->answers > 0 && !given.user().isEmpty())
                    refused(given);
                for (QNetworkReply *reply : replies) {
                    if (!reply->isFinished()) {
                        m_marks.refusedUnread(reply, false);
                        reply->abort();
                    }
                }
                return;
            }
            if (proxyState->headUnanswered) {
                // A challenge naming no realm is NTLM's or Negotiate's,
                // whose handshake Qt began on this connection by itself:
                // Qt goes on with it, as for any scheme but Digest. Basic
                // and Digest both name one, and Qt does not say which it
                // met: the HEAD ends on it, for the program to read.
                if (authenticator->realm().isEmpty()) {
                    proxyState->headUnanswered = false;
                    m_ways[proxyKey(proxyState->credentials)] = Way::Qt;
                } else {
                    for (QNetworkReply *reply : replies) {
                        if (!reply->isFinished() && reply->operation() == QNetworkAccessManager::HeadOperation) {
                            m_marks.challengeLeft(reply);
                            return;
                        }
                    }
                }
            }
            // A write's HEAD manager keeps the proxy's credentials apart;
            // any other has them in its proxy, and Qt gave them at the
            // first challenge by itself.
            const QNetworkProxy proxy =
                proxyState->probing ? proxyState->credentials : configuredProxy(asking, replies);
            // The HEAD before a write meets the challenge, once; the
            // write then carries the credentials of the scheme asked for.
            if (!proxy.user().isEmpty() && proxyState->answers == 0) {
                for (QNetworkReply *reply : replies) {
                    if (!reply->isFinished() && reply->operation() == QNetworkAccessManager::HeadOperation) {
                        ++proxyState->answers;
                        if (proxyState->tries)
                            m_verdict->probeNamedAccount = true;
                        giveCredentials(authenticator, proxy);
                        return;
                    }
                }
            }
            // A proxy that let the HEAD pass unasked asks of the write: it
            // was refused unread, and goes again once with the credentials,
            // in the scheme asked. Asked again after they went, they were
            // refused, or the proxy turned to another scheme: they are in
            // question (the probe's own asking says it refused them). A
            // tunnel's CONNECT tries them once more itself, as before.
            const bool learn = !proxy.user().isEmpty() && proxyState->answers < (plain ? 1 : 2);
            if (learn) {
                ++proxyState->answers;
                giveCredentials(authenticator, proxy);
            } else if (plain && !proxy.user().isEmpty() && !proxyState->tries) {
                refused(proxy);
            }
            for (QNetworkReply *reply : replies) {
                if (!reply->isFinished()) {
                    m_marks.refusedUnread(reply, learn);
                    reply->abort();
                }
            }
        });
}

void ProxyHandling::answerOnKeptConnections(QNetworkAccessManager *manager)
{
    // Qt answers a proxy's first challenge with its credentials by itself and
    // asks here when the proxy asks again: it refused them, or it turned to
    // another scheme (one of several behind its name, say). Then they are in
    // question for every connection: the password may have changed for all.
    auto givenAgain = std::make_shared<QSet<const QAuthenticator *>>();
    QObject::connect(manager, &QNetworkAccessManager::proxyAuthenticationRequired, m_owner,
                     [this, manager, givenAgain](const QNetworkProxy &proxy, QAuthenticator *authenticator) {
                         const QList<QNetworkReply *> replies =
                             manager->findChildren<QNetworkReply *>(QString(), Qt::FindDirectChildrenOnly);
                         const QNetworkProxy configured = configuredProxy(proxy, replies);
                         if (configured.user().isEmpty())
                             return;
                         // Asked again after them on a plain connection that
                         // keeps them: the request ends refused, and waits
                         // for the probe.
                         const bool plain = std::any_of(replies.cbegin(), replies.cend(), [](const QNetworkReply *r) {
                             return !r->isFinished() && mayChallenge(r->url());
                         });
                         if (plain && !authenticator->user().isEmpty()) {
                             refused(configured);
                             return;
                         }
                         // A tunnel's CONNECT Qt answered with them itself:
                         // asked, the proxy refused them or turned to another
                         // scheme. The request ends refused unread, and waits
                         // for the program's own look at the tunnel, which
                         // answers in the scheme asked (given once more here,
                         // Qt would try them a third time from its cache).
                         const bool tunnel = !plain && std::any_of(replies.cbegin(), replies.cend(), [](const QNetworkReply *r) {
                             return !r->isFinished() && ProxyTunnelCheck::throughTunnel(r->url());
                         });
                         if (tunnel) {
                             refused(configured);
                             return;
                         }
                         // One that let them go (a plain connection after a
                         // request it ended refused), or a tunnel asked again
                         // (its CONNECT Qt sends itself), gives them once
                         // more, one for all, until a request passes: asked
                         // again, they were refused.
                         if (standingOf(configured) != Standing::Trusted || givenAgain->contains(authenticator)
                             || m_credentialsGivenAgain)
                             return;
                         givenAgain->insert(authenticator);
                         m_credentialsGivenAgain = true;
                         giveCredentials(authenticator, configured);
                     });
    QObject::connect(manager, &QNetworkAccessManager::finished, m_owner, [this, givenAgain](QNetworkReply *reply) {
        const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        if (status.isValid() && status.toInt() != 407) {
            givenAgain->clear();
            m_credentialsGivenAgain = false;
        }
    });
}

void ProxyHandling::refused(const QNetworkProxy &proxy)
{
    Verdict &shared = *m_verdict;
    if (standingOf(proxy) == Standing::Trusted) {
        shared.refusals = 0;
        if (shared.letGoUnpassed >= kMostNamingTheAccount) {
            shared.key = credentialsKey(proxy);
            shared.standing = Standing::Refused;
            shared.keptAsking = true;
            shared.probing = nullptr;
            wakeAll();
            return;
        }
    }
    ++shared.refusals;
    question(proxy);
}

void ProxyHandling::passed()
{
    m_verdict->letGoUnpassed = 0;
}

bool ProxyHandling::keptAsking(const QUrl &url) const
{
    return standing(url) == Standing::Refused && m_verdict->keptAsking;
}

void ProxyHandling::question(const QNetworkProxy &proxy)
{
    if (standingOf(proxy) != Standing::Trusted)
        return;
    Verdict &shared = *m_verdict;
    shared.key = credentialsKey(proxy);
    shared.standing = Standing::InQuestion;
    shared.keptAsking = false;
    shared.probeNamedAccount = false;
    shared.probing = nullptr;
    if (m_marks.inQuestion)
        m_marks.inQuestion();
}

ProxyHandling::Standing ProxyHandling::standingOf(const QNetworkProxy &proxy) const
{
    const Verdict &shared = *m_verdict;
    return shared.key == credentialsKey(proxy) ? shared.standing : Standing::Trusted;
}

ProxyHandling::Standing ProxyHandling::standing(const QUrl &url) const
{
    return standingOf(proxyFor(url));
}

int ProxyHandling::refusalsInQuestion(const QUrl &url) const
{
    return standing(url) == Standing::InQuestion ? m_verdict->refusals : 0;
}

bool ProxyHandling::probeUnderWay() const
{
    return m_verdict->probing != nullptr;
}

void ProxyHandling::probeStarted()
{
    m_verdict->probing = this;
}

void ProxyHandling::refusedThroughTunnel(const QUrl &url)
{
    Verdict &shared = *m_verdict;
    // Refused already (the proxy kept asking, say): that stands as it is.
    if (standing(url) != Standing::Refused)
        shared.keptAsking = false;
    shared.key = credentialsKey(proxyFor(url));
    shared.standing = Standing::Refused;
    shared.refusals = 0;
    shared.probing = nullptr;
    wakeAll();
}

void ProxyHandling::probed(const QUrl &url, bool refused, bool answered)
{
    Verdict &shared = *m_verdict;
    if (standing(url) != Standing::InQuestion)
        return;
    // A probe let through unasked tried nothing: the credentials, asked
    // again after they went, stand refused. One that met no answer at all
    // (the proxy gone, say) judged nothing: the requests meet it themselves.
    refused = refused || (answered && !shared.probeNamedAccount);
    shared.standing = refused ? Standing::Refused : Standing::Trusted;
    if (!refused)
        ++shared.letGoUnpassed;
    shared.refusals = 0;
    shared.probing = nullptr;
    wakeAll();
}

std::optional<ProxyHandling::Answers> ProxyHandling::headBeforeWrite(DigestAnswer &answer, const QUrl &url,
                                                                    bool reuseNonce)
{
    const QString key = proxyKey(proxyFor(url));
    const Way way = m_ways.value(key, Way::Unknown);
    if (answer.carried) {
        answer.digest.clear();
        answer.carried = false;
    }
    if (answer.digest.isEmpty() && way == Way::Digest && reuseNonce && m_nonces.contains(key)) {
        DigestNonce &nonce = m_nonces[key];
        answer.digest = nonce.parameters;
        answer.use = ++nonce.uses;
    }
    if (answer.digest.isEmpty())
        return way == Way::Qt ? Answers::HeadAnswered : Answers::HeadUnanswered;
    return std::nullopt;
}

void ProxyHandling::authorize(DigestAnswer &answer, QNetworkRequest &request, const QByteArray &method)
{
    if (answer.digest.isEmpty())
        return;
    const QNetworkProxy proxy = proxyFor(request.url());
    // The uri as Qt gives it in its own answers to a proxy.
    const QByteArray uri = request.url().path(QUrl::FullyEncoded).isEmpty()
                               ? QByteArray("/")
                               : request.url().path(QUrl::FullyEncoded).toLatin1();
    const QByteArray query = request.url().query(QUrl::FullyEncoded).toLatin1();
    const QByteArray clientNonce = QByteArray::number(QRandomGenerator::global()->generate64(), 16);
    request.setRawHeader("Proxy-Authorization",
                         ProxyAuthentication::digest(answer.digest, method, query.isEmpty() ? uri : uri + '?' + query,
                                                     proxy.user(), proxy.password(), clientNonce, answer.use));
    answer.carried = true;
}

bool ProxyHandling::learnFromHead(DigestAnswer &answer, QNetworkReply *head, const QUrl &url)
{
    const int status = head->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (status != 407 && head->error() != QNetworkReply::ProxyAuthenticationRequiredError)
        return false;
    // The proxy's scheme is known now: Digest the program answers
    // itself; any other Qt answers, on a HEAD of its own.
    const QString key = proxyKey(proxyFor(url));
    const ProxyAuthentication::Challenge challenge = ProxyAuthentication::choose(proxyChallenges(head));
    const bool digest = challenge.scheme == ProxyAuthentication::Scheme::Digest;
    m_ways[key] = digest ? Way::Digest : Way::Qt;
    if (digest) {
        answer.digest = challenge.parameters;
        answer.use = 1;
    }
    return true;
}

bool ProxyHandling::digestAnsweredAgain(DigestAnswer &answer, QNetworkReply *reply, const QUrl &url)
{
    const ProxyAuthentication::Challenge challenge = ProxyAuthentication::choose(proxyChallenges(reply));
    const QString key = proxyKey(proxyFor(url));
    if (challenge.scheme != ProxyAuthentication::Scheme::Digest) {
        // The proxy turned to another scheme: refused unread, the write goes
        // once more behind a HEAD Qt answers.
        if (answer.askedAgain)
            return false;
        answer.askedAgain = true;
        m_ways[key] = Way::Qt;
        answer.digest.clear();
        answer.carried = false;
        return true;
    }
    // A stale nonce: the password was right, and a fresh nonce came. Asked
    // again without that, the proxy refused the credentials: they are in
    // question for every request of the run, and the write goes again with
    // the fresh nonce only on their verdict. The nonce refused is carried by
    // no other write.
    if (ProxyAuthentication::digestStale(challenge.parameters)) {
        if (answer.staleResends >= kMostStaleResends)
            return false;
        ++answer.staleResends;
    } else {
        m_nonces.remove(key);
        refused(proxyFor(url));
    }
    answer.digest = challenge.parameters;
    answer.use = 1;
    answer.carried = false;
    return true;
}

void ProxyHandling::digestPassed(const DigestAnswer &answer, const QUrl &url)
{
    m_nonces[proxyKey(proxyFor(url))] = DigestNonce{answer.digest, 1};
}

void ProxyHandling::watchTunnel(QNetworkReply *reply, const QUrl &url, int firstMs, int mostMs,
                                const std::function<bool(QNetworkReply *)> &untouched,
                                const std::function<bool(QNetworkReply *, ProxyTunnelCheck::Verdict)> &judged)
{
    auto *watch = new QTimer(reply);
    watch->setSingleShot(true);
    watch->setInterval(firstMs);
    // Bytes came back through the tunnel, or some of the body went: it is up.
    const auto up = [watch] { watch->stop(); };
    QObject::connect(reply, &QNetworkReply::encrypted, watch, up);
    QObject::connect(reply, &QNetworkReply::metaDataChanged, watch, up);
    QObject::connect(reply, &QNetworkReply::readyRead, watch, up);
    QObject::connect(reply, &QNetworkReply::uploadProgress, watch, [watch](qint64 sent, qint64) {
        if (sent > 0)
            watch->stop();
    });
    const QPointer<QNetworkReply> watched(reply);
    QObject::connect(watch, &QTimer::timeout, m_owner, [watched, watch, url, firstMs, mostMs, untouched, judged] {
        if (!watched || !untouched(watched.data()))
            return;
        watch->setInterval(qMin(watch->interval() * 2, mostMs));
        // A verdict reached meanwhile holds: the request only waits its turn.
        ProxyTunnelCheck *check = ProxyTunnelCheck::forUrl(url, firstMs);
        if (!check) {
            watch->start();
            return;
        }
        QObject::connect(check, &ProxyTunnelCheck::finished, watch,
                         [watched, watch, untouched, judged](ProxyTunnelCheck::Verdict verdict) {
                             if (!watched || !untouched(watched.data()))
                                 return;
                             if (judged(watched.data(), verdict))
                                 watch->start();
                         });
    });
    watch->start();
}
