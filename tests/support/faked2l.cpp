/*
 * Answers Valence and web service requests from the public fields a test fills, and keeps what the
 * requests change. The constructor hangs two handlers on the server: valence() for paths under
 * /d2l/api/ and service() for the web service address. valence() checks the clock, then the
 * signatures, then any failure set for the path; only then does it serve a read or carry out a
 * write. Grade items and values written this way land in the fields the reads use, so a later GET
 * shows them.
 */
#include "support/faked2l.h"

#include "support/fakelmswebservice.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDomDocument>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>

const QByteArray FakeD2L::kServicePath = "/ws/lmsservice.asmx";

namespace {

FakeLmsServer::Reply jsonReply(const QJsonValue &value, int status = 200)
{
    // A value that is neither array nor object becomes an empty object here, so the body is "{}".
    const QByteArray body = value.isArray() ? QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact)
                                            : QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact);
    FakeLmsServer::Reply reply = FakeLmsServer::Reply::withStatus(status, body);
    reply.contentType = "application/json; charset=utf-8";
    return reply;
}

} // namespace

FakeD2L::FakeD2L(FakeLmsServer *server, const QString &appId, const QString &appKey)
    : m_server(server), m_appId(appId), m_appKey(appKey)
{
    // Both handlers hold the bare this pointer, so the fake must stay alive, and at the same
    // address, for as long as the server can still call them.
    server->routePrefix("/d2l/api/", [this](const FakeLmsServer::Request &request) { return valence(request); });
    server->route(kServicePath, [this](const FakeLmsServer::Request &request) { return service(request); });
}

QString FakeD2L::serviceUrl() const
{
    // mid(1) drops the leading slash of the path, so the join relies on baseUrl() ending in one.
    return m_server->baseUrl() + QString::fromLatin1(kServicePath.mid(1));
}

QList<FakeD2L::Write> FakeD2L::gradeValuePuts() const
{
    QList<Write> puts;
    for (const Write &write : writes) {
        // Chosen by path alone: grade item addresses end in "/grades/" or "/grades/<id>" and never
        // contain "/values/". Puts answered 400 for a bad body are included.
        if (write.path.contains("/values/"))
            puts << write;
    }
    return puts;
}

// RFC 2104 over SHA-256 with a 64-byte block, written out.
QByteArray FakeD2L::hmacSha256(const QByteArray &key, const QByteArray &message)
{
    // A key longer than the block is replaced by its digest: 70 bytes become 32, then zeros fill
    // up to 64. A key of exactly 64 bytes is used as it is.
    QByteArray block = key.size() > 64 ? QCryptographicHash::hash(key, QCryptographicHash::Sha256) : key;
    block = block.leftJustified(64, '\0');
    QByteArray inner(64, '\0');
    QByteArray outer(64, '\0');
    for (int i = 0; i < 64; ++i) {
        inner[i] = char(block.at(i) ^ 0x36);
        outer[i] = char(block.at(i) ^ 0x5c);
    }
    // The inner digest enters the outer hash as its 32 raw bytes; hex text here would give another
    // signature.
    return QCryptographicHash::hash(outer + QCryptographicHash::hash(inner + message, QCryptographicHash::Sha256),
                                    QCryptographicHash::Sha256);
}

QString FakeD2L::signature(const QString &key, const QString &base)
{
    // The URL-safe alphabet without padding lets the signature stand in a query unescaped: 32
    // digest bytes give 43 characters.
    return QString::fromLatin1(
        hmacSha256(key.toUtf8(), base.toUtf8()).toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

bool FakeD2L::signedCorrectly(const FakeLmsServer::Request &request) const
{
    const QString time = request.queryItem(QStringLiteral("x_t"));
    if (time.isEmpty())
        return false;
    // x_t enters the base as the text that arrived, not as a parsed number, so even a leading zero
    // counts. A base reads like "GET&/d2l/api/lp/1.0/enrollments/myenrollments/&1700000000".
    const QString base = QString::fromLatin1(request.method) + QLatin1Char('&') + QString::fromUtf8(request.path)
                         + QLatin1Char('&') + time;
    // One base is signed twice: x_c with the application's key, x_d with the user's. Either one
    // wrong refuses the request, as does an id that is not the expected one.
    return request.queryItem(QStringLiteral("x_a")) == m_appId && request.queryItem(QStringLiteral("x_b")) == userId
        && request.queryItem(QStringLiteral("x_c")) == signature(m_appKey, base)
        && request.queryItem(QStringLiteral("x_d")) == signature(userKey, base);
}

qint64 FakeD2L::serverTime() const
{
    return QDateTime::currentSecsSinceEpoch() + clockOffset;
}

FakeLmsServer::Reply FakeD2L::valence(const FakeLmsServer::Request &request)
{
    if (request.hasHeader("Authorization"))
        ++authorizationHeaders;
    const QString stamp = request.queryItem(QStringLiteral("x_t"));
    // Text that is no number parses as 0, which gives a huge age and so counts as a timestamp
    // refusal.
    const qint64 age = serverTime() - stamp.toLongLong();
    // With clockOffset 400, a request stamped by this computer's clock has age 400 and is refused;
    // exactly 300 either way still passes. A missing stamp skips this check and falls to
    // signedCorrectly(), so it counts as a signature refusal. Checking the clock first means a
    // client with a wrong clock gets the server's time to correct itself by.
    if (!stamp.isEmpty() && (age < -300 || age > 300)) {
        ++timestampRefusals;
        FakeLmsServer::Reply refused =
            FakeLmsServer::Reply::withStatus(403, "Timestamp out of range\r\n" + QByteArray::number(serverTime()));
        refused.contentType = "text/plain";
        return refused;
    }
    if (!signedCorrectly(request)) {
        ++signatureRefusals;
        return jsonReply(QJsonObject{{"Errors", "Invalid token"}}, 403);
    }
    // Requests refused above are not counted. The key is the path without query or method, so all
    // pages of a list share one count. With from = 2 the first request succeeds and the second and
    // later ones fail; a write failed here never reaches writes.
    const int seen = ++m_seen[request.path];
    if (failing.contains(request.path) && seen >= failing.value(request.path).from)
        return jsonReply(QJsonObject{{"Errors", "failed"}}, failing.value(request.path).status);

    const QString path = QString::fromUtf8(request.path);
    QRegularExpressionMatch m;
    if (request.method == "GET") {
        if (path == QLatin1String("/d2l/api/lp/1.0/enrollments/myenrollments/")) {
            const QString bookmark = request.queryItem(QStringLiteral("Bookmark"));
            // "b:2" gives 2, the index of the page's first enrolment; no bookmark starts at 0.
            const int from = bookmark.isEmpty() ? 0 : bookmark.mid(2).toInt();
            if (!bookmark.isEmpty() && !bookmark.startsWith(QLatin1String("b:")))
                return jsonReply(QJsonObject{{"Errors", "bad bookmark"}}, 400);
            QJsonArray items;
            for (int i = from; i < qMin(enrolments.size(), from + pageSize); ++i)
                items.append(enrolments.at(i));
            // Five enrolments at two a page give "b:2", then "b:4"; the page from 4 has 4 + 2 = 6,
            // not below 5, so it ends the list with an empty bookmark.
            const bool more = from + pageSize < enrolments.size();
            return jsonReply(QJsonObject{
                {"PagingInfo", QJsonObject{{"Bookmark", more ? QStringLiteral("b:%1").arg(from + pageSize) : QString()},
                                           {"HasMoreItems", more}}},
                {"Items", items}});
        }
        m = QRegularExpression(QStringLiteral("^/d2l/api/le/1\\.0/([^/]+)/classlist/$")).match(path);
        if (m.hasMatch()) {
            QJsonArray entries;
            // An org unit without a class list is answered with an empty array, not 404.
            for (const QJsonObject &entry : classlists.value(m.captured(1)))
                entries.append(entry);
            return jsonReply(entries);
        }
        m = QRegularExpression(QStringLiteral("^/d2l/api/le/1\\.0/([^/]+)/grades/$")).match(path);
        if (m.hasMatch()) {
            QJsonArray items;
            for (const QJsonObject &item : qAsConst(gradeItems))
                items.append(item);
            return jsonReply(items);
        }
        m = QRegularExpression(QStringLiteral("^/d2l/api/le/1\\.0/([^/]+)/grades/values/([^/]+)/$")).match(path);
        if (m.hasMatch()) {
            QJsonArray values;
            // The map is keyed by grade item first, so one user's values are gathered by walking
            // all items. Items without a value for the user are left out, and the order is that of
            // the ids as text: "1000" comes before "900".
            for (auto it = gradeValues.constBegin(); it != gradeValues.constEnd(); ++it) {
                if (it.value().contains(m.captured(2)))
                    values.append(QJsonObject{{"GradeObjectIdentifier", it.key()},
                                              {"PointsNumerator", it.value().value(m.captured(2))}});
            }
            return jsonReply(values);
        }
        return jsonReply(QJsonObject(), 404);
    }

    Write write{request.method, request.path, request.header("Content-Type"), request.body, {}, false};
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(request.body, &error);
    // A JSON array parses without error but is no grade body, so it counts as invalid and json
    // stays empty.
    write.validJson = error.error == QJsonParseError::NoError && document.isObject();
    write.json = document.object();
    // As an LMS set to refuse grades below zero answers: 400 with its
    // reason; nothing is written.
    if (refuseNegativeGrades && request.method == "PUT" && request.path.contains("/values/")
        && write.json.value("PointsNumerator").toDouble() < 0) {
        ++negativeRefusals;
        return jsonReply(QJsonObject{{"Errors", QJsonArray{QJsonObject{
                                                   {"Message", "PointsNumerator may not be negative"}}}}},
                         400);
    }
    // Recorded before the body check, so a test can look at malformed writes too. Refused negative
    // grades have already returned and are found only in negativeRefusals.
    writes << write;
    if (!write.validJson || !write.contentType.startsWith("application/json"))
        return jsonReply(QJsonObject{{"Errors", "bad body"}}, 400);

    if (request.method == "POST"
        && QRegularExpression(QStringLiteral("^/d2l/api/le/1\\.0/[^/]+/grades/$")).match(path).hasMatch()) {
        QJsonObject created = write.json;
        // Replaces any Id the client sent. The first item created gets 900 unless a test sets
        // another start.
        created.insert("Id", nextGradeItemId++);
        gradeItems << created;
        return jsonReply(created);
    }
    m = QRegularExpression(QStringLiteral("^/d2l/api/le/1\\.0/[^/]+/grades/(\\d+)$")).match(path);
    if (request.method == "PUT" && m.hasMatch()) {
        for (QJsonObject &item : gradeItems) {
            // Ids are compared through toInt(), so items a test lays in gradeItems need a numeric
            // Id; one given as a string reads as 0.
            if (QString::number(item.value("Id").toInt()) == m.captured(1)) {
                const int id = item.value("Id").toInt();
                // The body replaces the whole item: fields the client leaves out are lost, and
                // only the Id is carried over.
                item = write.json;
                item.insert("Id", id);
                return jsonReply(item);
            }
        }
        return jsonReply(QJsonObject(), 404);
    }
    m = QRegularExpression(QStringLiteral("^/d2l/api/le/1\\.0/[^/]+/grades/(\\d+)/values/([^/]+)$")).match(path);
    if (request.method == "PUT" && m.hasMatch()) {
        // Creates the entry for a grade item on its first value, without looking whether
        // gradeItems holds that id. A repeated PUT overwrites the points.
        gradeValues[m.captured(1)].insert(m.captured(2), write.json.value("PointsNumerator").toDouble());
        return FakeLmsServer::Reply::withStatus(200);
    }
    return jsonReply(QJsonObject(), 404);
}

FakeLmsServer::Reply FakeD2L::service(const FakeLmsServer::Request &request)
{
    if (serviceStatus != 200)
        return FakeLmsServer::Reply::withStatus(serviceStatus, "<error/>");
    QDomDocument document;
    if (!document.setContent(request.body)
        || request.queryItem(QStringLiteral("op")) != QLatin1String("getEnrolmentForStudents"))
        return FakeLmsServer::Reply::withStatus(400, "<error/>");
    QString xml;
    const FakeLmsServer::Reply reply = FakeLmsWebService::enrolmentAnswer(document, clickers, &xml);
    // Appended whatever the reply is, so there is one entry for each request that got past the two
    // checks above.
    enrolmentDocuments << xml;
    return reply;
}
