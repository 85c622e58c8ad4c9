// Run by hand, not by ctest: a Canvas upload over TLS through a restart
// (connections closed, new ones refused for 3 s), many times over, counting
// any score the LMS applied twice. TALLYVOX_RUNS sets the runs of each row
// (20 by default).
#include "lms/canvasintegrator.h"
#include "support/delayrelay.h"
#include "support/fakecanvas.h"
#include "support/fakelmsserver.h"
#include "support/listenplainortls.h"
#include "support/testcertificates.h"
#include "support/trustedtestcertificates.h"
#include "syncrundriver.h"
#include "uploadfixture.h"

#include <QJsonObject>
#include <QtTest>

// Each data row is one complete upload against a new server. The counters live in the object and
// add up over the rows until cleanupTestCase() prints them.
class CanvasRestartLoop : public QObject
{
    Q_OBJECT
private slots:
    void restartLeftAlone_data();
    void restartLeftAlone();
    void cleanupTestCase();

private:
    int m_runs = 0;
    int m_doubles = 0;
    int m_notUploaded = 0;
};

void CanvasRestartLoop::restartLeftAlone_data()
{
    QTest::addColumn<bool>("network");
    QTest::addColumn<int>("students");
    QTest::addColumn<int>("sessions");
    QTest::addColumn<int>("restartAt");
    // A variable that is unset, not a number, zero or negative gives the default of 20.
    const int runs = qMax(1, qEnvironmentVariableIntValue("TALLYVOX_RUNS") > 0
                                 ? qEnvironmentVariableIntValue("TALLYVOX_RUNS")
                                 : 20);
    for (int run = 1; run <= runs; ++run) {
        QTest::addRow("30 x 10, after the 40th write, run %d", run) << false << 30 << 10 << 40;
        QTest::addRow("30 x 10, after the 40th write, across a network, run %d", run) << true << 30 << 10 << 40;
        QTest::addRow("28 x 2, after the 20th write, across a network, run %d", run) << true << 28 << 2 << 20;
        // The restart at another moment each run.
        const int at = 1 + (run * 37) % 250;
        QTest::addRow("30 x 10, after write %d, across a network, run %d", at, run) << true << 30 << 10 << at;
    }
}

void CanvasRestartLoop::restartLeftAlone()
{
    QFETCH(bool, network);
    QFETCH(int, students);
    QFETCH(int, sessions);
    QFETCH(int, restartAt);
    FakeLmsServer server;
    LISTEN_PLAIN_OR_TLS(server, true);
    server.setKeepAlive(5000);
    server.setLatencyMs(20);
    DelayRelay relay(server.port(), 20);
    QVERIFY(relay.start());
    FakeCanvas canvas(&server);
    for (int s = 1; s <= sessions; ++s)
        canvas.assignments << QJsonObject{{"id", 40 + s}, {"name", QStringLiteral("Session %1_Total").arg(s)},
                                          {"points_possible", 10 * s}, {"published", true}};
    CanvasIntegrator connector;
    // The server behind the relay speaks TLS, so the scheme of the relay's address is changed to
    // https before the connector uses it.
    connector.m_lmsUrl =
        network ? QString(relay.baseUrl()).replace(QStringLiteral("http:"), QStringLiteral("https:")) : server.baseUrl();
    connector.m_accessToken = canvas.token;
    int writes = 0;
    connect(&server, &FakeLmsServer::requestReceived, this, [&](const QByteArray &path) {
        // The counter moves only for paths with /submissions/, and the equality holds once, so
        // writes repeated after the restart do not set off another one.
        if (path.contains("/submissions/") && ++writes == restartAt)
            server.restartFor(3000);
    });
    SyncRunDriver driver(&connector);
    driver.upload(uploadScores(students, sessions), uploadSessions(sessions), QStringLiteral("77"));
    // Waits for any end, not just Uploaded, so that a run ending in an error is still counted and
    // reported instead of running into the timeout.
    QTRY_COMPARE_WITH_TIMEOUT(driver.end != SyncRunDriver::End::Running, true, 3 * SyncRunDriver::kRunTimeoutMs);
    QMap<QByteArray, int> stored;
    // The writes are counted by path; a path stored more than once is a score applied twice.
    for (const FakeCanvas::Write &write : canvas.scorePuts())
        ++stored[write.path];
    QStringList twice;
    for (auto it = stored.constBegin(); it != stored.constEnd(); ++it) {
        if (it.value() > 1)
            twice << QString::fromLatin1(it.key()) + QStringLiteral(" x") + QString::number(it.value());
    }
    // The server's events are printed only for a run with doubles, to show how they came about.
    if (!twice.isEmpty())
        qInfo("%s", qPrintable(server.events().join('\n')));
    // The totals are updated before the checks below, because a failing QVERIFY leaves the
    // function and the run would be missing from the summary.
    ++m_runs;
    m_doubles += twice.size();
    m_notUploaded += driver.end == SyncRunDriver::End::Uploaded ? 0 : 1;
    qInfo("%d writes received, %d scores stored, doubles: %s; %s", writes, int(stored.size()),
          twice.isEmpty() ? "none" : qPrintable(twice.join(QStringLiteral(", "))),
          driver.end == SyncRunDriver::End::Uploaded ? "Uploaded" : qPrintable(driver.errorText));
    QVERIFY2(twice.isEmpty(), qPrintable(twice.join(QStringLiteral(", "))));
    QVERIFY(driver.end == SyncRunDriver::End::Uploaded);
}

void CanvasRestartLoop::cleanupTestCase()
{
    qInfo("%d runs, %d score(s) applied twice, %d run(s) not uploaded", m_runs, m_doubles, m_notUploaded);
}

QTEST_MAIN(CanvasRestartLoop)
#include "canvasrestartloop.moc"
