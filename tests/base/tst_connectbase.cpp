// The connect thread: it searches every 100 ms without a word to the events
// sink, opens a base once, waits while it is present, searches again after
// it is gone, and starts over at once after a failed open.
#include "base/basemanagement.h"
#include "base/connectbase.h"
#include "base/iinputreportsparser.h"
#include "base/protocoltallyvox.h"
#include "base/settingsapi.h"
#include "base/simulatedbasestation.h"
#include "base/specificationcollectiontallyvox1479f03rev7.h"

#include "recordingbaseevents.h"
#include "recordingtransport.h"

#include <QtTest>

#include <atomic>
#include <memory>
#include <thread>

namespace {

// Counts the connect thread's resets and does nothing else.
class CountingParser : public IInputReportsParser
{
public:
    void listenWait() override {}
    void initializeParser() override { ++initializations; }
    void setVoteSession(IVoteSessionMutators *) override {}
    void setInstructorRemoteId(const std::string &) override {}
    int getBaseFirmwareVersion() const override { return 0; }
    void listenLoop() override {}
    void handleReport(const InputReport &) override {}
    void voteResult(const InputReport &) override {}
    bool voteAnswer(const InputReport &, int &, int) override { return false; }
    void managementReport(const InputReport &) override {}
    void prepareTimerForFinishedStatus() override {}
    void fireTimedFinishedStatus(const boost::system::error_code &) override {}
    void requestStop() override {}

    // Atomic, because the connect thread counts while the test thread reads.
    std::atomic<int> initializations{0};
};

struct Rig
{
    explicit Rig(IHID *transport)
        : writer(transport, &protocolSleeper, 64), table(transport, &writer),
          protocol(&protocolSleeper, &table, &settings)
    {
        // The search pause of the fake sleeper takes no real time, so the connect loop would spin;
        // yielding gives the test thread a chance to run.
        searchSleeper.onSleep = [](const FakeSleeper::Call &) { std::this_thread::yield(); };
    }
    // The thread uses the members of the rig, so it has to end before they are destroyed.
    // Destroying a std::thread that is still joinable would also terminate the program.
    ~Rig() { stop(); }

    void start()
    {
        thread = std::thread([this] { connector.connectLoop(); });
    }
    // May be called twice, by a test and again by the destructor: the second time the thread is no
    // longer joinable and the join is skipped.
    void stop()
    {
        connector.requestStop();
        if (thread.joinable())
            thread.join();
    }

    FakeSleeper protocolSleeper;
    FakeSleeper searchSleeper;
    WriterBaseLoop writer;
    SpecificationCollectionTallyvox1479F03Rev7 table;
    SettingsAPI settings;
    ProtocolTallyvox protocol;
    RecordingBaseEvents events;
    BaseManagement management{ &events };
    CountingParser parser;
    // Declared after the objects it points to, so they exist before it and outlive it.
    ConnectBase connector{ &searchSleeper, &protocol, &management, &parser };
    std::thread thread;
};

} // namespace

class TestConnectBase : public QObject
{
    Q_OBJECT
private slots:
    void withoutBaseSearchesEvery100msSilently();
    void baseIsOpenedOnceThenSearchedForAgainWhenGone();
    void failedOpenResetsTheParserAndTriesAgainAtOnce();
    void stopEndsTheWaitWhileTheBaseIsPresent();
};

void TestConnectBase::withoutBaseSearchesEvery100msSilently()
{
    SimulatedBaseStation station;
    station.unplug();
    Rig rig(&station);
    rig.start();
    QTRY_VERIFY(rig.searchSleeper.count(100, 'm') >= 5);
    rig.stop();
    // The total equals the number of 100 ms pauses, so the search slept for no other length of
    // time.
    QCOMPARE(rig.searchSleeper.calls().size(), std::size_t(rig.searchSleeper.count(100, 'm')));
    QVERIFY(rig.events.events().isEmpty());
    QCOMPARE(rig.parser.initializations.load(), 0);
    QVERIFY(!rig.management.isConnected());
}

void TestConnectBase::baseIsOpenedOnceThenSearchedForAgainWhenGone()
{
    SimulatedBaseStation station;
    Rig rig(&station);
    rig.start();
    QTRY_COMPARE(rig.events.events(), (QStringList{ "opening", "open" }));
    QVERIFY(rig.management.isConnected());
    QVERIFY(station.isOpen());
    QCOMPARE(rig.parser.initializations.load(), 1);
    // The base is found at the first look, so the loop never comes to a search pause.
    QCOMPARE(rig.searchSleeper.count(100, 'm'), 0);

    // The reader finds the base gone.
    station.unplug();
    // Comes after unplug(): were the base still plugged in, the woken connect thread could open it
    // again before the search is observed.
    rig.management.baseDisconnected();
    // Two pauses show that the loop is searching again, and the list below shows that it does so
    // without further events.
    QTRY_VERIFY(rig.searchSleeper.count(100, 'm') >= 2);
    QCOMPARE(rig.events.events(), (QStringList{ "opening", "open", "disconnected" }));

    station.plug();
    QTRY_COMPARE(rig.events.events(), (QStringList{ "opening", "open", "disconnected", "opening", "open" }));
    // The parser is reset once for each opening, so the second base does not start with state left
    // by the first.
    QCOMPARE(rig.parser.initializations.load(), 2);
}

void TestConnectBase::failedOpenResetsTheParserAndTriesAgainAtOnce()
{
    // attached keeps its default of true, so the search succeeds and only the opening fails.
    RecordingTransport transport;
    transport.ready = false; // found on USB, never ready
    Rig rig(&transport);
    rig.start();
    QTRY_VERIFY(rig.events.count("opening") >= 3);
    // Stopped before the counts are compared, since a running loop could add an event between two
    // reads.
    rig.stop();
    QCOMPARE(rig.events.count("open"), 0);
    // As many events as "opening" entries means that a failed open raises nothing else, neither
    // "open" nor "disconnected".
    QCOMPARE(rig.events.events().size(), rig.events.count("opening"));
    QCOMPARE(rig.parser.initializations.load(), rig.events.count("opening"));
    // Tried again at once, without the search pause.
    QCOMPARE(rig.searchSleeper.count(100, 'm'), 0);
}

void TestConnectBase::stopEndsTheWaitWhileTheBaseIsPresent()
{
    SimulatedBaseStation station;
    Rig rig(&station);
    rig.start();
    QTRY_COMPARE(rig.events.count("open"), 1);
    rig.stop(); // joins: the wait on the disconnect condition has ended
    // Stopping is not a disconnection: the state stays connected and the sink is not told.
    QVERIFY(rig.management.isConnected());
    QCOMPARE(rig.events.count("disconnected"), 0);
}

QTEST_GUILESS_MAIN(TestConnectBase)
#include "tst_connectbase.moc"
