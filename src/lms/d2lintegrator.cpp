/*
 * Signs a user in to Desire2Learn through the web browser, lists the courses, writes a course
 * roster to a file and uploads scores as grade values. The sign-in yields a user id and key; the
 * requests to the LMS interface are then signed in their address with both, and signed again when
 * the LMS refuses the time stamp. Lists are read inside one blocking call, while the writes of an
 * upload are answered through requestFinished and requestFinishedWithErr, which use m_requestKind
 * to tell grade items from scores. An upload compares points and existing scores first, then syncs
 * one column at a time through m_syncColumn, and sends scores after the last column is settled.
 * Blocking reads let events run, so a QPointer is checked after them before members are touched
 * again.
 */
#include "lms/d2lintegrator.h"

#include "platform/iwebbrowser.h"
#include "platform/xdgwebbrowser.h"
#include "lms/jsonarrayparts.h"

#include <QDateTime>
#include <QCoreApplication>
#include <QDomDocument>
#include <QEventLoop>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QMessageAuthenticationCode>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QUrl>
#include <QUrlQuery>

#include <algorithm>
#include <memory>
#include <vector>

const QString D2LIntegrator::d2l_AppID = QStringLiteral("tVxD2lAppIdQ7mK3pR9sWa");
const QString D2LIntegrator::d2l_AppKey = QStringLiteral("Kq8-zN4_hT2yLw6bEo1cVu");
// Starts with a slash, unlike the paths below: signInUrl takes the closing slash off the LMS
// address before adding this one. The three placeholders are filled there.
const QString D2LIntegrator::EndPoint_AuthenticateUser =
    QStringLiteral("/d2l/auth/api/token?x_a=:appid:&x_b=:hashvalue:&x_target=:targeturl:");
// The interface paths carry no leading slash, because createAuthenticatedURL puts the slash into
// the signed text itself. A path given one here would be signed with two.
const QString D2LIntegrator::EndPoint_GetCourseList = QStringLiteral("d2l/api/lp/1.0/enrollments/myenrollments/");
const QString D2LIntegrator::EndPoint_GetRoster = QStringLiteral("d2l/api/le/1.0/:courseid:/classlist/");
const QString D2LIntegrator::EndPoint_GetAssignmentList = QStringLiteral("d2l/api/le/1.0/:courseid:/grades/");
const QString D2LIntegrator::EndPoint_GetSubmissions =
    QStringLiteral("d2l/api/le/1.0/:courseid:/grades/values/:studentid:/");
const QString D2LIntegrator::EndPoint_CreateAssignment = QStringLiteral("d2l/api/le/1.0/:courseid:/grades/");
const QString D2LIntegrator::EndPoint_EditAssignment = QStringLiteral("d2l/api/le/1.0/:courseid:/grades/");
const QString D2LIntegrator::EndPoint_uploadStudentScore =
    QStringLiteral("d2l/api/le/1.0/:courseid:/grades/:assignmentid:/values/:studentid:");
const QString D2LIntegrator::RosterFile_Name = QStringLiteral("gradesexport.csv");
const QString D2LIntegrator::RosterFile_Header =
    QStringLiteral("Username,Last Name,First Name,End-of-Line Indicator");
// The cells follow the order of RosterFile_Header: student id, last name, first name, then the
// end-of-line mark. Changing one without the other shifts the columns.
const QString D2LIntegrator::RosterFile_LineItem = QStringLiteral(":studentid:,:last:,:first:,#");
const QString D2LIntegrator::SOAPEndPoint_getRemoteRegistration = QStringLiteral("?op=getEnrolmentForStudents");
const QString D2LIntegrator::SOAPEndPoint_getRemoteRegistrationBody = QStringLiteral(
    "<?xml version=\"1.0\" encoding=\"utf-8\"?> <soap:Envelope "
    "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\" "
    "xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\"> <soap:Body> "
    "<getEnrolmentForStudents xmlns=\"http://tallyvox.com/webservices/\"> <pVarXML>:xml:</pVarXML> "
    "</getEnrolmentForStudents> </soap:Body> </soap:Envelope>");
const QString D2LIntegrator::Properties_Assignment_Id = QStringLiteral("id");
const QString D2LIntegrator::Properties_Assignment_Name = QStringLiteral("name");
const QString D2LIntegrator::Properties_Assignment_PointsPossible = QStringLiteral("points_possible");
const QString D2LIntegrator::Request_CompletedWithBlankResponse = QStringLiteral("[]");
// QT_TRANSLATE_NOOP only marks the text for the translation files. The constant keeps the English,
// and lmsText looks up the translation at the time of use, so these constants must not be shown
// directly.
const QString D2LIntegrator::ErrorMessage_ServerError = QStringLiteral(QT_TRANSLATE_NOOP("LMS", "The server returned the following error: "));
const QString D2LIntegrator::ErrorMessage_TooManyPages =
    QStringLiteral(QT_TRANSLATE_NOOP("LMS", "The Desire2Learn server sent more pages than expected (over %1). Nothing was changed."));
const QString D2LIntegrator::ErrorMessage_RegistrationsFailed = QStringLiteral(QT_TRANSLATE_NOOP("LMS",
    "The roster was downloaded, but the remote registrations could not be read from the server. "
    "The registrations of this course were left as they were."));
const QString D2LIntegrator::ErrorMessage_GradeItemNotConfirmed =
    QStringLiteral(QT_TRANSLATE_NOOP("LMS", "the grade item \"%1\" was not confirmed by the server; no score was sent."));
const QString D2LIntegrator::ErrorMessage_CallbackPortBusy = QStringLiteral(QT_TRANSLATE_NOOP("LMS",
    "The Desire2Learn sign-in could not start: port %1 on this computer is used by another program. "
    "Please close that program and try again."));
const QString D2LIntegrator::ErrorMessage_BrowserNotOpened =
    QStringLiteral(QT_TRANSLATE_NOOP("LMS", "The web browser could not be opened for the Desire2Learn sign-in."));
const QString D2LIntegrator::ErrorMessage_SignInTimedOut =
    QStringLiteral(QT_TRANSLATE_NOOP("LMS", "The Desire2Learn sign-in was not completed in time. Please try again."));
const QString D2LIntegrator::ErrorMessage_SignInCancelled = QStringLiteral(QT_TRANSLATE_NOOP("LMS", "The Desire2Learn sign-in was cancelled."));
const QString D2LIntegrator::ErrorMessage_SignInRefused =
    QStringLiteral(QT_TRANSLATE_NOOP("LMS", "Desire2Learn did not send a user id and key. Please sign in again."));
const QString D2LIntegrator::ErrorMessage_SignInBusy =
    QStringLiteral(QT_TRANSLATE_NOOP("LMS", "A Desire2Learn sign-in is already waiting for the browser."));
// The window opens itself by script first, because browsers as a rule let a script close only a
// window that a script opened.
const QString D2LIntegrator::CallbackReply_Script =
    QStringLiteral("<script>window.open('','_self',''); window.close()</script>");

namespace {

const QString kCustomRegistrationHeader = QStringLiteral(QT_TRANSLATE_NOOP("LMS", "Downloading Tallyvox remote registrations from server"));
const QString kSyncHeader = QStringLiteral(QT_TRANSLATE_NOOP("LMS", "Syncing assignments with Canvas"));
// A request line longer than this is no callback of the LMS.
const int kMaxCallbackLine = 16 * 1024;

// Numbers in request bodies: at most 6 significant digits, "." as the point.
double bodyNumber(double value)
{
    // The detour through text rounds the value: 12.3456789 becomes "12.3457" and then the number
    // 12.3457. scoreWriteHeld applies the same rounding before comparing, so both must keep using
    // this function.
    return QString::number(value, 'g', 6).toDouble();
}

// Points shown to the user: the interface's notation, two decimals.
QString pointsText(double value)
{
    return QLocale().toString(value, 'f', 2);
}

// Turns standard Base64 into the form that may stand in an address unescaped: "a+b/c=" becomes
// "a-b_c". The signatures are put into the query without further encoding, which relies on this.
QString base64url(QString text)
{
    text.remove(QLatin1Char('='));
    text.replace(QLatin1Char('+'), QLatin1Char('-'));
    text.replace(QLatin1Char('/'), QLatin1Char('_'));
    return text;
}

// Each segment percent-encoded, so an id can never add a segment or a query.
QString encodedPath(const QString &path)
{
    // Splitting keeps empty segments, so a path that ends in a slash still ends in one after
    // joining. The slashes themselves stay unencoded.
    QStringList segments = path.split(QLatin1Char('/'));
    for (QString &segment : segments)
        segment = QString::fromLatin1(QUrl::toPercentEncoding(segment));
    return segments.join(QLatin1Char('/'));
}

// Escapes the characters that separate query items as well, so a bookmark such as "a&b=c" travels
// as "a%26b%3Dc" and stays a single value.
QString encodedValue(const QString &value)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(value));
}

// An integer JSON value (or a text of digits, as some replies give ids) as
// decimal text; "0" when absent or not a number, or beyond 64 bits.
QString integerText(const QJsonValue &value)
{
    // A text is read as a number and written again, so " 0042 " and 42 both give "42". Ids are
    // compared as text all through the upload, which needs this one spelling.
    if (value.isString()) {
        bool ok = false;
        const qlonglong id = value.toString().trimmed().toLongLong(&ok);
        return ok ? QString::number(id) : QStringLiteral("0");
    }
    // An integer that Qt hands out as a 64-bit variant is taken directly. Through a double, ids
    // above 2^53 could lose their last digits and name another item.
    const QVariant number = value.toVariant();
    if (number.type() == QVariant::LongLong || number.type() == QVariant::Int)
        return QString::number(number.toLongLong());
    // Converting a double beyond the 64-bit range is undefined.
    const double d = value.toDouble();
    // Written as a negated range so that a NaN, which fails both comparisons, also ends as "0". A
    // value that is no number reads as 0.0 and passes on to the same result.
    if (!(d >= -9223372036854775808.0 && d < 9223372036854775808.0))
        return QStringLiteral("0");
    return QString::number(qint64(d));
}

} // namespace

// Without a browser given, the shared XdgWebBrowser is used. The connector's own m_http is
// prepared here once, so that grade item and score writes are signed again after a clock refusal
// just as the reads are.
D2LIntegrator::D2LIntegrator(QObject *parent, IWebBrowser *browser)
    : LMSIntegrator(parent), m_browser(browser ? browser : XdgWebBrowser::instance()),
      m_config(QStringLiteral("./"))
{
    prepare(m_http);
}

// The event loop lives on the stack of runBrowserSignIn. Once it has quit, that method sees its
// QPointer cleared and returns without touching a member of the deleted connector.
D2LIntegrator::~D2LIntegrator()
{
    // A sign-in still waiting returns once this connector is gone.
    if (m_waitLoop)
        m_waitLoop->quit();
}

// ---- Signing ------------------------------------------------------------------------

QString D2LIntegrator::hmac_Sha256(const QString &message, const QString &key)
{
    // Message and key are hashed as UTF-8 and the digest is returned as standard Base64 text;
    // signature turns that into the form used in addresses.
    return QString::fromLatin1(
        QMessageAuthenticationCode::hash(message.toUtf8(), key.toUtf8(), QCryptographicHash::Sha256).toBase64());
}

QString D2LIntegrator::signature(const QString &message, const QString &key)
{
    return base64url(hmac_Sha256(message, key));
}

// Stamps the request with the LMS's clock rather than this computer's, by adding the difference
// that resignedUrl learned from an earlier refusal.
QString D2LIntegrator::createAuthenticatedURL(QString method, QString path, QString userId, QString userKey) const
{
    return createAuthenticatedURL(method, path, userId, userKey,
                                  quint32(QDateTime::currentSecsSinceEpoch() + m_clockSkew));
}

// Builds a new address for a request refused for its time stamp, and returns an empty text when
// the refusal had another reason or the address lies outside the LMS. The learned clock difference
// stays in m_clockSkew, so later requests are stamped right from the start.
QString D2LIntegrator::resignedUrl(const QByteArray &method, const QString &url, const QByteArray &body)
{
    // The LMS answers a stale or early time stamp with its own clock.
    static const QRegularExpression refusal(QStringLiteral("Timestamp out of range\\s*(\\d+)"));
    const QRegularExpressionMatch match = refusal.match(QString::fromUtf8(body));
    if (!match.hasMatch())
        return QString();
    // The difference is LMS time minus local time: a refusal naming 5100 while this computer reads
    // 5000 gives 100, and the next stamp is 100 seconds ahead of the local clock.
    m_clockSkew = match.captured(1).toLongLong() - QDateTime::currentSecsSinceEpoch();
    const QUrl address(url, QUrl::TolerantMode);
    // The signed path is relative to the LMS address, so the base is cut off again before signing.
    // For an LMS at the root of its host the base is "/", and "/d2l/api/x" becomes "d2l/api/x".
    QString basePath = QUrl(m_lmsUrl, QUrl::TolerantMode).path();
    if (!basePath.endsWith(QLatin1Char('/')))
        basePath += QLatin1Char('/');
    QString path = address.path(QUrl::FullyDecoded);
    if (!path.startsWith(basePath))
        return QString();
    path = path.mid(basePath.size());
    QString again = createAuthenticatedURL(QString::fromLatin1(method), path, m_d2lUserId, m_d2lUserKey);
    // The signature items, which start with "x_", come fresh from createAuthenticatedURL. The
    // others, such as the Bookmark of a paged read, must be carried over or the repeated request
    // would fetch the first page again.
    for (const auto &item : QUrlQuery(address).queryItems(QUrl::FullyDecoded)) {
        if (!item.first.startsWith(QLatin1String("x_")))
            again += QLatin1Char('&') + encodedValue(item.first) + QLatin1Char('=') + encodedValue(item.second);
    }
    return again;
}

// Any HttpCommunication that sends signed addresses goes through here first; without it a wrong
// local clock makes its requests fail. The handler holds a plain pointer to this connector, so the
// object must send nothing after the connector is gone.
void D2LIntegrator::prepare(HttpCommunication &http)
{
    http.setRefusalHandler([this](const QByteArray &method, const QString &url, const QByteArray &body) {
        return resignedUrl(method, url, body);
    });
}

// Signs the text "METHOD&/path&time" twice, once with the application's key and once with the
// user's. For a read of course 77 at time 5100 the text is "GET&/d2l/api/le/1.0/77/grades/&5100".
// The query is not part of it, which is why readAllPages may append a bookmark to a signed
// address. The path must arrive unencoded and without a leading slash.
QString D2LIntegrator::createAuthenticatedURL(QString method, QString path, QString userId, QString userKey,
                                              quint32 timestamp) const
{
    // The same text goes into the signed base and into x_t; the LMS can only check the signatures
    // if the two agree.
    const QString time = QString::number(timestamp);
    // The LMS signs the decoded path, as it reads it from the address.
    const QString base = method.toUpper() + QStringLiteral("&/") + path + QLatin1Char('&') + time;
    return requestAddress(encodedPath(path)) + QStringLiteral("?x_a=") + encodedValue(d2l_AppID)
           + QStringLiteral("&x_b=") + encodedValue(userId) + QStringLiteral("&x_c=") + signature(base, d2l_AppKey)
           + QStringLiteral("&x_d=") + signature(base, userKey) + QStringLiteral("&x_t=") + time;
}

// The address carries the time of this call, so it is built right before the request that uses it
// rather than kept for later.
QString D2LIntegrator::signedGet(QString path) const
{
    return createAuthenticatedURL(QStringLiteral("GET"), path, m_d2lUserId, m_d2lUserKey);
}

// ---- Sign-in ------------------------------------------------------------------------

QString D2LIntegrator::verifyCredentials()
{
    // Looks only at the stored id and key and asks the LMS nothing. An empty return means no
    // sign-in was needed; otherwise the outcome of the browser sign-in is returned.
    if (!m_config.getD2LuserID().trimmed().isEmpty() && !m_config.getD2LuserKey().trimmed().isEmpty())
        return QString();
    return runBrowserSignIn();
}

QString D2LIntegrator::signInUrl(quint16 port) const
{
    // The signature covers the target as plain text, while the address carries it percent-encoded.
    // The path "/secret" must match the one on_readyRead accepts.
    const QString target = QStringLiteral("http://localhost:") + QString::number(port) + QStringLiteral("/secret");
    QString url = m_lmsUrl;
    if (url.endsWith(QLatin1Char('/')))
        url.chop(1);
    url += EndPoint_AuthenticateUser;
    url.replace(QStringLiteral(":appid:"), encodedValue(d2l_AppID));
    url.replace(QStringLiteral(":hashvalue:"), signature(target, d2l_AppKey));
    url.replace(QStringLiteral(":targeturl:"), encodedValue(target));
    return url;
}

// Opens the LMS sign-in page in the browser and waits in a nested event loop until the browser is
// sent back to a local port with the id and key. Returns an empty text on success, otherwise the
// message to show. The application keeps handling events meanwhile, so this connector can be
// cancelled or deleted during the wait.
QString D2LIntegrator::runBrowserSignIn()
{
    // A set m_waitLoop means another call is still waiting further down the stack. A second one
    // would take over its listener and its outcome.
    if (m_waitLoop)
        return lmsText(ErrorMessage_SignInBusy);
    releaseListener();
    m_listener = new QTcpServer(this);
    // Loopback only: nobody else on the network may hand us an id and key.
    if (!m_listener->listen(QHostAddress::LocalHost, m_callbackPort)) {
        // The message is made before the listener is released and returned after it; no wait has
        // begun yet, so m_waitLoop stays as it was.
        const QString message = lmsText(ErrorMessage_CallbackPortBusy).arg(m_callbackPort);
        releaseListener();
        return message;
    }
    connect(m_listener, &QTcpServer::newConnection, this, &D2LIntegrator::on_newConnection);

    // Set before the wait, so a loop that ends without finishSignIn, as when the application
    // quits, counts as cancelled and not as a success.
    m_signInOutcome = lmsText(ErrorMessage_SignInCancelled);
    QEventLoop loop;
    m_waitLoop = &loop;
    QTimer timeout;
    timeout.setSingleShot(true);
    connect(&timeout, &QTimer::timeout, this, [this] { finishSignIn(lmsText(ErrorMessage_SignInTimedOut)); });
    // Tells after the loop whether the connector still exists; the stack frame outlives it if it
    // is deleted during the wait.
    QPointer<D2LIntegrator> alive(this);
    // The port is asked of the listener, so the address names the one really bound, also when the
    // system chose it.
    if (!m_browser->openUrl(QUrl(signInUrl(m_listener->serverPort()), QUrl::TolerantMode))) {
        m_waitLoop = nullptr;
        releaseListener();
        return lmsText(ErrorMessage_BrowserNotOpened);
    }
    // If the sign-in was ended while the browser was being opened, finishSignIn has already
    // cleared m_waitLoop. Starting the loop then would wait for a quit that has already happened.
    if (m_waitLoop == &loop) {
        timeout.start(m_signInTimeoutMs);
        // Takes up connections that are already pending before the loop starts.
        on_newConnection();
        loop.exec();
    }
    // This check has to come before any member is used, since the destructor quits the loop as
    // well.
    if (alive.isNull())
        return lmsText(ErrorMessage_SignInCancelled);
    m_waitLoop = nullptr;
    releaseListener();
    return m_signInOutcome;
}

// The first outcome wins: m_waitLoop is cleared here, so a timeout, a cancel or a second callback
// that follows finds no wait and changes nothing. An empty outcome means success.
void D2LIntegrator::finishSignIn(const QString &outcome)
{
    if (!m_waitLoop)
        return;
    m_signInOutcome = outcome;
    m_waitLoop->quit();
    m_waitLoop = nullptr;
}

void D2LIntegrator::cancelSignIn()
{
    finishSignIn(lmsText(ErrorMessage_SignInCancelled));
}

// May be called at any time, also twice. The listener is disconnected before it is closed, so no
// further connection reaches on_newConnection, and the pointer is cleared at once although the
// object is deleted later.
void D2LIntegrator::releaseListener()
{
    if (!m_listener)
        return;
    m_listener->disconnect(this);
    m_listener->close();
    // Its unanswered connections go with it.
    m_listener->deleteLater();
    m_listener = nullptr;
}

// Runs on the listener's signal and once directly from runBrowserSignIn. It takes every pending
// connection each time, so a call that finds none does nothing.
void D2LIntegrator::on_newConnection()
{
    if (!m_listener)
        return;
    while (m_listener->hasPendingConnections()) {
        QTcpSocket *socket = m_listener->nextPendingConnection();
        // The listener is bound to the loopback address already; a peer from elsewhere is dropped
        // all the same before a byte of it is read.
        if (!socket->peerAddress().isLoopback()) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        // Data that arrived before this connection was made may not be announced again, hence the
        // queued call below. That call has no socket as its sender, so on_readyRead then goes
        // through all sockets of the listener.
        connect(socket, &QTcpSocket::readyRead, this, &D2LIntegrator::on_readyRead);
        // The socket is its own receiver here, so this connection survives the disconnect(this) in
        // answerCallback and still frees the socket after the reply.
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        // Data that came with the connection.
        if (socket->bytesAvailable() > 0)
            QMetaObject::invokeMethod(this, "on_readyRead", Qt::QueuedConnection);
    }
}

// Sends one complete HTTP reply and closes. The socket is cut off from on_readyRead first, so the
// rest of the browser's request headers starts no second round.
void D2LIntegrator::answerCallback(QTcpSocket *socket, int status, const QByteArray &reason,
                                   const QByteArray &page)
{
    socket->disconnect(this);
    QByteArray reply = "HTTP/1.1 " + QByteArray::number(status) + ' ' + reason + "\r\n"
                       "Content-Type: text/html; charset=utf-8\r\n"
                       "Cache-Control: no-store\r\n"
                       "Connection: close\r\n"
                       "Content-Length: " + QByteArray::number(page.size()) + "\r\n\r\n" + page;
    // The reply must outlive the listener it came through.
    socket->setParent(this);
    // The write only fills the socket's buffer. disconnectFromHost closes after the buffer has
    // been sent, whereas abort would throw the reply away.
    socket->write(reply);
    socket->disconnectFromHost();
    // A browser that never takes the reply would keep the socket open, so it is dropped after ten
    // seconds. The socket is the timer's context: if it is deleted earlier, the call does not
    // happen.
    QTimer::singleShot(10000, socket, [socket] {
        socket->abort();
        socket->deleteLater();
    });
}

// Reads the first line of a request and acts on it alone; the headers are ignored. Other requests
// are answered and the wait goes on, while a request for "/secret" ends the sign-in, with or
// without a usable id and key.
void D2LIntegrator::on_readyRead()
{
    QList<QTcpSocket *> sockets;
    if (auto *socket = qobject_cast<QTcpSocket *>(sender()))
        sockets << socket;
    else if (m_listener)
        sockets = m_listener->findChildren<QTcpSocket *>();
    for (QTcpSocket *socket : qAsConst(sockets)) {
        // Once an outcome is fixed nothing more is read, so a late second callback cannot replace
        // the id and key already taken.
        if (!m_waitLoop)
            return;
        // A request line may arrive in pieces. Until its end is there the data stays in the socket
        // and the next readyRead looks again; a sender that exceeds the limit without ending the
        // line is cut off.
        if (!socket->canReadLine()) {
            if (socket->bytesAvailable() > kMaxCallbackLine) {
                socket->disconnect(this);
                socket->abort();
            }
            continue;
        }
        // A line such as "GET /secret?x_a=ID&x_b=KEY HTTP/1.1" splits into three words, the second
        // being the target. value() gives an empty word where one is missing, so an empty line
        // ends in the 405 reply.
        const QList<QByteArray> words = socket->readLine(kMaxCallbackLine).trimmed().split(' ');
        if (words.value(0) != "GET") {
            answerCallback(socket, 405, "Method Not Allowed", QByteArray());
            continue;
        }
        const QUrl target = QUrl::fromEncoded(words.value(1));
        // Browsers ask for other paths on their own, such as an icon. These get a 404 and must not
        // end the wait.
        if (target.path() != QLatin1String("/secret")) {
            answerCallback(socket, 404, "Not Found", QByteArray());
            continue;
        }
        const QUrlQuery query(target);
        const QString id = query.queryItemValue(QStringLiteral("x_a"), QUrl::FullyDecoded).trimmed();
        const QString key = query.queryItemValue(QStringLiteral("x_b"), QUrl::FullyDecoded).trimmed();
        // The answer goes out before the sign-in is finished, because answerCallback also moves
        // the socket from the listener to this connector. Finishing leads to the release of the
        // listener, which would take the socket and its unsent reply along.
        answerCallback(socket, 200, "OK", CallbackReply_Script.toUtf8());
        if (id.isEmpty() || key.isEmpty()) {
            finishSignIn(lmsText(ErrorMessage_SignInRefused));
            return;
        }
        // The members serve the running session in either case; only what goes into the settings
        // depends on automatic login.
        m_d2lUserId = id;
        m_d2lUserKey = key;
        // Without automatic login the next sign-in goes through the browser again.
        const bool keep = m_config.getAutoLogin();
        // Without automatic login empty texts are stored, which also clears an id and key kept
        // earlier. A failed store is only logged, as the sign-in itself has succeeded; the key is
        // not stored when storing the id fails.
        if (!m_config.setD2LuserID(keep ? id : QString()) || !m_config.setD2LUserKey(keep ? key : QString()))
            qWarning("The Desire2Learn user id and key could not be stored in the LMS settings");
        finishSignIn(QString());
        return;
    }
}

// ---- Paged reads --------------------------------------------------------------------

bool D2LIntegrator::readAllPages(const QString &url, QStringList *pages, QString *failure, bool blankEndsRead,
                                 bool *unreachable, QString *proxyFailure)
{
    // Requests page after page until one names no successor, and appends each body to pages. False
    // with a text in failure means a read went wrong; false with an empty failure means cancelled
    // or deleted, and callers must show no message for it.
    pages->clear();
    failure->clear();
    if (unreachable)
        *unreachable = false;
    if (proxyFailure)
        proxyFailure->clear();
    QPointer<D2LIntegrator> alive(this);
    HttpCommunication http;
    prepare(http);
    watch(http);
    QString bookmark;
    // The pages are kept: the cap holds for them together.
    qint64 read = 0;
    for (bool more = true; more;) {
        if (isAbortRequested())
            return false;
        // Checked before each request, so at most kMaxPages pages are fetched even if the server
        // always announces another.
        if (pages->size() >= kMaxPages) {
            *failure = lmsText(ErrorMessage_TooManyPages).arg(kMaxPages);
            return false;
        }
        // What is left of the cap after the pages read so far; two pages of 3 MiB lower the limit
        // of the third by 6 MiB.
        http.setMaxReplyBytes(HttpCommunication::kMaxReplyBytes - read);
        // One signature serves every page of the read.
        http.get(pages->isEmpty() ? url : url + QStringLiteral("&Bookmark=") + encodedValue(bookmark),
                 QStringLiteral("application/json"), QString());
        // The request lets events run. The pointer has to be tested first, since isAbortRequested
        // already needs a living connector.
        if (alive.isNull() || isAbortRequested())
            return false;
        if (http.lastError() != QNetworkReply::NoError) {
            *failure = failureMessage(http);
            if (unreachable)
                *unreachable = RequestEnding::of(http).lmsUnreachable();
            if (proxyFailure && stoppedAtProxy(http))
                *proxyFailure = *failure;
            return false;
        }
        read += http.replySize();
        const QString body = http.responseBody();
        // For callers that ask for it, a bare "[]" ends the read as a success. That page is not
        // added, and pages read earlier are kept.
        if (blankEndsRead && body.trimmed() == Request_CompletedWithBlankResponse)
            return true;
        // A page that is not the JSON asked for is no empty list: reading it
        // as one would skip the checks that keep a higher LMS grade.
        const QJsonDocument document = QJsonDocument::fromJson(http.responseBytes());
        // The text was copied and parsed above, so the raw reply is let go before the next page
        // arrives.
        http.dropResponse();
        if (!document.isArray() && !document.object().value(QStringLiteral("PagingInfo")).isObject()) {
            *failure = lmsText(ErrorMessage_UnreadableReply);
            return false;
        }
        // An array has no PagingInfo and reads as an empty object here, so a plain list is the
        // only page. With {"PagingInfo":{"HasMoreItems":true,"Bookmark":"42"}} the next request
        // carries Bookmark=42.
        const QJsonValue paging = document.object().value(QStringLiteral("PagingInfo"));
        more = paging.isObject() && paging.toObject().value(QStringLiteral("HasMoreItems")).toBool();
        bookmark = paging.toObject().value(QStringLiteral("Bookmark")).toString();
        pages->append(body);
    }
    return true;
}

// ---- Course list --------------------------------------------------------------------

QMap<QString, QString> D2LIntegrator::downloadCourseList()
{
    // An empty course list has two meanings: with m_lastErrorMessage set the read failed, with it
    // empty no course matched or the read was cancelled.
    m_lastErrorMessage.clear();
    QPointer<D2LIntegrator> alive(this);
    QStringList pages;
    QString failure;
    if (!readAllPages(signedGet(EndPoint_GetCourseList), &pages, &failure, false)) {
        if (!alive.isNull())
            m_lastErrorMessage = failure;
        return {};
    }
    QMap<QString, QString> courses;
    // Merged by course id, so a course that two pages both list appears once, with the later
    // entry.
    for (const QString &page : qAsConst(pages)) {
        const QMap<QString, QString> part = processCourseList(page);
        for (auto it = part.constBegin(); it != part.constEnd(); ++it)
            courses.insert(it.key(), it.value());
    }
    return courses;
}

QMap<QString, QString> D2LIntegrator::processCourseList(QString reply)
{
    QMap<QString, QString> courses;
    const QJsonObject page = QJsonDocument::fromJson(reply.toUtf8()).object();
    // A reply without PagingInfo is not taken for a page of enrolments and gives no courses.
    if (!page.value(QStringLiteral("PagingInfo")).isObject())
        return courses;
    const bool showId = m_config.config_GetShowCourseID();
    const QString delimiter = m_config.config_GetCourseOfferingDelemiter();
    // Both sides are trimmed and put in upper case, so a configured " Course Offering" matches the
    // code "course offering".
    const QString caption = m_config.config_getCourseOfferingCaption().trimmed().toUpper();
    for (const QJsonValue &value : page.value(QStringLiteral("Items")).toArray()) {
        const QJsonObject item = value.toObject();
        const QJsonObject access = item.value(QStringLiteral("Access")).toObject();
        // A missing flag reads as false, so an enrolment is listed only when the LMS states both
        // access and activity.
        if (!access.value(QStringLiteral("CanAccess")).toBool() || !access.value(QStringLiteral("IsActive")).toBool())
            continue;
        const QJsonObject unit = item.value(QStringLiteral("OrgUnit")).toObject();
        const QString type =
            unit.value(QStringLiteral("Type")).toObject().value(QStringLiteral("Code")).toString().trimmed().toUpper();
        if (type != caption)
            continue;
        const QString id = integerText(unit.value(QStringLiteral("Id")));
        QString code = unit.value(QStringLiteral("Code")).toString().trimmed();
        if (code.isEmpty())
            code = id;
        const QString name = unit.value(QStringLiteral("Name")).toString().trimmed();
        // Keyed by id, so two courses of the same name stay apart. With ids shown, the code
        // "BIO101", the delimiter "-" and the name "Biology" give "BIO101 - Biology".
        courses.insert(id, showId ? code + QLatin1Char(' ') + delimiter + QLatin1Char(' ') + name : name);
    }
    return courses;
}

// ---- Roster -------------------------------------------------------------------------

QString D2LIntegrator::downloadCourseRoster(QString coursePath, QString courseId, bool)
{
    // Reads all pages before a file is touched, so a failed read leaves the old roster in place.
    // The return is empty on success and on a cancel, otherwise the message to show.
    m_coursePath = coursePath;
    m_requestKind = RequestKind_Roster;
    m_registrationsFailed = false;
    setAbortRequested(false);
    QString path = EndPoint_GetRoster;
    path.replace(QStringLiteral(":courseid:"), courseId.trimmed());

    QPointer<D2LIntegrator> alive(this);
    QStringList pages;
    QString failure;
    const bool read = readAllPages(signedGet(path), &pages, &failure, false);
    // A cancel or the deletion of the connector is no error to show, so it is told apart from a
    // failed read before failure is used.
    if (alive.isNull() || isAbortRequested())
        return QString();
    if (!read)
        return failure;

    QMap<QString, QString> lines;
    // Each page is wrapped as {"Roster": ...}, the form formatCourseRoster expects. Its
    // registration lookup lets events run, so the connector is checked again after every page.
    for (const QString &page : qAsConst(pages)) {
        emit on_startedRosterDownload();
        QMap<QString, QStringList> unused;
        const QMap<QString, QString> part =
            formatCourseRoster(QStringLiteral("{\"Roster\":") + page + QLatin1Char('}'), unused);
        if (alive.isNull())
            return QString();
        // The map is keyed by student id: a student on two pages gets one line, and the file comes
        // out sorted by id.
        for (auto it = part.constBegin(); it != part.constEnd(); ++it)
            lines.insert(it.key(), it.value());
    }
    if (lines.isEmpty())
        return lmsText(ErrorMessge_NoStudentEnrolledInGradeBook);

    QString text = RosterFile_Header;
    for (const QString &line : qAsConst(lines))
        text += QLatin1Char('\n') + line;
    if (!writeToFile(coursePath + QLatin1Char('/') + RosterFile_Name, text))
        return lmsText(ErrorMessage_WritingToDisk);
    // Registrations from some pages only would drop the others' remotes.
    if (!m_registrationsFailed && !formatClickerRegistration(coursePath, m_clickerRegistrations))
        return lmsText(ErrorMessage_WritingToDisk);
    // Sent even if the registrations failed, because the roster file itself is complete by then;
    // the returned text tells the user about the registrations.
    emit on_processRosterCompleted();
    return m_registrationsFailed ? lmsText(ErrorMessage_RegistrationsFailed) : QString();
}

QMap<QString, QString> D2LIntegrator::formatCourseRoster(QString reply, QMap<QString, QStringList> &)
{
    // Turns one page into roster lines by student id and collects the same students in an XML
    // document, with which it then asks the web service for their remotes. The results of that
    // lookup go to m_clickerRegistrations, not into the lines.
    QMap<QString, QString> lines;
    const QJsonValue roster = QJsonDocument::fromJson(reply.toUtf8()).object().value(QStringLiteral("Roster"));
    // Without a roster in the reply the progress message is cleared and neither a count nor a
    // lookup follows.
    if (roster.isUndefined() || roster.isNull()) {
        emit on_CustomMessage(QString(), QString());
        return lines;
    }
    const QJsonArray entries = roster.toArray();
    emit on_receivedRosterData(QString::number(entries.size()));

    QDomDocument document = enrolmentDocument(m_lmsUrl);
    int users = 0;
    for (const QJsonValue &value : entries) {
        const QJsonObject entry = value.toObject();
        const QString displayName = entry.value(QStringLiteral("DisplayName")).toString();
        const QString id = entry.value(QStringLiteral("Identifier")).toString().trimmed();
        const QStringList words = displayName.split(QLatin1Char(' '));
        // "Ann Lee" gives the first name "Ann" and the last name "Lee". A name without a space
        // goes into both columns, so neither is left blank.
        const QString first = words.size() >= 2 ? words.at(0) : displayName.trimmed();
        const QString last = words.size() >= 2 ? words.at(1) : displayName.trimmed();
        QString line = RosterFile_LineItem;
        // A comma or quote in a name must not shift the columns.
        line.replace(QStringLiteral(":studentid:"), csvCell(id));
        line.replace(QStringLiteral(":last:"), csvCell(last));
        line.replace(QStringLiteral(":first:"), csvCell(first));
        lines.insert(id, line);

        const QJsonValue username = entry.value(QStringLiteral("Username"));
        // An explicit null as the user name is replaced by the student id.
        appendEnrolledStudent(document, id, username.isNull() ? id : username.toString().trimmed());
        emit on_processedStudentRoster(QStringLiteral("1"), QStringLiteral("1"), QString::number(++users),
                                       QString::number(entries.size()));
    }

    emit on_CustomMessage(lmsText(kCustomRegistrationHeader), QString());
    QPointer<D2LIntegrator> alive(this);
    // One request asks for all students of the page. It runs events, hence the pointer check
    // before the members below are used.
    const bool found = lookupRegistrations(document.toString(1));
    if (alive.isNull())
        return {};
    // Keeps a failure from an earlier page: one failed page is enough to leave the course's
    // registrations untouched. downloadCourseRoster resets the flag.
    m_registrationsFailed = m_registrationsFailed || !found;
    emit on_CustomMessage(QString(), QString());
    return lines;
}

bool D2LIntegrator::lookupRegistrations(const QString &enrolmentDocument)
{
    // With no web service configured the lookup counts as failed and no request is made.
    const QString service = m_config.config_GetWebServicesURL();
    return !service.isEmpty()
        && lookupRemoteRegistrations(service + SOAPEndPoint_getRemoteRegistration, SOAPEndPoint_getRemoteRegistrationBody,
                                     enrolmentDocument, &m_clickerRegistrations);
}

// ---- Upload: checks -----------------------------------------------------------------

QString D2LIntegrator::uploadGrades(QMap<int, QStringList> scores, QMap<int, QStringList> sessions,
                                    QString courseId, int &, int, bool)
{
    // A run that ended in a list of conflicts has set m_uploadDone. A further call then reports an
    // empty completion instead of checking and listing everything again.
    if (m_uploadDone) {
        emit on_completedGradesUpload({});
        return QString();
    }
    // What an earlier run learned is dropped, since grade items and scores in the LMS may have
    // changed. An old id left in m_assignmentNamesById could also confirm an item that this run
    // never settled.
    m_assignmentsByName.clear();
    m_submissionsByAssignment.clear();
    m_assignmentNamesById.clear();
    m_uploadList.clear();
    m_scoreTable = scores;
    m_sessionTable = sessions;
    m_courseId = courseId.trimmed();
    if (checkDataToUpload() != Upload_DataCheck_Success) {
        emit on_noScoresToUpload();
        return QString();
    }
    QPointer<D2LIntegrator> alive(this);
    if (!getExistingAssignmentsFromServer())
        return QString();
    // Points are compared before any student's grade values are read: this check needs only the
    // grade items, and a conflict here saves one read for each student.
    const QList<QStringList> pointIssues = verifyExistingAssignments();
    if (!pointIssues.isEmpty()) {
        m_uploadDone = true;
        emit on_completedGradesUpload(pointIssues);
        return ErrorUploadScore_ExistAssignment;
    }
    if (!getAllSubmissions())
        return QString();
    const QList<QStringList> scoreIssues = verifyExistingSubmissions();
    // Half a million values in a large course: let go before the writes' queue is built.
    m_submissionsByAssignment.clear();
    if (!scoreIssues.isEmpty()) {
        m_uploadDone = true;
        emit on_completedGradesUpload(scoreIssues);
        // The conflicts have gone out with the signal; nothing has been written to the LMS up to
        // this point.
        return QString();
    }
    // The first session column: cells 0 to 3 of a row describe the student, with the student id in
    // cell 2. The call below only starts the sync, and the rest of the run goes on from the
    // answers to its requests.
    m_syncColumn = 4;
    syncAssignmentsWithLMS();
    return QString();
}

int D2LIntegrator::checkDataToUpload()
{
    return restDataCheck(m_scoreTable);
}

// Reports a failure as a single row with the same six cells as the conflict rows, so the receiver
// of on_completedGradesUpload handles one layout.
void D2LIntegrator::stopWithIssue(const QString &text)
{
    emit on_completedGradesUpload({QStringList{QStringLiteral("1"), lmsText(ErrorMessage_ServerError) + text, QString(),
                                               QString(), QString(), QString()}});
}

bool D2LIntegrator::readGradeItems(const std::function<void(const QJsonArray &)> &perPart, QString *failure,
                                   bool *unreachable, QString *proxyFailure)
{
    // Hands the course's grade items to perPart while the reply still arrives. Parts may have been
    // delivered before a failure shows, so on false the caller must not rely on what it has
    // collected.
    failure->clear();
    if (unreachable)
        *unreachable = false;
    if (proxyFailure)
        proxyFailure->clear();
    QString path = EndPoint_GetAssignmentList;
    path.replace(QStringLiteral(":courseid:"), m_courseId);
    QPointer<D2LIntegrator> alive(this);
    HttpCommunication http;
    prepare(http);
    watch(http);
    // Read as it arrives, a part at a time, and let go: a long description
    // of one item costs what a short one does.
    JsonArrayParts parts(perPart);
    http.setNextBodySink([&parts](const QByteArray &piece) { parts.feed(piece); });
    http.get(signedGet(path), QStringLiteral("application/json"), QString());
    if (alive.isNull() || isAbortRequested())
        return false;
    if (http.lastError() != QNetworkReply::NoError) {
        *failure = failureMessage(http);
        if (unreachable)
            *unreachable = RequestEnding::of(http).lmsUnreachable();
        if (proxyFailure && stoppedAtProxy(http))
            *proxyFailure = *failure;
        return false;
    }
    // True when the whole body was one complete list; the items have then all been handed over
    // already.
    if (parts.finish())
        return true;
    // Tested before the second attempt, which would parse the oversized item whole and so defeat
    // the limit.
    if (parts.itemTooLarge()) {
        *failure = lmsText(ErrorMessage_ItemTooLarge).arg(JsonArrayParts::kMaxItemBytes / (1024 * 1024));
        return false;
    }
    // No list: one item, or pages, read whole as before.
    QStringList pages;
    if (!readAllPages(signedGet(path), &pages, failure, false, unreachable, proxyFailure))
        return false;
    for (const QString &page : qAsConst(pages)) {
        // Wrapped so that gradeItemsOf accepts a list and a single item alike. A blank page or
        // "[]" holds nothing to hand over.
        if (!page.trimmed().isEmpty() && page.trimmed() != Request_CompletedWithBlankResponse)
            perPart(gradeItemsOf(QStringLiteral("{\"Assignments\":") + page + QLatin1Char('}')));
    }
    return true;
}

bool D2LIntegrator::getExistingAssignmentsFromServer()
{
    QPointer<D2LIntegrator> alive(this);
    QString failure;
    m_assignmentsByName.clear();
    // Without every grade item a duplicate would be created.
    if (!readGradeItems([this](const QJsonArray &items) { keepGradeItems(items); }, &failure)) {
        // A cancel is not a server error, so it adds no row to the report. The caller ends the run
        // on false in each case.
        if (!alive.isNull() && !isAbortRequested())
            stopWithIssue(failure);
        return false;
    }
    return true;
}

QJsonArray D2LIntegrator::gradeItemsOf(const QString &text)
{
    const QJsonValue value = QJsonDocument::fromJson(text.toUtf8()).object().value(QStringLiteral("Assignments"));
    if (value.isNull())
        return QJsonArray();
    const QJsonArray items = value.toArray();
    // A single item is made a list of one: {"Id":5} becomes [{"Id":5}]. An empty list becomes a
    // list with one empty object, which keepGradeItems passes over because it has no "Id".
    return items.isEmpty() ? QJsonArray{value.toObject()} : items;
}

void D2LIntegrator::formatAssignment(QString text)
{
    keepGradeItems(gradeItemsOf(text));
}

// Stores grade items from a list read as well as from the answer to a create or an edit. Name and
// id are brought to the form in which the later lookups compare them.
void D2LIntegrator::keepGradeItems(const QJsonArray &items)
{
    for (const QJsonValue &element : items) {
        const QJsonObject object = element.toObject();
        // A reply that names no grade item adds none.
        if (!object.contains(QStringLiteral("Id")))
            continue;
        GradeItem item;
        item.id = integerText(object.value(QStringLiteral("Id")));
        item.name = object.value(QStringLiteral("Name")).toString().trimmed();
        item.maxPoints = object.value(QStringLiteral("MaxPoints")).toDouble();
        // A raised item comes back under its new name: one record per id.
        for (auto it = m_assignmentsByName.begin(); it != m_assignmentsByName.end();) {
            if (it.value().id == item.id)
                it = m_assignmentsByName.erase(it);
            else
                ++it;
        }
        m_assignmentsByName.insert(item.name, item);
        // While the sync runs, an item sent back counts as confirmed. requestFinished looks for
        // the session's name in this map, and formatDataForUpload takes the ids from it.
        if (m_requestKind == RequestKind_GradeItems)
            m_assignmentNamesById.insert(item.id, item.name);
    }
}

// The single place where a session name is turned into a grade item, shared by the score check and
// the sync. The pointer leads into m_assignmentsByName and is void once that container changes;
// null means the LMS holds no such item.
const D2LIntegrator::GradeItem *D2LIntegrator::findGradeItem(const QString &name) const
{
    const auto it = chooseGradeItem(
        m_assignmentsByName.constBegin(), m_assignmentsByName.constEnd(), name.trimmed(),
        [](auto at) { return at.value().name; }, [](auto at) { return at.value().id; });
    return it == m_assignmentsByName.constEnd() ? nullptr : &it.value();
}

QList<QStringList> D2LIntegrator::verifyExistingAssignments()
{
    // Lists the sessions whose grade item allows more points than the upload does. An item with
    // fewer points is no conflict, since the sync raises it.
    QList<QStringList> issues;
    const QStringList header = m_scoreTable.value(0);
    for (int c = 4; c < header.size(); ++c) {
        const QString title = header.at(c).trimmed();
        const QString name = fetchSessionName(title, m_sessionTable).trimmed();
        const double points = localeNumber(fetchSessionPointsPossible(title, m_sessionTable));
        // Those of the column's name, the one its scores would go to first.
        QVector<const GradeItem *> named;
        for (auto it = m_assignmentsByName.constBegin(); it != m_assignmentsByName.constEnd(); ++it) {
            if (gradeItemAnswers(it.value().name, name))
                named << &it.value();
        }
        std::sort(named.begin(), named.end(), [&name](const GradeItem *a, const GradeItem *b) {
            return gradeItemPreferred(name, a->name, a->id, b->name, b->id);
        });
        for (const GradeItem *item : qAsConst(named)) {
            // The items stand in order of preference, and the first that fits ends the search. For
            // 10 uploaded points, items of 20 and then 10 give one row for the 20; items of 10 and
            // then 20 give none. Equal points fit.
            if (item->maxPoints <= points)
                break;
            issues << QStringList{QString::number(issues.size() + 1), lmsText(ErrorReporting_PointsPossible),
                                  QCoreApplication::translate("LMS", "Possible Points in LMS:") + pointsText(item->maxPoints)
                                      + QCoreApplication::translate("LMS", ", Possible points uploaded: ") + pointsText(points),
                                  name, QString(), QString()};
        }
    }
    return issues;
}

bool D2LIntegrator::getAllSubmissions()
{
    // Reads the LMS's grade values of the students in the upload, several requests at a time, into
    // m_submissionsByAssignment. On false the caller must stop: the values are incomplete and a
    // lower score could not be recognised.
    QStringList students;
    for (auto it = m_scoreTable.constBegin(); it != m_scoreTable.constEnd(); ++it) {
        // Row 0 is the header. The same test for rows is used in verifyExistingSubmissions, so
        // each student compared there has been read here.
        if (it.key() >= 1 && isRestUploadRow(it.value()))
            students << it.value().value(2).trimmed();
    }
    // Only the grade items the checks compare are kept.
    QSet<QString> gradeItems;
    const QStringList header = m_scoreTable.value(0);
    for (int c = 4; c < header.size(); ++c) {
        // A session without a grade item is skipped: the item is yet to be created and holds no
        // values.
        if (const GradeItem *item = findGradeItem(fetchSessionName(header.at(c), m_sessionTable)))
            gradeItems.insert(item->id.trimmed());
    }
    auto pathOf = [this](const QString &student) {
        QString path = EndPoint_GetSubmissions;
        path.replace(QStringLiteral(":courseid:"), m_courseId);
        path.replace(QStringLiteral(":studentid:"), student);
        return path;
    };
    QPointer<D2LIntegrator> alive(this);
    HttpCommunication http;
    prepare(http);
    watch(http);
    // Without a student's grade values a lower score could replace a higher
    // one. Each body is read as it arrives, a part at a time, and let go:
    // what the reads cost does not grow with a reply's size, each under the
    // cap of one reply.
    std::vector<std::unique_ptr<JsonArrayParts>> readers(size_t(students.size()));
    // Students whose reply was not one plain list, by their index in students. They are collected
    // during the parallel reads and read one by one afterwards.
    QList<int> paged;
    bool itemTooLarge = false;
    // The address is signed when its request is made, not for all students in advance, so a long
    // run does not send old time stamps. A result of 0 or more means a request failed.
    const int failed = http.getAll(
        students.size(), [&](int i) { return signedGet(pathOf(students.at(i))); }, QStringLiteral("application/json"),
        qMin(m_maxScoreWindow, kGradeValueReadsInFlight),
        [&](int i, const QByteArray &piece) {
            std::unique_ptr<JsonArrayParts> &reader = readers[size_t(i)];
            // The parser is made with the first piece of a reply and let go when that reply is
            // complete, so only replies under way occupy one. A reader still missing at the end
            // means the body was empty.
            if (!reader) {
                const QString student = students.at(i);
                reader.reset(new JsonArrayParts(
                    [this, student, &gradeItems](const QJsonArray &values) {
                        keepGradeValues(values, student, &gradeItems);
                    }));
            }
            reader->feed(piece);
        },
        [&](int i) {
            std::unique_ptr<JsonArrayParts> &reader = readers[size_t(i)];
            // An object is a page with more to follow, or no list at all (nor
            // is an empty body): the student's values are read again on their
            // own, page by page, which tells the two apart.
            // Read again page by page, such an item would be parsed whole.
            if (reader && reader->itemTooLarge())
                itemTooLarge = true;
            else if (!reader || !reader->finish())
                paged << i;
            reader.reset();
        });
    readers.clear();
    // Has to come before itemTooLarge and failed are looked at, because reporting either needs a
    // living connector, and a cancel is not to be reported.
    if (alive.isNull() || isAbortRequested())
        return false;
    if (itemTooLarge) {
        stopWithIssue(lmsText(ErrorMessage_ItemTooLarge).arg(JsonArrayParts::kMaxItemBytes / (1024 * 1024)));
        return false;
    }
    if (failed >= 0) {
        stopWithIssue(failureMessage(http));
        return false;
    }
    // The replies finish in any order; sorting makes the second reads follow the order of the
    // score table.
    std::sort(paged.begin(), paged.end());
    for (const int i : qAsConst(paged)) {
        QStringList pages;
        QString failure;
        // The values read in the first attempt go: the pages hold them all.
        for (auto it = m_submissionsByAssignment.begin(); it != m_submissionsByAssignment.end(); ++it)
            it.value().remove(students.at(i));
        // Here a bare "[]" is a valid end: the student has no grade values, or no more of them.
        if (!readAllPages(signedGet(pathOf(students.at(i))), &pages, &failure, true)) {
            if (!alive.isNull() && !isAbortRequested())
                stopWithIssue(failure);
            return false;
        }
        formatSubmissions(pages, students.at(i));
    }
    return true;
}

void D2LIntegrator::keepGradeValues(const QJsonArray &values, const QString &studentId,
                                    const QSet<QString> *gradeItems)
{
    // Files the values as grade item, then student, then points. A null filter keeps every item; a
    // second value for the same item and student replaces the first.
    for (const QJsonValue &element : values) {
        const QJsonObject object = element.toObject();
        const QString item = integerText(object.value(QStringLiteral("GradeObjectIdentifier")));
        // A grade value without points holds no score a figure could lower.
        const QJsonValue points = object.value(QStringLiteral("PointsNumerator"));
        if ((!gradeItems || gradeItems->contains(item)) && points.isDouble())
            m_submissionsByAssignment[item].insert(studentId, points.toDouble());
    }
}

void D2LIntegrator::formatSubmissions(QStringList pages, QString studentId)
{
    for (const QString &page : qAsConst(pages))
        keepGradeValues(QJsonDocument::fromJson(page.toUtf8()).array(), studentId, nullptr);
}

QList<QStringList> D2LIntegrator::verifyExistingSubmissions()
{
    // Lists the scores that would lower a grade value already in the LMS. Items or students
    // without a value there are passed over, since a write takes nothing from them.
    QList<QStringList> issues;
    if (m_assignmentsByName.isEmpty() || m_submissionsByAssignment.isEmpty() || m_scoreTable.isEmpty())
        return issues;
    const QStringList header = m_scoreTable.value(0);
    for (int c = 4; c < header.size(); ++c) {
        const QString name = fetchSessionName(header.at(c), m_sessionTable).trimmed();
        // Matched as the grade item sync matches, or a score would go to an
        // item whose higher grade values were never compared.
        const GradeItem *item = findGradeItem(name);
        if (!item || item->id.trimmed().isEmpty() || !m_submissionsByAssignment.contains(item->id))
            continue;
        const QHash<QString, double> existing = m_submissionsByAssignment.value(item->id);
        for (auto it = m_scoreTable.constBegin(); it != m_scoreTable.constEnd(); ++it) {
            const QString student = it.value().value(2).trimmed();
            const QString score = it.value().value(c).trimmed();
            // Only a figure that is sent can lower a grade value: a 0.00 stays
            // home. A student without a grade value has nothing to lose: a
            // negative figure is no conflict with a score the LMS does not hold.
            if (it.key() < 1 || !isRestUploadRow(it.value()) || !isScoreToSend(score) || !existing.contains(student))
                continue;
            // Only a smaller figure is a conflict: against 8.5 in the LMS, 7 gives a row while 8.5
            // and 9 do not.
            const double points = existing.value(student);
            if (localeNumber(score) < points)
                issues << QStringList{QString::number(issues.size() + 1), lmsText(ErrorReporting_ScoreLessThanExistingScore),
                                      QCoreApplication::translate("LMS", "LMS Score: ") + QString::number(points, 'g', 6), name, student,
                                      QCoreApplication::translate("LMS", "Tallyvox score: ") + score};
        }
    }
    return issues;
}

// ---- Upload: grade items and scores -------------------------------------------------

void D2LIntegrator::syncAssignmentsWithLMS()
{
    // After a cancel not one more grade item is created or changed.
    if (endIfCancelled())
        return;
    // Walks the session columns and stops at the first that needs a request. Its answer moves
    // m_syncColumn on and calls this method again. With columns 4 to 6 and only 5 missing in the
    // LMS, 4 passes, 5 is created and the method returns; the answer resumes it at 6. So one grade
    // item request is under way at a time.
    m_requestKind = RequestKind_GradeItems;
    const QStringList header = m_scoreTable.value(0);
    for (; m_syncColumn < header.size(); ++m_syncColumn) {
        emit on_CustomMessage(lmsText(kSyncHeader), QString::number(m_syncColumn) + QCoreApplication::translate("LMS", " Of ")
                                               + QString::number(m_assignmentsByName.size()));
        const QString cell = header.at(m_syncColumn);
        const QString name = fetchSessionName(cell, m_sessionTable).trimmed();
        const double points = localeNumber(fetchSessionPointsPossible(cell.trimmed(), m_sessionTable));
        const GradeItem *item = findGradeItem(name);
        // The method must return after sending: the item's id is known only from the answer, and
        // going on would use m_httpfor a second request at once.
        if (!item) {
            createAssignment(name, m_courseId, points);
            return;
        }
        // Points are only ever raised: an item of 10 is edited for a session of 20, an equal one
        // is left as it is. Sessions with fewer points than their item were stopped by
        // verifyExistingAssignments.
        if (item->maxPoints < points) {
            editAssignment(name, points, item->id.trimmed());
            return;
        }
        // Records the id to which the session's scores go; formatDataForUpload builds the writes
        // from these entries.
        m_assignmentNamesById.insert(item->id.trimmed(), item->name.trimmed());
    }
    // Switched before the first write, since requestFinished and requestFinishedWithErr decide by
    // it whether an answer belongs to a score or a grade item.
    m_requestKind = RequestKind_Upload;
    formatDataForUpload();
    if (m_uploadList.isEmpty()) {
        emit on_noScoresToUpload();
        return;
    }
    startScoreWrites();
}

QByteArray D2LIntegrator::gradeItemBody(const QString &name, double points) const
{
    // Create and edit send the same full record, so an edit sets the other fields along with the
    // points.
    const QJsonObject body{
        {QStringLiteral("MaxPoints"), bodyNumber(points)},
        {QStringLiteral("CanExceedMaxPoints"), true},
        {QStringLiteral("IsBonus"), false},
        {QStringLiteral("ExcludeFromFinalGradeCalculation"), false},
        {QStringLiteral("GradeSchemeId"), QJsonValue()},
        {QStringLiteral("Name"), name.trimmed()},
        {QStringLiteral("ShortName"), QString()},
        {QStringLiteral("GradeType"), QStringLiteral("Numeric")},
        {QStringLiteral("CategoryId"), 0},
        {QStringLiteral("Description"),
         QJsonObject{{QStringLiteral("Content"), UploadXml_UserElement_LineItem_Category_DefaultValue},
                     {QStringLiteral("Type"), QStringLiteral("text")}}}};
    return QJsonDocument(body).toJson(QJsonDocument::Compact);
}

void D2LIntegrator::createAssignment(QString name, QString courseId, double points)
{
    QString path = EndPoint_CreateAssignment;
    path.replace(QStringLiteral(":courseid:"), courseId);
    // Noting the items already there may take time, so a cancel is looked for once more right
    // before the item would be created.
    if (!noteItemsBeforeCreate(name) || endIfCancelled())
        return;
    noteCreateSent(name);
    // Not marked as repeatable, unlike the edit and the scores: a second POST could create a
    // second item of the same name. A create whose answer is lost is settled in
    // requestFinishedWithErrForUploadScores.
    m_http.post(createAuthenticatedURL(QStringLiteral("POST"), path, m_d2lUserId, m_d2lUserKey), {},
                QStringLiteral("application/json"), this, QString::fromUtf8(gradeItemBody(name, points)));
}

void D2LIntegrator::editAssignment(QString name, double points, QString assignmentId)
{
    QString path = EndPoint_EditAssignment;
    path.replace(QStringLiteral(":courseid:"), m_courseId);
    path += assignmentId;
    // The edit sets fixed values, so a repeat leaves the same item. The mark concerns the next
    // request and must be set before each put.
    m_http.setNextRepeatable();
    m_http.put(createAuthenticatedURL(QStringLiteral("PUT"), path, m_d2lUserId, m_d2lUserKey), QString(), {},
               QStringLiteral("application/json"), this, QString::fromUtf8(gradeItemBody(name, points)));
}

void D2LIntegrator::formatDataForUpload()
{
    m_uploadList = restUploadList(m_scoreTable, m_sessionTable, m_assignmentNamesById);
}

void D2LIntegrator::sendScoreWrite(const QStringList &entry)
{
    // An entry of the upload list holds the grade item id, the student id and the score, in this
    // order. readScoreWrite and scoreWriteHeld rely on the same positions.
    uploadStudentScore(entry.value(0).trimmed(), entry.value(1).trimmed(), entry.value(2).trimmed());
}

void D2LIntegrator::uploadStudentScore(QString assignmentId, QString studentId, QString score)
{
    QString path = EndPoint_uploadStudentScore;
    path.replace(QStringLiteral(":courseid:"), m_courseId);
    path.replace(QStringLiteral(":assignmentid:"), assignmentId);
    path.replace(QStringLiteral(":studentid:"), studentId);
    // The score text becomes a JSON number of at most six digits: 8.123456 is sent as 8.12346.
    const QJsonObject body{{QStringLiteral("GradeObjectType"), 1},
                           {QStringLiteral("PointsNumerator"), bodyNumber(localeNumber(score))}};
    // The signed address is the only credential: no Authorization header.
    // A grade value is set, not added to: sending it twice changes nothing.
    m_http.setNextRepeatable();
    // Holds for the next request only. Many writes are sent, and little of their answers is
    // needed.
    m_http.setNextMaxReplyBytes(HttpCommunication::kMaxScoreWriteReplyBytes);
    m_http.put(createAuthenticatedURL(QStringLiteral("PUT"), path, m_d2lUserId, m_d2lUserKey), QString(), {},
               QStringLiteral("application/json"), this,
               QString::fromUtf8(QJsonDocument(body).toJson(QJsonDocument::Compact)));
}

bool D2LIntegrator::readScoreWrite(HttpCommunication &http, int index)
{
    // A value whose connection was reset after it went out may never have
    // been read (a server limiting each client's connections resets a new
    // one at once): the student's values say whether it was set.
    QString path = EndPoint_GetSubmissions;
    path.replace(QStringLiteral(":courseid:"), m_courseId);
    path.replace(QStringLiteral(":studentid:"), m_uploadList.value(index).value(1).trimmed());
    prepare(http);
    // As the writes' pauses tell whether the LMS can be reached.
    http.setNextRetriesGatewayFailures(false);
    // Only starts the read, for all grade values of the student; scoreWriteHeld judges the answer
    // for the entry at index.
    http.get(signedGet(path), QStringLiteral("application/json"), QString(), this);
    return true;
}

LMSIntegrator::ScoreHeld D2LIntegrator::scoreWriteHeld(int index, const HttpCommunication &http) const
{
    if (http.lastError() != QNetworkReply::NoError)
        return readFailed(http);
    const QStringList entry = m_uploadList.value(index);
    const QJsonDocument document = QJsonDocument::fromJson(http.responseBytes());
    // A page with more to follow, or no list at all, cannot tell.
    if (!document.isArray())
        return ScoreHeld::Unknown;
    const QString item = entry.value(0).trimmed();
    for (const QJsonValue &value : document.array()) {
        const QJsonObject object = value.toObject();
        if (integerText(object.value(QStringLiteral("GradeObjectIdentifier"))) != item)
            continue;
        const QJsonValue points = object.value(QStringLiteral("PointsNumerator"));
        // The comparison is with the rounded figure that was sent, allowing for an LMS that keeps
        // four decimals. For 8.12346 sent, 8.1235 counts as held, while 8.1236 does not. A value
        // without points is absent.
        return points.isDouble() && qAbs(points.toDouble() - bodyNumber(localeNumber(entry.value(2)))) <= 0.00005
                   ? ScoreHeld::Held
                   : ScoreHeld::Absent;
    }
    // The list was complete and does not name the grade item, so the score was not stored.
    return ScoreHeld::Absent;
}

void D2LIntegrator::requestFinished(QString reply)
{
    // The answer to a read-back arrives through the same slot as those of the writes. It has to be
    // sorted out first, or it would be taken for the answer to a score.
    if (tookReadBackOutcome())
        return;
    if (m_requestKind != RequestKind_Upload && m_requestKind != RequestKind_GradeItems)
        return;
    // A reply that consists of the bare word "Created" carries no record, so it is treated as a
    // failure for scores and grade items alike.
    const bool created = reply.trimmed().compare(QLatin1String("Created"), Qt::CaseInsensitive) == 0;
    if (m_requestKind == RequestKind_Upload) {
        if (created)
            scoreWriteFailed(m_http.tag(), QNetworkReply::UnknownContentError, lmsText(ErrorMessage_ServerError) + reply);
        else
            scoreWriteAnswered(m_http.tag());
        return;
    }
    if (created) {
        // The outcome is noted in any case; only when noteGradeItemOutcome returns true is the
        // issue reported from here.
        if (noteGradeItemOutcome(false, true))
            stopWithIssue(reply);
        return;
    }
    formatAssignment(QStringLiteral("{\"Assignments\":") + reply + QLatin1Char('}'));
    // Without the item's id its scores could not be sent, yet the run would end as a success.
    const QString name = fetchSessionName(m_scoreTable.value(0).value(m_syncColumn), m_sessionTable).trimmed();
    // formatAssignment has just added the returned item to m_assignmentNamesById if it had an id.
    // The session's name must now be answered by an entry there, whichever spelling the LMS sent
    // back.
    bool confirmed = false;
    for (const QString &known : qAsConst(m_assignmentNamesById))
        confirmed = confirmed || gradeItemAnswers(known, name);
    if (!confirmed) {
        if (noteGradeItemOutcome(false, true))
            stopWithIssue(lmsText(ErrorMessage_GradeItemNotConfirmed).arg(name));
        return;
    }
    noteGradeItemOutcome(true, true);
    // Moved on only after the confirmation, so each column is settled before the next one is
    // looked at.
    ++m_syncColumn;
    syncAssignmentsWithLMS();
}

void D2LIntegrator::requestFinishedWithErr(QNetworkReply::NetworkError code, QString errorString)
{
    // As in requestFinished, a failed read-back is taken out first; otherwise it would count as a
    // failed write.
    if (tookReadBackOutcome())
        return;
    if (m_requestKind == RequestKind_Upload || m_requestKind == RequestKind_GradeItems)
        requestFinishedWithErrForUploadScores(code, errorString);
}

void D2LIntegrator::requestFinishedWithErrForUploadScores(QNetworkReply::NetworkError code, QString errorString)
{
    // Qt's text reads like "Error transferring ... - server replied: Not Found". Cutting at the
    // marker leaves "server replied: Not Found" and drops the request's address, signatures
    // included. A text without the marker is kept whole.
    const int marker = errorString.indexOf(QLatin1String("server replied"));
    const QString text = marker < 0 ? errorString : errorString.mid(marker);
    if (m_requestKind == RequestKind_Upload) {
        scoreWriteFailed(m_http.tag(), code, text);
        return;
    }
    // Carried out with its answer lost: the one new grade item of that name
    // is the create's, and the run goes on with it.
    QString createdId;
    // Taken from m_http before settleFailedCreate runs, so it describes the request that failed
    // and not one made while settling it.
    const RequestEnding ending = RequestEnding::of(m_http);
    // Said before the look at the LMS below, which is a request of its own.
    QString said = proxyRefusedOr(m_http, text);
    switch (settleFailedCreate(ending, &createdId, &said)) {
    case CreateSettled::Gone:
        return;
    case CreateSettled::Failed:
        emit on_errReturnedGradesUpload(code, said);
        return;
    case CreateSettled::MakeAgain:
        // The same column again: it finds no grade item and creates it.
        syncAssignmentsWithLMS();
        return;
    case CreateSettled::Made:
        break;
    }
    const QString cell = m_scoreTable.value(0).value(m_syncColumn);
    // The answer with the record was lost, so only the id comes from the LMS. Name and points are
    // those of the session, as the create sent them.
    GradeItem created;
    created.id = createdId;
    created.name = fetchSessionName(cell, m_sessionTable).trimmed();
    created.maxPoints = localeNumber(fetchSessionPointsPossible(cell.trimmed(), m_sessionTable));
    // Entered in both maps as a normal answer would be: a later column of the same name then finds
    // the item, and the scores of this one have an id to go to.
    m_assignmentsByName.insert(created.name, created);
    m_assignmentNamesById.insert(created.id, created.name);
    ++m_syncColumn;
    syncAssignmentsWithLMS();
}

LMSIntegrator::GradeItemsFound D2LIntegrator::gradeItemsNamed(const QString &name)
{
    // Asks the LMS anew and leaves m_assignmentsByName alone, so looking into a lost create does
    // not disturb the sync. When read is false, items may hold only part of the matches and proves
    // nothing about a missing item.
    GradeItemsFound found;
    QString failure;
    found.read = readGradeItems(
        [&](const QJsonArray &items) {
            for (const QJsonValue &value : items) {
                const QJsonObject object = value.toObject();
                const QString itemName = object.value(QStringLiteral("Name")).toString().trimmed();
                // The id is given in the spelling of integerText, so it can be compared with ids
                // noted earlier. An object without an id is no grade item.
                if (object.contains(QStringLiteral("Id")) && gradeItemAnswers(itemName, name))
                    found.items << qMakePair(integerText(object.value(QStringLiteral("Id"))), itemName);
            }
        },
        &failure, &found.unreachable, &found.stoppedBy);
    return found;
}
