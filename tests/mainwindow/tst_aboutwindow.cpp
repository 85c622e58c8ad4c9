// The About panel under a real X server and window manager: it opens over
// the window that asks for it, the window manager offers to close it,
// Escape typed through the server and a click on Close hide it. QTest hands
// keys and clicks to a widget directly and places nothing; xdotool goes
// through the server and openbox places the windows.
#include "foundation/tallyvoxvariables.h"
#include "mainwindow/aboutapp.h"

#include <QApplication>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QtTest>

namespace {

bool run(const QString &program, const QStringList &arguments, QByteArray *output = nullptr)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(10000) || process.exitStatus() != QProcess::NormalExit
        || process.exitCode() != 0)
        return false;
    if (output)
        *output = process.readAllStandardOutput();
    return true;
}

// The window manager has taken the screen once it names itself on the root.
bool windowManagerRunning()
{
    QByteArray out;
    return run(QStringLiteral("xprop"), {QStringLiteral("-root"), QStringLiteral("_NET_SUPPORTING_WM_CHECK")},
               &out)
           && out.contains("window id");
}

} // namespace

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
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        QSKIP("needs an X server: run under xvfb-run (package xvfb)");
    for (const char *tool : {"openbox", "xdotool", "xprop"}) {
        if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
            QSKIP(qPrintable(QStringLiteral("%1 is missing (scripts/install-deps.sh installs it)")
                                 .arg(QString::fromLatin1(tool))));
    }
    m_windowManager.start(QStringLiteral("openbox"), {QStringLiteral("--sm-disable")});
    QVERIFY(m_windowManager.waitForStarted(10000));
    QVERIFY2(QTest::qWaitFor(windowManagerRunning, 20000), "openbox did not take the screen");
}

void TestAboutWindow::cleanupTestCase()
{
    if (m_windowManager.state() != QProcess::NotRunning) {
        m_windowManager.terminate();
        if (!m_windowManager.waitForFinished(5000))
            m_windowManager.kill();
    }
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
