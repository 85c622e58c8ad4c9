// The base-station API with its five threads over the simulated base station:
// plugging, polls, key presses, unplugging, a burst of reports against a slow
// parser, the radio and display commands, and a clean stop.
#include "base/ibasemanagement.h"
#include "base/settingsapi.h"
#include "base/simulatedbasestation.h"
#include "base/tallyvoxapi.h"
#include "session/ivoteelement.h"
#include "support/fakevotesessionstack.h"
#include "support/tempworkingfolder.h"

#include "countingpoll.h"
#include "recordingbaseevents.h"

#include <QDir>
#include <QtTest>

#include <condition_variable>
#include <mutex>

namespace {

// Linux lists one directory here for each thread of the process, the calling one included, so the
// tests compare against a count taken beforehand instead of a fixed number.
int threadCount()
{
    return QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size();
}

// Remote i of a class: three ID bytes and their XOR.
std::string remote(int i)
{
    // The low 16 bits of i are split over two bytes. For i = 300 they are 0x01 and 0x2C, the XOR
    // is 0x6D, and the result is "40012C6D".
    const unsigned char b0 = 0x40, b1 = static_cast<unsigned char>(i >> 8), b2 = static_cast<unsigned char>(i);
    // Eight hex digits and the terminating null.
    char text[9];
    std::snprintf(text, sizeof(text), "%02X%02X%02X%02X", b0, b1, b2, unsigned(b0 ^ b1 ^ b2));
    return text;
}

// A poll whose first addVote blocks until released: a parser that has fallen
// far behind the reader.
class GatedPoll : public CountingPoll
{
public:
    void addVote(IVoteElement *vote) override
    {
        {
            // wait() gives the mutex up while it sleeps, so open() can take it. The predicate lets
            // votes that come after open() pass without waiting, and it covers an open() that ran
            // before the first vote.
            std::unique_lock<std::mutex> lock(m_gateMutex);
            blocked = true;
            m_gateCondition.wait(lock, [this] { return m_open; });
        }
        // Counted only after the gate, so added stays at 0 while the first vote is held.
        CountingPoll::addVote(vote);
    }
    void open()
    {
        {
            std::lock_guard<std::mutex> lock(m_gateMutex);
            m_open = true;
        }
        // Notified after the lock is released, so the woken thread does not run straight into a
        // held mutex.
        m_gateCondition.notify_all();
    }
    // Atomic because the test's thread reads it without taking the gate mutex.
    std::atomic<bool> blocked{false};

private:
    std::mutex m_gateMutex;
    std::condition_variable m_gateCondition;
    bool m_open = false;
};

// A whole base-station setup for one test. The order of the members matters: api is declared last,
// so it is built after the objects it gets pointers to and destroyed before them.
struct Rig
{
    TempWorkingFolder folder; // losses would be written to the error log
    SimulatedBaseStation station;
    RecordingBaseEvents events;
    SettingsAPI settings;
    TallyvoxAPI api{ &events, &settings, nullptr, &station };

    // Runs the threads and waits until the base has answered the whole
    // opening (its last answer is the information report).
    bool runAndOpen()
    {
        api.run();
        // Open once the base's version is known and the opening's last command,
        // the version query, has been written (the status answer before it
        // already carries the version).
        return QTest::qWaitFor([this] {
            if (api.getBaseFirmwareVersion() != station.firmwareVersion())
                return false;
            // One snapshot serves both the empty check and back(), since the writer thread may add
            // reports between two calls.
            const auto reports = station.writtenReports();
            return !reports.empty() && reports.back()[2] == 0x17 && reports.back()[3] == 0x04;
        }, 10000);
    }
    // The value byte of every command written since the last clear.
    QList<int> commands() const
    {
        QList<int> values;
        for (const std::vector<unsigned char> &report : station.writtenReports())
            values << report[2];
        return values;
    }
};

} // namespace

class TestTallyvoxAPI : public QObject
{
    Q_OBJECT
private slots:
    void nothingRunsOrIsSentBeforeRun();
    void runStartsFiveThreadsAndStopJoinsThemAll();
    void pluggingInGivesOneOpeningAndOneOpen();
    void pollSendsTheStartCommandsAndEveryPressIsAVote();
    void unplugGivesOneDisconnectedAndReplugReconnects();
    void burstOf8192ReportsWithASlowParserLosesNoneAndKeepsOrder();
    void changeFrequencies_data();
    void changeFrequencies();
    void fixedFrequenciesAreChecked();
    void stopRFActivityLeavesTheSystemNameOnTheDisplay();
    void firmwareVersionComesFromTheBaseInformation();
    void instructorKeysBecomeCommands();
    void captureTakesThePollWithoutTellingTheBase();
};

void TestTallyvoxAPI::nothingRunsOrIsSentBeforeRun()
{
    // Counted before the rig exists. The inner scope destroys the rig, so the last comparison also
    // shows that construction and destruction leave no thread behind.
    const int before = threadCount();
    {
        Rig rig;
        QCOMPARE(threadCount(), before);
        QVERIFY(!rig.station.isOpen());
        QVERIFY(rig.station.writtenReports().empty());
        QCOMPARE(rig.api.getBaseFirmwareVersion(), 0u);
        rig.api.stop(); // never ran: returns at once
    }
    QCOMPARE(threadCount(), before);
}

void TestTallyvoxAPI::runStartsFiveThreadsAndStopJoinsThemAll()
{
    const int before = threadCount();
    Rig rig;
    rig.api.run();
    QCOMPARE(threadCount(), before + 5);
    rig.api.run(); // a second call starts nothing
    QCOMPARE(threadCount(), before + 5);
    // Stopping only after the base is open gives the later check for "disconnected" its meaning:
    // there was a connection that could have been reported as lost.
    QVERIFY(QTest::qWaitFor([&] { return rig.events.count("open") == 1; }, 10000));
    rig.api.stop();
    QCOMPARE(threadCount(), before);
    QCOMPARE(rig.events.count("disconnected"), 0); // a stop is not a lost base
    // Stopping again must return as well, with the threads already joined.
    rig.api.stop();
}

void TestTallyvoxAPI::pluggingInGivesOneOpeningAndOneOpen()
{
    Rig rig;
    QVERIFY(rig.runAndOpen());
    QCOMPARE(rig.events.count("opening"), 1);
    QCOMPARE(rig.events.count("open"), 1);
    // indexOf gives the first occurrence. As each event was counted exactly once above, this
    // settles their order.
    QVERIFY(rig.events.events().indexOf("opening") < rig.events.events().indexOf("open"));
    QVERIFY(rig.station.isInLoginMode());
}

void TestTallyvoxAPI::pollSendsTheStartCommandsAndEveryPressIsAVote()
{
    Rig rig;
    QVERIFY(rig.runAndOpen());
    // Drops the opening's commands, so that the comparison below sees only what startVotes sends.
    rig.station.clearWrittenReports();
    CountingPoll poll;
    // Starts from a known state that differs from Started, so the change seen below has to come
    // from the running poll.
    poll.setVoteStatus(IVoteSessionMutators::Prepared);
    QVERIFY(rig.api.startVotes(&poll, 0));
    QTRY_VERIFY(rig.station.isVoting());
    // Compared without retrying: by the time the station is voting, all three commands must have
    // been written, in this order.
    QCOMPARE(rig.commands(), (QList<int>{ 0x32, 0x19, 0x11 }));
    QCOMPARE(int(rig.station.voteModeCode()), 0x66);
    // The base's acknowledgement starts the poll.
    QTRY_COMPARE(poll.getVoteStatus(), IVoteSessionMutators::Started);

    QVERIFY(rig.api.startVotes(nullptr, 0)); // no poll: the current one stays
    for (int i = 0; i < 50; ++i)
        QVERIFY(rig.station.pressMultipleChoice(remote(i), char('A' + i % 5)));
    // The presses travel through the reader and parser threads, so the count is awaited first. If
    // it falls short, the test returns here and never indexes a vote that did not arrive.
    QTRY_COMPARE(poll.added.load(), 50);
    const QList<IVoteElement *> votes = poll.getAllVotes();
    for (int i = 0; i < 50; ++i) {
        QCOMPARE(votes[i]->getClickerID(), remote(i));
        // The answers cycle through A to E: press 7 gives 7 % 5 = 2, the letter C.
        QCOMPARE(votes[i]->getVoteAnswer(), std::string(1, char('A' + i % 5)));
    }
    QVERIFY(!poll.hasLostVotes());
    QVERIFY(!poll.hasLostReports());

    rig.station.clearWrittenReports();
    QVERIFY(rig.api.stopVotes());
    QTRY_VERIFY(!rig.station.isVoting());
    // Retried, because the station leaving its voting state does not show by itself that both
    // commands are out.
    QTRY_COMPARE(rig.commands(), (QList<int>{ 0x12, 0x16 }));
    rig.api.reInit();
    // The poll is declared after the rig and so is destroyed before it. Joining the threads here
    // keeps them from handing votes to a poll that is gone.
    rig.api.stop();
}

void TestTallyvoxAPI::unplugGivesOneDisconnectedAndReplugReconnects()
{
    Rig rig;
    QVERIFY(rig.runAndOpen());
    rig.station.unplug();
    QTRY_COMPARE(rig.events.count("disconnected"), 1);
    QVERIFY(!rig.api.baseManagement()->isConnected());
    rig.station.plug();
    // The counts run over the whole test: the first connection gave one opening and one open, so
    // plugging in again must bring both to two, while "disconnected" stays at one.
    QTRY_COMPARE(rig.events.count("open"), 2);
    QCOMPARE(rig.events.count("opening"), 2);
    QCOMPARE(rig.events.count("disconnected"), 1);
    QTRY_VERIFY(rig.station.isInLoginMode());

    // The new base's votes arrive.
    CountingPoll poll;
    rig.api.startVotes(&poll, 0);
    QTRY_VERIFY(rig.station.isVoting());
    QVERIFY(rig.station.pressMultipleChoice(remote(1), 'B'));
    QTRY_COMPARE(poll.added.load(), 1);
}

void TestTallyvoxAPI::burstOf8192ReportsWithASlowParserLosesNoneAndKeepsOrder()
{
    // 8192 is 32 times 256, so the one-byte packet number compared below wraps many times, while
    // the remote IDs, built from 16 bits of i, stay distinct.
    const int burst = 8192;
    Rig rig;
    QVERIFY(rig.runAndOpen());
    GatedPoll poll;
    rig.api.startVotes(&poll, 0);
    QTRY_VERIFY(rig.station.isVoting());
    QTRY_COMPARE(poll.getVoteStatus(), IVoteSessionMutators::Started);

    for (int i = 0; i < burst; ++i)
        QVERIFY(rig.station.pressMultipleChoice(remote(i), char('A' + i % 5)));
    // The parser is stuck in its first vote while the reader empties the base.
    QTRY_VERIFY_WITH_TIMEOUT(rig.station.pendingInputReports() == 0, 30000);
    // The base is empty, yet no vote has been counted: one is held at the gate, and the others
    // have to wait inside the API for the later count to reach 8192.
    QVERIFY(poll.blocked.load());
    QCOMPARE(poll.added.load(), 0);

    poll.open();
    QTRY_COMPARE_WITH_TIMEOUT(poll.added.load(), burst, 60000);
    const QList<IVoteElement *> votes = poll.getAllVotes();
    for (int i = 0; i < burst; ++i) {
        // The ID gives the exact position and the packet number repeats every 256 reports: vote
        // 300 must carry 300 & 0xFF = 44.
        if (votes[i]->getClickerID() != remote(i) || votes[i]->getPacketNumber() != (i & 0xFF))
            QFAIL(qPrintable(QStringLiteral("vote %1 is out of order").arg(i)));
    }
    QVERIFY(!poll.hasLostVotes());
    QVERIFY(!poll.hasLostReports());
    rig.api.stop();
}

void TestTallyvoxAPI::changeFrequencies_data()
{
    QTest::addColumn<char>("first");
    QTest::addColumn<char>("second");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("B C") << 'B' << 'C' << true;
    QTest::newRow("A E") << 'A' << 'E' << false;
    QTest::newRow("lower case") << 'b' << 'c' << false;
}

void TestTallyvoxAPI::changeFrequencies()
{
    QFETCH(char, first);
    QFETCH(char, second);
    QFETCH(bool, accepted);
    // A new rig for each row, so a pair accepted in one row cannot show up in the settings of the
    // next.
    Rig rig;
    QVERIFY(rig.runAndOpen());
    rig.station.clearWrittenReports();
    QCOMPARE(rig.api.changeFrequencies(first, second, "12345670"), accepted);
    if (accepted) {
        // The settings must hold the new pair as soon as the call returns. The commands go out on
        // the writer thread, so they are awaited.
        QCOMPARE(rig.settings.getFrequencyInit(1), static_cast<unsigned char>(first));
        QCOMPARE(rig.settings.getFrequencyInit(2), static_cast<unsigned char>(second));
        QTRY_COMPARE(rig.commands(), (QList<int>{ 0x10, 0x16 }));
        QCOMPARE(rig.station.frequencies(), (std::string{ first, second }));
    } else {
        // Both settings start at 'A'. A refused pair must leave the two of them alone, including
        // the letter that was not at fault.
        QCOMPARE(rig.settings.getFrequencyInit(1), static_cast<unsigned char>('A'));
        QCOMPARE(rig.settings.getFrequencyInit(2), static_cast<unsigned char>('A'));
        rig.api.stop(); // the writer has sent everything it was given
        QVERIFY(rig.commands().isEmpty());
    }
}

void TestTallyvoxAPI::fixedFrequenciesAreChecked()
{
    Rig rig;
    QVERIFY(!rig.api.setFixedFrequencies('A', 'Z'));
    QVERIFY(rig.runAndOpen());
    QVERIFY(rig.api.setFixedFrequencies('C', 'D'));
    // The two letters are read as hex digits, the first in the high half: 'C' and 'D' give 0xCD.
    QTRY_COMPARE(int(rig.station.fixedFrequencyCode()), 0xCD);
}

void TestTallyvoxAPI::stopRFActivityLeavesTheSystemNameOnTheDisplay()
{
    Rig rig;
    QVERIFY(rig.runAndOpen());
    rig.api.printToScreenDevice("02:05 NUM     12", 1);
    QTRY_COMPARE(rig.station.displayLine(1), std::string("02:05 NUM     12"));
    rig.api.stopRFActivity();
    QTRY_COMPARE(rig.station.displayLine(2), std::string("    USB Base    "));
    QCOMPARE(rig.station.displayLine(1), std::string("Tallyvox System "));
}

void TestTallyvoxAPI::firmwareVersionComesFromTheBaseInformation()
{
    Rig rig;
    // Set before run(), so the opening already reports it. The first number becomes the high byte:
    // 5 and 3 read back as 0x0503.
    rig.station.setFirmwareVersion(5, 3);
    // Zero means that no base has reported its version yet.
    QCOMPARE(rig.api.getBaseFirmwareVersion(), 0u);
    rig.api.run();
    QTRY_COMPARE(rig.api.getBaseFirmwareVersion(), 0x0503u);
}

void TestTallyvoxAPI::instructorKeysBecomeCommands()
{
    Rig rig;
    QVERIFY(rig.runAndOpen());
    QVERIFY(rig.api.setInstructorRemoteId("12345670"));
    QCOMPARE(rig.settings.getInstructorRemoteIdInit(), std::string("12345670"));
    // The setting is stored at once, but the station gets the ID through the writer thread. The
    // keys are pressed only after it has arrived.
    QTRY_COMPARE(rig.station.instructorRemoteId(), std::string("12345670"));
    QVERIFY(rig.station.pressInstructorKey(SimulatedBaseStation::InstructorKey::A));
    QTRY_COMPARE(rig.events.count("startStop"), 1);
    QVERIFY(rig.station.pressInstructorKey(SimulatedBaseStation::InstructorKey::Left));
    QTRY_COMPARE(rig.events.count("left"), 1);
}

void TestTallyvoxAPI::captureTakesThePollWithoutTellingTheBase()
{
    Rig rig;
    QVERIFY(rig.runAndOpen());
    rig.station.clearWrittenReports();
    FakePoll capture(0, IVoteConstants::MultipleChoice, false, nullptr, nullptr, FakePoll::Capture);
    QVERIFY(rig.api.startCaptureBaseCode(&capture, 0));
    QVERIFY(rig.api.stopCaptureBaseCode());
    // A null poll is accepted here too, as it is by startVotes.
    QVERIFY(rig.api.startCaptureBaseCode(nullptr, 0));
    // Stopping sends out whatever was queued, so an empty list afterwards proves that the capture
    // calls queued nothing, not merely that nothing had been sent yet.
    rig.api.stop();
    QVERIFY(rig.commands().isEmpty());
}

QTEST_GUILESS_MAIN(TestTallyvoxAPI)
#include "tst_tallyvoxapi.moc"
