/*
 * Drives the web voting facade, its watchdog and the vote filter against a scripted protocol and a
 * fake sleeper. A test that needs an account writes the config file first, then builds
 * MobivoxManager and hands it to WebClickerAPI, whose calls end in the protocol double. The
 * watchdog pings from its own thread and reports through BaseManagementEventsQt. Those signals are
 * queued to the test's thread, so the shared log and failure counter change only while events are
 * processed. That is why the watchdog tests poll with QTRY macros instead of comparing at once.
 */
#include "webvotingdoubles.h"

#include "support/fakesleeper.h"
#include "support/tempworkingfolder.h"

#include "base/basemanagementeventsqt.h"
#include "webvoting/mobivoxmanager.h"
#include "webvoting/connectwebbase.h"
#include "webvoting/webbasemanagement.h"
#include "webvoting/webclickerapi.h"
#include "webvoting/webvotes.h"

#include <QDir>
#include <QSignalSpy>
#include <QtTest>

#include <thread>

class TestWebClickerApi : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void storedAccountIsAddedUnchanged();
    void courseListNeedsBothAccountTexts();
    void exceptionBecomesFixedTextAndOneDisconnect_data();
    void exceptionBecomesFixedTextAndOneDisconnect();
    void correctAnswerFailureReportsNothing();

    void watchdogReportsFoundDisconnectedAndFoundAgain();
    void watchdogAnnouncesAgainAfterAFacadeDisconnect();
    void watchdogEndsWithTheFacade();
    void watchdogWaitsForItsStart();
    void watchdogEndsWhenTheApplicationQuits();
    void watchdogWaitsLongerWhileTheServiceStaysAway();

    void webVotesForwardNewAndChangedAnswersOnly();
    void webVotesPacketNumberWraps();
    void webBaseManagementEvents();

private:
    void writeAccount(const QByteArray& user, const QByteArray& pwd);
    QStringList eventLog() const { return m_log; }

    // Replaced by init() for each test function, so no config file or event connection carries
    // over from one test to the next.
    std::unique_ptr<TempWorkingFolder> m_folder;
    std::unique_ptr<BaseManagementEventsQt> m_events;
    QStringList m_log;
    int m_pingFailed = 0; // counted on this thread: the watchdog emits on its own
};

void TestWebClickerApi::init()
{
    m_folder.reset(new TempWorkingFolder);
    QVERIFY(QDir(m_folder->path()).mkpath("Resources"));
    m_events.reset(new BaseManagementEventsQt);
    m_log.clear();
    m_pingFailed = 0;
    // Passing this as context makes Qt queue the lambda to the test's thread when the watchdog
    // emits from its own. The log and the counter therefore need no lock, but they stay unchanged
    // until the event loop runs.
    connect(m_events.get(), &BaseManagementEventsQt::basePingFailedSignal, this, [this] { ++m_pingFailed; });
    connect(m_events.get(), &BaseManagementEventsQt::baseOpeningSignal, this, [this] { m_log << "opening"; });
    connect(m_events.get(), &BaseManagementEventsQt::baseIsOpenSignal, this, [this] { m_log << "open"; });
    connect(m_events.get(), &BaseManagementEventsQt::baseDisconnectedSignal, this, [this] { m_log << "disconnected"; });
}

void TestWebClickerApi::cleanup()
{
    m_events.reset();
    m_folder.reset();
}

// Both texts go into the XML as they are, so callers must pass Base64 or other text that is valid
// inside an attribute. A failing QVERIFY here returns only from this helper; the calling test
// carries on with the failure recorded.
void TestWebClickerApi::writeAccount(const QByteArray& user, const QByteArray& pwd)
{
    QVERIFY(m_folder->write("Resources/Web_Voting_Config.xml",
                            "<WebVotingRoot><HostDetails wsHost=\"\" wsNameSpace=\"\" AutoSave=\"\" ShowRemoteOption=\"\" "
                            "AuthFlag=\"\" AuthUsr=\"\" AuthPwd=\"\" SatUnivName=\"\" SatZipCode=\"\" SatLastIndex=\"\"/>"
                            "<InstDetails UserName=\"" + user + "\" Pwd=\"" + pwd + "\" AutoSave=\"True\"/></WebVotingRoot>"));
}

void TestWebClickerApi::storedAccountIsAddedUnchanged()
{
    // Written before the manager is built, so the file is already there whenever the manager reads
    // it.
    writeAccount("YUBiLmM=", "c2VjcmV0");
    MobivoxManager manager(nullptr);
    ScriptedProtocol protocol;
    // The last argument keeps the watchdog from starting, which is why no sleeper is needed here.
    WebClickerAPI api(m_events.get(), &manager, &protocol, nullptr, false);
    api.fetchCourseList();
    api.FetchVotes("1");
    bool ok = false;
    std::string name = "Bio";
    api.deleteCourse(name, ok);
    // The double notes an account as user, bar, password. The three calls must hand over the very
    // texts in the file, neither decoded nor encoded a second time.
    QCOMPARE(protocol.accounts, QStringList({"YUBiLmM=|c2VjcmV0", "YUBiLmM=|c2VjcmV0", "YUBiLmM=|c2VjcmV0"}));
}

void TestWebClickerApi::courseListNeedsBothAccountTexts()
{
    writeAccount("YUBiLmM=", "");
    MobivoxManager manager(nullptr);
    ScriptedProtocol protocol;
    WebClickerAPI api(m_events.get(), &manager, &protocol, nullptr, false);
    // With an empty password the course list returns an empty string before the protocol is
    // reached, so no account is recorded.
    QCOMPARE(api.fetchCourseList(), std::string());
    QVERIFY(protocol.accounts.isEmpty());
    // The other account operations send what is stored.
    api.startSession(WebServerCourse());
    QCOMPARE(protocol.accounts, QStringList({"YUBiLmM=|"}));
}

// The fixed text depends on the operation: the clicker lookup and the course list answer "Network
// error", the other three "Exception thrown".
void TestWebClickerApi::exceptionBecomesFixedTextAndOneDisconnect_data()
{
    QTest::addColumn<QString>("operation");
    QTest::addColumn<QString>("text");
    QTest::newRow("university lookup") << "GetUnivMAC" << "Exception thrown";
    QTest::newRow("clicker lookup") << "getRegisteredForWebClickerId" << "Network error";
    QTest::newRow("course list") << "fetchCourseList" << "Network error";
    QTest::newRow("votes") << "FetchVotes" << "Exception thrown";
    QTest::newRow("rename") << "renameCourse" << "Exception thrown";
}

void TestWebClickerApi::exceptionBecomesFixedTextAndOneDisconnect()
{
    QFETCH(QString, operation);
    QFETCH(QString, text);
    writeAccount("ZQ==", "cA==");
    MobivoxManager manager(nullptr);
    ScriptedProtocol protocol;
    protocol.throwing = true;
    WebClickerAPI api(m_events.get(), &manager, &protocol, nullptr, false);
    QSignalSpy disconnected(m_events.get(), &BaseManagementEventsQt::baseDisconnectedSignal);

    std::string reply;
    // Starts as true so that the check after renameCourse proves the call itself set it to false.
    bool ok = true;
    std::string a = "x", b = "y";
    // An operation name that matches no branch leaves the reply empty, so a mistyped row fails at
    // the text comparison instead of passing unnoticed.
    if (operation == "GetUnivMAC")
        reply = api.GetUnivMAC("12345");
    else if (operation == "getRegisteredForWebClickerId")
        reply = api.getRegisteredForWebClickerId("W1");
    else if (operation == "fetchCourseList")
        reply = api.fetchCourseList();
    else if (operation == "FetchVotes")
        reply = api.FetchVotes("1");
    else if (operation == "renameCourse") {
        reply = api.renameCourse(a, b, ok);
        QVERIFY(!ok);
    }
    QCOMPARE(QString::fromStdString(reply), text);
    // The spy records at the moment of emission and no events are processed here, so the
    // disconnect has to be emitted before the call returns, and only once.
    QCOMPARE(disconnected.count(), 1);
    QVERIFY(!api.isConnected());
}

// Unlike the operations in the table above, sendCorrectAnswer returns the exception text without
// emitting a disconnect. It also gets by without a manager, since none is passed.
void TestWebClickerApi::correctAnswerFailureReportsNothing()
{
    ScriptedProtocol protocol;
    protocol.throwing = true;
    WebClickerAPI api(m_events.get(), nullptr, &protocol, nullptr, false);
    QSignalSpy disconnected(m_events.get(), &BaseManagementEventsQt::baseDisconnectedSignal);
    QCOMPARE(api.sendCorrectAnswer("A", "1", 2), std::string("Exception thrown"));
    QCOMPARE(disconnected.count(), 0);
}

void TestWebClickerApi::watchdogReportsFoundDisconnectedAndFoundAgain()
{
    // The protocol and the sleeper are declared before the facade so that they are destroyed after
    // it; the watchdog's thread uses both until the facade has ended it.
    ScriptedProtocol protocol;
    FakeSleeper sleeper;
    // The fake sleeper gets a real pause of 1 ms, so the watchdog's thread does not spin. The hook
    // is set before the facade is built, because construction already starts the thread.
    sleeper.onSleep = [](const FakeSleeper::Call&) { std::this_thread::sleep_for(std::chrono::milliseconds(1)); };
    WebClickerAPI api(m_events.get(), nullptr, &protocol, &sleeper);

    QTRY_COMPARE(m_log, QStringList({"opening", "open"}));
    QVERIFY(api.isConnected());

    protocol.pingOk = false;
    QTRY_COMPARE(m_log, QStringList({"opening", "open", "disconnected"}));
    // Waiting for several reported failures gives a repeated "disconnected" time to show up; the
    // exact list compared further down would then fail.
    QTRY_VERIFY(m_pingFailed >= 3);
    QVERIFY(!api.isConnected());

    protocol.pingOk = true;
    QTRY_COMPARE(m_log, QStringList({"opening", "open", "disconnected", "opening", "open"}));
    QVERIFY(api.isConnected());
}

void TestWebClickerApi::watchdogAnnouncesAgainAfterAFacadeDisconnect()
{
    ScriptedProtocol protocol;
    FakeSleeper sleeper;
    sleeper.onSleep = [](const FakeSleeper::Call&) { std::this_thread::sleep_for(std::chrono::milliseconds(1)); };
    WebClickerAPI api(m_events.get(), nullptr, &protocol, &sleeper);
    QTRY_COMPARE(m_log, QStringList({"opening", "open"}));

    // The failing call makes the facade emit the disconnect, not the watchdog. The watchdog must
    // still notice the lost state and announce "opening" and "open" again, although the service
    // answers once more.
    protocol.throwing = true;
    api.GetUnivMAC("1");
    protocol.throwing = false;
    QTRY_COMPARE(m_log, QStringList({"opening", "open", "disconnected", "opening", "open"}));
}

void TestWebClickerApi::watchdogEndsWithTheFacade()
{
    ScriptedProtocol protocol;
    protocol.pingOk = false;
    FakeSleeper sleeper;
    sleeper.onSleep = [](const FakeSleeper::Call&) { std::this_thread::sleep_for(std::chrono::milliseconds(1)); };
    {
        WebClickerAPI api(m_events.get(), nullptr, &protocol, &sleeper);
        // Shows that the thread was really running before the facade is destroyed; otherwise an
        // unchanged ping count would prove nothing.
        QTRY_VERIFY(protocol.pings > 2);
    }
    // Taken after the facade's destructor. A thread that outlived it could still raise the counter
    // before the comparison.
    const int pings = protocol.pings;
    QCoreApplication::processEvents();
    QCOMPARE(protocol.pings.load(), pings);
}

// The composition root starts the watchdog when the state machine starts:
// until then nothing is pinged, and a second start is a no-op.
void TestWebClickerApi::watchdogWaitsForItsStart()
{
    ScriptedProtocol protocol;
    FakeSleeper sleeper;
    sleeper.onSleep = [](const FakeSleeper::Call&) { std::this_thread::sleep_for(std::chrono::milliseconds(1)); };
    WebClickerAPI api(m_events.get(), nullptr, &protocol, &sleeper, false);
    // With pauses of 1 ms, a watchdog that had started too early would have pinged many times
    // within these 50 ms.
    QTest::qWait(50);
    QCOMPARE(protocol.pings.load(), 0);
    QVERIFY(m_log.isEmpty());

    api.startWatchdog();
    api.startWatchdog();
    QTRY_COMPARE(m_log, QStringList({"opening", "open"}));
}

// The facade is still alive when the pings are compared, so it is the quit signal that must have
// ended the thread, not the destructor.
void TestWebClickerApi::watchdogEndsWhenTheApplicationQuits()
{
    ScriptedProtocol protocol;
    FakeSleeper sleeper;
    sleeper.onSleep = [](const FakeSleeper::Call&) { std::this_thread::sleep_for(std::chrono::milliseconds(1)); };
    WebClickerAPI api(m_events.get(), nullptr, &protocol, &sleeper);
    QTRY_VERIFY(protocol.pings > 1);
    // The quit handler joins the watchdog's thread, so no ping can follow.
    QMetaObject::invokeMethod(QCoreApplication::instance(), "aboutToQuit");
    const int pings = protocol.pings;
    QCoreApplication::processEvents();
    QCOMPARE(protocol.pings.load(), pings);
}

namespace {

// Notes the fake time of every ping; answers after a given number of failures.
class PingClock : public ScriptedProtocol
{
public:
    // Keeps a reference to the sleeper, which must therefore outlive this object.
    PingClock(const FakeSleeper& sleeper, int failures) : m_sleeper(sleeper), m_failures(failures) {}
    bool pingWS() override
    {
        times.push_back(std::chrono::duration_cast<std::chrono::milliseconds>(m_sleeper.now()).count());
        // The current ping is already in the list. With 14 failures, pings 1 to 14 return false
        // and ping 15 is the first to return true.
        return int(times.size()) > m_failures;
    }
    std::vector<long long> times;

private:
    const FakeSleeper& m_sleeper;
    int m_failures;
};

} // namespace

// An offline machine must not ping (and look the host up) ten times a second
// for ever: the pause doubles from 100 ms up to 30 s, and the events stay.
void TestWebClickerApi::watchdogWaitsLongerWhileTheServiceStaysAway()
{
    FakeSleeper sleeper;
    PingClock protocol(sleeper, 14);
    WebBaseManagement management(m_events.get());
    ConnectWebBase watchdog(&protocol, &sleeper, &management);

    // Runs on the test's own thread and returns after the first answered ping, so the recorded
    // times can be read without a lock. The pauses add up to 201,100 ms of fake time, over three
    // minutes if slept for real.
    watchdog.connectOnce();

    QCOMPARE(int(protocol.times.size()), 15);
    QList<long long> pauses;
    for (size_t i = 1; i < protocol.times.size(); ++i)
        pauses << protocol.times[i] - protocol.times[i - 1];
    // Fifteen pings leave 14 pauses. Nine of them double from 100 to 25600; the next would be
    // 51200 and is held at 30000.
    QCOMPARE(pauses, (QList<long long>{100, 200, 400, 800, 1600, 3200, 6400, 12800, 25600, 30000, 30000, 30000,
                                       30000, 30000}));
    QCoreApplication::processEvents();
    // Of 14 failures the first two are not reported, which leaves 12.
    QCOMPARE(m_pingFailed, 12); // from the third failure on, as before
    QCOMPARE(m_log, QStringList({"opening", "open"}));
    QVERIFY(management.isConnected());
}

void TestWebClickerApi::webVotesForwardNewAndChangedAnswersOnly()
{
    RecordingPoll poll(1, IVoteConstants::ShortAnswer);
    WebVotes votes(&poll);
    votes.insertVote("A", "s1");
    votes.insertVote("A", "s1");
    votes.insertVote("a", "s1");
    votes.insertVote("A", "s2");
    votes.insertVote("B", "s1");
    votes.insertVote("A", "s1");
    // The second insert repeats the last answer of s1 and is dropped. "a" differs from "A" because
    // case counts, and s2 has its own last answer. The final "A" is forwarded again, since it is
    // compared with "B" and not with earlier answers.
    QCOMPARE(poll.answers(), QStringList({"s1=A", "s1=a", "s2=A", "s1=B", "s1=A"}));
    const auto recorded = poll.votes();
    QCOMPARE(recorded.first().mode, int(IVoteConstants::ShortAnswer));
    // Packet numbers start at 0 and count forwarded votes only: five votes end at 4, whereas
    // counting the dropped repeat would give 5.
    QCOMPARE(recorded.last().packet, 4);
}

void TestWebClickerApi::webVotesPacketNumberWraps()
{
    RecordingPoll poll;
    WebVotes votes(&poll);
    // A different voter each time keeps the repeat filter from dropping votes. The 256th vote gets
    // packet 255 and the 257th starts again at 0.
    for (int i = 0; i < 257; ++i)
        votes.insertVote("A", QString::number(i));
    const auto recorded = poll.votes();
    QCOMPARE(recorded.size(), 257);
    QCOMPARE(recorded.at(255).packet, 255);
    QCOMPARE(recorded.at(256).packet, 0);
}

void TestWebClickerApi::webBaseManagementEvents()
{
    WebBaseManagement management(m_events.get());
    QSignalSpy free(m_events.get(), &BaseManagementEventsQt::frequenciesAreFreeSignal);
    // Everything runs on one thread here, so the signals reach the log directly and no event
    // processing is needed. Plugging in logs both "opening" and "open".
    management.basePluggedIn();
    QVERIFY(management.isConnected());
    management.frequenceFree();
    management.baseNotPluggedIn();
    QVERIFY(!management.isConnected());
    QCOMPARE(free.count(), 1);
    QCOMPARE(m_log, QStringList({"opening", "open", "disconnected"}));

    // Without an events object the state calls must still work and simply emit nothing.
    WebBaseManagement silent(nullptr);
    silent.basePluggedIn();
    silent.baseDisconnected();
    QVERIFY(!silent.isConnected());
}

// Creates a QCoreApplication, which the queued watchdog signals and the quit test depend on.
QTEST_GUILESS_MAIN(TestWebClickerApi)
#include "tst_webclickerapi.moc"
