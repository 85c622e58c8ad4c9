/*
 * Builds the header values that answer a proxy's Basic, Digest or NTLM challenge. choose picks one
 * challenge from the header values and returns its parameters, which digest and digestStale read.
 * NTLM takes two steps: ntlmNegotiate opens the exchange, and ntlmAuthenticate answers the decoded
 * message the proxy sends back. Nothing is remembered between calls, so the caller supplies
 * nonces, the nonce count, the client challenge and the time. digest and ntlmAuthenticate return
 * an empty array for a challenge they cannot answer.
 */
#include "lms/proxyauthentication.h"

#include <QCryptographicHash>
#include <QHash>
#include <QMessageAuthenticationCode>
#include <QRegularExpression>

namespace {

// The length is given because the closing NUL belongs to the signature; without it the array would
// end after seven bytes.
const QByteArray kNtlmSignature("NTLMSSP\0", 8);
constexpr quint32 kNegotiateUnicode = 0x00000001;
constexpr quint32 kNegotiateOem = 0x00000002;
constexpr quint32 kRequestTarget = 0x00000004;
constexpr quint32 kNegotiateNtlm = 0x00000200;
constexpr quint32 kAlwaysSign = 0x00008000;
constexpr quint32 kExtendedSessionSecurity = 0x00080000;
constexpr quint32 kNegotiateTargetInfo = 0x00800000;
// The AV pair that carries the server's time.
constexpr quint16 kAvTimestamp = 7;

// Reads low byte first, so 01 02 00 00 gives 513. A position outside the array gives 0, which lets
// callers read optional fields without a check of their own. The uchar casts keep bytes from 0x80
// up from turning negative.
quint32 le32(const QByteArray &bytes, int at)
{
    if (at < 0 || at + 4 > bytes.size())
        return 0;
    return quint32(uchar(bytes.at(at))) | quint32(uchar(bytes.at(at + 1))) << 8
           | quint32(uchar(bytes.at(at + 2))) << 16 | quint32(uchar(bytes.at(at + 3))) << 24;
}

quint16 le16(const QByteArray &bytes, int at)
{
    if (at < 0 || at + 2 > bytes.size())
        return 0;
    return quint16(uchar(bytes.at(at)) | uchar(bytes.at(at + 1)) << 8);
}

// Appends the low byte first: value 3 in size 4 becomes 03 00 00 00.
void putLe(QByteArray *bytes, quint64 value, int size)
{
    for (int i = 0; i < size; ++i)
        *bytes += char((value >> (8 * i)) & 0xff);
}

QByteArray utf16le(const QString &text)
{
    QByteArray bytes;
    bytes.reserve(text.size() * 2);
    for (const QChar c : text) {
        bytes += char(c.unicode() & 0xff);
        bytes += char(c.unicode() >> 8);
    }
    return bytes;
}

// An odd byte at the end is dropped.
QString fromUtf16le(const QByteArray &bytes)
{
    QString text;
    for (int i = 0; i + 1 < bytes.size(); i += 2)
        text += QChar(ushort(uchar(bytes.at(i)) | uchar(bytes.at(i + 1)) << 8));
    return text;
}

// The bytes a security buffer's fields (length, room, offset) point to;
// empty when they point outside the message.
QByteArray field(const QByteArray &message, int at)
{
    const int length = le16(message, at);
    const quint32 offset = le32(message, at + 4);
    // The offset is checked before the subtraction, so that cannot go below zero. Adding offset
    // and length instead could wrap: 0xFFFFFFFF plus 2 is 1 in 32 bits and would pass as inside
    // the message.
    if (length == 0 || offset > quint32(message.size()) || quint32(message.size()) - offset < quint32(length))
        return QByteArray();
    return message.mid(int(offset), length);
}

QByteArray hmacMd5(const QByteArray &key, const QByteArray &data)
{
    return QMessageAuthenticationCode::hash(data, key, QCryptographicHash::Md5);
}

QByteArray md5Hex(const QByteArray &text)
{
    return QCryptographicHash::hash(text, QCryptographicHash::Md5).toHex();
}

// An HTTP quoted-string.
QByteArray quoted(const QByteArray &text)
{
    // Quotes and backslashes get a backslash in front, the reverse of what digestParameters
    // removes.
    QByteArray out = "\"";
    for (const char c : text) {
        if (c == '"' || c == '\\')
            out += '\\';
        out += c;
    }
    return out + '"';
}

// The items of a header value between commas outside quoted strings.
QList<QByteArray> commaItems(const QByteArray &value)
{
    QList<QByteArray> items;
    QByteArray current;
    bool inQuotes = false;
    for (int i = 0; i < value.size(); ++i) {
        const char c = value.at(i);
        // An escaped character is copied together with its backslash and skipped, so an escaped
        // quote does not end the string. The backslash stays until digestParameters takes it out.
        if (inQuotes && c == '\\' && i + 1 < value.size()) {
            current += c;
            current += value.at(++i);
            continue;
        }
        if (c == '"')
            inQuotes = !inQuotes;
        if (c == ',' && !inQuotes) {
            items << current.trimmed();
            current.clear();
            continue;
        }
        current += c;
    }
    // No comma follows the last item, so it is added here. An empty value therefore gives one
    // empty item, which both callers skip.
    items << current.trimmed();
    return items;
}

// Digest's name=value and name="value" pairs, names in lower case.
QHash<QByteArray, QByteArray> digestParameters(const QByteArray &text)
{
    QHash<QByteArray, QByteArray> fields;
    for (const QByteArray &item : commaItems(text)) {
        const int equals = item.indexOf('=');
        // Drops items without "=" and those with nothing before it. Only the first "=" separates,
        // so a nonce ending in "==" stays whole.
        if (equals <= 0)
            continue;
        QByteArray value = item.mid(equals + 1).trimmed();
        if (value.startsWith('"') && value.endsWith('"') && value.size() >= 2) {
            const QByteArray inner = value.mid(1, value.size() - 2);
            value.clear();
            for (int i = 0; i < inner.size(); ++i) {
                if (inner.at(i) == '\\' && i + 1 < inner.size())
                    ++i;
                value += inner.at(i);
            }
        }
        // A name that occurs twice keeps its last value.
        fields.insert(item.left(equals).trimmed().toLower(), value);
    }
    return fields;
}

// A missing algorithm means MD5, and a missing qop means the older response without a nonce count.
// If qop is given, it must offer "auth": "auth-int" alone also covers the message body, which
// digest does not hash.
bool digestAnswerable(const QByteArray &parameters)
{
    const QHash<QByteArray, QByteArray> fields = digestParameters(parameters);
    const QByteArray algorithm = fields.value("algorithm", "MD5").toUpper();
    if (algorithm != "MD5" && algorithm != "MD5-SESS")
        return false;
    if (!fields.contains("nonce"))
        return false;
    if (!fields.contains("qop"))
        return true;
    for (const QByteArray &qop : fields.value("qop").split(',')) {
        if (qop.trimmed().toLower() == "auth")
            return true;
    }
    return false;
}

} // namespace

ProxyAuthentication::Challenge ProxyAuthentication::choose(const QList<QByteArray> &values)
{
    // A challenge starts with its scheme's name, not followed by "=".
    static const QRegularExpression start(QStringLiteral("^([A-Za-z0-9!#$%&'*+.^_`|~-]+)(?:\\s+(.*))?$"),
                                          QRegularExpression::DotMatchesEverythingOption);
    // Recognizes a parameter with blanks before its "=". An item such as nonce = "b" would
    // otherwise match start and be taken for a scheme called "nonce".
    static const QRegularExpression parameter(QStringLiteral("^[A-Za-z0-9!#$%&'*+.^_`|~-]+\\s*="));
    QList<QPair<QByteArray, QByteArray>> challenges;
    for (const QByteArray &value : values) {
        // Commas separate both challenges and their parameters. Digest realm="a", nonce="b", Basic
        // realm="c" splits into three items: the first and third open a challenge, and the second
        // is joined to Digest again. Parameters before the first scheme are dropped.
        for (const QByteArray &item : commaItems(value)) {
            if (item.isEmpty())
                continue;
            const QString text = QString::fromLatin1(item);
            const QRegularExpressionMatch m = start.match(text);
            if (m.hasMatch() && !parameter.match(text).hasMatch()) {
                challenges << qMakePair(m.captured(1).toLower().toLatin1(), m.captured(2).trimmed().toLatin1());
            } else if (!challenges.isEmpty()) {
                QByteArray &parameters = challenges.last().second;
                parameters += (parameters.isEmpty() ? "" : ", ") + item;
            }
        }
    }
    Challenge best;
    // The numeric order of Scheme is the order of preference, and of two equal ones the first
    // listed stays. A Digest challenge that digest could not answer keeps the value None, so
    // another offered scheme can still win.
    for (const auto &challenge : qAsConst(challenges)) {
        Scheme scheme = Scheme::None;
        if (challenge.first == "basic")
            scheme = Scheme::Basic;
        else if (challenge.first == "ntlm")
            scheme = Scheme::Ntlm;
        else if (challenge.first == "digest" && digestAnswerable(challenge.second))
            scheme = Scheme::Digest;
        if (int(scheme) > int(best.scheme))
            best = Challenge{scheme, challenge.second};
    }
    return best;
}

// Basic and Digest take the user name and password in Latin-1, as Qt gives
// them to the same proxy: the tunnel judged is the one its requests meet.
QByteArray ProxyAuthentication::basic(const QString &user, const QString &password)
{
    return "Basic " + (user.toLatin1() + ':' + password.toLatin1()).toBase64();
}

QByteArray ProxyAuthentication::digest(const QByteArray &parameters, const QByteArray &method, const QByteArray &uri,
                                       const QString &user, const QString &password, const QByteArray &clientNonce,
                                       int nonceCount)
{
    // The same test as in choose, so a challenge picked there passes.
    if (!digestAnswerable(parameters))
        return QByteArray();
    const QHash<QByteArray, QByteArray> fields = digestParameters(parameters);
    const QByteArray realm = fields.value("realm");
    const QByteArray nonce = fields.value("nonce");
    const QByteArray algorithm = fields.value("algorithm", "MD5");
    bool auth = false;
    for (const QByteArray &qop : fields.value("qop").split(','))
        auth = auth || qop.trimmed().toLower() == "auth";
    QByteArray ha1 = md5Hex(user.toLatin1() + ':' + realm + ':' + password.toLatin1());
    // The session variant mixes both nonces into the first hash, so clientNonce must be the one
    // the header below carries.
    if (algorithm.toUpper() == "MD5-SESS")
        ha1 = md5Hex(ha1 + ':' + nonce + ':' + clientNonce);
    const QByteArray ha2 = md5Hex(method + ':' + uri);
    // Eight hex digits: 10 becomes 0000000a, and values below 1 count as 1. The caller has to
    // raise the count for each further request with the same nonce, or the proxy may refuse it as
    // a replay.
    const QByteArray count = QByteArray::number(qMax(1, nonceCount), 16).rightJustified(8, '0');
    const QByteArray response = auth ? md5Hex(ha1 + ':' + nonce + ':' + count + ':' + clientNonce + ":auth:" + ha2)
                                     : md5Hex(ha1 + ':' + nonce + ':' + ha2);
    // The hashes use realm and nonce without their escapes, while the header carries them quoted
    // again. The algorithm goes back in the server's own spelling, or as MD5 if it named none.
    QByteArray answer = "Digest username=" + quoted(user.toLatin1()) + ", realm=" + quoted(realm)
                        + ", nonce=" + quoted(nonce) + ", uri=" + quoted(uri) + ", response=" + quoted(response)
                        + ", algorithm=" + algorithm;
    // These go out only when the response was computed with them.
    if (auth)
        answer += ", qop=auth, nc=" + count + ", cnonce=" + quoted(clientNonce);
    // The server expects its opaque value back unchanged.
    if (fields.contains("opaque"))
        answer += ", opaque=" + quoted(fields.value("opaque"));
    return answer;
}

// True says that the nonce has expired, not that the password was refused, so the same credentials
// can be tried with the new nonce. Without the parameter the result is false.
bool ProxyAuthentication::digestStale(const QByteArray &parameters)
{
    return digestParameters(parameters).value("stale").toLower() == "true";
}

QByteArray ProxyAuthentication::ntlmNegotiate()
{
    QByteArray message = kNtlmSignature;
    putLe(&message, 1, 4);
    // Offers both character sets; the flags of the proxy's answer decide which one
    // ntlmAuthenticate uses.
    putLe(&message,
          kNegotiateUnicode | kNegotiateOem | kRequestTarget | kNegotiateNtlm | kAlwaysSign | kExtendedSessionSecurity,
          4);
    // Two empty security buffers of 8 bytes each, which bring the message to 32 bytes.
    message += QByteArray(16, '\0'); // no domain, no workstation
    return "NTLM " + message.toBase64();
}

QByteArray ProxyAuthentication::ntlmAuthenticate(const QByteArray &challengeMessage, const QString &user,
                                                 const QString &password, const QByteArray &clientChallenge,
                                                 quint64 windowsTime)
{
    const QByteArray &m = challengeMessage;
    // The server challenge fills bytes 24 to 31, hence the minimum of 32, and type 2 marks the
    // proxy's challenge message. The client challenge must have exactly 8 bytes.
    if (m.size() < 32 || !m.startsWith(kNtlmSignature) || le32(m, 8) != 2 || clientChallenge.size() != 8)
        return QByteArray();
    const quint32 flags = le32(m, 20);
    const bool unicode = flags & kNegotiateUnicode;
    const QByteArray serverChallenge = m.mid(24, 8);
    // The buffer that describes the target information lies in bytes 40 to 47, so a shorter
    // message has none.
    const QByteArray targetInfo = m.size() >= 48 ? field(m, 40) : QByteArray();
    const QByteArray targetName = field(m, 12);
    // Walks pairs of a 2-byte id, a 2-byte length and the value, up to id 0. The server's time
    // replaces the windowsTime argument, so a wrong local clock does no harm. Each step moves on
    // by at least 4, so the loop ends even with odd lengths.
    for (int at = 0; at + 4 <= targetInfo.size();) {
        const quint16 id = le16(targetInfo, at);
        const quint16 length = le16(targetInfo, at + 2);
        if (id == 0)
            break;
        if (id == kAvTimestamp && length == 8 && at + 12 <= targetInfo.size()) {
            windowsTime = quint64(le32(targetInfo, at + 4)) | quint64(le32(targetInfo, at + 8)) << 32;
            break;
        }
        at += 4 + length;
    }

    QString account = user;
    QString domain;
    // "LAB\ann" gives domain LAB and account ann. "ann@lab" stays whole as the account with an
    // empty domain, and a plain "ann" takes the target name the server sent.
    const int slash = user.indexOf(QLatin1Char('\\'));
    if (slash >= 0) {
        domain = user.left(slash);
        account = user.mid(slash + 1);
    } else if (!user.contains(QLatin1Char('@'))) {
        domain = unicode ? fromUtf16le(targetName) : QString::fromLatin1(targetName);
    }
    const QByteArray key = ntowfV2(account, domain, password);
    const QByteArray nt = ntlmV2Response(key, serverChallenge, ntlmV2Blob(windowsTime, clientChallenge, targetInfo));
    // With the server's target information the LMv2 response is left out, as Qt does.
    const QByteArray lm = targetInfo.isEmpty() ? lmV2Response(key, serverChallenge, clientChallenge) : QByteArray();
    auto text = [unicode](const QString &s) { return unicode ? utf16le(s) : s.toLatin1(); };

    // This is the order of the data at the end of the message, which differs from the order of the
    // fields in the header; order holds the indexes into this list. Workstation and session key
    // are empty.
    const QList<QByteArray> payload{text(domain), text(account), QByteArray(), lm, nt, QByteArray()};
    // Fields in the message's order: LM, NT, domain, user, workstation, session key.
    const int order[] = {3, 4, 0, 1, 2, 5};
    QByteArray message = kNtlmSignature;
    putLe(&message, 3, 4);
    // The data begins behind the fixed part: 8 bytes signature, 4 type, six fields of 8 and 4
    // flags make 64. With domain LAB in Unicode, 6 bytes long, the user name starts at 70.
    int offset = 64;
    QList<int> offsets;
    for (const QByteArray &part : payload) {
        offsets << offset;
        offset += part.size();
    }
    for (const int i : order) {
        // Length and room are the same number, so it is written twice.
        putLe(&message, quint64(payload.at(i).size()), 2);
        putLe(&message, quint64(payload.at(i).size()), 2);
        putLe(&message, quint64(offsets.at(i)), 4);
    }
    // The character set flag must agree with what text produced above. Extended session security
    // is confirmed only if the server set it.
    putLe(&message,
          (unicode ? kNegotiateUnicode : kNegotiateOem) | kRequestTarget | kNegotiateNtlm | kAlwaysSign
              | (flags & kExtendedSessionSecurity) | (targetInfo.isEmpty() ? 0 : kNegotiateTargetInfo),
          4);
    for (const QByteArray &part : payload)
        message += part;
    return "NTLM " + message.toBase64();
}

// The result counts steps of 100 ns, 10000 to a millisecond, so 0 gives 116444736000000000.
quint64 ProxyAuthentication::windowsTime(qint64 msecsSinceEpoch)
{
    // 11644473600 s from 1601-01-01 to 1970-01-01.
    return quint64(msecsSinceEpoch + 11644473600000LL) * 10000;
}

// Only the user name is put in upper case; ann and Lab are hashed as "ANNLab", so the domain's
// case changes the key. Both hashes use UTF-16 even when the message itself is sent in the OEM
// character set.
QByteArray ProxyAuthentication::ntowfV2(const QString &user, const QString &domain, const QString &password)
{
    const QByteArray passwordKey = QCryptographicHash::hash(utf16le(password), QCryptographicHash::Md4);
    return hmacMd5(passwordKey, utf16le(user.toUpper() + domain));
}

QByteArray ProxyAuthentication::ntlmV2Blob(quint64 windowsTime, const QByteArray &clientChallenge,
                                           const QByteArray &targetInfo)
{
    // The length is needed because the literal contains NUL bytes.
    QByteArray blob("\x01\x01\0\0\0\0\0\0", 8);
    putLe(&blob, windowsTime, 8);
    blob += clientChallenge;
    blob += QByteArray(4, '\0');
    blob += targetInfo;
    blob += QByteArray(4, '\0');
    return blob;
}

// The 16-byte hash is followed by the blob itself, since the server needs its time and client
// challenge to compute the same hash.
QByteArray ProxyAuthentication::ntlmV2Response(const QByteArray &key, const QByteArray &serverChallenge,
                                               const QByteArray &blob)
{
    return hmacMd5(key, serverChallenge + blob) + blob;
}

// Always 24 bytes for an 8-byte client challenge: 16 of hash and the challenge behind it.
QByteArray ProxyAuthentication::lmV2Response(const QByteArray &key, const QByteArray &serverChallenge,
                                             const QByteArray &clientChallenge)
{
    return hmacMd5(key, serverChallenge + clientChallenge) + clientChallenge;
}
