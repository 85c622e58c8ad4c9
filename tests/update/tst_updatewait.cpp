// The installer's wait for the new version's confirmation, with a window on
// a real X server: the event loop runs throughout, so timers fire and the
// window repaints, as a desktop expects of a window that still answers.

#include "foundation/tallyvoxvariables.h"
#include "support/tempworkingfolder.h"
#include "update/updaterlinux.h"
#include "updatefixture.h"

#include <QElapsedTimer>
#include <QWidget>
#include <QtTest>

#include <algorithm>

using namespace updatefixture;

namespace {

const QString kPackage = QStringLiteral("tallyvox-1.0.4.tar.gz");
const int kWaitMs = 2000;

class PaintCounter : public QWidget
{
public:
    int paints = 0;

protected:
    void paintEvent(QPaintEvent *) override { ++paints; }
};

// Gives up after the failure without a dialog.
class QuietUpdater : public UpdaterLinux
{
public:
    using UpdaterLinux::UpdaterLinux;

protected:
    FailureChoice askAfterFailure(bool) override { return FailureChoice::GiveUp; }
};

} // namespace

class TestUpdateWait : public QObject
{
    Q_OBJECT
private slots:
    void windowAnswersWhileTheNewVersionStarts();
    void windowAnswersWhileAPackageUnpacksPastItsCap();
};

void TestUpdateWait::windowAnswersWhileTheNewVersionStarts()
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        QSKIP("Needs a real X server (run under xvfb-run)");
    TempWorkingFolder folder;
    QVERIFY(writeProgram(folder.path(), "1.0.3"));
    // A new version that never confirms: the installer waits its whole time.
    QVERIFY(buildPackage(folder.filePath(kPackage), "1.0.4", Start::NeverConfirms));

    PaintCounter window;
    window.resize(320, 200);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    TallyvoxVariables variables;
    QuietUpdater updater(nullptr, &variables);
    updater.setPackageName(kPackage);
    updater.setStartConfirmationTimeout(kWaitMs);

    // While the new version runs, a timer asks the window to repaint.
    QElapsedTimer clock;
    QVector<qint64> ticks;
    int paintsWhileWaiting = 0;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] {
        if (!QFile::exists(folder.filePath(QStringLiteral("started-1.0.4"))))
            return;
        if (ticks.isEmpty())
            paintsWhileWaiting = -window.paints;
        ticks << clock.elapsed();
        window.update();
    });
    clock.start();
    timer.start(50);
    QVERIFY(!updater.run());
    paintsWhileWaiting = ticks.isEmpty() ? 0 : paintsWhileWaiting + window.paints;
    const qint64 total = clock.elapsed();
    timer.stop();

    qint64 longestGap = 0;
    for (int i = 1; i < ticks.size(); ++i)
        longestGap = std::max(longestGap, ticks.at(i) - ticks.at(i - 1));
    qInfo("wait %lld ms: %d timer ticks, %d repaints, longest gap between ticks %lld ms", total, int(ticks.size()),
          paintsWhileWaiting, longestGap);
    QVERIFY2(ticks.size() >= 5, qPrintable(QString::number(ticks.size())));
    QVERIFY2(paintsWhileWaiting >= 3, qPrintable(QString::number(paintsWhileWaiting)));
    QVERIFY2(longestGap < kWaitMs / 2, qPrintable(QString::number(longestGap)));
    QCOMPARE(runInstalled(folder.path()), QByteArray("1.0.3"));
}

void TestUpdateWait::windowAnswersWhileAPackageUnpacksPastItsCap()
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        QSKIP("Needs a real X server (run under xvfb-run)");
    if (!hasPython())
        QSKIP("python3 is missing");
    TempWorkingFolder folder;
    QVERIFY(writeProgram(folder.path(), "1.0.3"));
    // 128 MiB of zeros in a package of some 130 kB, announced to unpack to
    // 80 MB: the cap stops it after some 100 MB have been written. Files of
    // 8 MiB each, as no one header is above the cap: one file of 128 MiB is
    // refused at its header, before the unpacking has taken any time.
    QTemporaryDir staging;
    QVERIFY(writeProgram(staging.path(), "1.0.4"));
    QVERIFY(packWithPython(folder.filePath(kPackage), staging.path(),
                           QStringLiteral("for i in range(16): entry('share/zeros-%02d' % i, size=8 << 20)")));

    PaintCounter window;
    window.resize(320, 200);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    TallyvoxVariables variables;
    QuietUpdater updater(nullptr, &variables);
    updater.setPackageName(kPackage);
    updater.setUnpackedSizeKb(80000);

    QElapsedTimer clock;
    QVector<qint64> ticks;
    const int paintsBefore = window.paints;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] {
        ticks << clock.elapsed();
        window.update();
    });
    clock.start();
    timer.start(10);
    QVERIFY(!updater.run());
    const qint64 total = clock.elapsed();
    timer.stop();

    qint64 longestGap = ticks.isEmpty() ? total : ticks.first();
    for (int i = 1; i < ticks.size(); ++i)
        longestGap = std::max(longestGap, ticks.at(i) - ticks.at(i - 1));
    longestGap = std::max(longestGap, ticks.isEmpty() ? total : total - ticks.last());
    qInfo("unpacking until refused: %lld ms, %d timer ticks, %d repaints, longest gap %lld ms", total,
          int(ticks.size()), window.paints - paintsBefore, longestGap);
    QVERIFY2(updater.failureReason().contains(QStringLiteral("unpacks to more than")),
             qPrintable(updater.failureReason()));
    // The figure is printed above (some 60 ms on a busy machine); the
    // bound only catches a loop blocked for the unpacking, as it was.
    QVERIFY2(longestGap < 1000, qPrintable(QString::number(longestGap)));
    QVERIFY(window.paints > paintsBefore);
    QVERIFY(!QFileInfo::exists(folder.filePath(QStringLiteral("Archive"))));
    QCOMPARE(runInstalled(folder.path()), QByteArray("1.0.3"));
}

QTEST_MAIN(TestUpdateWait)
#include "tst_updatewait.moc"
