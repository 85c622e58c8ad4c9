/*
 * Checks the frequency reminder from the decision to show it to the signal that ends it. Around
 * each test function and each data row, init() and cleanup() build and drop a fresh settings store
 * and alert, so no test sees another's countdown or check box. Most tests start a countdown with
 * setTimer(), step it by calling cb() or end it some other way, and count messageReceived with a
 * signal spy. The others read the window's text and flags, or change the settings and see whether
 * the reminder is armed again.
 */
#include "settings/tallyvoxsettings.h"
#include "support/tempworkingfolder.h"
#include "toolbar/freqalertmessage.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QTextEdit>
#include <QtTest>

#include <memory>

// The frequency reminder: when it is shown, its countdown, how it ends, and
// "Warn again on next question".
class TestFreqAlertMessage : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void plan_data();
    void plan();
    void countdownClosesItselfAfterItsSeconds();
    void realCountdownEnds();
    void untilClosedHasNoCountdown();
    void newCountdownReplacesTheRunningOne();
    void closeButtonEndsIt();
    void windowCloseButtonEndsItButLeavesTheWindow();
    void textShowsTheLetters();
    void uncheckedSkipsUntilPairOrChoiceChanges_data();
    void uncheckedSkipsUntilPairOrChoiceChanges();
    void staysAboveWithoutTakingTheKeyboard();
    void destructionEndsItOnceMore();

private:
    // Found by object name, and null if no child has that name; the tests use the result
    // unchecked.
    QCheckBox *nextQ() const { return m_alert->findChild<QCheckBox *>(QStringLiteral("nextQ")); }
    QLabel *time() const { return m_alert->findChild<QLabel *>(QStringLiteral("time")); }

    // Declared in order of dependency, so even without cleanup() the alert would be destroyed
    // before the settings it points to, and the folder last.
    std::unique_ptr<TempWorkingFolder> m_folder;
    std::unique_ptr<TallyvoxSettings> m_settings;
    std::unique_ptr<FreqAlertMessage> m_alert;
};

// The other tests rely on this start: pair BC and alert choice 1. The values are set before the
// alert is built on the settings.
void TestFreqAlertMessage::init()
{
    m_folder.reset(new TempWorkingFolder);
    m_settings.reset(new TallyvoxSettings);
    m_settings->setFrequencies(QLatin1Char('B'), QLatin1Char('C'));
    m_settings->setFreqAlert(1);
    m_alert.reset(new FreqAlertMessage(m_settings.get()));
}

// Reverse of init(): the alert holds a pointer to the settings, so it must go first. Resetting an
// alert that a test has already destroyed does nothing.
void TestFreqAlertMessage::cleanup()
{
    m_alert.reset();
    m_settings.reset();
    m_folder.reset();
}

// Choice 0 shows the alert until it is closed, and 1, 2 and 3 show it for 30, 15 and 5 seconds.
// Any other number shows nothing but still asks for the alert layout, so "layout" and "show" are
// separate columns. The pair AA, in either case, turns both off whatever the choice.
void TestFreqAlertMessage::plan_data()
{
    QTest::addColumn<QString>("pair");
    QTest::addColumn<int>("choice");
    QTest::addColumn<bool>("toBeShown");
    QTest::addColumn<bool>("layout");
    QTest::addColumn<bool>("show");
    QTest::addColumn<int>("seconds");

    QTest::newRow("default pair") << "AA" << 0 << true << false << false << 0;
    QTest::newRow("default pair lower case") << "aa" << 1 << true << false << false << 0;
    QTest::newRow("asked not to warn again") << "BC" << 0 << false << false << false << 0;
    QTest::newRow("until closed") << "BC" << 0 << true << true << true << 0;
    QTest::newRow("30 seconds") << "AB" << 1 << true << true << true << 30;
    QTest::newRow("15 seconds") << "BA" << 2 << true << true << true << 15;
    // A doubled letter alone does not make a pair the default one: DD is still announced, unlike
    // AA.
    QTest::newRow("5 seconds") << "dd" << 3 << true << true << true << 5;
    QTest::newRow("not at all") << "BC" << 4 << true << true << false << 0;
    QTest::newRow("negative choice") << "BC" << -1 << true << true << false << 0;
    QTest::newRow("unknown choice") << "BC" << 9 << true << true << false << 0;
}

// planFor() is static and gets everything as arguments, so the settings made in init() play no
// part. QTEST compares with the row's column of that name and needs the same type, hence the cast
// to int.
void TestFreqAlertMessage::plan()
{
    QFETCH(QString, pair);
    QFETCH(int, choice);
    QFETCH(bool, toBeShown);
    const FreqAlertMessage::Plan plan = FreqAlertMessage::planFor(pair.at(0), pair.at(1), choice, toBeShown);
    QTEST(plan.setAlertLayout, "layout");
    QTEST(plan.show, "show");
    QTEST(int(plan.seconds), "seconds");
}

// Calls cb() by hand, one call for each second, so the test takes no real time. After 29 calls the
// text has gone from 30 to 1 with no signal; the 30th call ends the countdown and leaves the text
// at 1 instead of showing 0.
void TestFreqAlertMessage::countdownClosesItselfAfterItsSeconds()
{
    QSignalSpy done(m_alert.get(), &FreqAlertMessage::messageReceived);
    m_alert->setTimer(30);
    // The alert has not been shown, so isVisible() would be false for its children in any case;
    // isHidden() tells whether the label itself was hidden.
    QVERIFY(!time()->isHidden());
    QVERIFY(m_alert->isCountdownRunning());
    QCOMPARE(m_alert->countdownText(), QStringLiteral("Auto-closes in 30."));
    for (int second = 1; second < 30; ++second) {
        m_alert->cb();
        QCOMPARE(m_alert->countdownText(), QStringLiteral("Auto-closes in %1.").arg(30 - second));
        QCOMPARE(done.count(), 0);
    }
    m_alert->cb();
    QCOMPARE(done.count(), 1);
    QVERIFY(!m_alert->isCountdownRunning());
    QCOMPARE(m_alert->countdownText(), QStringLiteral("Auto-closes in 1."));
}

// Here the event loop runs and nobody calls cb(), which proves that setTimer() starts something
// that ticks by itself. wait() returns as soon as the signal arrives; 5000 ms is only the limit.
void TestFreqAlertMessage::realCountdownEnds()
{
    QSignalSpy done(m_alert.get(), &FreqAlertMessage::messageReceived);
    m_alert->setTimer(1);
    QVERIFY(done.wait(5000));
    QCOMPARE(done.count(), 1);
    QVERIFY(!m_alert->isCountdownRunning());
}

void TestFreqAlertMessage::untilClosedHasNoCountdown()
{
    m_alert->setTimer(0);
    QVERIFY(time()->isHidden());
    QVERIFY(!m_alert->isCountdownRunning());
}

// Two ticks bring the first countdown from 5 to 3. setTimer(15) then starts afresh, and one tick
// gives 14, so nothing of the old count is left. setTimer(0) stops the countdown without
// messageReceived, because replacing a countdown is not an end of the message.
void TestFreqAlertMessage::newCountdownReplacesTheRunningOne()
{
    QSignalSpy done(m_alert.get(), &FreqAlertMessage::messageReceived);
    m_alert->setTimer(5);
    m_alert->cb();
    m_alert->cb();
    m_alert->setTimer(15);
    QCOMPARE(m_alert->countdownText(), QStringLiteral("Auto-closes in 15."));
    m_alert->cb();
    QCOMPARE(m_alert->countdownText(), QStringLiteral("Auto-closes in 14."));
    m_alert->setTimer(0);
    QVERIFY(!m_alert->isCountdownRunning());
    QCOMPARE(done.count(), 0);
}

// click() works on a window that was never shown and delivers its signal before it returns, so the
// count can be read at once.
void TestFreqAlertMessage::closeButtonEndsIt()
{
    QSignalSpy done(m_alert.get(), &FreqAlertMessage::messageReceived);
    m_alert->setTimer(30);
    m_alert->findChild<QPushButton *>(QStringLiteral("close"))->click();
    QCOMPARE(done.count(), 1);
    QVERIFY(!m_alert->isCountdownRunning());
}

// close() returns false when the window refuses the close event. The alert must refuse it and
// still report its end exactly once.
void TestFreqAlertMessage::windowCloseButtonEndsItButLeavesTheWindow()
{
    QSignalSpy done(m_alert.get(), &FreqAlertMessage::messageReceived);
    m_alert->setTimer(30);
    m_alert->showWindow();
    QVERIFY(QTest::qWaitForWindowExposed(m_alert.get()));
    QVERIFY(!m_alert->close());
    QVERIFY(m_alert->isVisible());
    QCOMPARE(done.count(), 1);
    QVERIFY(!m_alert->isCountdownRunning());
    // The state that showed it hides it.
    m_alert->hide();
}

// Starts from the pair BC of init(). The comparisons include the leading spaces, because the text
// is laid out with them.
void TestFreqAlertMessage::textShowsTheLetters()
{
    m_alert->showWindow();
    QVERIFY(QTest::qWaitForWindowExposed(m_alert.get()));
    auto *mainText = m_alert->findChild<QTextEdit *>(QStringLiteral("mainText"));
    // Whole, whatever the screen's resolution: no step hidden behind a scroll bar.
    QVERIFY(!mainText->verticalScrollBar()->isVisible());
    QVERIFY(!mainText->horizontalScrollBar()->isVisible());
    QVERIFY(m_alert->width() >= 364 && m_alert->height() >= 315);
    const QString text = mainText->toPlainText();
    QVERIFY2(text.contains(QLatin1String("Base frequency code is:")), qPrintable(text));
    QVERIFY(text.contains(QLatin1String("                        BC")));
    QVERIFY(text.contains(QLatin1String("1. Press and hold your POWER button")));
    QVERIFY(text.contains(QLatin1String("      down for 2 seconds.")));
    QVERIFY(text.contains(QLatin1String("2. Press B, then C.")));
    // A percent sign left over would mean that a placeholder such as %1 was not filled in.
    QVERIFY(!text.contains(QLatin1Char('%')));
    QVERIFY(m_alert->mainHtml().contains(QLatin1String("72pt")));

    // Letters are read again each time it is shown.
    m_alert->hide();
    // Set in lower case but expected in upper case below, so the alert converts the letters itself
    // or gets them converted.
    m_settings->setFrequencies(QLatin1Char('d'), QLatin1Char('a'));
    m_alert->showWindow();
    const QString again = m_alert->findChild<QTextEdit *>(QStringLiteral("mainText"))->toPlainText();
    QVERIFY(again.contains(QLatin1String("DA")));
    QVERIFY(again.contains(QLatin1String("2. Press D, then A.")));
    m_alert->hide();
}

// Each row is a change from the pair BC and choice 1 that init() sets. The reminder comes back if
// either letter or the choice differs; bc counts as the same pair as BC.
void TestFreqAlertMessage::uncheckedSkipsUntilPairOrChoiceChanges_data()
{
    QTest::addColumn<QString>("pair");
    QTest::addColumn<int>("choice");
    QTest::addColumn<bool>("rearmed");
    QTest::newRow("other setting changed") << "BC" << 1 << false;
    QTest::newRow("second letter changed") << "BD" << 1 << true;
    QTest::newRow("first letter changed") << "CC" << 1 << true;
    QTest::newRow("lower case of the same pair") << "bc" << 1 << false;
    QTest::newRow("alert choice changed") << "BC" << 3 << true;
}

// Unchecking the box silences the reminder at once. The timer time is changed in every row as an
// unrelated setting that must not bring it back, and the check box has to follow the result.
void TestFreqAlertMessage::uncheckedSkipsUntilPairOrChoiceChanges()
{
    QFETCH(QString, pair);
    QFETCH(int, choice);
    QFETCH(bool, rearmed);
    QVERIFY(m_alert->doesAlertToBeShown());
    QVERIFY(nextQ()->isChecked());
    nextQ()->click();
    QVERIFY(!m_alert->doesAlertToBeShown());

    m_settings->setTimerTime(45u);
    m_settings->setFrequencies(pair.at(0), pair.at(1));
    m_settings->setFreqAlert(unsigned(choice));
    m_settings->settingsUpdated(false);
    QCOMPARE(m_alert->doesAlertToBeShown(), rearmed);
    QCOMPARE(nextQ()->isChecked(), rearmed);
}

void TestFreqAlertMessage::staysAboveWithoutTakingTheKeyboard()
{
    const Qt::WindowFlags flags = m_alert->windowFlags();
    // The window type shares bits with other types, Qt::Tool including those of Qt::Dialog, so it
    // is masked out and compared whole instead of tested as a flag.
    QCOMPARE(flags & Qt::WindowType_Mask, Qt::Tool);
    QVERIFY(flags.testFlag(Qt::WindowStaysOnTopHint));
    QVERIFY(flags.testFlag(Qt::WindowCloseButtonHint));
    QVERIFY(!flags.testFlag(Qt::WindowMinimizeButtonHint));
    QVERIFY(flags.testFlag(Qt::WindowDoesNotAcceptFocus));
    QVERIFY(m_alert->testAttribute(Qt::WA_ShowWithoutActivating));
    QCOMPARE(m_alert->windowTitle(), QStringLiteral("Base Frequency"));
    QVERIFY(m_alert->findChild<QPushButton *>(QStringLiteral("close"))->isDefault());
}

// The signal has to come from the alert's own destructor, since the spy's connection ends once the
// QObject part is destroyed. A running countdown therefore still reports its end to whoever waits
// for it.
void TestFreqAlertMessage::destructionEndsItOnceMore()
{
    QSignalSpy done(m_alert.get(), &FreqAlertMessage::messageReceived);
    m_alert->setTimer(5);
    m_alert.reset();
    QCOMPARE(done.count(), 1);
}

QTEST_MAIN(TestFreqAlertMessage)
#include "tst_freqalertmessage.moc"
