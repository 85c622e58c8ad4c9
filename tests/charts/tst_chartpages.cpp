/*
 * Runs the chart pages in a real web view and checks both directions of the bridge. A test calls
 * load() to switch to a chart page, sends data and marks through ChartWebKit, and reads the result
 * with js() or a helper built on it; click() dispatches events whose callbacks come back as
 * signals. Drawing takes time, so lengths and colours are polled with QTRY_COMPARE. cleanup()
 * fails a test whose page has collected script errors, which depends on the hook that load()
 * installs.
 */
#include "chartfixture.h"
#include "charts/chartscript.h"
#include "charts/chartwebkit.h"
#include "session/histogramdata.h"
#include "charts/webkitchartview.h"
#include "session/totalanswers.h"
#include "support/sanitizerbuild.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTranslator>
#include <QWebFrame>
#include <QtTest>

// The chart pages in QtWebKit: what they draw is read back from the DOM once
// the transitions have ended; what they send back arrives as the bridge's signals.
class TestChartPages : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void placeholderLoadsWithoutChartFunctions();
    void multipleChoiceBarsMatchTheTally();
    void correctAnswerRecoloursAndChecksTheMenu();
    void answerWithQuotesAndBackslashRoundTrips();
    void scrollHandleFollowsTheIndex();
    void longestKeySetsTheLabelWidthOnce();
    void colourOffGreysTheBars();
    void histogramBinsMatchTheHistogram();
    void emptyHistogramDrawsAnEmptyChart();
    void lastTickBelongsToTheLastBin();
    void tickLabelsDoNotRunIntoEachOther();
    void pageSpeaksTheInterfaceLanguage();
    void menuEntriesCallBack();
    void precisionEntryEmptiesTheMarks();

private:
    void load(IVoteConstants::VoteMode mode, bool notHistogram = true);
    QVariant js(const QString &script);
    QJsonArray jsArray(const QString &script);
    void click(const QString &selector);
    QString bars();
    QString fills(const QString &selector);
    QString colours(const QString &names);

    ChartWebKit *m_bridge = nullptr;
    // Belongs to the bridge it was handed to and is borrowed here. Null tells cleanup() to skip
    // the error check.
    WebKitChartView *m_view = nullptr;
};

// The application speaks English with the English locale's numbers, on a
// German desktop too.
void TestChartPages::initTestCase()
{
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
}

void TestChartPages::init()
{
    // The English interface, as the language choice sets it.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    m_bridge = new ChartWebKit(nullptr, new WebKitChartView);
    // A fixed size keeps the pixel values that the tests compare repeatable.
    m_bridge->resize(430, 330);
    // The cast holds because the view given to the bridge above was created as a WebKitChartView.
    m_view = static_cast<WebKitChartView *>(m_bridge->view());
    // The placeholder may finish loading before a spy could be set up.
    QTRY_VERIFY_WITH_TIMEOUT(js("document.readyState === 'complete' && typeof jQuery === 'function'").toBool(),
                             10000 * sanitizerSlowdown());
}

void TestChartPages::cleanup()
{
    // Read before the bridge is deleted, since the page and its error list go with it.
    if (m_view) {
        // Script errors, in calls or in transitions, end up here.
        QCOMPARE(js("window.testErrors ? testErrors.join('|') : ''").toString(), QString());
    }
    delete m_bridge;
    m_bridge = nullptr;
    m_view = nullptr;
}

void TestChartPages::load(IVoteConstants::VoteMode mode, bool notHistogram)
{
    // Listens before the reset starts the load, so that the signal cannot slip past.
    QSignalSpy ready(m_bridge, &ChartWebKit::readySignal);
    m_bridge->resetChart(mode, notHistogram);
    QVERIFY(ready.wait(10000 * sanitizerSlowdown()));
    // A loaded page has a new window object, so the hook is set after each load, and before init()
    // so that errors raised there are collected too.
    js("window.testErrors = []; window.onerror = function (m) { testErrors.push(String(m)); };");
    m_bridge->init();
}

// Returns the value of the script's last expression. Scripts run in the page's main frame and can
// therefore reach its own variables, such as paddingLeft or answers.
QVariant TestChartPages::js(const QString &script)
{
    return m_view->page()->mainFrame()->evaluateJavaScript(script);
}

QJsonArray TestChartPages::jsArray(const QString &script)
{
    return QJsonDocument::fromJson(js("JSON.stringify(" + script + ")").toString().toUtf8()).array();
}

// A real mouse click as the page sees it.
void TestChartPages::click(const QString &selector)
{
    // Works on the first match alone. The selector is turned into a script literal, so quotes in
    // it cannot end the string early. dispatchEvent() runs the handlers before it returns, which
    // lets the tests read their spies straight away.
    js(QStringLiteral("(function () { var n = $(%1)[0]; var e = document.createEvent('MouseEvents');"
                      "e.initMouseEvent('click', true, true, window, 1, 0, 0, 0, 0, false, false, false, false, 0,"
                      " null); n.dispatchEvent(e); })()")
           .arg(ChartScript::stringLiteral(selector)));
}

// Key, value, drawn length and fill of every bar, once its transition is over.
QString TestChartPages::bars()
{
    // Key and value come from the datum d3 bound to the element, the lengths from its attributes;
    // a missing attribute counts as 0. The [0] unwraps the selection's single group into an array
    // of elements. During a transition this gives intermediate values, so callers poll it.
    return js("JSON.stringify(d3.selectAll('rect.bar')[0].map(function (n) {"
              " return [n.__data__.key, n.__data__.value, +(n.getAttribute('height') || 0),"
              " +(n.getAttribute('width') || 0), d3.rgb(n.getAttribute('fill')).toString()]; }))")
        .toString();
}

// Colours as the page holds them after a transition (d3 ends on "#rrggbb");
// names are given separated by "|".
QString TestChartPages::fills(const QString &selector)
{
    return js(QStringLiteral("d3.selectAll(%1)[0].map(function (n) { return d3.rgb(n.getAttribute('fill')).toString(); })"
                             ".join()")
                  .arg(ChartScript::stringLiteral(selector)))
        .toString();
}

// Sends the expected colours through the same d3.rgb() as the drawn ones, so that limegreen and
// #32cd32 compare equal. The separator is "|" because a colour such as rgb(23, 151, 221) contains
// commas.
QString TestChartPages::colours(const QString &names)
{
    return js(QStringLiteral("%1.split('|').map(function (c) { return d3.rgb(c).toString(); }).join()")
                  .arg(ChartScript::stringLiteral(names)))
        .toString();
}

void TestChartPages::placeholderLoadsWithoutChartFunctions()
{
    QCOMPARE(m_view->url(), QUrl("qrc:/html/barchartEmpty.html"));
    // Without this function on the page, the update sent below has nothing to call and must simply
    // have no effect.
    QCOMPARE(js("typeof updateData").toString(), QStringLiteral("undefined"));
    QCOMPARE(js("$('#menu > li > a').map(function () { return $(this).text(); }).get().join(',')").toString(),
             QStringLiteral("Answer,Compare,Characters,Type"));
    m_bridge->updateValues({{"A", 1}}, 1, 0, 1, 1); // ignored by the page
    m_view = nullptr; // the placeholder has no error hook
}

void TestChartPages::multipleChoiceBarsMatchTheTally()
{
    ChartFixture fixture;
    IVoteSession *poll = fixture.startPoll(IVoteConstants::MultipleChoice);
    const QStringList answers{"A", "B", "B", "C", "B", "E", "A", "B"};
    // Eight different remotes, so no vote replaces another: A 2, B 4, C 1, D 0, E 1.
    for (int i = 0; i < answers.size(); ++i)
        ChartFixture::vote(poll, QStringLiteral("0000000%1").arg(i), answers.at(i));
    TotalAnswers *tally = poll->ptrTotalAnswers();
    QCOMPARE(tally->getTotalNumberOfVotes(), 8);

    load(IVoteConstants::MultipleChoice);
    m_bridge->setColor(true);
    // The arguments after the values are the total of votes, the first row, the number of answers
    // and the longest key's length. A's bar, for example, is 2 / 8 * 270 = 67.5, drawn as 68.
    m_bridge->updateValues(tally->getVisualizedDataSource(), unsigned(tally->getVisualizedTotalVotes()), 0, 5, 1);
    // Heights are value / total of the 270 px chart height, rounded.
    QTRY_COMPARE(bars(), QStringLiteral("[[\"A\",2,68,66,\"#1797dd\"],[\"B\",4,135,66,\"#c53568\"],"
                                        "[\"C\",1,34,66,\"#eeee00\"],[\"D\",0,0,66,\"#8447d6\"],"
                                        "[\"E\",1,34,66,\"#e98d00\"]]"));
    QCOMPARE(fills("rect.bar"), colours("rgb(23, 151, 221)|rgb(197, 53, 104)|rgb(238, 238, 0)|"
                                        "rgb(132, 71, 214)|rgb(233, 141, 0)"));
    // Rounded one by one: 1 of 8 is 12.5 and shows as 13%, so the labels add up to 101.
    QCOMPARE(js("$('text.perc').map(function () { return this.textContent; }).get().join(',')").toString(),
             QStringLiteral("25%,50%,13%,0%,13%"));
    QCOMPARE(js("$('text.votes').map(function () { return this.textContent; }).get().join(',')").toString(),
             QStringLiteral("(2),(4),(1),(0),(1)"));
}

void TestChartPages::correctAnswerRecoloursAndChecksTheMenu()
{
    load(IVoteConstants::MultipleChoice);
    m_bridge->setColor(true);
    m_bridge->updateValues({{"A", 1}, {"B", 1}, {"C", 0}, {"D", 0}, {"E", 0}}, 2, 0, 5, 1);
    m_bridge->loadCorrectAnswers({"A"});
    QCOMPARE(js("$('#Answer li.checkmark').map(function () { return this.id; }).get().join()").toString(),
             QStringLiteral("A"));
    // The change from A to B takes two calls, one to unset and one to set; the menu's check mark
    // has to move with them.
    m_bridge->unsetCorrectBin("A");
    m_bridge->setCorrectBin("B");
    // Once an answer is marked, the others turn dark red and lose their own colours.
    QTRY_COMPARE(fills("rect.bar"), colours("darkred|limegreen|darkred|darkred|darkred"));
    QCOMPARE(js("$('#Answer li.checkmark').map(function () { return this.id; }).get().join()").toString(),
             QStringLiteral("B"));
    QTRY_COMPARE(fills("text.xAxis"), colours("black|limegreen|black|black|black"));
    // With the last mark gone, no entry in the menu may stay checked.
    m_bridge->unsetCorrectBin("B");
    QCOMPARE(js("$('#Answer li.checkmark').length").toInt(), 0);
}

void TestChartPages::answerWithQuotesAndBackslashRoundTrips()
{
    const QString answer = QStringLiteral("say \"hi\" C:\\t");
    load(IVoteConstants::ShortAnswer);
    // The signal has two overloads. This one names the clicked answer; the one without an argument
    // is spied on in menuEntriesCallBack().
    QSignalSpy clicked(m_bridge, QOverload<QString>::of(&ChartWebKit::correctAnswerSignal));
    QSignalSpy compare(m_bridge, &ChartWebKit::compareClickedSignal);
    // The second key would end a string and call callbackCompare() if it were put into the script
    // unescaped.
    m_bridge->updateValues({{answer, 2}, {"\");callback.callbackCompare();(\"", 1}}, 3, 0, 2, answer.size());
    QTRY_COMPARE(js("$('text.xAxis').length").toInt(), 2);
    // The answer was passed first but is the second label on the page, which is why the click
    // below uses eq(1).
    QCOMPARE(js("$('text.xAxis')[1].textContent").toString(), answer);
    click("text.xAxis:eq(1)");
    QCOMPARE(clicked.count(), 1);
    QCOMPARE(clicked.first().first().toString(), answer);
    QCOMPARE(compare.count(), 0); // the other key was drawn, never run
    m_bridge->setCorrectBin(answer);
    QTRY_COMPARE(fills("rect.bar"), colours("darkred|limegreen"));
}

void TestChartPages::scrollHandleFollowsTheIndex()
{
    load(IVoteConstants::Numeric);
    // Five rows starting at row 3 of 9. The handle's top is 3 / 9 * 280 = 93.3 and its height 5 /
    // 9 * 280 = 155.6, rounded to 93 and 156 below.
    m_bridge->updateValues({{"3", 1}, {"4", 1}, {"5", 1}, {"6", 1}, {"7", 1}}, 9, 3, 9, 1);
    QCOMPARE(js("+d3.select('.scrollHandle').attr('width')").toInt(), 8);
    // Rows 3 to 8 of 9 over the 280 px track.
    QCOMPARE(js("Math.round(+d3.select('.scrollHandle').attr('y'))").toInt(), 93);
    QCOMPARE(js("Math.round(+d3.select('.scrollHandle').attr('height'))").toInt(), 156);
    // Five answers fit on the chart at once, so there is nothing to scroll and the handle shrinks
    // to width 0.
    m_bridge->updateValues({{"1", 1}}, 1, 0, 5, 1);
    QCOMPARE(js("+d3.select('.scrollHandle').attr('width')").toInt(), 0);
}

void TestChartPages::longestKeySetsTheLabelWidthOnce()
{
    load(IVoteConstants::ShortAnswer);
    // The room for the labels is 11 px per character of the longest key: 66 for six characters, 33
    // for three.
    m_bridge->updateValues({{"abcdef", 1}}, 1, 0, 1, 6);
    QCOMPARE(js("paddingLeft").toInt(), 66);
    // Tags the present drawing. The tag survives an update in place but is lost when the chart is
    // built anew, so it tells the two apart.
    js("d3.select('#chart svg').attr('data-mark', 'first')");
    m_bridge->updateValues({{"abcdef", 2}}, 2, 0, 1, 6);
    QCOMPARE(js("d3.select('#chart svg').attr('data-mark')").toString(), QStringLiteral("first"));
    // A shorter longest key changes the label width, which does need a new drawing.
    m_bridge->updateValues({{"abc", 2}}, 2, 0, 1, 3);
    QCOMPARE(js("paddingLeft").toInt(), 33);
    QVERIFY(js("d3.select('#chart svg').attr('data-mark')").isNull());
}

void TestChartPages::colourOffGreysTheBars()
{
    load(IVoteConstants::Numeric);
    m_bridge->setColor(false);
    // The mark arrives before there are any bars, so the first drawing has to take it into
    // account.
    m_bridge->loadCorrectAnswers({"7"});
    m_bridge->updateValues({{"6", 1}, {"7", 3}}, 4, 0, 2, 1);
    // With colour off, shade alone separates the marked answer from the other one, in the bars as
    // in the labels.
    QTRY_COMPARE(fills("rect.bar"), colours("lightgrey|grey"));
    QTRY_COMPARE(fills("text.xAxis"), colours("grey|black"));
}

void TestChartPages::histogramBinsMatchTheHistogram()
{
    ChartFixture fixture;
    // Set before the poll opens, so that its tally is built for a histogram.
    fixture.settings->setChartType(false);
    IVoteSession *poll = fixture.startPoll(IVoteConstants::Numeric);
    QVERIFY(!poll->isChartTypeNotHisto());
    ChartFixture::vote(poll, "00000001", "1");
    ChartFixture::vote(poll, "00000002", "2");
    ChartFixture::vote(poll, "00000003", "3");
    TotalAnswers *tally = poll->ptrTotalAnswers();

    load(IVoteConstants::Numeric, false);
    m_bridge->setColor(true);
    // Five bins over 1 to 3 are (3 - 1) / 5 = 0.4 wide and are named by their lower edges. The
    // answer 2 falls into the bin from 1.8, and the maximum 3 into the last one, from 2.6.
    m_bridge->updateHistogramData(tally->refHistogramData()->getHistogramDataJSON(),
                                  unsigned(tally->getVisualizedTotalVotes()));
    // One bin in three of the 270 px height per answer; bins 76 px wide.
    QTRY_COMPARE(bars(), QStringLiteral("[[\"1\",1,90,76,\"#4169e1\"],[\"1.4\",0,0,76,\"#4169e1\"],"
                                        "[\"1.8\",1,90,76,\"#4169e1\"],[\"2.2\",0,0,76,\"#4169e1\"],"
                                        "[\"2.6\",1,90,76,\"#4169e1\"]]"));
    QCOMPARE(colours("royalblue"), QStringLiteral("#4169e1"));
    // Five bins have six edges, so there is one tick more than there are bars.
    QCOMPARE(js("$('.tickAxis text').map(function () { return this.textContent; }).get().join()").toString(),
             QStringLiteral("1,1.4,1.8,2.2,2.6,3"));
    QCOMPARE(js("d3.select('.stats').style('display')").toString(), QStringLiteral("inline"));
    // The deviation divides by n - 1: the squares 1 + 0 + 1 over 2 give 1.
    QCOMPARE(js("$('.stats .mean').text() + '|' + $('.stats .stdev').text()").toString(),
             QStringLiteral("Mean = 2|Std dev = 1"));
    m_bridge->setCorrectBin("1.8");
    // A bin's colour goes to the tick at its lower edge, here the third; the tick at 3 begins no
    // bin and stays black.
    QTRY_COMPARE(fills("rect.bar"), colours("darkred|darkred|limegreen|darkred|darkred"));
    QTRY_COMPARE(fills(".tickAxis text"), colours("black|black|limegreen|black|black|black"));
}

void TestChartPages::emptyHistogramDrawsAnEmptyChart()
{
    ChartFixture fixture;
    fixture.settings->setChartType(false);
    fixture.settings->setShowMeanAndStd(false);
    IVoteSession *poll = fixture.startPoll(IVoteConstants::Numeric);
    TotalAnswers *tally = poll->ptrTotalAnswers();
    load(IVoteConstants::Numeric, false);
    // Sent without a single vote: the page must accept the object and remember it, yet draw
    // neither bars nor bin ticks.
    m_bridge->updateHistogramData(tally->refHistogramData()->getHistogramDataJSON(), 0);
    QCOMPARE(js("typeof lastHisto === 'object' && lastHisto !== null").toBool(), true);
    QCOMPARE(js("$('rect.bar').length + $('.tickAxis .tick').length").toInt(), 0);
    // Hidden because the fixture's mean and deviation setting was switched off above.
    QCOMPARE(js("d3.select('.stats').style('display')").toString(), QStringLiteral("none"));
    // The vertical axis does not depend on answers and keeps its ticks.
    QCOMPARE(js("$('.yAxis .tick').length").toInt(), 6);
}

void TestChartPages::lastTickBelongsToTheLastBin()
{
    load(IVoteConstants::Numeric, false);
    QSignalSpy clicked(m_bridge, QOverload<QString>::of(&ChartWebKit::correctAnswerSignal));
    // Written by hand to have two bins and three edges, which leaves the tick "3" without a bin of
    // its own.
    m_bridge->updateHistogramData(
        "{mean: \"2\",median: 3,stdev: \"1\",binNum: 2,numInHisto: 2,totalVotesRegistered: 2,totalVotes: 2,"
        "min: 1,max: 3,showStat: 0,binTicks: [\"1\",\"2\",\"3\"],histoValues: [1,1],"
        "chartData: [{key:\"1\", value:1},{key:\"2\", value:1}]}",
        2);
    // The upper edge answers with the key of the bin that ends there, "2"; the first tick answers
    // with its own, "1".
    click(".tickAxis .tick:eq(2)");
    click(".tickAxis .tick:eq(0)");
    QCOMPARE(clicked.count(), 2);
    QCOMPARE(clicked.at(0).first().toString(), QStringLiteral("2"));
    QCOMPARE(clicked.at(1).first().toString(), QStringLiteral("1"));
}

// Six significant digits made neighbouring labels overlap; what is drawn is
// shortened, what a click answers is the bin's full key.
void TestChartPages::tickLabelsDoNotRunIntoEachOther()
{
    load(IVoteConstants::Numeric, false);
    QSignalSpy clicked(m_bridge, QOverload<QString>::of(&ChartWebKit::correctAnswerSignal));
    // Six bins of about 0.64 between 7.99349 and 11.8315, which gives seven edges with long
    // labels.
    m_bridge->updateHistogramData(
        "{mean: \"9.96\",median: 9.9,stdev: \"0.48\",binNum: 6,numInHisto: 14,totalVotesRegistered: 14,"
        "totalVotes: 14,min: 7.99349,max: 11.8315,showStat: 1,"
        "binTicks: [\"7.99349\",\"8.63316\",\"9.27284\",\"9.91251\",\"10.5522\",\"11.1919\",\"11.8315\"],"
        "histoValues: [0,1,6,5,2,0],chartData: [{key:\"7.99349\", value:0},{key:\"8.63316\", value:1},"
        "{key:\"9.27284\", value:6},{key:\"9.91251\", value:5},{key:\"10.5522\", value:2},"
        "{key:\"11.1919\", value:0}]}",
        14);
    // One decimal is enough here to tell the edges apart: 7.99349 is drawn as 8.0 and 10.5522 as
    // 10.6.
    QCOMPARE(js("$('.tickAxis .tick text').map(function () { return $(this).text(); }).get().join(' ')").toString(),
             QStringLiteral("8.0 8.6 9.3 9.9 10.6 11.2 11.8"));
    // Gives the index of the first label that touches or overlaps the one to its left. The loop
    // starts at 1, so 0 can only mean that there was none.
    QCOMPARE(js("(function () { var boxes = $('.tickAxis .tick text').map(function () {"
                "  return this.getBoundingClientRect(); }).get();"
                " for (var i = 1; i < boxes.length; ++i) if (boxes[i].left <= boxes[i - 1].right) return i;"
                " return 0; })()")
                 .toInt(),
             0);
    // The label reads 8.6, but the click has to report the key that the bin is known by.
    click(".tickAxis .tick:eq(1)");
    QCOMPARE(clicked.count(), 1);
    QCOMPARE(clicked.at(0).first().toString(), QStringLiteral("8.63316"));
}

// The page is written in English; the application gives it its words and
// decimal separator in the interface language when it has loaded.
void TestChartPages::pageSpeaksTheInterfaceLanguage()
{
    // Registers the translations explicitly; resources linked in from a static library are
    // otherwise not initialised.
    Q_INIT_RESOURCE(translations);
    QTranslator portuguese;
    QVERIFY(portuguese.load(QStringLiteral("TallyvoxLite_pt_BR"), QStringLiteral(":/translations/")));
    QCoreApplication::installTranslator(&portuguese);
    // A default-constructed locale is a copy of the current default, kept here for the way back.
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    // Runs even when a failed comparison returns early, so later tests do not inherit the
    // language. Being declared after the translator, it also runs before that is destroyed.
    const auto restore = qScopeGuard([&] {
        QCoreApplication::removeTranslator(&portuguese);
        QLocale::setDefault(before);
    });
    // Loads the page after the language has been switched, since the page gets its words at the
    // end of the load.
    load(IVoteConstants::Numeric, false);
    m_bridge->updateHistogramData(
        "{mean: \"9.96\",median: 9.9,stdev: \"0.48\",binNum: 2,numInHisto: 3,totalVotesRegistered: 3,"
        "totalVotes: 3,min: 9.5,max: 10.5,showStat: 1,binTicks: [\"9.5\",\"10\",\"10.5\"],histoValues: [1,2],"
        "chartData: [{key:\"9.5\", value:1},{key:\"10\", value:2}]}",
        3);
    QCOMPARE(js("$('#menu a').map(function () { return $(this).text(); }).get().join('|')").toString(),
             QStringLiteral("Resposta|Comparar|Número de intervalos|3|4|5|6|7|8|9|10|Tipo|Histograma|"
                            "Gráfico de barras - horizontal"));
    // The object holds "9.96" with a point; the comma is put in for display.
    QCOMPARE(js("$('.stats .mean').text() + '|' + $('.stats .stdev').text()").toString(),
             QStringLiteral("Média = 9,96|Desvio padrão = 0,48"));
    QCOMPARE(js("$('.tickAxis .tick text').map(function () { return $(this).text(); }).get().join(' ')").toString(),
             QStringLiteral("9,5 10 10,5"));
    // The menu still answers by its ids, and a bin's key keeps its point.
    QSignalSpy clicked(m_bridge, QOverload<QString>::of(&ChartWebKit::correctAnswerSignal));
    click(".tickAxis .tick:eq(0)");
    QCOMPARE(clicked.count(), 1);
    QCOMPARE(clicked.at(0).first().toString(), QStringLiteral("9.5"));
}

void TestChartPages::menuEntriesCallBack()
{
    load(IVoteConstants::MultipleChoice);
    QSignalSpy compare(m_bridge, &ChartWebKit::compareClickedSignal);
    QSignalSpy answer(m_bridge, QOverload<QString>::of(&ChartWebKit::correctAnswerSignal));
    QSignalSpy clear(m_bridge, &ChartWebKit::clearAnswersSignal);
    QSignalSpy horizontal(m_bridge, &ChartWebKit::horizontalChartSignal);
    click("#Compare > a");
    // Opens the submenu, whose entries are clicked next.
    click("#Answer > a");
    QVERIFY(js("$('#Answer > ul').is(':visible')").toBool());
    click("#Answer li#B > a");
    // None is no answer of its own: it must come back as a request to clear, and the answer spy
    // stays at one.
    click("#Answer li#None > a");
    click("#Type li#Horizontal > a");
    click("#Characters > a"); // disabled: nothing
    QCOMPARE(compare.count(), 1);
    QCOMPARE(answer.count(), 1);
    QCOMPARE(answer.first().first().toString(), QStringLiteral("B"));
    QCOMPARE(clear.count(), 1);
    QCOMPARE(horizontal.count(), 1);
    QCOMPARE(js("$('#Type li.checkmark').attr('id')").toString(), QStringLiteral("Horizontal"));

    // The same bridge moves on to another page, so the spies set up above stay connected.
    load(IVoteConstants::Numeric);
    // On the numeric page the Answer entry reports no letter but emits the overload without an
    // argument.
    QSignalSpy dialog(m_bridge, QOverload<>::of(&ChartWebKit::correctAnswerSignal));
    QSignalSpy histogram(m_bridge, &ChartWebKit::histogramChartSignal);
    click("#Answer > a");
    click("#Type li#Histogram > a");
    QCOMPARE(dialog.count(), 1);
    QCOMPARE(histogram.count(), 1);
}

void TestChartPages::precisionEntryEmptiesTheMarks()
{
    load(IVoteConstants::Numeric);
    QSignalSpy precision(m_bridge, &ChartWebKit::precisionClickedSignal);
    // Gives the page a mark to lose; without it the last check would hold from the start.
    m_bridge->loadCorrectAnswers({"7"});
    m_bridge->loadPrecision(3);
    QCOMPARE(js("$('#Characters li.checkmark').attr('id')").toString(), QStringLiteral("3"));
    // The entry's id is the number of digits, and it has to arrive in the signal as 5.
    click("#Characters li#5 > a");
    QCOMPARE(precision.count(), 1);
    QCOMPARE(precision.first().first().toInt(), 5);
    // The page has emptied its list by itself: no call to unset the answer was sent.
    QVERIFY(js("answers.isEmpty()").toBool());
}

// Starts a QApplication, which the web view needs as a widget, and runs the private slots in the
// order of their declaration.
QTEST_MAIN(TestChartPages)
#include "tst_chartpages.moc"
