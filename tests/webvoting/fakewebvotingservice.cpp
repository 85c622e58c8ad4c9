/*
 * Serves SOAP over HTTPS on localhost, so that a client can be run against replies chosen in
 * advance. The TCP server lives on a thread of its own; it wraps each accepted socket in a
 * connection object that gathers one HTTP request, asks the service for a reply and writes it at
 * once, after a delay or once another request has come in. Replies, recorded requests and counters
 * are shared between that thread and the callers under one mutex. The server object itself is
 * touched through callOnServer(), which blocks the caller until the call has run, so start() must
 * have succeeded before listening is switched.
 */
#include "fakewebvotingservice.h"

#include <QFile>
#include <QHostAddress>
#include <QPointer>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslSocket>
#include <QTcpServer>
#include <QThread>
#include <QTimer>
#include <QXmlStreamReader>

#include "session/annotatedlocks.h"

namespace {

const char* const kSoap12 = "http://www.w3.org/2003/05/soap-envelope";
const char* const kSoap11 = "http://schemas.xmlsoap.org/soap/envelope/";
const char* const kServiceNs = "http://tallyvox.net/webvoting/";

// Marks the calls handed to a server's thread (see callOnServer). Not a
// member: the server reads nothing of its own before it takes a call over.
const char kCallHandOver = 0;

QByteArray escaped(const QByteArray& text)
{
    return QString::fromUtf8(text).toHtmlEscaped().toUtf8();
}

// Finds its way by depth: Envelope is 1, Body 2, the operation 3 and its parameters 4. Elements
// inside a Header are passed over because bodyDepth stays -1 until Body opens. Returns false for
// malformed XML or when no operation was found; what was read up to then stays in request.
bool parseSoap(const QByteArray& body, FakeWebVotingService::Request& request)
{
    QXmlStreamReader xml(body);
    int depth = 0;
    int bodyDepth = -1;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            ++depth;
            if (depth == 1)
                request.envelopeNamespace = xml.namespaceUri().toString();
            else if (xml.name() == QLatin1String("Body") && depth == 2)
                bodyDepth = depth;
            else if (bodyDepth > 0 && depth == bodyDepth + 1)
                request.operation = xml.name().toString();
            else if (bodyDepth > 0 && depth == bodyDepth + 2) {
                const QString name = xml.name().toString();
                // A parameter must hold text alone: a child element makes readElementText() raise
                // an error, and the parse then returns false.
                request.params.insert(name, xml.readElementText());
                // readElementText() has already consumed the end tag, so the loop will not see it.
                // Without this step the next parameter would count as depth 5 and be missed.
                --depth;
            }
        } else if (xml.isEndElement()) {
            --depth;
        }
    }
    return !xml.hasError() && !request.operation.isEmpty();
}

// Each header in extraHeaders must bring its own CRLF, since the block is inserted as it is
// between two other headers. The length is counted in bytes of the encoded body.
QByteArray httpResponse(int status, const QByteArray& reason, const QByteArray& contentType,
                        const QByteArray& body, const QByteArray& extraHeaders = QByteArray())
{
    QByteArray out = "HTTP/1.1 " + QByteArray::number(status) + ' ' + reason + "\r\n";
    if (!contentType.isEmpty())
        out += "Content-Type: " + contentType + "\r\n";
    out += extraHeaders;
    out += "Content-Length: " + QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n";
    out += body;
    return out;
}

// A fault goes out with status 500, and its shape follows the SOAP version: faultcode and
// faultstring in 1.1, Code and Reason in 1.2. Other replies name their elements after the request:
// operation "Vote" is answered with VoteResponse holding VoteResult.
QByteArray soapResponse(const FakeWebVotingService::Request& request,
                        const FakeWebVotingService::Reply& reply)
{
    const QByteArray envNs = reply.soap11 ? kSoap11 : kSoap12;
    const QByteArray contentType = reply.soap11 ? "text/xml; charset=utf-8"
                                                : "application/soap+xml; charset=utf-8";
    const QByteArray op = request.operation.toUtf8();
    QByteArray inner;
    int status = 200;
    QByteArray reason = "OK";
    if (reply.kind == FakeWebVotingService::Reply::Fault) {
        status = 500;
        reason = "Internal Server Error";
        const QByteArray text = escaped(reply.faultText.toUtf8());
        if (reply.soap11)
            inner = "<soap:Fault><faultcode>soap:Server</faultcode><faultstring>" + text
                + "</faultstring></soap:Fault>";
        else
            inner = "<soap:Fault><soap:Code><soap:Value>soap:Receiver</soap:Value></soap:Code>"
                    "<soap:Reason><soap:Text xml:lang=\"en\">" + text
                + "</soap:Text></soap:Reason></soap:Fault>";
    } else if (reply.kind == FakeWebVotingService::Reply::NoResult) {
        // The response element without its Result child, which a client can tell from a Result
        // that is present but empty.
        inner = "<" + op + "Response xmlns=\"" + kServiceNs + "\"/>";
    } else {
        // The result is escaped, so XML given as a plain text reply arrives as character data and
        // not as child elements.
        inner = "<" + op + "Response xmlns=\"" + kServiceNs + "\"><" + op + "Result>"
            + escaped(reply.result) + "</" + op + "Result></" + op + "Response>";
    }
    const QByteArray body = "<?xml version=\"1.0\" encoding=\"utf-8\"?><soap:Envelope xmlns:soap=\"" + envNs
        + "\"><soap:Body>" + inner + "</soap:Body></soap:Envelope>";
    return httpResponse(status, reason, contentType, body);
}

} // namespace

// One TLS connection: reads one HTTP request and answers it.
class FakeWebVotingConnection : public QObject
{
public:
    // The socket is the parent of this object and deletes itself on disconnection, so both go
    // together and nobody else has to free them.
    FakeWebVotingConnection(QSslSocket* socket, FakeWebVotingService* service)
        : QObject(socket), m_socket(socket), m_service(service)
    {
        connect(socket, &QSslSocket::readyRead, this, [this] { readMore(); });
        connect(socket, &QSslSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, QOverload<const QList<QSslError>&>::of(&QSslSocket::sslErrors), socket,
                [socket](const QList<QSslError>&) { socket->abort(); });
    }

private:
    // Runs again for each piece that arrives and parses the headers afresh until the request is
    // whole. Without a Content-Length header the body counts as empty.
    void readMore()
    {
        m_buffer += m_socket->readAll();
        const int headerEnd = m_buffer.indexOf("\r\n\r\n");
        if (headerEnd < 0 || m_handled)
            return;
        const QList<QByteArray> lines = m_buffer.left(headerEnd).split('\n');
        FakeWebVotingService::Request request;
        int contentLength = 0;
        const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
        request.path = requestLine.value(1);
        for (int i = 1; i < lines.size(); ++i) {
            const QByteArray line = lines[i].trimmed();
            const int colon = line.indexOf(':');
            if (colon < 0)
                continue;
            // HTTP header names are case-insensitive, hence the comparison in lower case.
            const QByteArray name = line.left(colon).trimmed().toLower();
            const QByteArray value = line.mid(colon + 1).trimmed();
            if (name == "content-length")
                contentLength = value.toInt();
            else if (name == "authorization")
                request.authorization = value;
            else if (name == "content-type")
                request.contentType = value;
        }
        // The 4 is the blank line's CRLF CRLF: with headerEnd at 200 and a Content-Length of 50,
        // nothing is answered before 254 bytes are in.
        if (m_buffer.size() < headerEnd + 4 + contentLength)
            return;
        // Bytes arriving later, while a reply is still being held back, must not get the same
        // request recorded and answered twice.
        m_handled = true;
        request.body = m_buffer.mid(headerEnd + 4, contentLength);
        parseSoap(request.body, request);

        const FakeWebVotingService::Reply reply = m_service->answer(request);
        QPointer<QSslSocket> socket(m_socket);
        FakeWebVotingService* service = m_service;
        auto send = [socket, request, reply, service] {
            // Counted before anything is written, so a client that has received its reply already
            // finds it in answered().
            service->replied(request.operation);
            if (!socket)
                return;
            switch (reply.kind) {
            case FakeWebVotingService::Reply::Close:
                socket->abort();
                return;
            case FakeWebVotingService::Reply::HttpError:
                socket->write(httpResponse(reply.httpStatus, "Error", "text/plain", "denied",
                                           reply.httpStatus == 401
                                               ? QByteArray("WWW-Authenticate: Basic realm=\"webvoting\"\r\n")
                                               : QByteArray()));
                break;
            default:
                socket->write(soapResponse(request, reply));
                break;
            }
            // Bytes still waiting to be written are sent before the connection closes; abort() in
            // the Close case drops it without any HTTP reply.
            socket->disconnectFromHost();
        };
        if (!reply.answerAfter.isEmpty()) {
            // Looked at on this thread until the other request is in.
            auto* wait = new QTimer(m_socket);
            const QString awaited = reply.answerAfter;
            // This request is already recorded, so an operation that waits for its own name needs
            // a second request: seen is 1 and the reply goes out when the count is 2.
            const int seen = service->count(awaited);
            QObject::connect(wait, &QTimer::timeout, m_socket, [wait, service, awaited, seen, send] {
                if (service->count(awaited) == seen)
                    return;
                wait->stop();
                wait->deleteLater();
                send();
            });
            // Polling from a timer keeps the event loop running, and the awaited request has to be
            // read by this same thread.
            wait->start(10);
        } else if (reply.delayMs > 0) {
            // With the socket as context, the reply is dropped if the socket is deleted before the
            // delay is over.
            QTimer::singleShot(reply.delayMs, m_socket, send);
        } else {
            send();
        }
    }

    QSslSocket* m_socket;
    FakeWebVotingService* m_service;
    QByteArray m_buffer;
    bool m_handled = false;
};

class FakeWebVotingServer : public QTcpServer
{
    Q_OBJECT
public:
    FakeWebVotingServer(const QSslCertificate& certificate, const QSslKey& key,
                        FakeWebVotingService* service)
        : m_certificate(certificate), m_key(key), m_service(service)
    {
    }

    // The service's pending call, run on this server's thread.
    // The call may delete this server.
    Q_INVOKABLE void runCall()
    {
        takingOver(&kCallHandOver);
        // Copied first because m_service can't be read any more once the call has deleted this
        // server.
        FakeWebVotingService* service = m_service;
        service->m_call();
        handingOver(&kCallHandOver);
    }

protected:
    // Replaces the plain socket QTcpServer would make. The certificate, the key and the
    // connection's signal handlers must be in place before the handshake starts.
    void incomingConnection(qintptr descriptor) override
    {
        auto* socket = new QSslSocket(this);
        if (!socket->setSocketDescriptor(descriptor)) {
            delete socket;
            return;
        }
        QSslConfiguration config = QSslConfiguration::defaultConfiguration();
        config.setLocalCertificate(m_certificate);
        config.setPrivateKey(m_key);
        config.setPeerVerifyMode(QSslSocket::VerifyNone);
        socket->setSslConfiguration(config);
        new FakeWebVotingConnection(socket, m_service);
        socket->startServerEncryption();
    }

private:
    QSslCertificate m_certificate;
    QSslKey m_key;
    FakeWebVotingService* m_service;
};

// Base64 leaves no characters that XML would need escaped, so the document's bytes survive the
// trip unchanged.
FakeWebVotingService::Reply FakeWebVotingService::Reply::document(const QByteArray& xml)
{
    return text(xml.toBase64());
}

FakeWebVotingService::Reply FakeWebVotingService::Reply::text(const QByteArray& text)
{
    Reply reply;
    reply.result = text;
    return reply;
}

FakeWebVotingService::Reply FakeWebVotingService::Reply::of(Kind kind)
{
    Reply reply;
    reply.kind = kind;
    return reply;
}

FakeWebVotingService::FakeWebVotingService(const QString& certificateFile, const QString& keyFile)
    : m_certificateFile(certificateFile), m_keyFile(keyFile)
{
}

// The server and its sockets belong to the other thread and are deleted there. That needs a
// running event loop, so it comes before quit(). Without a thread, as when start() could not load
// the certificate, there is nothing to undo.
FakeWebVotingService::~FakeWebVotingService()
{
    if (m_thread) {
        callOnServer([this] { delete m_server; });
        m_thread->quit();
        m_thread->wait();
    }
}

// An unreadable file, or a certificate or RSA key that isn't valid PEM, fails before a thread
// exists. Port 0 lets the system pick a free port, which is kept for endpoint() and for listening
// again.
bool FakeWebVotingService::start()
{
    QFile certFile(m_certificateFile);
    QFile keyFile(m_keyFile);
    if (!certFile.open(QIODevice::ReadOnly) || !keyFile.open(QIODevice::ReadOnly))
        return false;
    const QSslCertificate certificate(&certFile, QSsl::Pem);
    const QSslKey key(&keyFile, QSsl::Rsa, QSsl::Pem);
    if (certificate.isNull() || key.isNull())
        return false;

    m_thread.reset(new QThread);
    m_thread->start();
    m_server = new FakeWebVotingServer(certificate, key, this);
    m_server->moveToThread(m_thread.get());
    bool listening = false;
    callOnServer([this, &listening] {
        listening = m_server->listen(QHostAddress(QHostAddress::LocalHost), 0);
        m_port = m_server->serverPort();
    });
    return listening;
}

// Must not be called on the server's thread, for instance from a handler: the blocking call would
// wait for itself. Because it blocks, the lambdas passed in may capture the caller's locals by
// reference. There is one slot for the call, so two threads must not use it at once.
void FakeWebVotingService::callOnServer(std::function<void()> call)
{
    // Named rather than a lambda: a lambda's copy is written inside
    // invokeMethod, after any mark this side could make.
    m_call = std::move(call);
    handingOver(&kCallHandOver);
    QMetaObject::invokeMethod(m_server, "runCall", Qt::BlockingQueuedConnection);
    takingOver(&kCallHandOver);
    m_call = nullptr;
}

QString FakeWebVotingService::endpoint() const
{
    return QStringLiteral("https://127.0.0.1:%1/webservice/webvoting.asmx").arg(m_port);
}

// Has no effect on requests already being held back, which keep their own copy, nor while a
// handler is set.
void FakeWebVotingService::setReply(const QString& operation, const Reply& reply)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_replies.insert(operation, reply);
}

// The handler runs on the server's thread and takes precedence over the replies set by operation;
// an empty one brings those back.
void FakeWebVotingService::setHandler(Handler handler)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_handler = std::move(handler);
}

// Listening again uses the earlier port, so endpoint() stays valid; it returns false if that port
// can't be bound. Closing refuses new connections but leaves the open ones alone.
bool FakeWebVotingService::setListening(bool listening)
{
    bool ok = false;
    callOnServer([this, listening, &ok] {
        if (!listening) {
            m_server->close();
            ok = true;
        } else {
            ok = m_server->isListening() || m_server->listen(QHostAddress(QHostAddress::LocalHost), m_port);
        }
    });
    return ok;
}

FakeWebVotingService::Reply FakeWebVotingService::answer(const Request& request)
{
    Handler handler;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_requests.append(request);
        // Raised here and lowered in replied(): if one reply is held back when a second request
        // arrives, the peak becomes 2.
        m_maxInFlight = qMax(m_maxInFlight, ++m_inFlight);
        handler = m_handler;
        if (!handler)
            return m_replies.value(request.operation, Reply());
    }
    // Called outside the lock, as the mutex is not recursive and a handler may want to call
    // requests() or setReply().
    return handler(request);
}

QList<FakeWebVotingService::Request> FakeWebVotingService::requests() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_requests;
}

QList<FakeWebVotingService::Request> FakeWebVotingService::requests(const QString& operation) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    QList<Request> out;
    for (const Request& r : m_requests) {
        if (r.operation == operation)
            out.append(r);
    }
    return out;
}

int FakeWebVotingService::count(const QString& operation) const
{
    // requests() takes the lock itself, so it must not be held here.
    return requests(operation).size();
}

void FakeWebVotingService::replied(const QString& operation)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    --m_inFlight;
    ++m_answered[operation];
}

// Counts replies as they go out, whereas count() rises when a request arrives.
int FakeWebVotingService::answered(const QString& operation) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_answered.value(operation);
}

int FakeWebVotingService::maxInFlight() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_maxInFlight;
}

// Forgets the recorded requests alone; the answered counts and the in-flight peak carry on.
void FakeWebVotingService::clearRequests()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_requests.clear();
}

#include "fakewebvotingservice.moc"
