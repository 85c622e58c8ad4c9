/*
 * Applies the numbered window modes to small throwaway windows and reads back the flags,
 * attributes and modality that Qt then reports. Each call goes through a new temporary
 * QtAlwaysOnTop, so anything one call must remember for a later one, such as a modal run or a wish
 * not to take the keyboard, cannot be kept in that object. The tests with real windows also check
 * that a change takes effect while the window is on screen.
 */
#include "toolbar/qtalwaysontop.h"

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <QtTest>

// The window operations made from Qt's window flags: what each mode does to
// an ordinary titled window, the focus rule for panels, and the modal state
// set and ended without an event loop of its own.
class TestQtAlwaysOnTop : public QObject
{
    Q_OBJECT
private slots:
    void everyModeHasAnEffect();
    void modeOnTitledWindow_data();
    void modeOnTitledWindow();
    void modesWithoutEffectLeaveTheWindowAlone_data();
    void modesWithoutEffectLeaveTheWindowAlone();
    void closablePanelKeepsTitleAndCloseButton();
    void panelWithTextFieldStillTakesTheKeyboard();
    void keyOnlyIfNeededOutlivesLaterFlags();
    void shownWindowStaysShownAfterFlagChange();
    void runModalReturnsAndStopModalEndsIt();
    void runModalOnShownWindowTakesEffect();
    void stopModalLeavesOtherModalWindowsAlone();
    void appliesToTheWidgetsWindow();
};

// Goes through the valid range 0 to 12 and the numbers on either side of it. A true result does
// not promise a changed window: 11 and 12 pass here, yet the test for modes without effect finds
// the window as it was.
void TestQtAlwaysOnTop::everyModeHasAnEffect()
{
    for (int mode = 0; mode <= 12; ++mode)
        QVERIFY2(QtAlwaysOnTop::effectOf(mode), qPrintable(QString::number(mode)));
    QVERIFY(!QtAlwaysOnTop::effectOf(-1));
    QVERIFY(!QtAlwaysOnTop::effectOf(13));
}

// The expected values hold for a plain titled window with a button and no text field; a text field
// changes the "noFocus" result for panels.
void TestQtAlwaysOnTop::modeOnTitledWindow_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("onTop");
    QTest::addColumn<bool>("frameless");
    QTest::addColumn<bool>("tool");
    QTest::addColumn<bool>("showWithoutActivating");
    QTest::addColumn<bool>("noFocus");
    QTest::addColumn<bool>("minimiseButton");
    QTest::addColumn<bool>("maximiseButton");

    QTest::newRow("0 on top") << 0 << true << false << false << false << false << true << true;
    QTest::newRow("1 non-activating") << 1 << false << false << false << true << false << true << true;
    QTest::newRow("2 borderless on top") << 2 << true << true << false << false << false << true << true;
    QTest::newRow("3 panel without title") << 3 << true << true << false << true << true << true << true;
    QTest::newRow("4 panel with title") << 4 << true << false << true << true << true << true << true;
    // Mode 5 differs from mode 4 in losing both the minimise and the maximise button, while mode 8
    // below loses only the maximise button and may take the focus.
    QTest::newRow("5 closable panel") << 5 << true << false << true << true << true << false << false;
    QTest::newRow("8 closable window") << 8 << true << false << false << true << false << true << false;
    QTest::newRow("9 key only if needed") << 9 << false << false << false << false << true << true << true;
}

// A new window is made for each row, so the flags of one mode cannot leak into the next.
void TestQtAlwaysOnTop::modeOnTitledWindow()
{
    QFETCH(int, mode);
    QFETCH(bool, onTop);
    QFETCH(bool, frameless);
    QFETCH(bool, tool);
    QFETCH(bool, showWithoutActivating);
    QFETCH(bool, noFocus);
    QFETCH(bool, minimiseButton);
    QFETCH(bool, maximiseButton);

    QWidget window;
    // A button does not need the keyboard, so the modes that refuse the focus are free to do so
    // here.
    new QPushButton(QStringLiteral("OK"), &window);
    QtAlwaysOnTop().apply(&window, mode);

    const Qt::WindowFlags flags = window.windowFlags();
    QCOMPARE(flags.testFlag(Qt::WindowStaysOnTopHint), onTop);
    QCOMPARE(flags.testFlag(Qt::FramelessWindowHint), frameless);
    QCOMPARE((flags & Qt::WindowType_Mask) == Qt::Tool, tool);
    QCOMPARE(window.testAttribute(Qt::WA_ShowWithoutActivating), showWithoutActivating);
    QCOMPARE(flags.testFlag(Qt::WindowDoesNotAcceptFocus), noFocus);
    QCOMPARE(flags.testFlag(Qt::WindowMinimizeButtonHint), minimiseButton);
    QCOMPARE(flags.testFlag(Qt::WindowMaximizeButtonHint), maximiseButton);
    // None of the modes in the table may touch the modality; that belongs to the modal modes
    // tested further down.
    QCOMPARE(window.windowModality(), Qt::NonModal);
}

void TestQtAlwaysOnTop::modesWithoutEffectLeaveTheWindowAlone_data()
{
    QTest::addColumn<int>("mode");
    QTest::newRow("negative") << -1;
    QTest::newRow("13") << 13;
    QTest::newRow("mouse selection") << 11;
    QTest::newRow("level and style mask") << 12;
    QTest::newRow("large") << 1000;
}

// Compares with the flags read before the call, so the test does not depend on which hints Qt
// gives a plain window by default.
void TestQtAlwaysOnTop::modesWithoutEffectLeaveTheWindowAlone()
{
    QFETCH(int, mode);
    QWidget window;
    const Qt::WindowFlags before = window.windowFlags();
    QtAlwaysOnTop().apply(&window, mode);
    QCOMPARE(window.windowFlags(), before);
    QVERIFY(!window.testAttribute(Qt::WA_ShowWithoutActivating));
    QCOMPARE(window.windowModality(), Qt::NonModal);
    QtAlwaysOnTop().apply(nullptr, 5); // no window: nothing
}

void TestQtAlwaysOnTop::closablePanelKeepsTitleAndCloseButton()
{
    QDialog dialog;
    QtAlwaysOnTop().apply(&dialog, IAlwaysOnTop::AlwaysOnTopAndNonactivatingAndClosable);
    const Qt::WindowFlags flags = dialog.windowFlags();
    QVERIFY(flags.testFlag(Qt::WindowTitleHint));
    QVERIFY(flags.testFlag(Qt::WindowCloseButtonHint));
    // With this hint Qt stops adding its default title bar hints, so the title and the close
    // button are there only because they are set explicitly.
    QVERIFY(flags.testFlag(Qt::CustomizeWindowHint));
    QVERIFY(!flags.testFlag(Qt::FramelessWindowHint));
    QVERIFY(!flags.testFlag(Qt::WindowMinimizeButtonHint));
    QVERIFY(!flags.testFlag(Qt::WindowMaximizeButtonHint));
}

// The same mode on a window with an editable field must leave out WindowDoesNotAcceptFocus, or
// nobody could type in it. It is still shown without activating, so it takes the keyboard only
// when the user goes to it.
void TestQtAlwaysOnTop::panelWithTextFieldStillTakesTheKeyboard()
{
    QDialog settingsLike;
    auto *layout = new QVBoxLayout(&settingsLike);
    layout->addWidget(new QLineEdit(&settingsLike));
    QtAlwaysOnTop().apply(&settingsLike, IAlwaysOnTop::AlwaysOnTopAndNonactivatingAndClosable);
    QVERIFY(!settingsLike.windowFlags().testFlag(Qt::WindowDoesNotAcceptFocus));
    QVERIFY(settingsLike.testAttribute(Qt::WA_ShowWithoutActivating));

    QVERIFY(QtAlwaysOnTop::needsKeyboard(&settingsLike));
    QWidget buttonsOnly;
    new QPushButton(&buttonsOnly);
    // Fields that cannot be typed in do not count: one is read-only, the other accepts no focus,
    // so this window still needs no keyboard.
    auto *readOnly = new QLineEdit(&buttonsOnly);
    readOnly->setReadOnly(true);
    auto *unfocusable = new QLineEdit(&buttonsOnly);
    unfocusable->setFocusPolicy(Qt::NoFocus);
    QVERIFY(!QtAlwaysOnTop::needsKeyboard(&buttonsOnly));
}

void TestQtAlwaysOnTop::keyOnlyIfNeededOutlivesLaterFlags()
{
    // The toolbar's order: its panel asks for a non-activating panel, then the
    // toolbar sets its own flags and asks for a borderless window on top.
    QDialog toolbar;
    auto *panel = new QWidget(&toolbar);
    QtAlwaysOnTop().apply(panel, IAlwaysOnTop::AlwaysOnTopAndNonactivatingAndNoTitleBar);
    // setWindowFlags() replaces all flags, so the focus flag from the panel's request is lost
    // here, as the next check confirms. The later apply() has to bring it back from something
    // other than the flags.
    toolbar.setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    QVERIFY(!toolbar.windowFlags().testFlag(Qt::WindowDoesNotAcceptFocus));
    QtAlwaysOnTop().apply(&toolbar, IAlwaysOnTop::NoTitleBarAndOnTop);
    QVERIFY(toolbar.windowFlags().testFlag(Qt::WindowDoesNotAcceptFocus));
    QVERIFY(toolbar.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    QVERIFY(toolbar.testAttribute(Qt::WA_ShowWithoutActivating));
}

// Qt hides a window when setWindowFlags() changes it, so apply() must show it again. Visibility is
// checked right after the call, with no event loop in between.
void TestQtAlwaysOnTop::shownWindowStaysShownAfterFlagChange()
{
    QWidget window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QtAlwaysOnTop().apply(&window, IAlwaysOnTop::AlwaysOnTopOnly);
    QVERIFY(window.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    QVERIFY(window.isVisible());
}

// Goes through one modal run in order: made modal, shown, hidden, ended, shown again. The dialog
// is hidden before StopModal, and the second show() proves that it no longer blocks other windows.
void TestQtAlwaysOnTop::runModalReturnsAndStopModalEndsIt()
{
    QDialog dialog;
    QtAlwaysOnTop().apply(&dialog, IAlwaysOnTop::RunModal);
    // Returned at once: the caller shows the window and the main loop runs it.
    QCOMPARE(dialog.windowModality(), Qt::ApplicationModal);
    dialog.show();
    QCOMPARE(QApplication::activeModalWidget(), &dialog);

    dialog.hide();
    QtAlwaysOnTop().apply(&dialog, IAlwaysOnTop::StopModal);
    QCOMPARE(dialog.windowModality(), Qt::NonModal);
    dialog.show();
    QCOMPARE(QApplication::activeModalWidget(), nullptr);
}

// Qt applies a new modality to a visible window only when it is next shown, so setting the
// property alone would not make this dialog the active modal widget. apply() must see to that and
// leave the dialog visible.
void TestQtAlwaysOnTop::runModalOnShownWindowTakesEffect()
{
    // The settings window shows itself first, then asks for the modal run.
    QDialog dialog;
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QCOMPARE(QApplication::activeModalWidget(), nullptr);
    QtAlwaysOnTop().apply(&dialog, IAlwaysOnTop::RunModal);
    QVERIFY(dialog.isVisible());
    QCOMPARE(QApplication::activeModalWidget(), &dialog);

    // Ended from another window, as a hidden toolbar's neighbour would.
    QWidget other;
    // StopModal is given a different window and still ends the dialog's run, so the modal window
    // is found without help from the argument.
    QtAlwaysOnTop().apply(&other, IAlwaysOnTop::StopModal);
    QVERIFY(dialog.isVisible());
    QCOMPARE(QApplication::activeModalWidget(), nullptr);
}

// This dialog was made modal directly and not through RunModal, so StopModal must not touch it,
// whether called on the dialog itself or on another window. Otherwise a message box open at that
// moment would stop blocking.
void TestQtAlwaysOnTop::stopModalLeavesOtherModalWindowsAlone()
{
    QDialog messageLike;
    messageLike.setWindowModality(Qt::ApplicationModal);
    messageLike.show();
    QtAlwaysOnTop().apply(&messageLike, IAlwaysOnTop::StopModal);
    QWidget other;
    QtAlwaysOnTop().apply(&other, IAlwaysOnTop::StopModal);
    QCOMPARE(messageLike.windowModality(), Qt::ApplicationModal);
    QCOMPARE(QApplication::activeModalWidget(), &messageLike);
}

// The mode goes to the child's top-level window. Setting window flags on the child itself would
// turn it into a separate window, which the last check rules out.
void TestQtAlwaysOnTop::appliesToTheWidgetsWindow()
{
    QWidget window;
    auto *child = new QWidget(&window);
    QtAlwaysOnTop().apply(child, IAlwaysOnTop::AlwaysOnTopOnly);
    QVERIFY(window.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    QVERIFY(!child->isWindow());
}

QTEST_MAIN(TestQtAlwaysOnTop)
#include "tst_qtalwaysontop.moc"
