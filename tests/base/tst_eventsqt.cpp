/*
 * Checks the adapters that turn callback interfaces into Qt signals. Callbacks are made on a plain
 * std::thread or on the main thread, and the tests look at which signals come out, with which
 * arguments and on which thread. A ThreadProbe living on the main thread shows queued delivery:
 * its list stays empty until the event loop runs. QSignalSpy objects record the emissions and
 * their arguments. Worker threads are joined before anything is compared, so results are read only
 * after the callbacks have returned.
 */
#include "base/basedataeventsqt.h"
#include "base/basemanagementeventsqt.h"
#include "base/voteeventsqt.h"

#include <QtTest>

#include <thread>

// Records on which thread each signal was delivered.
class ThreadProbe : public QObject
{
    Q_OBJECT
public:
    // One entry per delivery, so the size counts deliveries and the value names the thread that
    // ran the slot.
    QList<QThread *> threads;
public slots:
    void hit() { threads << QThread::currentThread(); }
};

class TestEventsQt : public QObject
{
    Q_OBJECT

private slots:
    void baseEventFromWorkerArrivesQueuedOnMainThread();
    void voteEventsFromWorkerArriveQueuedWithArguments();
    void voteAfterADeliveryIsAnnouncedAgain();
    void instructorTextsAreDropped();
    void statusKeepsItsSixValuesInOrder();
    void everyCallbackEmitsItsSignal();
    void baseDataEventsQtEmits();
};

void TestEventsQt::baseEventFromWorkerArrivesQueuedOnMainThread()
{
    BaseManagementEventsQt events;
    ThreadProbe probe;
    // The default connection type compares threads when the signal is emitted: an emission from
    // the worker is queued for the probe, which belongs to the main thread.
    connect(&events, &BaseManagementQtSignals::baseIsOpenSignal, &probe, &ThreadProbe::hit);
    QSignalSpy spy(&events, &BaseManagementQtSignals::baseFirmwareVersionReceivedSignal);

    std::thread worker([&] {
        events.baseIsOpen();
        events.baseFirmwareVersionReceived(4, 2);
    });
    worker.join();
    // Queued: nothing has been delivered to the main-thread receiver yet.
    QCOMPARE(probe.threads.size(), 0);
    // QTRY_COMPARE runs the event loop while it waits, and that is what lets the queued call reach
    // the probe.
    QTRY_COMPARE(probe.threads.size(), 1);
    QCOMPARE(probe.threads.first(), QThread::currentThread());
    QCOMPARE(spy.size(), 1);
    QCOMPARE(spy.first(), QList<QVariant>({ 4, 2 }));
}

void TestEventsQt::voteEventsFromWorkerArriveQueuedWithArguments()
{
    VoteEventsQt events;
    // Calls go through the interface pointer, as a caller that knows nothing of Qt would make
    // them.
    IVoteEvents *sink = &events;
    ThreadProbe probe;
    connect(&events, &VoteEventsQtSignals::voteAnswerReceivedSignal, &probe, &ThreadProbe::hit);
    QSignalSpy capture(&events, &VoteEventsQtSignals::captureRemoteIDSignal);
    QSignalSpy registered(&events, &VoteEventsQtSignals::registerRemoteSignal);
    QSignalSpy unregistered(&events, &VoteEventsQtSignals::unregisterRemoteSignal);
    QSignalSpy started(&events, &VoteEventsQtSignals::voteStartedSignal);
    QSignalSpy stopping(&events, &VoteEventsQtSignals::voteStoppingSignal);
    QSignalSpy stopped(&events, &VoteEventsQtSignals::voteStoppedSignal);

    std::thread worker([&] {
        sink->voteStarted();
        for (int i = 0; i < 100; ++i)
            sink->voteAnswerReceived();
        sink->captureRemoteID("B", "A1B2C3D0");
        sink->registerRemote("QX", "12345670");
        sink->unregisterRemote("12345670");
        sink->voteStopping();
        sink->voteStopped();
    });
    worker.join();
    QCOMPARE(probe.threads.size(), 0);
    // A hundred votes queued before the main thread ran: one notification.
    QTRY_COMPARE(probe.threads.size(), 1);
    // Runs the event loop once more, so that a second notification still in the queue would show
    // up in the next comparison.
    QCoreApplication::processEvents();
    QCOMPARE(probe.threads.size(), 1);
    QCOMPARE(probe.threads.first(), QThread::currentThread());
    QCOMPARE(started.size(), 1);
    QCOMPARE(stopping.size(), 1);
    QCOMPARE(stopped.size(), 1);
    QCOMPARE(capture.first(), QList<QVariant>({ "B", "A1B2C3D0" }));
    QCOMPARE(registered.first(), QList<QVariant>({ "QX", "12345670" }));
    QCOMPARE(unregistered.first(), QList<QVariant>({ "12345670" }));
}

// A vote tallied after the last notification was delivered is announced
// again: folding never swallows the end of a burst.
void TestEventsQt::voteAfterADeliveryIsAnnouncedAgain()
{
    VoteEventsQt events;
    IVoteEvents *sink = &events;
    int received = 0;
    // Cleared by the first delivery, so the slot casts one extra vote and the test does not feed
    // itself forever.
    bool voteWhileReading = true;
    connect(&events, &VoteEventsQtSignals::voteAnswerReceivedSignal, &events, [&] {
        ++received;
        if (voteWhileReading) {
            voteWhileReading = false;
            std::thread late([sink] { sink->voteAnswerReceived(); });
            // Joining inside the slot makes the late vote fall while the first notification is
            // still being delivered. The adapter has to be ready to queue again before it runs its
            // receivers, or this vote would go unannounced and received would stay at 1.
            late.join();
        }
    });
    std::thread worker([sink] { sink->voteAnswerReceived(); });
    worker.join();
    QTRY_COMPARE(received, 2);
    QCoreApplication::processEvents();
    QCOMPARE(received, 2);

    sink->voteAnswerReceived(); // the main thread's own votes (a resume) too
    // Still 2: a vote from the main thread is not announced inside the call either, but waits for
    // the event loop.
    QCOMPARE(received, 2);
    QTRY_COMPARE(received, 3);
}

void TestEventsQt::instructorTextsAreDropped()
{
    BaseManagementEventsQt events;
    QSignalSpy received(&events, &BaseManagementQtSignals::instructorRemoteCommandReceivedSignal);
    QSignalSpy start(&events, &BaseManagementQtSignals::instructorRemoteCommandStartStopSelectSignal);
    events.instructorRemoteCommandReceived("A1B2C3D0", "A");
    QCOMPARE(received.size(), 1);
    // The signal carries no arguments, so neither the remote ID nor the key text reaches a
    // receiver.
    QCOMPARE(received.first().size(), 0);
    QCOMPARE(start.size(), 0);
}

void TestEventsQt::statusKeepsItsSixValuesInOrder()
{
    BaseManagementEventsQt events;
    QSignalSpy spy(&events, &BaseManagementQtSignals::baseCurrentStatusReceivedSignal);
    events.baseCurrentStatusReceived(0, 0, 4, 2, 0x21, 0x42);
    QCOMPARE(spy.size(), 1);
    QCOMPARE(spy.first(), QList<QVariant>({ 0, 0, 4, 2, 0x21, 0x42 }));
}

void TestEventsQt::everyCallbackEmitsItsSignal()
{
    BaseManagementEventsQt events;
    IBaseManagementEvents *sink = &events;
    // One spy per signal of the adapter.
    const QMetaObject *meta = &BaseManagementQtSignals::staticMetaObject;
    QList<QSignalSpy *> spies;
    // Starting at methodOffset() leaves out what is inherited from QObject, such as destroyed().
    for (int i = meta->methodOffset(); i < meta->methodCount(); ++i) {
        const QMetaMethod method = meta->method(i);
        // The leading "2" is the code that the SIGNAL() macro puts before a signature;
        // QSignalSpy's string constructor needs it.
        if (method.methodType() == QMetaMethod::Signal)
            spies << new QSignalSpy(&events, QByteArray("2") + method.methodSignature());
    }
    // Equals the number of callbacks called below. A signal added to the adapter changes this
    // count and needs a call of its own here.
    QCOMPARE(spies.size(), 26);
    sink->baseOpening();
    sink->baseIsOpen();
    sink->baseDisconnected();
    sink->basePingFailed();
    sink->baseFirmwareVersionReceived(1, 2);
    sink->baseCurrentFrequencyReceived(1, 2);
    sink->baseCurrentStatusReceived(1, 2, 3, 4, 5, 6);
    sink->baseFixedFrequencyReceived(1);
    sink->baseSendBasebandPacketAckReceived();
    sink->baseRFMicroFirmwareDataRecordAckReceived();
    sink->frequenciesAreFree();
    sink->frequenciesAreOccupied();
    sink->instructorRemoteCommandReceived("", "");
    sink->instructorRemoteCommandStartStopSelect();
    sink->instructorRemoteCommandShowResults();
    sink->instructorRemoteCommandNext();
    sink->instructorRemoteCommandPrev();
    sink->instructorRemoteCommandSelectAnswer();
    sink->instructorRemoteCommandLeft();
    sink->instructorRemoteCommandRight();
    sink->instructorRemoteCommandUp();
    sink->instructorRemoteCommandDown();
    sink->instructorRemoteCommandPrevBis();
    sink->instructorRemoteCommandNextBis();
    sink->instructorRemoteCommandUnrecognized();
    sink->instructorRemoteCommandPressedTwice();
    // Exactly one emission each also catches crossed wiring: a callback raising its neighbour's
    // signal would leave one spy at 0 and another at 2.
    for (QSignalSpy *spy : spies)
        QVERIFY2(spy->size() == 1, qPrintable(spy->signal()));
    // The spies have no parent, so they are deleted by hand while events still exists.
    qDeleteAll(spies);
}

void TestEventsQt::baseDataEventsQtEmits()
{
    BaseDataEventsQt events;
    QSignalSpy spy(&events, &BaseDataEventsQtSignals::inputReportReceivedSignal);
    IBaseDataEvents *sink = &events;
    sink->inputReportReceived();
    QCOMPARE(spy.size(), 1);
}

QTEST_GUILESS_MAIN(TestEventsQt)
#include "tst_eventsqt.moc"
