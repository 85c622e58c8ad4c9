// The roll-call window under a real X server and window manager: a click on
// it must give it the keyboard, so that Escape ends the roll call instead of
// going to the window that was active before. QTest::keyClick hands keys to
// a widget directly and cannot show this; xdotool goes through the server.
#include "registration/ui/rollcallgui.h"
#include "registration/rollcallmodel.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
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

class TestRollCallFocus : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void clickGivesTheWindowEscape();

private:
    QProcess m_windowManager;
};

void TestRollCallFocus::initTestCase()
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

void TestRollCallFocus::cleanupTestCase()
{
    if (m_windowManager.state() != QProcess::NotRunning) {
        m_windowManager.terminate();
        if (!m_windowManager.waitForFinished(5000))
            m_windowManager.kill();
    }
}

void TestRollCallFocus::clickGivesTheWindowEscape()
{
    // The toolbar stands for the window that holds the keys beforehand.
    QWidget toolbar;
    toolbar.setWindowTitle(QStringLiteral("toolbar"));
    auto *field = new QLineEdit(&toolbar);
    toolbar.setGeometry(20, 700, 300, 80);
    toolbar.show();
    toolbar.activateWindow();
    QTRY_VERIFY_WITH_TIMEOUT(toolbar.isActiveWindow(), 10000);
    field->setFocus();

    RollCallModel model(nullptr);
    RollCallGUI window(nullptr, nullptr, &model, nullptr, nullptr);
    window.setGeometry(100, 80, 800, 500);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window, 10000));
    // Shown without taking the keys from the toolbar.
    QVERIFY(toolbar.isActiveWindow());

    // A click on the window's counters, away from any button.
    auto *label = window.findChild<QLabel *>(QStringLiteral("studentsLabel"));
    QVERIFY(label);
    const QPoint spot = label->mapToGlobal(label->rect().center());
    QVERIFY(run(QStringLiteral("xdotool"), {QStringLiteral("mousemove"), QStringLiteral("--sync"),
                                            QString::number(spot.x()), QString::number(spot.y())}));
    QVERIFY(run(QStringLiteral("xdotool"), {QStringLiteral("click"), QStringLiteral("1")}));
    QTRY_VERIFY_WITH_TIMEOUT(window.isActiveWindow(), 10000);

    QVERIFY(!window.isClosing());
    QVERIFY(run(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("Escape")}));
    QTRY_VERIFY_WITH_TIMEOUT(window.isClosing(), 10000);
    QCOMPARE(field->text(), QString());
    window.cleanData();
}

int main(int argc, char **argv)
{
    const bool xvfb = !qEnvironmentVariableIsEmpty("TALLYVOX_TEST_XVFB") && !qEnvironmentVariableIsEmpty("DISPLAY");
    qputenv("QT_QPA_PLATFORM", xvfb ? "xcb" : "offscreen");
    QApplication app(argc, argv);
    TestRollCallFocus test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_rollcallfocus.moc"
