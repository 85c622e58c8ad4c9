#include "lms/bbintegrator.h"
#include "lms/canvasintegrator.h"
#include "lms/d2lintegrator.h"
#include "lms/moodleintegrator.h"
#include "lms/sakaiintegrator.h"
#include "lmssync/scoreuploadrun.h"
#include "lmssync/syncprogress.h"
#include "registration/studentidmaps.h"
#include "support/callbackbrowser.h"
#include "support/fakecanvas.h"
#include "support/faked2l.h"
#include "support/fakelmsplugins.h"
#include "support/authenticatingproxy.h"
#include "support/installedcatalogue.h"
#include "support/listenplainortls.h"
#include "support/sanitizerbuild.h"
#include "support/tempworkingfolder.h"

#include <QDir>
#include <QJsonObject>
#include <QNetworkProxy>
#include <QRegularExpression>
#include <QtTest>

#include <functional>
#include <memory>

namespace {

enum class Lms { Canvas, D2L, Moodle, Sakai, Blackboard };
// Which write of the run meets the fault.
enum class Write { Create, Edit, Score, Chunk };
// What the server does once it has read the write: keeps it, then resets the
// connection, closes it cleanly, answers 500, or a gateway answers 502; keeps
// it and answers 103 before its 200 (Qt loses the 200); or refuses it with a
// 400, or a gateway answers 502 without passing it on; or resets the
// connection without keeping it, every time.
enum class Fault { Reset, Hangup, Status500, Status400, Gateway502, Interim103, Gateway502Unkept, ResetUnkept };

// Five students with a score each, one session: one plug-in chunk, one grade item.
ScoreTable fiveStudents()
{
    ScoreTable table;
    table.insert(0, {"Last Name", "First Name", "Student ID", "Remote ID", "1_Total"});
    const QStringList last{"=Dubois", "O'Neil, Jr.", "Souza \"Bia\"", "Lee", "Åström"};
    for (int i = 1; i <= 5; ++i)
        table.insert(i, {last.at(i - 1), QStringLiteral("First%1").arg(i), QStringLiteral("S%1").arg(i),
                         QStringLiteral("R%1").arg(i), i == 2 ? QStringLiteral("-1.5") : QStringLiteral("2.50")});
    return table;
}

const UploadSessionTable kSessions{{1, {"10.00", "Session 1", "6.00", "4.00"}}};
const QString kItem = QStringLiteral("Session 1_Total");

QJsonObject d2lItem(int id, double maxPoints)
{
    return QJsonObject{{"Id", id}, {"Name", kItem}, {"MaxPoints", maxPoints}, {"GradeType", "Numeric"}};
}

} // namespace

// Every write of every connector reaches the LMS at most once, however the
// connection ends, and the report says what the LMS may hold.
class TestWriteOnce : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void eachWriteArrivesOnceAndIsReported_data();
    void eachWriteArrivesOnceAndIsReported();
    void createNotKeptIsNotNamed();
    void sameNameItemMadeMeanwhileIsNotCreated_data();
    void sameNameItemMadeMeanwhileIsNotCreated();
    void createRefusedWhileTheLmsRestartsGoesAgain_data();
    void createRefusedWhileTheLmsRestartsGoesAgain();
    void cancelWhileACutOffCreateWaitsForTheLms_data();
    void cancelWhileACutOffCreateWaitsForTheLms();
    void cutOffCreateMeetsAnLmsAway_data();
    void cutOffCreateMeetsAnLmsAway();
    void proxyGoneAsACutOffCreateIsReadIsNamed_data();
    void proxyGoneAsACutOffCreateIsReadIsNamed();

private:
    LMSIntegrator *makeConnector(Lms lms);
    // The LMS's list of grade items; the item the run makes gets number 41,
    // and act runs once, as the LMS receives the run's second read of its
    // list (the last before the create).
    QByteArray itemList(Lms lms, const std::function<void()> &act);
    QStringList rowsOf(const QString &issue, int column) const;

    TempWorkingFolder *m_folder = nullptr;
    FakeLmsServer *m_server = nullptr;
    std::unique_ptr<FakeCanvas> m_canvas;
    std::unique_ptr<FakeD2L> m_d2l;
    std::unique_ptr<FakeRestPlugin> m_plugin;
    std::unique_ptr<FakeBlackboardPlugin> m_blackboard;
    CallbackBrowser *m_browser = nullptr;
    std::unique_ptr<SyncProgress> m_progress;
    std::unique_ptr<ScoreUploadRun> m_run;
};

void TestWriteOnce::init()
{
    m_folder = new TempWorkingFolder;
    QVERIFY(QDir(m_folder->path()).mkpath(QStringLiteral("Resources")));
    m_server = new FakeLmsServer;
    QVERIFY(m_server->listen());
    m_browser = new CallbackBrowser;
    m_progress.reset(new SyncProgress);
    m_run.reset(new ScoreUploadRun(m_progress.get()));
}

void TestWriteOnce::cleanup()
{
    QNetworkProxy::setApplicationProxy(QNetworkProxy(QNetworkProxy::NoProxy));
    m_run.reset();
    m_progress.reset();
    m_canvas.reset();
    m_d2l.reset();
    m_plugin.reset();
    m_blackboard.reset();
    delete m_browser;
    m_browser = nullptr;
    delete m_server;
    m_server = nullptr;
    delete m_folder;
    m_folder = nullptr;
    StudentIdMaps::studentOfficialIDToInternalIDMap.clear();
}

LMSIntegrator *TestWriteOnce::makeConnector(Lms lms)
{
    LMSIntegrator *connector = nullptr;
    switch (lms) {
    case Lms::Canvas:
        m_canvas.reset(new FakeCanvas(m_server));
        connector = new CanvasIntegrator(m_run.get());
        connector->m_accessToken = m_canvas->token;
        break;
    case Lms::D2L: {
        m_d2l.reset(new FakeD2L(m_server, D2LIntegrator::d2l_AppID, D2LIntegrator::d2l_AppKey));
        auto *d2l = new D2LIntegrator(m_run.get(), m_browser);
        d2l->setCallbackPort(0);
        d2l->m_d2lUserId = m_d2l->userId;
        d2l->m_d2lUserKey = m_d2l->userKey;
        connector = d2l;
        break;
    }
    case Lms::Moodle:
    case Lms::Sakai:
        m_plugin.reset(new FakeRestPlugin(m_server, lms == Lms::Moodle ? FakeRestPlugin::Kind::Moodle
                                                                       : FakeRestPlugin::Kind::Sakai));
        connector = lms == Lms::Moodle ? static_cast<LMSIntegrator *>(new MoodleIntegrator(m_run.get()))
                                       : new SakaiIntegrator(m_run.get());
        connector->m_username = m_plugin->account.username;
        connector->m_password = m_plugin->account.password;
        break;
    case Lms::Blackboard:
        m_blackboard.reset(new FakeBlackboardPlugin(m_server));
        connector = new BBIntegrator(m_run.get());
        connector->m_username = m_blackboard->account.username;
        connector->m_password = m_blackboard->account.password;
        break;
    }
    connector->m_lmsUrl = m_server->baseUrl();
    // A create or a score whose connection closed unanswered is read again
    // once its deadline has passed: a short one.
    connector->http().setDeadlineMs(2000 * sanitizerSlowdown());
    return connector;
}

QByteArray TestWriteOnce::itemList(Lms lms, const std::function<void()> &act)
{
    const QByteArray list = lms == Lms::Canvas ? "/api/v1/courses/C7/assignments" : "/d2l/api/le/1.0/C7/grades/";
    if (m_canvas)
        m_canvas->nextAssignmentId = 41;
    else
        m_d2l->nextGradeItemId = 41;
    auto acted = std::make_shared<bool>(false);
    connect(m_server, &FakeLmsServer::requestReceived, this, [this, list, act, acted](const QByteArray &path) {
        int reads = 0;
        for (const FakeLmsServer::Request &request : m_server->requests(list))
            reads += request.method == "GET";
        if (path != list || reads != 2 || *acted)
            return;
        *acted = true;
        act();
    });
    return list;
}

QStringList TestWriteOnce::rowsOf(const QString &issue, int column) const
{
    QStringList found;
    for (const QStringList &row : m_run->reportRows()) {
        // A refusal carries the LMS's reason after the issue: "Not sent: 400 Bad Request: ...".
        if (row.value(1) == issue || row.value(1).startsWith(issue + QStringLiteral(": ")))
            found << row.value(column);
    }
    return found;
}

void TestWriteOnce::eachWriteArrivesOnceAndIsReported_data()
{
    QTest::addColumn<int>("lms");
    QTest::addColumn<int>("write");
    QTest::addColumn<int>("fault");
    QTest::addColumn<QByteArray>("method");
    // The path of the write that meets the fault.
    QTest::addColumn<QString>("pathPattern");

    const QList<QPair<const char *, Fault>> faults{{"reset", Fault::Reset},
                                                   {"clean close", Fault::Hangup},
                                                   {"500 after keeping it", Fault::Status500},
                                                   {"400", Fault::Status400}};
    struct Kind
    {
        const char *name;
        Lms lms;
        Write write;
        QByteArray method;
        QString path;
    };
    const QList<Kind> kinds{
        {"Canvas create", Lms::Canvas, Write::Create, "POST", "^/api/v1/courses/C7/assignments$"},
        {"Canvas edit", Lms::Canvas, Write::Edit, "PUT", "^/api/v1/courses/C7/assignments/41$"},
        {"Canvas score", Lms::Canvas, Write::Score, "PUT", "^/api/v1/courses/C7/assignments/41/submissions/S3$"},
        {"D2L create", Lms::D2L, Write::Create, "POST", "^/d2l/api/le/1\\.0/C7/grades/$"},
        {"D2L edit", Lms::D2L, Write::Edit, "PUT", "^/d2l/api/le/1\\.0/C7/grades/41$"},
        {"D2L score", Lms::D2L, Write::Score, "PUT", "^/d2l/api/le/1\\.0/C7/grades/41/values/S3$"},
        {"Moodle chunk", Lms::Moodle, Write::Chunk, "POST", "/gradebook/C7$"},
        {"Sakai chunk", Lms::Sakai, Write::Chunk, "POST", "/gradebook/C7$"},
        {"Blackboard chunk", Lms::Blackboard, Write::Chunk, "POST", "/putGrades\\.jsp$"},
    };
    for (const Kind &kind : kinds) {
        for (const auto &fault : faults) {
            QTest::addRow("%s, %s", kind.name, fault.first)
                << int(kind.lms) << int(kind.write) << int(fault.second) << kind.method << kind.path;
        }
    }
    // A Canvas score or a create closed without an answer and not held goes
    // again, once.
    QTest::newRow("Canvas score, reset unread each time")
        << int(Lms::Canvas) << int(Write::Score) << int(Fault::ResetUnkept) << QByteArray("PUT")
        << QStringLiteral("^/api/v1/courses/C7/assignments/41/submissions/S3$");
    QTest::newRow("Canvas create, reset unread each time")
        << int(Lms::Canvas) << int(Write::Create) << int(Fault::ResetUnkept) << QByteArray("POST")
        << QStringLiteral("^/api/v1/courses/C7/assignments$");
    QTest::newRow("D2L create, reset unread each time")
        << int(Lms::D2L) << int(Write::Create) << int(Fault::ResetUnkept) << QByteArray("POST")
        << QStringLiteral("^/d2l/api/le/1\\.0/C7/grades/$");
    // A write that must not go twice, whose final answer is lost: what the
    // LMS holds is read (the plug-ins offer no such read).
    const QList<QPair<const char *, Fault>> lost{{"502 after keeping it", Fault::Gateway502},
                                                 {"103 before its 200", Fault::Interim103},
                                                 {"502 without passing it on", Fault::Gateway502Unkept}};
    for (const Kind &kind : kinds) {
        if (kind.write == Write::Edit || (kind.write == Write::Score && kind.lms == Lms::D2L)
            || (kind.write == Write::Chunk && kind.lms != Lms::Moodle))
            continue;
        for (const auto &fault : lost) {
            QTest::addRow("%s, %s", kind.name, fault.first)
                << int(kind.lms) << int(kind.write) << int(fault.second) << kind.method << kind.path;
        }
    }
}

void TestWriteOnce::eachWriteArrivesOnceAndIsReported()
{
    QFETCH(int, lms);
    QFETCH(int, write);
    QFETCH(int, fault);
    QFETCH(QByteArray, method);
    QFETCH(QString, pathPattern);
    const Write kind = Write(write);
    const Fault what = Fault(fault);

    LMSIntegrator *connector = makeConnector(Lms(lms));
    // The grade item: missing (a create), too small (an edit), or as needed.
    const double points = kind == Write::Edit ? 5 : 10;
    if (m_canvas && kind != Write::Create)
        m_canvas->assignments = {QJsonObject{{"id", 41}, {"name", kItem}, {"points_possible", points},
                                             {"published", true}}};
    if (m_d2l && kind != Write::Create)
        m_d2l->gradeItems = {d2lItem(41, points)};
    if (m_d2l)
        m_d2l->nextGradeItemId = 41;
    if (m_canvas)
        m_canvas->nextAssignmentId = 41;

    const QRegularExpression target(pathPattern);
    FakeLmsServer::Reply reply;
    switch (what) {
    case Fault::Reset:
    case Fault::ResetUnkept:
        reply = FakeLmsServer::Reply::of(FakeLmsServer::Reply::Close);
        break;
    case Fault::Hangup:
        reply = FakeLmsServer::Reply::of(FakeLmsServer::Reply::Hangup);
        break;
    case Fault::Status500:
        reply = FakeLmsServer::Reply::withStatus(500, "{\"errors\":[{\"message\":\"boom\"}]}");
        break;
    case Fault::Status400:
        reply = FakeLmsServer::Reply::withStatus(400, "{\"errors\":[{\"message\":\"bad\"}]}");
        break;
    case Fault::Gateway502:
    case Fault::Gateway502Unkept:
        reply = FakeLmsServer::Reply::withStatus(502, "<html><body>Bad Gateway</body></html>");
        reply.contentType = "text/html";
        break;
    case Fault::Interim103:
        reply = FakeLmsServer::Reply::ok("{}");
        reply.interim = "HTTP/1.1 103 Early Hints\r\nLink: </app.css>; rel=preload\r\n\r\n";
        break;
    }
    m_server->setAftermath(
        [method, target](const FakeLmsServer::Request &request) {
            return request.method == method && target.match(QString::fromUtf8(request.path)).hasMatch();
        },
        reply, what != Fault::Status400 && what != Fault::Gateway502Unkept && what != Fault::ResetUnkept);

    QSignalSpy finished(m_run.get(), &ScoreUploadRun::finished);
    const bool chunked = kind == Write::Chunk;
    m_run->start(connector, fiveStudents(), kSessions, QStringLiteral("C7"), chunked);
    QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, 30000);
    // A score the LMS refuses is that student's alone: the run goes on and
    // names it; any other fault stops the run.
    // A create or a score the LMS is found holding after its answer was lost
    // was carried out: the run goes on.
    const bool refusedScore = kind == Write::Score && what == Fault::Status400;
    // So is a create or a score whose connection closed without an answer:
    // Canvas's share kept connections, and a Desire2Learn value's may have
    // been reset unread by a server limiting connections; the read-back tells.
    const bool closed = what == Fault::Reset || what == Fault::Hangup || what == Fault::ResetUnkept;
    const bool readBack = ((what == Fault::Gateway502 || what == Fault::Interim103)
                           && (kind == Write::Create || kind == Write::Score))
                          || (closed && what != Fault::ResetUnkept
                              && (kind == Write::Create
                                  || (kind == Write::Score && (Lms(lms) == Lms::Canvas || Lms(lms) == Lms::D2L))));
    // Found absent once its deadline had passed, it went again (a create
    // once, a score until as many copies sent again as the connector rides
    // out were closed unread too), and was again closed unread: not sent (a
    // create: none made). So does a Canvas score a gateway never passed on,
    // once: maybe sent.
    const bool sentAgain = what == Fault::ResetUnkept
                           || (what == Fault::Gateway502Unkept && kind == Write::Score && Lms(lms) == Lms::Canvas);
    QCOMPARE(m_run->end(), refusedScore || readBack ? ScoreUploadRun::End::Uploaded : ScoreUploadRun::End::Failed);

    // Exactly once: the faulty write, and every other write of the run. A
    // write that changes nothing when carried out twice (an edit, a
    // Desire2Learn value with no comment) may go again after a close without
    // an answer, as Qt sends it on a kept connection.
    const bool repeatable = kind == Write::Edit || (kind == Write::Score && Lms(lms) == Lms::D2L);
    int faulty = 0;
    QSet<QByteArray> seen;
    for (const FakeLmsServer::Request &request : m_server->requests()) {
        if (request.method != "POST" && request.method != "PUT")
            continue;
        const bool isFaulty = request.method == method && target.match(QString::fromUtf8(request.path)).hasMatch();
        if (isFaulty)
            ++faulty;
        const QByteArray key = request.method + ' ' + request.path + '\n' + request.body;
        QVERIFY2(!seen.contains(key) || (isFaulty && ((repeatable && closed) || sentAgain)), key.constData());
        seen.insert(key);
    }
    if (sentAgain)
        QCOMPARE(faulty, what == Fault::ResetUnkept && kind == Write::Score ? 2 + LMSIntegrator::kMaxScoreResendsAbsent : 2);
    else
        QVERIFY2(faulty == 1 || (repeatable && closed && faulty == 2), QByteArray::number(faulty).constData());

    const bool refused = what == Fault::Status400 || what == Fault::ResetUnkept;
    const QStringList unconfirmed = rowsOf(ScoreUploadRun::Issue_Unconfirmed, 4);
    const QStringList notSent = rowsOf(ScoreUploadRun::Issue_NotSent, 4);
    if (readBack) {
        QCOMPARE(unconfirmed, QStringList());
        QCOMPARE(notSent, QStringList());
        QVERIFY2(m_run->summary().startsWith(QStringLiteral("5 of 5")), qPrintable(m_run->summary()));
    }
    switch (kind) {
    case Write::Score:
        QCOMPARE(unconfirmed, refused || readBack ? QStringList() : QStringList{"S3"});
        QVERIFY(refused == notSent.contains(QStringLiteral("S3")));
        break;
    case Write::Chunk:
        QCOMPARE(unconfirmed.size(), refused ? 0 : 5);
        QCOMPARE(notSent.size(), refused ? 5 : 0);
        if (!refused)
            QVERIFY2(m_run->summary().startsWith(QStringLiteral("0 of 5 students sent, 0 not sent. 5 unconfirmed: ")),
                     qPrintable(m_run->summary()));
        break;
    case Write::Create: {
        // Read again after the create: the report names what the LMS holds.
        const int held = m_canvas ? m_canvas->assignments.size() : m_d2l->gradeItems.size();
        const bool kept = !refused && what != Fault::Gateway502Unkept;
        QCOMPARE(held, kept ? 1 : 0);
        // A run that went on to the end used what it created: nothing to name.
        const bool named = kept && !readBack;
        QCOMPARE(rowsOf(ScoreUploadRun::Issue_GradeItemCreated, 3), named ? QStringList{kItem} : QStringList());
        QCOMPARE(rowsOf(ScoreUploadRun::Issue_Unconfirmed, 3), QStringList());
        QCOMPARE(m_run->summary().contains(QStringLiteral("1 grade item(s) created in the LMS.")), named);
        if (readBack)
            QCOMPARE(m_run->gradeItemsCreated(), QStringList{kItem});
        break;
    }
    case Write::Edit:
        // No score went out: each student is named as not sent.
        QCOMPARE(unconfirmed, QStringList());
        QCOMPARE(notSent.size(), 5);
        break;
    }
}

void TestWriteOnce::createNotKeptIsNotNamed()
{
    // The server reads the create and closes without keeping it, each time:
    // read again once it could have been kept, the LMS holds no such item,
    // so it goes again, once; the
    // run then stops and the report names none.
    LMSIntegrator *connector = makeConnector(Lms::Canvas);
    m_server->route("/api/v1/courses/C7/assignments", [this](const FakeLmsServer::Request &request) {
        if (request.method == "POST")
            return FakeLmsServer::Reply::of(FakeLmsServer::Reply::Hangup);
        return FakeLmsServer::Reply::ok("[]");
    });
    QSignalSpy finished(m_run.get(), &ScoreUploadRun::finished);
    m_run->start(connector, fiveStudents(), kSessions, QStringLiteral("C7"), false);
    QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, 30000);
    QCOMPARE(m_run->end(), ScoreUploadRun::End::Failed);
    QByteArrayList methods;
    for (const FakeLmsServer::Request &request : m_server->requests("/api/v1/courses/C7/assignments"))
        methods << request.method;
    // Read, read before the create, create, a read telling a close from a
    // challenge, read again (at growing pauses, a bounded number of times)
    // until once the create's deadline has passed; the same from the read
    // before the create.
    QCOMPARE(methods.count("POST"), 2);
    QCOMPARE(methods.mid(0, 3).join(' '), QByteArray("GET GET POST"));
    const int again = methods.lastIndexOf("POST");
    const int readsAfterFirst = again - 3;
    const int readsAfterSecond = methods.size() - again - 1;
    QVERIFY2(readsAfterFirst >= 4 && readsAfterFirst <= 4 + LMSIntegrator::kMaxEarlyReadBacks, methods.join(' '));
    QVERIFY2(readsAfterSecond >= 3 && readsAfterSecond <= 3 + LMSIntegrator::kMaxEarlyReadBacks, methods.join(' '));
    QCOMPARE(m_run->gradeItemsCreated(), QStringList());
    QCOMPARE(m_run->gradeItemsUnconfirmed(), QStringList());
    QVERIFY(!m_run->summary().contains(QStringLiteral("grade item")));
}

void TestWriteOnce::sameNameItemMadeMeanwhileIsNotCreated_data()
{
    QTest::addColumn<int>("lms");
    QTest::newRow("Canvas") << int(Lms::Canvas);
    QTest::newRow("Desire2Learn") << int(Lms::D2L);
}

void TestWriteOnce::sameNameItemMadeMeanwhileIsNotCreated()
{
    // The teacher makes a column of the item's name after the run read the
    // list; the create is then kept but unanswered. Read again, the LMS holds
    // two items of that name: only the one that was not there before the
    // create counts as created, and the run writes its scores to it.
    QFETCH(int, lms);
    LMSIntegrator *connector = makeConnector(Lms(lms));
    const QByteArray list = itemList(Lms(lms), [this] {
        if (m_canvas)
            m_canvas->assignments << QJsonObject{{"id", 99}, {"name", kItem}, {"points_possible", 10},
                                                 {"published", true}};
        else
            m_d2l->gradeItems << d2lItem(99, 10);
    });
    m_server->setAftermath([list](const FakeLmsServer::Request &request) {
        return request.method == "POST" && request.path == list;
    }, FakeLmsServer::Reply::of(FakeLmsServer::Reply::Hangup));
    QSignalSpy finished(m_run.get(), &ScoreUploadRun::finished);
    m_run->start(connector, fiveStudents(), kSessions, QStringLiteral("C7"), false);
    QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, 30000);
    QCOMPARE(m_canvas ? m_canvas->assignments.size() : m_d2l->gradeItems.size(), 2);
    QCOMPARE(m_run->gradeItemsCreated(), QStringList{kItem});
    QVERIFY2(m_run->end() == ScoreUploadRun::End::Uploaded, qPrintable(m_run->summary()));
    QVERIFY2(m_run->summary().startsWith(QStringLiteral("5 of 5")), qPrintable(m_run->summary()));
    // Every score on the created item, none on the teacher's.
    const QRegularExpression onCreated(m_canvas ? "^/api/v1/courses/C7/assignments/41/submissions/"
                                                : "^/d2l/api/le/1\\.0/C7/grades/41/values/");
    int written = 0;
    for (const FakeLmsServer::Request &request : m_server->requests()) {
        if (request.method != "PUT")
            continue;
        QVERIFY2(onCreated.match(QString::fromUtf8(request.path)).hasMatch(), request.path.constData());
        ++written;
    }
    QCOMPARE(written, 5);
}

void TestWriteOnce::createRefusedWhileTheLmsRestartsGoesAgain_data()
{
    sameNameItemMadeMeanwhileIsNotCreated_data();
}

void TestWriteOnce::createRefusedWhileTheLmsRestartsGoesAgain()
{
    // The LMS restarts as the run reads its list just before the create
    // (connections closed, new ones refused for 2 s): the create is refused
    // before the LMS reads it, and goes again after a pause until the LMS is
    // back. One item made, the scores on it.
    QFETCH(int, lms);
    LMSIntegrator *connector = makeConnector(Lms(lms));
    bool restarted = false;
    const QByteArray list = itemList(Lms(lms), [&] {
        restarted = true;
        m_server->restartFor(2000);
    });
    QSignalSpy finished(m_run.get(), &ScoreUploadRun::finished);
    m_run->start(connector, fiveStudents(), kSessions, QStringLiteral("C7"), false);
    QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, 30000);
    QVERIFY(restarted);
    QVERIFY2(m_run->end() == ScoreUploadRun::End::Uploaded, qPrintable(m_run->summary()));
    int creates = 0;
    for (const FakeLmsServer::Request &request : m_server->requests(list))
        creates += request.method == "POST";
    QCOMPARE(creates, 1);
    QCOMPARE(m_canvas ? m_canvas->assignments.size() : m_d2l->gradeItems.size(), 1);
    QCOMPARE(m_run->gradeItemsCreated(), QStringList{kItem});
    QVERIFY2(m_run->summary().startsWith(QStringLiteral("5 of 5")), qPrintable(m_run->summary()));
}

void TestWriteOnce::cancelWhileACutOffCreateWaitsForTheLms_data()
{
    sameNameItemMadeMeanwhileIsNotCreated_data();
}

void TestWriteOnce::cancelWhileACutOffCreateWaitsForTheLms()
{
    // The LMS restarts as the create arrives and stays away: the run waits
    // between reads of its list. A cancel then ends it at once, the create
    // named as maybe made, nothing sent after it.
    QFETCH(int, lms);
    LMSIntegrator *connector = makeConnector(Lms(lms));
    const QByteArray list = Lms(lms) == Lms::Canvas ? "/api/v1/courses/C7/assignments" : "/d2l/api/le/1.0/C7/grades/";
    bool restarted = false;
    int requestsAtCancel = -1;
    QElapsedTimer clock;
    QSignalSpy finished(m_run.get(), &ScoreUploadRun::finished);
    connect(m_server, &FakeLmsServer::requestReceived, this, [&](const QByteArray &path) {
        if (path != list || m_server->requests().constLast().method != "POST" || restarted)
            return;
        restarted = true;
        m_server->restartFor(60000);
        // Into the pauses between reads; the run waits inside its own loop,
        // as a cancel pressed then reaches it.
        QTimer::singleShot(4000, m_run.get(), [&] {
            if (!finished.isEmpty())
                return;
            requestsAtCancel = m_server->requests().size();
            clock.start();
            m_run->cancel();
        });
    });
    m_run->start(connector, fiveStudents(), kSessions, QStringLiteral("C7"), false);
    QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, 30000);
    QVERIFY2(requestsAtCancel >= 0, qPrintable(m_run->summary()));
    QVERIFY2(clock.elapsed() < 2500, qPrintable(QString::number(clock.elapsed())));
    QCOMPARE(m_run->end(), ScoreUploadRun::End::Cancelled);
    QCOMPARE(m_run->gradeItemsUnconfirmed(), QStringList{kItem});
    QCOMPARE(m_server->requests().size(), requestsAtCancel);
}

void TestWriteOnce::cutOffCreateMeetsAnLmsAway_data()
{
    QTest::addColumn<int>("lms");
    // What happens once the LMS has kept the create and closed its connection
    // unanswered. "restart": it restarts (new connections refused for 1.5 s);
    // "restart, teacher's item": and the teacher makes an item of that name by
    // hand meanwhile; "four connections, restart": a server limiting each
    // client to four connections restarts; "stalled read": the read of the
    // list after it is never answered, and a cancel comes during it (twice,
    // or with the window closed on it).
    QTest::addColumn<QString>("what");
    const QStringList whats{"restart", "restart, teacher's item", "four connections, restart", "stalled read, cancel",
                            "stalled read, cancel twice", "stalled read, window closed"};
    for (const QString &what : whats) {
        QTest::addRow("Canvas, %s", qPrintable(what)) << int(Lms::Canvas) << what;
        QTest::addRow("Desire2Learn, %s", qPrintable(what)) << int(Lms::D2L) << what;
    }
}

void TestWriteOnce::cutOffCreateMeetsAnLmsAway()
{
    QFETCH(int, lms);
    QFETCH(QString, what);
    LMSIntegrator *connector = makeConnector(Lms(lms));
    QPointer<LMSIntegrator> alive(connector);
    const QByteArray list = Lms(lms) == Lms::Canvas ? "/api/v1/courses/C7/assignments" : "/d2l/api/le/1.0/C7/grades/";
    if (m_canvas)
        m_canvas->nextAssignmentId = 41;
    else
        m_d2l->nextGradeItemId = 41;
    m_server->setKeepAlive(5000);
    if (what.startsWith(QLatin1String("four connections")))
        m_server->setMostConnections(4);
    const bool stalled = what.startsWith(QLatin1String("stalled read"));
    // The create is kept and cut off; with a stalled read, every later read of the list stalls.
    bool created = false;
    m_server->setAftermath(
        [&](const FakeLmsServer::Request &request) {
            if (request.path != list)
                return false;
            if (request.method == "POST" && !created) {
                created = true;
                // Just after the create is kept and its connection closed.
                if (what.contains(QLatin1String("restart")))
                    QTimer::singleShot(0, m_server, [&] {
                        m_server->restartFor(1500);
                        if (what.contains(QLatin1String("teacher")) && m_canvas)
                            m_canvas->assignments << QJsonObject{{"id", 99}, {"name", kItem}, {"points_possible", 10},
                                                                 {"published", true}};
                        else if (what.contains(QLatin1String("teacher")))
                            m_d2l->gradeItems << d2lItem(99, 10);
                    });
                return true;
            }
            if (!stalled || !created || request.method != "GET")
                return false;
            m_server->setAftermathReply(FakeLmsServer::Reply::of(FakeLmsServer::Reply::Stall));
            return true;
        },
        FakeLmsServer::Reply::of(FakeLmsServer::Reply::Close));
    QSignalSpy finished(m_run.get(), &ScoreUploadRun::finished);
    int requestsAtCancel = -1;
    QElapsedTimer sinceCancel;
    connect(m_server, &FakeLmsServer::requestReceived, this, [&](const QByteArray &path) {
        if (path != list || !created || requestsAtCancel >= 0)
            return;
        const QByteArray method = m_server->requests().constLast().method;
        if (method == "GET" && stalled) {
            QTimer::singleShot(500, m_run.get(), [&] {
                requestsAtCancel = m_server->requests().size();
                sinceCancel.start();
                if (what.endsWith(QLatin1String("window closed"))) {
                    delete alive.data();
                    return;
                }
                m_run->cancel();
                if (what.endsWith(QLatin1String("twice")))
                    m_run->cancel();
            });
        }
    });
    m_run->start(connector, fiveStudents(), kSessions, QStringLiteral("C7"), false);
    QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, 40000);
    QVERIFY(created);

    // One create reached the LMS, whatever came after it.
    int creates = 0;
    for (const FakeLmsServer::Request &request : m_server->requests(list))
        creates += request.method == "POST";
    QCOMPARE(creates, 1);
    QStringList named = m_run->gradeItemsCreated() + m_run->gradeItemsUnconfirmed();
    if (stalled) {
        QVERIFY(requestsAtCancel >= 0);
        QVERIFY2(sinceCancel.elapsed() < 2500, qPrintable(QString::number(sinceCancel.elapsed())));
        QCOMPARE(m_server->requests().size(), requestsAtCancel);
        QCOMPARE(m_run->end(),
                 what.endsWith(QLatin1String("window closed")) ? ScoreUploadRun::End::Failed
                                                               : ScoreUploadRun::End::Cancelled);
        // Unread, the create may have been carried out.
        QCOMPARE(m_run->gradeItemsUnconfirmed(), QStringList{kItem});
        QCOMPARE(m_run->gradeItemsCreated(), QStringList());
        return;
    }
    const int held = m_canvas ? m_canvas->assignments.size() : m_d2l->gradeItems.size();
    if (what.contains(QLatin1String("teacher"))) {
        // Two of that name, one the teacher's: the run cannot tell which is
        // its own. It names one item at most, and writes none to the teacher's.
        QCOMPARE(held, 2);
        QVERIFY2(named.size() <= 1, qPrintable(named.join(QLatin1Char('|'))));
        for (const FakeLmsServer::Request &request : m_server->requests())
            QVERIFY2(request.method != "PUT" || !request.path.contains("/99"), request.path.constData());
        return;
    }
    QCOMPARE(held, 1);
    QVERIFY2(m_run->end() == ScoreUploadRun::End::Uploaded, qPrintable(m_run->summary()));
    QCOMPARE(m_run->gradeItemsCreated(), QStringList{kItem});
    QVERIFY2(m_run->summary().startsWith(QStringLiteral("5 of 5")), qPrintable(m_run->summary()));
}

void TestWriteOnce::proxyGoneAsACutOffCreateIsReadIsNamed_data()
{
    QTest::addColumn<int>("lms");
    QTest::addColumn<bool>("tls");
    QTest::addColumn<QString>("catalogue");
    const QString pt = QStringLiteral("TallyvoxLite_pt_BR");
    QTest::newRow("Canvas, plain") << int(Lms::Canvas) << false << QString();
    QTest::newRow("Canvas, TLS, Portuguese") << int(Lms::Canvas) << true << pt;
    QTest::newRow("Desire2Learn, plain, Portuguese") << int(Lms::D2L) << false << pt;
    QTest::newRow("Desire2Learn, TLS") << int(Lms::D2L) << true << QString();
}

void TestWriteOnce::proxyGoneAsACutOffCreateIsReadIsNamed()
{
    // The create is kept and its connection closed unanswered; the school's
    // proxy goes down just then, so the list telling whether it was made
    // cannot be read. The teacher is told, in her language, that the proxy
    // could not be reached; the create is named as maybe made, and made once.
    QFETCH(int, lms);
    QFETCH(bool, tls);
    QFETCH(QString, catalogue);
    delete m_server;
    m_server = new FakeLmsServer;
    LISTEN_PLAIN_OR_TLS(*m_server, tls);
    m_server->setKeepAlive(5000);
    AuthenticatingProxy proxy(m_server->port(), "d.o'neil", "p@ss:w=rd");
    proxy.setScheme(AuthenticatingProxy::Scheme::Basic);
    QVERIFY(proxy.listen());
    QNetworkProxy::setApplicationProxy(QNetworkProxy(QNetworkProxy::HttpProxy, QStringLiteral("127.0.0.1"),
                                                     proxy.port(), QStringLiteral("d.o'neil"),
                                                     QStringLiteral("p@ss:w=rd")));
    InstalledCatalogue language(catalogue);
    QVERIFY(language.loaded());
    const QString expected = LMSIntegrator::lmsText(LMSIntegrator::ErrorMessage_ProxyUnreached)
                                 .arg(QStringLiteral("127.0.0.1:%1").arg(proxy.port()));

    LMSIntegrator *connector = makeConnector(Lms(lms));
    connector->m_lmsUrl = QStringLiteral("%1://lms.tallyvox.test/").arg(tls ? "https" : "http");
    const QByteArray list = Lms(lms) == Lms::Canvas ? "/api/v1/courses/C7/assignments" : "/d2l/api/le/1.0/C7/grades/";
    bool created = false;
    m_server->setAftermath(
        [&](const FakeLmsServer::Request &request) {
            if (request.path != list || request.method != "POST" || created)
                return false;
            created = true;
            QTimer::singleShot(0, &proxy, [&proxy] { proxy.stop(); });
            return true;
        },
        FakeLmsServer::Reply::of(FakeLmsServer::Reply::Hangup));
    QSignalSpy finished(m_run.get(), &ScoreUploadRun::finished);
    m_run->start(connector, fiveStudents(), kSessions, QStringLiteral("C7"), false);
    QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, 40000);
    QVERIFY(created);
    QCOMPARE(m_run->end(), ScoreUploadRun::End::Failed);
    QVERIFY2(m_run->errorText().contains(expected), qPrintable(m_run->errorText()));
    QCOMPARE(m_canvas ? m_canvas->assignments.size() : m_d2l->gradeItems.size(), 1);
    QCOMPARE(m_run->gradeItemsUnconfirmed(), QStringList{kItem});
    QCOMPARE(m_run->gradeItemsCreated(), QStringList());
    int creates = 0;
    for (const FakeLmsServer::Request &request : m_server->requests(list))
        creates += request.method == "POST";
    QCOMPARE(creates, 1);
}

QTEST_MAIN(TestWriteOnce)
#include "tst_writeonce.moc"
