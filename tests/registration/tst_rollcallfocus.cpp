// The roll-call window under a real X server and window manager: a click on
// it must give it the keyboard, so that Escape ends the roll call instead of
// going to the window that was active before. QTest::keyClick hands keys to
// a widget directly and cannot show this; xdotool goes through the server.
#include "registration/ui/rollcallgui.h"
#include "registration/rollcallmodel.h"

#include "support/xwindowmanager.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QStandardPaths>
#include <QtTest>

using XTools::run;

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
    const QString missing = XTools::missing();
    if (!missing.isEmpty())
        QSKIP(qPrintable(missing));
    QVERIFY2(XTools::startWindowManager(m_windowManager), "openbox did not take the screen");
}

void TestRollCallFocus::cleanupTestCase()
{
    XTools::stopWindowManager(m_windowManager);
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
