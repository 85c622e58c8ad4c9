#include "app/splashcloser.h"

#include <QImage>
#include <QMenu>
#include <QPixmap>
#include <QPointer>
#include <QSplashScreen>
#include <QtTest>

// The splash picture goes when the first real window shows, whichever it is,
// and a window that is asked to show but stays hidden never holds it.
class TestSplashCloser : public QObject
{
    Q_OBJECT
private slots:
    void firstWindowShownClosesTheSplash_data();
    void firstWindowShownClosesTheSplash();
    void popupsAndHiddenWindowsLeaveItOpen();
    void pictureDrawsOnlyTheName();
};

void TestSplashCloser::firstWindowShownClosesTheSplash_data()
{
    QTest::addColumn<Qt::WindowType>("type");
    QTest::newRow("start window") << Qt::Window;
    QTest::newRow("dialog") << Qt::Dialog;
}

void TestSplashCloser::firstWindowShownClosesTheSplash()
{
    QFETCH(Qt::WindowType, type);
    QPixmap picture(40, 30);
    picture.fill(Qt::blue);
    QSplashScreen splash(picture);
    splash.show();
    QPointer<SplashCloser> closer = new SplashCloser(&splash);

    QWidget window(nullptr, type);
    window.show();
    QVERIFY(!splash.isVisible());
    // Its work done, the closer goes and watches nothing more.
    QTRY_VERIFY(closer.isNull());
}

void TestSplashCloser::popupsAndHiddenWindowsLeaveItOpen()
{
    QPixmap picture(40, 30);
    picture.fill(Qt::blue);
    QSplashScreen splash(picture);
    splash.show();
    QPointer<SplashCloser> closer = new SplashCloser(&splash);

    QMenu menu;
    menu.addAction(QStringLiteral("item"));
    menu.popup(QPoint(0, 0));
    QWidget hidden;
    hidden.setVisible(false);
    QWidget child(&hidden);
    child.show(); // a child of a hidden window is no window of its own
    QVERIFY(splash.isVisible());
    QVERIFY(!closer.isNull());

    QWidget window;
    window.show();
    QVERIFY(!splash.isVisible());
}

// The picture shows before any language is applied: "Classroom response
// system" and "Starting..." drawn into it greeted a Portuguese teacher in
// English. Only the program's name, the same in every language, may be
// drawn: right of the bars, one band of rows differs from the background.
void TestSplashCloser::pictureDrawsOnlyTheName()
{
    const QImage picture(QStringLiteral(TALLYVOX_SOURCE_DIR "/resources/Icons/splash_screen.png"));
    QVERIFY(!picture.isNull());
    // The bars and their line end here; the background runs down the rows.
    const int wordsFrom = picture.width() * 2 / 5;
    QList<QPair<int, int>> bands;
    for (int y = 0; y < picture.height(); ++y) {
        bool drawn = false;
        for (int x = wordsFrom; x < picture.width() && !drawn; ++x)
            drawn = picture.pixel(x, y) != picture.pixel(0, y);
        if (!drawn)
            continue;
        if (!bands.isEmpty() && bands.last().second == y - 1)
            bands.last().second = y;
        else
            bands.append({y, y});
    }
    QStringList found;
    for (const auto &band : bands)
        found << QStringLiteral("rows %1-%2").arg(band.first).arg(band.second);
    QVERIFY2(bands.size() == 1, qPrintable(found.join(QStringLiteral(", "))));
}

QTEST_MAIN(TestSplashCloser)
#include "tst_splashcloser.moc"
