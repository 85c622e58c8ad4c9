#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// The program's own answers to an HTTP proxy's challenge, for a CONNECT it
// sends itself (see ProxyTunnelCheck): Basic, Digest (MD5 or MD5-sess, qop
// "auth" or none) and NTLM with NTLMv2 responses, the handshake Qt itself
// makes. Pure functions of their arguments; any thread.
class ProxyAuthentication
{
public:
    // In the order of preference: the password crosses readable only in
    // Basic, given only when nothing else is offered.
    enum class Scheme { None, Basic, Ntlm, Digest };

    struct Challenge
    {
        Scheme scheme = Scheme::None;
        // What follows the scheme's name: Digest's parameters, NTLM's
        // base64 message (empty on the first challenge).
        QByteArray parameters;
    };

    // The challenge to answer among a reply's Proxy-Authenticate values
    // (each may hold several challenges); scheme None when it offers none
    // the program can answer (Negotiate alone, a Digest of another
    // algorithm).
    static Challenge choose(const QList<QByteArray> &values);

    // Proxy-Authorization values.
    static QByteArray basic(const QString &user, const QString &password);
    // Empty when the challenge cannot be answered. nonceCount: the how-many-th
    // request this is to carry the challenge's nonce.
    static QByteArray digest(const QByteArray &parameters, const QByteArray &method, const QByteArray &uri,
                             const QString &user, const QString &password, const QByteArray &clientNonce,
                             int nonceCount = 1);
    // Whether a Digest challenge says the nonce answered was only stale: the
    // credentials were right.
    static bool digestStale(const QByteArray &parameters);
    static QByteArray ntlmNegotiate();
    // The answer to the proxy's NTLM challenge message (as received, base64
    // decoded); empty when it is no challenge message. The time is that of
    // the challenge when it gives one, else windowsTime (100 ns since 1601).
    // "DOMAIN\user" names the domain; otherwise the proxy's own does.
    static QByteArray ntlmAuthenticate(const QByteArray &challengeMessage, const QString &user,
                                       const QString &password, const QByteArray &clientChallenge,
                                       quint64 windowsTime);
    // Windows time (100 ns since 1601) of milliseconds since 1970.
    static quint64 windowsTime(qint64 msecsSinceEpoch);

    // NTLMv2's pieces: the key of the password, the response to a server
    // challenge (its proof followed by the blob), the LMv2 response.
    static QByteArray ntowfV2(const QString &user, const QString &domain, const QString &password);
    static QByteArray ntlmV2Blob(quint64 windowsTime, const QByteArray &clientChallenge, const QByteArray &targetInfo);
    static QByteArray ntlmV2Response(const QByteArray &key, const QByteArray &serverChallenge, const QByteArray &blob);
    static QByteArray lmV2Response(const QByteArray &key, const QByteArray &serverChallenge,
                                   const QByteArray &clientChallenge);
};
