#pragma once

#include <QByteArray>
#include <QElapsedTimer>
#include <QHash>
#include <QList>
#include <QMap>
#include <QObject>
#include <QPair>
#include <QPointer>
#include <QString>

#include <functional>

class QTcpServer;
class QTcpSocket;

// A local stand-in for an LMS server: HTTP/1.1 on 127.0.0.1 (a free port),
// plain or over TLS with a test certificate. It records every request (method,
// path, query, headers, body) and answers through handlers per route; a reply
// can be delayed, stall (never answered), close the connection without an
// answer or in the middle of its body. Paged replies carry a Link header to
// the next page. Each LMS's test adds the routes of its plug-in or REST
// interface. Serves on the main thread through the running event loop, which
// the blocking calls of the HTTP layer keep turning.
class FakeLmsServer : public QObject
{
    Q_OBJECT
public:
    using Header = QPair<QByteArray, QByteArray>;

    struct Request
    {
        QByteArray method;
        QByteArray target; // path and query as sent
        QByteArray path;   // percent-decoded, without the query
        QByteArray query;  // as sent, without "?"
        QList<Header> headers; // names as sent
        QByteArray body;
        // Requests read before it on the same connection (0: a new one).
        int onConnection = 0;

        // First header of that name (any case); empty when absent.
        QByteArray header(const QByteArray &name) const;
        bool hasHeader(const QByteArray &name) const;
        // The body as application/x-www-form-urlencoded fields, decoded.
        QMap<QString, QString> form() const;
        QString queryItem(const QString &name) const;
    };

    struct Reply
    {
        enum Action {
            Answer,       // status line, headers, body
            Stall,        // read the request, never answer
            Close,        // close the connection without an answer
            CloseMidBody, // headers with the full length, half the body, then close
            Hangup        // close the connection cleanly (FIN, no reset) without an answer
        };
        Action action = Answer;
        int status = 200;
        QByteArray reason;  // the usual phrase of the status when empty
        QList<Header> headers;
        QByteArray body;
        QByteArray contentType = "text/xml; charset=utf-8";
        int delayMs = 0;
        // Raw bytes sent before the status line (an informational answer).
        QByteArray interim;
        // The informational answer goes as soon as the request is read, the
        // rest after the reply's delay, as a busy server's does.
        bool interimApart = false;
        // The connection is closed after this answer, kept ones too.
        bool closeAfter = false;

        static Reply ok(const QByteArray &body);
        static Reply withStatus(int status, const QByteArray &body = QByteArray(),
                                const QByteArray &reason = QByteArray());
        static Reply of(Action action);
    };

    using Handler = std::function<Reply(const Request &)>;

    explicit FakeLmsServer(QObject *parent = nullptr);
    ~FakeLmsServer() override;

    // Plain HTTP, or TLS with the certificate and key files (PEM).
    bool listen();
    bool listenTls(const QString &certificateFile, const QString &keyFile);
    // Stops listening: new connections are refused. Open ones stay.
    void stopListening();
    // As a server restarting: every open connection is reset at once
    // (requests read are carried out, their answers lost; those still in the
    // accept queue are reset unread) and new ones are refused for ms; then it
    // listens again on the same port.
    void restartFor(int ms);
    quint16 port() const;
    // "http://127.0.0.1:<port>/" or "https://...".
    QString baseUrl() const;

    // Handlers by exact path, then by the longest prefix (the latest of equals);
    // other paths answer 404.
    void route(const QByteArray &path, Handler handler);
    void routePrefix(const QByteArray &prefix, Handler handler);
    void setReply(const QByteArray &path, const Reply &reply);
    // Answers the requests of a path with these replies in turn; the last repeats.
    void setReplies(const QByteArray &path, const QList<Reply> &replies);
    // Pages of a paged path: page n (query item pageItem, 1 when absent) gets
    // pages[n-1] and, below the last, a Link header rel="next" to page n+1.
    void setPages(const QByteArray &path, const QList<QByteArray> &pages,
                  const QString &pageItem = QStringLiteral("page"));
    // Added to every answer, on top of a reply's own delay.
    void setLatencyMs(int ms) { m_latencyMs = ms; }
    // Above 0: connections are kept open after an answer (HTTP/1.1
    // keep-alive) and closed once idle for this long, as web servers do: a
    // request still on its way when the time is up is never read (nor
    // counted), as on a real server. 0: every answer closes its connection.
    void setKeepAlive(int idleCloseMs) { m_idleCloseMs = idleCloseMs; }
    // Kept connections closed for idleness, and of those the ones that held
    // unread bytes of a request when they were closed.
    int idleCloses() const { return m_idleCloses; }
    int idleClosesWithUnreadRequest() const { return m_idleClosesUnread; }
    // Above 0: a connection that comes while this many are open is reset at
    // once, unread, as a server limiting each client's connections does.
    void setMostConnections(int count) { m_mostConnections = count; }
    int connectionsReset() const { return m_connectionsReset; }
    // Above 0: a request read while this many others wait for their answer
    // is answered 503 at once and not carried out, as a front end limiting
    // the requests under way does.
    void setMostAnswering(int count) { m_mostAnswering = count; }
    // The front end's 503 carries a Date from its own clock, this many
    // seconds ahead of ours (behind when negative).
    void setBusyAnswersDated(int offsetSecs)
    {
        m_busyDated = true;
        m_busyClockOffsetSecs = offsetSecs;
    }
    int busyAnswers() const { return m_busyAnswers; }
    // Requests the predicate picks are reset at once, not carried out, while
    // the client holds any other connection open: as a server limiting each
    // client's connections does while the others fill its limit.
    void setResetUnlessAlone(std::function<bool(const Request &)> which) { m_resetUnlessAlone = std::move(which); }
    int resetsUnlessAlone() const { return m_resetsUnlessAlone; }
    // Requests the predicate picks are carried out by their handler as usual
    // (a fake LMS keeps the write), then answered with this reply instead;
    // not carried out at all unless carriedOut.
    void setAftermath(std::function<bool(const Request &)> which, const Reply &reply, bool carriedOut = true)
    {
        m_aftermathWhich = std::move(which);
        m_aftermath = reply;
        m_aftermathCarriedOut = carriedOut;
    }
    // Changes the aftermath's reply; from within its predicate too, for a
    // reply of the moment (a Retry-After date).
    void setAftermathReply(const Reply &reply) { m_aftermath = reply; }
    // Called with every reply about to go, after its handler: may change it
    // (an informational answer ahead of some, say).
    void setReplyShaper(std::function<void(const Request &, Reply &)> shaper) { m_shaper = std::move(shaper); }

    QList<Request> requests() const { return m_requests; }
    // What each connection carried and how it ended, in order, with the
    // milliseconds since the server started: to show a failing run.
    QStringList events() const { return m_events; }
    QList<Request> requests(const QByteArray &path) const;
    int count(const QByteArray &path) const;
    void clearRequests() { m_requests.clear(); }
    // Requests read but not answered (stalled or delayed), and the most of
    // those delayed at once: how many a client had under way together.
    int pendingCount() const;
    int mostPending() const { return m_mostPending; }
    // Answers the stalled requests with reply now: a test's own moment,
    // whatever the machine's speed.
    void answerStalled(const Reply &reply);

signals:
    void requestReceived(const QByteArray &path);

private:
    class Listener;
    void onConnection();
    void onReadyRead(QTcpSocket *socket);
    void dispatch(QTcpSocket *socket, const Request &request);
    // One line of events(); only the latest few thousand are kept.
    void note(const QTcpSocket *socket, const QString &what);
    void answer(QTcpSocket *socket, const Reply &reply);
    // Starts or stops a kept connection's idle clock.
    void idle(QTcpSocket *socket, bool idle);

    Listener *m_listener = nullptr;
    quint16 m_port = 0;
    QList<QPointer<QTcpSocket>> m_connections;
    bool m_tls = false;
    QHash<QByteArray, Handler> m_routes;
    QList<QPair<QByteArray, Handler>> m_prefixRoutes;
    QHash<QTcpSocket *, QByteArray> m_buffers;
    QList<QPointer<QTcpSocket>> m_pending;
    QList<Request> m_requests;
    QStringList m_events;
    QElapsedTimer m_clock;
    int m_latencyMs = 0;
    int m_mostPending = 0;
    int m_idleCloseMs = 0;
    int m_idleCloses = 0;
    int m_idleClosesUnread = 0;
    int m_mostConnections = 0;
    int m_connectionsReset = 0;
    int m_connectionsAccepted = 0;
    int m_mostAnswering = 0;
    bool m_busyDated = false;
    int m_busyClockOffsetSecs = 0;
    int m_busyAnswers = 0;
    std::function<bool(const Request &)> m_resetUnlessAlone;
    int m_resetsUnlessAlone = 0;
    std::function<bool(const Request &)> m_aftermathWhich;
    Reply m_aftermath;
    bool m_aftermathCarriedOut = true;
    std::function<void(const Request &, Reply &)> m_shaper;
};
