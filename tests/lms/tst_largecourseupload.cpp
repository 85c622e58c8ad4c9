#include "lms/lmsintegrator.h"
#include "support/largecourseserver.h"
#include "support/lectureupload.h"
#include "support/peakmemory.h"
#include "syncrundriver.h"

#include <QElapsedTimer>
#include <QtTest>

#include <memory>

namespace {

constexpr qint64 kMiB = 1024 * 1024;

} // namespace

// Courses far larger than the fixtures, uploaded whole through the checks
// that read every score the LMS holds: the process reaches what it keeps,
// not what streams past (Canvas pages of 71 kB, Desire2Learn bodies of 39 kB).
class TestLargeCourseUpload : public QObject
{
    Q_OBJECT
private slots:
    void uploadsInBoundedMemory_data();
    void uploadsInBoundedMemory();
    void checksLetGoBeforeTheWrites_data();
    void checksLetGoBeforeTheWrites();
};

void TestLargeCourseUpload::uploadsInBoundedMemory_data()
{
    QTest::addColumn<bool>("canvas");
    QTest::addColumn<int>("students");
    QTest::addColumn<int>("items");
    QTest::newRow("Canvas, 1,000 students x 100 assignments") << true << 1000 << 100;
    QTest::newRow("Desire2Learn, 2,000 students x 100 grade items") << false << 2000 << 100;
}

void TestLargeCourseUpload::uploadsInBoundedMemory()
{
    QFETCH(bool, canvas);
    QFETCH(int, students);
    QFETCH(int, items);
    LargeCourseServer server(students, items);
    QVERIFY(server.begin());
    const ScoreTable scores = oneScoreAStudent(students, items);
    const UploadSessionTable sessions = lectureSessions(items);
    const bool peakReset = resetPeakResident();
    const std::unique_ptr<LMSIntegrator> connector = server.connector(canvas);
    SyncRunDriver driver(connector.get());
    QElapsedTimer clock;
    clock.start();
    driver.upload(scores, sessions, QStringLiteral("77"));
    QTRY_VERIFY_WITH_TIMEOUT(driver.end != SyncRunDriver::End::Running, 600000);
    QCOMPARE(driver.issues, QList<QStringList>());
    QCOMPARE(driver.end, SyncRunDriver::End::Uploaded);
    const qint64 peak = peakResidentBytes();
    qInfo("%s: %d requests, %lld MiB of list pages in %lld ms; peak resident memory %lld MiB%s",
          QTest::currentDataTag(), server.requests(), server.pageBytesSent() / kMiB, clock.elapsed(), peak / kMiB,
          peakReset ? "" : " (since the test began)");
    // Every figure arrived once; no 0.00 went out.
    QCOMPARE(server.totalWrites(), students);
    for (int i = 1; i <= students; ++i)
        QCOMPARE(server.writesOf(i, i % items + 1), 1);
    QVERIFY(server.pageBytesSent() > 64 * kMiB);
    VERIFY_PEAK_BELOW(peak, 150 * 1000 * 1000);
}

void TestLargeCourseUpload::checksLetGoBeforeTheWrites_data()
{
    QTest::addColumn<bool>("canvas");
    QTest::newRow("Canvas") << true;
    QTest::newRow("Desire2Learn") << false;
}

// Every score of a course, each above the one the LMS holds: the scores read
// for the checks go before the writes are queued. Past the score table, an
// upload may take 160 bytes a score, which keeps 5,000 students x 100
// sessions (half a million scores, a table of about 45 MB) under the 150 MB
// goal, and 3 MB more that any course costs (the pages under way). The run
// stops once its first write is answered, its queue whole: sending them all
// takes the benchmark's time.
void TestLargeCourseUpload::checksLetGoBeforeTheWrites()
{
    QFETCH(bool, canvas);
    const int students = 2000;
    const int items = 100;
    LargeCourseServer server(students, items);
    QVERIFY(server.begin());
    const ScoreTable scores =
        lectureScores(students, items, [](int i, int k) { return QString::number(1.5 + (i + k) % 8, 'f', 2); });
    const UploadSessionTable sessions = lectureSessions(items);
    if (!resetPeakResident())
        QSKIP("the kernel keeps no fresh peak of resident memory here");
    const qint64 start = peakResidentBytes();
    std::unique_ptr<LMSIntegrator> connector = server.connector(canvas);
    QPointer<LMSIntegrator> alive(connector.get());
    SyncRunDriver driver(connector.get());
    driver.upload(scores, sessions, QStringLiteral("77"));
    QTRY_VERIFY_WITH_TIMEOUT(driver.end != SyncRunDriver::End::Running || alive->scoreWritesAnswered() > 0, 600000);
    QCOMPARE(driver.end, SyncRunDriver::End::Running);
    QCOMPARE(alive->scoreWrites(), students * items);
    const qint64 grown = peakResidentBytes() - start;
    // The cancel lets the connector go.
    connector.release();
    driver.cancel();
    QTRY_VERIFY(alive.isNull());
    qInfo("%s: %lld MiB past the table, %lld bytes a score", QTest::currentDataTag(), grown / kMiB,
          grown / (students * items));
    VERIFY_PEAK_BELOW(grown, 160LL * students * items + 3 * 1000 * 1000);
}

QTEST_GUILESS_MAIN(TestLargeCourseUpload)
#include "tst_largecourseupload.moc"
