/*
 * Drives a real ChartContainer on a real session stack, with fakes in place of the web view and
 * the refresh timer. A vote goes into a poll, the events object signals the window, and the
 * window's calls to its page end up as strings in the fake view, where takeScripts() reads and
 * empties them. Page loads end and intervals run out when a test calls finishLoad() or fire(), so
 * the order of steps is fixed. A test first opens the polls its window should start with and then
 * calls makeWindow().
 */
#include "chartfixture.h"
#include "charts/chartcontainer.h"
#include "charts/chartscript.h"
#include "session/histogramdata.h"
#include "fakechartview.h"
#include "fakerefreshtimer.h"
#include "session/totalanswers.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

using Toggle = QList<QVariant>;

class TestChartContainer : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void noPollShowsThePlaceholder();
    void votesGiveTheExactCalls();
    void burstOfVotesRefreshesOncePerInterval();
    void answerWithQuotesAndBackslashReachesThePageIntact();
    void pageLoadPushesTheWholeState();
    void scrollingThroughEightAnswers();
    void dragMovesOneAnswerPerStep();
    void multipleChoiceKeepsOneCorrectAnswer();
    void anonymousPollIgnoresClicks();
    void clearUnsetsEveryCorrectAnswer();
    void nextAnswerCommandCycles();
    void nextAnswerFromAnAnswerNotOnTheChart();
    void callsForAnotherPollChangeNothing();
    void arrowsMoveBetweenPolls();
    void newPollWhilePolling();
    void histogramPollSendsTheHistogramObject();
    void chartTypeRequests();
    void precisionRequestNamesThePoll();
    void closingReportsIt();

private:
    ChartContainer *makeWindow(bool useIndex = false, int index = 0);
    // The page last asked for, whether or not finishLoad() has reported it as loaded.
    QString shownPage() const { return m_view->lastLoad().toString(); }

    std::unique_ptr<ChartFixture> m_fixture;
    // Handed to the window in makeWindow() and not deleted here; valid as long as that window.
    FakeChartView *m_view = nullptr;
    // The window gets the address of this member, so it has to outlive the window; m_window is
    // declared last and therefore destroyed first.
    FakeRefreshTimer m_timer;
    std::unique_ptr<ChartContainer> m_window;
};

void TestChartContainer::init()
{
    m_fixture.reset(new ChartFixture);
    // A new value clears the interval state and drops the handler set for the previous test's
    // window.
    m_timer = FakeRefreshTimer();
}

void TestChartContainer::cleanup()
{
    // The window goes first because it holds raw pointers to the stack, events and settings inside
    // the fixture.
    m_window.reset();
    m_fixture.reset();
}

ChartContainer *TestChartContainer::makeWindow(bool useIndex, int index)
{
    m_view = new FakeChartView;
    m_window.reset(new ChartContainer(m_fixture->stack.get(), &m_fixture->events, m_fixture->settings.get(), false,
                                      useIndex, index, nullptr, m_view));
    // Put in before the window sees a new vote, so that a held-back refresh waits for fire() and
    // not for real time.
    m_window->setRefreshTimer(&m_timer);
    return m_window.get();
}

void TestChartContainer::noPollShowsThePlaceholder()
{
    ChartContainer *window = makeWindow();
    QCOMPARE(shownPage(), QStringLiteral("qrc:/html/barchartEmpty.html"));
    QCOMPARE(window->findChild<QComboBox *>("questionList")->count(), 0);
    QVERIFY(!window->findChild<QPushButton *>("prevButton")->isEnabled());
    QVERIFY(!window->findChild<QPushButton *>("nextButton")->isEnabled());
    // Throws away what was sent while the window was built; the comparison below then covers the
    // page load alone.
    m_view->takeScripts();
    m_view->finishLoad(true);
    QCOMPARE(m_view->takeScripts(), (QStringList{ChartScript::setTexts(), "init()"}));
    QVERIFY(!window->getDisplayedSession());
    // Both requests have to return without a poll to work on.
    window->nextAnswerSelectionRequest();
    window->correctAnswerDialogSlot(); // no poll: no dialog
    QVERIFY(!window->getCorrectAnswersDialog());
}

void TestChartContainer::votesGiveTheExactCalls()
{
    IVoteSession *poll = m_fixture->startPoll(IVoteConstants::MultipleChoice);
    ChartContainer *window = makeWindow();
    QCOMPARE(shownPage(), QStringLiteral("qrc:/html/barchartMC.html"));
    m_view->finishLoad(true);
    m_view->takeScripts();

    // No interval is running, so the first vote is shown at once and starts one; the votes that
    // follow are held until it ends.
    ChartFixture::vote(poll, "00000001", "B");
    // The order is part of the check. The index call carries the first row shown and the number of
    // answers, and the last argument of updateData() is the length of the longest key, 1 for
    // single letters.
    QCOMPARE(m_view->takeScripts(),
             (QStringList{"setColor(1)", "updateTotalVotes(1)", "updateCurrentIndex(\"0\", \"5\")",
                          "updateData([{key: \"A\", value: 0},{key: \"B\", value: 1},{key: \"C\", value: 0},"
                          "{key: \"D\", value: 0},{key: \"E\", value: 0}],1)"}));
    QCOMPARE(window->findChild<QLabel *>("votesLabel")->text(), QStringLiteral("Votes: 1"));

    ChartFixture::vote(poll, "00000002", "A");
    // Replaces the B from the same remote: the tally becomes A 1, B 0, C 1 and the total 2, not 3.
    ChartFixture::vote(poll, "00000001", "C"); // a changed vote
    QVERIFY(m_view->takeScripts().isEmpty());
    m_timer.fire();
    QCOMPARE(m_view->takeScripts(),
             (QStringList{"setColor(1)", "updateTotalVotes(2)", "updateCurrentIndex(\"0\", \"5\")",
                          "updateData([{key: \"A\", value: 1},{key: \"B\", value: 0},{key: \"C\", value: 1},"
                          "{key: \"D\", value: 0},{key: \"E\", value: 0}],1)"}));
    QCOMPARE(window->findChild<QLabel *>("votesLabel")->text(), QStringLiteral("Votes: 2"));
}

// Hundreds of votes in one interval cost one refresh, and the refresh at the
// end of the interval shows the final tally.
void TestChartContainer::burstOfVotesRefreshesOncePerInterval()
{
    IVoteSession *poll = m_fixture->startPoll(IVoteConstants::MultipleChoice);
    makeWindow();
    m_view->finishLoad(true);
    m_view->takeScripts();
    // The remote ids are i in hexadecimal, 00000000 to 0000012b, which makes 300 different voters.
    // The answers cycle through A to E, 60 votes each.
    for (int i = 0; i < 300; ++i)
        ChartFixture::vote(poll, QStringLiteral("%1").arg(i, 8, 16, QLatin1Char('0')), QString(QChar('A' + i % 5)));
    // Vote 1 is shown at once; the other 299 wait for the end of the interval.
    QCOMPARE(m_view->takeScripts().count(QStringLiteral("updateTotalVotes(1)")), 1);
    m_timer.fire();
    const QStringList last = m_view->takeScripts();
    // One refresh is four calls: colour, total, index and data. The total is therefore at position
    // 1.
    QCOMPARE(last.count(), 4);
    QCOMPARE(last.at(1), QStringLiteral("updateTotalVotes(300)"));
    // Whether or not the last refresh began another interval, its end must send nothing without
    // new votes.
    m_timer.fire(); // nothing new came in
    QVERIFY(m_view->takeScripts().isEmpty());
}

void TestChartContainer::answerWithQuotesAndBackslashReachesThePageIntact()
{
    IVoteSession *poll = m_fixture->startPoll(IVoteConstants::ShortAnswer);
    makeWindow();
    QCOMPARE(shownPage(), QStringLiteral("qrc:/html/barchartAN.html"));
    m_view->finishLoad(true);
    m_view->takeScripts();
    // The answer is the five characters a"b\c. In the script the quote and the backslash must be
    // escaped, while the length passed at the end still counts 5.
    ChartFixture::vote(poll, "00000001", "a\"b\\c");
    QCOMPARE(m_view->takeScripts().last(), QStringLiteral("updateData([{key: \"a\\\"b\\\\c\", value: 1}],5)"));
}

void TestChartContainer::pageLoadPushesTheWholeState()
{
    IVoteSession *poll = m_fixture->startPoll(IVoteConstants::Numeric);
    // The answer and the vote are in place before the window exists, so the page can learn of them
    // only from the push at the end of its load.
    poll->setCorrectAnswer("7");
    ChartFixture::vote(poll, "00000001", "7");
    makeWindow();
    m_view->takeScripts();
    m_view->finishLoad(true);
    // init() has to precede the state, and the marks and precision come before the data. The 3 is
    // the fixture's numeric precision.
    QCOMPARE(m_view->takeScripts(),
             (QStringList{ChartScript::setTexts(), "init()", "loadAnswer(\"7\")", "loadPrecision(\"3\")", "setColor(1)", "updateTotalVotes(1)",
                          "updateCurrentIndex(\"0\", \"1\")", "updateData([{key: \"7\", value: 1}],1)"}));
}

void TestChartContainer::scrollingThroughEightAnswers()
{
    IVoteSession *poll = m_fixture->startPoll(IVoteConstants::ShortAnswer);
    for (int i = 1; i <= 8; ++i)
        ChartFixture::vote(poll, QStringLiteral("0000000%1").arg(i), QStringLiteral("ans%1").arg(i));
    ChartContainer *window = makeWindow();
    m_view->finishLoad(true);
    // Returns the newest index call, or an empty string if there was none. It empties the recorded
    // scripts, so a test that needs the others has to copy them first.
    auto indexCall = [this]() {
        QString last;
        for (const QString &s : m_view->takeScripts()) {
            if (s.startsWith("updateCurrentIndex"))
                last = s;
        }
        return last;
    };
    QCOMPARE(indexCall(), QStringLiteral("updateCurrentIndex(\"0\", \"8\")"));
    // Five of the eight answers fit on the chart, so the first row can run from 0 to 8 - 5 = 3.
    window->scrollDownRequest();
    window->scrollDownRequest();
    // Copied before indexCall() takes the scripts away; the two checks further down need the whole
    // list.
    const QStringList afterTwo = m_view->scripts;
    QCOMPARE(indexCall(), QStringLiteral("updateCurrentIndex(\"2\", \"8\")"));
    QVERIFY(afterTwo.contains("setScrollDirection(\"F\")"));
    QVERIFY(afterTwo.last().startsWith("updateData([{key: \"ans3\", value: 1},"));
    window->scrollDownRequest();
    QCOMPARE(indexCall(), QStringLiteral("updateCurrentIndex(\"3\", \"8\")"));
    // The fourth request is held at 3, but the index is still sent again.
    window->scrollDownRequest();
    QCOMPARE(indexCall(), QStringLiteral("updateCurrentIndex(\"3\", \"8\")"));
    QCOMPARE(window->getFirstShownIndex(), 3);
    // Adds a vote to an existing answer, so the count stays at 8. The refresh is immediate, as no
    // interval is running, and takes the chart back to its first row.
    ChartFixture::vote(poll, "00000009", "ans1");
    QCOMPARE(indexCall(), QStringLiteral("updateCurrentIndex(\"0\", \"8\")"));
    window->scrollUpRequest(); // already at the top
    QCOMPARE(window->getFirstShownIndex(), 0);
}

void TestChartContainer::dragMovesOneAnswerPerStep()
{
    IVoteSession *poll = m_fixture->startPoll(IVoteConstants::ShortAnswer);
    for (int i = 1; i <= 8; ++i)
        ChartFixture::vote(poll, QStringLiteral("0000000%1").arg(i), QStringLiteral("ans%1").arg(i));
    ChartContainer *window = makeWindow();
    m_view->finishLoad(true);
    QList<int> firsts;
    // The step is counted from the start of the drag and not from the last call: repeating 2 moves
    // nothing, and going from 2 back to 1 moves up one row.
    for (int step : {1, 2, 2, 1}) {
        window->dragScrollDownRequest(step);
        firsts << window->getFirstShownIndex();
    }
    QCOMPARE(firsts, (QList<int>{1, 2, 2, 1}));
    // Ends the count, so the next drag starts from the row now on top: from row 1, one step up
    // gives row 0.
    window->dragStopScrollRequest();
    window->dragScrollUpRequest(1);
    QCOMPARE(window->getFirstShownIndex(), 0);
    // Step 0 is the drag's starting point, which was row 1.
    window->dragScrollUpRequest(0); // the drag turned back down
    QCOMPARE(window->getFirstShownIndex(), 1);
}

void TestChartContainer::multipleChoiceKeepsOneCorrectAnswer()
{
    IVoteSession *poll = m_fixture->startPoll(IVoteConstants::MultipleChoice);
    ChartContainer *window = makeWindow();
    QSignalSpy toggles(window, &ChartContainer::correctAnswerSignal);
    window->correctAnswerSlot("B");
    // A multiple-choice poll holds one correct answer, so C first unsets B and then sets itself.
    // That gives two signals for one click.
    window->correctAnswerSlot("C");
    QCOMPARE(poll->getCorrectAnswers(), QStringList{"C"});
    // A click on the answer already marked unsets it. The four signals are B on, B off, C on, C
    // off.
    window->correctAnswerSlot("C");
    QVERIFY(poll->getCorrectAnswers().isEmpty());
    QCOMPARE(toggles.count(), 4);
    QCOMPARE(toggles.at(0), (Toggle{"B", 1u, true}));
    QCOMPARE(toggles.at(1), (Toggle{"B", 1u, false}));
    QCOMPARE(toggles.at(2), (Toggle{"C", 1u, true}));
    QCOMPARE(toggles.at(3), (Toggle{"C", 1u, false}));
}

void TestChartContainer::anonymousPollIgnoresClicks()
{
    // The second argument opens the poll as anonymous; a click must then neither change the poll
    // nor emit a signal.
    IVoteSession *poll = m_fixture->startPoll(IVoteConstants::MultipleChoice, true);
    ChartContainer *window = makeWindow();
    QSignalSpy toggles(window, &ChartContainer::correctAnswerSignal);
    window->correctAnswerSlot("B");
    QVERIFY(poll->getCorrectAnswers().isEmpty());
    QCOMPARE(toggles.count(), 0);
}

void TestChartContainer::clearUnsetsEveryCorrectAnswer()
{
    IVoteSession *poll = m_fixture->startPoll(IVoteConstants::ShortAnswer);
    ChartContainer *window = makeWindow();
    // Unlike multiple choice, a short-answer poll keeps several correct answers side by side.
    window->correctAnswerSlot("cat");
    window->correctAnswerSlot("dog");
    QCOMPARE(poll->getCorrectAnswers().size(), 2);
    // Set up after the two clicks, so that it counts the signals of the clearing alone: one for
    // each unset answer.
    QSignalSpy toggles(window, &ChartContainer::correctAnswerSignal);
    window->clearAnswersSlot();
    QVERIFY(poll->getCorrectAnswers().isEmpty());
    QCOMPARE(toggles.count(), 2);
    QCOMPARE(toggles.at(0).at(2).toBool(), false);
}

void TestChartContainer::nextAnswerCommandCycles()
{
    IVoteSession *poll = m_fixture->startPoll(IVoteConstants::ShortAnswer, true);
    ChartFixture::vote(poll, "00000001", "a");
    ChartFixture::vote(poll, "00000002", "b");
    ChartFixture::vote(poll, "00000003", "c");
    ChartContainer *window = makeWindow();
    QList<QStringList> seen;
    // With none correct at the start, the steps give a, b, c, none and a again.
    for (int i = 0; i < 5; ++i) {
        window->nextAnswerSelectionRequest();
        seen << poll->getCorrectAnswers();
    }
    // Acts on an anonymous poll too; past the last answer none stays correct.
    QCOMPARE(seen, (QList<QStringList>{{"a"}, {"b"}, {"c"}, {}, {"a"}}));
    // The loop ended with "a" correct; this adds "c" to it and does not replace it.
    poll->setCorrectAnswer("c");
    window->nextAnswerSelectionRequest(); // two correct: all unset
    QVERIFY(poll->getCorrectAnswers().isEmpty());
}

void TestChartContainer::nextAnswerFromAnAnswerNotOnTheChart()
{
    IVoteSession *poll = m_fixture->startPoll(IVoteConstants::ShortAnswer);
    ChartFixture::vote(poll, "00000001", "a");
    ChartFixture::vote(poll, "00000002", "b");
    // Correct in the poll but not among the charted a and b, so there is no position to step on
    // from. The command starts at the first answer and drops "Other".
    poll->setCorrectAnswer("Other");
    ChartContainer *window = makeWindow();
    window->nextAnswerSelectionRequest();
    QCOMPARE(poll->getCorrectAnswers(), QStringList{"a"});
}

void TestChartContainer::callsForAnotherPollChangeNothing()
{
    m_fixture->startPoll(IVoteConstants::Numeric);
    m_fixture->startPoll(IVoteConstants::Numeric);
    ChartContainer *window = makeWindow();
    // Ids start at 1 in a new stack, and without an index the window opens on the newest poll.
    QCOMPARE(window->getDisplayedSessionId(), 2u);
    m_view->takeScripts();
    // The second or last argument is the poll's id. Poll 1 is not on show, so none of these three
    // calls may reach the page.
    window->setPrecision(4, 1);
    window->setCorrectBin("7", 1);
    window->unsetCorrectBin("7", 1);
    QVERIFY(m_view->takeScripts().isEmpty());
    window->setPrecision(4, 2);
    window->setCorrectBin("7", 2);
    QCOMPARE(m_view->takeScripts(), (QStringList{"loadPrecision(\"4\")", "setBin(\"7\")"}));
}

void TestChartContainer::arrowsMoveBetweenPolls()
{
    m_fixture->startPoll(IVoteConstants::MultipleChoice);
    m_fixture->startPoll(IVoteConstants::ShortAnswer);
    // Opens by position, which counts from 0: position 1 is the poll with id 2.
    ChartContainer *window = makeWindow(true, 1);
    auto *prev = window->findChild<QPushButton *>("prevButton");
    auto *next = window->findChild<QPushButton *>("nextButton");
    auto *list = window->findChild<QComboBox *>("questionList");
    QCOMPARE(list->count(), 2);
    QCOMPARE(list->itemText(1), QStringLiteral("Question 2"));
    QCOMPARE(window->getDisplayedSessionId(), 2u);
    QCOMPARE(shownPage(), QStringLiteral("qrc:/html/barchartAN.html"));
    QVERIFY(prev->isEnabled());
    QVERIFY(!next->isEnabled());

    prev->click();
    QCOMPARE(window->getDisplayedSessionId(), 1u);
    QCOMPARE(list->currentIndex(), 0);
    QCOMPARE(shownPage(), QStringLiteral("qrc:/html/barchartMC.html"));
    QVERIFY(!prev->isEnabled());
    QVERIFY(next->isEnabled());

    next->click();
    QCOMPARE(window->getDisplayedSessionId(), 2u);
    QCOMPARE(list->currentIndex(), 1);
    QVERIFY(!next->isEnabled());

    // Takes a position in the list, as the arrows do in effect; the buttons have to follow this
    // way of moving too.
    window->changedQuestionSlot(0);
    QCOMPARE(window->getDisplayedSessionId(), 1u);
    QVERIFY(!prev->isEnabled());
    QVERIFY(next->isEnabled());
}

void TestChartContainer::newPollWhilePolling()
{
    m_fixture->startPoll(IVoteConstants::MultipleChoice);
    ChartContainer *window = makeWindow();
    auto *list = window->findChild<QComboBox *>("questionList");
    auto *prev = window->findChild<QPushButton *>("prevButton");
    m_fixture->startPoll(IVoteConstants::Numeric);
    // The window still shows the first poll here; it turns to the new one in
    // resetForNewVoteSession().
    window->setPolling(true);
    window->resetForNewVoteSession();
    QCOMPARE(list->count(), 2);
    QCOMPARE(list->currentIndex(), 1);
    QCOMPARE(window->getDisplayedSessionId(), 2u);
    QCOMPARE(shownPage(), QStringLiteral("qrc:/html/barchartNU.html"));
    // While polling, neither the list nor the arrow may lead away from the running poll;
    // setPolling(false) gives both back.
    QVERIFY(!list->isEnabled());
    QVERIFY(!prev->isEnabled());
    window->setPolling(false);
    QVERIFY(list->isEnabled());
    QVERIFY(prev->isEnabled());
}

void TestChartContainer::histogramPollSendsTheHistogramObject()
{
    // Has to come before startPoll(), so that the poll opens as a histogram.
    m_fixture->settings->setChartType(false);
    IVoteSession *poll = m_fixture->startPoll(IVoteConstants::Numeric);
    ChartFixture::vote(poll, "00000001", "1");
    ChartFixture::vote(poll, "00000002", "3");
    makeWindow();
    QCOMPARE(shownPage(), QStringLiteral("qrc:/html/histogram.html"));
    m_view->takeScripts();
    m_view->finishLoad(true);
    // Taken from the poll's own histogram: the test checks that the object reaches the page
    // unchanged, not how the bins are computed.
    const QString object = poll->ptrTotalAnswers()->refHistogramData()->getHistogramDataJSON();
    // For a histogram, loadPrecision() carries the number of bins, here the fixture's 5. No index
    // is sent, and the object goes in unquoted, so the page receives an object and not a string.
    QCOMPARE(m_view->takeScripts(),
             (QStringList{ChartScript::setTexts(), "init()", "loadPrecision(\"5\")", "setColor(1)", "updateTotalVotes(2)",
                          "updateData(" + object + ")"}));
}

void TestChartContainer::chartTypeRequests()
{
    IVoteSession *poll = m_fixture->startPoll(IVoteConstants::Numeric);
    ChartContainer *window = makeWindow();
    // For a numeric poll, changing the type changes the poll and loads another page.
    window->histogramRequest();
    QVERIFY(!poll->isChartTypeNotHisto());
    QCOMPARE(shownPage(), QStringLiteral("qrc:/html/histogram.html"));
    window->horizontalRequest();
    QVERIFY(poll->isChartTypeNotHisto());
    QCOMPARE(shownPage(), QStringLiteral("qrc:/html/barchartNU.html"));
    m_fixture->startPoll(IVoteConstants::MultipleChoice);
    window->nextClicked();
    m_view->takeScripts();
    // A multiple-choice poll stays on its page and is redrawn: cleared, then set up with
    // horizontal bars. The calls that follow these two are left out of the comparison.
    window->horizontalRequest();
    QCOMPARE(m_view->takeScripts().mid(0, 2), (QStringList{"clear()", "initHorizontal()"}));
}

void TestChartContainer::precisionRequestNamesThePoll()
{
    m_fixture->startPoll(IVoteConstants::ShortAnswer);
    ChartContainer *window = makeWindow();
    QSignalSpy spy(window, &ChartContainer::recomputePrecision);
    // The window passes the request on as a signal with the precision and the id of the displayed
    // poll, here 4 and 1.
    window->precisionChangeRequest(4);
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.first(), (QList<QVariant>{4, 1u}));
}

// Escape hides a dialog without a close event; the chart reports it the same way.
void TestChartContainer::closingReportsIt()
{
    ChartContainer *window = makeWindow();
    QSignalSpy closed(window, &ChartContainer::windowClosed);
    window->show();
    window->close();
    QCOMPARE(closed.count(), 1);
    QVERIFY(!window->isVisible());
    window->show();
    // Escape takes a different path from close() but must add exactly one more report.
    QTest::keyClick(window, Qt::Key_Escape);
    QCOMPARE(closed.count(), 2);
    QVERIFY(!window->isVisible());
}

// Supplies a main() with a QApplication, which widgets need. The moc output is included below
// because the class with Q_OBJECT is declared in this source file.
QTEST_MAIN(TestChartContainer)
#include "tst_chartcontainer.moc"
