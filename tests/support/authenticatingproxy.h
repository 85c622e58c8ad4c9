#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>

#include <functional>

class QTcpServer;
class QTcpSocket;

// An HTTP forward proxy on 127.0.0.1 (a free port) for plain-HTTP requests
// and CONNECT tunnels, which asks for credentials as company proxies do, by
// Basic or by Digest (MD5, qop "auth", RFC 7616), or asks nothing: a request
// without the right Proxy-Authorization is answered 407 (connection kept
// open) and not passed on; one with them goes to the local server at
// targetPort, whatever host it names, and the server's answer comes back on
// the kept connection; a CONNECT is answered 200 and its bytes relayed to
// targetPort both ways. It counts the Basic credentials it was given before it
// had ever asked for Basic: a password any listener on the way could read.
// Main thread.
class AuthenticatingProxy : public QObject
{
    Q_OBJECT
public:
    // Ntlm: the three-message handshake of a Windows domain proxy, bound to
    // the connection it was made on; the NTLMv2 response must prove the
    // password.
    enum class Scheme { Basic, Digest, None, Ntlm };

    AuthenticatingProxy(quint16 targetPort, const QByteArray &user, const QByteArray &password,
                        QObject *parent = nullptr);

    bool listen();
    quint16 port() const;
    // Goes down as a proxy stopped or killed does: it listens no more, and
    // every connection it holds, tunnels included, is dropped.
    void stop();
    // Drops every connection it holds (tunnels included), and from then on
    // reads each CONNECT it would let through and closes the connection
    // without a word: a proxy whose own way out broke.
    void dropTunnels();
    // Takes no new connection, as a proxy out of connections or restarting:
    // those it holds carry on.
    void stopListening();
    void setScheme(Scheme scheme) { m_scheme = scheme; }
    // Methods passed on without credentials (a proxy that asks only for
    // writes); none by default.
    QList<QByteArray> openMethods;
    // When not 0, the proxy answers a HEAD itself with this status, asking
    // no credentials (one that does not pass HEAD on: 405, 501).
    int headStatus = 0;
    // When not 0, a HEAD the proxy let pass (its credentials held) is
    // answered by the proxy itself with this status (the server out of its
    // reach: 502), or at -1 its connection closes unanswered.
    int passedHeadStatus = 0;
    // Closes the client's connection after each answer (407s too).
    bool closeEach = false;
    // When not 0, the proxy asks in its scheme this many times, then asks
    // for Basic from then on (a proxy whose configuration changed, or a
    // chain of two).
    int basicAfterChallenges = 0;
    // When not 0, the account's password changes once this many requests
    // were passed on: the password given so far is refused from then on,
    // but for requests whose bytes had reached the proxy by then.
    int refuseAfterForwarded = 0;
    // When not 0, the password given so far holds again once the changed
    // one refused this many requests (a directory's momentary glitch).
    int refusalsBeforeItHoldsAgain = 0;
    // When not 0, a Digest nonce serves this many requests; the next one
    // carrying it, with the right password, is answered 407 with a fresh
    // nonce: marked stale (RFC 7616), or, with staleUnsaid, a plain
    // challenge, as a proxy that just asks for the credentials again.
    int nonceUses = 0;
    bool staleUnsaid = false;
    // With sharedNonce, a challenge gives the nonce given last, whichever
    // connection it went to (one nonce for all, as a busy proxy keeps it),
    // and a fresh one only in place of one used up.
    bool sharedNonce = false;
    // This many answers with the right Digest credentials, the first ones,
    // are answered 407 with a fresh nonce marked stale whatever their
    // nonce's uses (a nonce that ran out on the way); with staleAlways,
    // every answer with a wrong password is said to be stale too.
    int staleAnswers = 0;
    bool staleAlways = false;
    // How the challenge says it: RFC 7616's token, or as some proxies
    // write it ("stale=\"TRUE\"", "stale = true").
    QByteArray staleParameter = "stale=true";
    // Called as a 407 is about to be written (before the client has it).
    std::function<void()> onChallenge;

    // Requests (CONNECTs included) that carried Proxy-Authorization: Basic
    // before this proxy had asked for Basic.
    int basicUnasked = 0;
    // Requests answered 407, and requests passed on (their methods in order).
    int challenges = 0;
    // Requests that carried Proxy-Authorization naming the account and were
    // answered 407 (an NTLM handshake's first message aside): tries of a
    // refused password.
    int refusedCredentials = 0;
    // NTLM answers naming no user that were refused.
    int refusedAnonymous = 0;
    // Of those, the ones to an address (query aside) refused before: a
    // request tried again with credentials the proxy had refused.
    int refusedAgain = 0;
    // Requests with the right password refused for a nonce used up.
    int staleChallenges = 0;
    int forwarded = 0;
    // Requests read, CONNECTs and their tries included.
    int requests = 0;
    // Of those, HEADs.
    int heads = 0;
    QList<QByteArray> forwardedMethods;

private:
    void onReadyRead(QTcpSocket *client);
    bool authorized(const QByteArray &method, const QByteArray &authorization) const;
    bool ntlmProves(const QByteArray &message) const;
    // Counts a use of the Digest nonce the credentials carry: whether it
    // was used up already.
    bool nonceUsedUp(const QByteArray &authorization);
    // Whether an answer with the right credentials is called stale all the
    // same (staleAnswers), counting it.
    bool staleAnswerDue(const QByteArray &method, const QByteArray &authorization);
    bool passwordChanged() const
    {
        return refuseAfterForwarded > 0 && forwarded >= refuseAfterForwarded && !m_judgingOld
               && !(refusalsBeforeItHoldsAgain > 0 && refusedCredentials >= refusalsBeforeItHoldsAgain);
    }
    void changePassword();
    void noteRefused(const QByteArray &head);
    bool askingBasic() const { return basicAfterChallenges > 0 && challenges >= basicAfterChallenges; }
    void forward(QTcpSocket *client, QByteArray head, const QByteArray &body);
    // Relays the client's bytes to the target and back, from now on.
    void tunnel(QTcpSocket *client, const QByteArray &early);

    QTcpServer *m_server;
    quint16 m_targetPort;
    QByteArray m_user;
    QByteArray m_password;
    Scheme m_scheme = Scheme::Basic;
    bool m_askedBasic = false;
    QList<QByteArray> m_nonces;
    QHash<QByteArray, int> m_nonceUses;
    QHash<QTcpSocket *, QByteArray> m_buffers;
    // Bytes of each connection's buffer that reached the proxy before the
    // password changed; the connections that became tunnels.
    QHash<QTcpSocket *, int> m_bytesBeforeChange;
    QSet<QTcpSocket *> m_tunnelled;
    QSet<QByteArray> m_refusedTargets;
    // The request being judged reached the proxy before the change.
    bool m_judgingOld = false;
    QList<QTcpSocket *> m_ntlmDone;
    QList<QPointer<QTcpSocket>> m_clients;
    bool m_dropTunnels = false;
};
