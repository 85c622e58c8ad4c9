/*
 * Checks how HistogramData turns numeric answers into a range, bins, statistics and the object
 * text for the chart page. Each test loads records through fill, builds a histogram over the
 * shared record map, then reads back the histogram's figures and, in several tests, the bin index
 * or bin text it left in the records. The map is passed by pointer, so a later fill changes what
 * the next computation sees. Settings and folder are rebuilt around each test, so a changed
 * setting can't reach the next one.
 */
#include "session/histogramdata.h"
#include "session/richqclickeranswer.h"
#include "settings/tallyvoxsettings.h"
#include "support/tempworkingfolder.h"

#include <QDir>
#include <QtTest>

#include <cmath>
#include <limits>
#include <memory>

using Records = QMap<QString, RichQClickerAnswer *>;

class TestHistogramData : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void threeAnswersGiveThePageObject();
    void singleAnswerSpansTenPercent();
    void equalAnswersFallInTheMiddleBin();
    void spreadRuleUsesMedianAndSampleDeviation();
    void registeredOnlyCountsRegisteredAnswers();
    void equalBoundaryTextsShareOneEntry();
    void emptyHistogramIsWellFormed();
    void nobodyRegisteredIsWellFormed();
    void degenerateRanges_data();
    void degenerateRanges();
    void zeroBinsNeverDivideByZero_data();
    void zeroBinsNeverDivideByZero();
    void nonFiniteAnswersAreSkipped();
    void recomputesOnlyWhenMarked();
    void boundaryTexts_data();
    void boundaryTexts();

private:
    // Adds one answer per value, remote IDs in the given order.
    void fill(const QList<double> &values, const QList<bool> &registered = {});

    std::unique_ptr<TempWorkingFolder> m_folder;
    std::unique_ptr<TallyvoxSettings> m_settings;
    // Owns its records through raw pointers that cleanup deletes. Histograms hold the map's
    // address, so they must be gone by then; as locals of the test functions they are.
    Records m_records;
};

// QtTest calls this before each test function and each data row. The folder and its Resources
// directory come first, so both exist when the settings object is constructed.
void TestHistogramData::init()
{
    m_folder.reset(new TempWorkingFolder);
    QDir(m_folder->path()).mkpath("Resources");
    m_settings.reset(new TallyvoxSettings);
    m_settings->setShowMeanAndStd(true);
    m_settings->setLMSOnlyRegistered(false);
}

// Runs even after a failed check has ended the test early. Clearing the map after the deletes
// matters, because fill deletes whatever it still finds under an ID.
void TestHistogramData::cleanup()
{
    qDeleteAll(m_records);
    m_records.clear();
    m_settings.reset();
    m_folder.reset();
}

// Index 0 becomes "00000001"; the zero padding makes the map's text order match the numeric order.
// A flag missing from the second list counts as registered. Records of an earlier, longer fill
// stay in the map.
void TestHistogramData::fill(const QList<double> &values, const QList<bool> &registered)
{
    for (int i = 0; i < values.size(); ++i) {
        const QString id = QStringLiteral("%1").arg(i + 1, 8, 10, QLatin1Char('0'));
        auto *record = new RichQClickerAnswer(id, QString::number(values.at(i)), QString::number(values.at(i)), values.at(i));
        record->setProperty("Registered", registered.value(i, true) ? "1" : "0");
        // A new ID yields null, which delete ignores. The insert below only overwrites the
        // pointer, so the old record has to be freed here.
        delete m_records.value(id); // a second fill replaces the answer
        m_records.insert(id, record);
    }
}

// The range 1 to 3 in 5 bins gives a width of 0.4. The answer 2 lies 2.5 widths up and lands in
// bin 2, which starts at 1.8. The answer 3 sits on the top edge and belongs to bin 4, because the
// last interval alone is closed at its upper end.
void TestHistogramData::threeAnswersGiveThePageObject()
{
    fill({1, 2, 3});
    HistogramData histogram(&m_records, m_settings.get(), 5);
    QCOMPARE(histogram.getHistogramDataJSON(),
             QString("{mean: \"2\",median: 3,stdev: \"1\",binNum: 5,numInHisto: 3,totalVotesRegistered: 3,"
                     "totalVotes: 3,min: 1,max: 3,showStat: 1,binTicks: [\"1\",\"1.4\",\"1.8\",\"2.2\",\"2.6\",\"3\"],"
                     "histoValues: [1,0,1,0,1],chartData: [{key:\"1\", value:1},{key:\"1.4\", value:0},"
                     "{key:\"1.8\", value:1},{key:\"2.2\", value:0},{key:\"2.6\", value:1}]}"));
    QStringList intervals;
    QStringList keys{"stale"};
    // The old content of keys must be replaced, not extended. Keys are the lower edges, one per
    // bin.
    histogram.getIntervals(intervals, keys);
    QCOMPARE(intervals, (QStringList{"[1 ; 1.4[", "[1.4 ; 1.8[", "[1.8 ; 2.2[", "[2.2 ; 2.6[", "[2.6 ; 3]"}));
    QCOMPARE(keys, (QStringList{"1", "1.4", "1.8", "2.2", "2.6"}));
    QCOMPARE(m_records.value("00000002")->getUsedAnswer(), QString("1.8"));
    QCOMPARE(m_records.value("00000003")->getHistogramIndex(), 4);
    // The top edge "3" has an entry too, with count 0, so five bins give six entries.
    QCOMPARE(histogram.getVisualizedDataSource(),
             (QMap<QString, int>{{"1", 1}, {"1.4", 0}, {"1.8", 1}, {"2.2", 0}, {"2.6", 1}, {"3", 0}}));
}

// One answer alone gives a range of zero width, so a tenth of the value is added on each side: 10
// becomes 9 to 11.
void TestHistogramData::singleAnswerSpansTenPercent()
{
    fill({10});
    HistogramData histogram(&m_records, m_settings.get(), 4);
    QCOMPARE(histogram.getMinValue(), 9.0);
    QCOMPARE(histogram.getMaxValue(), 11.0);
    QCOMPARE(histogram.getMean(), 10.0);
    QCOMPARE(histogram.getMedian(), 10.0);
    // A sample deviation divides by n - 1, which would be 0 / 0 here, so one answer has to give
    // plain 0.
    QCOMPARE(histogram.getStdev(), 0.0);
    QCOMPARE(histogram.getVisualizedTotalVotes(), 1);
}

// The range 4.5 to 5.5 has bins 0.2 wide, so 5 lies 2.5 widths up, in bin 2.
void TestHistogramData::equalAnswersFallInTheMiddleBin()
{
    fill({5, 5, 5});
    HistogramData histogram(&m_records, m_settings.get(), 5);
    QCOMPARE(histogram.getMinValue(), 4.5);
    QCOMPARE(histogram.getMaxValue(), 5.5);
    for (RichQClickerAnswer *record : qAsConst(m_records))
        QCOMPARE(record->getHistogramIndex(), 2);
    QVERIFY(histogram.getHistogramDataJSON().contains("histoValues: [0,0,3,0,0]"));
}

// The mean is 26.5 and the squared deviations add up to 7205. Divided by n - 1 = 3 this gives a
// deviation of 49.007; dividing by 4 would give 42.44 and fail.
void TestHistogramData::spreadRuleUsesMedianAndSampleDeviation()
{
    fill({1, 2, 3, 100});
    HistogramData histogram(&m_records, m_settings.get(), 5);
    QCOMPARE(histogram.getMedian(), 3.0);
    QVERIFY(std::fabs(histogram.getStdev() - 49.007) < 0.001);
    // The lower edge is about -193.03, far below the smallest answer, so it comes from the median
    // and deviation and not from the data.
    QVERIFY(std::fabs(histogram.getMinValue() - (3 - 4 * histogram.getStdev())) < 1e-9);
    QCOMPARE(histogram.getVisualizedTotalVotes(), 4);
}

// Unregistered answers still count in the total of 4, but the mean uses 1 and 3 alone: 2, where
// all four would give 14.
void TestHistogramData::registeredOnlyCountsRegisteredAnswers()
{
    fill({1, 2, 3, 50}, {true, false, true, false});
    m_settings->setLMSOnlyRegistered(true);
    HistogramData histogram(&m_records, m_settings.get(), 5);
    QCOMPARE(histogram.getTotalVotes(), 4);
    QCOMPARE(histogram.getUsedCount(), 2);
    QCOMPARE(histogram.getVisualizedTotalVotes(), 2);
    QCOMPARE(histogram.getMean(), 2.0);
    // An answer left out of the bins has index -1 and keeps its own text instead of a bin's.
    QCOMPARE(m_records.value("00000004")->getHistogramIndex(), -1);
    QCOMPARE(m_records.value("00000004")->getUsedAnswer(), QString("50"));
}

// Edge texts have six significant digits, so edges this close all read "1E+06" and collide as map
// keys. Counts under one key must be added; overwriting would lose votes from the sum.
void TestHistogramData::equalBoundaryTextsShareOneEntry()
{
    fill({1000000.1, 1000000.3});
    HistogramData histogram(&m_records, m_settings.get(), 4);
    const QMap<QString, int> bins = histogram.getVisualizedDataSource();
    QVERIFY(bins.size() < 5);
    int sum = 0;
    for (int count : bins)
        sum += count;
    QCOMPARE(sum, 2);
}

void TestHistogramData::emptyHistogramIsWellFormed()
{
    HistogramData histogram(&m_records, m_settings.get(), 5);
    QCOMPARE(histogram.getTotalVotes(), 0);
    QCOMPARE(histogram.getVisualizedDataSource(), (QMap<QString, int>{}));
    QCOMPARE(histogram.getHistogramDataJSON(),
             QString("{mean: \"0\",median: 0,stdev: \"0\",binNum: 5,numInHisto: 0,totalVotesRegistered: 0,"
                     "totalVotes: 0,min: 0,max: 0,showStat: 1,binTicks: [],histoValues: [],chartData: []}"));
    QStringList intervals;
    QStringList keys{"kept"};
    // Without bins the caller's keys stay as they were, unlike the replacement made when there are
    // bins.
    histogram.getIntervals(intervals, keys);
    QVERIFY(intervals.isEmpty());
    QCOMPARE(keys, QStringList{"kept"});
}

// Votes exist but none is usable, so the total stays 2 while ticks and chart data are empty.
void TestHistogramData::nobodyRegisteredIsWellFormed()
{
    fill({1, 2}, {false, false});
    m_settings->setLMSOnlyRegistered(true);
    HistogramData histogram(&m_records, m_settings.get(), 5);
    const QString page = histogram.getHistogramDataJSON();
    QVERIFY2(page.contains("totalVotes: 2") && page.contains("binTicks: []") && page.contains("chartData: []"),
             qPrintable(page));
}

// A tenth of zero would leave the range empty, so zero is widened by 1 each way. For -10 the
// margin is a tenth of the magnitude, which keeps min below max.
void TestHistogramData::degenerateRanges_data()
{
    QTest::addColumn<QList<double>>("values");
    QTest::addColumn<double>("min");
    QTest::addColumn<double>("max");
    QTest::newRow("single zero")    << QList<double>{0} << -1.0 << 1.0;
    QTest::newRow("zeros")          << QList<double>{0, 0, 0, 0} << -1.0 << 1.0;
    QTest::newRow("single negative")<< QList<double>{-10} << -11.0 << -9.0;
    QTest::newRow("equal negative") << QList<double>{-10, -10} << -11.0 << -9.0;
}

void TestHistogramData::degenerateRanges()
{
    QFETCH(QList<double>, values);
    QFETCH(double, min);
    QFETCH(double, max);
    fill(values);
    HistogramData histogram(&m_records, m_settings.get(), 5);
    QCOMPARE(histogram.getMinValue(), min);
    QCOMPARE(histogram.getMaxValue(), max);
    QCOMPARE(histogram.getVisualizedTotalVotes(), values.size());
    for (RichQClickerAnswer *record : qAsConst(m_records))
        QCOMPARE(record->getHistogramIndex(), 2);
}

void TestHistogramData::zeroBinsNeverDivideByZero_data()
{
    QTest::addColumn<int>("bins");
    QTest::newRow("zero") << 0;
    QTest::newRow("negative") << -3;
}

// With no usable bin count the votes are still counted, but none is placed in a bin.
void TestHistogramData::zeroBinsNeverDivideByZero()
{
    QFETCH(int, bins);
    fill({1, 2, 3});
    HistogramData histogram(&m_records, m_settings.get(), bins);
    QCOMPARE(histogram.getVisualizedTotalVotes(), 0);
    QCOMPARE(histogram.getTotalVotes(), 3);
    const QString page = histogram.getHistogramDataJSON();
    QVERIFY2(page.contains("binTicks: [],histoValues: [],chartData: []"), qPrintable(page));
    for (RichQClickerAnswer *record : qAsConst(m_records))
        QCOMPARE(record->getHistogramIndex(), -1);
    // A valid count brings the bins back without a call to setHistoToBeRecomputed.
    histogram.changeBinNumber(3);
    QCOMPARE(histogram.getVisualizedTotalVotes(), 3);
}

// NaN and infinity count as votes but not as used answers, so the mean is (1 + 3) / 2. One of them
// let into the sum would spoil mean and range alike.
void TestHistogramData::nonFiniteAnswersAreSkipped()
{
    fill({1, std::numeric_limits<double>::quiet_NaN(), 3, std::numeric_limits<double>::infinity()});
    HistogramData histogram(&m_records, m_settings.get(), 2);
    QCOMPARE(histogram.getTotalVotes(), 4);
    QCOMPARE(histogram.getUsedCount(), 2);
    QCOMPARE(histogram.getVisualizedTotalVotes(), 2);
    QCOMPARE(histogram.getMean(), 2.0);
    QCOMPARE(m_records.value("00000002")->getHistogramIndex(), -1);
    const QString page = histogram.getHistogramDataJSON();
    QVERIFY2(!page.contains("nan", Qt::CaseInsensitive) && !page.contains("inf", Qt::CaseInsensitive),
             qPrintable(page));
}

void TestHistogramData::recomputesOnlyWhenMarked()
{
    fill({1, 2, 3});
    HistogramData histogram(&m_records, m_settings.get(), 5);
    QCOMPARE(histogram.getTotalVotes(), 3);
    // Replaces the first three records and adds a fourth. The cached total stays 3 until the
    // histogram is marked.
    fill({1, 2, 3, 4});
    QCOMPARE(histogram.getTotalVotes(), 3);
    histogram.setHistoToBeRecomputed();
    QCOMPARE(histogram.getTotalVotes(), 4);
}

void TestHistogramData::boundaryTexts_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("text");
    QTest::newRow("integer") << 3.0 << "3";
    QTest::newRow("fraction") << 1.4 << "1.4";
    // Seven digits exceed the six kept, so the value is rounded and written with an exponent.
    QTest::newRow("six digits") << 1234567.0 << "1.23457E+06";
    QTest::newRow("million and a half") << 1500000.0 << "1.5E+06";
    QTest::newRow("small") << 0.00001 << "1E-05";
    QTest::newRow("negative") << -2.25 << "-2.25";
}

// No records are loaded: the text depends on the value alone.
void TestHistogramData::boundaryTexts()
{
    QFETCH(double, value);
    QFETCH(QString, text);
    HistogramData histogram(&m_records, m_settings.get(), 5);
    QCOMPARE(histogram.tickDoubleAsQString(value), text);
}

QTEST_GUILESS_MAIN(TestHistogramData)
#include "tst_histogramdata.moc"
