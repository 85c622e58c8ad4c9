// The web voting stack end to end: controller, account manager, web base,
// facade with its watchdog and the SOAP client, against the local TLS service.
#include "fakewebvotingservice.h"
#include "support/testcertificates.h"

#include "support/fakesleeper.h"
#include "support/fakevotesessionstack.h"
#include "support/tempworkingfolder.h"

#include "app/controller.h"
#include "session/sessionsparameters.h"
#include "base/basemanagementeventsqt.h"
#include "foundation/tallyvoxvariables.h"
#include "session/totalanswers.h"
#include "session/votesession.h"
#include "settings/tallyvoxsettings.h"
#include "webvoting/mobivoxmanager.h"
#include "webvoting/protocolwebclickermobivoxtest.h"
#include "webvoting/tallyvoxwebbase.h"
#include "webvoting/webclickerapi.h"

#include <QDir>
#include <QScopeGuard>
#include <QtTest>

#include <atomic>
#include <thread>

using Reply = FakeWebVotingService::Reply;

// Each test runs against a fresh local service, working folder and settings from init(), then
// calls build() to put the client objects on top, and cleanup() takes everything down again.
// init() stops short of the client stack because the tests need different endpoints and time-outs.
// The certificates and the sleeper are the members that live through the whole run. Data flows
// from the service's canned XML through the protocol object and the facade into the web base,
// which feeds a poll or reports its state to the controller and m_log.
class TestWebVotingService : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void sessionOpensAndWebVotesAreTallied();
    void serviceDownAndBackIsReportedToTheController();
    void unknownCertificateAuthorityKeepsTheAccountHome();
    void guiCallsDoNotWaitForASlowVoteFetch_data();
    void guiCallsDoNotWaitForASlowVoteFetch();

private:
    // Needs the settings, manager and events made by init(). The default of two seconds limits a
    // request; a test that lets the service answer slowly has to pass more.
    void build(const QString& endpoint, int timeoutSeconds = 2);

    TestCertificates m_certs;
    std::unique_ptr<FakeWebVotingService> m_service;
    std::unique_ptr<TempWorkingFolder> m_folder;
    std::unique_ptr<TallyvoxSettings> m_settings;
    std::unique_ptr<MobivoxManager> m_manager;
    std::unique_ptr<ProtocolWebClickerMobivoxTest> m_protocol;
    std::unique_ptr<BaseManagementEventsQt> m_events;
    // Shared by the facade and the web base, which hold its address, so it is a plain member that
    // outlives both.
    FakeSleeper m_sleeper;
    std::unique_ptr<WebClickerAPI> m_api;
    TallyvoxVariables m_variables;
    std::unique_ptr<TallyvoxWebBase> m_base;
    std::unique_ptr<Controller> m_controller;
    // The base's signals in order of arrival; the tests compare the whole list, so an extra or
    // missing signal shows up too.
    QStringList m_log;
};

void TestWebVotingService::initTestCase()
{
    // A skip in initTestCase() skips the whole class, so a machine that cannot make the
    // certificates reports skipped tests and not failed ones.
    if (!m_certs.create())
        QSKIP(qPrintable(m_certs.error()));
    // Whatever pause is asked for, the thread really sleeps 2 ms: waiting loops run quickly in the
    // tests but still give up the processor between rounds.
    m_sleeper.onSleep = [](const FakeSleeper::Call&) { std::this_thread::sleep_for(std::chrono::milliseconds(2)); };
}

void TestWebVotingService::init()
{
    m_service.reset(new FakeWebVotingService(m_certs.serverCert(), m_certs.serverKey()));
    QVERIFY(m_service->start());
    // The course name arrives XML-escaped and stands for "R&D <1>", the same text as the course
    // folder made below; escaping has to survive the whole way in and out.
    m_service->setReply("FetchCourseDetailsMAC",
                        Reply::document("<Courses><InstHdr FirstName=\"Ann\" MiddleName=\"B\" LastName=\"Lee\"/>"
                                        "<Cd CourseName=\"R&amp;D &lt;1&gt;\" StartTime=\"000000\" EndTime=\"000000\" "
                                        "UnivName=\"State U\" Zip=\"12345\"/></Courses>"));
    m_service->setReply("StartSessionMAC", Reply::document("<Session ID=\"731\"/>"));
    // Every fetch gets these same three votes. Two students chose A and one chose B, so a correct
    // tally stays at A 2, B 1 however often the collector asks.
    m_service->setReply("FetchVotesMAC",
                        Reply::document("<Votes><Poll IdX=\"1\" Vote=\"A\" StudentID=\"s1\"/>"
                                        "<Poll IdX=\"1\" Vote=\"B\" StudentID=\"s2\"/>"
                                        "<Poll IdX=\"1\" Vote=\"A\" StudentID=\"s3\"/></Votes>"));

    m_folder.reset(new TempWorkingFolder);
    QDir(m_folder->path()).mkpath("Resources");
    QDir(m_folder->path()).mkpath("Classes/R&D <1>/SessionData");
    m_settings.reset(new TallyvoxSettings);
    m_settings->setCurrentCoursePath(m_folder->filePath("Classes/R&D <1>"));
    m_manager.reset(new MobivoxManager(m_settings.get()));
    QVERIFY(m_manager->storeUserInfo("prof@uni.edu", "pw"));
    m_events.reset(new BaseManagementEventsQt);
    m_log.clear();
    // With this object as context, a signal emitted on another thread is queued to the test's
    // thread. m_log is thus written by one thread only, and entries may appear only once the event
    // loop runs, as it does inside QTRY_COMPARE_WITH_TIMEOUT.
    connect(m_events.get(), &BaseManagementEventsQt::baseOpeningSignal, this, [this] { m_log << "opening"; });
    connect(m_events.get(), &BaseManagementEventsQt::baseIsOpenSignal, this, [this] { m_log << "open"; });
    connect(m_events.get(), &BaseManagementEventsQt::baseDisconnectedSignal, this, [this] { m_log << "disconnected"; });
}

// Builds from the bottom up, because each object is handed raw pointers to the ones made before
// it: protocol, facade, web base, controller. None of them is connected to a course until the test
// calls loadData() or opens a session.
void TestWebVotingService::build(const QString& endpoint, int timeoutSeconds)
{
    ProtocolWebClickerMobivoxTest::Options options;
    options.endpoint = endpoint.toStdString();
    options.timeoutSeconds = timeoutSeconds;
    // The test service's certificate is accepted through this authority; a service whose
    // certificate comes from another one is refused.
    options.extraCaFile = m_certs.caFile().toStdString();
    m_protocol.reset(new ProtocolWebClickerMobivoxTest(options));
    m_api.reset(new WebClickerAPI(m_events.get(), m_manager.get(), m_protocol.get(), &m_sleeper));
    m_base.reset(new TallyvoxWebBase(m_events.get(), m_api.get(), m_manager.get(), &m_variables, nullptr, nullptr,
                                     &m_sleeper));
    m_controller.reset(new Controller(m_settings.get(), nullptr, new SessionsParameters, m_manager.get(), nullptr));
    m_controller->addBaseInterface(m_base.get());
}

// Releases in the reverse order of creation, so that no object outlives one it points to.
// Resetting an empty pointer does nothing, which lets a test release part of the stack early.
void TestWebVotingService::cleanup()
{
    m_controller.reset();
    m_base.reset();
    m_api.reset();
    m_protocol.reset();
    m_events.reset();
    m_manager.reset();
    m_settings.reset();
    m_folder.reset();
    m_service.reset();
}

void TestWebVotingService::sessionOpensAndWebVotesAreTallied()
{
    build(m_service->endpoint());
    m_manager->loadData();
    QVERIFY(m_manager->getMobivoxEnabled());
    // The session number is the ID attribute of the canned StartSessionMAC reply, so it shows that
    // the answer was parsed and handed back.
    QCOMPARE(m_base->openSession(m_settings->getCourseName()), std::string("731"));

    // value(0) gives an empty request if none was recorded, so the comparisons below fail with a
    // message where an index would go out of range.
    const auto start = m_service->requests("StartSessionMAC").value(0);
    QCOMPARE(start.authorization, "Basic " + QByteArray("webclicker:#9e07b1fd9b2d@").toBase64());
    QCOMPARE(start.params.value("pVarInstEmail"), QString::fromLatin1(QByteArray("prof@uni.edu").toBase64()));
    // The course fields fetched earlier come back escaped again, with an Enabled attribute that
    // the fetched course did not have.
    QCOMPARE(QByteArray::fromBase64(start.params.value("pVarCourseDtl").toLatin1()),
             QByteArray("<Session><Cd CourseName=\"R&amp;D &lt;1&gt;\" StartTime=\"000000\" EndTime=\"000000\" "
                        "UnivName=\"State U\" Zip=\"12345\" Enabled=\"True\"/></Session>"));

    CountingVoteEvents voteEvents;
    VoteSession poll(1, IVoteConstants::MultipleChoice, false, &voteEvents, m_settings.get(), nullptr);
    // The poll's number for this base is what ties it to the service: it equals the IdX of the
    // canned votes and reappears in the EndPollingMAC document below.
    poll.setBaseQuestionNumber(1, m_base->getId());
    SessionsParameters parameters;
    parameters.questionName = "Question 1";
    parameters.timerMode = "Up";
    QVERIFY(m_base->startVotes(&poll, m_base->getId(), &parameters));

    // Votes arrive from the collector while this thread waits, so the count is polled for up to
    // ten seconds.
    QTRY_COMPARE_WITH_TIMEOUT(poll.ptrTotalAnswers()->getTotalNumberOfVotes(), 3, 10000);
    const QMap<QString, int> tally = poll.ptrTotalAnswers()->getTotalDataSource();
    QCOMPARE(tally.value("A"), 2);
    QCOMPARE(tally.value("B"), 1);

    // The status changes before stopVotes() is called, so the poll is already stopping when the
    // base ends the polling.
    poll.setVoteStatus(IVoteSessionMutators::Stopping);
    QVERIFY(m_base->stopVotes());
    QTRY_COMPARE_WITH_TIMEOUT(m_base->runningCollectors(), 0, 10000);
    // Read only after the last collector has ended, so the number is final and can be compared
    // again after the session closes.
    const int fetches = m_service->count("FetchVotesMAC");
    // At least three fetches of three votes delivered nine or more, yet the total below is still
    // 3: a repeated vote of the same student is not counted twice.
    QVERIFY(fetches >= 3);
    QCOMPARE(QByteArray::fromBase64(m_service->requests("EndPollingMAC").value(0).params.value("pVarCourseDtl").toLatin1()),
             QByteArray("<Session ID=\"731\"><Poll IdX=\"1\"/></Session>"));
    QCOMPARE(poll.ptrTotalAnswers()->getTotalNumberOfVotes(), 3);

    m_base->closeSession();
    QCOMPARE(m_service->count("EndSessionMAC"), 1);
    // An unchanged count shows that closing the session triggers no further fetch.
    QCOMPARE(m_service->count("FetchVotesMAC"), fetches);
}

void TestWebVotingService::serviceDownAndBackIsReportedToTheController()
{
    build(m_service->endpoint());
    m_manager->loadData();
    m_controller->setWebCourseEnabled(true);
    // Enabling the web course is enough to open the base; the test makes no openSession() call of
    // its own.
    QTRY_COMPARE_WITH_TIMEOUT(m_log, QStringList({"opening", "open"}), 10000);
    QCOMPARE(m_controller->getWebBaseState(), BaseConnected);

    // Nothing in the test touches the client here. The lost service has to be noticed in the
    // background and reach both the log and the controller's state.
    QVERIFY(m_service->setListening(false));
    QTRY_COMPARE_WITH_TIMEOUT(m_log, QStringList({"opening", "open", "disconnected"}), 10000);
    QCOMPARE(m_controller->getWebBaseState(), BaseDisconnected);

    QVERIFY(m_service->setListening(true));
    // The log is never cleared in between, so this list also proves that the outage was reported
    // once and that reconnecting goes through "opening" again.
    QTRY_COMPARE_WITH_TIMEOUT(m_log, QStringList({"opening", "open", "disconnected", "opening", "open"}), 10000);
    QCOMPARE(m_controller->getWebBaseState(), BaseConnected);
}

void TestWebVotingService::unknownCertificateAuthorityKeepsTheAccountHome()
{
    // Its certificate is signed by an authority that build() does not pass to the client.
    FakeWebVotingService stranger(m_certs.unknownCaCert(), m_certs.unknownCaKey());
    QVERIFY(stranger.start());
    build(stranger.endpoint());
    m_manager->loadData();
    QVERIFY(!m_manager->getMobivoxEnabled());
    QCOMPARE(m_base->openSession(m_settings->getCourseName()), std::string());
    QVERIFY(m_log.isEmpty());
    // No request at all was received: the connection fails during the TLS handshake, before the
    // account details could be sent.
    QCOMPARE(stranger.requests().size(), 0);
    // The stranger service is a local variable and is destroyed before cleanup() runs, so the
    // objects that talk to it are released here.
    m_controller.reset();
    m_base.reset();
    m_api.reset(); // the watchdog stops before the service it pings goes away
}

// Each row names the branch of the test to run and the service operation whose request count must
// rise while the fetch is pending.
void TestWebVotingService::guiCallsDoNotWaitForASlowVoteFetch_data()
{
    QTest::addColumn<QString>("call");
    QTest::addColumn<QString>("operation");
    QTest::newRow("stop polling") << "stop" << "EndPollingMAC";
    QTest::newRow("start the next poll") << "next" << "StartPollingMAC";
    QTest::newRow("close the session") << "close" << "EndSessionMAC";
    QTest::newRow("open a session") << "open" << "StartSessionMAC";
    QTest::newRow("session check") << "check" << "EndSessionMAC";
    QTest::newRow("network check") << "ping" << "PingWS";
}

// The vote collector's fetch hangs on a slow service (its time-out is long
// here, so it hangs for as long as the service takes); every web call of the
// GUI thread still goes out and returns while that fetch waits for its answer.
void TestWebVotingService::guiCallsDoNotWaitForASlowVoteFetch()
{
    QFETCH(QString, call);
    QFETCH(QString, operation);
    const Reply votes = Reply::document("<Votes><Poll IdX=\"1\" Vote=\"A\" StudentID=\"s1\"/></Votes>");
    // Atomic because the handler may run on another thread than the test.
    std::atomic<int> fetches{0};
    m_service->setHandler([&](const FakeWebVotingService::Request& request) {
        if (request.operation == QLatin1String("FetchVotesMAC")) {
            Reply reply = votes;
            // The old value is tested, so only the first fetch is held back for five seconds;
            // later ones are answered at once.
            if (fetches++ == 0)
                reply.delayMs = 5000;
            return reply;
        }
        if (request.operation == QLatin1String("FetchCourseDetailsMAC"))
            return Reply::document("<Courses><Cd CourseName=\"R&amp;D &lt;1&gt;\" StartTime=\"000000\" "
                                   "EndTime=\"000000\" UnivName=\"State U\" Zip=\"12345\"/></Courses>");
        if (request.operation == QLatin1String("StartSessionMAC"))
            return Reply::document("<Session ID=\"731\"/>");
        return Reply::text("");
    });
    // Thirty seconds is well above the five-second delay. With the default of two, the fetch would
    // time out and no longer be pending.
    build(m_service->endpoint(), 30);
    m_manager->loadData();
    QCOMPARE(m_base->openSession(m_settings->getCourseName()), std::string("731"));

    CountingVoteEvents voteEvents;
    VoteSession poll(1, IVoteConstants::MultipleChoice, false, &voteEvents, m_settings.get(), nullptr);
    VoteSession next(2, IVoteConstants::MultipleChoice, false, &voteEvents, m_settings.get(), nullptr);
    poll.setBaseQuestionNumber(1, m_base->getId());
    next.setBaseQuestionNumber(2, m_base->getId());
    // The collectors end (and let go of the polls) before the polls go, also
    // when a check below fails.
    const auto stopCollectors = qScopeGuard([&] {
        // Both polls are marked stopped first so their collectors can finish; the controller then
        // goes before the base it refers to.
        poll.setVoteStatus(IVoteSessionMutators::Stopped);
        next.setVoteStatus(IVoteSessionMutators::Stopped);
        m_controller.reset();
        m_base.reset();
    });
    SessionsParameters parameters;
    QVERIFY(m_base->startVotes(&poll, m_base->getId(), &parameters));
    // From here the slow fetch is known to have reached the service, so the call below really runs
    // alongside it.
    QTRY_COMPARE_WITH_TIMEOUT(m_service->count("FetchVotesMAC"), 1, 10000);
    // Taken before the call because setup may already have sent the operation: for "open",
    // StartSessionMAC stands at 1 and must become 2.
    const int before = m_service->count(operation);

    if (call == QLatin1String("stop")) {
        poll.setVoteStatus(IVoteSessionMutators::Stopping);
        QVERIFY(m_base->stopVotes());
    } else if (call == QLatin1String("next")) {
        // The first poll is only marked as stopped; its collector is still inside the slow fetch
        // when the next poll starts.
        poll.setVoteStatus(IVoteSessionMutators::Stopped);
        QVERIFY(m_base->startVotes(&next, m_base->getId(), &parameters));
    } else if (call == QLatin1String("close")) {
        m_base->closeSession();
    } else if (call == QLatin1String("open")) {
        m_base->closeSession();
        QCOMPARE(m_base->openSession(m_settings->getCourseName()), std::string("731"));
    } else if (call == QLatin1String("check")) {
        m_base->closeSession();
        QVERIFY(m_base->checkMobivoxSession(m_settings->getCourseName()));
    } else {
        QVERIFY(m_base->checkNetworkConnectionWithMobivoxServer(QString(), true));
    }
    // Still zero answered fetches proves that the call returned within the delay. A call that had
    // waited for the fetch would find 1 here.
    QCOMPARE(m_service->answered("FetchVotesMAC"), 0);
    QVERIFY(m_service->count(operation) > before);
}

// A core application without a GUI suffices; its event loop delivers the queued signals the tests
// wait for.
QTEST_GUILESS_MAIN(TestWebVotingService)
#include "tst_webvotingservice.moc"
