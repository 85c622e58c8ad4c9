#pragma once

#include <QHash>
#include <QMap>
#include <QReadWriteLock>
#include <QSet>
#include <QString>

class HistogramData;
class IVoteElement;
class RichQClickerAnswer;
class TallyvoxSettings;
class VoteSession;

// The live tally of one poll: per remote the answer that counts, and from those
// two counts per answer (all remotes, registered remotes) with their totals.
//
// Threads: countAnswer and addAnswer run on a vote thread with the poll's lock
// held; every other reader (chart, toolbar, base display) may run on any other
// thread. One QReadWriteLock guards the tallies, totals and answer records;
// every read takes it. Lock order: histogram lock before this lock; this class
// never calls into the histogram while it holds its own lock.
class TotalAnswers
{
public:
    TotalAnswers(VoteSession *poll, TallyvoxSettings *settings);
    ~TotalAnswers();
    TotalAnswers(const TotalAnswers &) = delete;
    TotalAnswers &operator=(const TotalAnswers &) = delete;

    // "A" to "E" at 0 in both tallies (multiple-choice polls).
    void createDefaultContainer();
    // Counts one vote; calls back the poll's callbackCompleteInsertion or
    // callbackRejectInsertion before it returns.
    void addAnswer(IVoteElement *vote);
    // The same with the vote's remote ID and answer as text and whether the
    // remote is registered, made by the caller before it took the poll's
    // lock.
    void addAnswer(IVoteElement *vote, const QString &clickerID, const QString &answer, bool registered);
    // A numeric answer read as a number, as the tally reads it.
    struct ReadNumber
    {
        double value = 0;
        bool valid = false;
    };
    // Any thread: the poll reads a vote's number before it takes its lock.
    static ReadNumber readNumber(const QString &answer);
    // The poll's vote path: counts one vote without calling back and returns
    // whether it was valid. record is the remote's record as the caller last
    // saw it, trusted while known is set (a lookup less per vote); both are
    // updated here. Only this poll's own votes may go through it. trimmed,
    // when given, is the answer trimmed; number, the answer read.
    bool countAnswer(IVoteElement *vote, const QString &clickerID, const QString &answer, bool registered,
                     RichQClickerAnswer *&record, bool &known, const QString *trimmed = nullptr,
                     const ReadNumber *number = nullptr);
    void addAnswer(const QString &clickerID, const QString &usedAnswer);
    void removeAnswer(const QString &clickerID, const QString &usedAnswer, const bool &dropWhenEmpty);
    // Sets an answer's count in the all-remotes tally (replay of anonymous polls).
    void insertAnswers(QString answer, unsigned int count);
    // IVoteSession::NoAnswer ("") when the remote has no counted answer.
    QString getUsedAnswer(QString clickerID) const;

    unsigned int getPrecision() const;
    void setPrecision(unsigned int precision);
    // Main thread; stores the precision and recounts every answer.
    void changePrecision(const int &precision);

    void setCorrectAnswer(const QString &answer);
    void unSetCorrectAnswer(const QString &answer);

    int getTotalNumberOfVotes();
    int getTotalNumberOfVotesRegistered() const;
    int getVisualizedTotalVotes();
    // What the charts and the base display show, in key order.
    QMap<QString, int> getVisualizedDataSource();
    QMap<QString, int> getTotalDataSource() const;
    QMap<QString, int> getRegisteredDataSource() const;
    HistogramData *refHistogramData() const { return m_histogram; }
    const HistogramData *refHistogramDataConst() const { return m_histogram; }

    QString getMostVotedResponse();
    int getMaxValue();

    // The counted text of a number cut (not rounded) to the numeric precision.
    QString studentInputToShowableAnswer(const double &x) const;
    // The same with an explicit number of significant digits (SignificantDigits).
    static QString truncateToSignificantDigits(double x, unsigned int digits);

private:
    bool isNumericHistogram() const;
    bool onlyRegistered() const;
    // With countTotals false the totals are left to the caller: a remote that
    // votes again leaves them as they were, and they are then not written.
    void addAnswerLocked(const QString &usedAnswer, bool registered, bool countTotals = true);
    void removeAnswerLocked(const QString &usedAnswer, bool registered, bool dropWhenEmpty,
                            bool countTotals = true);
    void storePrecision(unsigned int precision);

    // Both tallies in one hash, so a vote changes them with two lookups; the
    // readers get ordered copies, at most every 100 ms. An answer is listed in
    // a tally while its `in` flag is set; its count there is 0 while not.
    struct AnswerCount
    {
        int all = 0;
        int registered = 0;
        bool inAll = false;
        bool inRegistered = false;
    };
    QHash<QString, AnswerCount> m_counts;
    // One of the tallies as the readers see it, in answer order.
    QMap<QString, int> orderedTallyLocked(bool registered) const;
    int m_total = 0;
    int m_registeredTotal = 0;
    mutable QReadWriteLock m_lock;
    // Ordered, as the histogram reads them; m_answerIndex finds a remote's
    // record with one hash lookup per vote instead of a walk of string
    // compares. Both hold the same records.
    QMap<QString, RichQClickerAnswer *> m_answers; // owned
    QHash<QString, RichQClickerAnswer *> m_answerIndex;
    VoteSession *const m_poll;
    TallyvoxSettings *const m_settings;
    unsigned int m_numericPrecision;
    unsigned int m_binCount;
    unsigned int m_alphaPrecision;
    QSet<QString> m_keptAnswers;
    // The counted text of each number at m_numericPrecision, by its value: a
    // class sends the same few numbers again and again, and each is cut once.
    QHash<double, QString> m_countedNumbers;
    const QString &countedNumberLocked(double value);
    HistogramData *m_histogram; // owned
};
