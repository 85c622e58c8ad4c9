/*
 * Drives StateChartShown through a real state machine, with a fake view in place of the web page.
 * Triggering the show/hide action moves the machine between the two states, and the tests wait for
 * the state to become active before looking at windows. Further input comes as signals emitted on
 * the main window, slots called on the comparison window, or votes on a poll of the fixture.
 * Results are read from window visibility, the displayed poll, the poll itself and the scripts the
 * fake views recorded.
 */
#include "app/actionlist.h"
#include "app/controller.h"
#include "chartfixture.h"
#include "charts/chartwebkit.h"
#include "charts/statechartshown.h"
#include "fakechartview.h"
#include "foundation/tallyvoxvariables.h"

#include <QAction>
#include <QComboBox>
#include <QFinalState>
#include <QSignalSpy>
#include <QStateMachine>
#include <QtTest>

#include <memory>

// The chart region of the state machine, as the application builds it: a
// hidden state and the chart state, switched by the show/hide chart action.
class TestStateChartShown : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void showHideActionShowsAndHidesTheChart();
    void closingTheWindowLeavesTheState();
    void compareTwiceOpensThenCloses();
    void correctAnswerInTheComparisonRepaintsOnlyIt();
    void precisionReachesThePollAndBothWindows();
    void comparisonFollowsVotesOnItsPoll();
    void pollingSwitchesToTheNewPollOnce();
    void clearRequestLeavesTheNewWindowHidden();
    void nextAnswerActionWorksOnlyWhileShown();

private:
    FakeChartView *viewOf(ChartContainer *window) const;
    // Gives null for an ID that isn't in the list.
    QAction *action(int id) const { return m_actions->actions.value(id); }

    // The fixture supplies the poll stack, events and settings that later members are built on, so
    // it is created first and released last.
    std::unique_ptr<ChartFixture> m_fixture;
    std::unique_ptr<TallyvoxVariables> m_variables;
    std::unique_ptr<ActionList> m_actions;
    std::unique_ptr<Controller> m_controller;
    std::unique_ptr<QStateMachine> m_machine;
    // Both states belong to the machine through their parent and are deleted with it, so these
    // pointers are valid only between init and cleanup.
    QState *m_hidden = nullptr;
    StateChartShown *m_shown = nullptr;
};

void TestStateChartShown::init()
{
    m_fixture.reset(new ChartFixture);
    m_variables.reset(new TallyvoxVariables);
    m_actions.reset(new ActionList(m_variables.get()));
    m_controller.reset(new Controller(m_fixture->settings.get(), m_fixture->stack.get(), nullptr, nullptr, nullptr));
    m_machine.reset(new QStateMachine);
    auto *region = new QState(m_machine.get());
    m_hidden = new QState(region);
    // The factory at the end makes the windows use fake views, which is what lets viewOf cast them
    // back and read their scripts.
    m_shown = new StateChartShown(m_fixture->stack.get(), &m_fixture->events, m_fixture->settings.get(),
                                  m_actions.get(), m_controller.get(), region,
                                  []() -> IChartView * { return new FakeChartView; });
    region->setInitialState(m_hidden);
    m_machine->setInitialState(region);
    // The same action serves both directions. Which transition fires depends on the active state,
    // so one trigger always toggles.
    m_hidden->addTransition(action(ActionList::ShowHideChart), &QAction::triggered, m_shown);
    m_shown->addTransition(action(ActionList::ShowHideChart), &QAction::triggered, m_hidden);
    m_machine->start();
    // start only schedules the machine. A trigger sent before the hidden state is active would be
    // missed.
    QTRY_VERIFY(m_hidden->active());
}

// The machine goes first because it deletes the states, and the chart state was given pointers to
// everything released after it. The rest follows in reverse order of creation.
void TestStateChartShown::cleanup()
{
    m_machine.reset();
    m_controller.reset();
    m_actions.reset();
    m_variables.reset();
    m_fixture.reset();
}

// Null for a missing window, and also when the window's view isn't a fake one.
FakeChartView *TestStateChartShown::viewOf(ChartContainer *window) const
{
    return window ? dynamic_cast<FakeChartView *>(window->getChart()->view()) : nullptr;
}

// The main window exists before the state is first entered; entering and leaving only show and
// hide it, so the same pointer serves throughout.
void TestStateChartShown::showHideActionShowsAndHidesTheChart()
{
    ChartContainer *window = m_shown->ptrToChart();
    QVERIFY(window && !window->isVisible());
    action(ActionList::ShowHideChart)->trigger();
    QTRY_VERIFY(m_shown->active());
    QVERIFY(window->isVisible());
    // The window carries the action itself, so a shortcut of the action also works while the chart
    // window has the focus.
    QVERIFY(window->actions().contains(action(ActionList::ShowHideChart)));
    action(ActionList::ShowHideChart)->trigger();
    QTRY_VERIFY(m_hidden->active());
    QVERIFY(!window->isVisible());
}

// Closing the window has to move the machine as well. If the state stayed active, the next trigger
// would lead to the hidden state instead of opening the chart again.
void TestStateChartShown::closingTheWindowLeavesTheState()
{
    action(ActionList::ShowHideChart)->trigger();
    QTRY_VERIFY(m_shown->active());
    m_shown->ptrToChart()->close();
    QTRY_VERIFY(m_hidden->active());
    QVERIFY(!m_shown->ptrToChart()->isVisible());
    action(ActionList::ShowHideChart)->trigger();
    QTRY_VERIFY(m_shown->active());
    QVERIFY(m_shown->ptrToChart()->isVisible());
}

// The same request opens the comparison and, when one is open, closes it.
void TestStateChartShown::compareTwiceOpensThenCloses()
{
    m_fixture->startPoll(IVoteConstants::MultipleChoice);
    m_shown->rebuildChartOnResumeSessionOrRestart();
    action(ActionList::ShowHideChart)->trigger();
    QTRY_VERIFY(m_shown->active());
    ChartContainer *main = m_shown->ptrToChart();
    emit main->compareRequest();
    ChartContainer *compare = m_shown->ptrToCompareChart();
    QVERIFY(compare && compare->isVisible());
    // The offset keeps the comparison from covering the main window exactly.
    QCOMPARE(compare->pos(), main->pos() + QPoint(50, 50));
    QCOMPARE(compare->getDisplayedSessionId(), 1u);
    emit main->compareRequest();
    QVERIFY(!m_shown->ptrToCompareChart());
    // Reads the old window after its pointer was dropped, so the window must not be destroyed
    // inside the signal call.
    QVERIFY(!compare->isVisible());
    // Leaving the state closes a comparison too.
    emit main->compareRequest();
    QVERIFY(m_shown->ptrToCompareChart());
    action(ActionList::ShowHideChart)->trigger();
    QTRY_VERIFY(m_hidden->active());
    QVERIFY(!m_shown->ptrToCompareChart());
}

// The comparison opens on poll 3 like the main window, and one step back brings it to poll 2. The
// correct answer must then go to poll 2, and the main window, still on poll 3, must get no script.
void TestStateChartShown::correctAnswerInTheComparisonRepaintsOnlyIt()
{
    m_fixture->startPoll(IVoteConstants::ShortAnswer);
    IVoteSession *second = m_fixture->startPoll(IVoteConstants::ShortAnswer);
    m_fixture->startPoll(IVoteConstants::ShortAnswer);
    m_shown->rebuildChartOnResumeSessionOrRestart();
    action(ActionList::ShowHideChart)->trigger();
    QTRY_VERIFY(m_shown->active());
    ChartContainer *main = m_shown->ptrToChart();
    emit main->compareRequest();
    ChartContainer *compare = m_shown->ptrToCompareChart();
    compare->prevClicked();
    QCOMPARE(compare->getDisplayedSessionId(), 2u);
    QCOMPARE(main->getDisplayedSessionId(), 3u);
    // Empties both logs, so that the checks below see only what the correct answer causes.
    viewOf(main)->takeScripts();
    viewOf(compare)->takeScripts();
    QSignalSpy spread(compare, &ChartContainer::correctAnswerSignal);
    // The quote inside the answer tests escaping: the poll and the signal carry the raw text,
    // while the script needs a backslash before the quote, or its string would end early.
    compare->correctAnswerSlot("x\"y");
    QCOMPARE(second->getCorrectAnswers(), QStringList{"x\"y"});
    QCOMPARE(spread.first(), (QList<QVariant>{"x\"y", 2u, true}));
    QCOMPARE(viewOf(compare)->takeScripts(), QStringList{"setBin(\"x\\\"y\")"});
    QVERIFY(viewOf(main)->takeScripts().isEmpty());
}

// The request comes from the main window, yet the comparison shows the same poll and has to
// follow. Precision 3 cuts "elephant" to "ele".
void TestStateChartShown::precisionReachesThePollAndBothWindows()
{
    IVoteSession *poll = m_fixture->startPoll(IVoteConstants::ShortAnswer);
    ChartFixture::vote(poll, "00000001", "elephant");
    m_shown->rebuildChartOnResumeSessionOrRestart();
    action(ActionList::ShowHideChart)->trigger();
    QTRY_VERIFY(m_shown->active());
    emit m_shown->ptrToChart()->compareRequest();
    viewOf(m_shown->ptrToChart())->takeScripts();
    viewOf(m_shown->ptrToCompareChart())->takeScripts();
    emit m_shown->ptrToChart()->recomputePrecision(3, 1);
    QCOMPARE(poll->getPrecision(), 3u);
    for (ChartContainer *window : {m_shown->ptrToChart(), m_shown->ptrToCompareChart()}) {
        const QStringList scripts = viewOf(window)->takeScripts();
        QVERIFY(scripts.contains("updateData([{key: \"ele\", value: 1}],3)"));
        // The precision is loaded last, after the shortened data.
        QCOMPARE(scripts.last(), QStringLiteral("loadPrecision(\"3\")"));
    }
}

// The main window shows poll 2 while the vote goes to poll 1, so only the comparison displays the
// poll that changed.
void TestStateChartShown::comparisonFollowsVotesOnItsPoll()
{
    IVoteSession *first = m_fixture->startPoll(IVoteConstants::ShortAnswer);
    m_fixture->startPoll(IVoteConstants::MultipleChoice);
    m_shown->rebuildChartOnResumeSessionOrRestart();
    action(ActionList::ShowHideChart)->trigger();
    QTRY_VERIFY(m_shown->active());
    emit m_shown->ptrToChart()->compareRequest();
    ChartContainer *compare = m_shown->ptrToCompareChart();
    compare->prevClicked();
    QCOMPARE(compare->getDisplayedSessionId(), 1u);
    viewOf(compare)->takeScripts();
    ChartFixture::vote(first, "00000001", "late");
    // The refresh may arrive later, so the check is repeated. It reads the log without emptying
    // it, since taking the scripts on each try would discard those of earlier tries.
    QTRY_VERIFY(viewOf(compare)->scripts.contains("updateData([{key: \"late\", value: 1}],4)"));
}

// The second poll starts after the list was built, and setPolling(true) adds it and switches to
// it. Repeating the call must not add it again: the count stays 2, not 3.
void TestStateChartShown::pollingSwitchesToTheNewPollOnce()
{
    m_fixture->startPoll(IVoteConstants::MultipleChoice);
    m_shown->rebuildChartOnResumeSessionOrRestart();
    auto *list = m_shown->ptrToChart()->findChild<QComboBox *>("questionList");
    QCOMPARE(list->count(), 1);
    m_fixture->startPoll(IVoteConstants::Numeric);
    m_shown->setPolling(true);
    m_shown->setPolling(true);
    QCOMPARE(list->count(), 2);
    QCOMPARE(m_shown->ptrToChart()->getDisplayedSessionId(), 2u);
    QVERIFY(m_shown->ptrToChart()->getPolling());
    QVERIFY(m_shown->property("polling").toBool());
    m_shown->setPolling(false);
    QVERIFY(!m_shown->ptrToChart()->getPolling());
}

// clearCharts replaces the main window, so its pointer has to be fetched again. The new window
// stays hidden although the state is still active.
void TestStateChartShown::clearRequestLeavesTheNewWindowHidden()
{
    action(ActionList::ShowHideChart)->trigger();
    QTRY_VERIFY(m_shown->active());
    ChartContainer *old = m_shown->ptrToChart();
    QVERIFY(old->isVisible());
    m_fixture->startPoll(IVoteConstants::MultipleChoice); // the resumed session's poll
    m_shown->clearCharts();
    m_shown->rebuildChartOnResumeSessionOrRestart();
    ChartContainer *fresh = m_shown->ptrToChart();
    QVERIFY(fresh != old);
    QVERIFY(!fresh->isVisible());
    QVERIFY(m_shown->active());
    QCOMPARE(fresh->findChild<QComboBox *>("questionList")->count(), 1);
    // As the state never changed, the first trigger only leaves it; the second enters it again and
    // shows the new window.
    action(ActionList::ShowHideChart)->trigger();
    QTRY_VERIFY(m_hidden->active());
    action(ActionList::ShowHideChart)->trigger();
    QTRY_VERIFY(m_shown->active());
    QVERIFY(fresh->isVisible());
}

// Before the chart is shown the action must leave the poll untouched. After hiding and showing
// again, the selection goes on from "a" to "b" instead of starting over.
void TestStateChartShown::nextAnswerActionWorksOnlyWhileShown()
{
    IVoteSession *poll = m_fixture->startPoll(IVoteConstants::ShortAnswer);
    ChartFixture::vote(poll, "00000001", "a");
    ChartFixture::vote(poll, "00000002", "b");
    m_shown->rebuildChartOnResumeSessionOrRestart();
    action(ActionList::SelectNextAnswer)->trigger();
    QVERIFY(poll->getCorrectAnswers().isEmpty());
    action(ActionList::ShowHideChart)->trigger();
    QTRY_VERIFY(m_shown->active());
    action(ActionList::SelectNextAnswer)->trigger();
    QCOMPARE(poll->getCorrectAnswers(), QStringList{"a"});
    action(ActionList::ShowHideChart)->trigger();
    QTRY_VERIFY(m_hidden->active());
    action(ActionList::ShowHideChart)->trigger();
    QTRY_VERIFY(m_shown->active());
    action(ActionList::SelectNextAnswer)->trigger(); // connected once, not twice
    QCOMPARE(poll->getCorrectAnswers(), QStringList{"b"});
}

// The tests create real windows and actions, so they need the full QApplication that this macro
// makes.
QTEST_MAIN(TestStateChartShown)
#include "tst_statechartshown.moc"
