#include "lms/canvasintegrator.h"
#include "lms/httpcommunication.h"
#include "recordingconnector.h"
#include "support/hostileserver.h"
#include "support/peakmemory.h"
#include "support/tempworkingfolder.h"
#include "support/testcertificates.h"
#include "support/trustedtestcertificates.h"

#include <QDir>
#include <QFile>
#include <QtTest>

#include <zlib.h>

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

QByteArray gzipped(const QByteArray &data)
{
    z_stream stream{};
    deflateInit2(&stream, 6, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY);
    QByteArray out(int(deflateBound(&stream, uLong(data.size()))), '\0');
    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(data.constData()));
    stream.avail_in = uInt(data.size());
    stream.next_out = reinterpret_cast<Bytef *>(out.data());
    stream.avail_out = uInt(out.size());
    deflate(&stream, Z_FINISH);
    out.truncate(int(stream.total_out));
    deflateEnd(&stream);
    return out;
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

} // namespace

// Replies made to exhaust memory: refused at the cap, whatever their
// encoding and however fast they come, with the process well below a small
// multiple of the cap.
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
    void pagesCutAtANulStillShareTheCap();

private:
    QString coursePath() const { return m_folder->filePath(QStringLiteral("Classes/Bio")); }

    const TestCertificates *m_certificates = nullptr;
    TempWorkingFolder *m_folder = nullptr;
    qint64 m_highest = 0;
};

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
    QVERIFY(m_folder->write(QStringLiteral("Resources/Config.xml"),
                            "<Config ShowCourseID=\"False|\" authWebServiceURL_D2L=\"https://127.0.0.1:1/\"/>"));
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
    QTest::newRow("six roster pages of 57.5 MiB") << "pages" << true << false;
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
    } else if (hostile == "300 MB") {
        server.setRoute(path, [](const QByteArray &) { return HostileServer::chunkedJson(300 * 1000 * 1000); });
    } else {
        server.setRoute(path, [&server](const QByteArray &target) {
            const int page = QUrlQuery(QUrl(QString::fromUtf8(target)).query()).queryItemValue("page").toInt();
            return rosterPage(server.baseUrl(), qMax(page, 1), 6, qint64(57.5 * kMiB));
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
        std::unique_ptr<CanvasIntegrator> connector(new CanvasIntegrator);
        connector->m_lmsUrl = server.baseUrl() + QLatin1Char('/');
        connector->m_accessToken = QStringLiteral("Tok=en,1");
        QCOMPARE(connector->downloadCourseRoster(coursePath(), QStringLiteral("77"), true), tooLarge);
        QCOMPARE(QDir(coursePath()).entryList(QDir::Files), QStringList());
    } else {
        HttpCommunication http;
        http.get(server.baseUrl() + QString::fromUtf8(path), QString(), QString());
        QCOMPARE(http.failure(), HttpCommunication::Failure::TooLarge);
        QVERIFY(http.responseBody().isEmpty());
        QCOMPARE(RecordingConnector::messageFor(http), tooLarge);
    }
    const qint64 peak = peakResidentBytes();
    m_highest = qMax(m_highest, peak);
    qInfo("%s: peak resident memory %lld MiB%s", QTest::currentDataTag(), peak / kMiB,
          peakReset ? "" : " (since the test began)");
    QVERIFY2(peak > 0 && peak < kPeakLimitBytes, qPrintable(QString::number(peak / kMiB) + " MiB"));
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
    std::unique_ptr<CanvasIntegrator> connector(new CanvasIntegrator);
    connector->m_lmsUrl = server.baseUrl() + QLatin1Char('/');
    connector->m_accessToken = QStringLiteral("Tok=en,1");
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
    const qint64 peak = peakResidentBytes();
    m_highest = qMax(m_highest, peak);
    qInfo("peak resident memory %lld MiB%s", peak / kMiB, peakReset ? "" : " (since the test began)");
    QVERIFY2(peak > 0 && peak < kPeakLimitBytes, qPrintable(QString::number(peak / kMiB) + " MiB"));
}

void TestHostileReplies::compressedReplyWithinTheCapIsRead()
{
    // A server that compresses though it was asked not to is still understood.
    QByteArray json = "[";
    for (int i = 0; i < 2000; ++i)
        json += enrolmentItem(i) + (i < 1999 ? "," : "]");
    const QByteArray body = gzipped(json);
    HostileServer server(m_certificates->serverCert(), m_certificates->serverKey());
    server.setRoute("/small", [body](const QByteArray &) {
        HostileServer::Reply reply;
        reply.head += "Content-Encoding: gzip\r\n";
        reply.contentLength = body.size();
        auto sent = std::make_shared<bool>(false);
        reply.next = [body, sent] {
            if (*sent)
                return QByteArray();
            *sent = true;
            return body;
        };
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
        HostileServer::Reply reply;
        reply.head += "Content-Encoding: gzip\r\n";
        auto sent = std::make_shared<bool>(false);
        reply.next = [body, sent] {
            if (*sent)
                return QByteArray();
            *sent = true;
            return body.left(body.size() / 2);
        };
        return reply;
    });
    QVERIFY(cut.begin());
    http.get(cut.baseUrl() + QStringLiteral("/small"), QString(), QString());
    QVERIFY(http.lastError() != QNetworkReply::NoError);
    QVERIFY(http.responseBody().isEmpty());
}

void TestHostileReplies::pagesCutAtANulStillShareTheCap()
{
    // Each page is an empty list, a NUL, then 30 MiB: read as the list alone,
    // yet every byte of it was received and held; the third passes the cap
    // the pages share.
    const QByteArray body = gzipped(QByteArray("[]", 3)) + HostileServer::gzipBombBytes(30);
    HostileServer server(m_certificates->serverCert(), m_certificates->serverKey());
    std::atomic<int> pages{0};
    server.setRoute("/api/v1/courses/77/enrollments", [&server, &pages, body](const QByteArray &target) {
        ++pages;
        const int page = qMax(1, QUrlQuery(QUrl(QString::fromUtf8(target)).query()).queryItemValue("page").toInt());
        HostileServer::Reply reply;
        reply.head += "Content-Encoding: gzip\r\n";
        if (page < 4)
            reply.head += "Link: <" + server.baseUrl().toUtf8() + "/api/v1/courses/77/enrollments?page="
                          + QByteArray::number(page + 1) + "&per_page=100>; rel=\"next\"\r\n";
        reply.contentLength = body.size();
        auto sent = std::make_shared<bool>(false);
        reply.next = [body, sent] {
            if (*sent)
                return QByteArray();
            *sent = true;
            return body;
        };
        return reply;
    });
    QVERIFY(server.begin());
    std::unique_ptr<CanvasIntegrator> connector(new CanvasIntegrator);
    connector->m_lmsUrl = server.baseUrl() + QLatin1Char('/');
    connector->m_accessToken = QStringLiteral("Tok=en,1");
    QCOMPARE(connector->downloadCourseRoster(coursePath(), QStringLiteral("77"), true),
             LMSIntegrator::ErrorMessage_ReplyTooLarge.arg(HttpCommunication::kMaxReplyBytes / kMiB));
    QCOMPARE(pages.load(), 3);
    QCOMPARE(QDir(coursePath()).entryList(QDir::Files), QStringList());
}

QTEST_GUILESS_MAIN(TestHostileReplies)
#include "tst_hostilereplies.moc"
