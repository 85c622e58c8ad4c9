#include "lms/canvasintegrator.h"
#include "lms/d2lintegrator.h"
#include "support/authenticatingproxy.h"
#include "support/callbackbrowser.h"
#include "support/fakecanvas.h"
#include "support/faked2l.h"
#include "support/tempworkingfolder.h"
#include "syncrundriver.h"
#include "uploadfixture.h"

#include <QDir>
#include <QElapsedTimer>
#include <QJsonObject>
#include <QNetworkProxy>
#include <QtTest>

#include <memory>

namespace {

// Two pages of nothing, the first answered late: a read that goes on after a
// cancel asks for the second.
FakeLmsServer::Handler lateFirstPage(const QString &base, const QByteArray &path)
{
    return [base, path](const FakeLmsServer::Request &request) {
        FakeLmsServer::Reply reply = FakeLmsServer::Reply::ok("[]");
        reply.contentType = "application/json";
        if (request.queryItem(QStringLiteral("page")) != QLatin1String("2")) {
            reply.headers << qMakePair(QByteArray("Link"),
                                       "<" + base.toUtf8() + path.mid(1) + "?page=2&per_page=100>; rel=\"next\"");
            reply.delayMs = 300;
        }
        return reply;
    };
}

FakeLmsServer::Reply retryAfter(int seconds)
{
    FakeLmsServer::Reply reply = FakeLmsServer::Reply::withStatus(429, "slow down");
    reply.headers << qMakePair(QByteArray("Retry-After"), QByteArray::number(seconds));
    return reply;
}

} // namespace

// A Cancel during an upload run stops every request of it: after the cancel
// nothing reaches the LMS, whether the run was reading (pages, a student's
// grade values, a read waiting to be sent again) or writing, and the run ends
// at once instead of waiting for the server.
class TestCancelStopsTraffic : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void nothingIsSentAfterCancel_data();
    void nothingIsSentAfterCancel();
    void unansweredWritesEndSoonAfterCancel_data();
    void unansweredWritesEndSoonAfterCancel();

private:
    TempWorkingFolder *m_folder = nullptr;
    FakeLmsServer *m_server = nullptr;
};

void TestCancelStopsTraffic::init()
{
    m_folder = new TempWorkingFolder;
    QVERIFY(QDir(m_folder->path()).mkpath(QStringLiteral("Resources")));
    QVERIFY(QDir(m_folder->path()).mkpath(QStringLiteral("Classes/Bio/SessionData")));
    QVERIFY(m_folder->write(QStringLiteral("Resources/Config.xml"), "<Config ShowCourseID=\"False|\"/>"));
    m_server = new FakeLmsServer;
    QVERIFY(m_server->listen());
}

void TestCancelStopsTraffic::cleanup()
{
    QNetworkProxy::setApplicationProxy(QNetworkProxy(QNetworkProxy::NoProxy));
    delete m_server;
    m_server = nullptr;
    delete m_folder;
    m_folder = nullptr;
}

void TestCancelStopsTraffic::nothingIsSentAfterCancel_data()
{
    QTest::addColumn<QString>("lms");
    QTest::addColumn<QString>("when");
    QTest::newRow("Canvas, reading the assignment pages") << "canvas" << "assignment pages";
    QTest::newRow("Canvas, reading the submission pages") << "canvas" << "submission pages";
    QTest::newRow("Canvas, a read waiting on Retry-After: 8") << "canvas" << "read retry";
    QTest::newRow("Canvas, score writes under way") << "canvas" << "writes";
    QTest::newRow("Canvas, a score write waiting to be sent again") << "canvas" << "write retry";
    QTest::newRow("Canvas, score writes behind their HEADs, through a proxy") << "canvas" << "writes behind HEADs";
    QTest::newRow("Canvas, score writes behind their HEADs, through a Digest proxy") << "canvas"
                                                                                    << "writes behind HEADs, Digest";
    QTest::newRow("Canvas, score writes behind their HEADs, through an NTLM proxy") << "canvas"
                                                                                   << "writes behind HEADs, NTLM";
    QTest::newRow("Canvas, score writes behind their HEADs, through a proxy closing after each answer")
        << "canvas" << "writes behind HEADs, closes";
    QTest::newRow("Desire2Learn, reading grade values") << "d2l" << "grade values";
    QTest::newRow("Desire2Learn, a read waiting on Retry-After: 8") << "d2l" << "read retry";
    QTest::newRow("Desire2Learn, score writes under way") << "d2l" << "writes";
}

void TestCancelStopsTraffic::nothingIsSentAfterCancel()
{
    QFETCH(QString, lms);
    QFETCH(QString, when);
    const ScoreTable scores = uploadScores(30, 2);
    std::unique_ptr<FakeCanvas> canvas;
    std::unique_ptr<FakeD2L> d2l;
    std::unique_ptr<CallbackBrowser> browser;
    std::unique_ptr<AuthenticatingProxy> proxy;
    LMSIntegrator *connector = nullptr;
    // The request whose arrival the cancel follows.
    QByteArray trigger;
    if (lms == "canvas") {
        canvas.reset(new FakeCanvas(m_server));
        canvas->assignments = {QJsonObject{{"id", 41}, {"name", "Session 1_Total"}, {"points_possible", 10},
                                           {"published", true}},
                               QJsonObject{{"id", 42}, {"name", "Session 2_Total"}, {"points_possible", 20},
                                           {"published", true}}};
        const QByteArray assignments = "/api/v1/courses/77/assignments";
        const QByteArray submissions = "/api/v1/courses/77/students/submissions";
        if (when == "assignment pages") {
            m_server->route(assignments, lateFirstPage(m_server->baseUrl(), assignments));
            trigger = assignments;
        } else if (when == "submission pages") {
            m_server->route(submissions, lateFirstPage(m_server->baseUrl(), submissions));
            trigger = submissions;
        } else if (when == "read retry") {
            m_server->setReply(submissions, retryAfter(8));
            trigger = submissions;
        } else {
            if (when == "write retry") {
                canvas->rateLimitFromPut = 1;
                canvas->rateLimitedPuts = 1000;
            } else {
                m_server->setLatencyMs(300);
            }
            trigger = "/api/v1/courses/77/assignments/41/submissions/";
        }
        auto *c = new CanvasIntegrator;
        c->m_lmsUrl = m_server->baseUrl();
        if (when.startsWith("writes behind HEADs")) {
            // A plain-HTTP LMS behind a proxy given credentials: each score
            // write first sends a HEAD of its address, and the server holds
            // its answer.
            proxy.reset(new AuthenticatingProxy(m_server->port(), "d.o'neil", "p@ss:w=rd"));
            if (when.endsWith("Digest"))
                proxy->setScheme(AuthenticatingProxy::Scheme::Digest);
            if (when.endsWith("NTLM"))
                proxy->setScheme(AuthenticatingProxy::Scheme::Ntlm);
            proxy->closeEach = when.endsWith("closes");
            QVERIFY(proxy->listen());
            QNetworkProxy::setApplicationProxy(QNetworkProxy(QNetworkProxy::HttpProxy, QStringLiteral("127.0.0.1"),
                                                             proxy->port(), QStringLiteral("d.o'neil"),
                                                             QStringLiteral("p@ss:w=rd")));
            // Qt goes to a proxy for no loopback address: the LMS has a name the proxy resolves.
            c->m_lmsUrl = QStringLiteral("http://lms.tallyvox.test/");
            // The cancel comes with every write's HEAD held, no write sent.
            trigger = "/api/v1/courses/77/assignments/";
        }
        c->m_accessToken = canvas->token;
        connector = c;
    } else {
        d2l.reset(new FakeD2L(m_server, D2LIntegrator::d2l_AppID, D2LIntegrator::d2l_AppKey));
        d2l->gradeItems = {QJsonObject{{"Id", 501}, {"Name", "Session 1_Total"}, {"MaxPoints", 10}},
                           QJsonObject{{"Id", 502}, {"Name", "Session 2_Total"}, {"MaxPoints", 20}}};
        const QByteArray values = "/d2l/api/le/1.0/77/grades/values/";
        if (when == "grade values") {
            FakeLmsServer::Reply late = FakeLmsServer::Reply::ok("[]");
            late.contentType = "application/json";
            late.delayMs = 300;
            m_server->routePrefix(values, [late](const FakeLmsServer::Request &) { return late; });
            trigger = values;
        } else if (when == "read retry") {
            m_server->routePrefix(values, [](const FakeLmsServer::Request &) { return retryAfter(8); });
            trigger = values;
        } else {
            m_server->setLatencyMs(300);
            trigger = "/d2l/api/le/1.0/77/grades/501/values/";
        }
        browser.reset(new CallbackBrowser);
        auto *d = new D2LIntegrator(nullptr, browser.get());
        d->m_lmsUrl = m_server->baseUrl();
        d->m_d2lUserId = d2l->userId;
        d->m_d2lUserKey = d2l->userKey;
        connector = d;
    }
    SyncRunDriver driver(connector);
    int requestsAtCancel = -1;
    QElapsedTimer sinceCancel;
    // Requests sent several at once (writes, grade values) are cancelled once
    // every one under way has arrived (the server holds their answers), so
    // what arrives later was sent after the cancel. Writes go student by
    // student across both items: one to the other item may still be on its
    // way when the last of the trigger's arrives.
    const bool several = when.startsWith("writes") || when == "grade values";
    const int triggerAt = when.startsWith("write") ? LMSIntegrator::kDefaultScoreWritesInFlight
                          : when == "grade values" ? D2LIntegrator::kGradeValueReadsInFlight
                                                   : 1;
    int triggers = 0;
    connect(m_server, &FakeLmsServer::requestReceived, this, [&](const QByteArray &path) {
        if (requestsAtCancel >= 0)
            return;
        const bool counted = when != "writes behind HEADs" || m_server->requests().constLast().method == "HEAD";
        if (path.startsWith(trigger) && counted)
            ++triggers;
        // The request just read is not held yet.
        if (triggers < triggerAt || (several && m_server->pendingCount() + 1 < connector->requestsInFlight()))
            return;
        requestsAtCancel = 0;
        // A read waiting to be sent again has had its refusal by then; the others are under way.
        QTimer::singleShot(when.endsWith("retry") ? 200 : 0, this, [&] {
            requestsAtCancel = m_server->requests().size();
            sinceCancel.start();
            // As the upload run cancels: the connector goes only once the run is over.
            connector->setAbortRequested(true);
        });
    });
    driver.upload(scores, uploadSessions(2), QStringLiteral("77"));
    // Writes under way are answered (the report says what the LMS holds).
    QTRY_COMPARE_WITH_TIMEOUT(connector->requestsInFlight(), 0, SyncRunDriver::kRunTimeoutMs);
    QVERIFY2(requestsAtCancel > 0, "the run never came to the request the cancel waits for");
    const qint64 endedMs = sinceCancel.elapsed();
    delete connector;
    qInfo("%s: the run ended %lld ms after the cancel", QTest::currentDataTag(), endedMs);
    // Neither the server's late answers nor an 8 s wait kept it going.
    QVERIFY2(endedMs < 4000, qPrintable(QString::number(endedMs)));
    // Anything still on its way would have arrived by now.
    QTest::qWait(400);
    QStringList after;
    const QList<FakeLmsServer::Request> requests = m_server->requests();
    for (int i = requestsAtCancel; i < requests.size(); ++i)
        after << QString::fromUtf8(requests.at(i).method + ' ' + requests.at(i).path);
    QVERIFY2(after.isEmpty(), qPrintable(after.join(QStringLiteral(", "))));
}

void TestCancelStopsTraffic::unansweredWritesEndSoonAfterCancel_data()
{
    QTest::addColumn<QString>("lms");
    QTest::newRow("Canvas") << "canvas";
    QTest::newRow("Desire2Learn") << "d2l";
}

void TestCancelStopsTraffic::unansweredWritesEndSoonAfterCancel()
{
    // The LMS reads the writes and never answers: the run does not wait the
    // minute of the time-out after a Cancel, and the writes count as maybe sent.
    QFETCH(QString, lms);
    std::unique_ptr<FakeCanvas> canvas;
    std::unique_ptr<FakeD2L> d2l;
    std::unique_ptr<CallbackBrowser> browser;
    std::unique_ptr<LMSIntegrator> connector;
    QByteArray writes;
    if (lms == "canvas") {
        canvas.reset(new FakeCanvas(m_server));
        canvas->assignments = {QJsonObject{{"id", 41}, {"name", "Session 1_Total"}, {"points_possible", 10},
                                           {"published", true}}};
        auto *c = new CanvasIntegrator;
        c->m_lmsUrl = m_server->baseUrl();
        c->m_accessToken = canvas->token;
        connector.reset(c);
        writes = "/api/v1/courses/77/assignments/41/submissions/";
    } else {
        d2l.reset(new FakeD2L(m_server, D2LIntegrator::d2l_AppID, D2LIntegrator::d2l_AppKey));
        d2l->gradeItems = {QJsonObject{{"Id", 501}, {"Name", "Session 1_Total"}, {"MaxPoints", 10}}};
        browser.reset(new CallbackBrowser);
        auto *d = new D2LIntegrator(nullptr, browser.get());
        d->m_lmsUrl = m_server->baseUrl();
        d->m_d2lUserId = d2l->userId;
        d->m_d2lUserKey = d2l->userKey;
        connector.reset(d);
        writes = "/d2l/api/le/1.0/77/grades/501/values/";
    }
    m_server->setAftermath([writes](const FakeLmsServer::Request &request) { return request.path.startsWith(writes); },
                           FakeLmsServer::Reply::of(FakeLmsServer::Reply::Stall), false);
    SyncRunDriver driver(connector.get());
    QElapsedTimer sinceCancel;
    int arrived = 0;
    // Once every write under way has arrived (and stalls), as the upload run cancels.
    connect(m_server, &FakeLmsServer::requestReceived, this, [&](const QByteArray &path) {
        if (!path.startsWith(writes) || ++arrived != LMSIntegrator::kDefaultScoreWritesInFlight)
            return;
        QTimer::singleShot(0, this, [&] {
            sinceCancel.start();
            connector->setAbortRequested(true);
        });
    });
    driver.upload(uploadScores(30, 1), uploadSessions(1), QStringLiteral("77"));
    QTRY_VERIFY_WITH_TIMEOUT(sinceCancel.isValid(), SyncRunDriver::kRunTimeoutMs);
    QTRY_COMPARE_WITH_TIMEOUT(connector->requestsInFlight(), 0, SyncRunDriver::kRunTimeoutMs);
    const qint64 endedMs = sinceCancel.elapsed();
    qInfo("%s: the writes ended %lld ms after the cancel", QTest::currentDataTag(), endedMs);
    QVERIFY2(endedMs < 3000, qPrintable(QString::number(endedMs)));
    QCOMPARE(connector->unansweredScoreWrites(true).size(), LMSIntegrator::kDefaultScoreWritesInFlight);
    QCOMPARE(connector->scoreWritesAnswered(), 0);
}

QTEST_GUILESS_MAIN(TestCancelStopsTraffic)
#include "tst_cancelstopstraffic.moc"
