/*
 * Looks up who registered an ID and leaves the answer in four parallel lists, announced by
 * downloadRegistrationDone. downloadRegistration resets the counters and chooses the path by the
 * length of the ID. The web voting path runs to its end within the call, while the HTTP path goes
 * through httpGET and comes back in downloadFinished, which repeats the request, follows a new
 * address, fails or hands the body to parse. m_requestUrl holds the address now being asked and
 * m_reply the one reply whose answer counts, so both have to be current before control returns to
 * the event loop.
 */
#include "roster/clsregistrationdownload.h"

#include "foundation/boundedreply.h"
#include "foundation/logging.h"
#include "foundation/networkrequests.h"
#include "foundation/tallyvoxvariables.h"
#include "records/clssession.h"
#include "settings/tallyvoxsettings.h"
#include "webvoting/mobivoxmanager.h"

#include <QDate>
#include <QNetworkAccessManager>
#include <QNetworkRequest>
#include <QTime>
#include <QTimer>

const QString ClsRegistrationDownload::builtInLookupAddress =
    QStringLiteral("https://www.tallyvox.com/getRegistered.aspx?c=");

namespace {
void log(QtMsgType type, const QString &text)
{
    // arg fills the time format alone, before the two strings are joined, so a percent sign in a
    // logged reply is not taken for a placeholder.
    logError(type, text + QStringLiteral(" at %1 %2")
                              .arg(QDate::currentDate().toString(),
                                   QTime::currentTime().toString(QStringLiteral("hh:mm:ss.zzz"))));
}
}

ClsRegistrationDownload::ClsRegistrationDownload(MobivoxManager *manager, TallyvoxSettings *settings,
                                                 TallyvoxVariables *variables, QObject *parent)
    : QObject(parent)
    , m_mobivoxManager(manager)
    , m_settings(settings)
    , m_variables(variables)
{
    if (m_settings)
        log(QtDebugMsg, QStringLiteral("ClsRegistrationDownload::ClsRegistrationDownload(): m_connectToURL=%1, SSLConfig=%2")
                            .arg(m_settings->getLMSWebAddress(), QStringLiteral("default")));
    readBaseAddress();
}

ClsRegistrationDownload::~ClsRegistrationDownload() = default;

void ClsRegistrationDownload::readBaseAddress()
{
    // Without settings, certificate errors are not ignored and the address falls back to the
    // built-in one.
    m_bIgnoreRegSslError = m_settings && m_settings->getIgnoreRegSslError();
    m_connectToURL = m_settings ? m_settings->getLMSWebAddress() : QString();
    if (m_connectToURL.trimmed().isEmpty())
        m_connectToURL = builtInLookupAddress;
    else if (m_connectToURL.startsWith(QLatin1String("SQL"), Qt::CaseInsensitive))
        m_connectToURL.remove(0, 3);
}

void ClsRegistrationDownload::setConnectToURL(const QString &address)
{
    m_connectToURL = address;
}

void ClsRegistrationDownload::setMobivoxLookup(MobivoxLookup lookup)
{
    m_mobivoxLookup = std::move(lookup);
}

bool ClsRegistrationDownload::isSafeFieldValue(const QString &value)
{
    for (const QChar c : value) {
        // The control category covers CR, LF, tab and NUL, so a line break is refused along with
        // the quote and the comma. An empty value passes.
        if (c == QLatin1Char('"') || c == QLatin1Char(',') || c.category() == QChar::Other_Control)
            return false;
    }
    return true;
}

void ClsRegistrationDownload::downloadRegistration(QString id)
{
    readBaseAddress();
    // Removed before the length is measured: "#1A2B3C4D" has 9 characters but counts as 8 and is
    // looked up as a remote ID.
    id.remove(QLatin1Char('#'));
    m_redirectAttempts = 0;
    m_httpRedirects = 0;
    m_errorRetries = 0;
    m_lastError.clear();
    if (id.size() == 12) {
        mobivoxLookup(id);
        return;
    }
    if (id.size() > 8) {
        // Neither a remote nor a Mobivox ID: no request could answer it, so
        // say so instead of leaving the caller waiting.
        m_lastError = tr("not a remote or Mobivox ID");
        emit downloadRegistrationDone(NotAnId);
        return;
    }
    // The normalised form may carry a "#" again; left in the address, it would start a fragment,
    // which is not sent to the server.
    const QString padded = clsSession::normalizeClicker(id).remove(QLatin1Char('#')).trimmed();
    m_requestUrl = QUrl(m_connectToURL + padded, QUrl::TolerantMode);
    httpGET(m_requestUrl);
}

void ClsRegistrationDownload::mobivoxLookup(const QString &id)
{
    bool found = false;
    // One try and up to three repeats, four calls in all, without a pause between them. The lists
    // are emptied before each try, so a failed lookup ends with empty lists.
    for (int attempt = 0; attempt <= MobivoxIDMaxRetryTimes && !found; ++attempt) {
        m_clickerIDs.clear();
        m_studentIDs.clear();
        m_lastNames.clear();
        m_firstNames.clear();
        QString studentId, lastName, firstName, middleName;
        // A function that was set takes precedence over the manager. With neither, each try counts
        // as failed and the lookup ends as Failed.
        if (m_mobivoxLookup)
            found = m_mobivoxLookup(id, studentId, lastName, firstName, middleName);
        else if (m_mobivoxManager)
            found = m_mobivoxManager->getRegisteredForWebClickerId(id, studentId, lastName, firstName,
                                                                   middleName, nullptr);
        if (found) {
            m_clickerIDs << id;
            m_studentIDs << studentId;
            m_lastNames << lastName;
            m_firstNames << firstName;
        } else {
            log(QtWarningMsg, QStringLiteral("ClsRegistrationDownload::downloadRegistration(): error=%1, queryID=%2")
                                  .arg(QStringLiteral("Mobivox ID registration error"), id));
        }
    }
    if (!found)
        m_lastError = tr("the web voting service gave no registration");
    emit downloadRegistrationDone(found ? Done : Failed);
}

void ClsRegistrationDownload::httpGET(QUrl url)
{
    const QString version = m_variables ? m_variables->downloadVersion : QString();
    // Redirects are followed here, so that each can be checked and counted.
    const QNetworkRequest request =
        NetworkRequests::make(url, m_timeoutMs, (QStringLiteral("tallyvox ") + version).toLocal8Bit());
    bool made = false;
    QNetworkAccessManager *manager = NetworkRequests::manager(m_networkManager, this, &made);
    // The manager serves later requests too, so its signal is connected only when it is made. A
    // second connection would run downloadFinished twice for one reply.
    if (made)
        connect(manager, &QNetworkAccessManager::finished, this, &ClsRegistrationDownload::downloadFinished);
    m_reply = NetworkRequests::send(manager, request, maxReplyBytes, m_deadlineMs);
    // This slot only logs. The outcome is decided in downloadFinished, which also runs for a
    // failed reply.
    connect(m_reply, &QNetworkReply::errorOccurred, this,
            &ClsRegistrationDownload::error);
    if (m_bIgnoreRegSslError)
        connect(m_reply, &QNetworkReply::sslErrors, this, &ClsRegistrationDownload::ignoreSslErrors);
}

void ClsRegistrationDownload::abortDownload()
{
    QNetworkReply *reply = m_reply;
    if (!reply)
        return;
    // abort emits finished before it returns, and downloadFinished then takes the reply for a
    // stray one. It calls deleteLater as well, which Qt allows more than once for an object.
    m_reply = nullptr; // so that its finished() is ignored
    reply->abort();
    reply->deleteLater();
}

QStringList ClsRegistrationDownload::getClickerIDs() { return m_clickerIDs; }
QStringList ClsRegistrationDownload::getStudentIDs() { return m_studentIDs; }
QStringList ClsRegistrationDownload::getLastNames() { return m_lastNames; }
QStringList ClsRegistrationDownload::getFirstNames() { return m_firstNames; }

void ClsRegistrationDownload::error(QNetworkReply::NetworkError code)
{
    log(QtWarningMsg, QStringLiteral("ClsRegistrationDownload::error(): error=%1, requestUrl=%2")
                          .arg(int(code))
                          .arg(m_requestUrl.toString()));
}

void ClsRegistrationDownload::ignoreSslErrors(const QList<QSslError> &errors)
{
    for (const QSslError &e : errors)
        log(QtWarningMsg, QStringLiteral("ClsRegistrationDownload::ignoreSslErrors(): error=%1, requestUrl=%2")
                              .arg(e.errorString(), m_requestUrl.toString()));
    if (m_bIgnoreRegSslError) {
        // ignoreSslErrors has an effect only while the reply is emitting the signal, so it is
        // called here on the sender and not later.
        if (auto *reply = qobject_cast<QNetworkReply *>(sender()))
            reply->ignoreSslErrors();
    }
}

void ClsRegistrationDownload::fail(Result result, const QString &reason)
{
    // The reason is stored and the lists are emptied before the signal, so a receiver never sees
    // entries of a failed lookup. A receiver may start the next lookup from within the signal, so
    // callers return right after this call.
    m_lastError = reason;
    m_clickerIDs.clear();
    m_studentIDs.clear();
    m_lastNames.clear();
    m_firstNames.clear();
    emit downloadRegistrationDone(result);
}

bool ClsRegistrationDownload::followTo(const QUrl &next)
{
    const QString scheme = next.scheme().toLower();
    if (!next.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https"))) {
        fail(NetworkFailed, tr("the lookup page sent an unusable address"));
        return false;
    }
    // The check compares with the page just asked, at each step: http to https is allowed, https
    // to http ends the lookup.
    if (m_requestUrl.scheme().toLower() == QLatin1String("https") && scheme != QLatin1String("https")) {
        fail(NetworkFailed, tr("the lookup page sent it from a secure to an insecure address"));
        return false;
    }
    // Stored before the request, so that repeats, relative addresses and log lines refer to the
    // new page.
    m_requestUrl = next;
    httpGET(m_requestUrl);
    return true;
}

void ClsRegistrationDownload::downloadFinished(QNetworkReply *reply)
{
    if (!reply)
        return;
    if (reply != m_reply) {
        // Aborted by abortDownload, or a stray answer of an older lookup.
        reply->deleteLater();
        return;
    }
    // Cleared first, because the steps below may start a new request that sets it again. The reply
    // is still emitting its signal, so it is deleted later and stays readable to the end of this
    // method.
    m_reply = nullptr;
    reply->deleteLater();
    BoundedReplyReader *reader = BoundedReplyReader::of(reply);
    reader->finish();

    // This and the next three checks come before the general error branch because they end the
    // lookup at once; there, the same request would be sent up to three more times.
    if (reader->tooLarge()) {
        fail(NetworkFailed, tr("the reply was too large"));
        return;
    }
    if (NetworkRequests::deadlinePassed(reply)) {
        fail(NetworkFailed, tr("the lookup page did not send its reply in time"));
        return;
    }
    // A compressed reply cut short by a closed connection is no whole list.
    if (reader->undecodable()
        && (reply->error() == QNetworkReply::NoError || reply->error() == QNetworkReply::OperationCanceledError)) {
        fail(NetworkFailed, tr("the reply could not be decompressed"));
        return;
    }
    // A refused certificate is refused again: the reason is the answer.
    if (reply->error() == QNetworkReply::SslHandshakeFailedError && !m_bIgnoreRegSslError) {
        const QString problem = NetworkRequests::certificateProblem(reply);
        fail(NetworkFailed, problem.isEmpty() ? reply->errorString() : problem);
        return;
    }
    if (reply->error() != QNetworkReply::NoError) {
        log(QtWarningMsg, QStringLiteral("ClsRegistrationDownload::downloadFinised(): error=%1, requestUrl=%2")
                              .arg(reply->errorString(), m_requestUrl.toString()));
        // Counts repeats for one address: after the first failure, three more requests are sent.
        // The count starts again at zero when a redirect leads to another address.
        if (m_errorRetries < remoteClickerIDMaxRetryTimes) {
            ++m_errorRetries;
            httpGET(m_requestUrl);
            return;
        }
        // Four failed replies are a failed lookup, not an empty answer.
        fail(NetworkFailed, reply->errorString());
        return;
    }

    const QVariant target = reply->attribute(QNetworkRequest::RedirectionTargetAttribute);
    if (target.isValid()) {
        const QUrl next = m_requestUrl.resolved(target.toUrl());
        log(QtDebugMsg, QStringLiteral("ClsRegistrationDownload::downloadFinised(): newRequestUrl=%1, requestUrl=%2")
                            .arg(next.toString(), m_requestUrl.toString()));
        // Five redirects are followed and the sixth ends the lookup. The count runs through the
        // whole lookup and is not reset by a forwarding page.
        if (++m_httpRedirects > iMaxRedirects) {
            fail(NetworkFailed, tr("too many redirects"));
            return;
        }
        m_errorRetries = 0;
        followTo(next);
        return;
    }

    m_errorRetries = 0;
    QByteArray bytes = reader->takeBody();
    // The body ends at its first NUL byte; whatever follows is dropped before decoding.
    const int nul = bytes.indexOf('\0');
    if (nul >= 0)
        bytes.truncate(nul);
    const QString body = QString::fromUtf8(bytes);
    m_clickerIDs.clear();
    m_studentIDs.clear();
    m_lastNames.clear();
    m_firstNames.clear();

    const int doctype = body.indexOf(QLatin1String("!DOCTYPE"));
    if (doctype > 0) {
        // The data, CR LF, then a page: keep the data only.
        const QString data = (doctype < 2 ? body : body.left(doctype - 2)).trimmed();
        parse(body, data.split(QStringLiteral("\r\n")),
              QStringLiteral("ClsRegistrationDownload::downloadFinised() !DOCTYPE: response=%1, requestUrl=%2"));
        return;
    }
    if (body.indexOf(QLatin1String("href")) > 0) {
        // The next address is taken from the reply's headers, not from the link in the page. When
        // both headers are absent, the address resolves to the current page, which is asked again
        // until the attempts run out.
        const QByteArray address = reply->rawHeader("Address").trimmed() + reply->rawHeader("Location").trimmed();
        const int end = address.indexOf('\0');
        const QUrl next(QString::fromUtf8(end < 0 ? address : address.left(end)), QUrl::TolerantMode);
        const QString pageUrl = reply->url().toString();
        // Compared before it is increased: six forwarding pages are followed and the seventh
        // fails. This count is separate from that of the HTTP redirects.
        if (m_redirectAttempts++ < iMaxAttempts) {
            followTo(m_requestUrl.resolved(next));
            return;
        }
        log(QtDebugMsg, QStringLiteral("ClsRegistrationDownload::downloadFinised() href: response=%1, requestUrl=%2")
                            .arg(body, pageUrl));
        fail(Failed, tr("too many forwarding pages"));
        return;
    }
    // The longer separator is tried first, because splitting such a body at CR LF alone would
    // leave a stray LF at the start of the next line. A separator at the very end gives an empty
    // last line, which parse skips.
    const QString separator = body.contains(QLatin1String("\r\n\n")) ? QStringLiteral("\r\n\n") : QStringLiteral("\r\n");
    parse(body, body.split(separator),
          QStringLiteral("ClsRegistrationDownload::downloadFinised(): response=%1, requestUrl=%2"));
}

void ClsRegistrationDownload::parse(const QString &body, const QStringList &lines, const QString &logText)
{
    // The whole body goes to the log once a reply: once per short line, a
    // megabyte of blank lines would write half a terabyte.
    bool bodyLogged = false;
    for (const QString &line : lines) {
        const QStringList fields = line.split(QLatin1Char('\t'));
        m_redirectAttempts = 0;
        // A line needs at least five tab-separated fields, and field 0 is not used.
        // "x\t1A2B3C4D\tFirst\tLast\t1001" gives remote 1A2B3C4D and student 1001; a shorter line
        // is skipped without failing the lookup.
        if (fields.size() <= fieldStudentID) {
            // Both values go into one arg call, so a "%2" inside the body is not replaced by the
            // address.
            if (!bodyLogged)
                log(QtDebugMsg, logText.arg(body, m_requestUrl.toString()));
            bodyLogged = true;
            continue;
        }
        // These two go into the registration file: a quote, comma or line
        // break there would forge or break its records.
        if (!isSafeFieldValue(fields.at(fieldClickerID)) || !isSafeFieldValue(fields.at(fieldStudentID))) {
            log(QtWarningMsg, QStringLiteral("ClsRegistrationDownload: refused registration line %1, requestUrl=%2")
                                  .arg(line, m_requestUrl.toString()));
            continue;
        }
        // The four lists grow together, so one index refers to the same registration in each of
        // them.
        m_clickerIDs << fields.at(fieldClickerID);
        m_studentIDs << fields.at(fieldStudentID);
        m_lastNames << fields.at(fieldLastName);
        m_firstNames << fields.at(fieldFirstName);
    }
    // Sent even when no line was accepted: an empty result is an answer, not a failure.
    emit downloadRegistrationDone(Done);
}
