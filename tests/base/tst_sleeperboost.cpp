/*
 * Checks the pause helpers in two ways: the four fixed pauses are caught as value and unit pairs
 * without waiting, while the other tests time the real sleep. An unknown unit must not pause, and
 * a known one must not return early.
 */
#include "base/sleeperboost.h"

#include <QtTest>

namespace {

// Keeps what the fixed pauses ask for instead of sleeping.
class InterceptedSleeper : public SleeperBoost
{
public:
    QList<QPair<unsigned long, char>> asked;
    void sleep(unsigned long value, unsigned char unit) override { asked << qMakePair(value, char(unit)); }
};

} // namespace

class TestSleeperBoost : public QObject
{
    Q_OBJECT

private slots:
    void fixedPauses();
    void unknownUnitDoesNotSleep();
    void sleepsAtLeastTheDuration();
};

void TestSleeperBoost::fixedPauses()
{
    InterceptedSleeper sleeper;
    sleeper.shortSleep();
    sleeper.midSleep();
    sleeper.longSleep();
    sleeper.veryLongSleep();
    const QList<QPair<unsigned long, char>> expected = { { 10, 'm' }, { 40, 'm' }, { 100, 'm' }, { 1, 's' } };
    QCOMPARE(sleeper.asked, expected);
}

void TestSleeperBoost::unknownUnitDoesNotSleep()
{
    SleeperBoost sleeper;
    QElapsedTimer timer;
    timer.start();
    // Units are case-sensitive: taken as milliseconds, 'M' would hold the test for 1000 s.
    sleeper.sleep(1000000, 'h');
    sleeper.sleep(1000000, 'M');
    QVERIFY(timer.elapsed() < 1000);
}

void TestSleeperBoost::sleepsAtLeastTheDuration()
{
    SleeperBoost sleeper;
    QElapsedTimer timer; // monotonic, like the sleeper's deadline
    timer.start();
    // 2000 µs plus 2 ms gives the 4000000 ns below. There is no upper bound, as a busy system may
    // wake the thread late.
    sleeper.sleep(2000, 'u');
    sleeper.sleep(2, 'm');
    QVERIFY(timer.nsecsElapsed() >= 4000000);
}

QTEST_GUILESS_MAIN(TestSleeperBoost)
#include "tst_sleeperboost.moc"
