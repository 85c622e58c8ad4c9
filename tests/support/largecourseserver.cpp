/*
 * Answers each HTTP request of a made-up course by computing the reply from student and item
 * numbers. The thread's listener gives each accepted socket a LargeCourseConnection, which cuts
 * whole requests out of its buffer, passes method and target to answer() and writes the result.
 * When answer() also hands over a piece source, pour() sends that to its end before the next
 * request is looked at. The per-score counts in m_writes are shared with the calling thread under
 * m_mutex; port, failure flag and totals are atomics. begin() must have returned true before
 * baseUrl() or connector() is used, as the port is unknown until then.
 */
#include "support/largecourseserver.h"

#include "lms/canvasintegrator.h"
#include "lms/d2lintegrator.h"

#include <QMutexLocker>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrl>
#include <QUrlQuery>

#include <functional>
#include <memory>

namespace {

// Ids are a base plus the 1-based item number: item 3 is Canvas assignment 1003 and Desire2Learn
// item 2003. answer() subtracts the base again to count a write.
constexpr int kCanvasAssignmentBase = 1000;
constexpr int kD2LItemBase = 2000;
constexpr int kPerPage = 100;

// extraHeaders must end each of its lines with CRLF, because the blank line is added straight
// after it.
QByteArray response(const QByteArray &body, const QByteArray &extraHeaders = QByteArray(), int status = 200)
{
    return "HTTP/1.1 " + QByteArray::number(status) + (status == 200 ? " OK" : " Not Found")
           + "\r\nContent-Type: application/json\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\n"
           + extraHeaders + "\r\n" + body;
}

// A Canvas submission as Canvas lists it, most of its fields unused here.
QByteArray canvasSubmission(int assignment, int student)
{
    const QByteArray a = QByteArray::number(assignment);
    const QByteArray s = QByteArray::number(student);
    // The id is widened first, as an int would overflow from assignment 21475 on. Assignment 1001
    // and student 7 give 100100007.
    return "{\"id\":" + QByteArray::number(qint64(assignment) * 100000 + student) + ",\"body\":null,\"url\":null,"
           "\"grade\":\"1\",\"score\":1.0,\"submitted_at\":\"2026-09-14T18:22:05Z\",\"assignment_id\":" + a
           + ",\"user_id\":\"S" + s + "\",\"submission_type\":\"online_quiz\",\"workflow_state\":\"graded\","
           "\"grade_matches_current_submission\":true,\"graded_at\":\"2026-09-15T08:00:00Z\",\"grader_id\":4411,"
           "\"attempt\":1,\"cached_due_date\":\"2026-09-15T05:59:59Z\",\"excused\":false,\"late_policy_status\":null,"
           "\"points_deducted\":null,\"grading_period_id\":null,\"cached_quiz_lti\":false,\"extra_attempts\":null,\"posted_at\":"
           "\"2026-09-15T08:00:00Z\",\"late\":false,\"missing\":false,\"seconds_late\":0,\"entered_grade\":\"1\","
           "\"entered_score\":1.0,\"preview_url\":\"https://canvas.example.edu/courses/77/assignments/" + a
           + "/submissions/" + s + "?preview=1&version=1\"}";
}

// A Desire2Learn grade value as the LMS sends it.
QByteArray d2lGradeValue(int item)
{
    const QByteArray n = QByteArray::number(item);
    return "{\"DisplayedGrade\":\"1 / 10\",\"GradeObjectIdentifier\":\"" + n + "\",\"GradeObjectName\":"
           "\"Lecture " + QByteArray::number(item - kD2LItemBase) + "_Total\",\"GradeObjectType\":1,"
           "\"GradeObjectTypeName\":\"Numeric\",\"Comments\":{\"Text\":\"\",\"Html\":\"\"},\"PrivateComments\":"
           "{\"Text\":\"\",\"Html\":\"\"},\"LastModified\":\"2026-09-15T08:00:00.000Z\",\"LastModifiedBy\":4411,"
           "\"ReleasedDate\":null,\"PointsNumerator\":1,\"PointsDenominator\":10,\"WeightedDenominator\":null,"
           "\"WeightedNumerator\":null}";
}

} // namespace

// One accepted connection: requests in turn, each answered whole, a long
// body a piece at a time as the socket takes it.
class LargeCourseConnection : public QObject
{
public:
    LargeCourseConnection(QTcpSocket *socket, LargeCourseServer *server)
        : QObject(socket), m_socket(socket), m_server(server)
    {
        connect(socket, &QIODevice::readyRead, this, [this] { read(); });
        connect(socket, &QIODevice::bytesWritten, this, [this] { pour(); });
        // The connection is the socket's child, so deleting the socket also drops the buffer and
        // an unfinished body.
        connect(socket, &QAbstractSocket::disconnected, socket, &QObject::deleteLater);
    }

private:
    // pour() checks this before each piece, so the queue can pass it by one piece at most.
    static constexpr qint64 kQueuedBytes = 1024 * 1024;

    // Writes the pieces of a long body while little is queued; once it is
    // all written, reads the requests that came meanwhile.
    void pour()
    {
        // bytesWritten also fires for short answers, which have no pieces.
        if (!m_rest)
            return;
        while (m_socket->bytesToWrite() < kQueuedBytes) {
            const QByteArray piece = m_rest();
            if (piece.isEmpty()) {
                // Cleared before read(), whose loop runs only while no body is under way.
                m_rest = nullptr;
                read();
                return;
            }
            m_socket->write(piece);
        }
    }

    void read()
    {
        // Bytes are taken in even during a long body; they wait in the buffer until pour() calls
        // read() again.
        m_buffer += m_socket->readAll();
        while (!m_rest) {
            const int end = m_buffer.indexOf("\r\n\r\n");
            if (end < 0)
                return;
            // Stays 0 for a request without the header, such as a plain GET.
            int length = 0;
            const QList<QByteArray> lines = m_buffer.left(end).split('\n');
            for (const QByteArray &line : lines) {
                if (line.toLower().startsWith("content-length:"))
                    length = line.mid(15).trimmed().toInt();
            }
            // The request's body is waited for and then dropped unread; left in the buffer, it
            // would be taken for the next request's start.
            if (m_buffer.size() < end + 4 + length)
                return;
            const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
            // Removed before pour(), which can call read() again and would otherwise find the same
            // request a second time.
            m_buffer.remove(0, end + 4 + length);
            ++m_server->m_requests;
            // answer() returns the headers and the body's beginning, so this write has to precede
            // the pieces.
            m_socket->write(m_server->answer(first.value(0), first.value(1), &m_rest));
            pour();
        }
    }

    QTcpSocket *m_socket;
    LargeCourseServer *m_server;
    QByteArray m_buffer;
    LargeCourseServer::BodyPieces m_rest;
};

// One counter a score, student by student: with 3 items, student 2's item 3 is at index 1 * 3 + 2
// = 5.
LargeCourseServer::LargeCourseServer(int students, int items)
    : m_students(students), m_items(items), m_writes(students * items, 0)
{
}

LargeCourseServer::~LargeCourseServer()
{
    // quit() ends exec() in run(); wait() is needed because a QThread must not be destroyed while
    // it runs.
    quit();
    wait();
}

bool LargeCourseServer::begin()
{
    start();
    // run() sets either the port or the failure flag, and a bound port is never 0.
    while (m_port == 0 && !m_failed)
        QThread::msleep(5);
    return !m_failed;
}

QString LargeCourseServer::baseUrl() const
{
    return QStringLiteral("http://127.0.0.1:%1/").arg(int(m_port));
}

// The connector keeps the address as text only, so the server has to outlive the requests made
// through it.
std::unique_ptr<LMSIntegrator> LargeCourseServer::connector(bool canvas) const
{
    std::unique_ptr<LMSIntegrator> made;
    if (canvas) {
        made.reset(new CanvasIntegrator);
        made->m_accessToken = QStringLiteral("7~Tok3n");
    } else {
        made.reset(new D2LIntegrator);
        made->m_d2lUserId = QStringLiteral("3917");
        made->m_d2lUserKey = QStringLiteral("uK-9xq_Lm3Zt7Rw2");
    }
    made->m_lmsUrl = baseUrl();
    return made;
}

int LargeCourseServer::writesOf(int student, int item) const
{
    QMutexLocker lock(&m_mutex);
    return m_writes.value((student - 1) * m_items + item - 1);
}

void LargeCourseServer::noteWrite(int student, int item)
{
    // Checked before indexing: with 3 items, student 1 and item 4 would land on index 3, the cell
    // of student 2's item 1.
    if (student < 1 || student > m_students || item < 1 || item > m_items)
        return;
    QMutexLocker lock(&m_mutex);
    quint8 &count = m_writes[(student - 1) * m_items + item - 1];
    // Stops at 255 instead of wrapping to 0; the total below still rises.
    if (count < 255)
        ++count;
    ++m_totalWrites;
}

void LargeCourseServer::run()
{
    // Made inside run() so that the listener and its sockets belong to this thread and its event
    // loop.
    QTcpServer listener;
    QObject::connect(&listener, &QTcpServer::newConnection, &listener, [this, &listener] {
        while (QTcpSocket *socket = listener.nextPendingConnection())
            new LargeCourseConnection(socket, this);
    });
    if (!listener.listen(QHostAddress::LocalHost, 0)) {
        m_failed = true;
        return;
    }
    // Set only after listening has succeeded, as it releases the caller waiting in begin().
    m_port = listener.serverPort();
    exec();
}

QByteArray LargeCourseServer::answer(const QByteArray &method, const QByteArray &target, BodyPieces *rest)
{
    const int query = target.indexOf('?');
    const QByteArray path = query < 0 ? target : target.left(query);
    static const QRegularExpression canvasScore(
        QStringLiteral("^/api/v1/courses/77/assignments/(\\d+)/submissions/S(\\d+)$"));
    static const QRegularExpression d2lValues(QStringLiteral("^/d2l/api/le/1\\.0/77/grades/values/S(\\d+)/$"));
    static const QRegularExpression d2lScore(QStringLiteral("^/d2l/api/le/1\\.0/77/grades/(\\d+)/values/S(\\d+)$"));
    const QString text = QString::fromUtf8(path);
    // The course's list of grade items, one object an item k.
    auto itemList = [this](const std::function<QByteArray(const QByteArray &)> &item) {
        QByteArray body = "[";
        for (int k = 1; k <= m_items; ++k)
            body += (k > 1 ? "," : "") + item(QByteArray::number(k));
        return response(body + "]");
    };
    if (method == "GET" && path == "/api/v1/courses/77/assignments") {
        return itemList([](const QByteArray &k) {
            return "{\"id\":" + QByteArray::number(kCanvasAssignmentBase + k.toInt()) + ",\"name\":\"Lecture " + k
                   + "_Total\",\"points_possible\":10.0,\"published\":true,\"grading_type\":\"points\"}";
        });
    }
    if (method == "GET" && path == "/api/v1/courses/77/students/submissions")
        return canvasSubmissions(target);
    QRegularExpressionMatch match = canvasScore.match(text);
    if (method == "PUT" && match.hasMatch()) {
        // A PUT for assignment 1003 and S7 counts as item 3 of student 7. Digits too large for an
        // int become 0, which noteWrite() ignores.
        const int assignment = match.captured(1).toInt();
        noteWrite(match.captured(2).toInt(), assignment - kCanvasAssignmentBase);
        return response("{\"assignment_id\":" + QByteArray::number(assignment) + ",\"user_id\":\"S"
                        + match.captured(2).toUtf8() + "\",\"score\":2.0,\"workflow_state\":\"graded\"}");
    }
    if (method == "GET" && path == "/d2l/api/le/1.0/77/grades/") {
        return itemList([](const QByteArray &k) {
            return "{\"Id\":" + QByteArray::number(kD2LItemBase + k.toInt()) + ",\"Name\":\"Lecture " + k
                   + "_Total\",\"MaxPoints\":10,\"GradeType\":\"Numeric\",\"ShortName\":\"\",\"CategoryId\":0}";
        });
    }
    if (method == "GET" && (match = d2lValues.match(text)).hasMatch())
        return d2lGradeValues(match.captured(1).toInt(), rest);
    if (method == "PUT" && (match = d2lScore.match(text)).hasMatch()) {
        noteWrite(match.captured(2).toInt(), match.captured(1).toInt() - kD2LItemBase);
        return response(QByteArray());
    }
    return response("{}", QByteArray(), 404);
}

QByteArray LargeCourseServer::canvasSubmissions(const QByteArray &target)
{
    const QUrlQuery query(QUrl(QString::fromUtf8(target)).query());
    QList<int> assignments;
    // Decoded, so that percent-encoded brackets in the name match too; the name may occur once for
    // each assignment.
    for (const auto &item : query.queryItems(QUrl::FullyDecoded)) {
        if (item.first == QLatin1String("assignment_ids[]"))
            assignments << item.second.toInt();
    }
    if (assignments.isEmpty()) {
        for (int k = 1; k <= m_items; ++k)
            assignments << kCanvasAssignmentBase + k;
    }
    // A missing or unreadable page number converts to 0 and so means page 1.
    const int page = qMax(1, query.queryItemValue(QStringLiteral("page")).toInt());
    const qint64 total = qint64(assignments.size()) * m_students;
    QByteArray body = "[";
    // The list runs assignment by assignment. With 250 students, page 3 holds entries 200 to 299:
    // entry 249 is the first assignment's S250, entry 250 the second's S1. A page past the end is
    // an empty array.
    for (qint64 i = qint64(page - 1) * kPerPage; i < qMin<qint64>(total, qint64(page) * kPerPage); ++i) {
        if (body.size() > 1)
            body += ',';
        body += canvasSubmission(assignments.at(int(i / m_students)), int(i % m_students) + 1);
    }
    body += ']';
    m_pageBytes += body.size();
    QByteArray link;
    // With 200 entries, page 2 gets no link, as 200 < 200 is false. Otherwise the query is kept
    // except for its page, so the next page has the same assignments.
    if (qint64(page) * kPerPage < total) {
        QUrlQuery next(query);
        next.removeAllQueryItems(QStringLiteral("page"));
        next.addQueryItem(QStringLiteral("page"), QString::number(page + 1));
        link = "Link: <" + baseUrl().toUtf8() + "api/v1/courses/77/students/submissions?"
               + next.toString(QUrl::FullyEncoded).toUtf8() + ">; rel=\"next\"\r\n";
    }
    return response(body, link);
}

QByteArray LargeCourseServer::d2lGradeValues(int student, BodyPieces *rest)
{
    Q_UNUSED(student)
    QByteArray body = "[";
    for (int k = 1; k <= m_items; ++k)
        body += (k > 1 ? "," : "") + d2lGradeValue(kD2LItemBase + k);
    // Without extra values the answer is complete here and rest stays unset.
    if (m_extraBytes <= 0) {
        body += ']';
        m_pageBytes += body.size();
        return response(body);
    }
    // Values of a grade item the course's list does not hold, made as they go out.
    const QByteArray other = d2lGradeValue(kD2LItemBase - 1);
    QByteArray head;
    QByteArray tail;
    qint64 fill = 0; // bytes of comment text, or values
    if (m_extraOneValue) {
        head = ",{\"GradeObjectIdentifier\":\"" + QByteArray::number(kD2LItemBase - 1)
               + "\",\"GradeObjectName\":\"Notes\",\"PointsNumerator\":1,\"PointsDenominator\":10,"
                 "\"Comments\":{\"Text\":\"";
        tail = "\",\"Html\":\"\"}}]";
        // Head and tail count towards the extra bytes; if they alone exceed them, the comment is
        // empty.
        fill = qMax<qint64>(0, m_extraBytes - head.size() - tail.size());
    } else {
        tail = "]";
        // Each value costs one more byte for its comma, and at least one value is sent.
        fill = qMax<qint64>(1, m_extraBytes / (other.size() + 1));
    }
    // Must equal what body, head and pieces add up to, or the client would misplace the end of
    // this answer on a kept connection.
    const qint64 length =
        body.size() + head.size() + tail.size() + (m_extraOneValue ? fill : fill * (other.size() + 1));
    m_pageBytes += length;
    const bool oneValue = m_extraOneValue;
    // Held by pointer because the lambda cannot change its own captures, and copies of it must
    // share one progress.
    auto left = std::make_shared<qint64>(fill);
    // Separate from the count, since a fill of 0 still has the tail to send.
    auto ended = std::make_shared<bool>(false);
    *rest = [oneValue, other, tail, left, ended]() -> QByteArray {
        if (*ended)
            return QByteArray();
        QByteArray piece;
        if (oneValue) {
            const qint64 n = qMin<qint64>(*left, 256 * 1024);
            piece = QByteArray(int(n), 'a');
            *left -= n;
        } else {
            // 600 values go out as a piece of 512 and one of 88 with the tail.
            for (int i = 0; i < 512 && *left > 0; ++i, --*left)
                piece += ',' + other;
        }
        if (*left == 0) {
            piece += tail;
            *ended = true;
        }
        return piece;
    };
    // Written by hand, as response() would give the length of this first part alone. The JSON
    // breaks off here and the pieces complete it.
    return "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: " + QByteArray::number(length)
           + "\r\n\r\n" + body + head;
}
