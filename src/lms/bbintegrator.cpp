/*
 * Talks to the Blackboard web application: checks credentials, lists courses, fetches a roster and
 * posts grades, each as a form POST built from fields(). A blocking call goes through a local
 * HttpCommunication and handles its reply in place; an asynchronous one goes through m_http and
 * comes back in requestFinished or requestFinishedWithErr, which route it by m_requestKind. The
 * request kind and, for a roster, m_coursePath must therefore be set before the post. Replies are
 * decoded from base64 first, and refusal turns an error document into a message for the user.
 */
#include "lms/bbintegrator.h"

#include "foundation/xmlguard.h"
#include "lms/lmsconfig.h"

#include <QCryptographicHash>
#include <QDomDocument>

const QString BBIntegrator::EndPoint_ValidateUser_nonSSO =
    QStringLiteral("webapps/nrv-tallyvox-bb_bb60/rest/getVerifyUser.jsp");
const QString BBIntegrator::EndPoint_validateUser_SSO = QStringLiteral("webapps/nrv-tallyvox-bb_bb60/rest/getUser.jsp");
const QString BBIntegrator::EndPoint_getCourseList = QStringLiteral("webapps/nrv-tallyvox-bb_bb60/rest/getCourses.jsp");
const QString BBIntegrator::EndPoint_getClassRoster = QStringLiteral("webapps/nrv-tallyvox-bb_bb60/rest/getRoster.jsp");
const QString BBIntegrator::EndPoint_PostGrades = QStringLiteral("webapps/nrv-tallyvox-bb_bb60/rest/putGrades.jsp");
const QString BBIntegrator::RosterFile_Name = QStringLiteral("gb_export.csv");
const QString BBIntegrator::RosterFile_Header = QStringLiteral("Last Name, First Name, Username");
const QString BBIntegrator::RosterFile_LineItem = QStringLiteral(":last:, :first:, :studentid:");
// QT_TRANSLATE_NOOP marks the text for translation but leaves the constant itself untranslated, so
// these messages go through lmsText when they are returned.
const QString BBIntegrator::ErrorMessage_SsoInUse = QStringLiteral(QT_TRANSLATE_NOOP("LMS",
    "Blackboard is configured to use SSO. Contact your Blackboard administrator for assistance."));
const QString BBIntegrator::ErrorMessage_Unrecognized = QStringLiteral(QT_TRANSLATE_NOOP("LMS",
    "The Blackboard credentials you entered were not recognized. Please check your credentials and try again"));
const QString BBIntegrator::ErrorMessage_UnrecognizedCourse = QStringLiteral(QT_TRANSLATE_NOOP("LMS",
    "The Blackboard course id was not recognized. Please check your course exists in blackboard and try again"));
const QString BBIntegrator::ErrorMessage_UnknownCode =
    QStringLiteral(QT_TRANSLATE_NOOP("LMS", "Blackboard refused the request (%1). Contact your Blackboard administrator for assistance."));

namespace {

QString base64(const QString &value)
{
    return LMSConfig::base64_Encode(value);
}

// The code of an error document: the text of the root's first "code" child;
// *found tells whether the reply is an error document at all.
QString errorCode(const QDomDocument &document, bool *found)
{
    const QDomElement root = document.documentElement();
    // An error document is told by either sign: a code child below the root, or a root named error
    // in any letter case. An error root without a code thus sets *found and still returns an empty
    // string, which refusal has to allow for.
    const QDomElement code = root.firstChildElement(QStringLiteral("code"));
    *found = !code.isNull() || root.tagName().trimmed().toLower() == QLatin1String("error");
    return code.hasChildNodes() ? code.firstChild().nodeValue() : QString();
}

} // namespace

BBIntegrator::BBIntegrator(QObject *parent) : LMSIntegrator(parent) {}

QString BBIntegrator::hashedKey(const QString &adminKey)
{
    return QString::fromLatin1(
        QCryptographicHash::hash(adminKey.trimmed().toUtf8(), QCryptographicHash::Sha1).toHex());
}

QString BBIntegrator::compactDocument(QString document)
{
    // Line feeds go first, since only then do the tags around them become neighbours: a tag, a
    // line feed, two spaces and a tag turn into a two-space gap, which the last replacement
    // closes. A gap of three or more spaces stays.
    document.remove(QLatin1Char('\n'));
    document.replace(QStringLiteral("> <"), QStringLiteral("><"));
    document.replace(QStringLiteral(">  <"), QStringLiteral("><"));
    return document;
}

QMap<QString, QString> BBIntegrator::fields() const
{
    QMap<QString, QString> params;
    params.insert(QStringLiteral("username"), base64(m_username));
    // A non-blank administrator key selects SSO. The password field then carries the instructor's
    // key instead of the password, and the key field goes as a hex digest without base64.
    // verifyCredentials uses the same test to choose its endpoint, so the two must change
    // together.
    if (!m_adminSsoKey.trimmed().isEmpty()) {
        params.insert(QStringLiteral("key"), hashedKey(m_adminSsoKey));
        params.insert(QStringLiteral("password"), base64(m_instructorSsoKey));
    } else {
        params.insert(QStringLiteral("password"), base64(m_password));
    }
    return params;
}

bool BBIntegrator::blockingRequest(const QString &endpoint, const QMap<QString, QString> &params, QString *decoded,
                                   QString *failure)
{
    HttpCommunication http;
    // False means the connector was deleted during the wait, so neither the object nor the output
    // strings are touched here, and callers return at once without reading a member.
    if (!blockingPost(http, requestAddress(endpoint), params))
        return false;
    decoded->clear();
    failure->clear();
    // At most one output is filled: a network failure leaves *decoded empty, a reply that arrived
    // leaves *failure empty. Callers test *failure first.
    if (http.lastError() != QNetworkReply::NoError)
        *failure = failureMessage(http);
    else
        *decoded = LMSConfig::base64_Decode(http.responseBody());
    return true;
}

QString BBIntegrator::processResponse(QString reply)
{
    QDomDocument document;
    XmlGuard::parse(reply.toUtf8(), &document);
    bool found = false;
    // The comparison ignores case and outer blanks, so " ssoInUse " matches SSOINUSE. A reply
    // without a code and one with a code not listed here both give an empty string; refusal tells
    // the two apart.
    const QString code = errorCode(document, &found).trimmed().toUpper();
    if (code == QLatin1String("SSOINUSE"))
        return lmsText(ErrorMessage_SsoInUse);
    if (code == QLatin1String("UNRECOGNIZEDKEY") || code == QLatin1String("UNRECOGNIZEDUSERNAME")
        || code == QLatin1String("UNRECOGNIZEDPASSWORD"))
        return lmsText(ErrorMessage_Unrecognized);
    if (code == QLatin1String("UNRECOGNIZEDCOURSEID"))
        return lmsText(ErrorMessage_UnrecognizedCourse);
    return QString();
}

QString BBIntegrator::refusal(const QString &decoded)
{
    QDomDocument document;
    // Unparseable text has to give a message too, because an empty result from this method means a
    // plain answer.
    if (!XmlGuard::parse(decoded.toUtf8(), &document) || document.documentElement().isNull())
        return lmsText(ErrorMessage_UnreadableReply);
    bool found = false;
    const QString code = errorCode(document, &found);
    if (!found)
        return QString();
    // Known codes get their own text. Any other is shown as received but trimmed: a code of LOCKED
    // gives "(LOCKED)", an error document without one "(no code)".
    const QString message = processResponse(decoded);
    if (!message.isEmpty())
        return message;
    return lmsText(ErrorMessage_UnknownCode).arg(code.trimmed().isEmpty() ? QStringLiteral("no code") : code.trimmed());
}

QString BBIntegrator::verifyCredentials()
{
    const bool sso = !m_adminSsoKey.trimmed().isEmpty();
    QString decoded;
    QString failure;
    // An empty return means accepted credentials, but also a connector deleted during the request.
    if (!blockingRequest(sso ? EndPoint_validateUser_SSO : EndPoint_ValidateUser_nonSSO, fields(), &decoded, &failure))
        return QString();
    return failure.isEmpty() ? refusal(decoded) : failure;
}

QMap<QString, QString> BBIntegrator::downloadCourseList()
{
    // Cleared so that a message from an earlier call cannot pass for this one's; the failures
    // below return an empty map and leave their reason here.
    m_lastErrorMessage.clear();
    QString decoded;
    QString failure;
    if (!blockingRequest(EndPoint_getCourseList, fields(), &decoded, &failure))
        return {};
    if (!failure.isEmpty()) {
        m_lastErrorMessage = failure;
        return {};
    }
    // A course list is recognized by its marker text. Without it the reply is either an error
    // document, whose message is used, or something refusal lets through, which is reported as
    // unreadable.
    if (!decoded.contains(CourseXML_CourseMembership_TG)) {
        const QString refused = refusal(decoded);
        m_lastErrorMessage = refused.isEmpty() ? lmsText(ErrorMessage_UnreadableReply) : refused;
        return {};
    }
    return processCourseList(decoded);
}

QMap<QString, QString> BBIntegrator::processCourseList(QString reply)
{
    const bool publishedOnly = LMSConfig().config_GetPublishedCourseSetting();
    QMap<QString, QString> courses;
    QDomDocument document;
    XmlGuard::parse(reply.toUtf8(), &document);
    for (QDomNode node = document.documentElement().firstChild(); !node.isNull(); node = node.nextSibling()) {
        const QDomElement course = node.toElement();
        // A course without the attribute counts as published, so the filter drops just those
        // marked otherwise.
        if (publishedOnly && !LMSConfig::isTrue(course.attribute(CourseXML_Published_TG, QStringLiteral("True"))))
            continue;
        courses.insert(course.attribute(CourseXML_CourseID_TG), course.attribute(CourseXML_CourseName_TG));
    }
    return courses;
}

// ---- Roster -----------------------------------------------------------------------

QString BBIntegrator::downloadCourseRoster(QString coursePath, QString courseId, bool synchronous)
{
    // Kept in members because an asynchronous reply arrives in requestFinished, which gets neither
    // the folder nor the kind of request as an argument.
    m_coursePath = coursePath;
    m_requestKind = RequestKind_Roster;
    QMap<QString, QString> params = fields();
    params.insert(QStringLiteral("courseId"), base64(courseId.trimmed()));
    emit on_startedRosterDownload();
    if (!synchronous)
        return m_http.post(requestAddress(EndPoint_getClassRoster), params,
                           HttpCommunication::http_ContentType_Default, this, QString());

    QString decoded;
    QString failure;
    if (!blockingRequest(EndPoint_getClassRoster, params, &decoded, &failure))
        return QString();
    QString result = failure.isEmpty() ? completeRoster(decoded, coursePath) : failure;
    if (result == lmsText(ErrorMessage_NoRosterFound))
        result = lmsText(ErrorMessge_NoStudentEnrolledInGradeBook);
    emit on_processRosterCompleted();
    return result;
}

QString BBIntegrator::completeRoster(const QString &decoded, const QString &coursePath)
{
    // Checked before any file is written, so a refusal leaves the roster on disk as it was.
    // refusal may still see no error document, for example when the error element is nested
    // deeper; the message then says "no code".
    if (decoded.contains(QLatin1String("<error>"), Qt::CaseInsensitive)) {
        const QString refused = refusal(decoded);
        return refused.isEmpty() ? lmsText(ErrorMessage_UnknownCode).arg(QStringLiteral("no code")) : refused;
    }
    QMap<QString, QStringList> unused;
    const QMap<QString, QString> lines = formatCourseRoster(decoded, unused);
    if (lines.isEmpty())
        return lmsText(ErrorMessage_NoRosterFound);
    // Lines come out in text order of the student id, the key of the map. The roster is written
    // before the registrations, so a failure of the latter leaves the new roster on disk.
    QString text = RosterFile_Header + QLatin1Char('\n');
    for (const QString &line : lines)
        text += line + QLatin1Char('\n');
    if (!writeToFile(coursePath + QLatin1Char('/') + RosterFile_Name, text))
        return lmsText(ErrorMessage_WritingToDisk);
    if (!formatClickerRegistration(coursePath, m_registrations))
        return lmsText(ErrorMessage_WritingToDisk);
    return QString();
}

QMap<QString, QString> BBIntegrator::formatCourseRoster(QString reply, QMap<QString, QStringList> &)
{
    m_registrations.clear();
    QMap<QString, QString> lines;
    QDomDocument document;
    XmlGuard::parse(reply.trimmed().toUtf8(), &document);
    const QDomNodeList children = document.documentElement().childNodes();
    const int count = children.size();
    emit on_receivedRosterData(QString::number(count));
    for (int i = 0; i < count; ++i) {
        const QDomElement user = children.at(i).toElement();
        // A user without a userType counts as a student. Other types leave no line but still
        // advance the progress signal.
        if (user.attribute(QStringLiteral("userType"), QStringLiteral("S")).toUpper().trimmed() == QLatin1String("S")) {
            const QString id = user.attribute(QStringLiteral("id"));
            QString line = RosterFile_LineItem;
            line.replace(QStringLiteral(":last:"), csvCell(user.attribute(QStringLiteral("lastname"))));
            line.replace(QStringLiteral(":first:"), csvCell(user.attribute(QStringLiteral("firstname"))));
            line.replace(QStringLiteral(":studentid:"), csvCell(id));
            lines.insert(id, line);
            // One attribute can hold several remotes: "a1, b2," registers A1 and B2 to the same
            // student, and the empty piece after the last comma is skipped. The map is keyed by
            // remote, so one listed for two students ends up with the later of them.
            for (const QString &remote : user.attribute(QStringLiteral("clickerid")).split(QLatin1Char(','))) {
                if (!remote.trimmed().isEmpty())
                    m_registrations.insert(remote.trimmed().toUpper(), id);
            }
        }
        emit on_processedStudentRoster(QStringLiteral("1"), QStringLiteral("1"), QString::number(i),
                                       QString::number(count));
    }
    return lines;
}

// ---- Upload -----------------------------------------------------------------------

QString BBIntegrator::uploadGrades(QMap<int, QStringList> scores, QMap<int, QStringList> sessions, QString courseId,
                                   int &nextRow, int batchSize, bool synchronous)
{
    m_requestKind = RequestKind_Upload;
    const QString document = formatGradesForUpload(scores, sessions, courseId, nextRow, batchSize, {});
    if (document.trimmed().isEmpty()) {
        emit on_noScoresToUpload();
        return lmsText(ErrorMessage_NoDataToUpload);
    }
    // The document is compacted before the base64 step, as the gaps between tags can no longer be
    // found afterwards.
    QMap<QString, QString> params = fields();
    // The HTTP layer percent-encodes it, so "+", "/" and "=" travel as %2B, %2F, %3D.
    params.insert(QStringLiteral("xml"), base64(compactDocument(document)));
    if (!synchronous)
        return m_http.post(requestAddress(EndPoint_PostGrades), params, HttpCommunication::http_ContentType_Default,
                           this, QString());

    HttpCommunication http;
    if (!blockingPost(http, requestAddress(EndPoint_PostGrades), params))
        return QString();
    const QString status = http.statusText();
    // The return value depends on the outcome: the HTTP status text after a failure, the decoded
    // report after a reply, and an empty string when the connector was deleted.
    if (http.lastError() != QNetworkReply::NoError) {
        reportUploadFailure(http, http.lastError(), http.lastErrorString());
        return status;
    }
    requestFinishedForUploadScores(http.responseBody());
    return LMSConfig::base64_Decode(http.responseBody());
}

void BBIntegrator::requestFinishedForUploadScores(QString reply)
{
    const QString decoded = LMSConfig::base64_Decode(reply);
    // An empty report is one without issues; an error document refuses the chunk.
    reportUploadReply(decoded, decoded.trimmed().isEmpty() ? QString() : refusal(decoded));
}

void BBIntegrator::requestFinishedWithErrForUploadScores(QNetworkReply::NetworkError code, QString errorString)
{
    reportUploadFailure(m_http, code, errorString);
}

void BBIntegrator::requestFinished(QString reply)
{
    // The upload handler decodes the reply itself and so gets it as received, while the roster
    // branch has to decode before it calls completeRoster.
    if (m_requestKind == RequestKind_Upload)
        requestFinishedForUploadScores(reply);
    else if (m_requestKind == RequestKind_Roster)
        finishRoster(completeRoster(LMSConfig::base64_Decode(reply), m_coursePath));
}

void BBIntegrator::requestFinishedWithErr(QNetworkReply::NetworkError code, QString errorString)
{
    // The roster failure is read from m_http because asynchronous requests go through it; blocking
    // ones handle their errors in place.
    if (m_requestKind == RequestKind_Upload)
        requestFinishedWithErrForUploadScores(code, errorString);
    else if (m_requestKind == RequestKind_Roster)
        finishRoster(failureMessage(m_http));
}
