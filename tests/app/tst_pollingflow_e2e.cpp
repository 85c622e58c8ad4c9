// A class session end to end, headless: the state machine drives the real
// controller, class session, poll processing and record writer while the
// simulated base fabricates the votes; a scripted USB base supplies the
// connection and the frequency scan.
#include "statemachinefixture.h"

#include "session/ivotesession.h"
#include "session/voteelement.h"

#include <QSet>

namespace {

QList<QDomElement> childElements(const QDomElement &parent, const QString &tag)
{
    QList<QDomElement> out;
    for (QDomElement e = parent.firstChildElement(tag); !e.isNull(); e = e.nextSiblingElement(tag))
        out << e;
    return out;
}

// Remote ID to final answer, as the poll counted them.
QMap<QString, QString> finalAnswers(IVoteSession *poll)
{
    QMap<QString, QString> out;
    const QMap<QString, IVoteElement *> last = poll->getLastAcceptedVotes();
    for (auto it = last.cbegin(); it != last.cend(); ++it)
        out.insert(it.key(), QString::fromStdString(it.value()->getVoteAnswer()));
    return out;
}

// Remote ID (without its "#") to answer, as a poll element of the record holds them.
QMap<QString, QString> recordedAnswers(const QDomElement &poll)
{
    QMap<QString, QString> out;
    for (const QDomElement &v : childElements(poll, QStringLiteral("v")))
        if (!v.attribute(QStringLiteral("ans")).isEmpty())
            out.insert(v.attribute(QStringLiteral("id")).remove(QLatin1Char('#')),
                       v.attribute(QStringLiteral("ans")));
    return out;
}

} // namespace

class TestPollingFlowEndToEnd : public QObject
{
    Q_OBJECT
private slots:
    void twoPollsWithTheSimulatedBase();
    void closingTheToolbarWritesTheRecordAndReturnsToTheStartWindow();
};

void TestPollingFlowEndToEnd::twoPollsWithTheSimulatedBase()
{
    MachineFixture::Options options;
    options.simulatedBase = true;
    MachineFixture f(options);
    f.start();
    QVERIFY(f.openClassSession());
    const QString sessionName = f.settings.getSessionName();
    QVERIFY(!sessionName.isEmpty());

    // First poll: votes arrive from the simulated base's thread.
    QVERIFY(f.startPoll());
    IVoteSession *first = f.stack->currentVoteSession;
    QVERIFY(first);
    QCOMPARE(first->getVoteSessionID(), 1u);
    QTRY_VERIFY(first->getLastAcceptedVotes().size() >= 3);
    f.action(ActionList::StartStopPolling)->trigger();
    QTRY_VERIFY_WITH_TIMEOUT(f.isActive("readyState"), 1500);
    QCOMPARE(first->getVoteStatus(), IVoteSessionMutators::Stopped);
    QVERIFY(!f.simulated->isFabricating());
    QVERIFY(f.action(ActionList::StartStopPolling)->isEnabled());

    // The record holds that poll with every remote's final answer.
    const QMap<QString, QString> firstAnswers = finalAnswers(first);
    QDomElement root = f.record().documentElement();
    QCOMPARE(root.tagName(), QStringLiteral("ssn"));
    QList<QDomElement> polls = childElements(root, QStringLiteral("p"));
    QCOMPARE(polls.size(), 1);
    QCOMPARE(polls.at(0).attribute(QStringLiteral("idx")), QStringLiteral("1"));
    QCOMPARE(recordedAnswers(polls.at(0)), firstAnswers);

    // A second poll becomes question 2 of the same record.
    QVERIFY(f.startPoll());
    IVoteSession *second = f.stack->currentVoteSession;
    QCOMPARE(second->getVoteSessionID(), 2u);
    QTRY_VERIFY(second->getLastAcceptedVotes().size() >= 3);
    f.action(ActionList::StartStopPolling)->trigger();
    QTRY_VERIFY_WITH_TIMEOUT(f.isActive("readyState"), 1500);

    QCOMPARE(f.settings.getSessionName(), sessionName);
    root = f.record().documentElement();
    polls = childElements(root, QStringLiteral("p"));
    QCOMPARE(polls.size(), 2);
    QCOMPARE(polls.at(1).attribute(QStringLiteral("idx")), QStringLiteral("2"));
    QCOMPARE(recordedAnswers(polls.at(0)), firstAnswers);
    QCOMPARE(recordedAnswers(polls.at(1)), finalAnswers(second));

    // Each poll: the previous chart and the question when it starts, its
    // chart when it is recorded.
    QCOMPARE(f.screenshot.shots, QStringList({"C", "Q", "C", "C", "Q", "C"}));
}

void TestPollingFlowEndToEnd::closingTheToolbarWritesTheRecordAndReturnsToTheStartWindow()
{
    MachineFixture::Options options;
    options.simulatedBase = true;
    MachineFixture f(options);
    f.start();
    QVERIFY(f.openClassSession());
    QVERIFY(f.startPoll());
    QTRY_VERIFY(f.stack->currentVoteSession->getLastAcceptedVotes().size() >= 1);
    f.action(ActionList::StartStopPolling)->trigger();
    QTRY_VERIFY_WITH_TIMEOUT(f.isActive("readyState"), 1500);
    const QString record = f.recordPath();

    f.action(ActionList::CloseToolbar)->trigger();
    QTRY_VERIFY(f.isActive("mainWindowState") && f.isActive("idleState"));
    QVERIFY(f.startWindow.isVisible() || f.startWindow.property("visible").toBool());
    QCOMPARE(f.toolbar.displayWin, false);
    QCOMPARE(f.controller->isSession(), false);
    QCOMPARE(f.stack->getLastVoteSessionID(), 0u);
    QVERIFY(QFile::exists(record));
    QVERIFY(f.usb.calls().contains(QStringLiteral("closeSession")));
    QVERIFY(QFile::exists(f.coursePath() + QStringLiteral("/SessionData/config.csv")));
}

QTEST_MAIN(TestPollingFlowEndToEnd)
#include "tst_pollingflow_e2e.moc"
