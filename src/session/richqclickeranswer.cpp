#include "session/richqclickeranswer.h"

#include <QStringList>

#include <cmath>
#include <cstdint>

namespace {

// The powers of ten a double holds exactly.
constexpr double kExactPowersOf10[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                       1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                       1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// What remotes send nearly always, "12", "-3.25", padded with blanks by the
// base's parser: an optional sign, digits and at most one point, read without QString::toDouble, whose general reader
// costs a vote thread about a thousand instructions per vote. With at most 15
// significant digits and 22 decimals, the digits are an integer a double holds
// exactly and the division by an exact power of ten is one correctly rounded
// operation: the same double as toDouble's. Returns false, leaving value
// alone, for any other text, which then takes the general reader.
bool readPlainDecimal(const QString &text, double *value)
{
    const QChar *c = text.constData();
    int size = text.size();
    int i = 0;
    // Blanks around the number, as toDouble takes them.
    while (i < size && c[i] == QLatin1Char(' '))
        ++i;
    while (size > i && c[size - 1] == QLatin1Char(' '))
        --size;
    bool negative = false;
    if (i < size && (c[i] == QLatin1Char('-') || c[i] == QLatin1Char('+'))) {
        negative = c[i] == QLatin1Char('-');
        ++i;
    }
    std::uint64_t digits = 0;
    int significant = 0;
    int decimals = -1; // before the point
    bool anyDigit = false;
    for (; i < size; ++i) {
        const char16_t u = c[i].unicode();
        if (u >= u'0' && u <= u'9') {
            anyDigit = true;
            if ((digits != 0 || u != u'0') && ++significant > 15)
                return false;
            digits = digits * 10 + (u - u'0');
            if (decimals >= 0 && ++decimals > 22)
                return false;
        } else if (u == u'.' && decimals < 0) {
            decimals = 0;
        } else {
            return false;
        }
    }
    if (!anyDigit)
        return false;
    double result = double(digits);
    if (decimals > 0)
        result /= kExactPowersOf10[decimals];
    *value = negative ? -result : result;
    return true;
}

} // namespace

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
    double plain = 0;
    if (readPlainDecimal(text, &plain)) {
        *ok = true;
        return plain;
    }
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
