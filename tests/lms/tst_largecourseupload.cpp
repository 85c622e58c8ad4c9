#include "lms/canvasintegrator.h"
#include "lms/d2lintegrator.h"
#include "support/largecourseserver.h"
#include "support/peakmemory.h"
#include "syncrundriver.h"

#include <QElapsedTimer>
#include <QtTest>

#include <memory>

namespace {

constexpr qint64 kMiB = 1024 * 1024;

// Every student has one figure to send, in a column of its own turn; the
// other columns hold 0.00, which stays home though the LMS holds a score.
ScoreTable largeScores(int students, int items)
{
    ScoreTable table;
    QStringList header{"Last Name", "First Name", "Student ID", "Remote ID"};
    for (int k = 1; k <= items; ++k)
        header << QStringLiteral("%1_Total").arg(k);
    table.insert(0, header);
    for (int i = 1; i <= students; ++i) {
        QStringList row{QStringLiteral("=Doe, \"%1\"").arg(i), QStringLiteral("Jane"), QStringLiteral("S%1").arg(i),
                        QStringLiteral("R%1").arg(i)};
        for (int k = 1; k <= items; ++k)
            row << (k == i % items + 1 ? QStringLiteral("2.50") : QStringLiteral("0.00"));
        table.insert(i, row);
    }
    return table;
}

UploadSessionTable largeSessions(int items)
{
    UploadSessionTable table;
    for (int k = 1; k <= items; ++k)
        table.insert(k, {QStringLiteral("10.00"), QStringLiteral("Lecture %1").arg(k), QStringLiteral("6.00"),
                         QStringLiteral("4.00")});
    return table;
}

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
    const ScoreTable scores = largeScores(students, items);
    const UploadSessionTable sessions = largeSessions(items);
    const bool peakReset = resetPeakResident();
    std::unique_ptr<LMSIntegrator> connector;
    if (canvas) {
        connector.reset(new CanvasIntegrator);
        connector->m_accessToken = QStringLiteral("7~Tok3n");
    } else {
        connector.reset(new D2LIntegrator);
        connector->m_d2lUserId = QStringLiteral("3917");
        connector->m_d2lUserKey = QStringLiteral("uK-9xq_Lm3Zt7Rw2");
    }
    connector->m_lmsUrl = server.baseUrl();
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
