/*
 * Plays a Canvas server and an LMS web service on a test HTTP server, from data the test sets and
 * the client's writes change. canvas() checks the token, answers reads, and takes writes through
 * the scripted refusals and dropped connections before it logs and applies them. A write whose
 * connection was dropped is carried out later by the same canvas(), with m_committingLate set so
 * that it is not dropped again. Later reads show what was stored, which lets a client find out
 * whether an unanswered write arrived.
 */
#include "support/fakecanvas.h"

#include "support/fakelmswebservice.h"

#include <QDateTime>
#include <QDomDocument>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLocale>
#include <QRegularExpression>
#include <QUrl>
#include <QSet>
#include <QTimer>
#include <QUrlQuery>

#include <utility>

const QByteArray FakeCanvas::kServicePath = "/ws/lmsservice.asmx";

namespace {

QByteArray json(const QJsonValue &value)
{
    // A JSON document holds an array or an object at its top, so any other value comes out as
    // "{}".
    return value.isArray() ? QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact)
                           : QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact);
}

FakeLmsServer::Reply jsonReply(const QByteArray &body, int status = 200)
{
    // The C locale keeps day and month names English, as an HTTP date needs, whatever the
    // machine's language. For requests under /api/v1/ the constructor's handler replaces this date
    // with the scripted one.
    FakeLmsServer::Reply reply = FakeLmsServer::Reply::withStatus(status, body);
    reply.contentType = "application/json; charset=utf-8";
    // As every origin server with a clock: the time of the answer.
    reply.headers << qMakePair(QByteArray("Date"),
                               QLocale::c()
                                   .toString(QDateTime::currentDateTimeUtc(), QStringLiteral("ddd, dd MMM yyyy HH:mm:ss"))
                                   .toLatin1()
                                   + " GMT");
    return reply;
}

// Canvas's ids are JSON numbers; a made-up id that is no number (tests'
// "S5") stays as given.
QJsonValue idValue(const QString &text)
{
    // The conversion also fails for a number beyond 64 bits, which then stays text.
    bool number = false;
    const qint64 value = text.toLongLong(&number);
    return number ? QJsonValue(value) : QJsonValue(text);
}

// Opaque page bookmarks, as Canvas hands them out.
QString bookmark(int page)
{
    // Page 2 gives 2 * 7 + 3 = 17, and so "bookmark:MTc=".
    return QStringLiteral("bookmark:") + QString::fromLatin1(QByteArray::number(page * 7 + 3).toBase64());
}

// Undoes bookmark(): 17 gives (17 - 3) / 7 = 2. No value means the first page. A plain "2" gives
// -1 and an unreadable bookmark 0, both of which paged() refuses, so a client has to follow the
// links rather than count pages.
int pageOf(const QString &value)
{
    if (value.isEmpty())
        return 1;
    if (!value.startsWith(QLatin1String("bookmark:")))
        return -1;
    return (QByteArray::fromBase64(value.mid(9).toLatin1()).toInt() - 3) / 7;
}

} // namespace

FakeCanvas::FakeCanvas(FakeLmsServer *server) : m_server(server)
{
    // The recorded arrival and commit times count from this moment.
    m_clock.start();
    // The handlers hold this pointer, so the object must live as long as the server may still call
    // them.
    server->routePrefix("/api/v1/", [this](const FakeLmsServer::Request &request) {
        FakeLmsServer::Reply reply = canvas(request);
        // The Date is the server's clock's, or none.
        for (int i = reply.headers.size() - 1; i >= 0; --i) {
            // Going from the end, a removal moves only entries already looked at.
            if (reply.headers.at(i).first == "Date")
                reply.headers.removeAt(i);
        }
        // dateAheadSecs moves the header alone, clockOffsetSecs also the comments' times: with 60
        // and 5, comments are dated 60 seconds ahead of the real clock and the header 65.
        if (sendsDate)
            reply.headers << qMakePair(QByteArray("Date"),
                                       QLocale::c()
                                               .toString(now().addSecs(dateAheadSecs),
                                                         QStringLiteral("ddd, dd MMM yyyy HH:mm:ss"))
                                               .toLatin1()
                                           + " GMT");
        return reply;
    });
    server->route(kServicePath, [this](const FakeLmsServer::Request &request) { return service(request); });
}

QDateTime FakeCanvas::now() const
{
    return QDateTime::currentDateTimeUtc().addSecs(clockOffsetSecs);
}

QString FakeCanvas::serviceUrl() const
{
    // The path's first slash is cut because the base URL brings its own at the end.
    return m_server->baseUrl() + QString::fromLatin1(kServicePath.mid(1));
}

QList<FakeCanvas::Write> FakeCanvas::scorePuts() const
{
    QList<Write> puts;
    for (const Write &write : writes) {
        // Score writes are told from assignment writes by this part of the path.
        if (write.path.contains("/submissions/"))
            puts << write;
    }
    return puts;
}

QMap<QByteArray, int> FakeCanvas::scorePutCounts() const
{
    QMap<QByteArray, int> counts;
    // The path names both assignment and student, so each key is one student's score for one
    // assignment.
    for (const Write &write : scorePuts())
        ++counts[write.path];
    return counts;
}

QStringList FakeCanvas::scoresStoredTwice() const
{
    QStringList twice;
    const QMap<QByteArray, int> counts = scorePutCounts();
    for (auto it = counts.constBegin(); it != counts.constEnd(); ++it) {
        // Each key comes from at least one write, so anything but 1 means a repeat. A score that
        // was not written at all does not show up here.
        if (it.value() != 1)
            twice << QString::fromUtf8(it.key()) + QStringLiteral(" stored %1 times").arg(it.value());
    }
    return twice;
}

void FakeCanvas::checkLeak(const FakeLmsServer::Request &request)
{
    // The token is looked for as it is and percent-encoded, since in an address "a/b" would read
    // "a%2Fb". The parameter name access_token counts whatever its value, and one call adds at
    // most one leak.
    const QByteArray raw = token.toUtf8();
    const QByteArray encoded = QUrl::toPercentEncoding(token);
    for (const QByteArray &text : {request.target, request.body}) {
        if (text.contains(raw) || text.contains(encoded) || text.contains("access_token")) {
            ++tokenLeaks;
            return;
        }
    }
}

FakeLmsServer::Reply FakeCanvas::paged(const FakeLmsServer::Request &request, const QList<QJsonObject> &items)
{
    const QString perPageText = request.queryItem(QStringLiteral("per_page"));
    // Without per_page a page holds 10 items. Text that is no number reads as 0 and is raised to
    // 1; a larger wish than maxPerPage is cut to it.
    const int perPage = perPageText.isEmpty() ? 10 : qBound(1, perPageText.toInt(), maxPerPage);
    const int page = pageOf(request.queryItem(QStringLiteral("page")));
    // Rounds up: 25 items at 10 a page make 34 / 10 = 3 pages. An empty list still has one page,
    // so the first request gets an empty array and not an error.
    const int pages = qMax(1, int((items.size() + perPage - 1) / perPage));
    if (page < 1 || page > pages)
        return jsonReply("{\"errors\":[{\"message\":\"bad page\"}]}", 400);
    // Holds the page to fail and the status to fail it with. The default page 0 matches none, as
    // pages start at 1.
    const auto failing = failingPage.value(request.path, qMakePair(0, 0));
    if (failing.first == page)
        return jsonReply("{\"errors\":[{\"message\":\"failed\"}]}", failing.second);
    QJsonArray array;
    for (int i = (page - 1) * perPage; i < qMin(items.size(), page * perPage); ++i)
        array.append(items.at(i));
    FakeLmsServer::Reply reply = jsonReply(json(array));

    auto link = [&](int target, const char *rel) {
        // Starts from the request's own query, so filters and per_page carry over to the linked
        // page and only the bookmark changes.
        QUrlQuery query(QString::fromUtf8(request.query));
        query.removeAllQueryItems(QStringLiteral("page"));
        query.addQueryItem(QStringLiteral("page"), bookmark(target));
        const QString path = QString::fromUtf8(request.path);
        // For /api/v1/courses/5/assignments the three forms are the full address, the path from
        // the root, and just "assignments", which the client must resolve against the address it
        // asked for.
        const QString address = linkForm == LinkForm::Absolute ? m_server->baseUrl() + path.mid(1)
                                : linkForm == LinkForm::FromRoot ? path
                                                                 : path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
        return QStringLiteral("<%1?%2>; rel=\"%3\"")
            .arg(address, query.toString(QUrl::FullyEncoded), QLatin1String(rel));
    };
    QStringList links{link(page, "current")};
    // The last page has no "next", which is how a client knows to stop.
    if (page < pages)
        links << link(page + 1, "next");
    links << link(1, "first");
    reply.headers << qMakePair(QByteArray("Link"), links.join(QLatin1Char(',')).toUtf8());
    return reply;
}

void FakeCanvas::carryOut(const FakeLmsServer::Request &request)
{
    // While this is set, canvas() skips the score refusals and the closing, which the request went
    // through on arrival. It has to be cleared again, or later requests would skip them too.
    m_committingLate = true;
    lateCommitMs.insert(request.path, m_clock.elapsed());
    // The reply is dropped: the client's connection was closed long before.
    canvas(request);
    m_committingLate = false;
}

void FakeCanvas::carryOutHeld()
{
    // The list is emptied before the first request runs, so each held write is carried out once,
    // in order of arrival.
    const QList<FakeLmsServer::Request> held = std::exchange(m_held, {});
    for (const FakeLmsServer::Request &request : held)
        carryOut(request);
}

// Reads are all answered in the first block. Other methods go on to the write steps, whose order
// matters: score refusals, closing, throttling, logging in writes, then the change itself. A
// request stopped at one step leaves no trace in those after it.
FakeLmsServer::Reply FakeCanvas::canvas(const FakeLmsServer::Request &request)
{
    checkLeak(request);
    // Comes after the leak check, so a request with a wrong token is still searched for leaks.
    if (request.header("Authorization") != "Bearer " + token.toUtf8()) {
        ++tokenRefusals;
        return jsonReply("{\"errors\":[{\"message\":\"Invalid access token.\"}]}", 401);
    }
    const QString path = QString::fromUtf8(request.path);
    QRegularExpressionMatch m;
    if (request.method == "GET") {
        if (path == QLatin1String("/api/v1/courses"))
            return paged(request, courses);
        if (path == QLatin1String("/api/v1/users/self/profile"))
            return jsonReply(json(profile));
        m = QRegularExpression(QStringLiteral("^/api/v1/courses/([^/]+)/enrollments$")).match(path);
        // An unknown course has no enrolments and gets one empty page, not a 404.
        if (m.hasMatch())
            return paged(request, enrolments.value(m.captured(1)));
        m = QRegularExpression(QStringLiteral("^/api/v1/courses/([^/]+)/assignments$")).match(path);
        if (m.hasMatch()) {
            assignmentReadsMs << m_clock.elapsed();
            return paged(request, assignments);
        }
        // One submission; its comments only when asked for.
        m = QRegularExpression(QStringLiteral("^/api/v1/courses/[^/]+/assignments/(\\d+)/submissions/([^/]+)$"))
                .match(path);
        if (m.hasMatch()) {
            // Counted for each path. With 2, the remainders run 0, 1, 2: two reads are closed and
            // the third answered, then the same again.
            if (closedReadsBeforeAnswer > 0
                && m_submissionReadsArrived[request.path]++ % (closedReadsBeforeAnswer + 1) < closedReadsBeforeAnswer)
                return FakeLmsServer::Reply::of(closing);
            // Decoded before the comparison, since a client may send the brackets as %5B%5D.
            const bool withComments =
                QByteArray::fromPercentEncoding(request.query).split('&').contains("include[]=submission_comments");
            if (withComments)
                submissionReadsMs[request.path] << m_clock.elapsed();
            // The same key a stored score uses below, so what a PUT wrote wins over the test's
            // submissions list, which is consulted only when nothing is held.
            QJsonObject submission = heldSubmissions.value(m.captured(1) + '/' + m.captured(2));
            if (submission.isEmpty()) {
                // Canvas holds a submission for every student, ungraded ones with no score.
                submission = QJsonObject{{"assignment_id", idValue(m.captured(1))},
                                         {"user_id", idValue(m.captured(2))},
                                         {"score", QJsonValue()},
                                         {"submission_comments", QJsonArray()}};
                for (const QJsonObject &known : qAsConst(submissions)) {
                    if (known.value("assignment_id").toVariant().toString() == m.captured(1)
                        && known.value("user_id").toVariant().toString() == m.captured(2))
                        submission.insert("score", known.value("score"));
                }
            }
            if (!withComments)
                submission.remove("submission_comments");
            // An error status replaces the submission, and a stall replaces either. The read has
            // been timed above in all these cases.
            FakeLmsServer::Reply reply = submissionReadStatus != 0
                                             ? jsonReply("{\"errors\":[{\"message\":\"An error occurred.\"}]}",
                                                         submissionReadStatus)
                                             : jsonReply(json(submission));
            reply.interim = submissionReadInterim;
            return submissionReadStalls ? FakeLmsServer::Reply::of(FakeLmsServer::Reply::Stall) : reply;
        }
        m = QRegularExpression(QStringLiteral("^/api/v1/courses/([^/]+)/students/submissions$")).match(path);
        if (m.hasMatch()) {
            const QList<QByteArray> items = QByteArray::fromPercentEncoding(request.query).split('&');
            if (!items.contains("student_ids[]=all"))
                return jsonReply("{\"errors\":[{\"message\":\"student_ids required\"}]}", 400);
            // As Canvas: only the assignments asked for, when any are.
            QSet<QString> wanted;
            for (const QByteArray &item : items) {
                // 17 is the length of "assignment_ids[]=", so what remains is the id.
                if (item.startsWith("assignment_ids[]="))
                    wanted.insert(QString::fromUtf8(item.mid(17)));
            }
            if (wanted.isEmpty())
                return paged(request, submissions);
            QList<QJsonObject> chosen;
            for (const QJsonObject &submission : qAsConst(submissions)) {
                // A number held as a double goes through a whole number, so that its text is plain
                // digits like those in the query.
                const QVariant id = submission.value(QStringLiteral("assignment_id")).toVariant();
                if (wanted.contains(id.type() == QVariant::Double ? QString::number(qint64(id.toDouble()))
                                                                  : id.toString()))
                    chosen << submission;
            }
            return paged(request, chosen);
        }
        return jsonReply("{}", 404);
    }

    static const QRegularExpression scorePut(
        QStringLiteral("^/api/v1/courses/[^/]+/assignments/(\\d+)/submissions/([^/]+)$"));
    // Matched for PUT alone; for other methods the empty match makes every score step below pass
    // them by.
    const QRegularExpressionMatch score = request.method == "PUT" ? scorePut.match(path) : QRegularExpressionMatch();
    if (score.hasMatch() && !m_committingLate) {
        ++m_scorePutsArrived;
        scorePutArrivalsMs[request.path] << m_clock.elapsed();
        // Refused puts count as arrivals too: with rateLimitFromPut 3 and rateLimitedPuts 2, the
        // third and fourth are refused and the fifth goes through.
        if (rateLimitFromPut > 0 && m_scorePutsArrived >= rateLimitFromPut
            && rateLimitRefusals < rateLimitedPuts) {
            ++rateLimitRefusals;
            FakeLmsServer::Reply refused = jsonReply("(403 Forbidden) Rate Limit Exceeded", 403);
            refused.contentType = "text/plain";
            refused.headers << qMakePair(QByteArray("X-Rate-Limit-Remaining"), QByteArray("0"));
            return refused;
        }
        // As an LMS set to refuse grades below zero answers: 400 with its
        // reason; nothing is written.
        if (refuseNegativeGrades
            && QLocale::c().toDouble(request.form().value(QStringLiteral("submission[posted_grade]"))) < 0) {
            // A grade of "-0.5" ends up here, while text that is no number reads as 0 and passes.
            ++negativeRefusals;
            return jsonReply("{\"errors\":{\"posted_grade\":[{\"attribute\":\"posted_grade\","
                             "\"message\":\"must be greater than or equal to 0\"}]}}",
                             400);
        }
        // From this arrival on, puts get an HTML page with a success status and nothing is stored,
        // so the status alone does not tell a client that its score was taken.
        if (pageFromScorePut > 0 && m_scorePutsArrived >= pageFromScorePut) {
            FakeLmsServer::Reply reply = FakeLmsServer::Reply::ok(page);
            reply.contentType = "text/html; charset=utf-8";
            return reply;
        }
    }
    const bool create =
        request.method == "POST"
        && QRegularExpression(QStringLiteral("^/api/v1/courses/[^/]+/assignments$")).match(path).hasMatch();
    // With closeEveryPut 3, the third, sixth and ninth puts to get this far are closed. Puts
    // refused above are not in this count, unlike in m_scorePutsArrived.
    if (!m_committingLate
        && ((score.hasMatch() && closeEveryPut > 0 && ++m_scorePutsSeen % closeEveryPut == 0)
            || (create && closedCreates > 0))) {
        if (create)
            --closedCreates;
        closedUnanswered << request.path;
        closedArrivedMs.insert(request.path, m_clock.elapsed());
        // Zero or more carries the write out after that many milliseconds; a negative lag keeps it
        // until carryOutHeld(). The request is copied into the timer because the reference ends
        // with this call, and the server as context cancels the timer if it goes first.
        if (commitLagMs >= 0)
            QTimer::singleShot(commitLagMs, m_server, [this, request] { carryOut(request); });
        else
            m_held << request;
        return FakeLmsServer::Reply::of(closing);
    }
    if (create) {
        // Throttled creates are timed as well; closed ones have returned already and are found in
        // closedArrivedMs.
        if (!m_committingLate)
            createArrivalsNs << m_clock.nsecsElapsed();
        // A throttled create uses up one refusal and is not logged in writes. Status 403 gets the
        // plain rate limit text and header, any other status a JSON error, and Retry-After is
        // added when set.
        if (throttledCreates > 0) {
            --throttledCreates;
            FakeLmsServer::Reply refused = jsonReply(throttleStatus == 403 ? "(403 Forbidden) Rate Limit Exceeded"
                                                                           : "{\"errors\":[{\"message\":\"slow down\"}]}",
                                                     throttleStatus);
            if (throttleStatus == 403)
                refused.headers << qMakePair(QByteArray("X-Rate-Limit-Remaining"), QByteArray("0"));
            if (!retryAfter.isEmpty())
                refused.headers << qMakePair(QByteArray("Retry-After"), retryAfter);
            return refused;
        }
    }
    // Logged only past the refusals above, so a closed write shows up here once it is carried out.
    // The two error answers further down come later, so those requests are logged all the same.
    writes << Write{request.method, request.path, request.form()};
    const QMap<QString, QString> form = request.form();
    if (create) {
        // Missing points read as 0, and only the exact text "true" publishes. The new entry joins
        // the list that the assignments read returns.
        QJsonObject created{{"id", nextAssignmentId++},
                            {"name", form.value("assignment[name]")},
                            {"points_possible", form.value("assignment[points_possible]").toDouble()},
                            {"published", form.value("assignment[published]") == QLatin1String("true")}};
        assignments << created;
        FakeLmsServer::Reply reply = jsonReply(json(created), 201);
        if (interimBeforeCreates)
            reply.interim = scorePutInterim;
        return reply;
    }
    m = QRegularExpression(QStringLiteral("^/api/v1/courses/[^/]+/assignments/(\\d+)$")).match(path);
    if (request.method == "PUT" && m.hasMatch()) {
        for (QJsonObject &assignment : assignments) {
            if (QString::number(qint64(assignment.value("id").toDouble())) == m.captured(1)) {
                // All three fields come from the form, so one left out of the request turns empty,
                // 0 or false.
                assignment.insert("name", form.value("assignment[name]"));
                assignment.insert("points_possible", form.value("assignment[points_possible]").toDouble());
                assignment.insert("published", form.value("assignment[published]") == QLatin1String("true"));
                return jsonReply(json(assignment));
            }
        }
        return jsonReply("{}", 404);
    }
    // Counted, not rebuilt from every write: a large run stays linear.
    if (score.hasMatch()) {
        // Fails a single put, counted from 1 over those that get this far, and leaves the held
        // submission unchanged.
        if (++m_scorePutsWritten == failingScorePut)
            return jsonReply("{\"errors\":[{\"message\":\"boom\"}]}", 500);
        const double posted = QLocale::c().toDouble(form.value("submission[posted_grade]"));
        // Taken by reference, which adds an empty entry for a first score. The comments are read
        // out before the entry is rebuilt, so a second put replaces the score but adds to the
        // comments.
        QJsonObject &held = heldSubmissions[score.captured(1) + '/' + score.captured(2)];
        QJsonArray comments = held.value("submission_comments").toArray();
        const QString comment = form.value("comment[text_comment]");
        if (!comment.isEmpty())
            comments.append(QJsonObject{
                {"id", ++m_lastCommentId},
                {"comment", comment},
                {"created_at", now().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ssZ"))}});
        held = QJsonObject{{"assignment_id", idValue(score.captured(1))},
                           {"user_id", idValue(score.captured(2))},
                           {"score", posted},
                           {"submission_comments", comments}};
        // The answer leaves the comments out; a client that wants them must read the submission.
        FakeLmsServer::Reply stored = jsonReply(json(QJsonObject{{"assignment_id", idValue(score.captured(1))},
                                                                 {"user_id", idValue(score.captured(2))},
                                                                 {"score", posted}}));
        // Counted like failingScorePut, so 1 in the set puts the interim answer before the first
        // put's reply.
        if (interimBeforeStoredPuts.contains(m_scorePutsWritten))
            stored.interim = scorePutInterim;
        return stored;
    }
    return jsonReply("{}", 404);
}

FakeLmsServer::Reply FakeCanvas::service(const FakeLmsServer::Request &request)
{
    checkLeak(request);
    // checkLeak() looks at address and body only, so the header, where Canvas itself expects the
    // token, is searched here separately.
    if (request.header("Authorization").contains(token.toUtf8()))
        ++tokenLeaks;
    // The scripted status comes before any parsing, so even a malformed request gets it.
    if (serviceStatus != 200)
        return FakeLmsServer::Reply::withStatus(serviceStatus, "<error/>");
    QDomDocument document;
    if (!document.setContent(request.body))
        return FakeLmsServer::Reply::withStatus(400, "<error/>");
    const QString op = request.queryItem(QStringLiteral("op"));
    if (op == QLatin1String("getEnrolmentForStudents")) {
        QString xml;
        const FakeLmsServer::Reply reply = FakeLmsWebService::enrolmentAnswer(document, clickers, &xml);
        // Kept so that a test can look at the very XML the client was given.
        enrolmentDocuments << xml;
        return reply;
    }
    if (op == QLatin1String("getInstructorKey")) {
        // User name and address arrive in Base64, and the key goes back in Base64 too.
        const QString username =
            QString::fromUtf8(QByteArray::fromBase64(FakeLmsWebService::elementText(document, "pVarUsername").toLatin1()));
        const QString url = QString::fromUtf8(QByteArray::fromBase64(FakeLmsWebService::elementText(document, "pVarURL").toLatin1()));
        keyUsernames << username;
        // The key is given only for this server's own base URL, compared character by character.
        // Another address or an unknown user gets an empty key in an answer with status 200, and
        // the user name is recorded either way.
        const QString key = url == m_server->baseUrl() ? instructorKeys.value(username) : QString();
        return FakeLmsServer::Reply::ok(FakeLmsWebService::envelope(op, QString::fromLatin1(key.toUtf8().toBase64())));
    }
    return FakeLmsServer::Reply::withStatus(400, "<error/>");
}
