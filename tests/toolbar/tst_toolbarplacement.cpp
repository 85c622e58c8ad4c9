/*
 * Runs ToolbarPlacement on invented screen and desktop rectangles, so the results do not depend on
 * the monitors of the machine. Two of the tests are tables: a _data function fills the rows, and
 * the slot of the same name runs once for each row with fresh values. Rectangles follow QRect,
 * whose right edge is x + width - 1, and the expected numbers count on that.
 */
#include "toolbar/toolbarplacement.h"

#include <QtTest>

// Where the toolbar may stand: stored positions that no screen shows any
// more, and the pull back from the desktop's right edge.
class TestToolbarPlacement : public QObject
{
    Q_OBJECT
private slots:
    void reachablePosition_data();
    void reachablePosition();
    void leftInsideDesktop_data();
    void leftInsideDesktop();
    void defaultPositionIsFromTheDesktopsLeft();
};

using Screens = QList<QRect>;

void TestToolbarPlacement::reachablePosition_data()
{
    QTest::addColumn<QPoint>("wanted");
    QTest::addColumn<Screens>("screens");
    QTest::addColumn<QPoint>("fallback");
    QTest::addColumn<QPoint>("expected");

    const QRect one(0, 0, 1280, 1024);
    const QRect left(-1920, 0, 1920, 1080);
    const QPoint fallback(200, 100);
    QTest::newRow("on the screen") << QPoint(300, 250) << Screens{one} << fallback << QPoint(300, 250);
    QTest::newRow("partly past the right edge") << QPoint(1200, 250) << Screens{one} << fallback << QPoint(1200, 250);
    // The 214 pixel wide toolbar would show only columns 1270 to 1279, ten of them, which is too
    // few to count as reachable. The 80 columns of the row above are enough.
    QTest::newRow("all but a sliver past the edge") << QPoint(1270, 250) << Screens{one} << fallback << fallback;
    QTest::newRow("below every screen") << QPoint(300, 5000) << Screens{one} << fallback << fallback;
    // Rows -40 to 7 leave 8 of 48 rows on the screen, and the position is still given up.
    QTest::newRow("above the screen") << QPoint(300, -40) << Screens{one} << fallback << fallback;
    QTest::newRow("monitor gone") << QPoint(-1500, 300) << Screens{one} << fallback << fallback;
    QTest::newRow("monitor still there") << QPoint(-1500, 300) << Screens{left, one} << fallback << QPoint(-1500, 300);
    // The toolbar would cover 100 to 313 by 900 to 947. That lies inside the bounding rectangle of
    // both screens but on neither of them, so a test against the united desktop would wrongly
    // accept it.
    QTest::newRow("in the gap between screens")
        << QPoint(100, 900) << Screens{QRect(0, 0, 800, 600), QRect(800, 0, 800, 1200)} << fallback << fallback;
    // The fallback's y of 100 is above a screen that starts at 400. The expected point is the
    // fallback counted from that screen's corner: 0 + 200, 400 + 100.
    QTest::newRow("fallback off screen too")
        << QPoint(100, 1500) << Screens{QRect(0, 400, 800, 600)} << fallback << QPoint(200, 500);
    QTest::newRow("no screens known") << QPoint(9000, 9000) << Screens{} << fallback << QPoint(9000, 9000);
}

void TestToolbarPlacement::reachablePosition()
{
    QFETCH(QPoint, wanted);
    QFETCH(Screens, screens);
    QFETCH(QPoint, fallback);
    QFETCH(QPoint, expected);
    const QSize toolbar(214, 48);
    const QPoint shown = ToolbarPlacement::reachablePosition(wanted, toolbar, screens, fallback);
    QCOMPARE(shown, expected);
    // Without screens the wanted point comes back unchanged, and there is no rectangle to hold it
    // against.
    if (!screens.isEmpty())
        QVERIFY(ToolbarPlacement::isReachable(QRect(shown, toolbar), screens));
}

void TestToolbarPlacement::leftInsideDesktop_data()
{
    QTest::addColumn<QRect>("frame");
    QTest::addColumn<int>("left");
    // Desktop 0, 0, 1280 x 1024: right edge 1279.
    QTest::newRow("inside") << QRect(800, 100, 400, 48) << 800;
    // 880 + 400 - 1 = 1279, the last column of the desktop, so nothing moves.
    QTest::newRow("touching the edge") << QRect(880, 100, 400, 48) << 880;
    // Overhang of 20: moved by the overhang plus one pixel.
    QTest::newRow("overhanging") << QRect(900, 100, 400, 48) << 879;
    // The frame ends at 5399, an overhang of 4120, and 5000 - 4121 = 879. A frame pulled back thus
    // ends at 1278, one pixel short of the edge.
    QTest::newRow("far beyond") << QRect(5000, 100, 400, 48) << 879;
}

void TestToolbarPlacement::leftInsideDesktop()
{
    QFETCH(QRect, frame);
    QFETCH(int, left);
    QCOMPARE(ToolbarPlacement::leftInsideDesktop(frame, QRect(0, 0, 1280, 1024)), left);
}

void TestToolbarPlacement::defaultPositionIsFromTheDesktopsLeft()
{
    // x counts from the desktop's left: -1920 + 200 = -1720. y is not 100 below the top of -200,
    // which would give -100.
    QCOMPARE(ToolbarPlacement::defaultPosition(QRect(-1920, -200, 3200, 1280)), QPoint(-1720, 100));
}

QTEST_MAIN(TestToolbarPlacement)
#include "tst_toolbarplacement.moc"
