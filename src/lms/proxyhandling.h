#pragma once

#include "lms/proxytunnelcheck.h"

#include <QByteArray>
#include <QHash>
#include <QNetworkProxy>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class QNetworkAccessManager;
class QNetworkReply;
class QNetworkRequest;
class QObject;
class QUrl;

// How the requests of one HttpCommunication meet the HTTP proxy they go
// through; HttpCommunication keeps each request's lifetime and calls it.
// Proxy credentials go only in the scheme the proxy asked for, through Qt's
// own answer to its challenge, never ahead. Through an HTTP proxy given
// credentials, a plain-HTTP write first sends a HEAD of its address on a
// connection of its own: the proxy's challenge, of any scheme, is met
// there, and the write follows on it with the credentials, so it is never
// refused unread and sent again by Qt. A Digest proxy the program answers
// itself (Qt would send the write again unseen for a stale nonce): every
// 407 reaches it, a refusal before the proxy passed the write on, and the
// write goes again with the new nonce (twice at most for a stale one; asked
// again without that, the credentials were refused). A proxy that asks
// again after the credentials went (a refusal, or a turn to another
// scheme) puts them in question: from then on nothing names the account
// but one HEAD that tries them again (the probe, HttpCommunication's);
// requests wait meanwhile, and go once it passed. Refused by the probe too, the credentials are refused:
// no request goes through that proxy with them until they are set anew
// (domain accounts lock after a few refusals).
// Through an HTTP proxy an https request is watched while it shows no sign
// of its tunnel: the proxy is looked at again (ProxyTunnelCheck).
// What the proxy did to a reply reaches HttpCommunication through Marks;
// the connections it makes have the owner given as their context.
// Main thread only.
class ProxyHandling
{
public:
    // What the proxy did to a reply, for its owner's record of it.
    struct Marks
    {
        // A HEAD whose proxy challenge is left to the program to read.
        std::function<void(QNetworkReply *)> challengeLeft;
        // Refused unread by the proxy (407) and broken off; learned: the
        // manager now holds the credentials for the scheme it asked, and
        // the request may go again.
        std::function<void(QNetworkReply *, bool learned)> refusedUnread;
        // The proxy asked again after the credentials: they are in question.
        std::function<void()> inQuestion;
        // The credentials in question were judged (or their probe went with
        // its owner): what waited for it goes on.
        std::function<void()> verdict;
        // How many of the owner's requests are at the proxy: the bound on
        // those holds for all of a run's owners as one.
        std::function<int()> atProxy;
        // Another owner sharing the verdict made room at the proxy.
        std::function<void()> turn;
    };

    // Whether the credentials of a plain-HTTP request's proxy may go.
    enum class Standing { Trusted, InQuestion, Refused };

    // How a manager made for one write meets its proxy's challenges.
    // HeadAnswered: the proxy's credentials go only to the HEAD sent before
    // the write (and once more to the write when it is asked). HeadUnanswered:
    // the same, but a Basic or Digest challenge to the HEAD reaches the
    // program, which learns the scheme from it (NTLM's and Negotiate's Qt
    // answers, as before). Unanswered: every challenge reaches the program,
    // which answers Digest itself.
    // Probe: the HEAD that tries credentials in question; asked again, they
    // were refused.
    enum class Answers { Qt, HeadAnswered, HeadUnanswered, Unanswered, Probe };

    // A Digest proxy the program answers itself for one write: the
    // challenge the next attempt answers (empty when Qt answers), the
    // how-many-th use of its nonce that attempt is, and the refusals met
    // so far.
    struct DigestAnswer
    {
        QByteArray digest;
        int use = 0;
        // An attempt carried it: sent again after a pause, the write takes
        // the latest nonce instead.
        bool carried = false;
        int staleResends = 0;
        bool askedAgain = false;
    };

    // How the credentials of the proxy stand for the requests of one run:
    // a refusal one of its readers or writers met holds the others'
    // requests too, and a password refused is tried by none again.
    struct Verdict;

    ProxyHandling(QObject *owner, Marks marks);
    ~ProxyHandling();
    // This handling's requests share verdict from now on.
    void share(const std::shared_ptr<Verdict> &verdict);
    std::shared_ptr<Verdict> verdict() const;
    ProxyHandling(const ProxyHandling &) = delete;
    ProxyHandling &operator=(const ProxyHandling &) = delete;

    // Requests that may name a proxy's account (carrying its credentials,
    // or opening a tunnel with them) are at the proxy at most this many at
    // once: when the account's password changes, each one sent before the
    // first refusal is back is refused too, and domain accounts lock after a
    // few refusals. With the one probe after a single refusal, a run names
    // the account in vain at most this often.
    static constexpr int kMostNamingTheAccount = 2;

    // The proxy a request to url goes through.
    static QNetworkProxy proxyFor(const QUrl &url);
    // How many requests to url may be at the proxy at once (see
    // HttpCommunication::mayIssueAnother): through an HTTP proxy given
    // credentials, kMostNamingTheAccount, one through its tunnel; otherwise
    // unbounded.
    static int mostAtOnce(const QUrl &url);
    // Whether a request to url goes through an HTTP proxy given credentials.
    static bool namesAccount(const QUrl &url);
    // Whether a plain-HTTP request to url goes through an HTTP proxy given
    // credentials, which it may ask for.
    static bool mayChallenge(const QUrl &url);

    // A manager for one write, or one check: with proxy, its proxy without
    // the credentials, which go only as answers says.
    void answerForOneWrite(QNetworkAccessManager *manager, const std::optional<QNetworkProxy> &proxy,
                           Answers answers);
    // A manager kept for many requests: Qt answers the proxy's first
    // challenge; asked again, the credentials are in question.
    void answerOnKeptConnections(QNetworkAccessManager *manager);

    // How the credentials of the proxy a plain-HTTP request to url goes
    // through stand, for every handling sharing the verdict; refused ones
    // stand again once they were set anew.
    Standing standing(const QUrl &url) const;
    // The probe's verdict on credentials in question: refused by the proxy
    // (407), or answered with any other status. Every handling's owner is
    // told (Marks::verdict).
    void probed(const QUrl &url, bool refused, bool answered);
    // How often the proxy refused the credentials since they were put in
    // question: at kMostNamingTheAccount no probe tries them again.
    int refusalsInQuestion(const QUrl &url) const;
    // The proxy of a request to url refused its tunnel with the credentials
    // (Qt gave up on them, or the program's own look found them refused):
    // refused for the requests sharing the verdict.
    void refusedThroughTunnel(const QUrl &url);
    // A request got past the proxy: a verdict letting requests go again was
    // borne out.
    void passed();
    // Whether the credentials stand refused because the proxy kept asking
    // for them again after each verdict let the requests go, none getting
    // past it.
    bool keptAsking(const QUrl &url) const;
    // Requests at the proxy of the other handlings sharing the verdict.
    int atProxyElsewhere() const;
    // Room was made at the proxy: the other handlings' owners are told.
    void madeRoom();
    // One probe at a time, whoever sends it.
    bool probeUnderWay() const;
    void probeStarted();

    // Before a one-time write to url through a proxy that may ask: how the
    // manager of the HEAD sent first answers, or none when the write goes
    // at once with the Digest answer now in answer. reuseNonce: it may carry
    // the nonce an earlier write passed with. A refusal of a reused nonce
    // may mean only that it ran out, and counts against the credentials all
    // the same: one write at a time carries one, so that of two refused at
    // once one had a fresh nonce, and the password was wrong.
    std::optional<Answers> headBeforeWrite(DigestAnswer &answer, const QUrl &url, bool reuseNonce);
    // The write carries the Digest answer, when it has one.
    void authorize(DigestAnswer &answer, QNetworkRequest &request, const QByteArray &method);
    // A HEAD whose challenge was left to the program: the proxy's scheme is
    // learned from it. False when it was not refused so.
    bool learnFromHead(DigestAnswer &answer, QNetworkReply *head, const QUrl &url);
    // After the proxy refused a write the program answered in Digest itself
    // (407): whether it goes again, with the challenge now given. A refusal
    // of a nonce not called stale puts the credentials in question: the
    // write then goes on their verdict.
    bool digestAnsweredAgain(DigestAnswer &answer, QNetworkReply *reply, const QUrl &url);
    // A write the program answered in Digest was let pass: later writes
    // carry a fresh nonce, counting on.
    void digestPassed(const DigestAnswer &answer, const QUrl &url);

    // While reply, sent to url, shows no sign of its proxy's tunnel, looks
    // at the proxy again after firstMs, then twice as long each time up to mostMs, as
    // long as untouched holds; each verdict goes to judged, and the watch
    // goes on while it returns true.
    void watchTunnel(QNetworkReply *reply, const QUrl &url, int firstMs, int mostMs,
                     const std::function<bool(QNetworkReply *)> &untouched,
                     const std::function<bool(QNetworkReply *, ProxyTunnelCheck::Verdict)> &judged);

private:
    // How each plain-HTTP proxy given credentials (by key) asks for them:
    // Qt resends a one-time write by itself after a stale Digest nonce, so
    // Digest the program answers itself; other schemes Qt answers.
    enum class Way { Unknown, Qt, Digest };
    // The Digest challenge whose nonce last let a write pass, and how many
    // requests carried it: later writes take it without a HEAD.
    struct DigestNonce
    {
        QByteArray parameters;
        int uses = 0;
    };

    QObject *m_owner;
    Marks m_marks;
    QHash<QString, Way> m_ways;
    QHash<QString, DigestNonce> m_nonces;
    // Puts the credentials of proxy in question, once.
    void question(const QNetworkProxy &proxy);
    // The proxy asked again after the credentials went: they were refused,
    // and are in question.
    void refused(const QNetworkProxy &proxy);
    Standing standingOf(const QNetworkProxy &proxy) const;
    // Tells the owner of every handling sharing the verdict of it.
    void wakeAll();
    void leaveVerdict();
    std::shared_ptr<Verdict> m_verdict;

    // A connection of the kept managers that had let the credentials go
    // gave them again, since the last request that passed.
    bool m_credentialsGivenAgain = false;
};
