/*
 * Tests the toolbar's panels one at a time, without the toolbar around them. Panels that take an
 * action list, a timer or further objects get null for what a test does not need, and the clock
 * tests pass a fake clock so that time moves only when told to. The checks follow a poll through
 * refreshUiOnStartVotes() and refreshUiOnStopVotes(), and compare the geometry of both skins and
 * the actions the buttons trigger.
 */
#include "app/actionlist.h"
#include "app/votetimer.h"
#include "support/fakemonotonicclock.h"
#include "toolbar/leftbar.h"
#include "toolbar/pollingstoppedstatewidget.h"
#include "toolbar/pollingvotestatewidget.h"
#include "toolbar/statuswidget.h"

#include <QAction>
#include <QLabel>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

// The status line, the polling panel with the clock and the vote count, the
// stopped panel and the left bar.
class TestToolbarPanels : public QObject
{
    Q_OBJECT
private slots:
    void statusStartsAsInitializing();
    void voteCountIsPaddedToFourCharacters_data();
    void voteCountIsPaddedToFourCharacters();
    void countdownShowsTimeButtonsUntilStopped();
    void stopwatchHidesTimeButtons();
    void clockRefreshesWhilePollingAndFreezesAfter();
    void timeButtonsOnlyEmitTheirActions();
    void skinGeometry_data();
    void skinGeometry();
    void stoppedPanelProperty();
    void leftBarIsOffDuringAPoll();
    void leftBarTooltipFollowsMinimisedState();
    void leftBarButtonsEmitTheirActions();
};

void TestToolbarPanels::statusStartsAsInitializing()
{
    StatusWidget status;
    QCOMPARE(status.getStatusText(), QStringLiteral("Initializing"));
    // The spy is attached before the property is set, and one write must give exactly one signal.
    QSignalSpy changed(&status, &StatusWidget::statusTextChanged);
    status.setProperty("statusText", QStringLiteral("Roll call"));
    QCOMPARE(changed.count(), 1);
    QCOMPARE(status.findChild<QLabel *>(QStringLiteral("statusLabel"))->text(), QStringLiteral("Roll call"));
    QEvent language(QEvent::LanguageChange);
    // No catalogue is installed, so a language change must leave the current text alone and not
    // fall back to "Initializing".
    QApplication::sendEvent(&status, &language);
    QCOMPARE(status.findChild<QLabel *>(QStringLiteral("statusLabel"))->text(), QStringLiteral("Roll call"));
}

void TestToolbarPanels::voteCountIsPaddedToFourCharacters_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("text");
    // Shorter numbers are filled with spaces on the left up to four characters, so 42 gets two.
    // Four is a minimum and not a limit: larger numbers keep all their digits.
    QTest::newRow("0") << 0 << "   0";
    QTest::newRow("7") << 7 << "   7";
    QTest::newRow("42") << 42 << "  42";
    QTest::newRow("999") << 999 << " 999";
    QTest::newRow("1000") << 1000 << "1000";
    QTest::newRow("9999") << 9999 << "9999";
    QTest::newRow("10000 shown whole") << 10000 << "10000";
    QTest::newRow("123456 shown whole") << 123456 << "123456";
}

void TestToolbarPanels::voteCountIsPaddedToFourCharacters()
{
    QFETCH(int, count);
    QFETCH(QString, text);
    PollingVoteStateWidget panel(nullptr, nullptr, nullptr);
    panel.setTotalVoteNumberLabel(count);
    QCOMPARE(panel.findChild<QLabel *>(QStringLiteral("totalVoteNumberLabel"))->text(), text);
}

void TestToolbarPanels::countdownShowsTimeButtonsUntilStopped()
{
    FakeMonotonicClock clock;
    VoteTimer timer(90, 20, nullptr, &clock);
    PollingVoteStateWidget panel(nullptr, &timer, nullptr);
    auto *add = panel.findChild<QToolButton *>(QStringLiteral("addTimeButton"));
    auto *subtract = panel.findChild<QToolButton *>(QStringLiteral("subtractTimeButton"));
    // isHidden() is used rather than isVisible(): it tells whether the widget itself was hidden,
    // whatever its parent's state.
    QVERIFY(panel.isHidden());
    // Leaves a count from an earlier poll in the label, so that the zero after the start proves it
    // was reset.
    panel.setTotalVoteNumberLabel(12);

    panel.refreshUiOnStartVotes();
    QVERIFY(!panel.isHidden());
    QVERIFY(!add->isHidden() && !subtract->isHidden());
    QVERIFY(add->isEnabled() && subtract->isEnabled());
    QCOMPARE(panel.findChild<QLabel *>(QStringLiteral("totalVoteNumberLabel"))->text(), QStringLiteral("   0"));

    panel.refreshUiOnStopVotes();
    QVERIFY(panel.isHidden());
    // Stopping also disables the two buttons, so they are off apart from being hidden with the
    // panel.
    QVERIFY(!add->isEnabled() && !subtract->isEnabled());
}

void TestToolbarPanels::stopwatchHidesTimeButtons()
{
    // A duration of 0 makes the timer count up. There is no remaining time to lengthen or shorten,
    // so both buttons go away.
    VoteTimer timer(0, 20);
    PollingVoteStateWidget panel(nullptr, &timer, nullptr);
    panel.refreshUiOnStartVotes();
    QVERIFY(panel.findChild<QToolButton *>(QStringLiteral("addTimeButton"))->isHidden());
    QVERIFY(panel.findChild<QToolButton *>(QStringLiteral("subtractTimeButton"))->isHidden());
    panel.refreshUiOnStopVotes();
}

void TestToolbarPanels::clockRefreshesWhilePollingAndFreezesAfter()
{
    FakeMonotonicClock clock;
    VoteTimer timer(0, 20, nullptr, &clock);
    PollingVoteStateWidget panel(nullptr, &timer, nullptr);
    auto *label = panel.findChild<QLabel *>(QStringLiteral("timerLabel"));
    QCOMPARE(label->text(), QStringLiteral("00:00"));

    timer.start();
    // The fake clock moves before the panel is told of the start. The label must then read 65
    // seconds as 01:05 at once, without waiting for a refresh.
    clock.advance(std::chrono::seconds(65));
    panel.refreshUiOnStartVotes();
    QCOMPARE(label->text(), QStringLiteral("01:05"));
    clock.advance(std::chrono::seconds(2));
    // This step comes from the panel's own refresh timer, which runs in real time, so the check
    // has to wait for it.
    QTRY_COMPARE(label->text(), QStringLiteral("01:07"));

    panel.refreshUiOnStopVotes();
    clock.advance(std::chrono::seconds(10));
    // The refresh timer must be stopped as well; if it went on, the label would move to 01:17
    // after the poll had ended.
    QVERIFY(!panel.findChild<QTimer *>()->isActive());
    QCoreApplication::processEvents();
    QCOMPARE(label->text(), QStringLiteral("01:07"));
}

void TestToolbarPanels::timeButtonsOnlyEmitTheirActions()
{
    ActionList actions(nullptr);
    VoteTimer timer(90, 20);
    PollingVoteStateWidget panel(&actions, &timer, nullptr);
    QSignalSpy increase(actions.actions.value(ActionList::IncreaseTimer), SIGNAL(triggered(bool)));
    QSignalSpy decrease(actions.actions.value(ActionList::DecreaseTimer), SIGNAL(triggered(bool)));
    panel.refreshUiOnStartVotes();
    panel.findChild<QToolButton *>(QStringLiteral("addTimeButton"))->click();
    panel.findChild<QToolButton *>(QStringLiteral("subtractTimeButton"))->click();
    panel.findChild<QToolButton *>(QStringLiteral("subtractTimeButton"))->click();
    // The clicks do not trigger the actions directly; they arrive through the event loop, so
    // nothing has been counted yet.
    QCOMPARE(increase.count(), 0);
    QTRY_COMPARE(decrease.count(), 2);
    // The increase was clicked first, so it has been delivered by the time both decreases have
    // arrived.
    QCOMPARE(increase.count(), 1);
    // The panel announces the wish and leaves the timer alone, so the duration is unchanged after
    // three clicks.
    QCOMPARE(timer.getDuration(), 90u);
    auto *frame = panel.findChild<QWidget *>(QStringLiteral("whiteFrame"));
    QVERIFY(frame->actions().contains(actions.actions.value(ActionList::IncreaseTimer)));
    QVERIFY(frame->actions().contains(actions.actions.value(ActionList::DecreaseTimer)));
}

void TestToolbarPanels::skinGeometry_data()
{
    QTest::addColumn<bool>("small");
    QTest::addColumn<QSize>("status");
    QTest::addColumn<QSize>("polling");
    QTest::addColumn<QRect>("frame");
    QTest::addColumn<QRect>("add");
    QTest::addColumn<QRect>("subtract");
    QTest::addColumn<QRect>("timer");
    QTest::addColumn<QRect>("count");
    QTest::addColumn<QSize>("leftBar");
    QTest::addColumn<QRect>("close");
    QTest::addColumn<QRect>("minimise");
    // The small skin is about three quarters of the normal one, as in 48 to 36 and 80 to 60, but
    // not everywhere: 175 becomes 132 and 26 becomes 21. Both sets are therefore written out in
    // full.
    QTest::newRow("normal") << false << QSize(174, 48) << QSize(186, 48) << QRect(0, 4, 175, 40)
                            << QRect(86, 12, 12, 12) << QRect(86, 24, 12, 12) << QRect(3, 12, 80, 24)
                            << QRect(101, 12, 70, 24) << QSize(40, 48) << QRect(13, 6, 14, 14)
                            << QRect(13, 26, 14, 14);
    QTest::newRow("small") << true << QSize(130, 36) << QSize(140, 36) << QRect(0, 3, 132, 30)
                           << QRect(65, 9, 9, 9) << QRect(65, 18, 9, 9) << QRect(3, 9, 60, 18)
                           << QRect(75, 9, 55, 18) << QSize(30, 36) << QRect(10, 5, 10, 10)
                           << QRect(10, 21, 10, 10);
}

void TestToolbarPanels::skinGeometry()
{
    QFETCH(bool, small);
    StatusWidget status;
    PollingVoteStateWidget polling(nullptr, nullptr, nullptr);
    LeftBar leftBar(nullptr, nullptr, nullptr);
    if (small) {
        status.switchSmallStyle();
        polling.switchSmallStyle();
        leftBar.switchSmallStyle();
    } else {
        // From the other skin, so that every value is really set.
        status.switchSmallStyle();
        polling.switchSmallStyle();
        leftBar.switchSmallStyle();
        status.switchNormalStyle();
        polling.switchNormalStyle();
        leftBar.switchNormalStyle();
    }
    // geometry() is relative to the widget's direct parent, so the rectangles in the table are not
    // all measured from the panel's corner.
    auto geometry = [](QWidget *panel, const char *name) {
        return panel->findChild<QWidget *>(QLatin1String(name))->geometry();
    };
    // QTEST compares with the named column of the current row, which is why only "small" is
    // fetched above.
    QTEST(status.size(), "status");
    // The label fills the whole status panel, so it shares the panel's column.
    QTEST(status.findChild<QLabel *>(QStringLiteral("statusLabel"))->size(), "status");
    QTEST(polling.size(), "polling");
    QTEST(geometry(&polling, "whiteFrame"), "frame");
    QTEST(geometry(&polling, "addTimeButton"), "add");
    QTEST(geometry(&polling, "subtractTimeButton"), "subtract");
    QTEST(geometry(&polling, "timerLabel"), "timer");
    QTEST(geometry(&polling, "totalVoteNumberLabel"), "count");
    QTEST(leftBar.size(), "leftBar");
    QTEST(geometry(&leftBar, "closeToolButton"), "close");
    QTEST(geometry(&leftBar, "minimizeToolButton"), "minimise");
}

void TestToolbarPanels::stoppedPanelProperty()
{
    PollingStoppedStateWidget stopped;
    QVERIFY(stopped.isHidden());
    QCOMPARE(stopped.property("statusStoppedLabel").toString(), QStringLiteral("Polling stopped"));
    stopped.setProperty("statusStoppedLabel", QStringLiteral("Stopped at 12"));
    QCOMPARE(stopped.findChild<QLabel *>(QStringLiteral("statusStoppedLabel"))->text(),
             QStringLiteral("Stopped at 12"));
    stopped.show();
    // The panel is hidden and its text goes back to the default, so a text set for one poll does
    // not reappear after the next.
    stopped.refreshUiOnStopVotes();
    QVERIFY(stopped.isHidden());
    QCOMPARE(stopped.getStatusStoppedLabel(), QStringLiteral("Polling stopped"));
}

void TestToolbarPanels::leftBarIsOffDuringAPoll()
{
    LeftBar leftBar(nullptr, nullptr, nullptr);
    auto *close = leftBar.findChild<QToolButton *>(QStringLiteral("closeToolButton"));
    auto *minimise = leftBar.findChild<QToolButton *>(QStringLiteral("minimizeToolButton"));
    // Closing and minimising are blocked together while a poll runs, and both come back when it
    // ends.
    leftBar.setPolling(true);
    QVERIFY(!close->isEnabled() && !minimise->isEnabled());
    leftBar.setPolling(false);
    QVERIFY(close->isEnabled() && minimise->isEnabled());
}

void TestToolbarPanels::leftBarTooltipFollowsMinimisedState()
{
    LeftBar leftBar(nullptr, nullptr, nullptr);
    auto *minimise = leftBar.findChild<QToolButton *>(QStringLiteral("minimizeToolButton"));
    QCOMPARE(minimise->toolTip(), QStringLiteral("Minimize toolbar"));
    QCOMPARE(leftBar.findChild<QToolButton *>(QStringLiteral("closeToolButton"))->toolTip(),
             QStringLiteral("Close toolbar"));
    leftBar.setMinimized(true);
    QVERIFY(minimise->isChecked());
    // The tooltip names what the next click will do, so it reads "Maximize" while the toolbar is
    // minimised.
    QCOMPARE(minimise->toolTip(), QStringLiteral("Maximize toolbar"));
    leftBar.setMinimized(false);
    QVERIFY(!minimise->isChecked());
    QCOMPARE(minimise->toolTip(), QStringLiteral("Minimize toolbar"));
}

void TestToolbarPanels::leftBarButtonsEmitTheirActions()
{
    ActionList actions(nullptr);
    LeftBar leftBar(&actions, nullptr, nullptr);
    QSignalSpy minimise(actions.actions.value(ActionList::MinimizeToolbar), SIGNAL(triggered(bool)));
    QSignalSpy close(actions.actions.value(ActionList::CloseToolbar), SIGNAL(triggered(bool)));
    leftBar.findChild<QToolButton *>(QStringLiteral("minimizeToolButton"))->click();
    // Unlike the time buttons, these trigger their action within the click, so the count is right
    // without running the event loop.
    QCOMPARE(minimise.count(), 1);
    QCOMPARE(close.count(), 0);
    leftBar.findChild<QToolButton *>(QStringLiteral("closeToolButton"))->click();
    QCOMPARE(close.count(), 1);
}

// QTEST_MAIN supplies a main() with a QApplication, which the widgets above need before they can
// be created.
QTEST_MAIN(TestToolbarPanels)
#include "tst_toolbarpanels.moc"
