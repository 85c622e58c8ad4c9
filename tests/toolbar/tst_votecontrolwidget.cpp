/*
 * Builds a new VoteControlWidget for each test and drives it as a user would: through its buttons,
 * its menu actions, the shared ActionList and the left and right commands of the instructor
 * remote. The panel writes its choices into the SessionsParameters it was given, so many tests
 * compare getMode() with that structure. init() prepares the surroundings, but the panel exists
 * only after a test has called make(). Modes appear as plain numbers: 102 multiple choice, 103
 * numeric, 104 short answer, 107 long answer.
 */
#include "app/actionlist.h"
#include "app/menunofocus.h"
#include "session/sessionsparameters.h"
#include "base/basemanagementeventsqt.h"
#include "settings/tallyvoxsettings.h"
#include "support/tempworkingfolder.h"
#include "toolbar/stylewhite.h"
#include "toolbar/votecontrolwidget.h"

#include <QAction>
#include <QLabel>
#include <QToolButton>
#include <QtTest>

#include <memory>

// The poll controls: the vote mode of the next poll from the menu and from
// the instructor remote's arrows, the anonymous flag, and what the buttons
// emit.
class TestVoteControlWidget : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void startsInMultipleChoice();
    void menuChoiceSetsTheNextPollsMode();
    void remoteArrowsCycleTheMode_data();
    void remoteArrowsCycleTheMode();
    void multipleChoiceOnlyHasNoMenuAndIgnoresArrows();
    void nothingChangesDuringAPoll();
    void longAnswerOfferedTwiceIsOneLastEntry();
    void withdrawnLongAnswerLeavesTheCycle();
    void reInitReturnsToTheFirstMode();
    void anonymousActionShowsLabelAndSetsFlag();
    void languageChangeKeepsAnonymousPollsAnonymous();
    void buttonsEmitTheirActionsOneTurnLater();
    void doubleClickDuringTheStartGuardTriggersOnce();
    void optionsButtonCarriesTheToolbarMenu();
    void skinGeometry_data();
    void skinGeometry();
    void stoppedAndDisabledControls();

private:
    void make(bool mcOnly = false);
    // Finds the button by its object name, so those names must stay as they are in the widget. An
    // unknown name gives a null pointer, which the callers use unchecked.
    QToolButton *button(const char *name) const { return m_panel->findChild<QToolButton *>(QLatin1String(name)); }
    QAction *modeAction(int mode) const;
    QStringList menuTexts() const;

    std::unique_ptr<TempWorkingFolder> m_folder;
    std::unique_ptr<TallyvoxSettings> m_settings;
    std::unique_ptr<ActionList> m_actions;
    std::unique_ptr<BaseManagementEventsQt> m_baseEvents;
    // The panel gets the address of this structure and of m_style. Both are declared above
    // m_panel, so they outlive it when the members are destroyed.
    SessionsParameters m_parameters;
    StyleWhite m_style;
    std::unique_ptr<VoteControlWidget> m_panel;
};

void TestVoteControlWidget::init()
{
    m_folder.reset(new TempWorkingFolder);
    m_settings.reset(new TallyvoxSettings);
    m_actions.reset(new ActionList(nullptr));
    m_baseEvents.reset(new BaseManagementEventsQt);
    m_parameters = SessionsParameters();
    // Both values differ from what a new panel should set, so startsInMultipleChoice() can tell
    // that the panel really wrote them.
    m_parameters.voteMode = IVoteConstants::Numeric;
    m_parameters.anonymous = true;
}

void TestVoteControlWidget::cleanup()
{
    // The panel was given plain pointers to the others, so it goes first, and the folder that was
    // made first goes last. m_baseEvents stays until the next init() replaces it, when no panel
    // uses it any more.
    m_panel.reset();
    m_actions.reset();
    m_settings.reset();
    m_folder.reset();
}

// Kept apart from init() because the multiple choice setting has to be stored before the panel is
// constructed, and only the test knows which value it needs.
void TestVoteControlWidget::make(bool mcOnly)
{
    m_settings->setMcPollingOnly(mcOnly);
    m_panel.reset(new VoteControlWidget(&m_parameters, m_settings.get(), m_actions.get(), m_baseEvents.get(),
                                        &m_style, nullptr));
}

QAction *TestVoteControlWidget::modeAction(int mode) const
{
    // The texts must equal the action texts exactly, line break included. Pass only these four
    // modes: for another number value() gives an empty string, which could match an action without
    // text.
    static const QMap<int, QString> names{
        {102, "Multiple\nChoice"}, {103, "Numeric"}, {104, "Short\nAnswer"}, {107, "Long\nAnswer"}};
    // Searches all actions below the panel and not just the button's menu, since the button has no
    // menu while a poll runs.
    for (QAction *action : m_panel->findChildren<QAction *>())
        if (action->text() == names.value(mode))
            return action;
    return nullptr;
}

QStringList TestVoteControlWidget::menuTexts() const
{
    QStringList texts;
    // Reads the menu in its own order, which lets callers check that the long answer comes last.
    // It needs a panel that has a menu, so not one made with make(true).
    const auto *menu = m_panel->findChild<MenuNoFocus *>();
    for (QAction *action : menu->actions())
        texts.append(action->text());
    return texts;
}

void TestVoteControlWidget::startsInMultipleChoice()
{
    make();
    QCOMPARE(m_panel->getMode(), 102);
    QCOMPARE(int(m_parameters.voteMode), 102);
    QCOMPARE(m_parameters.anonymous, false);
    QCOMPARE(button("voteTriggerButton")->text(), QStringLiteral("Multiple\nChoice"));
    QVERIFY(button("voteTriggerButton")->menu());
    QCOMPARE(menuTexts(), (QStringList{"Multiple\nChoice", "Numeric", "Short\nAnswer"}));
    // make() does not show the panel, so isVisible() would be false whatever the label's state.
    // isHidden() tells the state of the label itself.
    QVERIFY(m_panel->findChild<QLabel *>(QStringLiteral("APModeLabel"))->isHidden());
    // A new panel already lists 107 here although its menu has three entries. The first call of
    // updateVoteModeMenu() brings the list and the menu into step.
    QCOMPARE(m_panel->offeredModes(), (QList<int>{102, 103, 104, 107}));
}

void TestVoteControlWidget::menuChoiceSetsTheNextPollsMode()
{
    make();
    // trigger() does what a click on the entry does, without opening a popup that would wait for
    // input.
    modeAction(104)->trigger();
    QCOMPARE(m_panel->getMode(), 104);
    QCOMPARE(int(m_parameters.voteMode), 104);
    QCOMPARE(button("voteTriggerButton")->text(), QStringLiteral("Short\nAnswer"));
    QVERIFY(modeAction(104)->isChecked());
    // Checking one mode must uncheck the previous one.
    QVERIFY(!modeAction(102)->isChecked());
}

void TestVoteControlWidget::remoteArrowsCycleTheMode_data()
{
    QTest::addColumn<bool>("longAnswer");
    QTest::addColumn<int>("start");
    // One letter for each press, L or R; modes holds the mode expected after each of them.
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QList<int>>("modes");

    QTest::newRow("right without long answer") << false << 102 << "RRRR" << QList<int>{103, 104, 102, 103};
    // 102 goes to 103, 104 and 107, and the fourth press wraps from the last mode to the first.
    QTest::newRow("right with long answer") << true << 102 << "RRRR" << QList<int>{103, 104, 107, 102};
    QTest::newRow("left without long answer") << false << 102 << "LLL" << QList<int>{104, 103, 102};
    QTest::newRow("left with long answer") << true << 102 << "LLLL" << QList<int>{107, 104, 103, 102};
    // Without the long answer 104 is the last mode, so the wrap comes one step earlier.
    QTest::newRow("right from 104 wraps") << false << 104 << "R" << QList<int>{102};
    QTest::newRow("back and forth") << true << 103 << "LRR" << QList<int>{102, 103, 104};
}

void TestVoteControlWidget::remoteArrowsCycleTheMode()
{
    QFETCH(bool, longAnswer);
    QFETCH(int, start);
    QFETCH(QString, keys);
    QFETCH(QList<int>, modes);
    make();
    // Needed for the rows with false as well: a new panel still has 107 among its offered modes
    // until this call takes it out.
    m_panel->updateVoteModeMenu(longAnswer);
    modeAction(start)->trigger();
    QCOMPARE(m_panel->getMode(), start);

    QList<int> seen;
    for (QChar key : keys) {
        if (key == QLatin1Char('L'))
            m_baseEvents->instructorRemoteCommandLeft();
        else
            m_baseEvents->instructorRemoteCommandRight();
        seen.append(m_panel->getMode());
        // Checked after each press and not only at the end, so that the parameters and the checked
        // menu entry cannot lag behind the panel for a step.
        QCOMPARE(int(m_parameters.voteMode), m_panel->getMode());
        QVERIFY(modeAction(m_panel->getMode())->isChecked());
    }
    QCOMPARE(seen, modes);
}

void TestVoteControlWidget::multipleChoiceOnlyHasNoMenuAndIgnoresArrows()
{
    make(true);
    QCOMPARE(button("voteTriggerButton")->menu(), nullptr);
    m_baseEvents->instructorRemoteCommandRight();
    m_baseEvents->instructorRemoteCommandLeft();
    QCOMPARE(m_panel->getMode(), 102);
    // In the ordinary setup the first of these calls puts the menu back after a poll and the
    // second adds the long answer to it. With multiple choice only, neither may bring a menu to
    // the button.
    m_panel->refreshWindowForVote();
    m_panel->updateVoteModeMenu(true);
    QCOMPARE(button("voteTriggerButton")->menu(), nullptr);
}

void TestVoteControlWidget::nothingChangesDuringAPoll()
{
    make();
    // A mode other than the first, otherwise a reInit() that wrongly took effect below would go
    // unnoticed.
    modeAction(103)->trigger();
    QAction *shortAnswer = modeAction(104);
    m_panel->refreshUiOnStartVotes();
    m_panel->setPolling(true);

    QCOMPARE(button("voteTriggerButton")->menu(), nullptr);
    QVERIFY(button("voteTriggerButton")->isChecked());
    QVERIFY(!button("optionToolButton")->isEnabled());
    QVERIFY(button("showBarchartToolButton")->isEnabled());
    // Three ways to change the mode are tried during the poll: the menu's slot, called directly as
    // the button has no menu now, the remote, and reInit(). All must leave 103 in place.
    m_panel->modeSelected(shortAnswer);
    m_baseEvents->instructorRemoteCommandRight();
    m_panel->reInit();
    QCOMPARE(m_panel->getMode(), 103);
    QCOMPARE(int(m_parameters.voteMode), 103);

    // Polling is switched off before the window is refreshed for the next vote; after both, the
    // menu is back and the buttons are usable again.
    m_panel->setPolling(false);
    m_panel->refreshWindowForVote();
    QVERIFY(button("voteTriggerButton")->menu());
    QVERIFY(!button("voteTriggerButton")->isChecked());
    QVERIFY(button("optionToolButton")->isEnabled());
}

void TestVoteControlWidget::longAnswerOfferedTwiceIsOneLastEntry()
{
    make();
    m_panel->updateVoteModeMenu(true);
    // The same offer again must not add a second entry.
    m_panel->updateVoteModeMenu(true);
    QCOMPARE(menuTexts(), (QStringList{"Multiple\nChoice", "Numeric", "Short\nAnswer", "Long\nAnswer"}));
    m_panel->updateVoteModeMenu(false);
    QCOMPARE(menuTexts(), (QStringList{"Multiple\nChoice", "Numeric", "Short\nAnswer"}));
    // An entry that was taken out must come back at the end and not in the middle.
    m_panel->updateVoteModeMenu(true);
    QCOMPARE(menuTexts().last(), QStringLiteral("Long\nAnswer"));
    QCOMPARE(menuTexts().size(), 4);
}

void TestVoteControlWidget::withdrawnLongAnswerLeavesTheCycle()
{
    make();
    m_panel->updateVoteModeMenu(false);
    QCOMPARE(m_panel->offeredModes(), (QList<int>{102, 103, 104}));
    m_panel->updateVoteModeMenu(true);
    QCOMPARE(m_panel->offeredModes(), (QList<int>{102, 103, 104, 107}));
}

void TestVoteControlWidget::reInitReturnsToTheFirstMode()
{
    make();
    m_panel->updateVoteModeMenu(true);
    modeAction(107)->trigger();
    QCOMPARE(int(m_parameters.voteMode), 107);
    // The same call that is ignored during a poll. Here it must reset all four places that carry
    // the mode: the panel, the parameters, the checked entry and the button's text.
    m_panel->reInit();
    QCOMPARE(m_panel->getMode(), 102);
    QCOMPARE(int(m_parameters.voteMode), 102);
    QVERIFY(modeAction(102)->isChecked());
    QCOMPARE(button("voteTriggerButton")->text(), QStringLiteral("Multiple\nChoice"));
}

void TestVoteControlWidget::anonymousActionShowsLabelAndSetsFlag()
{
    make();
    auto *label = m_panel->findChild<QLabel *>(QStringLiteral("APModeLabel"));
    QAction *anonymous = m_actions->actions.value(ActionList::AnonymousPolling);
    // setChecked() emits toggled() but not triggered(), so the panel has to follow the checked
    // state and not only clicks on the action.
    anonymous->setChecked(true);
    QVERIFY(m_parameters.anonymous);
    QVERIFY(m_panel->isAnonymous());
    QVERIFY(!label->isHidden());
    anonymous->setChecked(false);
    QVERIFY(!m_parameters.anonymous);
    QVERIFY(label->isHidden());
}

void TestVoteControlWidget::languageChangeKeepsAnonymousPollsAnonymous()
{
    make();
    m_actions->actions.value(ActionList::AnonymousPolling)->setChecked(true);
    modeAction(103)->trigger();
    QEvent change(QEvent::LanguageChange);
    // sendEvent() returns after the panel has handled the event, so the results can be compared at
    // once.
    QApplication::sendEvent(m_panel.get(), &change);
    // The mode starts over; the flag follows the still checked action, so the
    // next poll records no names while "AP mode" shows.
    QCOMPARE(m_panel->getMode(), 102);
    QCOMPARE(int(m_parameters.voteMode), 102);
    QVERIFY(m_parameters.anonymous);
    QVERIFY(!m_panel->findChild<QLabel *>(QStringLiteral("APModeLabel"))->isHidden());

    // The other direction: with the action unchecked, a language change must not bring the flag
    // back.
    m_actions->actions.value(ActionList::AnonymousPolling)->setChecked(false);
    QApplication::sendEvent(m_panel.get(), &change);
    QVERIFY(!m_parameters.anonymous);
}

void TestVoteControlWidget::buttonsEmitTheirActionsOneTurnLater()
{
    make();
    QSignalSpy startStop(m_actions->actions.value(ActionList::StartStopPolling), SIGNAL(triggered(bool)));
    QSignalSpy chart(m_actions->actions.value(ActionList::ShowHideChart), SIGNAL(triggered(bool)));
    button("voteTriggerButton")->click();
    // Still 0 straight after the click, as the button passes it on through the event loop.
    // QTRY_COMPARE runs that loop until the count arrives or its time is up.
    QCOMPARE(startStop.count(), 0);
    QTRY_COMPARE(startStop.count(), 1);
    button("showBarchartToolButton")->click();
    QCOMPARE(chart.count(), 0);
    QTRY_COMPARE(chart.count(), 1);
    // One more turn, to show that the chart button did not start or stop a poll as well.
    QCoreApplication::processEvents();
    QCOMPARE(startStop.count(), 1);
}

// The poll's start disables the start/stop action for a moment; the second
// click of a double click then reaches nothing.
void TestVoteControlWidget::doubleClickDuringTheStartGuardTriggersOnce()
{
    make();
    QAction *action = m_actions->actions.value(ActionList::StartStopPolling);
    QSignalSpy startStop(action, SIGNAL(triggered(bool)));
    // Stands in for the start of a poll, which would disable the action when it is triggered.
    connect(action, &QAction::triggered, action, [action] { action->setEnabled(false); });
    button("voteTriggerButton")->click();
    QTRY_COMPARE(startStop.count(), 1);
    button("voteTriggerButton")->click();
    // The click is passed on a turn later, so the loop has to run before the count proves
    // anything. Without these turns the test would pass even if the second click got through.
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    QCOMPARE(startStop.count(), 1);
}

void TestVoteControlWidget::optionsButtonCarriesTheToolbarMenu()
{
    make();
    QToolButton *options = button("optionToolButton");
    QCOMPARE(options->menu(), m_actions->toolbarMenu);
    QCOMPARE(options->popupMode(), QToolButton::MenuButtonPopup);
    // Every entry for its shortcut; the one separator action only once.
    for (int id : qAsConst(m_actions->toolbarMenuIds))
        QVERIFY(options->actions().contains(m_actions->actions.value(id)));
    // QWidget holds an action once however often it is added, so this counts distinct actions. A
    // new menu entry changes the number.
    QCOMPARE(options->actions().size(), 10);
    QCOMPARE(options->toolTip(), QStringLiteral("View toolbar options"));
}

void TestVoteControlWidget::skinGeometry_data()
{
    QTest::addColumn<bool>("small");
    QTest::addColumn<QSize>("panel");
    QTest::addColumn<QRect>("start");
    QTest::addColumn<QRect>("chart");
    QTest::addColumn<QRect>("options");
    QTest::addColumn<QRect>("label");
    // All three buttons are centred in the height: 8 + 32 + 8 = 48 for the large ones and 17 + 14
    // + 17 = 48 for the options button. The small skin does the same with 6 + 24 + 6 and 13 + 10 +
    // 13 = 36.
    QTest::newRow("normal") << false << QSize(174, 48) << QRect(1, 8, 90, 32) << QRect(99, 8, 32, 32)
                            << QRect(140, 17, 24, 14) << QRect(137, 2, 62, 16);
    QTest::newRow("small") << true << QSize(130, 36) << QRect(1, 6, 66, 24) << QRect(73, 6, 24, 24)
                           << QRect(105, 13, 18, 10) << QRect(100, 2, 55, 14);
}

void TestVoteControlWidget::skinGeometry()
{
    QFETCH(bool, small);
    QFETCH(QSize, panel);
    QFETCH(QRect, start);
    QFETCH(QRect, chart);
    QFETCH(QRect, options);
    QFETCH(QRect, label);
    make();
    if (small)
        m_panel->switchSmallStyle();
    else
        m_panel->switchNormalStyle();
    QCOMPARE(m_panel->size(), panel);
    // The minimum has to change along with the size: with 174 x 48 left as the minimum, Qt would
    // not let the panel shrink to 130 x 36.
    QCOMPARE(m_panel->minimumSize(), panel);
    QCOMPARE(button("voteTriggerButton")->geometry(), start);
    QCOMPARE(button("showBarchartToolButton")->geometry(), chart);
    QCOMPARE(button("optionToolButton")->geometry(), options);
    QCOMPARE(m_panel->findChild<QLabel *>(QStringLiteral("APModeLabel"))->geometry(), label);
}

void TestVoteControlWidget::stoppedAndDisabledControls()
{
    make();
    m_panel->refreshUiOnStartVotes();
    m_panel->refreshUiOnStopVotes();
    // After a stop the button can't be pressed but still looks pressed; refreshWindowForVote() is
    // what releases it.
    QVERIFY(!button("voteTriggerButton")->isEnabled());
    QVERIFY(button("voteTriggerButton")->isChecked());
    m_panel->disableControl();
    QVERIFY(!button("optionToolButton")->isEnabled());
    QVERIFY(!button("showBarchartToolButton")->isEnabled());
    m_panel->setToolTipVoteTrigger(QStringLiteral("Start/Stop polling"));
    m_panel->setToolTipShowHideCharts(QStringLiteral("Show/Hide results"));
    QCOMPARE(button("voteTriggerButton")->toolTip(), QStringLiteral("Start/Stop polling"));
    // property() looks the name up at run time and gives an empty text for an unknown one, so this
    // also checks that the property exists under this name.
    QCOMPARE(m_panel->property("toolTipShowHideCharts").toString(), QStringLiteral("Show/Hide results"));
    QCOMPARE(button("showBarchartToolButton")->toolTip(), QStringLiteral("Show/Hide results"));
}

QTEST_MAIN(TestVoteControlWidget)
#include "tst_votecontrolwidget.moc"
