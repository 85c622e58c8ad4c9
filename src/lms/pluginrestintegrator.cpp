/*
 * Runs the requests to the LMS plug-in: credential check, course list, roster download and grade
 * upload. Each one posts form fields to an address and then either reads the XML answer or turns
 * the status into a message. The first two block; roster and upload can also go through m_http,
 * and then requestFinished or requestFinishedWithErr sorts the reply by m_requestKind. A roster
 * download ends in files in the course folder and refills the shared StudentIdMaps, from which a
 * later upload takes the internal ids.
 */
#include "lms/pluginrestintegrator.h"

#include "foundation/xmlguard.h"
#include "registration/studentidmaps.h"
#include "lms/lmsconfig.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDomDocument>

const QString PluginRestIntegrator::m_Success = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>");

// QT_TRANSLATE_NOOP only marks a text for translation, so these constants hold the English source.
// A message has to pass through lmsText before it is returned or compared with a returned one.
const QString PluginRestIntegrator::ErrorMessage_NotDeployed =
    QStringLiteral(QT_TRANSLATE_NOOP("LMS", "The Tallyvox integrate plug-in is not deployed on this LMS server."));
const QString PluginRestIntegrator::ErrorMessage_SingleSignOn = QStringLiteral(QT_TRANSLATE_NOOP("LMS",
    "This LMS server is configured to use single sign-on. Please check your SSO settings and try again."));
const QString PluginRestIntegrator::ErrorMessage_TimedOut = QStringLiteral(QT_TRANSLATE_NOOP("LMS",
    "The server is not responding and has timed out. Please check your entries and try again."));
const QString PluginRestIntegrator::ErrorMessage_KeyMismatch = QStringLiteral(QT_TRANSLATE_NOOP("LMS",
    "The key entered does not match the shared key on the LMS. Please check your entry and try again."));
const QString PluginRestIntegrator::ErrorMessage_InvalidCredentials =
    QStringLiteral(QT_TRANSLATE_NOOP("LMS", "The login credentials entered are not valid. Please check your entries and try again."));
const QString PluginRestIntegrator::ErrorMessage_SslRequired = QStringLiteral(QT_TRANSLATE_NOOP("LMS",
    "The server you have specified requires SSL encryption. Please update the URL to use https or specify a "
    "different server."));
const QString PluginRestIntegrator::ErrorMessage_NotRecognized = QStringLiteral(QT_TRANSLATE_NOOP("LMS",
    "The login credentials you entered were not recognized. Please check your entries and try again."));

PluginRestIntegrator::PluginRestIntegrator(const Protocol &protocol, QObject *parent)
    : LMSIntegrator(parent), m_protocol(protocol)
{
}

// The key is trimmed first, so blanks around it do not change the digest: " abc " with stamp
// 1700000000 hashes "abc:1700000000". The stamp is repeated in clear behind the bar, because the
// receiver needs it to compute the same hash with its own copy of the key.
QString PluginRestIntegrator::signature(const QString &adminKey, qint64 timeStamp)
{
    const QString stamp = QString::number(timeStamp);
    const QByteArray digest = QCryptographicHash::hash(
        (adminKey.trimmed() + QLatin1Char(':') + stamp).toUtf8(), QCryptographicHash::Sha1);
    return QString::fromLatin1(digest.toHex()) + QLatin1Char('|') + stamp;
}

// The time stamp matters only when an administrator key is set. An empty method leaves out
// "_method", which is how the credential check posts.
QMap<QString, QString> PluginRestIntegrator::fields(const QString &method, qint64 timeStamp) const
{
    QMap<QString, QString> params;
    params.insert(QStringLiteral("_login"), m_username);
    if (!method.isEmpty())
        params.insert(QStringLiteral("_method"), method);
    // A key made of blanks counts as no key. With a key, "_password" carries the instructor's SSO
    // key and the LMS password is not sent.
    if (!m_adminSsoKey.trimmed().isEmpty()) {
        params.insert(QStringLiteral("_key"), signature(m_adminSsoKey, timeStamp));
        params.insert(QStringLiteral("_password"), m_instructorSsoKey);
    } else {
        params.insert(QStringLiteral("_password"), m_password);
    }
    return params;
}

// Brings the bare reason phrase into a form processResponse can classify: "Forbidden" with status
// 403 becomes "403 : tallyvox_service.php:820". The comparison is exact, and other texts pass
// unchanged.
QString PluginRestIntegrator::rewriteForbidden(const QString &statusText, int statusCode)
{
    if (statusText == QLatin1String("Forbidden"))
        return QString::number(statusCode) + QStringLiteral(" : tallyvox_service.php:820");
    return statusText;
}

// By default a refused login is rewritten like a refusal of the other requests; a connector
// overrides this when its login check needs another text.
QString PluginRestIntegrator::rewriteCredentialCheckStatus(const QString &statusText, int statusCode) const
{
    return rewriteForbidden(statusText, statusCode);
}

QString PluginRestIntegrator::failureText(const HttpCommunication &http, const QString &rewritten)
{
    // The plug-in's own texts never explain a redirect or a refused certificate.
    if (http.statusCode() == 0 || http.failure() == HttpCommunication::Failure::Redirect)
        return failureMessage(http);
    const QString classified = processResponse(rewritten);
    // Callers hand this text on as the reason of the failure, so a blank classification is
    // replaced by the general message.
    return classified.trimmed().isEmpty() ? failureMessage(http) : classified;
}

// ---- Credentials and courses ----------------------------------------------------

QString PluginRestIntegrator::verifyCredentials()
{
    HttpCommunication http;
    // The empty method means that no "_method" field is sent. An empty result comes back both when
    // blockingPost returns false and when the status is OK; a non-empty one is the message to
    // show.
    if (!blockingPost(http, requestAddress(m_protocol.validateCredentials),
                      fields(QString(), QDateTime::currentSecsSinceEpoch())))
        return QString();
    const QString status = http.statusText();
    if (isOkStatus(http.statusCode()))
        return QString();
    return failureText(http, rewriteCredentialCheckStatus(status, http.statusCode()));
}

QMap<QString, QString> PluginRestIntegrator::downloadCourseList()
{
    // An empty map can mean a failure or an LMS without courses. The message tells them apart, so
    // one left from an earlier call has to go first.
    m_lastErrorMessage.clear();
    HttpCommunication http;
    if (!blockingPost(http, requestAddress(m_protocol.courseList),
                      fields(QStringLiteral("get"), QDateTime::currentSecsSinceEpoch())))
        return {};
    const QString status = http.statusText();
    if (!isOkStatus(http.statusCode())) {
        m_lastErrorMessage = failureText(http, rewriteForbidden(status, http.statusCode()));
        return {};
    }
    // processCourseList does not look at the parser's verdict, so an unreadable reply has to be
    // stopped here or it would pass for a course list.
    if (!isReadableUploadReply(http.responseBody())) {
        m_lastErrorMessage = lmsText(ErrorMessage_UnreadableReply);
        return {};
    }
    return processCourseList(http.responseBody());
}

// Maps the course id to the name to display. With ids shown and the delimiter " - ", id 42 and
// name Biology give "42 - Biology". If an id occurs twice, the later course replaces the earlier
// one.
QMap<QString, QString> PluginRestIntegrator::processCourseList(QString reply)
{
    LMSConfig config;
    const bool publishedOnly = config.config_GetPublishedCourseSetting();
    const bool showId = config.config_GetShowCourseID();
    const QString delimiter = showId ? config.config_GetCourseOfferingDelemiter() : QString();

    QMap<QString, QString> courses;
    QDomDocument document;
    XmlGuard::parse(reply.toUtf8(), &document);
    for (QDomNode node = document.documentElement().firstChild(); !node.isNull(); node = node.nextSibling()) {
        const QDomElement course = node.toElement();
        const QString id = course.attribute(CourseXML_CourseID_TG);
        const QString name = course.attribute(CourseXML_CourseName_TG);
        // A course without the attribute is treated as "True", so the published-only setting does
        // not hide courses whose state the plug-in leaves out.
        if (publishedOnly && !LMSConfig::isTrue(course.attribute(CourseXML_Published_TG, QStringLiteral("True"))))
            continue;
        courses.insert(id, showId ? id + delimiter + name : name);
    }
    return courses;
}

// ---- Roster -----------------------------------------------------------------------

QString PluginRestIntegrator::downloadCourseRoster(QString coursePath, QString courseId, bool synchronous)
{
    // The asynchronous reply carries neither the folder nor the kind of request, so
    // requestFinished reads both from these members. They must be set before the post, and
    // starting another request before the reply arrives would change how that reply is handled.
    m_coursePath = coursePath;
    m_requestKind = RequestKind_Roster;
    const QString address = requestAddress(m_protocol.classRoster + courseId);
    const QMap<QString, QString> params = fields(QStringLiteral("get"), QDateTime::currentSecsSinceEpoch());
    emit on_startedRosterDownload();
    // The asynchronous call returns here, and the roster is written later from requestFinished.
    // The blocking path below uses its own HttpCommunication instead of m_http.
    if (!synchronous)
        return m_http.post(address, params, HttpCommunication::http_ContentType_Default, this, QString());

    HttpCommunication http;
    if (!blockingPost(http, address, params))
        return QString();
    const QString status = http.statusText();
    QString result;
    if (isOkStatus(http.statusCode())) {
        result = completeRoster(http.statusCode(), http.responseBody(), coursePath);
        // Only the blocking path swaps in the grade-book wording; the asynchronous one passes the
        // text of completeRoster to finishRoster as it is.
        if (result == lmsText(ErrorMessage_NoRosterFound))
            result = lmsText(ErrorMessge_NoStudentEnrolledInGradeBook);
    } else {
        result = failureText(http, rewriteForbidden(status, http.statusCode()));
    }
    emit on_processRosterCompleted();
    return result;
}

// Returns an empty string when the files are written, otherwise the message to show.
QString PluginRestIntegrator::completeRoster(int statusCode, const QString &body, const QString &coursePath)
{
    Q_UNUSED(statusCode)
    QDomDocument readable;
    // This parse serves only as a check, and formatCourseRoster parses the body again. It
    // separates an unreadable reply from a readable one without students, and it stops the former
    // before the clicker registrations are cleared.
    if (!XmlGuard::parse(body.trimmed().toUtf8(), &readable) || readable.documentElement().isNull())
        return lmsText(ErrorMessage_UnreadableReply);
    QMap<QString, QStringList> internalIds;
    const QMap<QString, QString> lines = formatCourseRoster(body, internalIds);
    if (lines.isEmpty())
        return lmsText(ErrorMessage_NoRosterFound);
    return writeRoster(lines, internalIds, coursePath);
}

// Returns one line per student, keyed by the email as the server wrote it, while internalIds and
// the two id maps use the email in lower case. writeRoster bridges that difference when it looks
// up the id.
QMap<QString, QString> PluginRestIntegrator::formatCourseRoster(QString reply, QMap<QString, QStringList> &internalIds)
{
    m_clickerRegistrations.clear();
    QMap<QString, QString> lines;
    QMap<QString, QString> officialToInternal;
    QMap<QString, QString> internalToOfficial;
    int students = 0;

    QDomDocument document;
    XmlGuard::parse(reply.trimmed().toUtf8(), &document);
    const QDomNodeList children = document.documentElement().childNodes();
    const int count = children.size();
    emit on_receivedRosterData(QString::number(count));
    for (int i = 0; i < count; ++i) {
        const QDomElement user = children.at(i).toElement();
        // A missing userType counts as a student, and case and surrounding blanks do not matter,
        // so " s " passes as well.
        if (user.attribute(QStringLiteral("userType"), QStringLiteral("S")).toUpper().trimmed() == QLatin1String("S")) {
            const QString email = user.attribute(QStringLiteral("emailid"));
            const QString id = user.attribute(QStringLiteral("id"));
            // With Moodle's template, first name Ann, last name Lee and email "alee" become "Ann",
            // TAB, " Lee", TAB, " alee"; the blanks after the TABs belong to the template. The
            // internal id is not part of the line yet.
            QString line = m_protocol.rosterLineItem;
            line.replace(QStringLiteral(":last:"), rosterCell(user.attribute(QStringLiteral("lastname"))));
            line.replace(QStringLiteral(":first:"), rosterCell(user.attribute(QStringLiteral("firstname"))));
            line.replace(QStringLiteral(":studentid:"), rosterCell(email));
            // Two entries with the same email leave one line, the later one.
            lines.insert(email, line);
            internalIds.insert(email.toLower(), QStringList{id});
            officialToInternal.insert(email.toLower(), id);
            internalToOfficial.insert(id, email.toLower());
            // A student may have several remotes: "1a2b, 3c4d," registers 1A2B and 3C4D for the
            // same email, and the empty piece after the last comma is dropped. A remote listed for
            // two students stays with the later one.
            for (const QString &remote : user.attribute(QStringLiteral("clickerid")).split(QLatin1Char(','))) {
                if (!remote.trimmed().isEmpty())
                    m_clickerRegistrations.insert(remote.trimmed().toUpper(), email);
            }
            ++students;
        }
        // Sent for students and other users alike, because count covers both. The index starts at
        // 0, so the last report carries count - 1.
        emit on_processedStudentRoster(QStringLiteral("1"), QStringLiteral("1"), QString::number(i),
                                       QString::number(count));
    }
    // A reply without students must not wipe the ids the next upload relies on.
    if (students > 0) {
        // Both maps are replaced whole, so ids of a course loaded earlier are gone afterwards.
        StudentIdMaps::studentOfficialIDToInternalIDMap = officialToInternal;
        StudentIdMaps::studentInternalIDToOfficialIDMap = internalToOfficial;
    }
    return lines;
}

QString PluginRestIntegrator::writeRoster(const QMap<QString, QString> &lines,
                                          const QMap<QString, QStringList> &internalIds, const QString &coursePath)
{
    QString text;
    for (auto it = lines.constBegin(); it != lines.constEnd(); ++it) {
        QString line = it.value();
        // Tries the email as written, then in lower and in upper case. The ids are stored in lower
        // case, so "ALee" misses first and is found as "alee". A line without a match is written
        // without the id column.
        for (const QString &key : {it.key(), it.key().toLower(), it.key().toUpper()}) {
            if (internalIds.contains(key)) {
                line += internalIdSuffix(internalIds.value(key).value(0));
                break;
            }
        }
        text += line + QLatin1Char('\n');
    }
    if (text.trimmed().isEmpty())
        return lmsText(ErrorMessage_NoRosterFound);
    if (!writeToFile(coursePath + QLatin1Char('/') + m_protocol.rosterFileName,
                     m_protocol.rosterHeader + QLatin1Char('\n') + text))
        return lmsText(ErrorMessage_WritingToDisk);
    // The roster file is already on disk at this point, so a failure here reports an error but
    // leaves the new roster in place.
    if (!formatClickerRegistration(coursePath, m_clickerRegistrations))
        return lmsText(ErrorMessage_WritingToDisk);
    return QString();
}

// ---- Upload -----------------------------------------------------------------------

QString PluginRestIntegrator::uploadGrades(QMap<int, QStringList> scores, QMap<int, QStringList> sessions,
                                           QString courseId, int &nextRow, int batchSize, bool synchronous)
{
    // Set before the post, as requestFinished uses it to tell an upload's reply from a roster's.
    m_requestKind = RequestKind_Upload;
    // The ids are translated with the shared map that formatCourseRoster fills, so the roster
    // loaded last decides which students can be matched.
    const QString document = formatGradesForUpload(scores, sessions, courseId, nextRow, batchSize,
                                                   StudentIdMaps::studentOfficialIDToInternalIDMap);
    const qint64 stamp = QDateTime::currentSecsSinceEpoch();
    // Without any scores nothing is posted; the signal and the returned message both say so.
    if (document.trimmed().isEmpty()) {
        emit on_noScoresToUpload();
        return lmsText(ErrorMessage_NoDataToUpload);
    }
    const QString address = requestAddress(m_protocol.uploadGrades + courseId);
    QMap<QString, QString> params = fields(QStringLiteral("post"), stamp);
    // Line feeds are deleted and not replaced by blanks, so words separated only by a line feed
    // would run together.
    params.insert(QStringLiteral("_xml"), QString(document).remove(QLatin1Char('\n')).trimmed());
    if (!synchronous)
        return m_http.post(address, params, HttpCommunication::http_ContentType_Default, this, QString());

    HttpCommunication http;
    if (!blockingPost(http, address, params))
        return QString();
    // The caller gets this status text back for a good and a failed upload alike; the outcome
    // itself is reported through the two calls below.
    const QString status = http.statusText();
    if (http.lastError() != QNetworkReply::NoError)
        reportUploadFailure(http, http.lastError(), http.lastErrorString());
    else
        reportUploadReply(http.responseBody());
    return status;
}

void PluginRestIntegrator::requestFinishedForUploadScores(QString reply)
{
    // With an OK status the body holds the plug-in's answer. Otherwise reply is taken as the
    // status text and reported instead, with "Forbidden" rewritten for the classification.
    reportUploadReply(isOkStatus(m_http.statusCode()) ? m_http.responseBody()
                                                      : rewriteForbidden(reply, m_http.statusCode()));
}

void PluginRestIntegrator::requestFinishedWithErrForUploadScores(QNetworkReply::NetworkError code, QString errorString)
{
    reportUploadFailure(m_http, code, errorString);
}

// ---- Replies ----------------------------------------------------------------------

void PluginRestIntegrator::requestFinished(QString reply)
{
    // m_http serves both kinds of request, so the kind noted at the start picks the handler. A
    // reply that belongs to neither is ignored.
    if (m_requestKind == RequestKind_Upload) {
        requestFinishedForUploadScores(reply);
        return;
    }
    if (m_requestKind != RequestKind_Roster)
        return;
    if (isOkStatus(m_http.statusCode())) {
        // completeRoster's empty string for success is passed on too, so finishRoster is called
        // for good and bad results.
        finishRoster(completeRoster(m_http.statusCode(), m_http.responseBody(), m_coursePath));
        return;
    }
    // Another 2xx status: the plug-in's answer is a failure text.
    const QString classified = processResponse(rewriteForbidden(reply, m_http.statusCode()));
    finishRoster(classified.trimmed().isEmpty() ? failureMessage(m_http) : classified);
}

void PluginRestIntegrator::requestFinishedWithErr(QNetworkReply::NetworkError code, QString errorString)
{
    // An upload reports the network error's code and text. A roster ignores both and builds its
    // message from the status kept in m_http.
    if (m_requestKind == RequestKind_Upload) {
        requestFinishedWithErrForUploadScores(code, errorString);
        return;
    }
    if (m_requestKind == RequestKind_Roster)
        finishRoster(failureText(m_http, rewriteForbidden(m_http.statusText(), m_http.statusCode())));
}
