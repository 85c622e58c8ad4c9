/*
 * Keeps the class session's processing data, keyed by question number, and carries them between
 * the live polls and the record. After a poll, storeData() reads the stack's last poll into
 * questions, remoteAnswers and answerCounts, then calls the exporter, which works from the same
 * data. For a resumed session the way is reversed: updateStack() makes a poll for each stored
 * question and fills it by replaying votes or, for an anonymous one, from bare counts. The
 * exporter has to be set through insertCallback() before storeData() runs, and the maps filled
 * before updateStack().
 */
#include "session/votesessionstackprocess.h"

#include "foundation/fatalexit.h"
#include "foundation/logging.h"
#include "session/ivoteelement.h"
#include "session/ivotesession.h"
#include "session/ivotesessionstack.h"
#include "session/resumedrecord.h"
#include "session/totalanswers.h"
#include "session/voteconstantsqt.h"
#include "session/voteelement.h"
#include "session/votesessionstackexporter.h"

#include <QStringList>

#include <boost/date_time/posix_time/posix_time.hpp>

namespace {

// Packet numbers of replayed votes: one counter for the whole process.
unsigned int g_replayCounter = 1;

// Seconds from the poll's start, cut to whole milliseconds; a vote that came
// while the poll was being prepared answered at once, not before the start.
float secondsSinceStart(const boost::posix_time::ptime &start, const boost::posix_time::ptime &when)
{
    // A special time, such as not_a_date_time, has no usable difference, so it counts as 0 like a
    // vote before the start.
    if (start.is_special() || when.is_special() || when < start)
        return 0;
    const long long micros = (when - start).total_microseconds();
    // The integer division drops the rest below a millisecond: 1234567 microseconds become 1234,
    // then 1.234 seconds.
    return float(double(micros / 1000) / 1000.0);
}

IVoteConstants::VoteMode modeFromInitials(const QString &initials)
{
    if (initials == QLatin1String("NU"))
        return IVoteConstants::Numeric;
    if (initials == QLatin1String("AN"))
        return IVoteConstants::ShortAnswer;
    if (initials == QLatin1String("LA"))
        return IVoteConstants::LongAnswer;
    // Also reached for empty or unknown initials.
    return IVoteConstants::MultipleChoice;
}

QuestionRecord questionOf(const IVoteSession *poll)
{
    QuestionRecord record;
    record.voteModeInitials = VoteConstantsQt().getInitialsFromVoteMode(poll->getVoteMode());
    // The poll keeps its correct answers unordered; sorted, the record's text
    // is the same from one write to the next.
    QStringList correct = poll->getCorrectAnswers();
    correct.sort();
    record.correctAnswers = correct.join(QLatin1Char('|'));
    record.startTime = poll->getStartTimeString();
    record.stopTime = poll->getStopTimeString();
    record.anonymous = poll->isAnonymous();
    // A numeric poll shown as a histogram is recorded with 16 instead of its own precision;
    // updateStack() hands the recorded value to the poll it makes.
    record.precision = poll->getVoteMode() == IVoteConstants::Numeric && !poll->isChartTypeNotHisto()
                           ? 16u
                           : poll->getPrecision();
    return record;
}

} // namespace

VoteSessionStackProcess::VoteSessionStackProcess(IVoteSessionStack *stack, QObject *parent)
    : QObject(parent)
    , m_stack(stack)
{
    if (m_stack)
        m_stack->setCallback(this);
}

void VoteSessionStackProcess::insertCallback(VoteSessionStackExporter *exporter)
{
    m_exporter = exporter;
}

QString VoteSessionStackProcess::storeData(extensions ext, const QString &baseFilename)
{
    Q_UNUSED(ext)
    Q_UNUSED(baseFilename)
    if (!m_exporter) {
        // A missing exporter ends the process, whereas a missing stack or poll below just returns
        // an empty text.
        logError(QtFatalMsg, QStringLiteral("VoteSessionStackProcess::storeData(): callback failed"));
        fatalExit(-1);
        return QString();
    }
    if (!m_stack)
        return QString();
    m_stack->finalize();
    IVoteSession *poll = m_stack->pointToSession(m_stack->getLastVoteSessionID());
    if (!poll) {
        // Only reachable when no poll ran; there is nothing to record.
        logError(QtWarningMsg, QStringLiteral("VoteSessionStackProcess::storeData(): no poll to store"));
        return QString();
    }

    // Numbers go on from the questions already held: with 3 taken over by updateStack(), this poll
    // becomes question 4.
    ++storedQuestions;
    currentQuestion = storedQuestions;
    const unsigned int number = unsigned(currentQuestion);
    questions.insert(number, questionOf(poll));

    const boost::posix_time::ptime start = poll->getStartTime();
    const QHash<QString, AcceptedVotes> accepted = poll->getAcceptedVotes();
    TotalAnswers *tally = poll->ptrTotalAnswers();
    QMap<QString, RemoteAnswerRecord> remotes;
    QMap<QString, int> counts;
    // Only remotes in the stack's tally are looked at, and one without an accepted vote gets no
    // entry, so absence from the map means it did not answer.
    for (auto it = m_stack->remoteTally.cbegin(); it != m_stack->remoteTally.cend(); ++it) {
        const QString &remoteId = it.key();
        const auto votes = accepted.constFind(remoteId);
        if (votes == accepted.cend() || votes->count == 0)
            continue;
        const IVoteElement *newest = votes->newest;
        const IVoteElement *oldest = votes->first;
        RemoteAnswerRecord record;
        record.remoteId = remoteId;
        record.finalAnswer = QString::fromStdString(newest->getVoteAnswer());
        record.countedAnswer = tally ? tally->getUsedAnswer(remoteId) : IVoteSession::NoAnswer;
        record.finalAnswerTime = secondsSinceStart(start, newest->getDateTime());
        record.attempts = votes->count;
        record.firstAnswer = QString::fromStdString(oldest->getVoteAnswer());
        record.firstAnswerTime = secondsSinceStart(start, oldest->getDateTime());
        remotes.insert(remoteId, record);
        // A remote whose counted and final answers differ adds to both: counted "A" and final "B"
        // give each one more, while "A" twice gives "A" just one. The counts can therefore add up
        // to more than the number of remotes.
        ++counts[record.countedAnswer];
        if (record.finalAnswer != record.countedAnswer)
            ++counts[record.finalAnswer];
    }
    // Stored even when nobody answered, because the exporter treats a question that lacks its
    // records as a fatal error.
    remoteAnswers.insert(number, remotes);
    answerCounts.insert(number, counts);

    // Whatever the caller asked for, the XML record is written, and the empty name selects the
    // session's own.
    return m_exporter->exportData(XmlRecordFile, QString());
}

void VoteSessionStackProcess::exportCorrectAnswer(unsigned int voteSessionID, QString answer)
{
    auto it = questions.find(voteSessionID);
    if (it == questions.end())
        return;
    // Skipping empty parts makes an empty text an empty list, so adding "A" gives "A" and not
    // "|A". A new answer goes to the end: "A|C" with "B" becomes "A|C|B".
    QStringList answers = it->correctAnswers.split(QLatin1Char('|'), Qt::SkipEmptyParts);
    if (answers.contains(answer))
        return;
    answers.append(answer);
    it->correctAnswers = answers.join(QLatin1Char('|'));
}

void VoteSessionStackProcess::unExportCorrectAnswer(unsigned int voteSessionID, QString answer)
{
    auto it = questions.find(voteSessionID);
    if (it == questions.end())
        return;
    QStringList answers = it->correctAnswers.split(QLatin1Char('|'), Qt::SkipEmptyParts);
    // An answer that is not listed leaves the text's answers as they were; removing the last one
    // leaves it empty.
    answers.removeOne(answer);
    it->correctAnswers = answers.join(QLatin1Char('|'));
}

void VoteSessionStackProcess::updateStack()
{
    storedQuestions = questions.size();
    currentQuestion = storedQuestions;
    if (!m_stack)
        return;
    for (unsigned int n = 1; n <= unsigned(storedQuestions); ++n) {
        if (!questions.contains(n))
            continue;
        const QuestionRecord record = questions.value(n);
        const IVoteConstants::VoteMode mode = modeFromInitials(record.voteModeInitials);
        // The id returned here, not n, is the key used below to look up the answers and counts, so
        // the stack has to number its polls as the questions are numbered.
        const unsigned int id = m_stack->newVoteSession(mode, record.anonymous, record.precision);
        IVoteSession *poll = m_stack->getCurrentVoteSession();
        if (!poll)
            continue;
        poll->markRebuilt();
        if (record.anonymous)
            insertOnlyChart(id, poll);
        else
            insertAnswers(id, poll, mode);
        for (const QString &answer : record.correctAnswers.split(QLatin1Char('|'), Qt::SkipEmptyParts))
            poll->setCorrectAnswer(answer);
    }
}

void VoteSessionStackProcess::insertAnswers(unsigned int voteSessionID, IVoteSession *poll,
                                            IVoteConstants::VoteMode mode)
{
    auto question = remoteAnswers.find(voteSessionID);
    if (question == remoteAnswers.end() || !poll)
        return;
    for (auto it = question->begin(); it != question->end(); ++it) {
        // Taken by reference, since the counted answer is written back into the stored record.
        RemoteAnswerRecord &record = it.value();
        if (record.attempts == 0)
            continue;
        // One vote stands for all of a remote's attempts and carries its final answer. It bears
        // the present time; the recorded times and attempts stay untouched. The packet number is
        // the counter's low byte, so 255 is followed by 0.
        auto *vote = new VoteElement(boost::posix_time::microsec_clock::local_time(),
                                     record.remoteId.toStdString(), record.finalAnswer.toStdString(),
                                     mode, static_cast<unsigned char>(g_replayCounter++ & 0xFF), false,
                                     false);
        // Each replayed vote passes through a start and a stop of the poll.
        poll->setVoteStatus(IVoteSessionMutators::Started);
        poll->addVote(vote);
        poll->setVoteStatus(IVoteSessionMutators::Stopped);
        TotalAnswers *tally = poll->ptrTotalAnswers();
        // Asked again after the replay, so the record agrees with what the rebuilt tally counts.
        record.countedAnswer = tally ? tally->getUsedAnswer(record.remoteId) : IVoteSession::NoAnswer;
    }
}

void VoteSessionStackProcess::insertOnlyChart(unsigned int voteSessionID, IVoteSession *poll)
{
    TotalAnswers *tally = poll ? poll->ptrTotalAnswers() : nullptr;
    if (!tally)
        return;
    // No votes are made here: counts of 3 for "A" and 1 for "B" go straight into the tally. An
    // unknown question yields an empty map and adds nothing.
    const QMap<QString, int> counts = answerCounts.value(voteSessionID);
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        tally->insertAnswers(it.key(), unsigned(it.value()));
}

void VoteSessionStackProcess::reInit()
{
    // Maps and counters are cleared together, as storeData() derives the next number from
    // storedQuestions; the next poll is question 1 again. The stack and the exporter stay
    // connected.
    questions.clear();
    remoteAnswers.clear();
    answerCounts.clear();
    resumed.reset();
    currentQuestion = 0;
    storedQuestions = 0;
}

void VoteSessionStackProcess::waitForRecord()
{
    if (m_exporter)
        m_exporter->waitForWrites();
}

int VoteSessionStackProcess::recordNumber(unsigned int voteSessionID) const
{
    // The pointer is null when no record was resumed, or after reInit().
    return ResumedRecord::recordNumber(resumed.get(), voteSessionID);
}
