#pragma once

#include <QNetworkReply>

class HttpCommunication;

// How the last request of an HttpCommunication ended, in the one form every
// decision about a write takes (go again, read back, stop, count it as maybe
// in the LMS): read once from the channel's state right after the request
// finished, never pieced together again from its error code later.
class RequestEnding
{
public:
    enum class Kind {
        // A final answer that passed (2xx).
        Answered,
        // The LMS understood it and refused what it said (400, 409, 422):
        // it kept nothing of it, and a write of another figure may be taken.
        RefusedForWhatItSaid,
        // A proxy refused the credentials it was given, or wants some.
        ProxyRefused,
        // A gateway could not pass it on, or not in time (502-504).
        GatewayFailed,
        // Any other failure status (a 5xx, a 401, a 404, a rate limit ...).
        OtherStatus,
        // Only an informational answer came (1xx): the server had it and its
        // final answer was lost on the way in. So is the answer of one sent
        // on a kept connection that still held such a final answer: what it
        // read there may have been the other's.
        InterimOnly,
        // The connection to the LMS, or to the proxy, was refused.
        ConnectionRefused,
        // It never got past the proxy, or the proxy went with its tunnel:
        // the proxy refused the connection, was not found, or closed it
        // without passing the request on (HttpCommunication::unreachedProxy).
        // Nothing the LMS does would change that.
        ProxyUnreached,
        // Closed or reset before any byte of its body went out: the LMS never
        // read it.
        NeverLeft,
        // Its body went out, and the connection was closed (or reset) before
        // any answer.
        ClosedUnanswered,
        // What Qt reports for a reset as a connection opened, some copy of it
        // having gone out.
        ResetUnanswered,
        // The network went away under it.
        NetworkDown,
        // No whole answer within the time-out or the deadline.
        TimedOut,
        // Waiting to be sent again when a cancel ended it.
        Dropped,
        // Anything else: a certificate refused, no TLS, a redirect, a reply
        // too large, a host not found, an answer that cannot be read.
        Other
    };

    // The ending of http's last finished request.
    static RequestEnding of(const HttpCommunication &http);

    // Whether a reply that ended with this status and error was an
    // informational answer only: Qt takes a 1xx for the final answer, which
    // is then still on its way over the same connection.
    static bool interimOnly(int status, QNetworkReply::NetworkError error);
    // Whether a kept connection that carried a request ending so is ever
    // used again. Not after an informational answer only: the next request
    // on it would be "answered" with the final answer of this one, and so on
    // down the connection. What any request that may have gone on it since
    // reads there is no answer of its own: it ends InterimOnly, unless it
    // may be sent again.
    static bool keepsConnection(int status, QNetworkReply::NetworkError error)
    {
        return !interimOnly(status, error);
    }

    Kind kind() const { return m_kind; }
    // Whether a write may have reached the LMS and been carried out: its body
    // went out and no refusal came back (no answer, an answer cut short or
    // too large, a 5xx, an informational answer only, or an answer that
    // confirmed nothing).
    bool mayHaveArrived() const { return m_mayHaveArrived; }
    // Whether its body (or an earlier copy's) was handed to a connection.
    bool bodyWentOut() const { return m_bodyWentOut; }
    // The HTTP status of its answer, 0 when none came.
    int status() const { return m_status; }
    // InterimOnly with an informational answer of its own: the server had
    // it. Otherwise what it read there may only have been another's, which
    // says nothing of it.
    bool informational() const { return m_kind == Kind::InterimOnly && m_informational; }

    // It failed before the LMS could read any of it: a connection refused,
    // or one closed or reset before its body went out.
    bool refusedUnread() const;
    // No answer came because the LMS could not be reached, or dropped the
    // connection, or a gateway could not reach it: a server restarting or
    // limiting its connections, whatever of the request went out.
    bool lmsUnreachable() const;
    // Carried out as far as anyone can tell, with its final answer lost on
    // the way: an informational answer only, or a gateway's failure after
    // its body went out.
    bool finalAnswerLost() const;
    // Its connection closed (or was reset) after its body went out, before any answer.
    bool closedUnanswered() const
    {
        return m_kind == Kind::ClosedUnanswered || m_kind == Kind::ResetUnanswered;
    }
    // The LMS turned its connection away: refused it, closed or reset it
    // before the body went out, or reset it as it opened (Qt may have sent
    // an earlier copy on a kept connection the server reset first). A
    // write that changes nothing when carried out twice may go again.
    bool turnedAway() const;

private:
    RequestEnding(Kind kind, bool mayHaveArrived, bool bodyWentOut, int status, bool informational = false)
        : m_kind(kind), m_mayHaveArrived(mayHaveArrived), m_bodyWentOut(bodyWentOut), m_status(status),
          m_informational(informational)
    {
    }

    Kind m_kind;
    bool m_mayHaveArrived;
    bool m_bodyWentOut;
    int m_status;
    bool m_informational;
};
