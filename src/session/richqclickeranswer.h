#pragma once

#include <QMap>
#include <QString>

// The answer that currently counts for one remote in a poll's tally.
// Owned by the tally and guarded by its lock.
class RichQClickerAnswer
{
public:
    RichQClickerAnswer(const QString &clickerID, const QString &receivedAnswer,
                       const QString &usedAnswer, double numericAnswer);

    // The record of the same remote's next vote, as a new record would hold
    // it: outside any histogram, its properties kept.
    void refill(const QString &receivedAnswer, const QString &usedAnswer, double numericAnswer);

    QString getClickerID() const { return m_clickerID; }
    // The vote's answer text, unchanged.
    QString getOriginalAnswer() const { return m_receivedAnswer; }
    // The answer under which the remote is counted (a bin's label in a histogram).
    QString getUsedAnswer() const { return m_usedAnswer; }
    double getNumericAnswer() const { return m_numericAnswer; }
    void setUsedAnswer(const QString &usedAnswer);
    void setHistogramIndex(int index, bool inHistogram);
    // The key under which the tally counts this record. It differs from the
    // used answer once the histogram has relabelled the record with its bin.
    const QString &getTalliedAnswer() const { return m_talliedApart ? m_talliedAnswer : m_usedAnswer; }
    void setTalliedAnswer(const QString &answer);
    int getHistogramIndex() const { return m_histogramIndex; }
    bool isInHistogram() const { return m_inHistogram; }

    void setProperty(const QString &name, const QString &value);
    // True when the property was there.
    bool unsetProperty(const QString &name);
    // Null QString when absent.
    QString getProperty(const QString &name) const;
    bool doesPropertyMatch(const QString &name, const QString &value) const;
    // Whether the tally counts this record among the registered remotes; kept
    // in its "Registered" property too, which the histogram reads.
    bool isCountedRegistered() const { return m_countedRegistered; }
    void setCountedRegistered(bool registered);

    // The number of a numeric answer: a plain C-locale number, or "base^exponent".
    // ok is false for anything else. Does not check that the result is finite.
    static double TallyvoxtoDouble(const QString &text, bool *ok);

private:
    QMap<QString, QString> m_properties;
    QString m_clickerID;
    QString m_receivedAnswer;
    QString m_usedAnswer;
    // Held only while it differs from the used answer (m_talliedApart), so a
    // vote takes one reference to its counted text, not two.
    QString m_talliedAnswer;
    bool m_talliedApart = false;
    double m_numericAnswer;
    int m_histogramIndex = -1;
    bool m_inHistogram = false;
    bool m_countedRegistered = false;
};
