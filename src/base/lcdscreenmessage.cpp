/*
 * Turns the current poll's tally into two display lines once a second and hands them to the
 * display sender. The timer drives callback, which builds the upper line from clock and total and
 * gets the lower line from multipleChoiceLine or, in other modes, summaryLine. The tick counter
 * paces refreshes of the lower line, while the rotation counter, shared by both line builders,
 * decides what is shown next. Both counters return to 0 once the poll has been idle for a whole
 * update.
 */
#include "base/lcdscreenmessage.h"

#include "base/ibasedisplaysender.h"
#include "base/ipollclock.h"
#include "session/ivotesession.h"
#include "session/ivotesessionstack.h"
#include "session/totalanswers.h"
#include "settings/tallyvoxsettings.h"

#include <QTimer>

#include <algorithm>

const QString LCDScreenMessage::idleClock = QStringLiteral("--:--");

namespace {

constexpr int kPeriodMs = 1000;
constexpr int kUpperTotalEnd = 15;
// Two more than the 16 characters produced, because the length is measured while the two-character
// marker %2 is still in the text.
constexpr int kSummaryWidth = 18;

// Settings of 0 would divide by zero; they mean "every update".
unsigned int atLeastOne(unsigned int value)
{
    return value == 0 ? 1 : value;
}

} // namespace

LCDScreenMessage::LCDScreenMessage(TallyvoxSettings *settings, IBaseDisplaySender *controller,
                                   IVoteSessionStack *stack, IPollClock *voteTimer, QObject *parent)
    : QObject(parent),
      m_settings(settings),
      m_controller(controller),
      m_stack(stack),
      m_voteTimer(voteTimer),
      m_timer(new QTimer(this)),
      m_idleText(idleClock)
{
    connect(m_timer, &QTimer::timeout, this, &LCDScreenMessage::callback);
}

LCDScreenMessage::~LCDScreenMessage() = default;

// The first update comes a full period after the call, and calling this on a running timer starts
// the period again.
void LCDScreenMessage::startTimer()
{
    m_timer->start(kPeriodMs);
}

void LCDScreenMessage::stopTimer()
{
    m_timer->stop();
}

bool LCDScreenMessage::isTimerActive() const
{
    return m_timer->isActive();
}

int LCDScreenMessage::percent(int count, int total)
{
    if (total <= 0 || count <= 0)
        return 0;
    // Rounds to the nearest whole percent in integers: 2 of 3 gives (400 + 3) / 6 = 67. The 64-bit
    // product keeps a large count from overflowing.
    return int((qint64(count) * 200 + total) / (qint64(total) * 2));
}

QList<QPair<int, QString>> LCDScreenMessage::orderVoteSummary(const QMap<QString, int> &dataSource)
{
    QList<QPair<int, QString>> summary;
    for (auto it = dataSource.cbegin(); it != dataSource.cend(); ++it)
        summary.append(qMakePair(it.value(), it.key()));
    // Ascending by count, so summaryLine reads from the back to show the leader first; among equal
    // counts the answer that sorts last is shown first.
    std::stable_sort(summary.begin(), summary.end(),
                     [](const QPair<int, QString> &a, const QPair<int, QString> &b) {
                         if (a.first != b.first)
                             return a.first < b.first;
                         return a.second < b.second;
                     });
    return summary;
}

void LCDScreenMessage::callback()
{
    if (!m_stack || !m_stack->hasCurrentVoteSession())
        return;
    IVoteSession *poll = m_stack->getCurrentVoteSession();
    TotalAnswers *tally = poll->ptrTotalAnswers();
    if (!tally)
        return; // roll call and capture have no tally to show

    m_polling = poll->getVoteStatus() == IVoteSessionMutators::Started;
    // Returns only when the previous update was idle too, so a poll that has just stopped gets one
    // more pass, which replaces its clock with the idle text.
    if (!m_polling && !m_wasPolling) {
        m_wasPolling = false;
        m_rotation = 0;
        m_tick = 0;
        return;
    }
    m_wasPolling = m_polling;

    const IVoteConstants::VoteMode mode = poll->getVoteMode();
    const bool multipleChoice = mode == IVoteConstants::MultipleChoice;
    const bool numeric = mode == IVoteConstants::Numeric;
    bool refresh = true;
    if (!multipleChoice && m_settings) {
        const unsigned int period = atLeastOne(numeric ? m_settings->getNumSec() : m_settings->getAlphaSec());
        // With a period of 3 the lower line is rebuilt on ticks 0, 3 and 6; between them only the
        // upper line is sent.
        refresh = m_tick % period == 0;
    }

    QString upper = m_polling && m_voteTimer ? m_voteTimer->getTimeString() : m_idleText;
    QString lower;
    const QMap<QString, int> dataSource = tally->getVisualizedDataSource();
    const int total = tally->getVisualizedTotalVotes();
    // Must run before the total is appended, since it adds the NUM or PCT label to upper.
    if (multipleChoice)
        lower = multipleChoiceLine(upper, dataSource, total);
    else if (refresh)
        lower = summaryLine(numeric, dataSource, total);

    // Pads to 16 characters in all: a five-character clock leaves 10 columns after the space, and
    // with the label 5. A longer total is not cut but lengthens the line.
    const int width = kUpperTotalEnd - upper.length();
    upper += QLatin1Char(' ') + QString::number(total).rightJustified(width, QLatin1Char(' '));

    if (m_controller) {
        m_controller->sendInfoToBases(upper, 1);
        if (refresh)
            m_controller->sendInfoToBases(lower, 2);
    }
    ++m_tick;
}

QString LCDScreenMessage::multipleChoiceLine(QString &upper, const QMap<QString, int> &dataSource, int total)
{
    ++m_rotation;
    const unsigned int display = m_settings ? m_settings->getMcBaseDisplay() : 0;
    // 0 fixes counts, 1 fixes percentages, and 2 alternates: with a detail setting of 3 the view
    // flips on calls 1, 4 and 7. Any other value keeps the last view.
    if (display == 0)
        m_showNumbers = true;
    else if (display == 1)
        m_showNumbers = false;
    else if (display == 2 && m_settings && (m_rotation - 1) % atLeastOne(m_settings->getMcDetail()) == 0)
        m_showNumbers = !m_showNumbers;

    upper += m_showNumbers ? QStringLiteral(" NUM ") : QStringLiteral(" PCT ");

    QString lower;
    for (auto it = dataSource.cbegin(); it != dataSource.cend(); ++it) {
        if (m_showNumbers) {
            lower += it.value() >= 100 ? QStringLiteral("+99")
                                       : QString::number(it.value()).rightJustified(3, QLatin1Char(' '));
        } else {
            // 100 takes a fourth column so that a space still separates it from the answer before
            // it.
            const int p = percent(it.value(), total);
            lower += QString::number(p).rightJustified(p == 100 ? 4 : 3, QLatin1Char(' '));
        }
    }
    return lower;
}

QString LCDScreenMessage::summaryLine(bool numeric, const QMap<QString, int> &dataSource, int total)
{
    const QList<QPair<int, QString>> summary = orderVoteSummary(dataSource);
    if (total < 1 || summary.isEmpty())
        return tr("No votes");

    const unsigned int top = m_settings ? (numeric ? m_settings->getNumTop() : m_settings->getAlphaTop()) : 1;
    // At least 1, because an empty summary has already returned, so the modulo below cannot divide
    // by zero.
    const unsigned int n = std::min<unsigned int>(unsigned(summary.size()), atLeastOne(top));
    const unsigned int g = m_rotation % n;
    // With five answers and n of 3, successive calls read indexes 4, 3 and 2, then 4 again.
    const QPair<int, QString> &shown = summary.at(summary.size() - 1 - int(g));
    m_rotation = g + 1;

    const bool percentages = m_settings && (numeric ? m_settings->getNumBaseDisplay()
                                                    : m_settings->getAlphaBaseDisplay());
    // arg replaces the lowest-numbered marker, so the number goes in first and %2 stays for the
    // answer. Filling the answer last also keeps any percent marker inside it from being replaced.
    const QString filled = percentages ? tr("%2 %1%").arg(percent(shown.first, total))
                                       : tr("%2 %1").arg(shown.first);
    // For a count of 12 the text "%2 12" has 5 characters, leaving 13 for the answer: 13 + 1 + 2 =
    // 16.
    const int answerWidth = std::max(0, kSummaryWidth - filled.length());
    return filled.arg(shown.second.left(answerWidth).leftJustified(answerWidth, QLatin1Char(' ')));
}
