/*
 * Exercises a poll timer that counts down from a duration in seconds or, when that is 0, counts up
 * as a stopwatch. Most tests hand it a fake clock and advance it by hand, which makes the
 * displayed time exact without waiting. The expiry is a real QTimer child that the fake clock does
 * not move, so the tests find it with expiryTimer() and read its interval in milliseconds. The
 * usual path is start(), advance, change or stop, then a comparison of time, duration and
 * interval, which have to agree. New settings leave a running poll alone and count from the next
 * start().
 */
#include "app/votetimer.h"
#include "settings/tallyvoxsettings.h"
#include "support/fakemonotonicclock.h"

#include <QSignalSpy>
#include <QTimer>
#include <QtTest>

namespace {

// The running expiry timer of a countdown, if any.
QTimer *expiryTimer(VoteTimer &timer)
{
    // This relies on the expiry timer being a QObject child of the VoteTimer. Inactive children
    // are passed over because a finished timer may stay a child until its deferred deletion.
    for (QTimer *t : timer.findChildren<QTimer *>())
        if (t->isActive())
            return t;
    return nullptr;
}

} // namespace

class TestVoteTimer : public QObject
{
    Q_OBJECT
private slots:
    void constructionPicksMode_data();
    void constructionPicksMode();
    void countdownStartsFromSetting();
    void changeWhileRunning_data();
    void changeWhileRunning();
    void changeWhileNotRunning_data();
    void changeWhileNotRunning();
    void repeatedAddsKeepExpiryWithDisplay();
    void subOfWholeRemainderExpiresAtOnce();
    void twoSecondCountdownStopsOnce();
    void stopNeverEmitsStopped();
    void stopWhenNotRunningWarnsAndChangesNothing();
    void secondStartChangesNothing();
    void stopwatchIgnoresStepsAndFreezesAtStop();
    void timeString_data();
    void timeString();
    void timeBeforeFirstStartWarns_data();
    void timeBeforeFirstStartWarns();
    void shortenedToZeroBetweenPollsStillCountsDown();
    void settingsChangeWaitsForNextPoll();
    void settingsChangeToCountdownDuringStopwatch();
    void settingsChangeWhileIdle();
};

void TestVoteTimer::constructionPicksMode_data()
{
    QTest::addColumn<uint>("duration");
    QTest::addColumn<int>("mode");
    // The duration alone picks the mode: 30 gives a countdown, 0 a stopwatch.
    QTest::newRow("countdown") << 30u << int(VoteTimer::Countdown);
    QTest::newRow("stopwatch") << 0u << int(VoteTimer::Stopwatch);
}

void TestVoteTimer::constructionPicksMode()
{
    QFETCH(uint, duration);
    QFETCH(int, mode);
    VoteTimer timer(duration, 20);
    QCOMPARE(timer.getTimerMode(), mode);
    QCOMPARE(timer.getStatus(), int(VoteTimer::NeverStarted));
    QCOMPARE(timer.getDuration(), duration);
    // Construction creates no expiry timer; that waits for start().
    QVERIFY(timer.findChildren<QTimer *>().isEmpty());
}

void TestVoteTimer::countdownStartsFromSetting()
{
    // The timer is given the clock's address, so the clock is declared first and outlives it. The
    // other tests keep the same order.
    FakeMonotonicClock clock;
    VoteTimer timer(30, 20, nullptr, &clock);
    QSignalSpy started(&timer, &VoteTimer::started);
    timer.start();
    QCOMPARE(started.count(), 1);
    QCOMPARE(timer.getTimerMode(), int(VoteTimer::Countdown));
    QCOMPARE(timer.getTimeString(), QStringLiteral("00:30"));
    QTimer *expiry = expiryTimer(timer);
    QVERIFY(expiry);
    QVERIFY(expiry->isSingleShot());
    // 30 s become 30000 ms. Advancing the clock by 10 s then lowers the displayed time to 20.
    QCOMPARE(expiry->interval(), 30000);
    clock.advance(std::chrono::milliseconds(10000));
    QCOMPARE(timer.getTime(), 20);
}

void TestVoteTimer::changeWhileRunning_data()
{
    QTest::addColumn<uint>("setting");
    QTest::addColumn<int>("elapsedMs");
    QTest::addColumn<int>("change"); // +n add(n), -n sub(n); 0 as n means the default step
    // The direction needs a column of its own, since a change of 0, the default step, has no sign.
    QTest::addColumn<bool>("isSub");
    QTest::addColumn<int>("time");
    // The duration is the new total for the poll, while time and intervalMs are what remains of
    // it.
    QTest::addColumn<uint>("duration");
    QTest::addColumn<int>("intervalMs");

    // The default step is the 20 given to the constructor: 30 + 20 = 50 s in all, less 10 s
    // elapsed, leaves 40 s or 40000 ms.
    QTest::newRow("add default at 10 s") << 30u << 10000 << 0 << false << 40 << 50u << 40000;
    QTest::newRow("add 5 at start") << 30u << 0 << 5 << false << 35 << 35u << 35000;
    // 50000 - 10500 = 39500 ms remain. The display drops the fraction and shows 39, but the expiry
    // timer keeps it.
    QTest::newRow("add between seconds") << 30u << 10500 << 0 << false << 39 << 50u << 39500;
    QTest::newRow("sub default at 5 s") << 30u << 5000 << 0 << true << 5 << 10u << 5000;
    // 30 - 20 = 10 s in all, less 9500 ms, leaves 500 ms: the display already reads 0 while the
    // poll still has half a second to run.
    QTest::newRow("sub between seconds") << 30u << 9500 << 0 << true << 0 << 10u << 500;
    QTest::newRow("sub exactly the remainder") << 30u << 10000 << 0 << true << 0 << 10u << 0;
    // 30 - 20 = 10 s would lie before the 25 s already elapsed, so the duration stops at 25 and
    // the interval at 0 instead of going negative.
    QTest::newRow("sub more than the remainder") << 30u << 25000 << 0 << true << 0 << 25u << 0;
    // The new total of 29 s is 999 ms behind the elapsed 29999 ms, so the remainder is held at 0.
    QTest::newRow("sub near zero") << 30u << 29999 << 1 << true << 0 << 29u << 0;
    // 50000 - 29999 = 20001 ms, shown as 20.
    QTest::newRow("add near zero") << 30u << 29999 << 0 << false << 20 << 50u << 20001;
    // The duration is already the largest 32-bit unsigned value, so adding must not wrap it round
    // to a small one. Time and interval are ints and stop at 2147483647.
    QTest::newRow("add at the limit") << 4294967295u << 0 << 0 << false << 2147483647 << 4294967295u
                                      << 2147483647;
}

void TestVoteTimer::changeWhileRunning()
{
    QFETCH(uint, setting);
    QFETCH(int, elapsedMs);
    QFETCH(int, change);
    QFETCH(bool, isSub);
    QFETCH(int, time);
    QFETCH(uint, duration);
    QFETCH(int, intervalMs);

    FakeMonotonicClock clock;
    VoteTimer timer(setting, 20, nullptr, &clock);
    timer.start();
    clock.advance(std::chrono::milliseconds(elapsedMs));
    if (isSub)
        timer.sub(uint(change));
    else
        timer.add(uint(change));
    QCOMPARE(timer.getDuration(), duration);
    QCOMPARE(timer.getTime(), time);
    QTimer *expiry = expiryTimer(timer);
    // No event loop runs between the change and this check, so even a timer with interval 0 is
    // still active here.
    QVERIFY(expiry);
    QCOMPARE(expiry->interval(), intervalMs);
}

void TestVoteTimer::changeWhileNotRunning_data()
{
    QTest::addColumn<bool>("afterAPoll");
    QTest::addColumn<int>("change");
    QTest::addColumn<uint>("duration");
    QTest::newRow("add before start") << false << 20 << 50u;
    QTest::newRow("sub before start") << false << -20 << 10u;
    // 30 - 45 would be -15; the unsigned duration has to end at 0 and not wrap round.
    QTest::newRow("sub below zero before start") << false << -45 << 0u;
    QTest::newRow("add after a poll") << true << 20 << 50u;
    QTest::newRow("sub below zero after a poll") << true << -45 << 0u;
}

void TestVoteTimer::changeWhileNotRunning()
{
    QFETCH(bool, afterAPoll);
    QFETCH(int, change);
    QFETCH(uint, duration);
    FakeMonotonicClock clock;
    VoteTimer timer(30, 20, nullptr, &clock);
    // The same rules hold for a timer that has never run and for one that has been stopped, so
    // both states are tried.
    if (afterAPoll) {
        timer.start();
        timer.stop();
    }
    timer.rescheduleTimer(change);
    QCOMPARE(timer.getDuration(), duration);
    // Changing the duration outside a poll must not start an expiry timer.
    QVERIFY(!expiryTimer(timer));
}

void TestVoteTimer::repeatedAddsKeepExpiryWithDisplay()
{
    // Held down, the increase action repeats; the expiry must not drift away
    // from the displayed time by the fraction of a second at each step.
    FakeMonotonicClock clock;
    VoteTimer timer(30, 20, nullptr, &clock);
    timer.start();
    for (int i = 0; i < 10; ++i) {
        // After the first round 50000 - 900 = 49100 ms remain, displayed as 49. Setting the timer
        // from the displayed second would lose those 100 ms, and further fractions on later
        // rounds.
        clock.advance(std::chrono::milliseconds(900));
        timer.add();
    }
    // 9 s elapsed, 30 + 200 s in all: 221 s left, on the display and on the timer.
    QCOMPARE(timer.getTime(), 221);
    // 230000 - 9000 = 221000 ms.
    QCOMPARE(expiryTimer(timer)->interval(), 221000);
}

void TestVoteTimer::subOfWholeRemainderExpiresAtOnce()
{
    FakeMonotonicClock clock;
    VoteTimer timer(30, 20, nullptr, &clock);
    QSignalSpy stopped(&timer, &VoteTimer::stopped);
    timer.start();
    // 5 s are left and the step is 20, so the whole remainder goes and the duration ends at the 25
    // s already spent.
    clock.advance(std::chrono::milliseconds(25000));
    timer.sub();
    // The expiry comes from a timer with interval 0, which fires only once the event loop runs;
    // QTRY_COMPARE runs it.
    QTRY_COMPARE(stopped.count(), 1);
    QCOMPARE(timer.getStatus(), int(VoteTimer::Stopped));
    QCOMPARE(timer.getDuration(), 25u);
    QCOMPARE(timer.getTime(), 0);
}

void TestVoteTimer::twoSecondCountdownStopsOnce()
{
    VoteTimer timer(2, 20); // the real monotonic clock
    QSignalSpy stopped(&timer, &VoteTimer::stopped);
    timer.start();
    // The 10000 ms are just an upper limit; the wait ends as soon as stopped() arrives.
    QVERIFY(stopped.wait(10000));
    QCOMPARE(stopped.count(), 1);
    QCOMPARE(timer.getStatus(), int(VoteTimer::Stopped));
    QCOMPARE(timer.getTime(), 0);
    // Nothing is left that could fire again.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // A timer waiting for deleteLater() would still be listed as a child, hence the flush of
    // deferred deletions just before.
    QVERIFY(timer.findChildren<QTimer *>().isEmpty());
    // The stopped state then stops the timer again: a warning, no second stopped().
    QTest::ignoreMessage(QtWarningMsg, "Trying to stop VoteTimer while status is not Started");
    timer.stop();
    QCOMPARE(stopped.count(), 1);
}

// stopped() announces that a countdown ran out. A stop() made by the caller is silent, so the
// caller gets no signal for its own action.
void TestVoteTimer::stopNeverEmitsStopped()
{
    FakeMonotonicClock clock;
    VoteTimer timer(30, 20, nullptr, &clock);
    QSignalSpy stopped(&timer, &VoteTimer::stopped);
    timer.start();
    clock.advance(std::chrono::milliseconds(3000));
    timer.stop();
    QCOMPARE(timer.getStatus(), int(VoteTimer::Stopped));
    QVERIFY(!expiryTimer(timer));
    // Lets a queued emission arrive before the count is taken.
    QCoreApplication::processEvents();
    QCOMPARE(stopped.count(), 0);
    // A stopped countdown reads 0 even though 27 s were left, unlike a stopwatch, which keeps its
    // last reading.
    QCOMPARE(timer.getTime(), 0);
}

void TestVoteTimer::stopWhenNotRunningWarnsAndChangesNothing()
{
    VoteTimer timer(30, 20);
    QSignalSpy stopped(&timer, &VoteTimer::stopped);
    // ignoreMessage() also fails the test if the warning does not appear. It covers one message,
    // so the second call below needs its own.
    QTest::ignoreMessage(QtWarningMsg, "Trying to stop VoteTimer while status is not Started");
    timer.stop();
    // The status stays NeverStarted; a refused stop() must not turn it into Stopped.
    QCOMPARE(timer.getStatus(), int(VoteTimer::NeverStarted));
    // An expiry slot reached without a running countdown must not stop a poll.
    QTest::ignoreMessage(QtWarningMsg, "Trying to stop VoteTimer while status is not Started");
    timer.internalStop();
    QCOMPARE(stopped.count(), 0);
}

void TestVoteTimer::secondStartChangesNothing()
{
    FakeMonotonicClock clock;
    VoteTimer timer(30, 20, nullptr, &clock);
    QSignalSpy started(&timer, &VoteTimer::started);
    timer.start();
    QTimer *expiry = expiryTimer(timer);
    clock.advance(std::chrono::milliseconds(12000));
    // Were this start() obeyed, the count would go back to 30. It has to stay at 30 - 12 = 18,
    // with no second signal and the same QTimer object.
    timer.start();
    QCOMPARE(started.count(), 1);
    QCOMPARE(timer.getTime(), 18);
    QCOMPARE(expiryTimer(timer), expiry);
}

void TestVoteTimer::stopwatchIgnoresStepsAndFreezesAtStop()
{
    FakeMonotonicClock clock;
    VoteTimer timer(0, 20, nullptr, &clock);
    timer.start();
    QCOMPARE(timer.getTimerMode(), int(VoteTimer::Stopwatch));
    // A stopwatch has no end, so there is no expiry timer at all.
    QVERIFY(timer.findChildren<QTimer *>().isEmpty());
    timer.add();
    timer.sub();
    // All three ways of changing the duration leave a running stopwatch at 0.
    timer.rescheduleTimer(-5);
    QCOMPARE(timer.getDuration(), 0u);
    clock.advance(std::chrono::milliseconds(75400));
    QCOMPARE(timer.getTime(), 75);
    timer.stop();
    // Time passing after the stop must not show: the reading stays at 75 s, which is 1 minute and
    // 15 seconds.
    clock.advance(std::chrono::milliseconds(10000));
    QCOMPARE(timer.getTime(), 75);
    QCOMPARE(timer.getTimeString(), QStringLiteral("01:15"));
}

void TestVoteTimer::timeString_data()
{
    QTest::addColumn<int>("elapsedMs");
    QTest::addColumn<QString>("text");
    QTest::newRow("zero") << 0 << "00:00";
    // Fractions are dropped, not rounded: 999 ms is still 00:00.
    QTest::newRow("just under a second") << 999 << "00:00";
    QTest::newRow("59 s") << 59999 << "00:59";
    QTest::newRow("one minute") << 60000 << "01:00";
    // 125 = 2 * 60 + 5, with both parts padded to two digits.
    QTest::newRow("125 s") << 125000 << "02:05";
    QTest::newRow("one hour") << 3600000 << "60:00";
    // Minutes never carry over into hours, and the field grows past two digits: 6000 s / 60 = 100.
    QTest::newRow("over 99 minutes") << 6000000 << "100:00";
}

void TestVoteTimer::timeString()
{
    QFETCH(int, elapsedMs);
    QFETCH(QString, text);
    FakeMonotonicClock clock;
    // In stopwatch mode the displayed time equals the elapsed time, so the rows can give it
    // directly.
    VoteTimer timer(0, 20, nullptr, &clock);
    timer.start();
    clock.advance(std::chrono::milliseconds(elapsedMs));
    QCOMPARE(timer.getTimeString(), text);
}

void TestVoteTimer::timeBeforeFirstStartWarns_data()
{
    QTest::addColumn<uint>("duration");
    QTest::addColumn<QString>("warning");
    // The text has to match exactly; the number at its end is the duration.
    QTest::newRow("countdown") << 30u << "stopwatch but not started not stopped 30";
    QTest::newRow("stopwatch") << 0u << "runaway but not started not stopped 0";
}

void TestVoteTimer::timeBeforeFirstStartWarns()
{
    QFETCH(uint, duration);
    QFETCH(QString, warning);
    VoteTimer timer(duration, 20);
    QTest::ignoreMessage(QtWarningMsg, qPrintable(warning));
    // Before the first start the full duration is returned along with the warning.
    QCOMPARE(timer.getTime(), int(duration));
}

void TestVoteTimer::shortenedToZeroBetweenPollsStillCountsDown()
{
    // The decrease action reaches the timer between polls too; the next poll
    // must still count down from the setting, not turn into a stopwatch.
    FakeMonotonicClock clock;
    VoteTimer timer(30, 20, nullptr, &clock);
    timer.start();
    timer.stop();
    // The first step takes 30 to 10, the second would go below zero and stops at 0.
    timer.sub();
    timer.sub();
    QCOMPARE(timer.getDuration(), 0u);
    timer.start();
    QCOMPARE(timer.getTimerMode(), int(VoteTimer::Countdown));
    // start() takes the 30 from the constructor again, so steps made between polls do not carry
    // over.
    QCOMPARE(timer.getTime(), 30);
    QVERIFY(expiryTimer(timer));
}

void TestVoteTimer::settingsChangeWaitsForNextPoll()
{
    FakeMonotonicClock clock;
    TallyvoxSettings settings;
    settings.setTimerTime(30u);
    VoteTimer timer(30, 20, nullptr, &clock);
    timer.setSettings(&settings);
    timer.start();
    clock.advance(std::chrono::milliseconds(10000));

    settings.setTimerTime(0u); // to stopwatch, mid-countdown
    timer.retrieveSettings();
    QCOMPARE(timer.getTimerMode(), int(VoteTimer::Countdown));
    QCOMPARE(timer.getTime(), 20);
    // interval() is the value the timer was started with, not what is left. Still 30000 means that
    // the settings change did not restart it.
    QCOMPARE(expiryTimer(timer)->interval(), 30000);

    settings.setTimerTime(90u);
    timer.retrieveSettings();
    // Still 30 - 10 = 20; the second change has to wait as well.
    QCOMPARE(timer.getTime(), 20);
    timer.stop();
    timer.start();
    QCOMPARE(timer.getTimerMode(), int(VoteTimer::Countdown));
    // The next poll takes the latest setting, 90, and not the 0 stored in between.
    QCOMPARE(timer.getTime(), 90);
    QCOMPARE(expiryTimer(timer)->interval(), 90000);
}

void TestVoteTimer::settingsChangeToCountdownDuringStopwatch()
{
    // A stopwatch poll has no expiry; turning it into a countdown mid-poll would
    // show a time running below zero that never ends the poll.
    FakeMonotonicClock clock;
    TallyvoxSettings settings;
    VoteTimer timer(0, 20, nullptr, &clock);
    timer.setSettings(&settings);
    timer.start();
    clock.advance(std::chrono::milliseconds(40000));
    // With 40 s elapsed, a switch to a 30 s countdown here would read -10.
    settings.setTimerTime(30u);
    timer.retrieveSettings();
    QCOMPARE(timer.getTimerMode(), int(VoteTimer::Stopwatch));
    QCOMPARE(timer.getTime(), 40);
    timer.stop();
    timer.start();
    // The 30 s read during the last poll take effect with this start().
    QCOMPARE(timer.getTimerMode(), int(VoteTimer::Countdown));
    QCOMPARE(timer.getTime(), 30);
}

void TestVoteTimer::settingsChangeWhileIdle()
{
    TallyvoxSettings settings;
    VoteTimer timer(30, 20);
    timer.retrieveSettings(); // no store yet: nothing happens
    QCOMPARE(timer.getDuration(), 30u);
    timer.setSettings(&settings);
    settings.setTimerTime(0u);
    // With no poll running, the change applies at once, mode included, without waiting for
    // start().
    timer.retrieveSettings();
    QCOMPARE(timer.getTimerMode(), int(VoteTimer::Stopwatch));
    QCOMPARE(timer.getDuration(), 0u);
    settings.setTimerTime(75u);
    timer.retrieveSettings();
    QCOMPARE(timer.getTimerMode(), int(VoteTimer::Countdown));
    QCOMPARE(timer.getDuration(), 75u);
}

// QTimer needs an application object and an event loop but no windows, so the variant without a
// GUI is enough.
QTEST_GUILESS_MAIN(TestVoteTimer)
#include "tst_votetimer.moc"
