#include "lms/canvasintegrator.h"
#include "lms/d2lintegrator.h"
#include "lms/httpcommunication.h"
#include "lms/lmsconfig.h"
#include "recordingconnector.h"
#include "support/hostileserver.h"
#include "support/peakmemory.h"
#include "support/tempworkingfolder.h"
#include "support/testsapart.h"
#include "support/testcertificates.h"
#include "support/trustedtestcertificates.h"
#include "uploadfixture.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QtTest>

#include <atomic>
#include <memory>

namespace {

constexpr qint64 kMiB = 1024 * 1024;
// What the whole test process may reach: the cap is 64 MiB.
constexpr qint64 kPeakLimitBytes = 400 * 1000 * 1000;

// An enrolment as Canvas sends it, with the fields the roster does not use.
QByteArray enrolmentItem(int index)
{
    const QByteArray n = QByteArray::number(100000 + index);
    return "{\"id\":" + n + ",\"user_id\":" + n + ",\"course_id\":77,\"type\":\"StudentEnrollment\","
           "\"created_at\":\"2026-08-24T15:02:11Z\",\"updated_at\":\"2026-09-01T08:12:45Z\","
           "\"associated_user_id\":null,\"start_at\":null,\"end_at\":null,\"course_section_id\":312,"
           "\"root_account_id\":1,\"limit_privileges_to_course_section\":false,\"enrollment_state\":\"active\","
           "\"role\":\"StudentEnrollment\",\"role_id\":3,\"last_activity_at\":\"2026-12-10T19:40:02Z\","
           "\"last_attended_at\":null,\"total_activity_time\":52311,\"sis_import_id\":null,"
           "\"grades\":{\"html_url\":\"https://canvas.example.edu/courses/77/grades/" + n + "\","
           "\"current_grade\":null,\"current_score\":87.5,\"final_grade\":null,\"final_score\":71.2,"
           "\"unposted_current_score\":87.5,\"unposted_final_score\":71.2},\"sis_account_id\":\"SCI\","
           "\"sis_course_id\":\"BIO-101-F26\",\"course_integration_id\":null,\"sis_section_id\":\"BIO-101-F26-A\","
           "\"section_integration_id\":null,\"sis_user_id\":\"S" + n + "\","
           "\"html_url\":\"https://canvas.example.edu/courses/77/users/" + n + "\","
           "\"user\":{\"id\":" + n + ",\"name\":\"Jane \\\"JD\\\" Doe\",\"created_at\":\"2025-07-30T10:00:00Z\","
           "\"sortable_name\":\"=Doe, Jane \\\"JD\\\"\",\"short_name\":\"Jane\",\"sis_user_id\":\"S" + n + "\","
           "\"integration_id\":null,\"sis_import_id\":4411,\"login_id\":\"JDoe" + n + "\","
           "\"sis_login_id\":\"JDoe" + n + "\"}}";
}

// One page of enrolments of about the given size, sent with its length and a
// link to the next page while there is one.
HostileServer::Reply rosterPage(const QString &base, int page, int pages, qint64 bytes)
{
    const QByteArray item = enrolmentItem(page * 1000);
    const qint64 items = qMax<qint64>(1, (bytes - 2) / (item.size() + 1));
    HostileServer::Reply reply;
    if (page < pages)
        reply.head += "Link: <" + base.toUtf8() + "/api/v1/courses/77/enrollments?page=" + QByteArray::number(page + 1)
                      + "&per_page=100>; rel=\"next\"\r\n";
    reply.contentLength = 2 + items * item.size() + (items - 1);
    // Every item has the same length: ids of as many digits.
    QByteArray run;
    for (int i = 0; i < 1000; ++i)
        run += enrolmentItem(page * 1000 + i) + ',';
    auto left = std::make_shared<qint64>(items);
    auto opened = std::make_shared<bool>(false);
    reply.next = [=]() -> QByteArray {
        if (!*opened) {
            *opened = true;
            return QByteArray("[");
        }
        if (*left == 0) {
            *left = -1;
            return QByteArray("]");
        }
        if (*left < 0)
            return QByteArray();
        const qint64 count = qMin<qint64>(*left, 1000);
        *left -= count;
        QByteArray piece = count == 1000 ? run : run.left(int(count * (item.size() + 1)));
        if (*left == 0)
            piece.chop(1);
        return piece;
    };
    return reply;
}

// A JSON array of about that many bytes of the items item(0), item(1), ...,
// sent chunked as fast as it is taken.
HostileServer::Reply jsonArray(qint64 bytes, const std::function<QByteArray(qint64)> &item)
{
    HostileServer::Reply reply;
    reply.chunked = true;
    auto sent = std::make_shared<qint64>(0);
    auto index = std::make_shared<qint64>(0);
    auto state = std::make_shared<int>(0);
    reply.next = [=]() -> QByteArray {
        if (*state == 2)
            return QByteArray();
        QByteArray piece = *state == 0 ? QByteArray("[") : QByteArray();
        *state = 1;
        while (piece.size() < 256 * 1024 && (*index == 0 || *sent + piece.size() < bytes)) {
            if (*index > 0)
                piece += ',';
            piece += item((*index)++);
        }
        *sent += piece.size();
        if (*sent >= bytes) {
            piece += ']';
            *state = 2;
        }
        return piece;
    };
    return reply;
}

// A Canvas assignment as Canvas lists it, most of its fields unused here.
QByteArray assignmentItem(qint64 index)
{
    const QByteArray n = QByteArray::number(700000 + index);
    return "{\"id\":" + n + ",\"name\":\"Week " + n + " reading quiz, part \\\"B\\\"\",\"description\":\"<p>Read "
           "chapter " + n + " and answer the questions before class. Bring your remote.</p>\",\"due_at\":"
           "\"2026-10-01T05:59:59Z\",\"unlock_at\":null,\"lock_at\":null,\"points_possible\":5.0,\"grading_type\":"
           "\"points\",\"assignment_group_id\":3310,\"grading_standard_id\":null,\"created_at\":"
           "\"2026-08-20T14:00:00Z\",\"updated_at\":\"2026-09-02T09:13:27Z\",\"peer_reviews\":false,"
           "\"automatic_peer_reviews\":false,\"position\":" + n + ",\"grade_group_students_individually\":false,"
           "\"anonymous_peer_reviews\":false,\"group_category_id\":null,\"post_to_sis\":false,\"moderated_grading\":"
           "false,\"omit_from_final_grade\":false,\"intra_group_peer_reviews\":false,\"anonymous_instructor_"
           "annotations\":false,\"anonymous_grading\":false,\"graders_anonymous_to_graders\":false,\"grader_count\":0,"
           "\"course_id\":77,\"html_url\":\"https://canvas.example.edu/courses/77/assignments/" + n + "\","
           "\"submissions_download_url\":\"https://canvas.example.edu/courses/77/assignments/" + n + "/submissions?"
           "zip=1\",\"has_submitted_submissions\":true,\"submission_types\":[\"online_quiz\"],\"published\":true,"
           "\"unpublishable\":false,\"only_visible_to_overrides\":false,\"locked_for_user\":false,"
           "\"muted\":false,\"workflow_state\":\"published\"}";
}

// A Canvas submission as Canvas lists it.
QByteArray submissionItem(qint64 index)
{
    const QByteArray n = QByteArray::number(900000 + index);
    return "{\"id\":" + n + ",\"body\":null,\"url\":null,\"grade\":\"3.5\",\"score\":3.5,\"submitted_at\":"
           "\"2026-09-14T18:22:05Z\",\"assignment_id\":" + QByteArray::number(700000 + index % 97) + ",\"user_id\":" + n
           + ",\"submission_type\":\"online_quiz\",\"workflow_state\":\"graded\",\"grade_matches_current_"
           "submission\":true,\"graded_at\":\"2026-09-15T08:00:00Z\",\"grader_id\":4411,\"attempt\":1,"
           "\"cached_due_date\":\"2026-09-15T05:59:59Z\",\"excused\":false,\"late_policy_status\":null,"
           "\"points_deducted\":null,\"grading_period_id\":null,\"extra_attempts\":null,\"posted_at\":"
           "\"2026-09-15T08:00:00Z\",\"late\":false,\"missing\":false,\"seconds_late\":0,\"entered_grade\":"
           "\"3.5\",\"entered_score\":3.5,\"preview_url\":\"https://canvas.example.edu/courses/77/assignments/"
           "700000/submissions/" + n + "?preview=1\"}";
}

// A Desire2Learn grade value as the LMS sends it.
QByteArray gradeValueItem(qint64 index)
{
    const QByteArray n = QByteArray::number(800000 + index);
    return "{\"DisplayedGrade\":\"3,5 / 10\",\"GradeObjectIdentifier\":\"" + n + "\",\"GradeObjectName\":"
           "\"Week " + n + ", \\\"lab\\\"\",\"GradeObjectType\":1,\"GradeObjectTypeName\":\"Numeric\","
           "\"Comments\":{\"Text\":\"Good work\",\"Html\":\"<p>Good work</p>\"},\"PrivateComments\":"
           "{\"Text\":\"\",\"Html\":\"\"},\"LastModified\":\"2026-09-15T08:00:00.000Z\",\"LastModifiedBy\":4411,"
           "\"ReleasedDate\":null,\"PointsNumerator\":3.5,\"PointsDenominator\":10,\"WeightedDenominator\":null,"
           "\"WeightedNumerator\":null}";
}

// Keeps the thread busy for busyMs, then lets it run for freeMs, and again.
class Stutter : public QObject
{
public:
    Stutter(int busyMs, int freeMs) : m_busyMs(busyMs), m_freeMs(freeMs) { QTimer::singleShot(m_freeMs, this, [this] { busy(); }); }

private:
    void busy()
    {
        QThread::msleep(ulong(m_busyMs));
        QTimer::singleShot(m_freeMs, this, [this] { busy(); });
    }
    int m_busyMs;
    int m_freeMs;
};

// A Canvas connector with a token, on the server.
// A sanitizer build reads a fast reply slowly: the cap, not the time, must
// still be what ends a hostile one.
std::unique_ptr<CanvasIntegrator> canvasOf(const HostileServer &server)
{
    std::unique_ptr<CanvasIntegrator> connector(new CanvasIntegrator);
    connector->m_lmsUrl = server.baseUrl() + QLatin1Char('/');
    connector->m_accessToken = QStringLiteral("Tok=en,1");
    return connector;
}

} // namespace

// Replies made to exhaust memory: refused at the cap, whatever their
// encoding and however fast they come, with the process well below a small
// multiple of the cap.
namespace {

// A plain-HTTP server on 127.0.0.1 whose answer never finishes its headers
// (one endless header line, or endless short ones), or whose framing lies,
// sent as fast as the client takes it, until the client goes or limit bytes
// went out.
class RawHeaderServer : public QObject
{
public:
    enum class Kind { OneLongLine, ManyLines, HugeChunk, LengthLie };

    RawHeaderServer(Kind kind, qint64 limit) : m_kind(kind), m_limit(limit)
    {
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *socket = m_server.nextPendingConnection()) {
                connect(socket, &QTcpSocket::readyRead, this, [this, socket] { start(socket); });
                connect(socket, &QTcpSocket::bytesWritten, this, [this, socket] { more(socket); });
                connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
        m_server.listen(QHostAddress::LocalHost);
    }
    QString url() const { return QStringLiteral("http://127.0.0.1:%1/big").arg(m_server.serverPort()); }
    qint64 sent = 0;

private:
    void start(QTcpSocket *socket)
    {
        socket->readAll();
        if (socket->property("started").toBool())
            return;
        socket->setProperty("started", true);
        switch (m_kind) {
        case Kind::OneLongLine:
            socket->write("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nX-Padding: ");
            break;
        case Kind::ManyLines:
            socket->write("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\n");
            break;
        case Kind::HugeChunk:
            // A chunk announced at 2^63 - 1 bytes, then sent at a gigabit
            // link's speed. Qt's plain-HTTP reader reads a chunk for as long
            // as the kernel holds bytes of it, so a sender on this computer
            // faster than any network (some 4 Gbit/s) outruns every reader
            // above it; over TLS or a proxy its socket is buffered and bounded.
            socket->write("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nTransfer-Encoding: chunked\r\n\r\n"
                          "7fffffffffffffff\r\n[");
            break;
        case Kind::LengthLie:
            // A length of 10 bytes, then far more.
            socket->write("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: 2\r\n\r\n[]");
            break;
        }
        more(socket);
    }
    void more(QTcpSocket *socket)
    {
        if (!socket->property("started").toBool())
            return;
        static const QByteArray line = QByteArray(1024 * 1024, 'a');
        static QByteArray lines;
        if (lines.isEmpty()) {
            while (lines.size() < 1024 * 1024)
                lines += "X-Filler: aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa\r\n";
        }
        static QByteArray items;
        if (items.isEmpty()) {
            while (items.size() < 1024 * 1024)
                items += "{\"id\":1,\"name\":\"Session 1_Total\"},";
        }
        if (m_kind == Kind::HugeChunk) {
            pace(socket, items);
            return;
        }
        while (socket->state() == QAbstractSocket::ConnectedState && socket->bytesToWrite() < 4 * 1024 * 1024
               && sent < m_limit) {
            const QByteArray &piece = m_kind == Kind::ManyLines ? lines : m_kind == Kind::OneLongLine ? line : items;
            socket->write(piece);
            sent += piece.size();
        }
    }

    // One piece each 8 ms once the last is taken: 125 MB/s at the most.
    void pace(QTcpSocket *socket, const QByteArray &piece)
    {
        if (socket->property("paced").toBool() || socket->bytesToWrite() > 0 || sent >= m_limit)
            return;
        socket->setProperty("paced", true);
        QTimer::singleShot(8, socket, [this, socket, piece] {
            socket->setProperty("paced", false);
            if (socket->state() != QAbstractSocket::ConnectedState)
                return;
            socket->write(piece);
            sent += piece.size();
        });
    }

    QTcpServer m_server;
    Kind m_kind;
    qint64 m_limit;
};

} // namespace

class TestHostileReplies : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void refusedAtTheCap_data();
    void refusedAtTheCap();
    void nearCapRosterPageReadInBoundedMemory();
    void compressedReplyWithinTheCapIsRead();
    void rosterPagesPastTheCapTogetherAreRead();
    void pageCutAtANulCountsEveryByte();
    void largeCanvasPagesReadInBoundedMemory_data();
    void largeCanvasPagesReadInBoundedMemory();
    void largeGradeValueBodiesReadInBoundedMemory_data();
    void largeGradeValueBodiesReadInBoundedMemory();
    void longGradeItemDescriptionReadInBoundedMemory();
    void scoreWriteAnswerIsOneSubmission();
    void endlessHeadersAndLyingFramingAreBounded_data();
    void endlessHeadersAndLyingFramingAreBounded();
    void oneHugeOrDeepItemInARosterPage_data();
    void oneHugeOrDeepItemInARosterPage();

private:
    QString coursePath() const { return m_folder->filePath(QStringLiteral("Classes/Bio")); }

    // The case's peak, said and kept for the highest of all cases.
    qint64 notePeak(bool peakReset);

    const TestCertificates *m_certificates = nullptr;
    TempWorkingFolder *m_folder = nullptr;
    qint64 m_highest = 0;
};

qint64 TestHostileReplies::notePeak(bool peakReset)
{
    const qint64 peak = peakResidentBytes();
    m_highest = qMax(m_highest, peak);
    const char *row = QTest::currentDataTag();
    qInfo("%s%speak resident memory %lld MiB%s", row ? row : "", row ? ": " : "", peak / kMiB,
          peakReset ? "" : " (since the test began)");
    return peak;
}

void TestHostileReplies::initTestCase()
{
    m_certificates = trustedTestCertificates();
}

void TestHostileReplies::init()
{
    if (!m_certificates)
        QSKIP("no test certificates (openssl missing)");
    m_folder = new TempWorkingFolder;
    QVERIFY(m_folder->isValid());
    QVERIFY(QDir(m_folder->path()).mkpath(QStringLiteral("Resources")));
    QVERIFY(QDir(m_folder->path()).mkpath(QStringLiteral("Classes/Bio/SessionData")));
    // The user's own time-out setting reaches every connection a connector
    // opens, its reads in parallel too: an instrumented build needs longer.
    const QByteArray timeOut = QByteArray::number(LMSConfig::kDefaultConnectionTimeOutSeconds * sanitizerSlowdown());
    QVERIFY(m_folder->write(QStringLiteral("Resources/Config.xml"),
                            "<Config ShowCourseID=\"False|\" authWebServiceURL_D2L=\"https://127.0.0.1:1/\" "
                            "LMS_ConnectionTimeOut=\"" + timeOut + "\"/>"));
}

void TestHostileReplies::cleanup()
{
    delete m_folder;
    m_folder = nullptr;
}

void TestHostileReplies::cleanupTestCase()
{
    qInfo("highest peak resident memory of a case: %lld MiB", m_highest / kMiB);
}

void TestHostileReplies::refusedAtTheCap_data()
{
    QTest::addColumn<QString>("hostile");
    QTest::addColumn<bool>("throughRoster");
    QTest::addColumn<bool>("plain");
    QTest::newRow("gzip bomb, 3 MB to 3 GiB, roster") << "bomb" << true << false;
    QTest::newRow("gzip bomb, 3 MB to 3 GiB, get") << "bomb" << false << false;
    QTest::newRow("endless fast chunked reply, roster") << "endless" << true << false;
    QTest::newRow("300 MB chunked reply, get") << "300 MB" << false << false;
    QTest::newRow("a roster page of 70 MiB") << "pages" << true << false;
    QTest::newRow("a chunk of 2^63 - 1 bytes, get") << "huge chunk" << false << false;
    // Plain HTTP outpaces TLS on this loopback by far.
    QTest::newRow("gzip bomb, plain HTTP get") << "bomb" << false << true;
    QTest::newRow("300 MB chunked reply, plain HTTP get") << "300 MB" << false << true;
}

void TestHostileReplies::refusedAtTheCap()
{
    QFETCH(QString, hostile);
    QFETCH(bool, throughRoster);
    QFETCH(bool, plain);
    HostileServer server(plain ? QString() : m_certificates->serverCert(), m_certificates->serverKey());
    const QByteArray path = throughRoster ? "/api/v1/courses/77/enrollments" : "/big";
    if (hostile == "bomb") {
        const HostileServer::Reply bomb = HostileServer::gzipBomb(3072);
        QVERIFY(bomb.contentLength < 4 * 1000 * 1000);
        server.setRoute(path, [](const QByteArray &) { return HostileServer::gzipBomb(3072); });
    } else if (hostile == "endless") {
        server.setRoute(path, [](const QByteArray &) { return HostileServer::chunkedJson(-1); });
    } else if (hostile == "huge chunk") {
        // One chunk announced past any cap, its bytes as fast as taken.
        server.setRoute(path, [](const QByteArray &) {
            HostileServer::Reply reply = HostileServer::chunkedJson(-1);
            reply.chunked = false;
            reply.head += "Transfer-Encoding: chunked\r\n";
            auto first = std::make_shared<bool>(true);
            const std::function<QByteArray()> items = reply.next;
            reply.next = [first, items]() -> QByteArray {
                if (!*first)
                    return items();
                *first = false;
                return "7fffffffffffffff\r\n" + items();
            };
            return reply;
        });
    } else if (hostile == "300 MB") {
        server.setRoute(path, [](const QByteArray &) { return HostileServer::chunkedJson(300 * 1000 * 1000); });
    } else {
        server.setRoute(path, [&server](const QByteArray &target) {
            const int page = QUrlQuery(QUrl(QString::fromUtf8(target)).query()).queryItemValue("page").toInt();
            return rosterPage(server.baseUrl(), qMax(page, 1), 1, 70 * kMiB);
        });
    }
    QVERIFY(server.begin());
    // The interface thread is busy at times (it draws, it lays out): a server
    // faster than it must not fill memory meanwhile.
    Stutter stutter(300, 300);
    const bool peakReset = resetPeakResident();
    const QString tooLarge =
        LMSIntegrator::ErrorMessage_ReplyTooLarge.arg(HttpCommunication::kMaxReplyBytes / kMiB);

    if (throughRoster) {
        const std::unique_ptr<CanvasIntegrator> connector = canvasOf(server);
        QCOMPARE(connector->downloadCourseRoster(coursePath(), QStringLiteral("77"), true), tooLarge);
        QCOMPARE(QDir(coursePath()).entryList(QDir::Files), QStringList());
    } else {
        HttpCommunication http;
        http.get(server.baseUrl() + QString::fromUtf8(path), QString(), QString());
        QCOMPARE(http.failure(), HttpCommunication::Failure::TooLarge);
        QVERIFY(http.responseBody().isEmpty());
        QCOMPARE(RecordingConnector::messageFor(http), tooLarge);
    }
    VERIFY_PEAK_BELOW(notePeak(peakReset), kPeakLimitBytes);
}

void TestHostileReplies::nearCapRosterPageReadInBoundedMemory()
{
    // One page just under the cap is a roster: kept as its students, not as
    // copies of the page.
    HostileServer server(m_certificates->serverCert(), m_certificates->serverKey());
    server.setRoute("/api/v1/courses/77/enrollments",
                    [&server](const QByteArray &) { return rosterPage(server.baseUrl(), 1, 1, qint64(57.5 * kMiB)); });
    QVERIFY(server.begin());
    const bool peakReset = resetPeakResident();
    const std::unique_ptr<CanvasIntegrator> connector = canvasOf(server);
    // The remotes' service is down: the roster is written all the same.
    QCOMPARE(connector->downloadCourseRoster(coursePath(), QStringLiteral("77"), true),
             CanvasIntegrator::ErrorMessage_RegistrationsFailed);
    QFile roster(coursePath() + QLatin1Char('/') + CanvasIntegrator::RosterFile_Name);
    QVERIFY(roster.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = roster.readAll().split('\n');
    const qint64 items = (qint64(57.5 * kMiB) - 2) / (enrolmentItem(1000).size() + 1);
    // Two header lines, 1000 distinct students, and the last empty line.
    QCOMPARE(lines.size(), 2 + 1000 + 1);
    QVERIFY(items > 40000);
    QVERIFY(lines.at(2).contains("\"=Doe, Jane \"\"JD\"\"\""));
    VERIFY_PEAK_BELOW(notePeak(peakReset), kPeakLimitBytes);
}

void TestHostileReplies::compressedReplyWithinTheCapIsRead()
{
    // A server that compresses though it was asked not to is still understood.
    QByteArray json = "[";
    for (int i = 0; i < 2000; ++i)
        json += enrolmentItem(i) + (i < 1999 ? "," : "]");
    const QByteArray body = HostileServer::gzipped(json);
    HostileServer server(m_certificates->serverCert(), m_certificates->serverKey());
    server.setRoute("/small", [body](const QByteArray &) {
        HostileServer::Reply reply = HostileServer::whole(body);
        reply.head += "Content-Encoding: gzip\r\n";
        return reply;
    });
    QVERIFY(server.begin());
    HttpCommunication http;
    QCOMPARE(http.get(server.baseUrl() + QStringLiteral("/small"), QString(), QString()), QStringLiteral("OK"));
    QCOMPARE(http.lastError(), QNetworkReply::NoError);
    QCOMPARE(http.responseBytes(), json);

    // The same bytes cut short are no reply.
    HostileServer cut(m_certificates->serverCert(), m_certificates->serverKey());
    cut.setRoute("/small", [body](const QByteArray &) {
        HostileServer::Reply reply = HostileServer::whole(body.left(body.size() / 2), false);
        reply.head += "Content-Encoding: gzip\r\n";
        return reply;
    });
    QVERIFY(cut.begin());
    http.get(cut.baseUrl() + QStringLiteral("/small"), QString(), QString());
    QVERIFY(http.lastError() != QNetworkReply::NoError);
    QVERIFY(http.responseBody().isEmpty());
}

void TestHostileReplies::rosterPagesPastTheCapTogetherAreRead()
{
    // Three pages of 30 MiB: more than the cap together, each below it. Each
    // is parsed as it arrives and let go, so the roster is read, and the
    // process holds its students, not its pages.
    HostileServer server{QString(), QString()};
    server.setRoute("/api/v1/courses/77/enrollments", [&server](const QByteArray &target) {
        const int page = QUrlQuery(QUrl(QString::fromUtf8(target)).query()).queryItemValue("page").toInt();
        return rosterPage(server.baseUrl(), qMax(page, 1), 3, 30 * kMiB);
    });
    QVERIFY(server.begin());
    const bool peakReset = resetPeakResident();
    const std::unique_ptr<CanvasIntegrator> connector = canvasOf(server);
    // The remotes' service is down: the roster is written all the same.
    QCOMPARE(connector->downloadCourseRoster(coursePath(), QStringLiteral("77"), true),
             CanvasIntegrator::ErrorMessage_RegistrationsFailed);
    QVERIFY(server.bodyBytesSent() > 80 * kMiB);
    QFile roster(coursePath() + QLatin1Char('/') + CanvasIntegrator::RosterFile_Name);
    QVERIFY(roster.open(QIODevice::ReadOnly));
    // Two header lines, 1000 distinct students a page, and the last empty line.
    QCOMPARE(roster.readAll().split('\n').size(), 2 + 3000 + 1);
    // As for a single reply at the cap: the network layer's buffers and the
    // server's queues in this process vary with the load.
    VERIFY_PEAK_BELOW(notePeak(peakReset), kPeakLimitBytes);
}

void TestHostileReplies::pageCutAtANulCountsEveryByte()
{
    // An empty list, a NUL, then 70 MiB: read as the list alone, yet every
    // byte of it was received, and the cap counts them all.
    const QByteArray body = HostileServer::gzipped(QByteArray("[]", 3)) + HostileServer::gzipBombBytes(70);
    HostileServer server(m_certificates->serverCert(), m_certificates->serverKey());
    std::atomic<int> pages{0};
    server.setRoute("/api/v1/courses/77/enrollments", [&pages, body](const QByteArray &) {
        ++pages;
        HostileServer::Reply reply = HostileServer::whole(body);
        reply.head += "Content-Encoding: gzip\r\n";
        return reply;
    });
    QVERIFY(server.begin());
    const std::unique_ptr<CanvasIntegrator> connector = canvasOf(server);
    QCOMPARE(connector->downloadCourseRoster(coursePath(), QStringLiteral("77"), true),
             LMSIntegrator::ErrorMessage_ReplyTooLarge.arg(HttpCommunication::kMaxReplyBytes / kMiB));
    QCOMPARE(pages.load(), 1);
    QCOMPARE(QDir(coursePath()).entryList(QDir::Files), QStringList());
}

void TestHostileReplies::largeCanvasPagesReadInBoundedMemory_data()
{
    QTest::addColumn<QString>("page");
    QTest::newRow("41 MB assignment page") << "assignments";
    QTest::newRow("42 MB submissions page") << "submissions";
    QTest::newRow("41 MB assignment page, whole upload") << "whole upload";
}

void TestHostileReplies::largeCanvasPagesReadInBoundedMemory()
{
    // One page far above what Canvas sends, under the cap: parsed once, a
    // part at a time as it arrives, keeping only the fields the upload
    // compares. The run ends on the issue the page holds (points in the LMS
    // above the session's, or a higher score of the student), or, with
    // nothing to ask about, uploads.
    QFETCH(QString, page);
    const bool assignments = page != "submissions";
    const bool whole = page == "whole upload";
    HostileServer server(m_certificates->serverCert(), m_certificates->serverKey());
    server.setRoute("/api/v1/courses/77/assignments", [assignments, whole](const QByteArray &) {
        if (!assignments)
            return jsonArray(1, [](qint64) {
                return QByteArray("{\"id\":41,\"name\":\"Session 1_Total\",\"points_possible\":10,\"published\":true}");
            });
        return jsonArray(41 * 1000 * 1000, [whole](qint64 i) {
            return i == 0 ? QByteArray("{\"id\":41,\"name\":\"Session 1_Total\",\"points_possible\":")
                                + (whole ? "10" : "50") + ",\"published\":true}"
                          : assignmentItem(i);
        });
    });
    server.setRoute("/api/v1/courses/77/students/submissions", [whole](const QByteArray &) {
        if (whole)
            return jsonArray(1, [](qint64) { return QByteArray("{\"assignment_id\":41,\"user_id\":\"S1\",\"score\":1}"); });
        return jsonArray(42 * 1000 * 1000, [](qint64 i) {
            return i == 0 ? QByteArray("{\"assignment_id\":41,\"user_id\":\"S1\",\"score\":100}") : submissionItem(i);
        });
    });
    std::atomic<int> writes{0};
    for (int student = 1; student <= 10; ++student) {
        const QByteArray id = "S" + QByteArray::number(student);
        server.setRoute("/api/v1/courses/77/assignments/41/submissions/" + id, [id, &writes](const QByteArray &) {
            ++writes;
            return HostileServer::whole("{\"assignment_id\":41,\"user_id\":\"" + id + "\"}");
        });
    }
    QVERIFY(server.begin());
    const bool peakReset = resetPeakResident();
    const std::unique_ptr<CanvasIntegrator> connector = canvasOf(server);
    QSignalSpy completed(connector.get(), &LMSIntegrator::on_completedGradesUpload);
    int row = 1;
    connector->uploadGrades(uploadScores(10, 1), uploadSessions(1), QStringLiteral("77"), row, 30, false);
    if (whole) {
        // Students 5 and 10 have no figure to send.
        QTRY_COMPARE_WITH_TIMEOUT(completed.size(), 1, 60000 * sanitizerSlowdown());
        QCOMPARE(completed.at(0).at(0).value<QList<QStringList>>(), QList<QStringList>());
        QCOMPARE(connector->scoreWritesAnswered(), 8);
        QCOMPARE(writes.load(), 8);
    } else {
        QCOMPARE(completed.size(), 1);
        const QList<QStringList> issues = completed.at(0).at(0).value<QList<QStringList>>();
        QCOMPARE(issues.size(), 1);
        QCOMPARE(issues.at(0).value(1), assignments ? LMSIntegrator::ErrorReporting_PointsPossible
                                                    : LMSIntegrator::ErrorReporting_ScoreLessThanExistingScore);
        QCOMPARE(issues.at(0).value(3), QStringLiteral("Session 1_Total"));
    }
    VERIFY_PEAK_BELOW(notePeak(peakReset), 250 * 1000 * 1000);
}

void TestHostileReplies::largeGradeValueBodiesReadInBoundedMemory_data()
{
    QTest::addColumn<qint64>("bodyBytes");
    QTest::addColumn<bool>("tooLarge");
    // Ten bodies of 46 MB, 8 at once: each under the cap, together far above.
    QTest::newRow("ten bodies of 46 MB") << qint64(46 * 1000 * 1000) << false;
    QTest::newRow("ten bodies of 70 MiB") << 70 * kMiB << true;
}

void TestHostileReplies::largeGradeValueBodiesReadInBoundedMemory()
{
    // Ten students' grade values far above what the LMS sends, read 8 at
    // once: each is parsed as it arrives and let go, so the process stays far
    // below the bodies' worth; one above the cap is refused. Plain HTTP: the
    // server's own queues (8 MB a connection) count in this process too.
    QFETCH(qint64, bodyBytes);
    QFETCH(bool, tooLarge);
    HostileServer server{QString(), QString()};
    server.setRoute("/d2l/api/le/1.0/77/grades/", [](const QByteArray &) {
        return jsonArray(1, [](qint64) {
            return QByteArray("{\"Id\":501,\"Name\":\"Session 1_Total\",\"MaxPoints\":10,\"GradeType\":\"Numeric\"}");
        });
    });
    std::atomic<int> reads{0};
    std::atomic<int> writes{0};
    for (int student = 1; student <= 10; ++student) {
        const QByteArray id = "S" + QByteArray::number(student);
        server.setRoute("/d2l/api/le/1.0/77/grades/values/" + id + '/', [&reads, bodyBytes](const QByteArray &) {
            ++reads;
            return jsonArray(bodyBytes, gradeValueItem);
        });
        server.setRoute("/d2l/api/le/1.0/77/grades/501/values/" + id, [&writes](const QByteArray &) {
            ++writes;
            HostileServer::Reply reply;
            reply.contentLength = 0;
            reply.next = [] { return QByteArray(); };
            return reply;
        });
    }
    QVERIFY(server.begin());
    const bool peakReset = resetPeakResident();
    std::unique_ptr<D2LIntegrator> connector(new D2LIntegrator);
    connector->m_lmsUrl = server.baseUrl() + QLatin1Char('/');
    connector->m_d2lUserId = QStringLiteral("3917");
    connector->m_d2lUserKey = QStringLiteral("uK-9xq_Lm3Zt7Rw2");
    QSignalSpy completed(connector.get(), &LMSIntegrator::on_completedGradesUpload);
    int row = 1;
    connector->uploadGrades(uploadScores(10, 1), uploadSessions(1), QStringLiteral("77"), row, 30, false);
    QTRY_COMPARE_WITH_TIMEOUT(completed.size(), 1, 120000 * sanitizerSlowdown());
    const QList<QStringList> issues = completed.at(0).at(0).value<QList<QStringList>>();
    if (tooLarge) {
        QCOMPARE(issues.size(), 1);
        QCOMPARE(issues.at(0).value(1),
                 D2LIntegrator::ErrorMessage_ServerError
                     + LMSIntegrator::ErrorMessage_ReplyTooLarge.arg(HttpCommunication::kMaxReplyBytes / kMiB));
        QVERIFY(reads.load() <= 10);
        QCOMPARE(writes.load(), 0);
    } else {
        // Students 5 and 10 have no figure to send.
        QCOMPARE(issues, QList<QStringList>());
        QCOMPARE(reads.load(), 10);
        QCOMPARE(writes.load(), 8);
    }
    // About 120 MiB on an idle machine, of which the server's queues take 64;
    // more under load, far below the 460 MB of the bodies.
    VERIFY_PEAK_BELOW(notePeak(peakReset), 300 * 1000 * 1000);
}

void TestHostileReplies::longGradeItemDescriptionReadInBoundedMemory()
{
    // A Desire2Learn grade item whose description runs to 40 MB (a syllabus
    // pasted in): the list is read a part at a time, the description never
    // held, and the upload goes on.
    HostileServer server{QString(), QString()};
    const qint64 descriptionBytes = 40 * 1000 * 1000;
    server.setRoute("/d2l/api/le/1.0/77/grades/", [descriptionBytes](const QByteArray &) {
        HostileServer::Reply reply;
        reply.chunked = true;
        auto sent = std::make_shared<qint64>(-1);
        reply.next = [=]() -> QByteArray {
            if (*sent < 0) {
                *sent = 0;
                return "[{\"Id\":501,\"Name\":\"Session 1_Total\",\"MaxPoints\":10,\"GradeType\":\"Numeric\","
                       "\"Description\":{\"Text\":\"";
            }
            if (*sent < descriptionBytes) {
                const int n = int(qMin<qint64>(256 * 1024, descriptionBytes - *sent));
                *sent += n;
                return QByteArray(n, 'x');
            }
            if (*sent == descriptionBytes) {
                ++*sent;
                return "\",\"Html\":\"\"}}]";
            }
            return QByteArray();
        };
        return reply;
    });
    std::atomic<int> writes{0};
    for (int student = 1; student <= 10; ++student) {
        const QByteArray id = "S" + QByteArray::number(student);
        server.setRoute("/d2l/api/le/1.0/77/grades/values/" + id + '/',
                        [](const QByteArray &) { return jsonArray(1, gradeValueItem); });
        server.setRoute("/d2l/api/le/1.0/77/grades/501/values/" + id, [&writes](const QByteArray &) {
            ++writes;
            HostileServer::Reply reply;
            reply.contentLength = 0;
            reply.next = [] { return QByteArray(); };
            return reply;
        });
    }
    QVERIFY(server.begin());
    const bool peakReset = resetPeakResident();
    std::unique_ptr<D2LIntegrator> connector(new D2LIntegrator);
    connector->m_lmsUrl = server.baseUrl() + QLatin1Char('/');
    connector->m_d2lUserId = QStringLiteral("3917");
    connector->m_d2lUserKey = QStringLiteral("uK-9xq_Lm3Zt7Rw2");
    QSignalSpy completed(connector.get(), &LMSIntegrator::on_completedGradesUpload);
    int row = 1;
    connector->uploadGrades(uploadScores(10, 1), uploadSessions(1), QStringLiteral("77"), row, 30, false);
    QTRY_COMPARE_WITH_TIMEOUT(completed.size(), 1, 60000 * sanitizerSlowdown());
    // Students 5 and 10 have no figure to send; the item was found, none made.
    QCOMPARE(completed.at(0).at(0).value<QList<QStringList>>(), QList<QStringList>());
    QCOMPARE(writes.load(), 8);
    // Read whole, the list took the process past 250 MB.
    VERIFY_PEAK_BELOW(notePeak(peakReset), 100 * 1000 * 1000);
}

void TestHostileReplies::scoreWriteAnswerIsOneSubmission()
{
    // A score write's answer is the one submission it wrote: 60 MB of small
    // objects is broken off at the write's own cap, not read and parsed whole.
    HostileServer server{QString(), QString()};
    const QByteArray path = "/api/v1/courses/77/assignments/41/submissions/S1";
    server.setRoute(path, [](const QByteArray &) { return HostileServer::chunkedJson(60 * 1000 * 1000); });
    QVERIFY(server.begin());
    const bool peakReset = resetPeakResident();
    RecordingConnector connector;
    HttpCommunication &http = connector.http();
    // As the Canvas connector sends its score writes.
    http.setNextMaxReplyBytes(HttpCommunication::kMaxScoreWriteReplyBytes);
    http.put(server.baseUrl() + QString::fromUtf8(path), QStringLiteral("Tok=en,1"),
             {{"submission[posted_grade]", "7.5"}, {"comment[text_comment]", "polling scores"}}, QString(), &connector,
             QString());
    QTRY_COMPARE_WITH_TIMEOUT(connector.errors.size(), 1, 30000 * sanitizerSlowdown());
    QCOMPARE(http.failure(), HttpCommunication::Failure::TooLarge);
    // The LMS had the write: maybe sent, never "not sent".
    QVERIFY(RecordingConnector::mayHaveReachedLms(http));
    // The server's own buffers hold much of what it sent.
    VERIFY_PEAK_BELOW(notePeak(peakReset), kPeakLimitBytes);
}

void TestHostileReplies::endlessHeadersAndLyingFramingAreBounded_data()
{
    QTest::addColumn<int>("kind");
    QTest::newRow("one header line of 1 GB") << int(RawHeaderServer::Kind::OneLongLine);
    QTest::newRow("12 million header lines") << int(RawHeaderServer::Kind::ManyLines);
    QTest::newRow("a chunk of 2^63 - 1 bytes") << int(RawHeaderServer::Kind::HugeChunk);
    QTest::newRow("Content-Length 2, then 1 GB") << int(RawHeaderServer::Kind::LengthLie);
}

void TestHostileReplies::endlessHeadersAndLyingFramingAreBounded()
{
    // The reply cap counts the body; headers without end, or a body past what
    // its framing said, must be bounded too: a failed read, memory bounded.
    QFETCH(int, kind);
    RawHeaderServer server(RawHeaderServer::Kind(kind), 1000LL * 1000 * 1000);
    const bool peakReset = resetPeakResident();
    HttpCommunication http;
    // Headers that never end are cut at the deadline, not before.
    http.setTimeoutMs(2000 * sanitizerSlowdown());
    QElapsedTimer timer;
    timer.start();
    http.get(server.url(), QString(), QString());
    qInfo("ended after %lld ms, %lld MB sent: %s", timer.elapsed(), server.sent / 1000000,
          qPrintable(http.lastErrorString()));
    if (RawHeaderServer::Kind(kind) == RawHeaderServer::Kind::LengthLie)
        QCOMPARE(http.responseBytes(), QByteArray("[]"));
    else
        QVERIFY(http.lastError() != QNetworkReply::NoError);
    VERIFY_PEAK_BELOW(notePeak(peakReset), kPeakLimitBytes);
}

void TestHostileReplies::oneHugeOrDeepItemInARosterPage_data()
{
    // A roster page of one student's enrolment and one hostile item: what the
    // read says ("" when the roster is read).
    QTest::addColumn<QString>("hostile");
    QTest::addColumn<QString>("outcome");
    const QString tooLarge = LMSIntegrator::ErrorMessage_ItemTooLarge;
    // The roster is read (this server has no registration service to ask).
    QTest::newRow("a 60 MB text field") << "text" << QString();
    QTest::newRow("60 MB of small fields") << "fields" << tooLarge;
    QTest::newRow("arrays 1,000,000 deep") << "deep" << LMSIntegrator::ErrorMessage_UnreadableReply;
    QTest::newRow("objects 200,000 deep in a field") << "deep field" << LMSIntegrator::ErrorMessage_UnreadableReply;
}

void TestHostileReplies::oneHugeOrDeepItemInARosterPage()
{
    QFETCH(QString, hostile);
    QFETCH(QString, outcome);
    HostileServer server(m_certificates->serverCert(), m_certificates->serverKey());
    QByteArray item;
    const int size = 60 * 1000 * 1000;
    if (hostile == "text") {
        item = enrolmentItem(1);
        item.chop(1);
        item += ",\"notes\":\"" + QByteArray(size, 'x') + "\"}";
    } else if (hostile == "fields") {
        item.reserve(size + 64);
        item = "{\"id\":9";
        for (int i = 0; item.size() < size; ++i)
            item += ",\"f" + QByteArray::number(i) + "\":1";
        item += '}';
    } else if (hostile == "deep") {
        item = QByteArray(1000000, '[') + QByteArray(1000000, ']');
    } else {
        item = enrolmentItem(2);
        item.chop(1);
        item += ",\"x\":";
        for (int i = 0; i < 200000; ++i)
            item += "{\"a\":";
        item += '1' + QByteArray(200000, '}') + '}';
    }
    const QByteArray body = '[' + enrolmentItem(0) + ',' + item + ']';
    item.clear();
    server.setRoute("/api/v1/courses/77/enrollments", [body](const QByteArray &) { return HostileServer::whole(body); });
    QVERIFY(server.begin());
    const bool peakReset = resetPeakResident();
    const std::unique_ptr<CanvasIntegrator> connector = canvasOf(server);
    const QString said = connector->downloadCourseRoster(coursePath(), QStringLiteral("77"), true);
    qInfo("said: %s", qPrintable(said.left(200)));
    if (outcome.isEmpty()) {
        QCOMPARE(said, CanvasIntegrator::ErrorMessage_RegistrationsFailed);
        QFile roster(coursePath() + QStringLiteral("/roster_canvas.csv"));
        QVERIFY(roster.open(QIODevice::ReadOnly));
        QCOMPARE(roster.readAll().split('\n').size(), 2 + 2 + 1);
    } else {
        QVERIFY2(said.startsWith(outcome.left(outcome.indexOf(QLatin1Char('%')) < 0 ? outcome.size()
                                                                                   : outcome.indexOf(QLatin1Char('%')))),
                 qPrintable(said.left(300)));
        QCOMPARE(QDir(coursePath()).entryList(QDir::Files), QStringList());
    }
    VERIFY_PEAK_BELOW(notePeak(peakReset), kPeakLimitBytes);
}

TALLYVOX_TEST_GUILESS_MAIN(TestHostileReplies)
#include "tst_hostilereplies.moc"
