/*
 * Plays the plug-ins that Moodle, Sakai and Blackboard sites run, answering from the courses,
 * rosters and upload reports a test sets. Each constructor registers its handlers, and each
 * handler checks the form's credentials before it gives out or records anything. FakeRestPlugin
 * serves Moodle and Sakai under different prefixes and reports failure by HTTP status.
 * FakeBlackboardPlugin instead answers with an error document and passes every reply through
 * encoded(). Uploads are kept in order for the test to inspect.
 */
#include "support/fakelmsplugins.h"

#include <QCryptographicHash>
#include <QDateTime>

#include <memory>

namespace {

QByteArray courseListXml(const QList<FakeLmsCourse> &courses, const QByteArray &root)
{
    QByteArray xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><" + root + ">";
    for (const FakeLmsCourse &course : courses) {
        // Escaping turns quotes, ampersands and angle brackets into entities, so any course name
        // fits inside the quoted attribute.
        xml += "<course id=\"" + course.id.toHtmlEscaped().toUtf8() + "\" name=\""
               + course.name.toHtmlEscaped().toUtf8() + "\"";
        // An empty value leaves the attribute out altogether. The text goes in unescaped, so a
        // test must give one without markup characters.
        if (!course.published.isEmpty())
            xml += " published=\"" + course.published.toUtf8() + "\"";
        xml += "/>";
    }
    return xml + "</" + root + ">";
}

QString decoded64(const QString &text)
{
    // A field absent from the form arrives as empty text and decodes to an empty string, so
    // callers need no check of their own.
    return QString::fromUtf8(QByteArray::fromBase64(text.toLatin1()));
}

} // namespace

// ---- Moodle and Sakai ---------------------------------------------------------------

FakeRestPlugin::FakeRestPlugin(FakeLmsServer *server, Kind kind)
    : m_server(server), m_kind(kind),
      m_prefix(kind == Kind::Moodle ? "/blocks/tallyvox/rest.php/" : "/tallyvox/rest/")
{
    using Request = FakeLmsServer::Request;
    using Reply = FakeLmsServer::Reply;
    server->route(m_prefix + "authenticate", [this](const Request &request) {
        // Only this address tells a failed login the way each LMS does; the other handlers answer
        // a plain 403.
        return authorised(request) ? Reply::ok(okDocument()) : refused();
    });
    server->route(m_prefix + "courses", [this](const Request &request) {
        if (!authorised(request) || request.form().value("_method") != "get")
            return Reply::withStatus(403);
        return Reply::ok(courseListXml(courses, "courses"));
    });
    server->routePrefix(m_prefix + "students/", [this](const Request &request) {
        if (!authorised(request) || request.form().value("_method") != "get")
            return Reply::withStatus(403);
        // 9 is the length of "students/": on Sakai "/tallyvox/rest/students/12" gives "12".
        const QString course = QString::fromUtf8(request.path.mid(m_prefix.size() + 9));
        if (!rosters.contains(course))
            return Reply::withStatus(404, "<title>404 - File or directory not found.</title>");
        return Reply::ok(rosters.value(course));
    });
    // The count is shared by pointer because a lambda's captured copy is const, and copies of the
    // handler must go on from the same number. It runs over all courses and never starts again.
    auto chunk = std::make_shared<int>(0);
    server->routePrefix(m_prefix + "gradebook/", [this, chunk](const Request &request) {
        if (!authorised(request) || request.form().value("_method") != "post")
            return Reply::withStatus(403);
        // Document and course id are appended together, so the same index in both lists belongs to
        // one upload.
        uploadedDocuments << request.form().value("_xml");
        uploadedCourseIds << QString::fromUtf8(request.path.mid(m_prefix.size() + 10));
        // Each upload takes the next report and the last one repeats: with two reports, the third
        // upload gets the second again. With none set, an empty result is sent.
        const QByteArray report = uploadReports.isEmpty()
                                      ? QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?><result/>")
                                      : uploadReports.value(qMin(*chunk, uploadReports.size() - 1));
        ++*chunk;
        return Reply::ok(report);
    });
}

QByteArray FakeRestPlugin::okDocument()
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><ok/>";
}

QString FakeRestPlugin::uploadPath(const QString &courseId) const
{
    // Builds the address the gradebook handler takes apart, so the two must change together.
    return QString::fromUtf8(m_prefix) + QStringLiteral("gradebook/") + courseId;
}

bool FakeRestPlugin::authorised(const FakeLmsServer::Request &request) const
{
    const QMap<QString, QString> form = request.form();
    if (form.value("_login") != account.username)
        return false;
    // Without a key only the account's own password counts, and only while no admin key is set;
    // once one is, a password login is refused.
    if (!form.contains("_key"))
        return account.adminKey.isEmpty() && form.value("_password") == account.password;
    // "<sha1 hex of key:stamp>|<stamp>", signed within the last minute.
    const QStringList parts = form.value("_key").split('|');
    // value() gives empty text when the separator is missing, so a malformed key is turned down by
    // the size check below instead of reading past the list.
    const qint64 stamp = parts.value(1).toLongLong();
    const QByteArray expected = QCryptographicHash::hash(
        (account.adminKey + ':' + parts.value(1)).toUtf8(), QCryptographicHash::Sha1).toHex();
    // The digest must be lower-case hex, as toHex() writes it. A stamp 59 seconds off passes and
    // 60 does not, in either direction. In this form "_password" carries the instructor key, not
    // the account's password.
    return parts.size() == 2 && parts.value(0).toLatin1() == expected
        && qAbs(QDateTime::currentSecsSinceEpoch() - stamp) < 60
        && form.value("_password") == account.instructorKey;
}

FakeLmsServer::Reply FakeRestPlugin::refused() const
{
    return m_kind == Kind::Moodle ? FakeLmsServer::Reply::withStatus(403, "tallyvox_service.php:289")
                                  : FakeLmsServer::Reply::withStatus(401);
}

// ---- Blackboard ---------------------------------------------------------------------

const QByteArray FakeBlackboardPlugin::kPrefix = "/webapps/nrv-tallyvox-bb_bb60/rest/";

QByteArray FakeBlackboardPlugin::errorDocument(const QByteArray &code)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><error><code>" + code + "</code></error>";
}

FakeBlackboardPlugin::FakeBlackboardPlugin(FakeLmsServer *server) : m_server(server)
{
    using Request = FakeLmsServer::Request;
    using Reply = FakeLmsServer::Reply;
    // Errors go out through this too, so a client learns of them from the decoded document and not
    // from the status.
    auto answer = [](const QByteArray &decodedReply) { return Reply::ok(encoded(decodedReply)); };
    auto verify = [this, answer](const Request &request) {
        const QByteArray error = credentialError(request.form());
        return answer(error.isEmpty() ? QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?><success/>")
                                      : errorDocument(error));
    };
    server->route(kPrefix + "getVerifyUser.jsp", verify);
    server->route(kPrefix + "getUser.jsp", verify);
    server->route(kPrefix + "getCourses.jsp", [this, answer](const Request &request) {
        const QByteArray error = credentialError(request.form());
        return answer(error.isEmpty() ? courseListXml(courses, "coursemembership") : errorDocument(error));
    });
    server->route(kPrefix + "getRoster.jsp", [this, answer](const Request &request) {
        const QMap<QString, QString> form = request.form();
        const QByteArray error = credentialError(form);
        if (!error.isEmpty())
            return answer(errorDocument(error));
        const QString course = decoded64(form.value("courseId"));
        // The course is looked up only after the credentials hold, so a wrong login never shows
        // whether a course exists.
        return answer(rosters.contains(course) ? rosters.value(course) : errorDocument("UnrecognizedCourseId"));
    });
    auto chunk = std::make_shared<int>(0);
    server->route(kPrefix + "putGrades.jsp", [this, answer, chunk](const Request &request) {
        const QMap<QString, QString> form = request.form();
        const QByteArray error = credentialError(form);
        if (!error.isEmpty())
            return answer(errorDocument(error));
        // The grades arrive here in Base64, whereas the Moodle and Sakai handler takes its "_xml"
        // field as plain text.
        uploadedDocuments << decoded64(form.value("xml"));
        const QByteArray report = uploadReports.isEmpty()
                                      ? QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?><result/>")
                                      : uploadReports.value(qMin(*chunk, uploadReports.size() - 1));
        ++*chunk;
        return answer(report);
    });
}

// Returns an empty array when the credentials hold, otherwise the code for errorDocument(). The
// first mismatch decides, in the order user name, key, password, so a request with both key and
// password wrong reports the key.
QByteArray FakeBlackboardPlugin::credentialError(const QMap<QString, QString> &form) const
{
    if (decoded64(form.value("username")) != account.username)
        return "UnrecognizedUsername";
    if (form.contains("key")) {
        // The digest covers the admin key alone, with no time stamp, so unlike in authorised() the
        // same value stays valid.
        const QByteArray hash =
            QCryptographicHash::hash(account.adminKey.toUtf8(), QCryptographicHash::Sha1).toHex();
        // With no admin key set, any key sent is refused, even the digest of empty text.
        if (account.adminKey.isEmpty() || form.value("key").toLatin1() != hash)
            return "UnrecognizedKey";
        return decoded64(form.value("password")) == account.instructorKey ? QByteArray() : "UnrecognizedPassword";
    }
    // Once an admin key is set, a request without one is refused before its password is looked at,
    // so even the right password gets this code.
    if (!account.adminKey.isEmpty())
        return "SSOINUSE";
    return decoded64(form.value("password")) == account.password ? QByteArray() : "UnrecognizedPassword";
}
