/*
 * Checks the text that ChartScript builds for the chart pages: JavaScript calls, string literals
 * and page URLs, plus its reading of integers out of text. The functions are called statically and
 * compared with exact strings, so a change in spacing or quoting fails here. The literal tests
 * come first because the later expectations rest on them: keys, answers and bins travel inside
 * such literals. No page or view takes part.
 */
#include "charts/chartscript.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QtTest>

// Qt Test runs the private slots in declaration order and pairs a slot with the one of the same
// name plus _data, running it once per row. Renaming one of a pair breaks the link.
class TestChartScript : public QObject
{
    Q_OBJECT
private slots:
    void stringLiteral_data();
    void stringLiteral();
    void literalDecodesToTheSameText_data();
    void literalDecodesToTheSameText();
    void updateValuesMatchesThePageContract();
    void updateValuesOfAnEmptyMap();
    void hostileKeysStayInsideTheirLiteral();
    void histogramObjectIsPassedUnchanged();
    void pagePerVoteMode_data();
    void pagePerVoteMode();
    void readInt_data();
    void readInt();
};

void TestChartScript::stringLiteral_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("literal");
    QTest::newRow("plain") << "B" << "\"B\"";
    QTest::newRow("empty") << "" << "\"\"";
    QTest::newRow("quote") << "a\"b" << "\"a\\\"b\"";
    QTest::newRow("backslash") << "a\\b" << "\"a\\\\b\"";
    QTest::newRow("line break") << "a\nb\r" << "\"a\\nb\\r\"";
    QTest::newRow("tab") << "\t" << "\"\\t\"";
    // Below U+0020 there is no short escape for this character, so the four-digit form is
    // expected, unlike the \n, \r and \t above.
    QTest::newRow("control") << QString(QChar(0x01)) << "\"\\u0001\"";
    // U+2028 counts as a line end in older JavaScript, where it would cut a bare literal in two.
    QTest::newRow("line separator") << QString(QChar(0x2028)) << "\"\\u2028\"";
    QTest::newRow("accent") << QString::fromUtf8("é") << "\"\\u00e9\"";
    QTest::newRow("script end") << "</script>" << "\"</script>\"";
}

void TestChartScript::stringLiteral()
{
    QFETCH(QString, text);
    QFETCH(QString, literal);
    QCOMPARE(ChartScript::stringLiteral(text), literal);
}

void TestChartScript::literalDecodesToTheSameText_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("quotes and backslash") << QStringLiteral("He said \"no\" \\o/");
    QTest::newRow("injection") << QStringLiteral("\"); callback.callbackCompare(); (\"");
    QTest::newRow("unicode") << QString::fromUtf8("π ≈ 3.14 – 日本 😀");
    // The space before b ends the hex escape; without it the compiler would read \x7fb as one
    // number.
    QTest::newRow("controls") << QString::fromUtf8("a\x01\x1f\x7f b");
}

// A JSON parser reads the literal back to the text, character for character.
void TestChartScript::literalDecodesToTheSameText()
{
    QFETCH(QString, text);
    // The brackets make the literal an array element, since the parser expects an array or object
    // at the top level.
    const QString json = QLatin1Char('[') + ChartScript::stringLiteral(text) + QLatin1Char(']');
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(json.toUtf8(), &error);
    QCOMPARE(error.error, QJsonParseError::NoError);
    QCOMPARE(doc.array().at(0).toString(), text);
}

void TestChartScript::updateValuesMatchesThePageContract()
{
    // QMap iterates in key order, so A comes before B however the map is filled. B stays in the
    // data although its count is 0.
    const QMap<QString, int> values{{"A", 2}, {"B", 0}};
    // The total and the last argument are written as bare numbers, the two index values as quoted
    // strings.
    QCOMPARE(ChartScript::updateValues(values, 2, 0, 2, 1),
             (QStringList{"updateTotalVotes(2)", "updateCurrentIndex(\"0\", \"2\")",
                          "updateData([{key: \"A\", value: 2},{key: \"B\", value: 0}],1)"}));
    QCOMPARE(ChartScript::setColor(true), QStringLiteral("setColor(1)"));
    QCOMPARE(ChartScript::setColor(false), QStringLiteral("setColor(0)"));
    QCOMPARE(ChartScript::loadPrecision(3), QStringLiteral("loadPrecision(\"3\")"));
    // Gives one script per answer, hence none for the empty list below.
    QCOMPARE(ChartScript::loadCorrectAnswers({"3", "7"}),
             (QStringList{"loadAnswer(\"3\")", "loadAnswer(\"7\")"}));
    QVERIFY(ChartScript::loadCorrectAnswers({}).isEmpty());
    QCOMPARE(ChartScript::setScrollDirection("F"), QStringLiteral("setScrollDirection(\"F\")"));
    QCOMPARE(ChartScript::reInitHorizontal(), (QStringList{"clear()", "initHorizontal()"}));
}

void TestChartScript::updateValuesOfAnEmptyMap()
{
    // The updateData call comes last in the list; with no keys its array is empty but still
    // present.
    QCOMPARE(ChartScript::updateValues({}, 0, 0, 0, 0).last(), QStringLiteral("updateData([],0)"));
}

void TestChartScript::hostileKeysStayInsideTheirLiteral()
{
    // Put in bare, this key would close the string, the object, the array and the call. With its
    // two quotes escaped it stays one string. The last argument is the length of the raw key, so
    // the added backslashes don't count.
    const QString key = QStringLiteral("x\"}]); callback.callbackCompare(); ([{\"");
    const QStringList scripts = ChartScript::updateValues({{key, 1}}, 1, 0, 1, key.size());
    QCOMPARE(scripts.last(),
             QStringLiteral("updateData([{key: \"x\\\"}]); callback.callbackCompare(); ([{\\\"\", value: 1}],")
                 + QString::number(key.size()) + QLatin1Char(')'));
    QCOMPARE(ChartScript::setBin(key), QStringLiteral("setBin(%1)").arg(ChartScript::stringLiteral(key)));
    // A trailing backslash left single would escape the closing quote, so the literal would not
    // end.
    QCOMPARE(ChartScript::unsetBin(QStringLiteral("a\\")), QStringLiteral("unsetBin(\"a\\\\\")"));
}

void TestChartScript::histogramObjectIsPassedUnchanged()
{
    // The argument is already JavaScript source, with unquoted property names, and goes in as an
    // expression; quoting it would hand the page a string.
    const QString object = QStringLiteral("{mean: \"2\",binTicks: []}");
    QCOMPARE(ChartScript::updateHistogramData(object, 3),
             (QStringList{"updateTotalVotes(3)",
                          "updateData({mean: \"2\",binTicks: []})"}));
}

void TestChartScript::pagePerVoteMode_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("notHistogram");
    QTest::addColumn<QString>("url");
    // For 103 the flag picks the page: true gives the bars, false the histogram. 107 gets the page
    // of 104 even with false. A mode without a page yields an empty URL.
    QTest::newRow("MC") << 102 << true << "qrc:/html/barchartMC.html";
    QTest::newRow("NU bars") << 103 << true << "qrc:/html/barchartNU.html";
    QTest::newRow("NU histogram") << 103 << false << "qrc:/html/histogram.html";
    QTest::newRow("AN") << 104 << true << "qrc:/html/barchartAN.html";
    QTest::newRow("LA") << 107 << false << "qrc:/html/barchartAN.html";
    QTest::newRow("unknown 105") << 105 << true << "";
}

void TestChartScript::pagePerVoteMode()
{
    QFETCH(int, mode);
    QFETCH(bool, notHistogram);
    QFETCH(QString, url);
    QCOMPARE(ChartScript::pageUrl(IVoteConstants::VoteMode(mode), notHistogram).toString(), url);
}

void TestChartScript::readInt_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("reads");
    QTest::addColumn<int>("value");
    QTest::newRow("positive") << "3" << true << 3;
    QTest::newRow("negative") << "-3" << true << -3;
    // A readable 0 and a failure both leave 0 in the value, so only the return value tells them
    // apart.
    QTest::newRow("zero") << "0" << true << 0;
    QTest::newRow("word") << "abc" << false << 0;
    QTest::newRow("NaN") << "NaN" << false << 0;
    QTest::newRow("Infinity") << "Infinity" << false << 0;
    QTest::newRow("empty") << "" << false << 0;
}

void TestChartScript::readInt()
{
    QFETCH(QString, text);
    QFETCH(bool, reads);
    QFETCH(int, value);
    // Starts at 0, the value the failing rows expect. With another start they would pass only if
    // readInt wrote 0 on failure.
    int read = 0;
    QCOMPARE(ChartScript::readInt(text, &read), reads);
    QCOMPARE(read, value);
}

// Strings and URLs need no GUI, so a core application is enough. The moc include below is needed
// because the Q_OBJECT class sits in a .cpp file.
QTEST_GUILESS_MAIN(TestChartScript)
#include "tst_chartscript.moc"
