#include "charts/refreshcoalescer.h"
#include "fakerefreshtimer.h"

#include <QtTest>

// Time is the fake timer: each fire() is the end of one 100 ms interval.
class TestRefreshCoalescer : public QObject
{
    Q_OBJECT
private slots:
    void firstRequestRefreshesAtOnce();
    void burstBecomesOneRefreshPerInterval();
    void lastRequestIsShownAtTheEndOfItsInterval();
    void quietIntervalLetsTheNextRequestThroughAtOnce();
    void realTimerShowsTheLastRequest();
};

void TestRefreshCoalescer::firstRequestRefreshesAtOnce()
{
    FakeRefreshTimer timer;
    int refreshes = 0;
    RefreshCoalescer coalescer([&]() { ++refreshes; }, &timer);
    coalescer.request();
    QCOMPARE(refreshes, 1);
    QVERIFY(timer.isActive());
    QCOMPARE(timer.lastInterval, RefreshCoalescer::kDefaultIntervalMs);
}

// 500 votes spread over one second (50 per interval) give one refresh at the
// first vote and one at the end of each of the ten intervals: never more than
// one per 100 ms.
void TestRefreshCoalescer::burstBecomesOneRefreshPerInterval()
{
    FakeRefreshTimer timer;
    int refreshes = 0;
    RefreshCoalescer coalescer([&]() { ++refreshes; }, &timer);
    for (int interval = 0; interval < 10; ++interval) {
        const int before = refreshes;
        for (int vote = 0; vote < 50; ++vote)
            coalescer.request();
        QVERIFY(refreshes - before <= 1);
        timer.fire();
    }
    QCOMPARE(refreshes, 11);
    QVERIFY(timer.isActive()); // the last refresh opened one more interval
    timer.fire();
    QCOMPARE(refreshes, 11); // nothing came in it: no refresh
    QVERIFY(!timer.isActive());
}

void TestRefreshCoalescer::lastRequestIsShownAtTheEndOfItsInterval()
{
    FakeRefreshTimer timer;
    QList<int> shown;
    int tally = 0;
    RefreshCoalescer coalescer([&]() { shown << tally; }, &timer);
    tally = 1;
    coalescer.request();
    tally = 2;
    coalescer.request();
    tally = 3;
    coalescer.request();
    QCOMPARE(shown, QList<int>{1});
    QVERIFY(coalescer.isPending());
    timer.fire();
    QCOMPARE(shown, (QList<int>{1, 3}));
    QVERIFY(!coalescer.isPending());
}

void TestRefreshCoalescer::quietIntervalLetsTheNextRequestThroughAtOnce()
{
    FakeRefreshTimer timer;
    int refreshes = 0;
    RefreshCoalescer coalescer([&]() { ++refreshes; }, &timer);
    coalescer.request();
    timer.fire();
    QVERIFY(!timer.isActive());
    coalescer.request();
    QCOMPARE(refreshes, 2);
}

// The real timer: a burst shows its last request without a fixed wait.
void TestRefreshCoalescer::realTimerShowsTheLastRequest()
{
    int shown = 0;
    int tally = 0;
    RefreshCoalescer coalescer([&]() { shown = tally; });
    for (tally = 1; tally <= 200; ++tally)
        coalescer.request();
    --tally;
    QCOMPARE(shown, 1);
    QTRY_COMPARE(shown, 200);
}

QTEST_GUILESS_MAIN(TestRefreshCoalescer)
#include "tst_refreshcoalescer.moc"
