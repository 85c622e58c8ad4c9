#include "registration/capturebasecodemodel.h"
#include "registration/rollcallmodel.h"
#include "support/recordingvoteevents.h"

#include <QtTest>

class TestRollCallModel : public QObject
{
    Q_OBJECT
private slots:
    void lettersCollectPerRemote();
    void twoDeletesDropTheBuffer();
    void captureAnnouncesEveryLogin();
};

void TestRollCallModel::lettersCollectPerRemote()
{
    RecordingVoteEvents events;
    RollCallModel model(&events);
    model.insertVote("0000000A", "B");
    model.insertVote("0000000B", "C");
    model.insertVote("0000000A", "E");
    QCOMPARE(model.letterBuffer("0000000A"), QString("BE"));
    QCOMPARE(model.letterBuffer("0000000B"), QString("C"));
    model.clearData();
    QCOMPARE(model.letterBuffer("0000000A"), QString());
}

void TestRollCallModel::twoDeletesDropTheBuffer()
{
    RecordingVoteEvents events;
    RollCallModel model(&events);
    model.insertVote("0000000A", "A");
    model.insertVote("0000000A", "D");
    model.insertVote("0000000A", "D");
    QCOMPARE(model.letterBuffer("0000000A"), QString());
    // Nothing was registered, so nothing is announced as unregistered.
    QVERIFY(events.unregistered.isEmpty());
    model.insertVote("0000000A", "C");
    QCOMPARE(model.letterBuffer("0000000A"), QString("C"));
}

void TestRollCallModel::captureAnnouncesEveryLogin()
{
    RecordingVoteEvents events;
    CaptureBaseCodeModel model(&events);
    model.insertVote("0000000A", "LOGIN");
    model.insertVote("0000000A", "LOGIN");
    QCOMPARE(events.captured, (QList<QPair<QString, QString>>{{"LOGIN", "0000000A"}, {"LOGIN", "0000000A"}}));
}

QTEST_GUILESS_MAIN(TestRollCallModel)
#include "tst_rollcallmodel.moc"
