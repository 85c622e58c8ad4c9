#include "session/richqclickeranswer.h"

#include <QStringList>

#include <cmath>

RichQClickerAnswer::RichQClickerAnswer(const QString &clickerID, const QString &receivedAnswer,
                                       const QString &usedAnswer, double numericAnswer)
    : m_clickerID(clickerID)
    , m_receivedAnswer(receivedAnswer)
    , m_usedAnswer(usedAnswer)
    , m_numericAnswer(numericAnswer)
{
}

void RichQClickerAnswer::refill(const QString &receivedAnswer, const QString &usedAnswer, double numericAnswer)
{
    // Copied and swapped, not assigned: a text given up here may be a reader
    // thread's last copy, and its release then belongs in our inline
    // destructors, which ThreadSanitizer sees, not inside Qt's library.
    QString received(receivedAnswer);
    QString used(usedAnswer);
    QString tallied;
    m_receivedAnswer.swap(received);
    m_usedAnswer.swap(used);
    m_talliedAnswer.swap(tallied);
    m_talliedApart = false;
    m_numericAnswer = numericAnswer;
    m_histogramIndex = -1;
    m_inHistogram = false;
}

void RichQClickerAnswer::setCountedRegistered(bool registered)
{
    m_countedRegistered = registered;
    setProperty(QStringLiteral("Registered"), registered ? QStringLiteral("1") : QStringLiteral("0"));
}

void RichQClickerAnswer::setUsedAnswer(const QString &usedAnswer)
{
    if (!m_talliedApart) {
        m_talliedAnswer = m_usedAnswer;
        m_talliedApart = true;
    }
    m_usedAnswer = usedAnswer;
}

void RichQClickerAnswer::setTalliedAnswer(const QString &answer)
{
    m_talliedAnswer = answer;
    m_talliedApart = true;
}

void RichQClickerAnswer::setHistogramIndex(int index, bool inHistogram)
{
    m_histogramIndex = index;
    m_inHistogram = inHistogram;
}

void RichQClickerAnswer::setProperty(const QString &name, const QString &value)
{
    m_properties.insert(name, value);
}

bool RichQClickerAnswer::unsetProperty(const QString &name)
{
    return m_properties.remove(name) > 0;
}

QString RichQClickerAnswer::getProperty(const QString &name) const
{
    return m_properties.value(name);
}

bool RichQClickerAnswer::doesPropertyMatch(const QString &name, const QString &value) const
{
    const auto it = m_properties.constFind(name);
    return it != m_properties.constEnd() && it.value() == value;
}

double RichQClickerAnswer::TallyvoxtoDouble(const QString &text, bool *ok)
{
    bool localOk = false;
    if (!ok)
        ok = &localOk;
    if (!text.contains(QLatin1Char('^')))
        return text.toDouble(ok);

    const QStringList parts = text.split(QLatin1Char('^'), Qt::SkipEmptyParts);
    if (parts.size() < 2) {
        *ok = false;
        return 0;
    }
    bool baseOk = false;
    bool exponentOk = false;
    const double base = parts.at(0).toDouble(&baseOk);
    const double exponent = parts.at(1).toDouble(&exponentOk);
    *ok = baseOk && exponentOk;
    return *ok ? std::pow(base, exponent) : 0;
}
