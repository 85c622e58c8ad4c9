/*
 * Drives ChartWebKit with a FakeChartView in place of a real page. Calls on the bridge come out as
 * script texts and page loads that the fake records; the callback slots, which a page would call,
 * are invoked directly and observed as signals through QSignalSpy. A fresh pair is built before
 * each test, so the records start with what the constructor did, and tests that count exposures
 * first note that starting count.
 */
#include "charts/chartwebkit.h"
#include "fakechartview.h"

#include <QSignalSpy>
#include <QtTest>

// Qt Test calls init and cleanup around every test function and every data row, so zoom reference
// and recorded scripts don't carry over.
class TestChartWebKit : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void constructionLoadsThePlaceholderAndExposesTheCallback();
    void callsAreEvaluatedTextForText();
    void answerWithQuotesAndBackslashArrivesIntact();
    void resetChartLoadsThePageOfTheMode_data();
    void resetChartLoadsThePageOfTheMode();
    void finishedLoadReExposesAndAnnounces();
    void failedLoadAnnouncesNothing();
    void zoomStepsMoveTheReference();
    void zoomOutStepsUp();
    void unreadableZoomIsIgnored();
    void dragDeltas_data();
    void dragDeltas();
    void callbacksBecomeSignals();
    void precisionTexts_data();
    void precisionTexts();

private:
    ChartWebKit *m_bridge = nullptr;
    // Child widget of m_bridge, which deletes it; this pointer only gives access to the records.
    FakeChartView *m_view = nullptr;
};

void TestChartWebKit::init()
{
    m_view = new FakeChartView;
    m_bridge = new ChartWebKit(nullptr, m_view);
}

void TestChartWebKit::cleanup()
{
    // Deletes the view too, as its parent. A separate delete of m_view after this would free it
    // twice.
    delete m_bridge;
    m_bridge = nullptr;
    m_view = nullptr;
}

void TestChartWebKit::constructionLoadsThePlaceholderAndExposesTheCallback()
{
    QCOMPARE(m_view->loads, QList<QUrl>{QUrl("qrc:/html/barchartEmpty.html")});
    // The page scripts reach the bridge under this name, as in callback.callbackCompare(), so the
    // name is part of the contract with the pages.
    QCOMPARE(m_view->exposed.value("callback").data(), m_bridge);
    QCOMPARE(m_view->parentWidget(), m_bridge);
    QVERIFY(m_view->scripts.isEmpty());
}

void TestChartWebKit::callsAreEvaluatedTextForText()
{
    m_bridge->init();
    // Leaves no trace: in the expected list init() is followed directly by the answers of the next
    // call.
    m_bridge->loadCorrectAnswers({});
    m_bridge->loadCorrectAnswers({"3", "7"});
    m_bridge->setColor(true);
    m_bridge->setColor(false);
    m_bridge->updateValues({{"A", 2}, {"B", 0}}, 2, 0, 2, 1);
    m_bridge->updateHistogramData("{binTicks: []}", 0);
    // Each reInit call yields two scripts, clear() first, so the new chart starts on an emptied
    // page.
    m_bridge->reInitVertical();
    m_bridge->reInitHistogramHorizontal();
    m_bridge->setCorrectBin("B");
    m_bridge->unsetCorrectBin("B");
    m_bridge->setScrollDirection("B");
    m_bridge->loadPrecision(4);
    QCOMPARE(m_view->takeScripts(),
             (QStringList{"init()", "loadAnswer(\"3\")", "loadAnswer(\"7\")", "setColor(1)", "setColor(0)",
                          "updateTotalVotes(2)", "updateCurrentIndex(\"0\", \"2\")",
                          "updateData([{key: \"A\", value: 2},{key: \"B\", value: 0}],1)",
                          "updateTotalVotes(0)", "updateData({binTicks: []})", "clear()", "initVertical()",
                          "clear()", "initHistogram()", "setBin(\"B\")", "unsetBin(\"B\")",
                          "setScrollDirection(\"B\")", "loadPrecision(\"4\")"}));
}

void TestChartWebKit::answerWithQuotesAndBackslashArrivesIntact()
{
    const QString answer = QStringLiteral("say \"hi\" C:\\temp");
    m_bridge->updateValues({{answer, 1}}, 1, 0, 1, answer.size());
    m_bridge->setCorrectBin(answer);
    // Skips updateTotalVotes and updateCurrentIndex, which updateValues sends first. The 16 is the
    // length of the answer itself: 3 + 1 + 4 + 1 + 7 characters, without the backslashes that the
    // literal adds.
    QCOMPARE(m_view->takeScripts().mid(2),
             (QStringList{"updateData([{key: \"say \\\"hi\\\" C:\\\\temp\", value: 1}],16)",
                          "setBin(\"say \\\"hi\\\" C:\\\\temp\")"}));
}

void TestChartWebKit::resetChartLoadsThePageOfTheMode_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("notHistogram");
    QTest::addColumn<QString>("url");
    QTest::newRow("MC") << 102 << true << "qrc:/html/barchartMC.html";
    QTest::newRow("NU histogram") << 103 << false << "qrc:/html/histogram.html";
    QTest::newRow("LA") << 107 << true << "qrc:/html/barchartAN.html";
    // This mode has no page, so the last load is still the placeholder from the constructor.
    QTest::newRow("105 loads nothing") << 105 << true << "qrc:/html/barchartEmpty.html";
}

void TestChartWebKit::resetChartLoadsThePageOfTheMode()
{
    QFETCH(int, mode);
    QFETCH(bool, notHistogram);
    QFETCH(QString, url);
    m_bridge->resetChart(IVoteConstants::VoteMode(mode), notHistogram);
    QCOMPARE(m_view->lastLoad(), QUrl(url));
}

void TestChartWebKit::finishedLoadReExposesAndAnnounces()
{
    QSignalSpy ready(m_bridge, &ChartWebKit::readySignal);
    // The constructor has already exposed the callback, so the test looks for one more, not for a
    // fixed number. A newly loaded page starts with a fresh script context, hence the second
    // exposure.
    const int before = m_view->exposeCount;
    m_view->finishLoad(true);
    QCOMPARE(ready.count(), 1);
    QCOMPARE(m_view->exposeCount, before + 1);
}

// Without a page, neither the signal nor a new exposure may follow, or listeners would take the
// chart for ready.
void TestChartWebKit::failedLoadAnnouncesNothing()
{
    QSignalSpy ready(m_bridge, &ChartWebKit::readySignal);
    const int before = m_view->exposeCount;
    m_view->finishLoad(false);
    QCOMPARE(ready.count(), 0);
    QCOMPARE(m_view->exposeCount, before);
}

void TestChartWebKit::zoomStepsMoveTheReference()
{
    QSignalSpy down(m_bridge, &ChartWebKit::scrollDownSignal);
    QSignalSpy up(m_bridge, &ChartWebKit::scrollUpSignal);
    // The reference starts at 1.0. 1.05 is too small a change, 1.12 makes a step and sets the
    // reference to 1.12 * 1.1 = 1.232. 1.3 lies above that, but by about 5.5 percent, so nothing
    // happens; 1.4 is about 13.6 percent above and sets 1.4 * 1.1 = 1.54.
    m_bridge->callbackScrollEvent("1.0");
    m_bridge->callbackScrollEvent("1.05");
    QCOMPARE(down.count(), 0);
    m_bridge->callbackScrollEvent("1.12");
    QCOMPARE(down.count(), 1);
    QVERIFY(qAbs(m_bridge->getReferenceScale() - 1.232) < 1e-9);
    m_bridge->callbackScrollEvent("1.3");
    QCOMPARE(down.count(), 1);
    m_bridge->callbackScrollEvent("1.4");
    QCOMPARE(down.count(), 2);
    QVERIFY(qAbs(m_bridge->getReferenceScale() - 1.54) < 1e-9);
    QCOMPARE(up.count(), 0);
}

void TestChartWebKit::zoomOutStepsUp()
{
    QSignalSpy up(m_bridge, &ChartWebKit::scrollUpSignal);
    m_bridge->callbackScrollEvent("1.0");
    m_bridge->callbackScrollEvent("0.9");
    QCOMPARE(up.count(), 1);
    // Zooming out mirrors zooming in: the new scale is divided by 1.1, giving about 0.818.
    QVERIFY(qAbs(m_bridge->getReferenceScale() - 0.9 / 1.1) < 1e-9);
}

void TestChartWebKit::unreadableZoomIsIgnored()
{
    QSignalSpy down(m_bridge, &ChartWebKit::scrollDownSignal);
    QSignalSpy up(m_bridge, &ChartWebKit::scrollUpSignal);
    // NaN and Infinity are the texts JavaScript produces for such numbers. 0 and -2 do read as
    // numbers but can't serve as a scale, so they too must leave the reference alone.
    for (const char *scale : {"abc", "", "NaN", "Infinity", "0", "-2"})
        m_bridge->callbackScrollEvent(scale);
    QCOMPARE(down.count() + up.count(), 0);
    QCOMPARE(m_bridge->getReferenceScale(), 1.0);
}

void TestChartWebKit::dragDeltas_data()
{
    QTest::addColumn<QString>("delta");
    QTest::addColumn<int>("down");
    QTest::addColumn<int>("up");
    // In the expected columns -1 means that the signal was not emitted; a delta of 0 emits
    // neither.
    QTest::newRow("zero") << "0" << -1 << -1;
    QTest::newRow("down 2") << "2" << 2 << -1;
    // The sign picks the signal and the distance is sent as a positive number.
    QTest::newRow("up 3") << "-3" << -1 << 3;
    QTest::newRow("unreadable") << "x" << -1 << -1;
    // Its positive counterpart, 2147483648, doesn't fit in an int, so the negation would overflow;
    // no signal is expected.
    QTest::newRow("smallest int") << "-2147483648" << -1 << -1;
}

void TestChartWebKit::dragDeltas()
{
    QFETCH(QString, delta);
    QFETCH(int, down);
    QFETCH(int, up);
    QSignalSpy downSpy(m_bridge, &ChartWebKit::dragScrollDownSignal);
    QSignalSpy upSpy(m_bridge, &ChartWebKit::dragScrollUpSignal);
    m_bridge->callbackDragScroll(delta);
    // Tests for emptiness first, because first() on an empty list is not allowed.
    QCOMPARE(downSpy.isEmpty() ? -1 : downSpy.first().first().toInt(), down);
    QCOMPARE(upSpy.isEmpty() ? -1 : upSpy.first().first().toInt(), up);
}

void TestChartWebKit::callbacksBecomeSignals()
{
    // The signal is overloaded, so the address needs QOverload: the form without arguments asks
    // for the dialog, the QString form carries an answer.
    QSignalSpy dialog(m_bridge, QOverload<>::of(&ChartWebKit::correctAnswerSignal));
    QSignalSpy answer(m_bridge, QOverload<QString>::of(&ChartWebKit::correctAnswerSignal));
    QSignalSpy clear(m_bridge, &ChartWebKit::clearAnswersSignal);
    QSignalSpy compare(m_bridge, &ChartWebKit::compareClickedSignal);
    QSignalSpy vertical(m_bridge, &ChartWebKit::verticalChartSignal);
    QSignalSpy horizontal(m_bridge, &ChartWebKit::horizontalChartSignal);
    QSignalSpy histogram(m_bridge, &ChartWebKit::histogramChartSignal);
    QSignalSpy stop(m_bridge, &ChartWebKit::dragStopScrollSignal);
    // Called with arguments it emits the QString form, without them the other one. A count of 1 on
    // both spies shows that neither call emits both.
    m_bridge->callbackCorrectAnswer("B", "0");
    m_bridge->callbackCorrectAnswer();
    m_bridge->callbackClearAnswers();
    m_bridge->callbackCompare();
    m_bridge->callbackVertical();
    m_bridge->callbackHorizontal();
    m_bridge->callbackHistogram();
    m_bridge->callbackStopDragScroll();
    QCOMPARE(answer.count(), 1);
    QCOMPARE(answer.first().first().toString(), QStringLiteral("B"));
    QCOMPARE(dialog.count(), 1);
    for (QSignalSpy *spy : {&clear, &compare, &vertical, &horizontal, &histogram, &stop})
        QCOMPARE(spy->count(), 1);
}

void TestChartWebKit::precisionTexts_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("precision");
    QTest::newRow("number") << "5" << 5;
    // Unlike an unreadable zoom, an unreadable precision still emits, with 0.
    QTest::newRow("not a number") << "five" << 0;
}

void TestChartWebKit::precisionTexts()
{
    QFETCH(QString, text);
    QFETCH(int, precision);
    QSignalSpy spy(m_bridge, &ChartWebKit::precisionClickedSignal);
    m_bridge->callbackPrecision(text);
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.first().first().toInt(), precision);
}

// The bridge is a widget and needs the full application object, not the core one.
QTEST_MAIN(TestChartWebKit)
#include "tst_chartwebkit.moc"
