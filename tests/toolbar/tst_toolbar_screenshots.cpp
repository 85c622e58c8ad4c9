/*
 * Brings the toolbar into four states per skin, and the frequency reminder into one, and saves a
 * picture of each. Every test asks folder() for a target directory, prepares its widget and hands
 * it to save(), which also reads the file back. A fake clock and a fixed number of votes keep the
 * polling picture the same from run to run.
 */
#include "settings/tallyvoxsettings.h"
#include "support/fakemonotonicclock.h"
#include "toolbar/freqalertmessage.h"
#include "toolbarfixture.h"

#include <QImage>
#include <QLabel>
#include <QTemporaryDir>
#include <QtTest>

// Pictures of the polling toolbar in each skin and of the frequency reminder.
// With TALLYVOX_SCREENSHOT_DIR set (scripts/screenshots.sh, under Xvfb) they
// go there; otherwise into a temporary folder, only to check they can be made.
class TestToolbarScreenshots : public QObject
{
    Q_OBJECT
private slots:
    void toolbarInEachSkin_data();
    void toolbarInEachSkin();
    void frequencyReminder();

private:
    // The caller owns the temporary folder, because its destructor deletes the contents; it has to
    // last until the last picture has been read back.
    static QString folder(QTemporaryDir &scratch);
    static void save(QWidget *widget, const QString &path);
};

QString TestToolbarScreenshots::folder(QTemporaryDir &scratch)
{
    const QByteArray target = qgetenv("TALLYVOX_SCREENSHOT_DIR");
    // A variable that is unset and one that is set but empty are treated alike: both lead to the
    // temporary folder.
    const QString path = target.isEmpty() ? scratch.path() : QString::fromLocal8Bit(target);
    QDir().mkpath(path);
    return path;
}

void TestToolbarScreenshots::save(QWidget *widget, const QString &path)
{
    QCoreApplication::processEvents();
    // A failed check returns from save() alone. The test is marked as failed, but the calling
    // function goes on to its next picture.
    QVERIFY2(widget->grab().save(path), qPrintable(path));
    const QImage image(path);
    QVERIFY(!image.isNull());
    // A grab is measured in device pixels, so with a ratio of 2 a 400 x 48 toolbar gives a picture
    // of 800 x 96.
    QCOMPARE(image.size(), widget->size() * widget->devicePixelRatioF());
}

void TestToolbarScreenshots::toolbarInEachSkin_data()
{
    QTest::addColumn<bool>("normal");
    QTest::addColumn<QString>("skin");
    QTest::addColumn<QSize>("readySize");
    QTest::addColumn<QSize>("pollingSize");
    QTest::newRow("normal") << true << "normal" << QSize(214, 48) << QSize(400, 48);
    QTest::newRow("small") << false << "small" << QSize(160, 36) << QSize(300, 36);
}

void TestToolbarScreenshots::toolbarInEachSkin()
{
    QFETCH(bool, normal);
    QFETCH(QString, skin);
    QFETCH(QSize, readySize);
    QFETCH(QSize, pollingSize);
    QTemporaryDir scratch;
    const QString target = folder(scratch) + QStringLiteral("/toolbar-") + skin;

    FakeMonotonicClock clock;
    ToolbarFixture fixture(normal);
    // The timer is replaced before makeToolbar(), so that the toolbar is built with the one that
    // runs on the fake clock.
    fixture.voteTimer.reset(new VoteTimer(90, 20, nullptr, &clock));
    TallyvoxLite *toolbar = fixture.makeToolbar();
    toolbar->setDefaultSizeAndPosition();
    toolbar->setProperty("displayWin", true);
    toolbar->show();
    QVERIFY(QTest::qWaitForWindowExposed(toolbar));

    toolbar->setWidgetLayout(TallyvoxLite::Searching);
    QTRY_COMPARE(toolbar->size(), readySize);
    save(toolbar, target + QStringLiteral("-searching.png"));

    toolbar->setWidgetLayout(TallyvoxLite::Ready);
    QTRY_COMPARE(toolbar->size(), readySize);
    save(toolbar, target + QStringLiteral("-ready.png"));

    VoteSession *poll = fixture.startPoll();
    fixture.voteTimer->start();
    // The clock does not move by itself, so the picture always shows the countdown 23 seconds into
    // its 90.
    clock.advance(std::chrono::seconds(23));
    toolbar->setProperty("polling", true);
    toolbar->setWidgetLayout(TallyvoxLite::Polling);
    for (int remote = 1; remote <= 27; ++remote)
        ToolbarFixture::vote(poll, remote, QStringLiteral("B"));
    QTRY_COMPARE(toolbar->findChild<QLabel *>(QStringLiteral("totalVoteNumberLabel"))->text(), QStringLiteral("  27"));
    QTRY_COMPARE(toolbar->size(), pollingSize);
    save(toolbar, target + QStringLiteral("-polling.png"));

    // Leaves the poll completely before minimising, because a minimised toolbar keeps its full
    // width while polling.
    toolbar->setProperty("polling", false);
    toolbar->setWidgetLayout(TallyvoxLite::Stopped);
    toolbar->setWidgetLayout(TallyvoxLite::Ready);
    toolbar->setProperty("minimized", true);
    // The left bar is 40 wide at a height of 48 and scales with the skin: 48 * 40 / 48 = 40 and 36
    // * 40 / 48 = 30.
    QTRY_COMPARE(toolbar->width(), readySize.height() * 40 / 48);
    save(toolbar, target + QStringLiteral("-minimized.png"));
}

void TestToolbarScreenshots::frequencyReminder()
{
    QTemporaryDir scratch;
    const QString path = folder(scratch) + QStringLiteral("/frequency-reminder.png");
    TempWorkingFolder working;
    TallyvoxSettings settings;
    settings.setFrequencies(QLatin1Char('B'), QLatin1Char('C'));
    FreqAlertMessage reminder(&settings);
    reminder.setTimer(15);
    reminder.showWindow();
    QVERIFY(QTest::qWaitForWindowExposed(&reminder));
    save(&reminder, path);
    reminder.hide();
}

QTEST_MAIN(TestToolbarScreenshots)
#include "tst_toolbar_screenshots.moc"
