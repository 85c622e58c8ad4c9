#include "lmssync/syncprogress.h"

#include <QtTest>

// What the synchronisation dialog shows for each connector signal.
class TestSyncProgress : public QObject
{
    Q_OBJECT
private slots:
    void rosterRun();
    void rosterNumbers_data();
    void rosterNumbers();
    void failedRosterNeverReportsSuccess();
    void uploadFailureText_data();
    void uploadFailureText();
};

void TestSyncProgress::rosterRun()
{
    SyncProgress progress;
    QSignalSpy changed(&progress, &SyncProgress::changed);
    progress.startedRosterDownload();
    QCOMPARE(progress.state().header, QStringLiteral("Downloading roster from LMS server"));
    QVERIFY(progress.state().detail.startsWith(QStringLiteral("This might take several minutes")));
    QVERIFY(!progress.state().closeButton);
    progress.receivedRosterData(QStringLiteral("212"));
    QCOMPARE(progress.state().maximum, 212);
    QCOMPARE(progress.state().detail, QString());
    progress.processedStudentRoster("2", "5", "130", "212");
    QCOMPARE(progress.state().header,
             QStringLiteral("Received roster information, processing... - page 2 of 5"));
    QCOMPARE(progress.state().detail, QStringLiteral("Student 130 Of 212"));
    QCOMPARE(progress.state().value, 130);
    QVERIFY(!progress.rosterCompleted());
    progress.CustomMessage(QStringLiteral("Head"), QStringLiteral("Detail"));
    QCOMPARE(progress.state().value, 130);
    QCOMPARE(progress.state().header, QStringLiteral("Head"));
    progress.processRosterCompleted();
    QCOMPARE(progress.state().header, QString());
    QCOMPARE(progress.state().detail, QStringLiteral("Student roster downloaded successfully."));
    QVERIFY(!progress.state().barVisible);
    QVERIFY(progress.state().closeButton);
    QVERIFY(progress.rosterCompleted());
    // A later download clears the completion again.
    progress.startedRosterDownload();
    QVERIFY(!progress.rosterCompleted());
    QVERIFY(!progress.state().closeButton);
    QCOMPARE(changed.size(), 6);
}

void TestSyncProgress::rosterNumbers_data()
{
    QTest::addColumn<QString>("total");
    QTest::addColumn<int>("maximum");
    QTest::newRow("number") << "40" << 40;
    QTest::newRow("not a number") << "forty" << 0;
    QTest::newRow("empty") << "" << 0;
}

void TestSyncProgress::rosterNumbers()
{
    QFETCH(QString, total);
    QFETCH(int, maximum);
    SyncProgress progress;
    progress.receivedRosterData(total);
    QCOMPARE(progress.state().maximum, maximum);
}

void TestSyncProgress::failedRosterNeverReportsSuccess()
{
    SyncProgress progress;
    progress.startedRosterDownload();
    progress.rosterDownloadFailed(QStringLiteral("Internal Server Error"));
    progress.processRosterCompleted(); // the connectors end every download with it
    QCOMPARE(progress.state().detail, QStringLiteral("Internal Server Error"));
    QCOMPARE(progress.state().header, QStringLiteral("The roster could not be downloaded."));
    QVERIFY(progress.state().closeButton);
    QVERIFY(!progress.rosterCompleted());
}

void TestSyncProgress::uploadFailureText_data()
{
    QTest::addColumn<QString>("error");
    QTest::addColumn<QString>("shown");
    QTest::newRow("server answer") << "Error transferring http://h/x - server replied: Bad Request"
                                   << "Failed to upload scores. \nError transferring http://h/x - server replied: \n"
                                      "Bad Request";
    QTest::newRow("no answer, long") << "Connection refused by the host"
                                     << "Failed to upload scores. \nConnection refused by the host\n";
    QTest::newRow("replied: at the end") << "server replied:" << "Failed to upload scores. \nserver replied:\n";
    QTest::newRow("empty") << "" << "Failed to upload scores. \n\n";
}

void TestSyncProgress::uploadFailureText()
{
    QFETCH(QString, error);
    QFETCH(QString, shown);
    QCOMPARE(SyncProgress::uploadFailureText(error), shown);
}

QTEST_GUILESS_MAIN(TestSyncProgress)
#include "tst_syncprogress.moc"
