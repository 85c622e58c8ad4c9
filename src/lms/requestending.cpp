#include "lms/requestending.h"

#include "lms/httpcommunication.h"

#include <QNetworkReply>

RequestEnding RequestEnding::of(const HttpCommunication &http)
{
    using Failure = HttpCommunication::Failure;
    const bool written = http.requestWritten();
    const int status = http.statusCode();
    const QNetworkReply::NetworkError error = http.lastError();
    switch (http.failure()) {
    case Failure::None:
        return {Kind::Answered, true, written, status};
    case Failure::Dropped:
        // An earlier attempt may have reached it before the retry was dropped.
        return {Kind::Dropped, written, written, status};
    case Failure::Redirect:
    case Failure::Certificate:
    case Failure::NotSecure:
        return {Kind::Other, false, written, status};
    case Failure::TimedOut:
        return {Kind::TimedOut, written, written, status};
    case Failure::TooLarge:
        return {Kind::Other, written, written, status};
    case Failure::Status: {
        // The proxy's refusal, not the LMS's: this copy never passed it,
        // but an earlier one may have reached the LMS.
        if (status == 407 || error == QNetworkReply::ProxyAuthenticationRequiredError)
            return {Kind::ProxyRefused, written, written, status};
        // Other 4xx (credentials, permission, a rate, a course or item gone)
        // would meet every later write too.
        if (status == 400 || status == 409 || status == 422)
            return {Kind::RefusedForWhatItSaid, false, written, status};
        // A server failure may come after the write was carried out, or from a
        // gateway that passed it on; a 4xx refuses it.
        const bool mayHaveArrived = status / 100 == 5 && written;
        if (status >= 502 && status <= 504)
            return {Kind::GatewayFailed, mayHaveArrived, written, status};
        return {Kind::OtherStatus, mayHaveArrived, written, status};
    }
    case Failure::NoReply:
        break;
    }
    if (http.finalAnswerLost())
        return {Kind::InterimOnly, written, written, status, !http.answerMayBeAnothers()};
    // Its body may have gone through a tunnel before the proxy went.
    if (!http.unreachedProxy().isEmpty())
        return {Kind::ProxyUnreached, written, written, status};
    switch (error) {
    case QNetworkReply::ProxyAuthenticationRequiredError:
        return {Kind::ProxyRefused, written, written, status};
    case QNetworkReply::ConnectionRefusedError:
    case QNetworkReply::ProxyConnectionRefusedError:
        return {Kind::ConnectionRefused, false, written, status};
    case QNetworkReply::HostNotFoundError:
    case QNetworkReply::ProxyNotFoundError:
    case QNetworkReply::SslHandshakeFailedError:
        return {Kind::Other, false, written, status};
    case QNetworkReply::RemoteHostClosedError:
    case QNetworkReply::ProxyConnectionClosedError:
        return {written ? Kind::ClosedUnanswered : Kind::NeverLeft, written, written, status};
    // What Qt reports for some resets of a connection.
    case QNetworkReply::UnknownNetworkError:
        return {written ? Kind::ResetUnanswered : Kind::NeverLeft, written, written, status};
    case QNetworkReply::TemporaryNetworkFailureError:
        return {Kind::NetworkDown, written, written, status};
    default:
        return {Kind::Other, written, written, status};
    }
}

bool RequestEnding::interimOnly(int status, QNetworkReply::NetworkError error)
{
    return status >= 100 && status <= 199 && error == QNetworkReply::NoError;
}

bool RequestEnding::refusedUnread() const
{
    return m_kind == Kind::NeverLeft || (m_kind == Kind::ConnectionRefused && !m_bodyWentOut);
}

bool RequestEnding::lmsUnreachable() const
{
    switch (m_kind) {
    case Kind::ConnectionRefused:
    case Kind::NeverLeft:
    case Kind::ClosedUnanswered:
    case Kind::ResetUnanswered:
    case Kind::NetworkDown:
    case Kind::GatewayFailed:
        return true;
    default:
        return false;
    }
}

bool RequestEnding::finalAnswerLost() const
{
    return m_mayHaveArrived && (m_kind == Kind::InterimOnly || m_kind == Kind::GatewayFailed);
}

bool RequestEnding::turnedAway() const
{
    return m_kind == Kind::ConnectionRefused || m_kind == Kind::ResetUnanswered || m_kind == Kind::NeverLeft;
}
