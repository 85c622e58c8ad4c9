/*
 * Reads courses, rosters, assignments and submissions from the Canvas REST API and writes scores
 * back. Lists go through readAllPages, a blocking reader that hands each part to a callback. An
 * upload first checks what Canvas holds, then syncs one assignment per session column through
 * m_http: each answer reaches requestFinished, which moves m_syncColumn on and calls
 * syncAssignmentsWithLMS again, and after the last column the score writes start. m_requestKind
 * tells the answers of these two phases apart. The connector may be deleted during a blocking
 * call, so a QPointer is tested before members are used again.
 */
#include "lms/canvasintegrator.h"

#include "lms/jsonarrayparts.h"
#include "lms/lmsconfig.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDomDocument>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QPointer>
#include <QSet>
#include <QUrl>

#include <algorithm>

const QString CanvasIntegrator::EndPoint_getCourseList = QStringLiteral("api/v1/courses");
const QString CanvasIntegrator::EndPoint_getUserProfile = QStringLiteral("api/v1/users/self/profile");
// Markers between colons are filled in before a request. endpoint() puts in the course id, except
// for a new assignment, where createAssignment does it; the method that sends the request fills
// the others.
const QString CanvasIntegrator::EndPoint_getEnrollment = QStringLiteral("api/v1/courses/:courseid:/enrollments");
const QString CanvasIntegrator::EndPoint_getAssignmentList = QStringLiteral("api/v1/courses/:courseid:/assignments");
const QString CanvasIntegrator::EndPoint_EditAssignment = QStringLiteral("api/v1/courses/:courseid:/assignments/:id:");
const QString CanvasIntegrator::EndPoint_CreateAssignment = QStringLiteral("api/v1/courses/:courseid:/assignments");
const QString CanvasIntegrator::EndPoint_getSubmissionForClass =
    QStringLiteral("api/v1/courses/:courseid:/students/submissions");
const QString CanvasIntegrator::EndPoint_uploadStudentScore =
    QStringLiteral("api/v1/courses/:courseid:/assignments/:assignmentid:/submissions/:studentid:");
const QString CanvasIntegrator::RosterFile_Name = QStringLiteral("roster_canvas.csv");
// Two lines in one constant: the column titles and a "Points Possible" line. It ends with its own
// line feed, so student lines are appended directly.
const QString CanvasIntegrator::RosterFile_Header = QStringLiteral(
    "Student,ID,SIS User ID,SIS Login ID,Section \n \tPoints Possible,\"\",\"\",\"\",\"\",\"\" \n");
// The name already stands in quotes here, so rosterLines doubles the quotes inside it instead of
// passing it through csvCell.
const QString CanvasIntegrator::RosterFile_LineItem = QStringLiteral("\":name:\",:id:,:userid:,:loginid:,My Course");
const QString CanvasIntegrator::SOAPEndPoint_getRemoteRegistration = QStringLiteral("?op=getEnrolmentForStudents");
const QString CanvasIntegrator::SOAPEndPoint_getRemoteRegistrationBody = QStringLiteral(
    "<?xml version=\"1.0\" encoding=\"utf-8\"?> <soap:Envelope "
    "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\"  "
    "xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\">  <soap:Body>  "
    "<getEnrolmentForStudents xmlns=\"http://tallyvox.com/webservices/\">  <pVarXML>:xml:</pVarXML>  "
    "</getEnrolmentForStudents>  </soap:Body>  </soap:Envelope>");
const QString CanvasIntegrator::SOAPEndPoint_verifyInstructorSsoKey = QStringLiteral("?op=getInstructorKey");
const QString CanvasIntegrator::SOAPEndPoint_verifyInstructorSsoBody = QStringLiteral(
    "<?xml version=\"1.0\" encoding=\"utf-8\"?> <soap:Envelope "
    "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\" "
    "xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\"> <soap:Body> "
    "<getInstructorKey xmlns=\"http://tallyvox.com/webservices/\"> <pVarURL>:url:</pVarURL> "
    "<pVarUsername>:username:</pVarUsername> <pVarFromMAC>Zq4Tn8Wx2Hb=</pVarFromMAC> "
    "</getInstructorKey> </soap:Body> </soap:Envelope>");
const QString CanvasIntegrator::Properties_Assignment_Id = QStringLiteral("id");
const QString CanvasIntegrator::Properties_Assignment_Name = QStringLiteral("name");
const QString CanvasIntegrator::Properties_Assignment_PointsPossible = QStringLiteral("points_possible");
const QString CanvasIntegrator::Properties_Assignment_Published = QStringLiteral("published");
const QString CanvasIntegrator::Submission_UserID = QStringLiteral("user_id");
const QString CanvasIntegrator::Request_CompletedWithBlankResponse = QStringLiteral("[]");
const QString CanvasIntegrator::LMS_Properties_Assignment_Publish = QStringLiteral("true");
const QString CanvasIntegrator::LMS_Properties_Assignment_unPublishable = QStringLiteral("false");
const QString CanvasIntegrator::ErrorMessage_InvalidToken = QStringLiteral(QT_TRANSLATE_NOOP("LMS",
    "There was an error validating the Authentication token, Please verify that the token is still valid and "
    "you are enrolled as a Teacher in at least one course in Canvas."));
const QString CanvasIntegrator::ErrorMessage_CredentialsMismatch = QStringLiteral(QT_TRANSLATE_NOOP("LMS",
    "The Username or Security Key combination entered does not match the Username or Security Key combination "
    "in Canvas.  Please try again by entering valid login credentials."));
const QString CanvasIntegrator::ErrorMessage_ServerError = QStringLiteral(QT_TRANSLATE_NOOP("LMS", "The server returned the following error: "));
const QString CanvasIntegrator::ErrorMessage_TooManyPages =
    QStringLiteral(QT_TRANSLATE_NOOP("LMS", "The Canvas server sent more pages than expected (over %1). Nothing was changed."));
const QString CanvasIntegrator::ErrorMessage_ForeignNextPage =
    QStringLiteral(QT_TRANSLATE_NOOP("LMS", "The Canvas server pointed to a next page on another server. Nothing was changed."));
const QString CanvasIntegrator::ErrorMessage_RegistrationsFailed = QStringLiteral(QT_TRANSLATE_NOOP("LMS",
    "The roster was downloaded, but the remote registrations could not be read from the server. "
    "The registrations of this course were left as they were."));
const QString CanvasIntegrator::ErrorMessage_ScoresSent =
    QStringLiteral(QT_TRANSLATE_NOOP("LMS", "%1 of %2 scores had been sent when the upload stopped."));
const QString CanvasIntegrator::ErrorMessage_AssignmentNotConfirmed =
    QStringLiteral(QT_TRANSLATE_NOOP("LMS", "the assignment \"%1\" was not confirmed by the server; no score was sent."));
const QString CanvasIntegrator::ErrorMessage_ScoreNotConfirmed = QStringLiteral(QT_TRANSLATE_NOOP("LMS",
    "the score of student %1 in the assignment \"%2\" was not confirmed by the server (its answer was no "
    "submission); no more scores were sent."));

namespace {

// How far, at most, a front end's clock dating the answers may be off from
// the one timing the comments for a read-back to tell our write's comment.
constexpr int kCommentClockDoubtSecs = 600;

const QString kCustomRegistrationHeader = QStringLiteral(QT_TRANSLATE_NOOP("LMS", "Downloading Tallyvox remote registrations from server"));

// The rel="next" address of a Link header split at commas; "" when none.
QString nextLink(const QStringList &values)
{
    // Each value is one link: the address in angle brackets, then parameters after semicolons.
    // Parameters are read from index 1, and quotes are dropped so that rel=next is found with or
    // without them. A target without both brackets is passed over.
    for (const QString &value : values) {
        const QStringList parts = value.split(QLatin1Char(';'));
        bool next = false;
        for (int i = 1; i < parts.size(); ++i) {
            QString rel = parts.at(i).trimmed();
            rel.remove(QLatin1Char('"'));
            if (rel.compare(QLatin1String("rel=next"), Qt::CaseInsensitive) == 0)
                next = true;
        }
        const QString target = parts.value(0).trimmed();
        if (next && target.startsWith(QLatin1Char('<')) && target.endsWith(QLatin1Char('>')))
            return target.mid(1, target.size() - 2).trimmed();
    }
    return QString();
}

// Form values go as plain numbers: "10", "12.5".
QString plainNumber(double value)
{
    return QString::number(value, 'g', 6);
}

// Points are kept as text in the user's locale, such as 12.50 or 12,50, ready for the issue list.
// They go back through localeNumber before they are compared or sent.
QString pointsText(double value)
{
    return QLocale().toString(value, 'f', 2);
}

} // namespace

CanvasIntegrator::CanvasIntegrator(QObject *parent)
    : LMSIntegrator(parent), m_config(new LMSConfig(QStringLiteral("./")))
{
}

CanvasIntegrator::~CanvasIntegrator()
{
    // Created by the constructor and owned by this object.
    delete m_config;
}

// Brings an id to one text form whether the JSON has it as a string or a number, so that ids from
// different replies can be compared as text: "42 " and 42 both give "42". Other JSON types,
// fractions and values outside the 64-bit range give an empty string, which callers treat as no
// id.
QString CanvasIntegrator::idText(const QJsonValue &value)
{
    if (value.isString())
        return value.toString().trimmed();
    if (!value.isDouble())
        return QString();
    // Whole numbers arrive as 64-bit integers; ids beyond 32 bits stay whole.
    const QVariant number = value.toVariant();
    if (number.type() == QVariant::LongLong || number.type() == QVariant::Int)
        return QString::number(number.toLongLong());
    // Reached by a number that did not come as an integer variant. The negated range test also
    // turns away NaN, for which both comparisons are false.
    const double d = value.toDouble();
    // Converting a double beyond the 64-bit range is undefined; no id lies there.
    if (!(d >= -9223372036854775808.0 && d < 9223372036854775808.0))
        return QString();
    // Only whole values count: 12.0 gives "12", while 12.5 gives an empty string.
    return d == qint64(d) ? QString::number(qint64(d)) : QString();
}

// Tells whether a reply really is the submission asked for. The user id must be present and equal
// the student's, except that a student id containing a colon is not compared: such a prefixed id
// names the student by another key than the one in the reply. A reply without an assignment_id is
// accepted, one with a different id is not.
bool CanvasIntegrator::isSubmissionFor(const QString &reply, const QString &assignmentId, const QString &studentId)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(reply.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return false;
    const QJsonObject submission = document.object();
    const QString user = idText(submission.value(Submission_UserID));
    if (user.isEmpty() || (user != studentId.trimmed() && !studentId.contains(QLatin1Char(':'))))
        return false;
    const QJsonValue assignment = submission.value(QStringLiteral("assignment_id"));
    return assignment.isUndefined() || idText(assignment) == assignmentId.trimmed();
}

// m_courseId must be set before this is called, and markers other than the course id must already
// be filled in.
QString CanvasIntegrator::endpoint(QString path) const
{
    path.replace(QStringLiteral(":courseid:"), m_courseId);
    return requestAddress(path);
}

// Compares scheme, host and port with the configured server, as readAllPages sends the access
// token along. A port left out counts as the scheme's default, so https with and without port 443
// is one origin, while http and https are two.
bool CanvasIntegrator::sameOrigin(const QUrl &url) const
{
    const QUrl base(m_lmsUrl.trimmed());
    return url.scheme().compare(base.scheme(), Qt::CaseInsensitive) == 0
        && url.host().compare(base.host(), Qt::CaseInsensitive) == 0
        && url.port(url.scheme() == QLatin1String("https") ? 443 : 80)
               == base.port(base.scheme() == QLatin1String("https") ? 443 : 80);
}

// Allows kMaxPages, plus one page for each full kMinPageItems of expected items, but no more than
// 100 times kMaxPages. Were kMinPageItems 100, then 250 expected items would allow two extra
// pages. A negative count is taken as 0.
int CanvasIntegrator::pageBound(qint64 expectedItems)
{
    return int(qMin<qint64>(kMaxPages + qMax<qint64>(0, expectedItems) / kMinPageItems, 100 * kMaxPages));
}

// Reads a list page by page and hands its items to perPart as they arrive. perPart may therefore
// have run before a failure, so on false the caller must drop what it gathered. *failure stays
// empty when a cancel or the deletion of the connector ended the read; otherwise it holds the
// message. *unreachable and *proxyFailure are optional and describe a failed HTTP request.
bool CanvasIntegrator::readAllPages(const QString &url, QString *failure,
                                    const std::function<void(const QJsonArray &)> &perPart, qint64 expectedItems,
                                    bool *unreachable, QString *proxyFailure)
{
    failure->clear();
    if (unreachable)
        *unreachable = false;
    if (proxyFailure)
        proxyFailure->clear();
    QPointer<CanvasIntegrator> alive(this);
    HttpCommunication http;
    watch(http);
    http.setBearerToken(m_accessToken);
    const int maxPages = pageBound(expectedItems);
    // Canvas's next links are bookmarks: one met again would lead round for ever.
    QSet<QString> read;
    // getAllSubmission passes an address that already has a query, so per_page is joined to it
    // with an ampersand instead of a question mark.
    QString next = url + (url.contains(QLatin1Char('?')) ? QStringLiteral("&") : QStringLiteral("?"))
                   + QStringLiteral("per_page=%1").arg(kPerPage);
    for (int page = 0; !next.isEmpty(); ++page) {
        if (isAbortRequested())
            return false;
        // page counts from 0, so at most maxPages pages are read. A repeated address ends the read
        // with the same message.
        if (page >= maxPages || read.contains(next)) {
            *failure = lmsText(ErrorMessage_TooManyPages).arg(maxPages);
            return false;
        }
        read.insert(next);
        // The token goes with every request: only to the server it was made for.
        if (!sameOrigin(QUrl(next, QUrl::TolerantMode))) {
            *failure = lmsText(ErrorMessage_ForeignNextPage);
            return false;
        }
        // Each page is read as it arrives and not kept: the cap holds for
        // each reply, and what the reader keeps of the pages is its own.
        JsonArrayParts parts(perPart);
        http.setNextBodySink([&parts](const QByteArray &piece) { parts.feed(piece); });
        // The last argument names the header that headerValues returns below, here the one with
        // the next page's address.
        http.get(next, QString(), QStringLiteral("link"));
        // The null test has to come first: isAbortRequested is a member call, and the object may
        // be gone after the wait.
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
        // A transfer without a network error can still carry text that is not a readable array. An
        // oversized item gets its own message, with the limit in megabytes.
        const bool readable = parts.finish();
        if (!readable) {
            *failure = parts.itemTooLarge()
                           ? lmsText(ErrorMessage_ItemTooLarge).arg(JsonArrayParts::kMaxItemBytes / (1024 * 1024))
                           : lmsText(ErrorMessage_UnreadableReply);
            return false;
        }
        // An empty link ends the loop. Any other is checked at the top of the next round, for its
        // origin and for having been read before, ahead of the token being sent to it.
        const QString link = nextLink(http.headerValues());
        const QUrl target(link, QUrl::TolerantMode);
        // A relative link names a page of the server that sent it.
        next = link.isEmpty() || !target.isRelative()
                   ? link
                   : QUrl(next, QUrl::TolerantMode).resolved(target).toString(QUrl::FullyEncoded);
    }
    return true;
}

// ---- Course list and credentials ---------------------------------------------------

QMap<QString, QString> CanvasIntegrator::downloadCourseList()
{
    // Cleared so that a message from an earlier call is not taken for this one's when the map
    // comes back empty.
    m_lastErrorMessage.clear();
    QMap<QString, QString> courses;
    QString failure;
    QPointer<CanvasIntegrator> alive(this);
    // Each part is kept as the courses it names, not as the page's JSON.
    if (!readAllPages(requestAddress(EndPoint_getCourseList), &failure, [this, &courses](const QJsonArray &page) {
            // processCourseList takes a whole reply as text, so each part is wrapped in a
            // CourseList object and written out again. A course repeated in a later part replaces
            // its earlier entry.
            const QMap<QString, QString> part = processCourseList(QString::fromUtf8(
                QJsonDocument(QJsonObject{{QStringLiteral("CourseList"), page}}).toJson(QJsonDocument::Compact)));
            for (auto it = part.constBegin(); it != part.constEnd(); ++it)
                courses.insert(it.key(), it.value());
        })) {
        // After a deletion m_lastErrorMessage no longer exists. Courses read before the failure
        // are not returned, so a partial list cannot pass for a complete one.
        if (!alive.isNull())
            m_lastErrorMessage = failure;
        return {};
    }
    return courses;
}

QMap<QString, QString> CanvasIntegrator::processCourseList(QString reply)
{
    QMap<QString, QString> courses;
    const QJsonValue list = QJsonDocument::fromJson(reply.toUtf8()).object().value(QStringLiteral("CourseList"));
    if (!list.isArray())
        return courses;
    const bool showId = m_config->config_GetShowCourseID();
    const QString delimiter = m_config->config_GetCourseOfferingDelemiter();
    for (const QJsonValue &value : list.toArray()) {
        const QJsonObject course = value.toObject();
        const QString id = idText(course.value(QStringLiteral("id")));
        if (id.isEmpty())
            continue;
        const QString name = course.value(QStringLiteral("name")).toString();
        // With ids shown, a code of BIO1, a delimiter of "-" and a name of Biology become "BIO1 -
        // Biology".
        const QString text = showId ? course.value(QStringLiteral("course_code")).toString() + QLatin1Char(' ')
                                          + delimiter + QLatin1Char(' ') + name
                                    : name;
        // A course is listed only if one of its enrolments has the teacher role; the first such
        // enrolment settles it.
        for (const QJsonValue &enrolment : course.value(QStringLiteral("enrollments")).toArray()) {
            if (enrolment.toObject().value(QStringLiteral("role")).toString().trimmed().toUpper()
                == QLatin1String("TEACHERENROLLMENT")) {
                courses.insert(id, text);
                break;
            }
        }
    }
    return courses;
}

QString CanvasIntegrator::verifyCredentials()
{
    // Makes three checks in order: the token can list courses, the typed username belongs to the
    // token's profile, and the web service holds the entered key for that account. An empty result
    // means that all passed, but also that the run was cancelled or the connector deleted, which
    // the caller has to tell apart.
    QPointer<CanvasIntegrator> alive(this);
    HttpCommunication http;
    http.setBearerToken(m_accessToken);
    // A cancel breaks the reads off and sends nothing more; the caller sees the abort.
    watch(http);

    http.get(requestAddress(EndPoint_getCourseList), QString(), QString());
    if (alive.isNull() || isAbortRequested())
        return QString();
    // Only a refusal of the token says the token is wrong: any other failure
    // (a refused certificate, no TLS, a time-out, a reply cut short or
    // unreadable) is named as it is.
    if (http.lastError() != QNetworkReply::NoError) {
        if (http.statusCode() == 401)
            return lmsText(ErrorMessage_InvalidToken);
        if (http.lastError() == QNetworkReply::RemoteHostClosedError)
            return lmsText(ErrorMessage_ConnectionClosed);
        return failureMessage(http);
    }
    // A web page answered without an HTTP error is no JSON array; it is reported as unreadable,
    // not as a wrong token.
    if (!QJsonDocument::fromJson(http.responseBytes()).isArray())
        return lmsText(ErrorMessage_UnreadableReply);

    http.get(requestAddress(EndPoint_getUserProfile), QString(), QString());
    if (alive.isNull() || isAbortRequested())
        return QString();
    // A profile that could not be read gives no identifier at all.
    if (http.lastError() != QNetworkReply::NoError)
        return lmsText(ErrorMessage_CredentialsMismatch);
    const QJsonObject profile = QJsonDocument::fromJson(http.responseBody().toUtf8()).object();
    // The user may type any of three identifiers: the id, the login or the primary e-mail address.
    // Duplicates are dropped without regard to case, so verifyInstructorSsoKey does not ask the
    // service twice for the same one.
    QStringList candidates;
    for (const QString &candidate : {idText(profile.value(QStringLiteral("id"))),
                                     profile.value(QStringLiteral("login_id")).toString().trimmed(),
                                     profile.value(QStringLiteral("primary_email")).toString().trimmed()}) {
        if (!candidate.isEmpty() && !candidates.contains(candidate, Qt::CaseInsensitive))
            candidates << candidate;
    }
    // The typed username must be one of the token owner's own identifiers, so one person's valid
    // token does not go with another's name. A blank username fails.
    if (m_username.trimmed().isEmpty() || !candidates.contains(m_username.trimmed(), Qt::CaseInsensitive))
        return lmsText(ErrorMessage_CredentialsMismatch);
    // All candidates go along, not just the typed one, so a key the service holds under another of
    // them is found too.
    const bool match = verifyInstructorSsoKey(candidates);
    if (alive.isNull() || isAbortRequested())
        return QString();
    return match ? QString() : lmsText(ErrorMessage_CredentialsMismatch);
}

// Asks the web service for the key of each candidate in turn and compares it with the one entered,
// stopping at the first match. A failed request counts as no match and the next candidate is
// tried, so false can mean a wrong key as well as a service that did not answer.
bool CanvasIntegrator::verifyInstructorSsoKey(QStringList candidates)
{
    const QString key = m_instructorSsoKey.trimmed();
    const QString service = m_config->config_GetWebServicesURL();
    // An empty key, or one the service could not tell, never matches.
    if (key.isEmpty() || service.isEmpty())
        return false;
    QPointer<CanvasIntegrator> alive(this);
    HttpCommunication http;
    watch(http);
    for (const QString &candidate : qAsConst(candidates)) {
        if (isAbortRequested())
            return false;
        if (candidate.trimmed().isEmpty())
            continue;
        QString body = SOAPEndPoint_verifyInstructorSsoBody;
        // Base64 text has no angle bracket or ampersand, so these values can go into the XML
        // template without escaping.
        body.replace(QStringLiteral(":url:"), LMSConfig::base64_Encode(m_lmsUrl.trimmed()));
        body.replace(QStringLiteral(":username:"), LMSConfig::base64_Encode(candidate));
        http.postSoap(service + SOAPEndPoint_verifyInstructorSsoKey, body);
        if (alive.isNull())
            return false;
        if (http.lastError() != QNetworkReply::NoError)
            continue;
        bool ok = false;
        const QString result = soapResult(http.responseBody(), QStringLiteral("getInstructorKeyResult"), &ok);
        // The service answers in base64, so its value is decoded first; the comparison is
        // case-sensitive.
        if (ok && LMSConfig::base64_Decode(result) == key)
            return true;
    }
    return false;
}

// ---- Roster -----------------------------------------------------------------------

QString CanvasIntegrator::downloadCourseRoster(QString coursePath, QString courseId, bool)
{
    // Runs blocking whatever the last argument says. m_courseId has to be set before endpoint() is
    // called below, and m_registrationsFailed must be reset because rosterLines can set it but
    // does not clear it.
    m_coursePath = coursePath;
    m_requestKind = RequestKind_Roster;
    m_courseId = courseId.trimmed();
    m_registrationsFailed = false;
    // A cancel left over from an earlier run would otherwise end the first read at once.
    setAbortRequested(false);

    QPointer<CanvasIntegrator> alive(this);
    // Only what the roster needs of each enrolment is kept while the pages arrive.
    QList<RosterPart> parts;
    QString failure;
    const bool read = readAllPages(endpoint(EndPoint_getEnrollment), &failure,
                                   [&parts](const QJsonArray &enrolments) { parts.append(rosterPart(enrolments)); });
    if (alive.isNull() || isAbortRequested())
        return QString();
    if (!read)
        return failure;
    emit on_startedRosterDownload();

    QMap<QString, QString> lines;
    // takeFirst lets go of each part once its lines are made. rosterLines also asks the
    // registration service for each part, and the connector can be deleted during that wait. Lines
    // are keyed by student id, so someone enrolled in two sections appears once.
    while (!parts.isEmpty()) {
        const QMap<QString, QString> part = rosterLines(parts.takeFirst());
        if (alive.isNull())
            return QString();
        for (auto it = part.constBegin(); it != part.constEnd(); ++it)
            lines.insert(it.key(), it.value());
    }
    if (lines.isEmpty())
        return lmsText(ErrorMessge_NoStudentEnrolledInGradeBook);

    QString text = RosterFile_Header;
    for (const QString &line : qAsConst(lines))
        text += line + QLatin1Char('\n');
    if (!writeToFile(coursePath + QLatin1Char('/') + RosterFile_Name, text))
        return lmsText(ErrorMessage_WritingToDisk);
    // Registrations from some pages only would drop the others' remotes.
    if (!m_registrationsFailed && !formatClickerRegistration(coursePath, m_clickerRegistrations))
        return lmsText(ErrorMessage_WritingToDisk);
    emit on_processRosterCompleted();
    // A non-empty result does not have to mean a failed download: with this message the roster
    // file is in place and only the registrations were left alone.
    return m_registrationsFailed ? lmsText(ErrorMessage_RegistrationsFailed) : QString();
}

QMap<QString, QString> CanvasIntegrator::formatCourseRoster(QString reply, QMap<QString, QStringList> &)
{
    // Handles a roster given as one JSON text with a Roster array. It shares rosterPart and
    // rosterLines with the download, so both make their lines the same way.
    const QJsonValue roster = QJsonDocument::fromJson(reply.toUtf8()).object().value(QStringLiteral("Roster"));
    reply.clear();
    if (!roster.isArray()) {
        // rosterLines ends with the same empty message, so listeners see the same ending when
        // there is no roster to read.
        emit on_CustomMessage(QString(), QString());
        return {};
    }
    return rosterLines(rosterPart(roster.toArray()));
}

// Reduces a part of the enrolment list to the four texts that rosterLines uses, so the full JSON
// need not be kept until all pages are in. Other roles are left out of the students but counted in
// part.enrolments. The id comes from the nested user or, failing that, from user_id; an entry with
// neither is skipped.
CanvasIntegrator::RosterPart CanvasIntegrator::rosterPart(const QJsonArray &enrolments)
{
    RosterPart part;
    part.enrolments = enrolments.size();
    for (const QJsonValue &value : enrolments) {
        const QJsonObject enrolment = value.toObject();
        if (enrolment.value(QStringLiteral("role")).toString().toLower() != QLatin1String("studentenrollment"))
            continue;
        const QJsonObject user = enrolment.value(QStringLiteral("user")).toObject();
        QString id = idText(user.value(QStringLiteral("id")));
        if (id.isEmpty())
            id = idText(enrolment.value(QStringLiteral("user_id")));
        if (id.isEmpty())
            continue;
        part.students.append({id, user.value(QStringLiteral("sortable_name")).toString().trimmed(),
                              user.value(QStringLiteral("sis_login_id")).toString().trimmed(),
                              enrolment.value(QStringLiteral("enrollment_state")).toString().trimmed()});
    }
    return part;
}

// Turns one part into roster lines keyed by student id and, from the same students, builds the
// enrolment document for the registration lookup. A failed lookup is noted in
// m_registrationsFailed and does not affect the lines returned. If the connector is deleted during
// the lookup, the map comes back empty.
QMap<QString, QString> CanvasIntegrator::rosterLines(const RosterPart &part)
{
    QMap<QString, QString> lines;
    emit on_receivedRosterData(QString::number(part.enrolments));

    QDomDocument document = enrolmentDocument(m_lmsUrl);
    int students = 0;
    for (const RosterStudent &student : part.students) {
        const QString &id = student.id;
        QString name = student.name;
        // The template supplies the outer quotes, so only the inner ones are doubled: Lee, "Bo"
        // ends up as "Lee, ""Bo""".
        name.replace(QLatin1Char('"'), QStringLiteral("\"\""));
        QString line = RosterFile_LineItem;
        line.replace(QStringLiteral(":name:"), name);
        // The leading colon keeps :id: from matching inside :userid: or :loginid:. All three
        // columns take the same Canvas id.
        line.replace(QStringLiteral(":id:"), csvCell(id));
        line.replace(QStringLiteral(":userid:"), csvCell(id));
        line.replace(QStringLiteral(":loginid:"), csvCell(id));
        lines.insert(id, line);

        appendEnrolledStudent(document, id, student.login.isEmpty() ? id : student.login, &student.state);
        // The total is all enrolments of the part, other roles included, so 28 students among 30
        // enrolments end at 28 of 30.
        emit on_processedStudentRoster(QStringLiteral("1"), QStringLiteral("1"), QString::number(++students),
                                       QString::number(part.enrolments));
    }

    emit on_CustomMessage(lmsText(kCustomRegistrationHeader), QString());
    QPointer<CanvasIntegrator> alive(this);
    const bool found = lookupRegistrations(document.toString(1));
    if (alive.isNull())
        return {};
    // One failed part is enough, and a later part that succeeds does not clear the mark.
    // downloadCourseRoster then leaves the stored registrations as they are.
    m_registrationsFailed = m_registrationsFailed || !found;
    emit on_CustomMessage(QString(), QString());
    return lines;
}

// Without a configured service address nothing is asked and the result is false, the same as for a
// failed lookup.
bool CanvasIntegrator::lookupRegistrations(const QString &enrolmentDocument)
{
    const QString service = m_config->config_GetWebServicesURL();
    return !service.isEmpty()
        && lookupRemoteRegistrations(service + SOAPEndPoint_getRemoteRegistration, SOAPEndPoint_getRemoteRegistrationBody,
                                     enrolmentDocument, &m_clickerRegistrations);
}

// ---- Upload: checks ---------------------------------------------------------------

QString CanvasIntegrator::uploadGrades(QMap<int, QStringList> scores, QMap<int, QStringList> sessions,
                                       QString courseId, int &, int, bool)
{
    // While m_uploadDone is set, as it is after a run that found issues, a call sends nothing and
    // closes the upload with an empty issue list.
    if (m_uploadDone) {
        m_issuesReported = false;
        emit on_completedGradesUpload({});
        return QString();
    }
    // Kept in members because the sync and the score writes go on from requestFinished after this
    // method has returned.
    m_scoreTable = scores;
    m_sessionTable = sessions;
    m_courseId = courseId.trimmed();
    if (checkDataToUpload() != Upload_DataCheck_Success) {
        emit on_noScoresToUpload();
        return QString();
    }
    QPointer<CanvasIntegrator> alive(this);
    // False means that the failure was already reported through stopWithIssue, that the run was
    // cancelled or that the connector is gone, so nothing more is done here.
    if (!getExistingAssignmentsFromServer())
        return QString();

    // Both checks come before the first write, so an upload that would lower points or scores ends
    // with Canvas unchanged. The points need no further request and are checked first. Their
    // issues return ErrorUploadScore_ExistAssignment, while score issues return an empty string.
    const QList<QStringList> pointIssues = verifyExistAssignments(m_assignmentsById);
    if (!pointIssues.isEmpty()) {
        m_issuesReported = true;
        m_uploadDone = true;
        emit on_completedGradesUpload(pointIssues);
        return ErrorUploadScore_ExistAssignment;
    }

    QList<QStringList> scoreIssues;
    {
        // Half a million scores in a large course: let go before the writes' queue is built.
        QHash<QString, QHash<QString, double>> existing;
        if (!getAllSubmission(&existing))
            return QString();
        scoreIssues = verifyExistingSubmissions(existing);
    }
    if (!scoreIssues.isEmpty()) {
        m_issuesReported = true;
        m_uploadDone = true;
        emit on_completedGradesUpload(scoreIssues);
        return QString();
    }
    // Session columns of the score table start at 4. The call below returns once an assignment
    // request is under way, so the empty result does not say that the upload is finished.
    m_syncColumn = 4;
    syncAssignmentsWithLMS();
    return QString();
}

int CanvasIntegrator::checkDataToUpload()
{
    return restDataCheck(m_scoreTable);
}

void CanvasIntegrator::stopWithIssue(const QString &text)
{
    // Ends a run with one issue row of six cells, the same shape as the rows of the two checks: a
    // number, the message and four blanks. The flag is set before the signal so that a directly
    // connected slot already finds it.
    m_issuesReported = true;
    emit on_completedGradesUpload({QStringList{QStringLiteral("1"), lmsText(ErrorMessage_ServerError) + text, QString(),
                                               QString(), QString(), QString()}});
}

bool CanvasIntegrator::getExistingAssignmentsFromServer()
{
    QPointer<CanvasIntegrator> alive(this);
    QString failure;
    // Assignments of a previous course or run would otherwise be candidates in assignmentFor.
    m_assignmentsById.clear();
    // Each part of a page is parsed once and only the fields used are kept.
    if (!readAllPages(endpoint(EndPoint_getAssignmentList), &failure, [this](const QJsonArray &part) {
            const QHash<QString, Assignment> records = assignmentRecords(part);
            for (auto it = records.constBegin(); it != records.constEnd(); ++it)
                m_assignmentsById.insert(it.key(), it.value());
        })) {
        if (!alive.isNull() && !isAbortRequested())
            stopWithIssue(failure);
        return false;
    }
    return true;
}

// Picks the assignment a session's scores go to, by the rule in chooseGradeItem. The score check
// and the sync both use it and so agree on the target. Null when none is found. The pointer leads
// into m_assignmentsById and must not be kept across a change to it, such as keepAssignment makes.
const CanvasIntegrator::Assignment *CanvasIntegrator::assignmentFor(const QString &session) const
{
    const auto it = chooseGradeItem(
        m_assignmentsById.constBegin(), m_assignmentsById.constEnd(), session,
        [](auto at) { return at.value().name; }, [](auto at) { return at.value().id; });
    return it == m_assignmentsById.constEnd() ? nullptr : &it.value();
}

void CanvasIntegrator::keepAssignment(const Assignment &assignment)
{
    // An edit renames the assignment to the session's name: one record per
    // id, and every assignment of a name stays a candidate for it.
    m_assignmentsById.insert(assignment.id, assignment);
}

QHash<QString, CanvasIntegrator::Assignment> CanvasIntegrator::assignmentRecords(const QJsonArray &items)
{
    QHash<QString, Assignment> records;
    for (const QJsonValue &value : items) {
        const QJsonObject object = value.toObject();
        Assignment record;
        record.id = idText(object.value(Properties_Assignment_Id));
        // A reply without an assignment id names no assignment.
        if (record.id.isEmpty())
            continue;
        record.name = object.value(Properties_Assignment_Name).toString().trimmed();
        // Absent points become zero and an absent published flag becomes false, so the sync would
        // treat such an assignment as one to edit.
        record.points = pointsText(object.value(Properties_Assignment_PointsPossible).toDouble());
        record.published = object.value(Properties_Assignment_Published).toBool();
        records.insert(record.id, record);
    }
    return records;
}

// Reports sessions whose assignment in Canvas is worth more points than the upload says. Any issue
// stops the upload before the sync could lower those points.
QList<QStringList> CanvasIntegrator::verifyExistAssignments(const QHash<QString, Assignment> &assignments)
{
    QList<QStringList> issues;
    const QStringList header = m_scoreTable.value(0);
    for (int c = 4; c < header.size(); ++c) {
        const QString key = header.at(c).trimmed();
        const QString session = fetchSessionName(key, m_sessionTable).trimmed();
        const double points = localeNumber(fetchSessionPointsPossible(key, m_sessionTable));
        // Those of the session's name, the one its scores would go to first.
        QVector<const Assignment *> named;
        for (auto it = assignments.constBegin(); it != assignments.constEnd(); ++it) {
            if (gradeItemAnswers(it.value().name, session))
                named << &it.value();
        }
        // The pointers stay valid because the hash is not changed while they are in use. After
        // sorting, the loop below meets first the assignment the scores would go to.
        std::sort(named.begin(), named.end(), [&session](const Assignment *a, const Assignment *b) {
            return gradeItemPreferred(session, a->name, a->id, b->name, b->id);
        });
        for (const Assignment *assignment : qAsConst(named)) {
            const QString existing = assignment->points;
            // The first assignment that fits ends the search. For 10 uploaded points, candidates
            // of 20, 15 and 10 in this order give two issues, while 10 followed by 20 gives none.
            if (localeNumber(existing) <= points)
                break;
            issues << QStringList{QString::number(issues.size() + 1), lmsText(ErrorReporting_PointsPossible),
                                  QCoreApplication::translate("LMS", "Possible Points in LMS:") + existing
                                      + QCoreApplication::translate("LMS", ", Possible points uploaded: ") + pointsText(points),
                                  session, QString(), QString()};
        }
    }
    return issues;
}

bool CanvasIntegrator::getAllSubmission(QHash<QString, QHash<QString, double>> *scores)
{
    // Only the scores the checks compare are kept: the upload's students in
    // the assignments of its columns.
    QSet<QString> assignments;
    const QStringList header = m_scoreTable.value(0);
    for (int c = 4; c < header.size(); ++c) {
        // A session without an assignment in Canvas yet adds no id, as it has no earlier scores to
        // lose.
        const Assignment *assignment = assignmentFor(fetchSessionName(header.at(c), m_sessionTable).trimmed());
        if (assignment && !assignment->id.isEmpty())
            assignments.insert(assignment->id);
    }
    QSet<QString> students;
    // Row 0 is the header; student rows have keys from 1 and the student's ID in column 2.
    for (auto it = m_scoreTable.constBegin(); it != m_scoreTable.constEnd(); ++it) {
        if (it.key() >= 1 && isRestUploadRow(it.value()))
            students.insert(it.value().value(2).trimmed());
    }
    QPointer<CanvasIntegrator> alive(this);
    QString failure;
    // Only the upload's assignments are read, a few in each read so that the
    // address stays short; with none in Canvas yet there is nothing to compare.
    QStringList ids = assignments.values();
    std::sort(ids.begin(), ids.end());
    // With no ids the loop does not run and the method succeeds with *scores left as it was, empty
    // for uploadGrades, which verifyExistingSubmissions takes as nothing to compare.
    for (int first = 0; first < ids.size(); first += kAssignmentsPerRead) {
        QString url = endpoint(EndPoint_getSubmissionForClass) + QStringLiteral("?student_ids[]=all");
        const QStringList asked = ids.mid(first, kAssignmentsPerRead);
        for (const QString &id : asked)
            url += QStringLiteral("&assignment_ids[]=") + QString::fromLatin1(QUrl::toPercentEncoding(id));
        // Canvas lists a submission of every student of the course in every
        // assignment asked for, not only of those uploaded: the course's
        // students are the score table's rows.
        const qint64 expected = qint64(qMax(students.size(), m_scoreTable.size() - 1)) * asked.size();
        // Without the existing scores a lower score could replace a higher one.
        if (!readAllPages(url, &failure, [&](const QJsonArray &part) {
                for (const QJsonValue &value : part) {
                    const QJsonObject submission = value.toObject();
                    const QString assignment = idText(submission.value(QStringLiteral("assignment_id")));
                    const QString user = idText(submission.value(Submission_UserID));
                    // Canvas lists every student, ungraded ones with a null score: no
                    // score there, so nothing a negative figure would lower.
                    const QJsonValue score = submission.value(QStringLiteral("score"));
                    const auto student = students.constFind(user);
                    // Keyed by the table's own text of the ID, not a copy a score.
                    if (assignments.contains(assignment) && student != students.constEnd() && score.isDouble())
                        (*scores)[assignment].insert(*student, score.toDouble());
                }
            }, expected)) {
            if (!alive.isNull() && !isAbortRequested())
                stopWithIssue(failure);
            return false;
        }
    }
    return true;
}

// Lists the scores that would replace a higher one in Canvas. The comparison is strict: an
// existing 8 against an uploaded 7.5 is an issue, 8 against 8 is not.
QList<QStringList> CanvasIntegrator::verifyExistingSubmissions(const QHash<QString, QHash<QString, double>> &scores)
{
    QList<QStringList> issues;
    if (m_assignmentsById.isEmpty() || scores.isEmpty() || m_scoreTable.isEmpty())
        return issues;
    const QStringList header = m_scoreTable.value(0);
    for (int c = 4; c < header.size(); ++c) {
        const QString session = fetchSessionName(header.at(c), m_sessionTable).trimmed();
        // The assignment the sync will write this column's scores to.
        const Assignment *record = assignmentFor(session);
        const QString assignment = record ? record->id : QString();
        if (assignment.isEmpty() || !scores.contains(assignment))
            continue;
        for (auto it = m_scoreTable.constBegin(); it != m_scoreTable.constEnd(); ++it) {
            const QString student = it.value().value(2).trimmed();
            const QString score = it.value().value(c).trimmed();
            // Only a figure that is sent can lower what Canvas holds: a 0.00
            // stays home and leaves the student's score as it is.
            if (it.key() < 1 || !isRestUploadRow(it.value()) || !isScoreToSend(score)
                || !scores.value(assignment).contains(student))
                continue;
            const double existing = scores.value(assignment).value(student);
            if (existing > localeNumber(score))
                issues << QStringList{QString::number(issues.size() + 1), lmsText(ErrorReporting_ScoreLessThanExistingScore),
                                      QCoreApplication::translate("LMS", "LMS Score: ") + QString::number(existing, 'g', 6), session,
                                      student, QCoreApplication::translate("LMS", "Tallyvox score: ") + score};
        }
    }
    return issues;
}

// ---- Upload: assignment sync and scores -------------------------------------------

void CanvasIntegrator::syncAssignmentsWithLMS()
{
    // After a cancel not one more assignment is created or changed.
    if (endIfCancelled())
        return;
    // Works through the session columns from m_syncColumn on. A column whose assignment already
    // fits is passed at once. One that needs a create or an edit sends its request and returns
    // without advancing; requestFinished moves the column on once the answer confirms it, so the
    // columns are settled one after another.
    m_requestKind = RequestKind_GradeItems;
    const QStringList header = m_scoreTable.value(0);
    for (; m_syncColumn < header.size(); ++m_syncColumn) {
        emit on_CustomMessage(QCoreApplication::translate("LMS", "Syncing assignments with Canvas"),
                              QString::number(m_syncColumn) + QCoreApplication::translate("LMS", " Of ")
                                  + QString::number(m_assignmentsById.size()));
        const QString cell = header.at(m_syncColumn);
        const QString session = fetchSessionName(cell, m_sessionTable).trimmed();
        const double points = localeNumber(fetchSessionPointsPossible(cell.trimmed(), m_sessionTable));
        const Assignment *found = assignmentFor(session);
        if (!found) {
            createAssignment(session, m_courseId, pointsText(points));
            return;
        }
        const QString id = found->id;
        // An assignment with 5 points in Canvas against 10 in the session is edited, while a
        // published one with 10 is left alone. verifyExistAssignments has already ended a run in
        // which Canvas had more.
        if (localeNumber(found->points) < points || !found->published) {
            editAssignment(session, pointsText(points), id);
            return;
        }
        // restUploadList gets this map later, so an assignment that needed no change is entered
        // here; created and edited ones are entered when their answer arrives.
        m_assignmentNamesById.insert(id, found->name);
    }
    // The kind changes only after the last column, because requestFinished reads answers as
    // assignments before this and as submissions after it.
    m_requestKind = RequestKind_Upload;
    formatDataForUpload();
    if (m_uploadList.isEmpty()) {
        emit on_noScoresToUpload();
        return;
    }
    startScoreWrites();
}

// The same fields serve for a new assignment and for an edit. The points come as locale text and
// leave as a plain number, so 12,50 from a comma locale is sent as 12.5.
QMap<QString, QString> CanvasIntegrator::assignmentFields(const QString &name, const QString &points) const
{
    return {{QStringLiteral("assignment[name]"), name.trimmed()},
            {QStringLiteral("assignment[points_possible]"), plainNumber(localeNumber(points))},
            {QStringLiteral("assignment[grading_type]"), QStringLiteral("points")},
            {QStringLiteral("assignment[description]"), UploadXml_UserElement_LineItem_Category_DefaultValue},
            {QStringLiteral("assignment[published]"), LMS_Properties_Assignment_Publish},
            {QStringLiteral("assignment[unpublishable]"), LMS_Properties_Assignment_unPublishable}};
}

void CanvasIntegrator::createAssignment(QString name, QString courseId, QString points)
{
    QString path = EndPoint_CreateAssignment;
    path.replace(QStringLiteral(":courseid:"), courseId);
    // The items of this name are noted before the create is sent, so that after a lost answer a
    // new one can be told from those already there. A cancel during that look ends the run before
    // anything is created.
    if (!noteItemsBeforeCreate(name) || endIfCancelled())
        return;
    noteCreateSent(name);
    m_http.setBearerToken(m_accessToken);
    m_http.post(requestAddress(path), assignmentFields(name, points), QString(), this, QString());
}

void CanvasIntegrator::editAssignment(QString name, QString points, QString assignmentId)
{
    QString path = EndPoint_EditAssignment;
    // The marker's leading colon keeps it from matching the end of :courseid:, which endpoint()
    // fills in afterwards.
    path.replace(QStringLiteral(":id:"), assignmentId);
    m_http.setBearerToken(m_accessToken);
    // Setting the same fields again changes nothing. (A score write adds a comment: it is not repeatable.)
    m_http.setNextRepeatable();
    m_http.put(endpoint(path), m_accessToken, assignmentFields(name, points), QString(), this, QString());
}

// Needs m_assignmentNamesById complete, so it runs after the last column is synced. The score
// methods read each entry by position: assignment id, student id, score and assignment name.
void CanvasIntegrator::formatDataForUpload()
{
    m_uploadList = restUploadList(m_scoreTable, m_sessionTable, m_assignmentNamesById);
}

void CanvasIntegrator::sendScoreWrite(const QStringList &entry)
{
    uploadStudentScore(entry.value(0).trimmed(), entry.value(1).trimmed(), entry.value(2).trimmed());
}

// Asks Canvas for the submission that this entry was to write, comments included, so that
// scoreWriteHeld can judge whether a write with a lost answer was carried out. Being a plain read
// it can be sent again, where repeating the write would add another comment.
bool CanvasIntegrator::readScoreWrite(HttpCommunication &http, int index)
{
    const QStringList entry = m_uploadList.value(index);
    QString path = EndPoint_uploadStudentScore;
    path.replace(QStringLiteral(":assignmentid:"), entry.value(0).trimmed());
    path.replace(QStringLiteral(":studentid:"), entry.value(1).trimmed());
    http.setBearerToken(m_accessToken);
    http.setNextMaxReplyBytes(HttpCommunication::kMaxScoreWriteReplyBytes);
    // A gateway's failure says the LMS cannot be reached now: the read goes
    // again after the write's own pauses, which also tell that it was so.
    http.setNextRetriesGatewayFailures(false);
    // The server's clock says which comments the write could have made.
    http.get(endpoint(path) + QStringLiteral("?include[]=submission_comments"), QString(), QStringLiteral("Date"),
             this);
    return true;
}

// Held needs both a comment of ours from the time of the write and our score. No such comment
// means Absent, even if the score matches, since the same score may have been there before. A
// comment with a different score is Unknown, as is an answer without a valid date or for another
// submission.
LMSIntegrator::ScoreHeld CanvasIntegrator::scoreWriteHeld(int index, const HttpCommunication &http) const
{
    const QStringList entry = m_uploadList.value(index);
    if (http.lastError() != QNetworkReply::NoError)
        return readFailed(http);
    // What the write could have made, at the earliest, on the server's clock
    // (whole seconds both).
    const QDateTime serverNow = HttpCommunication::httpDate(http.headerValues().join(QLatin1Char(',')).toLatin1());
    // Header values come split at commas, and an HTTP date has one after the weekday, which is why
    // the pieces were joined again before parsing.
    if (!serverNow.isValid() || !isSubmissionFor(http.responseBody(), entry.value(0), entry.value(1)))
        return ScoreHeld::Unknown;
    // The 2 seconds allow for both times being whole seconds. With the server's clock at 12:00:30
    // and the write sent 10 seconds ago, the earliest comment is one of 12:00:18.
    QDateTime earliest = serverNow.addMSecs(-msSinceScoreWriteSent(index) - 2000);
    // Its clock set ahead between the write and the read would put that
    // after the comment the write made: never later than the clock stood,
    // by its answers before, when the write left.
    const QDateTime sent = lmsClockWhenScoreWriteSent(index);
    // Takes the earlier of two estimates. If the server's clock stood at 12:00:15 when the write
    // left, 12:00:13 replaces the 12:00:18 from above.
    if (sent.isValid() && sent.addMSecs(-2000) < earliest)
        earliest = sent.addMSecs(-2000);
    // A front end may date its answers by a clock of its own, off from the
    // one that times the comments: a comment of ours a little before that,
    // with our score, may be the write's.
    const QDateTime nearly = earliest.addSecs(-kCommentClockDoubtSecs);
    // In the same example nearly is 600 seconds before 12:00:13, so 11:50:13. A comment dated
    // 11:55:00 counts as the write's if the score is ours too, but not otherwise.
    const QJsonObject submission = QJsonDocument::fromJson(http.responseBytes()).object();
    const QJsonValue score = submission.value(QStringLiteral("score"));
    // The tolerance covers the six significant digits that plainNumber sends: 8.333333 leaves as
    // 8.33333, a difference of 0.000003.
    const bool ourScore = score.isDouble() && qAbs(score.toDouble() - localeNumber(entry.value(2))) <= 0.00005;
    // Each write adds its comment: none made since it left, it was not carried out.
    bool commented = false;
    for (const QJsonValue &value : submission.value(QStringLiteral("submission_comments")).toArray()) {
        const QJsonObject comment = value.toObject();
        const QDateTime made = QDateTime::fromString(comment.value(QStringLiteral("created_at")).toString(), Qt::ISODate);
        // Comments are matched by the same constant that uploadStudentScore sends. The flag keeps
        // its value once set, so the order of the comments does not matter.
        commented = commented
                    || (comment.value(QStringLiteral("comment")).toString().trimmed()
                            == UploadXml_UserElement_LineItem_Category_DefaultValue
                        && made.isValid() && made >= (ourScore ? nearly : earliest));
    }
    if (!commented)
        return ScoreHeld::Absent;
    return ourScore ? ScoreHeld::Held : ScoreHeld::Unknown;
}

QString CanvasIntegrator::stoppedWritesText(const QString &error) const
{
    // The count goes on its own line below the error, for example "12 of 40 scores had been sent
    // when the upload stopped."
    return error + QLatin1Char('\n') + lmsText(ErrorMessage_ScoresSent).arg(scoreWritesAnswered()).arg(scoreWrites());
}

// Sends one score through m_http; the answer comes to requestFinished, where the request's tag
// leads back to the list entry. The score text is in the user's locale and becomes a plain number.
// The comment has to stay: scoreWriteHeld looks for it when the answer is lost, and would judge a
// write without it as Absent.
void CanvasIntegrator::uploadStudentScore(QString assignmentId, QString studentId, QString score)
{
    QString path = EndPoint_uploadStudentScore;
    path.replace(QStringLiteral(":assignmentid:"), assignmentId);
    path.replace(QStringLiteral(":studentid:"), studentId);
    m_http.setBearerToken(m_accessToken);
    // The answer is the one submission written.
    m_http.setNextMaxReplyBytes(HttpCommunication::kMaxScoreWriteReplyBytes);
    // A write that met a closed connection is read back (scoreWriteHeld).
    m_http.setNextReadBack();
    m_http.put(endpoint(path), m_accessToken,
               {{QStringLiteral("submission[posted_grade]"), plainNumber(localeNumber(score))},
                {QStringLiteral("comment[text_comment]"), UploadXml_UserElement_LineItem_Category_DefaultValue}},
               QString(), this, QString());
}

void CanvasIntegrator::requestFinished(QString reply)
{
    // Read-backs started by readScoreWrite also report to this object, so their outcome is taken
    // out first and not mistaken for the answer to a write or an assignment request.
    if (tookReadBackOutcome())
        return;
    if (m_requestKind != RequestKind_Upload && m_requestKind != RequestKind_GradeItems)
        return;
    if (m_requestKind == RequestKind_Upload) {
        // Only the student's submission says the score is in Canvas: a
        // proxy's login or maintenance page is answered 200 too.
        const int tag = m_http.tag();
        // Tags count from 1, list entries from 0. A tag outside the list gives an empty entry,
        // which isSubmissionFor does not confirm.
        const QStringList entry = m_uploadList.value(tag - 1);
        if (isSubmissionFor(reply, entry.value(0), entry.value(1)))
            scoreWriteAnswered(tag);
        else
            scoreWriteUnconfirmed(tag, lmsText(ErrorMessage_ServerError)
                                           + lmsText(ErrorMessage_ScoreNotConfirmed).arg(entry.value(1).trimmed(),
                                                                                entry.value(3).trimmed()));
        return;
    }
    // This bare word carries no assignment id, so it cannot confirm the column. The size test
    // comes first so that a long reply is not trimmed and upper-cased just for the comparison.
    if (reply.size() < 64 && reply.trimmed().toUpper() == QLatin1String("CREATED")) {
        if (noteGradeItemOutcome(false, true))
            stopWithIssue(reply);
        return;
    }
    const QString session = fetchSessionName(m_scoreTable.value(0).value(m_syncColumn), m_sessionTable).trimmed();
    // The answer is parsed once, from the bytes received: the assignment, or a list.
    QJsonArray items;
    if (!readArrayInParts(m_http.responseBytes(), [&items](const QJsonArray &part) {
            for (const QJsonValue &value : part)
                items.append(value);
        })) {
        // A single assignment comes as an object instead of an array; it is put in the list so
        // that both shapes go through assignmentRecords.
        const QJsonDocument document = QJsonDocument::fromJson(m_http.responseBytes());
        if (document.isObject())
            items.append(document.object());
    }
    const QHash<QString, Assignment> records = assignmentRecords(items);
    items = QJsonArray();
    bool confirmed = false;
    for (auto it = records.constBegin(); it != records.constEnd(); ++it) {
        // Records are kept under the name the server returned, and at least one must answer the
        // session's name. A list of other assignments alone does not confirm the column.
        m_assignmentNamesById.insert(it.value().id, it.value().name);
        // A later column of the same name finds it instead of making another.
        keepAssignment(it.value());
        confirmed = confirmed || gradeItemAnswers(it.value().name, session);
    }
    // Without the assignment's id its scores would be left out, yet the run would end as a success.
    if (!confirmed) {
        if (noteGradeItemOutcome(false, true))
            stopWithIssue(lmsText(ErrorMessage_AssignmentNotConfirmed).arg(session));
        return;
    }
    noteGradeItemOutcome(true, true);
    // Only a confirmed answer advances the column. The next call then handles the following one,
    // or starts the score writes after the last.
    ++m_syncColumn;
    syncAssignmentsWithLMS();
}

void CanvasIntegrator::requestFinishedWithErr(QNetworkReply::NetworkError code, QString errorString)
{
    if (tookReadBackOutcome())
        return;
    // Roster and list reads use their own blocking HttpCommunication and report errors in place,
    // so only the two upload phases are handled here.
    if (m_requestKind == RequestKind_Upload || m_requestKind == RequestKind_GradeItems)
        requestFinishedWithErrForUploadScores(code, errorString);
}

void CanvasIntegrator::requestFinishedWithErrForUploadScores(QNetworkReply::NetworkError code, QString errorString)
{
    // Qt's message names the full address before this marker. Cutting there keeps the readable
    // end, such as "server replied: Not Found"; a message without the marker is used whole.
    const int marker = errorString.indexOf(QLatin1String("server replied"));
    // A token refused during the run is named as at the login.
    const QString text = m_http.statusCode() == 401 ? lmsText(ErrorMessage_InvalidToken)
                         : marker < 0               ? errorString
                                                    : errorString.mid(marker);
    if (m_requestKind == RequestKind_Upload) {
        scoreWriteFailed(m_http.tag(), code, text);
        return;
    }
    // Carried out with its answer lost: the one new assignment of that name
    // is the create's, and the run goes on with it.
    QString createdId;
    const RequestEnding ending = RequestEnding::of(m_http);
    // Said before the look at the LMS below, which is a request of its own.
    QString said = proxyRefusedOr(m_http, text);
    // The outcome decides how the run goes on: after Gone no member may be touched, Failed ends it
    // with the text in said, MakeAgain repeats the unchanged column, and Made goes on below with
    // the id in createdId.
    switch (settleFailedCreate(ending, &createdId, &said)) {
    case CreateSettled::Gone:
        return;
    case CreateSettled::Failed:
        emit on_errReturnedGradesUpload(code, said);
        return;
    case CreateSettled::MakeAgain:
        // The same column again: it finds no assignment and creates it.
        syncAssignmentsWithLMS();
        return;
    case CreateSettled::Made:
        break;
    }
    // No answer with the assignment came, so the record is built from what was sent: the session's
    // name and points, and published as assignmentFields asks. With it in both maps the run goes
    // on as after a confirmed answer in requestFinished.
    const QString cell = m_scoreTable.value(0).value(m_syncColumn);
    Assignment created;
    created.id = createdId;
    created.name = fetchSessionName(cell, m_sessionTable).trimmed();
    created.points = pointsText(localeNumber(fetchSessionPointsPossible(cell.trimmed(), m_sessionTable)));
    created.published = LMS_Properties_Assignment_Publish == QLatin1String("true");
    m_assignmentNamesById.insert(created.id, created.name);
    keepAssignment(created);
    ++m_syncColumn;
    syncAssignmentsWithLMS();
}

// Reads the assignment list afresh and returns those whose name answers, without touching
// m_assignmentsById. found.read must be tested before the items are used, as a read that broke off
// can leave some of them in the list; unreachable and stoppedBy tell more about the failure.
LMSIntegrator::GradeItemsFound CanvasIntegrator::gradeItemsNamed(const QString &name)
{
    GradeItemsFound found;
    QString failure;
    found.read = readAllPages(
        endpoint(EndPoint_getAssignmentList), &failure,
        [&](const QJsonArray &part) {
            for (const QJsonValue &value : part) {
                const QJsonObject object = value.toObject();
                const QString itemName = object.value(Properties_Assignment_Name).toString().trimmed();
                const QString id = idText(object.value(Properties_Assignment_Id));
                if (!id.isEmpty() && gradeItemAnswers(itemName, name))
                    found.items << qMakePair(id, itemName);
            }
        },
        0, &found.unreachable, &found.stoppedBy);
    return found;
}
