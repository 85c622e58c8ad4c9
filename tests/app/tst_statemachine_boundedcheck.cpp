// The end-of-poll network check runs off the main thread and is bounded: its
// answer, or a failure at the deadline, arrives exactly once.
#include "foundation/boundedcheck.h"

#include <QSignalSpy>
#include <QThread>
#include <QtTest>

#include <future>

class TestBoundedCheck : public QObject
{
    Q_OBJECT
private slots:
    void answerArrivesOnTheOwnerThread_data();
    void answerArrivesOnTheOwnerThread();
    void deadlineReportsFailureAndDropsTheLateAnswer();
};

void TestBoundedCheck::answerArrivesOnTheOwnerThread_data()
{
    // A failed check and a missed deadline both arrive as false, so the false row shows that a
    // real negative answer gets through as well.
    QTest::addColumn<bool>("answer");
    QTest::newRow("passed") << true;
    QTest::newRow("failed") << false;
}

void TestBoundedCheck::answerArrivesOnTheOwnerThread()
{
    QFETCH(bool, answer);
    BoundedCheck check;
    QSignalSpy finished(&check, &BoundedCheck::finished);
    QThread *ranOn = nullptr;
    // The deadline is far longer than the work, so the answer wins. The lambda writes to locals by
    // reference, so the test has to outlast the worker.
    QVERIFY(check.start(
        [&]() {
            ranOn = QThread::currentThread();
            return answer;
        },
        10000));
    QTRY_COMPARE(finished.count(), 1);
    QCOMPARE(finished.at(0).at(0).toBool(), answer);
    QVERIFY(ranOn != QThread::currentThread());
    QVERIFY(!check.isRunning());
    // One pass through the event loop gives a second, queued finished() the chance to show up
    // before the recount.
    QTest::qWait(0);
    QCOMPARE(finished.count(), 1);
}

void TestBoundedCheck::deadlineReportsFailureAndDropsTheLateAnswer()
{
    BoundedCheck check;
    QSignalSpy finished(&check, &BoundedCheck::finished);
    // The worker blocks on this promise, so the short deadline is sure to pass first.
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    QVERIFY(check.start(
        [released]() {
            released.wait();
            return true;
        },
        20));
    QTRY_COMPARE(finished.count(), 1);
    QCOMPARE(finished.at(0).at(0).toBool(), false);
    // The deadline only reports failure; the worker is still occupied.
    QVERIFY(check.isRunning());
    // One worker at a time: nothing new starts behind the stuck one.
    QVERIFY(!check.start([]() { return true; }, 20));

    // Without the release the worker would never end. Its true must then be dropped, leaving the
    // count at 1.
    release.set_value();
    QTRY_VERIFY(!check.isRunning());
    QTest::qWait(0);
    QCOMPARE(finished.count(), 1);
    // Once the worker has ended, the same object can run another check.
    QVERIFY(check.start([]() { return true; }, 10000));
    QTRY_COMPARE(finished.count(), 2);
    QCOMPARE(finished.at(1).at(0).toBool(), true);
}

QTEST_MAIN(TestBoundedCheck)
#include "tst_statemachine_boundedcheck.moc"
