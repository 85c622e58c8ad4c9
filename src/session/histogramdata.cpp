/*
 * Sorts the numeric answers of a poll into equal bins, derives their statistics and writes both as
 * text for the histogram page. recomputeLocked() does the work: it picks the usable answers,
 * chooses a range, builds the ticks, then counts and tags each used record. Most getters take
 * m_lock for writing, because they may have to recompute first; getBinNumber() and getIntervals()
 * take it for reading and return what the last recompute left. The records lock is taken inside
 * m_lock, so a thread that already holds the records lock must not call a recomputing method, or
 * the two could deadlock.
 */
#include "session/histogramdata.h"

#include "session/richqclickeranswer.h"
#include "settings/tallyvoxsettings.h"

#include "session/annotatedlocks.h"

#include <boost/accumulators/accumulators.hpp>
#include <boost/accumulators/statistics/max.hpp>
#include <boost/accumulators/statistics/mean.hpp>
#include <boost/accumulators/statistics/median.hpp>
#include <boost/accumulators/statistics/min.hpp>
#include <boost/accumulators/statistics/stats.hpp>
#include <boost/accumulators/statistics/variance.hpp>

#include <cmath>
#include <optional>

namespace acc = boost::accumulators;

namespace {
const QString kRegistered = QStringLiteral("Registered");
const QString kYes = QStringLiteral("1");

// A number for the page object: never "nan" or "inf", which would not parse.
QString pageNumber(double value, int precision)
{
    // Three digits turn 66.666 into "66.7" and 1234.5 into "1.23e+03", which still reads as a
    // number.
    return QString::number(std::isfinite(value) ? value : 0.0, 'g', precision);
}

bool usableRange(double minValue, double maxValue)
{
    // The difference needs its own test: -1e308 and 1e308 are both finite, but the distance
    // between them overflows to infinity.
    return std::isfinite(minValue) && std::isfinite(maxValue) && maxValue > minValue
           && std::isfinite(maxValue - minValue);
}
} // namespace

HistogramData::HistogramData(QMap<QString, RichQClickerAnswer *> *answers, TallyvoxSettings *settings,
                             int binCount, QReadWriteLock *recordsLock)
    : m_answerRecords(answers)
    , m_settings(settings)
    , m_recordsLock(recordsLock)
    , m_binCount(binCount)
{
    // The first recompute happens here, so the answers, the settings and the records lock must
    // already be usable when the object is built.
    AnnotatedWriteLocker locker(&m_lock);
    recomputeLocked();
}

// Recomputes at once instead of setting the flag, so getIntervals() fits the new count straight
// away. A count of 0 or less gives no bins, but the statistics are still computed.
void HistogramData::changeBinNumber(int binCount)
{
    AnnotatedWriteLocker locker(&m_lock);
    m_binCount = binCount;
    recomputeLocked();
}

// The caller must hold m_lock for writing.
void HistogramData::recomputeIfDirtyLocked()
{
    if (m_dirty.load(std::memory_order_acquire))
        recomputeLocked();
}

// Counts every record in the map, including those left out as unregistered or not finite.
// getUsedCount() leaves these out, and getVisualizedTotalVotes() also leaves out answers beyond
// the range.
int HistogramData::getTotalVotes()
{
    AnnotatedWriteLocker locker(&m_lock);
    recomputeIfDirtyLocked();
    return m_totalCount;
}

int HistogramData::getVisualizedTotalVotes()
{
    AnnotatedWriteLocker locker(&m_lock);
    recomputeIfDirtyLocked();
    return m_numInHisto;
}

QMap<QString, int> HistogramData::getVisualizedDataSource()
{
    AnnotatedWriteLocker locker(&m_lock);
    recomputeIfDirtyLocked();
    return m_labelCounts;
}

double HistogramData::getMean()
{
    AnnotatedWriteLocker locker(&m_lock);
    recomputeIfDirtyLocked();
    return m_mean;
}

double HistogramData::getMedian()
{
    AnnotatedWriteLocker locker(&m_lock);
    recomputeIfDirtyLocked();
    return m_median;
}

double HistogramData::getStdev()
{
    AnnotatedWriteLocker locker(&m_lock);
    recomputeIfDirtyLocked();
    return m_stdev;
}

double HistogramData::getMinValue()
{
    AnnotatedWriteLocker locker(&m_lock);
    recomputeIfDirtyLocked();
    return m_minValue;
}

double HistogramData::getMaxValue()
{
    AnnotatedWriteLocker locker(&m_lock);
    recomputeIfDirtyLocked();
    return m_maxValue;
}

int HistogramData::getUsedCount()
{
    AnnotatedWriteLocker locker(&m_lock);
    recomputeIfDirtyLocked();
    return m_usedCount;
}

// The count asked for, even when the last recompute could make no bins.
int HistogramData::getBinNumber() const
{
    AnnotatedReadLocker locker(&m_lock);
    return m_binCount;
}

// Six significant digits: a third becomes "0.333333" and 1234567 becomes "1.23457E+06".
QString HistogramData::tickDoubleAsQString(const double &value) const
{
    return QStringLiteral("%1").arg(value, 0, 'G', 6);
}

void HistogramData::recomputeLocked()
{
    // Cleared before the records are read, so a vote marked during the recompute leaves the flag
    // set for the next getter. Clearing it at the end could lose that vote.
    m_dirty.store(false, std::memory_order_release);
    m_binTicks.clear();
    m_binTickLabels.clear();
    m_histoValues.clear();
    m_labelCounts.clear();
    m_minValue = m_maxValue = m_mean = m_median = m_stdev = 0;
    m_usedCount = 0;
    m_numInHisto = 0;
    m_totalCount = 0;
    if (!m_answerRecords)
        return;

    // The records belong to the tally; a recompute also relabels them, so
    // writers and readers of the tally are kept out for its whole length.
    std::optional<AnnotatedWriteLocker> recordsLocker;
    if (m_recordsLock)
        recordsLocker.emplace(m_recordsLock);

    m_totalCount = m_answerRecords->size();
    const bool registeredOnly = m_totalCount > 0 && m_settings && m_settings->getLMSOnlyRegistered();

    QList<RichQClickerAnswer *> used;
    acc::accumulator_set<double, acc::stats<acc::tag::min, acc::tag::max, acc::tag::mean,
                                            acc::tag::median, acc::tag::variance>> stats;
    for (RichQClickerAnswer *record : qAsConst(*m_answerRecords)) {
        if (registeredOnly && !record->doesPropertyMatch(kRegistered, kYes))
            continue;
        if (!std::isfinite(record->getNumericAnswer())) {
            // Not a number that can be binned or averaged.
            record->setHistogramIndex(-1, false);
            continue;
        }
        used.append(record);
        stats(record->getNumericAnswer());
    }
    const int n = used.size();
    m_usedCount = n;
    // With no usable answer the statistics stay 0 and there are no ticks.
    if (n == 0)
        return;

    const double first = used.first()->getNumericAnswer();
    // A window of 10 % around a single value; for 0, whose window would be
    // empty, and negative values, whose window would be reversed, it is
    // centred on the value with a width that is never zero.
    auto windowAround = [this](double x) {
        // 5 gives 4.5 to 5.5, -20 gives -22 to -18, and 0 gives -1 to 1.
        const double half = x != 0 ? std::fabs(x) * 0.1 : 1.0;
        m_minValue = x - half;
        m_maxValue = x + half;
    };

    // A single answer is handled apart because the deviation below divides by n - 1.
    if (n == 1) {
        windowAround(first);
        m_mean = m_median = first;
        m_stdev = 0;
    } else {
        const double accMin = acc::min(stats);
        const double accMax = acc::max(stats);
        m_minValue = accMin;
        m_maxValue = accMax;
        m_mean = acc::mean(stats);
        m_median = acc::median(stats);
        // Boost's variance divides by n; the factor n / (n - 1) makes it the sample variance. For
        // 2 and 4 it is 1, so the result is the square root of 2 * 1 / 1, about 1.41.
        m_stdev = std::sqrt(double(n) * acc::variance(stats) / double(n - 1));
        // Equal answers have no spread, and a range from minimum to maximum would be empty.
        if (accMax == accMin) {
            windowAround(first);
        } else if (n >= m_minCountForSpread) {
            // From four answers on, the range is the median plus and minus four deviations, so one
            // stray answer does not stretch the bins: median 50 and deviation 5 give 30 to 70.
            // Answers outside still count in the mean. If the bounds overflow, the real minimum
            // and maximum are used.
            m_minValue = m_median - m_spreadInStdevs * m_stdev;
            m_maxValue = m_median + m_spreadInStdevs * m_stdev;
            if (!usableRange(m_minValue, m_maxValue)) {
                m_minValue = accMin;
                m_maxValue = accMax;
            }
        }
    }

    const double width = m_binCount > 0 ? (m_maxValue - m_minValue) / m_binCount : 0;
    const bool binned = m_binCount > 0 && usableRange(m_minValue, m_maxValue) && std::isfinite(width)
                        && width > 0;
    if (binned) {
        // One tick more than there are bins: 0 to 10 in 5 bins gives the ticks 0, 2, 4, 6, 8 and
        // 10. Entering each label with 0 keeps empty bins in the counts.
        for (int i = 0; i <= m_binCount; ++i) {
            const double tick = m_minValue + i * width;
            const QString label = tickDoubleAsQString(tick);
            m_binTicks.append(tick);
            m_binTickLabels.append(label);
            m_labelCounts.insert(label, 0);
        }
        for (int i = 0; i < m_binCount; ++i)
            m_histoValues.append(0);
    }

    for (RichQClickerAnswer *record : qAsConst(used)) {
        const double x = record->getNumericAnswer();
        // With 5 bins from 0 to 10, the answer 7 gives 3.5 and goes to bin 3, labelled "6"; 10
        // gives 5 and is moved back to bin 4; 12 is beyond the range and gets index -1.
        const double v = binned ? (x - m_minValue) / width : std::nan("");
        if (binned && v >= 0 && x <= m_maxValue) {
            ++m_numInHisto;
            int bin = int(std::floor(v));
            if (bin >= m_binCount)
                bin = m_binCount - 1; // the upper bound belongs to the last bin
            ++m_histoValues[bin];
            record->setHistogramIndex(bin, true);
            record->setUsedAnswer(m_binTickLabels.at(bin));
            ++m_labelCounts[m_binTickLabels.at(bin)];
        } else {
            record->setHistogramIndex(-1, false);
        }
    }
}

// Recomputes even when the flag is clear, so a change that set no mark, such as a switched
// registered-only setting, still shows. The keys are unquoted, so the result is a JavaScript
// object literal and a strict JSON parser would reject it.
QString HistogramData::getHistogramDataJSON()
{
    AnnotatedWriteLocker locker(&m_lock);
    recomputeLocked();

    QStringList histoValues;
    QStringList chartData;
    // Runs over the bins, not the ticks, so the upper bound gets no chart entry.
    for (int i = 0; i < m_histoValues.size(); ++i) {
        histoValues.append(QString::number(m_histoValues.at(i)));
        chartData.append(QStringLiteral("{key:\"%1\", value:%2}")
                             .arg(m_binTickLabels.at(i))
                             .arg(m_histoValues.at(i)));
    }
    const bool showStat = m_settings && m_settings->getShowMeanAndStd();

    QStringList parts;
    parts << QStringLiteral("mean: \"%1\"").arg(pageNumber(m_mean, 3))
          << QStringLiteral("median: %1").arg(pageNumber(m_median, 3))
          << QStringLiteral("stdev: \"%1\"").arg(pageNumber(m_stdev, 3))
          << QStringLiteral("binNum: %1").arg(m_binCount)
          << QStringLiteral("numInHisto: %1").arg(m_numInHisto)
          << QStringLiteral("totalVotesRegistered: %1").arg(m_usedCount)
          << QStringLiteral("totalVotes: %1").arg(m_totalCount)
          << QStringLiteral("min: %1").arg(pageNumber(m_minValue, 6))
          << QStringLiteral("max: %1").arg(pageNumber(m_maxValue, 6))
          << QStringLiteral("showStat: %1").arg(showStat ? 1 : 0)
          << (m_binTickLabels.isEmpty()
                  ? QStringLiteral("binTicks: []")
                  : QStringLiteral("binTicks: [\"%1\"]").arg(m_binTickLabels.join(QStringLiteral("\",\""))))
          << QStringLiteral("histoValues: [%1]").arg(histoValues.join(QLatin1Char(',')))
          << QStringLiteral("chartData: [%1]").arg(chartData.join(QLatin1Char(',')));
    return QStringLiteral("{%1}").arg(parts.join(QLatin1Char(',')));
}

// With no bins both lists are left untouched. Otherwise keys is replaced but intervals is appended
// to, so the caller should pass intervals in empty.
void HistogramData::getIntervals(QStringList &intervals, QStringList &keys) const
{
    AnnotatedReadLocker locker(&m_lock);
    if (m_binTickLabels.isEmpty())
        return;
    keys = m_binTickLabels.mid(0, m_binTickLabels.size() - 1);
    const int bins = m_binTickLabels.size() - 1;
    for (int i = 0; i < bins; ++i) {
        // Ticks 0, 2 and 4 give "[0 ; 2[" and "[2 ; 4]". Only the last interval includes its upper
        // end, matching how recomputeLocked() places an answer equal to the maximum.
        const QString close = i == bins - 1 ? QStringLiteral("]") : QStringLiteral("[");
        intervals.append(QStringLiteral("[%1 ; %2%3")
                             .arg(m_binTickLabels.at(i), m_binTickLabels.at(i + 1), close));
    }
}
