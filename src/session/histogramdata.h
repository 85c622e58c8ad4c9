#pragma once

#include <QList>
#include <QMap>
#include <QReadWriteLock>
#include <QString>
#include <QStringList>

#include <atomic>

class RichQClickerAnswer;
class TallyvoxSettings;

// The histogram of a numeric poll and its statistics, computed lazily from the
// latest numeric answer of every remote.
//
// Threads: setHistoToBeRecomputed() is called on the vote thread and only sets
// an atomic flag; every reader recomputes under this object's write lock and
// reads the records under the owner's records lock (taken for writing, since a
// recompute tags the records). getIntervals reads without a lock: GUI thread
// only, after a read that recomputed.
class HistogramData
{
public:
    // recordsLock: the lock that guards *answers (the tally's); may be null
    // when nothing else touches the map.
    HistogramData(QMap<QString, RichQClickerAnswer *> *answers, TallyvoxSettings *settings,
                  int binCount, QReadWriteLock *recordsLock = nullptr);
    HistogramData(const HistogramData &) = delete;
    HistogramData &operator=(const HistogramData &) = delete;

    // Written only when it changes, so the vote sources do not pass the
    // flag's cache line between them on every vote. A mark seen set is one
    // that no recompute has cleared since this vote's change was locked in:
    // the recompute that clears it reads under the same lock, after it.
    void setHistoToBeRecomputed()
    {
        if (!m_dirty.load(std::memory_order_relaxed))
            m_dirty.store(true, std::memory_order_release);
    }
    void changeBinNumber(int binCount);

    int getTotalVotes();
    int getVisualizedTotalVotes();
    QMap<QString, int> getVisualizedDataSource();
    // The object the histogram page draws.
    QString getHistogramDataJSON();
    void getIntervals(QStringList &intervals, QStringList &keys) const;
    QString tickDoubleAsQString(const double &value) const;
    int getBinNumber() const;

    // Statistics of the last recompute (recomputing first when dirty).
    double getMean();
    double getMedian();
    double getStdev();
    double getMinValue();
    double getMaxValue();
    int getUsedCount();

private:
    void recomputeIfDirtyLocked();
    void recomputeLocked();

    QMap<QString, RichQClickerAnswer *> *const m_answerRecords; // not owned
    TallyvoxSettings *const m_settings;                         // not owned
    QReadWriteLock *const m_recordsLock;                        // not owned
    int m_binCount;
    mutable QReadWriteLock m_lock;
    QList<double> m_binTicks;
    QStringList m_binTickLabels;
    QList<int> m_histoValues;
    QMap<QString, int> m_labelCounts;
    double m_minValue = 0;
    double m_maxValue = 0;
    double m_mean = 0;
    double m_median = 0;
    double m_stdev = 0;
    int m_usedCount = 0;
    int m_numInHisto = 0;
    int m_totalCount = 0;
    std::atomic<bool> m_dirty{true};
    const int m_minCountForSpread = 4;
    const double m_spreadInStdevs = 4;
};
