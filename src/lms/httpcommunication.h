#pragma once

#include "lms/proxyhandling.h"
#include "lms/proxytunnelcheck.h"

#include <QByteArray>
#include <QDateTime>
#include <QElapsedTimer>
#include <QList>
#include <QHash>
#include <QMap>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVector>

#include <functional>
#include <memory>
#include <optional>

class LMSIntegrator;
class QDateTime;
class QNetworkAccessManager;
class QNetworkRequest;
class QUrl;

// The one HTTP client of the LMS connectors. A call is blocking when it is
// given no connector: it waits in an event loop of its own (so nested calls
// never share a status) and returns the reply's reason phrase, "" when no HTTP
// reply arrived. With a connector the call returns "504" at once and the
// outcome reaches the connector's requestFinished / requestFinishedWithErr
// slots. Form fields travel only in one urlencoded body, never as headers.
// The wait keeps the interface live (a cancel can reach the connector), so a
// connector must expect to be deleted while it waits: see LMSIntegrator.
// Certificates are verified against the default SSL configuration (the system
// store; tests add their CA to it). Every transfer ends after a time-out of
// inactivity, LMS_ConnectionTimeOut of Config.xml by default, and after a
// deadline for the whole request however the server trickles; a reply whose
// body passes kMaxReplyBytes (counted as it arrives, inflated if the server
// compressed it) is broken off and refused. A GET or PUT that meets a rate limit or a
// passing server failure (429, 502-504, a 403 with no requests remaining)
// is sent again after a growing pause, a bounded number of times, never
// before the Retry-After the server asked (not at all when it asks more than
// kMaxRetryDelayMs). A write is sent again only after a rate limit, which
// means the server did nothing with it, unless it was declared repeatable
// (setNextRepeatable: carrying it out twice changes nothing): after a gateway
// failure it may have created something or added a comment; sent again after
// its pause, such a write goes on a connection of its own (the kept ones may
// be let go meanwhile). One answered with an informational answer only
// (Qt loses the final answer after it) goes again at once, whatever it is
// (a read, a repeatable write), up to kMaxInformationalAnswers copies.
// Nothing is sent again for a connector whose abort was requested.
// Reads and repeatable writes share kept connections, and Qt sends them
// again by itself when such a connection closes before the answer began. A
// write that is not repeatable is never sent twice: when its connection
// closes without an answer after its body went out, it fails as a closed
// connection, requestWritten() true. It shares kept connections too when its
// connector reads what the LMS holds after such a failure (setNextReadBack);
// otherwise it goes on a connection opened for it alone, which a server's
// close for idleness can never meet. An authentication challenge to it (401, or 407 from a proxy without
// credentials) ends it as refused. How requests meet a proxy's challenges
// (a HEAD before a plain-HTTP write, Digest answered by the program) is
// ProxyHandling's. A plain-HTTP request whose proxy's credentials are in
// question (the proxy asked again after them) waits for the one HEAD that
// tries them, then goes, or ends refused unsent; one that Qt has not sent
// yet is taken back to wait so.
// Through an HTTP proxy an https request first waits for the program's own
// check of the proxy's tunnel (ProxyTunnelCheck): a proxy that refuses the
// credentials, or wants some where none are set, ends it unsent as a 407;
// one that could not be reached ends it unsent, unreachedProxy() naming it.
// While such a request shows no sign of its tunnel (kTunnelWatchMs, then
// less and less often) the proxy is looked at again: found refusing the
// password, wanting one, or gone, the request ends unsent naming it. One
// that ends with no answer in a way that could be either side's (an unknown
// error, a connection closed, a time-out) has the proxy checked afresh;
// found gone, it ends as one that could not get past it.
// Several asynchronous requests may be in
// flight (beyond six, over a second channel): tag() tells whose outcome is
// being delivered.
// Main thread only.
class HttpCommunication : public QObject
{
    Q_OBJECT
public:
    static constexpr int HTTP_STATUS_CODE_200_OK = 200;
    static constexpr int HTTP_STATUS_CODE_204_NO_CONTENT = 204;
    static constexpr int HTTP_STATUS_CODE_504_GATEWAY_TIMEOUT = 504;
    static const QString http_ContentType_Default; // "application/x-www-form-urlencoded"
    // As the XML guard's bound: no LMS page is near it.
    static constexpr qint64 kMaxReplyBytes = 64 * 1024 * 1024;
    static constexpr int kMaxAttempts = 4;
    // Copies of one request an informational answer alone may take before
    // it fails (a server sending one ahead of every answer): more than a
    // server sending them now and then ever takes.
    static constexpr int kMaxInformationalAnswers = 16;
    static constexpr int kDefaultRetryDelayMs = 1000;
    static constexpr int kMaxRetryDelayMs = 30000;
    static constexpr int kConnectionsPerManager = 6;
    // Through a tunnel of a proxy given credentials, requests on kept
    // connections go on this many lanes, as many as the two managers' kept
    // connections without such a proxy. A lane's tunnel counts as up this
    // long after its last answer: a server or proxy may close an idle one
    // unseen (a web server's keep-alive is 5 s and more), and Qt then opens
    // another.
    static constexpr int kLanes = 2 * kConnectionsPerManager;
    static constexpr int kLaneKeptMs = 2000;
    // How long a request through a proxy's tunnel may go without a sign of
    // it before the proxy is looked at again; the pause doubles up to the
    // second.
    static constexpr int kTunnelWatchMs = 300;
    static constexpr int kMaxTunnelWatchMs = 5000;
    // The cap on the answer to a score write: the one submission or grade
    // value it wrote.
    static constexpr qint64 kMaxScoreWriteReplyBytes = 1024 * 1024;
    // How long a cancel waits for the answer to a write under way.
    static constexpr int kCancelGraceMs = 500;

    // Why a request failed beyond its status, for the message a user sees.
    // Dropped: a request waiting to be sent again that a cancel ended;
    // requestWritten() tells whether an earlier attempt may have reached the
    // server (its body went out, and no answer or a 5xx came back).
    // NotSecure: the TLS handshake failed without a certificate to refuse.
    enum class Failure { None, Status, NoReply, TimedOut, TooLarge, Certificate, NotSecure, Redirect, Dropped };

    explicit HttpCommunication(QObject *parent = nullptr);
    ~HttpCommunication() override;

    // Form POST: the body argument when it is not blank, else the fields
    // percent-encoded in key order.
    QString post(QString url, QMap<QString, QString> params, QString contentType,
                 LMSIntegrator *connector, QString body);
    // PUT with "Authorization: Bearer <token>" when the token is not blank.
    QString put(QString url, QString token, QMap<QString, QString> params, QString contentType,
                LMSIntegrator *connector, QString body);
    // Always blocking; the envelope as UTF-8, "text/xml;charset=utf-8".
    QString postSoap(QString url, QString envelope);
    // Blocking unless given a connector, as post and put. When headerName is
    // not blank, that reply header is split at "," into headerValues() (one
    // empty part when absent).
    QString get(QString url, QString contentType, QString headerName, LMSIntegrator *connector = nullptr);

    // The body of the next request, when it is a success (2xx), goes to sink
    // piece by piece as it arrives instead of being kept (responseBytes()
    // stays empty), so that what a page costs is what its reader keeps of it.
    // The reply cap holds for it as for any.
    using BodySink = std::function<void(const QByteArray &piece)>;
    void setNextBodySink(BodySink sink) { m_nextSink = std::move(sink); }

    // Always blocking: GETs the addresses urlAt(0) .. urlAt(count - 1), at most
    // maxInFlight at once, each made when it is sent; each body goes to piece
    // as it arrives, under the cap of one reply, and is not kept; done(index)
    // follows the last piece of one that succeeded. -1 when every one
    // succeeded; else the index of the first that failed (nothing more is
    // sent, the others are broken off), and this object's state is that
    // request's.
    int getAll(int count, const std::function<QString(int)> &urlAt, const QString &contentType, int maxInFlight,
               const std::function<void(int index, const QByteArray &piece)> &piece,
               const std::function<void(int index)> &done);

    // Host (and port) of a URL: the text before the first "/" after the scheme.
    static QString getHostName(QString url);
    // The fields as an application/x-www-form-urlencoded body (RFC 3986
    // unreserved characters kept, everything else percent-encoded).
    static QByteArray formBody(const QMap<QString, QString> &params);
    // A URL as it may appear in a log: without query, fragment or user info.
    static QString urlForLog(const QUrl &url);

    // Every later request of this object carries "Authorization: Bearer <token>"
    // (none when blank), so a token never has to travel in an address.
    void setBearerToken(const QString &token) { m_bearerToken = token; }

    // Milliseconds without any transfer after which a request is aborted.
    int timeoutMs() const { return m_timeoutMs; }
    void setTimeoutMs(int ms) { m_timeoutMs = ms; }
    // Milliseconds a request may take in all, each attempt on its own; twice
    // the inactivity time-out unless set.
    int deadlineMs() const { return m_deadlineMs > 0 ? m_deadlineMs : 2 * m_timeoutMs; }
    void setDeadlineMs(int ms) { m_deadlineMs = ms; }
    qint64 maxReplyBytes() const { return m_maxReplyBytes; }
    void setMaxReplyBytes(qint64 bytes) { m_maxReplyBytes = bytes; }
    // The first pause before a request is sent again; it doubles each time.
    void setRetryDelayMs(int ms) { m_retryDelayMs = ms; }
    // Whether a request answered 502-504 is sent again (rate limits always
    // are): a caller that keeps its own pauses learns at once that the LMS
    // could not be reached.
    void setRetriesGatewayFailures(bool retries) { m_retriesGatewayFailures = retries; }
    // The same for the next request alone.
    void setNextRetriesGatewayFailures(bool retries) { m_nextRetriesGatewayFailures = retries; }
    // Asked when a request is refused (403); a non-empty address is tried
    // once in its place (a signature made again with the server's clock).
    using RefusalHandler = std::function<QString(const QByteArray &method, const QString &url, const QByteArray &body)>;
    void setRefusalHandler(RefusalHandler handler) { m_refusalHandler = std::move(handler); }

    // The tag the next asynchronous request carries, and the tag of the
    // request whose outcome is being delivered (0 unless set).
    void setNextTag(int tag) { m_nextTag = tag; }
    // The next POST or PUT may be carried out twice without harm (a value
    // set, no comment added): it shares kept connections and is sent again
    // after a passing server failure.
    void setNextRepeatable() { m_nextRepeatable = true; }
    // The next write that is not repeatable may share kept connections: its
    // connector reads what the LMS holds when it ends without an answer (a
    // kept connection closed just as it left) and decides.
    void setNextReadBack() { m_nextReadBack = true; }
    // The next request goes on a connection opened for it, not a kept one
    // the server may be letting go just then.
    void setNextOnItsOwnConnection() { m_nextOwnConnection = true; }
    // Closes the connections kept open for the next requests, once none
    // carries a request: a server that limits each client's connections
    // then has room for one opened anew. True when some go;
    // keptConnectionsGone() follows once they are closed. False when none
    // are kept, or a request is on one (nothing goes then).
    bool letKeptConnectionsGo();
    // The next request's reply is refused beyond this many bytes (at most maxReplyBytes()).
    void setNextMaxReplyBytes(qint64 bytes) { m_nextMaxReplyBytes = bytes; }
    int tag() const { return m_tag; }
    // Requests sent through this object that are not finished yet.
    int inFlight() const { return m_inFlight; }
    // Whether another request to url may go now: through an HTTP proxy given
    // credentials, fewer than ProxyHandling::mostAtOnce of the requests
    // through it are still at the proxy (unanswered; through a tunnel, with
    // their tunnel not yet up), this object's and those of every object
    // sharing its proxy verdict, and none waits for its turn there; so that
    // a password changed meanwhile is tried by no more than those. Through a
    // tunnel, a free lane whose tunnel is up lets it go whatever the count:
    // it names no one.
    bool mayIssueAnother(const QUrl &url) const;
    // Whether a request to url goes through a tunnel of an HTTP proxy given
    // credentials.
    static bool namesAccountInTunnel(const QUrl &url);
    // Whether a request to url waits on its proxy credentials' standing: a
    // plain-HTTP proxy given them, or a tunnel through one.
    static bool heldByCredentials(const QUrl &url);
    // Its requests meet the proxy's verdict on its credentials that other's
    // meet: one run's readers and writers name the account as one.
    void shareProxyVerdict(const HttpCommunication &other) { m_proxy.share(other.m_proxy.verdict()); }

    // State of the last completed request of this object.
    QString statusText() const { return m_statusText; }
    int statusCode() const { return m_statusCode; }
    // The body up to its first NUL, as text and as the bytes received.
    QString responseBody() const { return QString::fromUtf8(m_responseBytes); }
    const QByteArray &responseBytes() const { return m_responseBytes; }
    // Lets go of the body of the last request.
    void dropResponse() { m_responseBytes = QByteArray(); }
    // The start of the body of the last request when it failed with a 4xx
    // status: the server's words on why it refused it; empty otherwise.
    const QByteArray &refusalBody() const { return m_refusalBytes; }
    static constexpr int kMaxRefusalBytes = 4096;
    // Bytes of the last reply's body as they counted against the cap
    // (inflated, before any cut at a NUL); what a read of several pages adds
    // up.
    qint64 replySize() const { return m_replySize; }
    QStringList headerValues() const { return m_headerValues; }
    // The error of the last request, QNetworkReply::NoError when it succeeded.
    QNetworkReply::NetworkError lastError() const { return m_lastError; }
    QString lastErrorString() const { return m_lastErrorString; }
    Failure failure() const { return m_failure; }
    // Whether the body of the last request was handed to the connection (or
    // it had none): false when it surely never left this computer.
    bool requestWritten() const { return m_requestWritten; }
    // Whether the last request was answered with an informational status
    // only: the server had it, and its final answer was lost on the way in.
    bool finalAnswerLost() const { return m_finalAnswerLost; }
    // Of such a request: whether no informational answer of its own came,
    // only what it read may have been another's (its kept connection still
    // carried an earlier request's final answer). Nothing says the server
    // had it then.
    bool answerMayBeAnothers() const { return m_answerMayBeAnothers; }
    // Whether the last request was refused by a proxy that asks for
    // credentials where none are set for it.
    bool proxyCredentialsUnset() const { return m_proxyCredentialsUnset; }
    // "host:port" of a proxy that kept asking for its credentials again
    // after every verdict that let the requests go, none getting past it
    // (the last request ended refused so); empty otherwise.
    QString proxyKeptAsking() const { return m_proxyKeptAsking; }
    // "host:port" of the proxy the last request could not get past (it
    // refused the connection, was not found, or closed it before passing the
    // request on); empty otherwise.
    QString unreachedProxy() const { return m_unreachedProxy; }
    // The certificate errors of a refused certificate; the Location of a redirect.
    QString certificateProblem() const { return m_certificateProblem; }
    QString redirectTarget() const { return m_redirectTarget; }

    // Aborts every request in flight without delivering its outcome.
    void abortAll();
    // The same for the requests whose tag passes.
    void abortTagged(const std::function<bool(int tag)> &which);
    // A cancel of a blocking channel: from now on nothing is sent through
    // this object. Reads under way are broken off and requests waiting to be
    // sent again are dropped, each ending as a Dropped failure; a write under
    // way is left kCancelGraceMs to be answered, so its outcome is known, and
    // then broken off (requestWritten() says whether it may have arrived).
    void cancel();
    // Writes under way that have no answer within ms are broken off.
    void giveUpWritesAfter(int ms);
    bool isCancelled() const { return m_cancelled; }

    // Milliseconds a Retry-After value asks to wait at the time now: delay
    // seconds (digits only; more than 64 bits hold count as a million
    // seconds), or an HTTP date in any of its three forms (IMF-fixdate, RFC
    // 850, asctime); 0 for a date already past, -1 when absent or unreadable.
    // Of several values (a header sent twice) the longest wait.
    static qint64 retryAfterMs(const QByteArray &value, const QDateTime &now);
    // An HTTP date in any of those forms (a Date header) in UTC; invalid
    // when unreadable.
    static QDateTime httpDate(const QByteArray &value);
    // Asynchronous requests not yet sent (waiting to be sent again, a write
    // behind the HEAD sent before it, or a one-time write none of whose
    // body, not empty, Qt has taken) are not sent: each ends, from the event
    // loop, as a Dropped failure delivered to its connector. Requests under
    // way are left to finish.
    void dropWaitingRetries();

signals:
    // A request met a rate limit or a passing failure and will be sent again.
    void throttled();
    // The kept connections let go are closed.
    void keptConnectionsGone();
    // A request through a tunnel of a proxy given credentials got past the
    // proxy, or another object sharing the proxy verdict made room there:
    // another may go (mayIssueAnother).
    void passedProxy();
    // An answer's Date: where the LMS's clock stood (whole seconds).
    void serverClockSeen(const QDateTime &date);
    void onRequestFinished(QString body);
    void onRequestFinishedWithErr(QNetworkReply::NetworkError code, QString errorString);

private:
    enum class Kind { Post, Put, Soap, Get };
    struct Pending;
    // What one reply met on its way, kept beside it (never on it) and gone
    // with it: the HEAD and the checks a request sends have theirs too.
    struct Attempt
    {
        // The address as given, which Qt's error texts may quote.
        QString url;
        // Broken off by abortAll: no time-out, nothing sent again.
        bool abortedByUs = false;
        // Broken off by a cancel before it was carried out: it ends as dropped.
        bool cancelled = false;
        bool tooLarge = false;
        // Some of its body went to the connection.
        bool bodyWritten = false;
        // Through a tunnel of a proxy given credentials: the tunnel is up
        // (its TLS, its body, or its answer came), and the proxy saw them.
        bool pastProxy = false;
        // A write under way when a cancel came: its answer awaited, then not.
        enum class GiveUp { No, Armed, Fired };
        GiveUp giveUp = GiveUp::No;
        // The status of an authentication challenge it was stopped at.
        int challenged = 0;
        // The check of a write that Qt wanted to send again is done.
        bool challengeChecked = false;
        // Refused unread by a proxy that let its HEAD pass: the manager now
        // holds the credentials for the scheme it asked, and it goes again.
        bool proxyLearned = false;
        // Its proxy was asked again after it ended as either side's fault.
        bool proxyChecked = false;
        // That check found the proxy gone: it never got past it, or lost
        // its tunnel.
        bool proxyGone = false;
        // A HEAD whose proxy challenge was left to the program to read.
        bool challengeLeft = false;
        // Taken back before it left, as its proxy's credentials came in
        // question: it waits for the probe's verdict.
        bool takenBack = false;
        // Under way on kept connections when one of them carried an
        // informational answer only: whatever it reads may be the final
        // answer of that request (RequestEnding::keepsConnection).
        bool answerInDoubt = false;
    };
    // The record of reply, made on first use.
    Attempt &attempt(QNetworkReply *reply);
    // A copy of it; an empty one for a reply that has none.
    Attempt attemptOf(const QNetworkReply *reply) const;
    // Whether any of the request's body was handed to the connection.
    bool bodyTaken(const QNetworkReply *reply) const;

    QString send(Kind kind, const QString &url, const QByteArray &method, QNetworkRequest request,
                 const QByteArray &body, LMSIntegrator *connector, const QString &headerName);
    std::shared_ptr<Pending> start(Kind kind, const QString &url, const QByteArray &method, QNetworkRequest request,
                                   const QByteArray &body, LMSIntegrator *connector, const QString &headerName);
    void issue(const std::shared_ptr<Pending> &pending);
    // The reply of the request no longer holds a connection.
    void release(Pending &pending);
    // Its finished reply goes, unheard: the request holds none until it goes
    // again. After release, which needs the reply.
    void letGo(Pending &pending, QNetworkReply *reply);
    // reply's kept connection carried an informational answer only: no
    // request goes on its manager again, and those under way there without
    // an answer yet have none of their own.
    void retireConnectionsOf(QNetworkReply *reply);
    bool answerInDoubt(const QNetworkReply *reply) const
    {
        return attemptOf(reply).answerInDoubt
               && reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid();
    }
    void onReplyFinished(const std::shared_ptr<Pending> &pending, QNetworkReply *reply);
    // The pause before the request is sent again; negative when it is not.
    int retryDelay(const Pending &pending, QNetworkReply *reply, const QByteArray &body) const;
    void finish(QNetworkReply *reply, const Pending &pending);
    // Whether reply ended with no answer in a way a proxy's tunnel gone would
    // end it too.
    bool endedAmbiguously(QNetworkReply *reply) const;
    // Holds back a request through a proxy's tunnel that ended so, until a
    // fresh check of the proxy says whose failure it was; false when it
    // does not wait.
    bool askProxyAgain(const std::shared_ptr<Pending> &pending, QNetworkReply *reply);
    // While reply, sent for pending through a proxy's tunnel, shows no sign
    // of its tunnel, looks at the proxy again after kTunnelWatchMs, then
    // less and less often: a proxy that refuses the password, wants one, or
    // was not reached ends pending unsent naming it (reply being its own).
    void watchTunnel(const std::shared_ptr<Pending> &pending, QNetworkReply *reply);
    // Ends a request whose retry a cancel dropped.
    void deliverDropped(const std::shared_ptr<Pending> &pending);
    // The request goes once the check of its proxy's tunnel lets it.
    void awaitTunnelCheck(const std::shared_ptr<Pending> &pending, ProxyTunnelCheck *check);
    // Ends a request whose proxy refused its tunnel, wants credentials, or
    // could not be reached.
    void deliverProxyRefusal(const std::shared_ptr<Pending> &pending, ProxyTunnelCheck::Verdict verdict);
    // Ends a request that did not go this time, with that outcome as this
    // object's state, and delivers it.
    void endUnsent(const std::shared_ptr<Pending> &pending, int statusCode, const QString &statusText,
                   QNetworkReply::NetworkError error, const QString &errorString, Failure failure,
                   bool proxyCredentialsUnset, const QString &unreachedProxy = QString());
    void attach(LMSIntegrator *connector);
    void checkForChallenge(const std::shared_ptr<Pending> &pending, QNetworkReply *reply);
    // After a cancel: such a check still unanswered ms later is broken off.
    void giveUpCheckAfter(const QPointer<QNetworkReply> &check, int ms);
    // A manager for one write, or one check. With proxy, its proxy without
    // the credentials, which go only as answers says (see ProxyHandling).
    QNetworkAccessManager *newManager(const std::optional<QNetworkProxy> &proxy = std::nullopt,
                                      ProxyHandling::Answers answers = ProxyHandling::Answers::HeadAnswered);
    // Sends the HEAD before a one-time write through a proxy that may ask
    // for credentials, on manager; the write follows it.
    void sendHead(const std::shared_ptr<Pending> &pending, QNetworkAccessManager *manager);
    // The manager in slot, made on first use, kept for many requests.
    QNetworkAccessManager *sharedManager(QNetworkAccessManager *&slot);
    // Ends a request that a cancel keeps from being sent, from the event loop.
    void dropLater(const std::shared_ptr<Pending> &pending);
    // The proxy asked again after its credentials went: requests through it
    // that have not left are taken back, and one HEAD to url tries the
    // credentials again (the probe); what waits goes, or ends refused, on
    // its verdict.
    void credentialsInQuestion();
    void probeCredentials(const QUrl &url);
    // What waited for the credentials' verdict goes, or ends refused.
    void reissueParked();
    // How many requests that may name a proxy's account are at it, besides
    // one (see mayIssueAnother); those waiting their turn go as room is
    // made, here or by another of the run's objects.
    int atProxy(const Pending *besides) const;
    // Whether pending goes on the lanes (kept connections through a tunnel
    // that names the account).
    bool onLanes(const Pending &pending) const;
    // A lane carrying no request, with its tunnel up (up) or to be opened
    // (whether up or not); -1 when there is none.
    int freeLane(bool up) const;
    // reply, a lane's, ended: its tunnel stays up only on its own answer's
    // word.
    void laneEnded(int lane, QNetworkAccessManager *manager, QNetworkReply *reply);
    void roomMade();
    void admitWaiting();
    // A request whose proxy's credentials stand refused ends so, unsent,
    // from the event loop.
    void refuseLater(const std::shared_ptr<Pending> &pending);
    // Whether reply was refused by its proxy (407).
    bool refusedByProxy(QNetworkReply *reply) const;

    QNetworkAccessManager *m_manager = nullptr; // made at the first request
    // Qt opens at most six connections to a host per manager: requests beyond
    // that go through a second one instead of waiting in its queue.
    QNetworkAccessManager *m_overflow = nullptr;
    int m_onManager = 0;
    int m_onOverflow = 0;
    // One manager each carrying one request at a time, so one connection:
    // Qt opens no tunnel beside it unseen, and one whose tunnel is up
    // carries the next request without naming the account; a lane's tunnel
    // opens counted at the proxy, one after another.
    struct Lane
    {
        QNetworkAccessManager *manager = nullptr;
        bool up = false;
        QElapsedTimer lastAnswer;
    };
    QVector<Lane> m_lanes;
    // Managers no request goes to any more, with the requests still on them.
    QHash<QNetworkAccessManager *, int> m_retired;
    QList<QPointer<LMSIntegrator>> m_attached;
    QString m_statusText;
    int m_statusCode = 0;
    QByteArray m_responseBytes;
    QByteArray m_refusalBytes;
    qint64 m_replySize = 0;
    QStringList m_headerValues;
    QNetworkReply::NetworkError m_lastError = QNetworkReply::NoError;
    QString m_lastErrorString;
    int m_timeoutMs;
    int m_deadlineMs = 0;
    qint64 m_maxReplyBytes = kMaxReplyBytes;
    int m_retryDelayMs = kDefaultRetryDelayMs;
    bool m_retriesGatewayFailures = true;
    std::optional<bool> m_nextRetriesGatewayFailures;
    RefusalHandler m_refusalHandler;
    QString m_bearerToken;
    Failure m_failure = Failure::None;
    bool m_requestWritten = false;
    bool m_finalAnswerLost = false;
    bool m_answerMayBeAnothers = false;
    bool m_proxyCredentialsUnset = false;
    QString m_proxyKeptAsking;
    QString m_unreachedProxy;
    QString m_certificateProblem;
    QString m_redirectTarget;
    QList<std::shared_ptr<Pending>> m_pending;
    QHash<const QNetworkReply *, Attempt> m_attempts;
    // The context that lets a reply's record go with it: the disconnects of
    // a reply from this object leave it.
    QObject m_attemptKeeper;
    // How its requests meet their proxy's challenges and tunnels.
    ProxyHandling m_proxy;
    // The HEAD trying credentials in question, and the address of the last
    // request through a proxy that may ask for them.
    QPointer<QNetworkReply> m_credentialsProbe;
    QPointer<ProxyTunnelCheck> m_tunnelProbe;
    QUrl m_proxiedUrl;
    // Those waiting their turn at the proxy are looked at again.
    bool m_admitDue = false;
    int m_nextTag = 0;
    BodySink m_nextSink;
    bool m_nextRepeatable = false;
    bool m_nextReadBack = false;
    bool m_nextOwnConnection = false;
    qint64 m_nextMaxReplyBytes = 0;
    int m_tag = 0;
    int m_inFlight = 0;
    bool m_cancelled = false;
};
