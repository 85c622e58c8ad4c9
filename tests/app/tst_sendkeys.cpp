/*
 * Checks which key sender the factory chooses for a platform name, and that keys sent through X11
 * arrive in a focused window. main probes for a usable X server before the application exists,
 * picks the Qt platform from the result, and hands the reason for a failure to the test object,
 * where the tests that need the server read it and skip. The tests of the silent sender compare
 * its exact type, while the key test records presses and releases in a small window.
 */
#include "platform/isendkeys.h"
#include "app/sendkeyscrossplatform.h"
#include "platform/sendkeysx11.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>
#include <QtTest>

#include <memory>

namespace {

// Records the keys that reach it from the X server.
class KeyWindow : public QWidget
{
public:
    QList<int> pressed;
    QList<int> released;

protected:
    void keyPressEvent(QKeyEvent *event) override
    {
        if (!event->isAutoRepeat())
            pressed << event->key();
    }
    void keyReleaseEvent(QKeyEvent *event) override
    {
        if (!event->isAutoRepeat())
            released << event->key();
    }
};

// Comparing the meta-object asks for ISendKeys itself; a qobject_cast would accept a derived
// sender such as SendKeysX11 too.
bool isPlainSender(const ISendKeys *sender)
{
    return sender->metaObject() == &ISendKeys::staticMetaObject;
}

} // namespace

class TestSendKeys : public QObject
{
    Q_OBJECT
public:
    explicit TestSendKeys(const QString &noServerReason) : m_noServerReason(noServerReason) {}

private slots:
    void noDisplayGivesSilentSender_data();
    void noDisplayGivesSilentSender();
    void unreachableServerGivesSilentSender();
    void factoryOnX11GivesX11Sender();
    void focusedWindowReceivesKey_data();
    void focusedWindowReceivesKey();

private:
    QString m_noServerReason;
};

void TestSendKeys::noDisplayGivesSilentSender_data()
{
    QTest::addColumn<QString>("platform");
    QTest::newRow("offscreen") << "offscreen";
    QTest::newRow("wayland") << "wayland";
    QTest::newRow("minimal") << "minimal";
}

void TestSendKeys::noDisplayGivesSilentSender()
{
    QFETCH(QString, platform);
    std::unique_ptr<ISendKeys> sender(SendKeysCrossPlatform().factory(platform));
    QVERIFY(sender);
    QVERIFY(isPlainSender(sender.get()));
    QVERIFY(!sender->parent());
    sender->sendLeft();
    sender->sendRight();
    sender->sendPageUp();
    sender->sendPageDown();
}

void TestSendKeys::unreachableServerGivesSilentSender()
{
    SendKeysX11 nowhere(QStringLiteral(":4999"));
    QVERIFY(!nowhere.isUsable());
    QVERIFY(nowhere.errorString().contains(QLatin1String(":4999")));
    nowhere.sendPageDown(); // must not crash without a connection

    // A null array means DISPLAY was unset, which differs from set but empty, so the restore below
    // either unsets it or puts the value back. That happens before the check, because a failing
    // QVERIFY returns at once and would leave ":4999" for the later tests.
    const QByteArray saved = qgetenv("DISPLAY");
    qputenv("DISPLAY", ":4999");
    // The expected warning must be announced before the factory call that causes it; the test
    // fails if it never appears.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^Presentation keys disabled: .*:4999")));
    std::unique_ptr<ISendKeys> sender(SendKeysCrossPlatform().factory(QStringLiteral("xcb")));
    if (saved.isNull())
        qunsetenv("DISPLAY");
    else
        qputenv("DISPLAY", saved);
    QVERIFY(isPlainSender(sender.get()));
}

void TestSendKeys::factoryOnX11GivesX11Sender()
{
    if (!m_noServerReason.isEmpty())
        QSKIP(qPrintable(m_noServerReason));
    std::unique_ptr<ISendKeys> sender(SendKeysCrossPlatform().factory());
    QVERIFY(qobject_cast<SendKeysX11 *>(sender.get()));
}

void TestSendKeys::focusedWindowReceivesKey_data()
{
    QTest::addColumn<QString>("slot");
    QTest::addColumn<int>("key");
    QTest::newRow("page down") << "sendPageDown" << int(Qt::Key_PageDown);
    QTest::newRow("page up") << "sendPageUp" << int(Qt::Key_PageUp);
    QTest::newRow("left") << "sendLeft" << int(Qt::Key_Left);
    QTest::newRow("right") << "sendRight" << int(Qt::Key_Right);
}

void TestSendKeys::focusedWindowReceivesKey()
{
    QFETCH(QString, slot);
    QFETCH(int, key);
    if (!m_noServerReason.isEmpty())
        QSKIP(qPrintable(m_noServerReason));

    KeyWindow window;
    window.setWindowTitle(QStringLiteral("presentation"));
    window.resize(200, 120);
    window.show();
    window.activateWindow();
    if (!QTest::qWaitForWindowActive(&window))
        QSKIP("The X server gave the test window no keyboard focus");

    SendKeysX11 sender;
    QVERIFY2(sender.isUsable(), qPrintable(sender.errorString()));
    // The slot is called by name, so a row naming a slot that does not exist makes invokeMethod
    // return false.
    QVERIFY(QMetaObject::invokeMethod(&sender, slot.toLatin1().constData()));
    // The release follows the press, so once it has arrived the press is already recorded and can
    // be compared without waiting.
    QTRY_COMPARE(window.released, QList<int>{key});
    QCOMPARE(window.pressed, QList<int>{key});
}

// The X tests need a real X server (ctest runs this under xvfb-run). Without
// one the application runs offscreen and those tests skip, saying why.
int main(int argc, char **argv)
{
    QString noServerReason;
    {
        // The block destroys the probe before QApplication is created. The platform variable must
        // also be set before then, since QApplication reads it while it is constructed.
        SendKeysX11 probe;
        if (!probe.isUsable())
            noServerReason = QStringLiteral("No X server with XTest to send keys to (%1); "
                                            "run under xvfb-run to test the X11 key sender")
                                 .arg(probe.errorString());
    }
    qputenv("QT_QPA_PLATFORM", noServerReason.isEmpty() ? "xcb" : "offscreen");
    QApplication app(argc, argv);
    TestSendKeys test(noServerReason);
    return QTest::qExec(&test, argc, argv);
}

#include "tst_sendkeys.moc"
