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

QTEST_GUILESS_MAIN(TestLargeCourseUpload)
#include "tst_largecourseupload.moc"
