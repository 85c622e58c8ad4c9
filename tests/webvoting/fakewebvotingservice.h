#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>

#include <functional>
#include <mutex>
#include <memory>

class QThread;
class FakeWebVotingServer;

// A local stand-in for the web voting service: an HTTPS server on 127.0.0.1
// (free port) that reads SOAP requests, records them with their Authorization
// header, and answers scripted replies. It runs on a thread of its own, so a
// test may call the blocking SOAP client from its main thread.
class FakeWebVotingService
{
public:
    struct Request
    {
        QString operation;              // local name of the Body's element
        QMap<QString, QString> params;  // child element local name to text
        QString envelopeNamespace;
        QByteArray authorization;       // the Authorization header, as sent
        QByteArray contentType;
        QByteArray path;
        QByteArray body;
    };

    struct Reply
    {
        enum Kind {
            Result,    // a response element holding the result text
            NoResult,  // a response element without its result element
            Fault,     // a SOAP fault, HTTP 500
            HttpError, // an HTTP error status with no SOAP body
            Close      // close the connection without answering
        };
        Kind kind = Result;
        QByteArray result;        // the result element's text, escaped when written
        bool soap11 = false;      // answer in a SOAP 1.1 envelope
        int delayMs = 0;          // wait this long before answering
        QString answerAfter;      // when set, held until a new request of this operation comes
        int httpStatus = 401;
        QString faultText = QStringLiteral("Service fault");

        // A result that carries the base64 of a reply document.
        static Reply document(const QByteArray& xml);
        static Reply text(const QByteArray& text);
        static Reply of(Kind kind);
    };

    using Handler = std::function<Reply(const Request&)>;

    FakeWebVotingService(const QString& certificateFile, const QString& keyFile);
    ~FakeWebVotingService();

    bool start();
    quint16 port() const { return m_port; }
    QString endpoint() const;

    // The reply for every request of an operation (replaces the earlier one).
    void setReply(const QString& operation, const Reply& reply);
    // When set, answers every request (on the server thread) in place of setReply's replies.
    void setHandler(Handler handler);
    // Stops listening (connections are refused) or listens again on the same port.
    bool setListening(bool listening);

    QList<Request> requests() const;
    QList<Request> requests(const QString& operation) const;
    int count(const QString& operation) const;
    void clearRequests();
    // The most requests that were ever waiting for their answer at one time.
    int maxInFlight() const;
    // The requests of an operation answered so far (after any delay).
    int answered(const QString& operation) const;

    // Used by the server thread.
    Reply answer(const Request& request);

private:
    QString m_certificateFile;
    QString m_keyFile;
    quint16 m_port = 0;
    std::unique_ptr<QThread> m_thread;
    FakeWebVotingServer* m_server = nullptr; // lives on m_thread
    mutable std::mutex m_mutex;
    QMap<QString, Reply> m_replies;
    Handler m_handler;
    QList<Request> m_requests;
    int m_inFlight = 0;
    int m_maxInFlight = 0;
    QMap<QString, int> m_answered;

    friend class FakeWebVotingConnection;
    friend class FakeWebVotingServer;
    void replied(const QString& operation);

    // Runs call on the server's thread and waits for it. Qt hands such a
    // call over through its own queue and semaphore, which the thread
    // sanitizer cannot see into: the hand-over is marked for it.
    void callOnServer(std::function<void()> call);
    std::function<void()> m_call; // the call callOnServer is waiting for
};
