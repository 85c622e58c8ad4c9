#include "session/totalanswers.h"

#include "foundation/significantdigits.h"
#include "session/histogramdata.h"
#include "session/ivoteelement.h"
#include "session/richqclickeranswer.h"
#include "session/votesession.h"
#include "settings/tallyvoxsettings.h"

#include "session/annotatedlocks.h"

#include <algorithm>
#include <cmath>

namespace {
const QString kRegistered = QStringLiteral("Registered");
const QString kYes = QStringLiteral("1");
const unsigned int kMultipleChoicePrecision = 16;
// Bound on the cut numeric texts kept per poll.
const int kNumericTextsKept = 4096;
// Size of the tally up to which answers that no remote gives any more are
// kept as empty entries.
const int kEmptyCountsKept = 4096;

} // namespace

TotalAnswers::TotalAnswers(VoteSession *poll, TallyvoxSettings *settings)
    : m_poll(poll)
    , m_settings(settings)
    , m_numericPrecision(settings ? settings->getNumericPrecision() : 3)
    , m_binCount(settings ? settings->getNumBins() : 10)
    , m_alphaPrecision(settings ? settings->getAlphaPrecision() : 16)
{
    m_histogram = new HistogramData(&m_answers, settings, int(m_binCount), &m_lock);
}

TotalAnswers::~TotalAnswers()
{
    delete m_histogram;
    m_histogram = nullptr;
    AnnotatedWriteLocker locker(&m_lock);
    qDeleteAll(m_answers);
    m_answers.clear();
    m_answerIndex.clear();
}

void TotalAnswers::createDefaultContainer()
{
    AnnotatedWriteLocker locker(&m_lock);
    for (const char *letter : {"A", "B", "C", "D", "E"}) {
        AnswerCount &count = m_counts[QString::fromLatin1(letter)];
        count = AnswerCount();
        count.inAll = true;
        count.inRegistered = true;
    }
}

bool TotalAnswers::isNumericHistogram() const
{
    return m_poll && m_poll->getVoteMode() == IVoteConstants::Numeric && !m_poll->isChartTypeNotHisto();
}

bool TotalAnswers::onlyRegistered() const
{
    return m_settings && m_settings->getLMSOnlyRegistered();
}

void TotalAnswers::addAnswer(IVoteElement *vote)
{
    const QString clickerID = QString::fromStdString(vote->getClickerID());
    addAnswer(vote, clickerID, QString::fromStdString(vote->getVoteAnswer()),
              m_poll && m_poll->isRegisteredRemote(clickerID));
}

void TotalAnswers::addAnswer(IVoteElement *vote, const QString &clickerID, const QString &answer, bool registered)
{
    RichQClickerAnswer *record = nullptr;
    bool known = false;
    const bool valid = countAnswer(vote, clickerID, answer, registered, record, known);
    if (!m_poll)
        return;
    if (valid)
        m_poll->callbackCompleteInsertion(vote, clickerID);
    else
        m_poll->callbackRejectInsertion(vote, clickerID);
}

bool TotalAnswers::countAnswer(IVoteElement *vote, const QString &clickerID, const QString &answer,
                               bool registered, RichQClickerAnswer *&knownRecord, bool &known,
                               const QString *trimmed, const ReadNumber *number)
{
    const IVoteConstants::VoteMode mode = vote->getVoteMode();

    bool valid = true;
    {
        // The counted answer is made under the lock, so a precision change
        // cannot slip in between making it and counting it.
        AnnotatedWriteLocker locker(&m_lock);
        // Referred to, not copied: each copy of a text that both vote
        // threads count under is a reference count moving between cores.
        const QString *counted = &answer;
        QString cut;
        double numeric = 0;
        switch (mode) {
        case IVoteConstants::Numeric: {
            const ReadNumber read = number ? *number : readNumber(answer);
            valid = read.valid;
            numeric = read.value;
            if (valid)
                counted = &countedNumberLocked(numeric); // unchanged while the lock is held
            break;
        }
        case IVoteConstants::ShortAnswer:
            cut = (trimmed ? *trimmed : answer.trimmed()).left(int(m_alphaPrecision));
            counted = &cut;
            break;
        default:
            break;
        }

        // A remote that votes again keeps its record, refilled in place: one
        // lookup and no allocation per vote.
        RichQClickerAnswer *record = known ? knownRecord : m_answerIndex.value(clickerID, nullptr);
        bool wasRegistered = false;
        if (record) {
            const QString &previousKey = record->getTalliedAnswer();
            const bool dropWhenEmpty = mode == IVoteConstants::MultipleChoice
                                           ? false
                                           : !m_keptAnswers.contains(previousKey);
            wasRegistered = record->isCountedRegistered();
            // A vote again moves the remote's count from one answer to the
            // other; only the registered total may change.
            removeAnswerLocked(previousKey, wasRegistered, dropWhenEmpty, !valid);
            if (!valid) {
                m_answers.remove(clickerID);
                m_answerIndex.remove(clickerID);
                delete record;
                record = nullptr;
            }
        }

        if (valid) {
            const bool again = record != nullptr;
            if (record) {
                record->refill(answer, *counted, numeric);
                if (wasRegistered != registered) {
                    record->setCountedRegistered(registered);
                    m_registeredTotal += registered ? 1 : -1;
                }
            } else {
                record = new RichQClickerAnswer(clickerID, answer, *counted, numeric);
                m_answers.insert(clickerID, record);
                m_answerIndex.insert(clickerID, record);
                record->setCountedRegistered(registered);
            }
            addAnswerLocked(*counted, registered, !again);
        }
        knownRecord = record;
        known = true;
    }
    // Marked after the change, so a reader that recomputes in between cannot
    // clear the flag before it sees this vote.
    m_histogram->setHistoToBeRecomputed();
    return valid;
}

TotalAnswers::ReadNumber TotalAnswers::readNumber(const QString &answer)
{
    ReadNumber number;
    number.value = RichQClickerAnswer::TallyvoxtoDouble(answer, &number.valid);
    // "nan", "inf" and overflowing powers are not numbers a student meant.
    if (!number.valid || !std::isfinite(number.value)) {
        number.valid = false;
        number.value = 0;
    }
    return number;
}

const QString &TotalAnswers::countedNumberLocked(double value)
{
    auto known = m_countedNumbers.constFind(value);
    if (known != m_countedNumbers.cend())
        return known.value();
    if (m_countedNumbers.size() >= kNumericTextsKept)
        m_countedNumbers.clear();
    return m_countedNumbers.insert(value, truncateToSignificantDigits(value, m_numericPrecision)).value();
}

void TotalAnswers::addAnswer(const QString &clickerID, const QString &usedAnswer)
{
    const bool registered = m_poll && m_poll->isRegisteredRemote(clickerID);
    AnnotatedWriteLocker locker(&m_lock);
    addAnswerLocked(usedAnswer, registered);
}

void TotalAnswers::removeAnswer(const QString &clickerID, const QString &usedAnswer,
                                const bool &dropWhenEmpty)
{
    const bool registered = m_poll && m_poll->isRegisteredRemote(clickerID);
    AnnotatedWriteLocker locker(&m_lock);
    removeAnswerLocked(usedAnswer, registered, dropWhenEmpty);
}

void TotalAnswers::addAnswerLocked(const QString &usedAnswer, bool registered, bool countTotals)
{
    AnswerCount &count = m_counts[usedAnswer];
    count.inAll = true;
    ++count.all;
    if (countTotals)
        ++m_total;
    if (registered) {
        count.inRegistered = true;
        ++count.registered;
        if (countTotals)
            ++m_registeredTotal;
    }
}

void TotalAnswers::removeAnswerLocked(const QString &usedAnswer, bool registered, bool dropWhenEmpty,
                                      bool countTotals)
{
    auto it = m_counts.find(usedAnswer);
    if (it == m_counts.end())
        it = m_counts.insert(usedAnswer, AnswerCount());
    AnswerCount &count = it.value();
    // Listed from here on even at zero or below, unless it is dropped.
    count.inAll = true;
    --count.all;
    if (countTotals)
        --m_total;
    if (dropWhenEmpty && count.all <= 0) {
        count.inAll = false;
        count.all = 0;
    }
    if (registered) {
        count.inRegistered = true;
        --count.registered;
        if (countTotals)
            --m_registeredTotal;
        if (dropWhenEmpty && count.registered <= 0) {
            count.inRegistered = false;
            count.registered = 0;
        }
    }
    // An answer in neither tally stays as an empty entry up to a bound: a
    // class changing its answers would otherwise free and make one per vote.
    if (!count.inAll && !count.inRegistered && m_counts.size() > kEmptyCountsKept)
        m_counts.erase(it);
}

void TotalAnswers::insertAnswers(QString answer, unsigned int count)
{
    AnnotatedWriteLocker locker(&m_lock);
    AnswerCount &counts = m_counts[answer];
    counts.inAll = true;
    counts.all = int(count);
    m_total += int(count);
}

QString TotalAnswers::getUsedAnswer(QString clickerID) const
{
    AnnotatedReadLocker locker(&m_lock);
    const RichQClickerAnswer *record = m_answerIndex.value(clickerID, nullptr);
    return record ? record->getUsedAnswer() : IVoteSession::NoAnswer;
}

unsigned int TotalAnswers::getPrecision() const
{
    AnnotatedReadLocker locker(&m_lock);
    switch (m_poll ? m_poll->getVoteMode() : IVoteConstants::MultipleChoice) {
    case IVoteConstants::MultipleChoice:
        return kMultipleChoicePrecision;
    case IVoteConstants::Numeric:
        return m_poll->isChartTypeNotHisto() ? m_numericPrecision : m_binCount;
    default:
        return m_alphaPrecision;
    }
}

void TotalAnswers::storePrecision(unsigned int precision)
{
    m_countedNumbers.clear(); // cut to the old precision
    if (m_poll && m_poll->getVoteMode() == IVoteConstants::Numeric) {
        if (m_poll->isChartTypeNotHisto())
            m_numericPrecision = precision;
        else
            m_binCount = precision;
    } else {
        m_alphaPrecision = precision;
    }
}

void TotalAnswers::setPrecision(unsigned int precision)
{
    AnnotatedWriteLocker locker(&m_lock);
    storePrecision(precision);
}

void TotalAnswers::changePrecision(const int &precision)
{
    const bool histogram = isNumericHistogram();
    {
        AnnotatedWriteLocker locker(&m_lock);
        storePrecision(unsigned(precision));
        m_total = 0;
        m_registeredTotal = 0;
        m_counts.clear();
        const IVoteConstants::VoteMode mode = m_poll ? m_poll->getVoteMode() : IVoteConstants::MultipleChoice;
        for (RichQClickerAnswer *record : qAsConst(m_answers)) {
            QString counted = record->getTalliedAnswer();
            if (!histogram) {
                if (mode == IVoteConstants::Numeric)
                    counted = truncateToSignificantDigits(record->getNumericAnswer(), m_numericPrecision);
                else if (mode == IVoteConstants::ShortAnswer)
                    counted = record->getOriginalAnswer().trimmed().left(int(m_alphaPrecision));
                record->setUsedAnswer(counted);
                record->setTalliedAnswer(counted);
            }
            // Refilled in histogram mode too: a remote's next vote takes its
            // old answer out of these counts, which must then still hold it.
            addAnswerLocked(counted, record->doesPropertyMatch(kRegistered, kYes));
        }
    }
    if (histogram)
        m_histogram->changeBinNumber(precision);
}

void TotalAnswers::setCorrectAnswer(const QString &answer)
{
    AnnotatedWriteLocker locker(&m_lock);
    m_keptAnswers.insert(answer.trimmed());
}

void TotalAnswers::unSetCorrectAnswer(const QString &answer)
{
    AnnotatedWriteLocker locker(&m_lock);
    m_keptAnswers.remove(answer);
}

int TotalAnswers::getTotalNumberOfVotes()
{
    if (isNumericHistogram())
        return m_histogram->getTotalVotes();
    AnnotatedReadLocker locker(&m_lock);
    return m_total;
}

int TotalAnswers::getTotalNumberOfVotesRegistered() const
{
    AnnotatedReadLocker locker(&m_lock);
    return m_registeredTotal;
}

int TotalAnswers::getVisualizedTotalVotes()
{
    if (isNumericHistogram())
        return m_histogram->getVisualizedTotalVotes();
    const bool registeredOnly = onlyRegistered();
    AnnotatedReadLocker locker(&m_lock);
    return registeredOnly ? m_registeredTotal : m_total;
}

// A copy that shares no container with the tally: an implicitly shared one
// would hand the tally's nodes to the chart's thread, and the vote thread's
// next write would detach and free them outside the lock.
QMap<QString, int> TotalAnswers::orderedTallyLocked(bool registered) const
{
    QMap<QString, int> tally;
    for (auto it = m_counts.cbegin(); it != m_counts.cend(); ++it) {
        if (registered ? it->inRegistered : it->inAll)
            tally.insert(it.key(), registered ? it->registered : it->all);
    }
    return tally;
}

QMap<QString, int> TotalAnswers::getVisualizedDataSource()
{
    if (isNumericHistogram())
        return m_histogram->getVisualizedDataSource();
    const bool registeredOnly = onlyRegistered();
    AnnotatedReadLocker locker(&m_lock);
    return orderedTallyLocked(registeredOnly);
}

QMap<QString, int> TotalAnswers::getTotalDataSource() const
{
    AnnotatedReadLocker locker(&m_lock);
    return orderedTallyLocked(false);
}

QMap<QString, int> TotalAnswers::getRegisteredDataSource() const
{
    AnnotatedReadLocker locker(&m_lock);
    return orderedTallyLocked(true);
}

QString TotalAnswers::getMostVotedResponse()
{
    const bool registeredOnly = onlyRegistered();
    AnnotatedReadLocker locker(&m_lock);
    // The first of the most voted in answer order, as the chart lists them.
    QString best;
    int bestCount = 0;
    for (auto it = m_counts.cbegin(); it != m_counts.cend(); ++it) {
        if (!(registeredOnly ? it->inRegistered : it->inAll))
            continue;
        const int count = registeredOnly ? it->registered : it->all;
        if (count > bestCount || (count == bestCount && bestCount > 0 && it.key() < best)) {
            best = it.key();
            bestCount = count;
        }
    }
    return best;
}

int TotalAnswers::getMaxValue()
{
    const QString answer = getMostVotedResponse();
    if (answer.isEmpty())
        return 0;
    AnnotatedReadLocker locker(&m_lock);
    const auto it = m_counts.constFind(answer);
    return it != m_counts.cend() && it->inAll ? it->all : 0;
}

QString TotalAnswers::studentInputToShowableAnswer(const double &x) const
{
    unsigned int digits;
    {
        AnnotatedReadLocker locker(&m_lock);
        digits = m_numericPrecision;
    }
    return truncateToSignificantDigits(x, digits);
}

QString TotalAnswers::truncateToSignificantDigits(double x, unsigned int digits)
{
    return SignificantDigits::truncate(x, digits);
}
