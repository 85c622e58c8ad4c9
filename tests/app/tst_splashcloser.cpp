#include "app/splashcloser.h"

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

QTEST_MAIN(TestSplashCloser)
#include "tst_splashcloser.moc"
