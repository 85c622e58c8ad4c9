// A session loan end to end: made in the loaner dialog while a class session
// runs (the remote transmitting its ID into the dialog), written into the
// session record as the vote's loaned-to student, kept once by a resume and
// gone with the next class session.
#include "app/statemachinefixture.h"

namespace {

// The loaned-to student of the remote's vote in the record's last poll; a
// null text when the remote did not vote there.
QString loanedTo(const QDomDocument &record, const QString &remote)
{
    QDomElement last;
    for (QDomElement p = record.documentElement().firstChildElement(QStringLiteral("p")); !p.isNull();
         p = p.nextSiblingElement(QStringLiteral("p")))
        last = p;
    for (QDomElement v = last.firstChildElement(QStringLiteral("v")); !v.isNull();
         v = v.nextSiblingElement(QStringLiteral("v")))
        if (v.attribute(QStringLiteral("id")) == QLatin1Char('#') + remote)
            return v.attribute(QStringLiteral("lto"), QStringLiteral(""));
    return QString();
}

bool pollWithVotes(MachineFixture &f)
{
    if (!f.startPoll() || !f.usb.vote(QStringLiteral("0A0B0C0D"), QStringLiteral("A"))
        || !f.usb.vote(QStringLiteral("12345670"), QStringLiteral("B")))
        return false;
    f.action(ActionList::StartStopPolling)->trigger();
    return QTest::qWaitFor([&f]() { return f.isActive("readyState"); }, 3000);
}

bool closeAndStartAgain(MachineFixture &f)
{
    f.action(ActionList::CloseToolbar)->trigger();
    if (!QTest::qWaitFor([&f]() { return f.isActive("mainWindowState") && f.isActive("idleState"); }, 3000))
        return false;
    f.startWindow.startSession.trigger();
    if (!QTest::qWaitFor([&f]() { return f.isActive("StateListenBase"); }, 3000))
        return false;
    f.usb.reportFrequencies(true);
    return QTest::qWaitFor([&f]() { return f.isActive("frequenciesFreeState") && f.isActive("StateToolBarShown"); },
                           3000);
}

} // namespace

class TestLoanClickerSession : public QObject
{
    Q_OBJECT
private slots:
    void sessionLoanIsRecordedSurvivesAResumeAndEndsWithTheSession();
};

void TestLoanClickerSession::sessionLoanIsRecordedSurvivesAResumeAndEndsWithTheSession()
{
    MachineFixture f;
    QVERIFY(f.folder.write(QStringLiteral("Classes/Chem 101/roster.txt"), "Doe, Ann, adoe\nKim, Ben, bkim\n"));
    f.start();
    QVERIFY(f.openClassSession());

    LoanClicker *dialog = f.loanClicker.get();
    dialog->displayLoanClicker();
    QVERIFY(dialog->isCaptureStarted());
    QVERIFY(f.usb.calls().contains(QStringLiteral("startCaptureBaseCode")));
    QVERIFY(f.usb.vote(QStringLiteral("0A0B0C0D"), QStringLiteral("LOGIN")));
    QTRY_COMPARE(dialog->remoteIdText(), QStringLiteral("0A0B0C0D"));
    QVERIFY(dialog->selectStudent(QStringLiteral("adoe")));
    dialog->selectTemporary();
    dialog->saveClicked();
    dialog->reject();
    QVERIFY(f.usb.calls().contains(QStringLiteral("stopCaptureBaseCode")));
    QCOMPARE(f.folder.read(QStringLiteral("Classes/Chem 101/SessionData/RemoteID.csv")), QByteArray());

    QVERIFY(pollWithVotes(f));
    QCOMPARE(loanedTo(f.record(), QStringLiteral("0A0B0C0D")), QStringLiteral("adoe"));
    QCOMPARE(loanedTo(f.record(), QStringLiteral("12345670")), QStringLiteral(""));

    // The start window's resume hands over the loans its record holds.
    const QString firstRecord = f.recordPath();
    f.action(ActionList::CloseToolbar)->trigger();
    QTRY_VERIFY(f.isActive("mainWindowState") && f.isActive("idleState"));
    dialog->setResumeSessionFlag(true, {{QStringLiteral("0A0B0C0D"), QStringLiteral("adoe")}});
    f.startWindow.startSession.trigger();
    QTRY_VERIFY(f.isActive("StateListenBase"));
    f.usb.reportFrequencies(true);
    QTRY_VERIFY(f.isActive("frequenciesFreeState") && f.isActive("StateToolBarShown"));
    QVERIFY(pollWithVotes(f));
    QCOMPARE(loanedTo(f.record(), QStringLiteral("0A0B0C0D")), QStringLiteral("adoe"));

    // The class session after that starts without the loan.
    QVERIFY(closeAndStartAgain(f));
    QVERIFY(pollWithVotes(f));
    QCOMPARE(loanedTo(f.record(), QStringLiteral("0A0B0C0D")), QStringLiteral(""));
    QVERIFY(QFile::exists(firstRecord));
}

QTEST_MAIN(TestLoanClickerSession)
#include "tst_loanclicker_session.moc"
