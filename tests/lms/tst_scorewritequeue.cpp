#include "lms/scorewritequeue.h"

#include <QtTest>

using State = ScoreWriteQueue::State;
using Outcome = ScoreWriteQueue::Outcome;

Q_DECLARE_METATYPE(ScoreWriteQueue::State)

namespace {

// A refused move is logged as its caller's fault.
void expectRefusal(const QString &what)
{
    QTest::ignoreMessage(QtWarningMsg,
                         QRegularExpression(QStringLiteral("^ScoreWriteQueue: refused to move write %1$").arg(what)));
}

const QList<QStringList> kWrites{
    {QStringLiteral("GI-41"), QStringLiteral("Ferreira, João"), QStringLiteral("7.5"), QStringLiteral("=Quiz \"1\"")},
    {QStringLiteral("GI-41"), QStringLiteral("O'Brien, Zoë"), QStringLiteral("-2"), QStringLiteral("=Quiz \"1\"")},
};

// Write 0 due alone: read again after a read that met no answer (asRead), or
// sent again after a read found it absent.
void makeDueAlone(ScoreWriteQueue &queue, bool asRead)
{
    queue.reset(kWrites);
    queue.sent(0, 10);
    QVERIFY(queue.move(0, State::ReadingBack));
    if (asRead) {
        QVERIFY(queue.move(0, State::PausedToReadBack));
        QVERIFY(queue.dueToReadAlone(0));
    } else {
        queue.noteSentAgain(0);
        QVERIFY(queue.dueAgain(0));
    }
    QCOMPARE(queue.state(0), State::DueAlone);
    QCOMPARE(queue.nextAlone(), 0);
}

} // namespace

class TestScoreWriteQueue : public QObject
{
    Q_OBJECT
private slots:
    void writeDueAloneLeavesOnlyAsWhatItIsDueFor_data();
    void writeDueAloneLeavesOnlyAsWhatItIsDueFor();
    void dueAloneIsReachedOnlyThroughItsTransitions();
    void cancelSettlesWritesDueAloneByWhatTheyMayBe();
    void refusedMoveIsLoggedAndChangesNothing_data();
    void refusedMoveIsLoggedAndChangesNothing();
};

void TestScoreWriteQueue::writeDueAloneLeavesOnlyAsWhatItIsDueFor_data()
{
    QTest::addColumn<bool>("asRead");
    QTest::addColumn<State>("to");
    QTest::addColumn<bool>("allowed");
    // A read that met no answer is never taken as absent, nor sent again as a write.
    QTest::newRow("read: read again") << true << State::ReadingBack << true;
    QTest::newRow("read: unconfirmed") << true << State::Unconfirmed << true;
    QTest::newRow("read: sent as a write") << true << State::UnderWay << false;
    QTest::newRow("read: not sent") << true << State::NotSent << false;
    QTest::newRow("read: confirmed unread") << true << State::Confirmed << false;
    QTest::newRow("resend: sent") << false << State::UnderWay << true;
    QTest::newRow("resend: read at a cancel") << false << State::ReadingBack << true;
    QTest::newRow("resend: not sent") << false << State::NotSent << true;
    QTest::newRow("resend: confirmed unsent") << false << State::Confirmed << false;
    QTest::newRow("resend: new again") << false << State::Waiting << false;
}

void TestScoreWriteQueue::writeDueAloneLeavesOnlyAsWhatItIsDueFor()
{
    QFETCH(bool, asRead);
    QFETCH(State, to);
    QFETCH(bool, allowed);
    ScoreWriteQueue queue;
    makeDueAlone(queue, asRead);
    if (!allowed)
        expectRefusal(QStringLiteral("0 of 2 from DueAlone .*"));
    QCOMPARE(queue.move(0, to), allowed);
    QCOMPARE(queue.state(0), allowed ? to : State::DueAlone);
    QCOMPARE(queue.count(State::DueAlone), allowed ? 0 : 1);
    QCOMPARE(queue.nextAlone(), allowed ? -1 : 0);
    // Gone on the channel, it holds back everything else until it leaves that state.
    QCOMPARE(queue.aloneUnderWay(), allowed && (to == State::UnderWay || to == State::ReadingBack));
}

void TestScoreWriteQueue::dueAloneIsReachedOnlyThroughItsTransitions()
{
    ScoreWriteQueue queue;
    queue.reset(kWrites);
    queue.sent(0, 10);
    QVERIFY(queue.move(0, State::ReadingBack));
    // Not through a plain move, which would leave unsaid what goes.
    expectRefusal(QStringLiteral("0 of 2 from ReadingBack to DueAlone"));
    QVERIFY(!queue.move(0, State::DueAlone));
    // Found absent, but not sent again yet: it goes with the others, never alone.
    expectRefusal(QStringLiteral("0 of 2 from ReadingBack to DueAgain"));
    QVERIFY(!queue.dueAgain(0));
    // Only a read paused after meeting no answer is read again alone.
    expectRefusal(QStringLiteral("0 of 2 from ReadingBack to DueAlone \\(a read\\)"));
    QVERIFY(!queue.dueToReadAlone(0));
    QCOMPARE(queue.state(0), State::ReadingBack);
    queue.sent(1, 20);
    QVERIFY(queue.move(1, State::PausedToResend));
    QVERIFY(queue.dueAgain(1));
    QCOMPARE(queue.state(1), State::DueAgain);
    QCOMPARE(queue.nextAlone(), -1);
    QCOMPARE(queue.nextToSend(), 1);
}

void TestScoreWriteQueue::cancelSettlesWritesDueAloneByWhatTheyMayBe()
{
    // A read due alone was sent and nothing settled it: unconfirmed. A write
    // due to go again alone was found absent: not sent, unless an earlier
    // copy may have been carried out.
    for (int mayBeHeld = 0; mayBeHeld < 2; ++mayBeHeld) {
        ScoreWriteQueue queue;
        makeDueAlone(queue, false);
        if (mayBeHeld)
            queue.noteMayBeHeld(0);
        queue.sent(1, 20);
        QVERIFY(queue.move(1, State::ReadingBack));
        QVERIFY(queue.move(1, State::PausedToReadBack));
        QVERIFY(queue.dueToReadAlone(1));
        QCOMPARE(queue.count(State::DueAlone), 2);
        QCOMPARE(queue.count(Outcome::Unconfirmed), mayBeHeld ? 2 : 1);
        QVERIFY(queue.settleWaits());
        QCOMPARE(queue.state(0), mayBeHeld ? State::Unconfirmed : State::NotSent);
        QCOMPARE(queue.state(1), State::Unconfirmed);
        QCOMPARE(queue.count(Outcome::Unconfirmed), mayBeHeld ? 2 : 1);
        QCOMPARE(queue.nextAlone(), -1);
        QVERIFY(!queue.hasOpenWrites());
    }
}

void TestScoreWriteQueue::refusedMoveIsLoggedAndChangesNothing_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<State>("to");
    QTest::addColumn<QString>("logged");
    // A late answer for a write already settled, a new write taken for one
    // sent, one nobody holds: each a fault of the caller, never a silent no-op.
    QTest::newRow("settled, answered again") << 0 << State::Unconfirmed << "0 of 2 from Confirmed to Unconfirmed";
    QTest::newRow("new write read back") << 1 << State::ReadingBack << "1 of 2 from Waiting to ReadingBack";
    QTest::newRow("no such write") << 2 << State::UnderWay << "2 of 2 from nowhere to UnderWay";
    QTest::newRow("before the first") << -1 << State::Confirmed << "-1 of 2 from nowhere to Confirmed";
}

void TestScoreWriteQueue::refusedMoveIsLoggedAndChangesNothing()
{
    QFETCH(int, index);
    QFETCH(State, to);
    QFETCH(QString, logged);
    ScoreWriteQueue queue;
    queue.reset(kWrites);
    queue.sent(0, 10);
    QVERIFY(queue.move(0, State::Confirmed));
    expectRefusal(QRegularExpression::escape(logged));
    QVERIFY(!queue.move(index, to));
    QCOMPARE(queue.state(0), State::Confirmed);
    QCOMPARE(queue.state(1), State::Waiting);
    QCOMPARE(queue.count(State::Confirmed), 1);
    QCOMPARE(queue.count(State::Waiting), 1);
    QCOMPARE(queue.count(Outcome::Sent), 1);
    QCOMPARE(queue.nextToSend(), 1);
}

QTEST_GUILESS_MAIN(TestScoreWriteQueue)
#include "tst_scorewritequeue.moc"
