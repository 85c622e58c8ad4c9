/*
 * Drives a SyncProgress by hand, calling its slots in the order a roster download or score upload
 * would, and compares the state it holds after each step. No dialog or server takes part: header,
 * detail, bar and close button are read from state(), and rosterCompleted() tells whether a
 * download ended well. Each test builds its own SyncProgress, so nothing carries over between
 * tests or data rows, while the order of calls inside a test matters.
 */
#include "lmssync/syncprogress.h"
#include "support/installedcatalogue.h"

#include <QtTest>

// What the synchronisation dialog shows for each connector signal.
class TestSyncProgress : public QObject
{
    Q_OBJECT
private slots:
    void rosterRun();
    // Qt Test pairs a _data slot with the slot of the same name and runs that slot once for each
    // row, so the names must stay in step.
    void rosterNumbers_data();
    void rosterNumbers();
    void failedRosterNeverReportsSuccess();
    void uploadFailureText_data();
    void uploadFailureText();
    void writesInDoubtText_data();
    void writesInDoubtText();
};

void TestSyncProgress::rosterRun()
{
    SyncProgress progress;
    // The spy has to be connected before the first call, or the count at the end would miss
    // signals.
    QSignalSpy changed(&progress, &SyncProgress::changed);
    progress.startedRosterDownload();
    QCOMPARE(progress.state().header, QStringLiteral("Downloading roster from LMS server"));
    QVERIFY(progress.state().detail.startsWith(QStringLiteral("This might take several minutes")));
    QVERIFY(!progress.state().closeButton);
    progress.receivedRosterData(QStringLiteral("212"));
    QCOMPARE(progress.state().maximum, 212);
    QCOMPARE(progress.state().detail, QString());
    // The counts arrive as strings: page, pages, student, total. Student 130 becomes both the
    // detail text and the numeric bar value.
    progress.processedStudentRoster("2", "5", "130", "212");
    QCOMPARE(progress.state().header,
             QStringLiteral("Received roster information, processing... - page 2 of 5"));
    QCOMPARE(progress.state().detail, QStringLiteral("Student 130 Of 212"));
    QCOMPARE(progress.state().value, 130);
    QVERIFY(!progress.rosterCompleted());
    // A custom message replaces the texts only; the bar stays at 130.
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
    // Six calls changed the state: two starts, the total, one student, the custom message and the
    // completion. Each must emit exactly once.
    QCOMPARE(changed.size(), 6);
}

void TestSyncProgress::rosterNumbers_data()
{
    QTest::addColumn<QString>("total");
    QTest::addColumn<int>("maximum");
    QTest::newRow("number") << "40" << 40;
    // A total that does not parse gives a maximum of 0, just as an empty one does.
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

// A failure must outlast the completion call that follows it: the error text stays, the close
// button is offered and the roster does not count as completed.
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
    // The line break goes in after "replied: ", whose space stays on the first line, so the reason
    // stands on its own line with no break after it.
    QTest::newRow("server answer") << "Error transferring http://h/x - server replied: Bad Request"
                                   << "Failed to upload scores. \nError transferring http://h/x - server replied: \n"
                                      "Bad Request";
    // Without "replied:" the whole error stays on one line and the break lands at its end.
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

void TestSyncProgress::writesInDoubtText_data()
{
    // The catalogue the language choice loads, English one too.
    QTest::addColumn<QString>("catalogue");
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("shown");
    // One and three differ in more than the noun: "score whose answer was" against "scores whose
    // answers were". The plural form therefore has to cover the whole sentence.
    QTest::newRow("English, one") << "TallyvoxLite_en" << 1
                                  << "Waiting for the LMS to confirm 1 score whose answer was lost";
    QTest::newRow("English, three") << "TallyvoxLite_en" << 3
                                    << "Waiting for the LMS to confirm 3 scores whose answers were lost";
    QTest::newRow("Portuguese, one") << "TallyvoxLite_pt_BR" << 1
                                     << "Aguardando o LMS confirmar 1 nota cuja resposta se perdeu";
    QTest::newRow("Portuguese, three") << "TallyvoxLite_pt_BR" << 3
                                       << "Aguardando o LMS confirmar 3 notas cujas respostas se perderam";
}

void TestSyncProgress::writesInDoubtText()
{
    QFETCH(QString, catalogue);
    QFETCH(int, count);
    QFETCH(QString, shown);
    const InstalledCatalogue installed(catalogue);
    // Stops here if the catalogue did not load, which would otherwise show up as a puzzling text
    // mismatch.
    QVERIFY(installed.loaded());
    SyncProgress progress;
    progress.uploadStarted(40);
    progress.uploadWritesInDoubt(count);
    QCOMPARE(progress.state().detail, shown);
    // None left: the step again.
    progress.uploadWritesInDoubt(0);
    // The step text depends on the catalogue, so only the absence of "LMS" is checked, a word
    // found in all the expected in-doubt texts.
    QVERIFY(!progress.state().detail.contains(QStringLiteral("LMS")));
}

// The tests need no widgets, so a main without a GUI application is enough.
QTEST_GUILESS_MAIN(TestSyncProgress)
#include "tst_syncprogress.moc"
