/*
 * Builds the settings window on a filled temporary course, turns to one tab after another and
 * saves a picture of each. The settings are written before the window is made, so that the pages
 * have values to show. Each picture is then read back from disk, which checks the file itself and
 * not just the call that wrote it.
 */
#include "settings/ui/settingswidget.h"
#include "support/picturelocale.h"
#include "tst_settingswidget_fixture.h"

#include <QImage>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QtTest>

// Pictures of every page of the course settings window. With
// TALLYVOX_SCREENSHOT_DIR set (scripts/screenshots.sh, under Xvfb) they go
// there; otherwise into a temporary folder, only to check they can be made.
class TestSettingsWidgetScreenshots : public QObject
{
    Q_OBJECT
private slots:
    void everyPage();
};

void TestSettingsWidgetScreenshots::everyPage()
{
    QTemporaryDir scratch;
    // Unset and set to nothing both read as empty, and both choose the temporary folder, which is
    // deleted with scratch at the end of the test.
    const QByteArray target = qgetenv("TALLYVOX_SCREENSHOT_DIR");
    const QString folder = target.isEmpty() ? scratch.path() : QString::fromLocal8Bit(target);
    QVERIFY(QDir().mkpath(folder));

    SettingsFolder settingsFolder;
    TallyvoxSettings *settings = settingsFolder.settings.get();
    settings->setCurrentCoursePath(settingsFolder.makeCourse(QStringLiteral("Chem 101")));
    settings->setInstructorRemoteId(QStringLiteral("12345670"));
    settings->setWelcome(QStringLiteral("WELCOME"));
    // The General page shows the language the picture is in as the chosen one.
    settings->setLanguage(pictureLocale().language() == QLocale::Portuguese ? QStringLiteral("Portuguese")
                                                                             : QStringLiteral("English"));
    settings->setTimerTime(90u);
    settings->setMcBaseDisplay(2);
    settings->setMcDetail(5);
    settings->setMcPollingOnly(false);
    FolderCourseRenamer renamer(settings, settingsFolder.classes());

    SettingsWidget window(settings, nullptr, &renamer, nullptr, nullptr, nullptr);
    window.setScanStatus(3);
    window.displaySettingsWindow();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    // Tab index and file name part. The indexes go from 0 to 2, so a running count cannot replace
    // them.
    const QList<QPair<int, QString>> pages{
        {0, QStringLiteral("general")},  {2, QStringLiteral("rollcall")}, {3, QStringLiteral("polling")},
        {4, QStringLiteral("scoring")},  {5, QStringLiteral("results")},  {6, QStringLiteral("basedisplay")}};
    for (const auto &page : pages) {
        window.tabWidget()->setCurrentIndex(page.first);
        // Lets the events posted by the tab change run before the window is grabbed.
        QCoreApplication::processEvents();
        const QString path = folder + QStringLiteral("/settings-") + page.second + QStringLiteral(".png");
        QVERIFY2(window.grab().save(path), qPrintable(path));
        const QImage image(path);
        QVERIFY(!image.isNull());
        // A grab is in device pixels: a 600 x 400 window at ratio 2 gives a 1200 x 800 picture.
        QCOMPARE(image.size(), window.size() * window.devicePixelRatioF());
    }
}

QTEST_MAIN(TestSettingsWidgetScreenshots)
#include "tst_settingswidget_screenshots.moc"
