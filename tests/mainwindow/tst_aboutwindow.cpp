// The About panel under a real X server and window manager: it opens over
// the window that asks for it, the window manager offers to close it,
// Escape typed through the server and a click on Close hide it. QTest hands
// keys and clicks to a widget directly and places nothing; xdotool goes
// through the server and openbox places the windows.
#include "foundation/tallyvoxvariables.h"
#include "mainwindow/aboutapp.h"

#include "support/xwindowmanager.h"

#include <QApplication>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QtTest>

using XTools::run;

class TestAboutWindow : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void opensOverTheWindowAndCloses();

private:
    QProcess m_windowManager;
};

void TestAboutWindow::initTestCase()
{
    const QString missing = XTools::missing();
    if (!missing.isEmpty())
        QSKIP(qPrintable(missing));
    QVERIFY2(XTools::startWindowManager(m_windowManager), "openbox did not take the screen");
}

void TestAboutWindow::cleanupTestCase()
{
    XTools::stopWindowManager(m_windowManager);
}

void TestAboutWindow::opensOverTheWindowAndCloses()
{
    // The start window's size, away from the screen's corners.
    QWidget window;
    window.setWindowTitle(QStringLiteral("start window"));
    window.setGeometry(760, 540, 372, 372);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window, 10000));

    TallyvoxVariables variables;
    AboutApp about(&variables);
    about.showOver(&window);
    QVERIFY(QTest::qWaitForWindowExposed(&about, 10000));
    const QPoint offset = about.frameGeometry().center() - window.frameGeometry().center();
    QVERIFY2(offset.manhattanLength() < 40, qPrintable(QStringLiteral("About at %1,%2, the window at %3,%4")
                                                          .arg(about.frameGeometry().x())
                                                          .arg(about.frameGeometry().y())
                                                          .arg(window.frameGeometry().x())
                                                          .arg(window.frameGeometry().y())));
    QTRY_VERIFY_WITH_TIMEOUT(about.isActiveWindow(), 10000);

    // The window manager's close button is offered.
    QByteArray actions;
    QVERIFY(run(QStringLiteral("xprop"), {QStringLiteral("-id"), QString::number(about.winId()),
                                          QStringLiteral("_NET_WM_ALLOWED_ACTIONS")},
                &actions));
    QVERIFY2(actions.contains("_NET_WM_ACTION_CLOSE"), actions.constData());

    QVERIFY(run(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("Escape")}));
    QTRY_VERIFY_WITH_TIMEOUT(!about.isVisible(), 10000);

    about.showOver(&window);
    QVERIFY(QTest::qWaitForWindowExposed(&about, 10000));
    // As a user would, click once the panel has come up: a click the server
    // delivers while the window manager is still giving it the focus is lost.
    QTRY_VERIFY_WITH_TIMEOUT(about.isActiveWindow(), 10000);
    auto *close = about.findChild<QPushButton *>(QStringLiteral("closeButton"));
    QVERIFY(close);
    const QPoint spot = close->mapToGlobal(close->rect().center());
    QVERIFY(run(QStringLiteral("xdotool"), {QStringLiteral("mousemove"), QStringLiteral("--sync"),
                                            QString::number(spot.x()), QString::number(spot.y())}));
    QVERIFY(run(QStringLiteral("xdotool"), {QStringLiteral("click"), QStringLiteral("1")}));
    QTRY_VERIFY_WITH_TIMEOUT(!about.isVisible(), 10000);
}

int main(int argc, char **argv)
{
    const bool xvfb = !qEnvironmentVariableIsEmpty("TALLYVOX_TEST_XVFB") && !qEnvironmentVariableIsEmpty("DISPLAY");
    qputenv("QT_QPA_PLATFORM", xvfb ? "xcb" : "offscreen");
    QApplication app(argc, argv);
    TestAboutWindow test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_aboutwindow.moc"
