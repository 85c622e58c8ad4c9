/*
 * Runs polls on a stack wired to a process object and an exporter in a temporary folder, then
 * checks what is kept about them. Most tests go through runPoll(), which votes and stores, and
 * then read three maps keyed by question number from 1: questions, remoteAnswers and answerCounts.
 * Some also look at the XML record on disk. The last test goes the other way: it fills the maps by
 * hand and has updateStack() rebuild the polls from them. Stack, process, exporter and settings
 * are linked by raw pointers, so the order of building and tearing them down matters.
 */
#include "registration/iloanclicker.h"
#include "session/totalanswers.h"
#include "session/voteelement.h"
#include "session/votesession.h"
#include "session/votesessionstack.h"
#include "session/votesessionstackexporter.h"
#include "session/votesessionstackprocess.h"
#include "settings/tallyvoxsettings.h"
#include "support/fatalexitcatcher.h"
#include "support/sessionstackfixture.h"
#include "support/tempworkingfolder.h"

#include <QDir>
#include <QDomDocument>
#include <QLocale>
#include <QtTest>

#include <boost/date_time/posix_time/posix_time.hpp>

#include <cmath>
#include <memory>

using Counts = QMap<QString, int>;

namespace {

using Vote = ScriptedVote;

// Leaves the times and countedAnswer at their defaults, so a counted answer seen after a replay
// was worked out by the replay. An answer with attempts 0 is possible, and the replay test relies
// on that.
RemoteAnswerRecord remoteRecord(const QString &id, const QString &answer, int attempts)
{
    RemoteAnswerRecord record;
    record.remoteId = id;
    record.finalAnswer = answer;
    record.firstAnswer = answer;
    record.attempts = attempts;
    return record;
}

} // namespace

// Qt Test runs each private slot as a test, with init() before and cleanup() after it. A new test
// has to be declared among these slots, or it is never run.
class TestVoteSessionStackProcess : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void storeRecordsTheQuestion();
    void storeRecordsEachRemotesVotes();
    void timesAreCutToWholeMilliseconds();
    void votesWhilePreparingNeverGetANegativeTime();
    void pollNobodyAnswered();
    void remoteOfEarlierPollsOnlyHasNoRecord();
    void countedAndFinalAnswersAreBothCounted();
    void histogramPollRecordsPrecision16();
    void storeRewritesTheRecord();
    void correctAnswersMarkedLater();
    void reInitStartsAtQuestionOneAgain();
    void storeWithoutWriterIsFatal();
    void replayRebuildsThePolls();

private:
    VoteSession *runPoll(IVoteConstants::VoteMode mode, const QList<Vote> &votes, bool anonymous = false,
                         const QStringList &correct = QStringList());

    // Declared in the order of building: later members hold raw pointers to earlier ones, so
    // destruction in reverse order suits them too.
    std::unique_ptr<TempWorkingFolder> m_folder;
    std::unique_ptr<TallyvoxSettings> m_settings;
    std::unique_ptr<VoteSessionStack> m_stack;
    std::unique_ptr<VoteSessionStackProcess> m_process;
    std::unique_ptr<VoteSessionStackExporter> m_exporter;
    FakeLoanClicker m_loans; // no remote is loaned
};

void TestVoteSessionStackProcess::init()
{
    m_folder.reset(new TempWorkingFolder);
    QVERIFY(QDir(m_folder->path()).mkpath(QStringLiteral("Resources")));
    QVERIFY(QDir(m_folder->path()).mkpath(QStringLiteral("Classes/Chem/SessionData")));
    m_settings.reset(new TallyvoxSettings);
    // Course path and session name together place the record at
    // Classes/Chem/SessionData/L2601011000.xml, which two tests open by that name.
    m_settings->setCurrentCoursePath(m_folder->filePath(QStringLiteral("Classes/Chem")));
    m_settings->setSessionName(QStringLiteral("L2601011000"));
    // The two precisions differ on purpose: a stored 3 or 16 tells which rule was applied to a
    // poll.
    m_settings->setNumericPrecision(3);
    m_settings->setAlphaPrecision(16);
    m_settings->setChartType(true);
    m_stack.reset(new VoteSessionStack(nullptr, m_settings.get(), nullptr, nullptr));
    m_process.reset(new VoteSessionStackProcess(m_stack.get()));
    // Without an exporter made for the process, storeData() ends in a fatal error, so this must
    // come before any poll is stored.
    m_exporter.reset(new VoteSessionStackExporter(m_stack.get(), m_process.get(), m_settings.get(), &m_loans));
}

void TestVoteSessionStackProcess::cleanup()
{
    // Users go before what they point to: the exporter first, the settings after the stack, and
    // the folder last because the others work with paths inside it.
    m_exporter.reset();
    m_process.reset();
    m_stack.reset();
    m_settings.reset();
    m_folder.reset();
}

VoteSession *TestVoteSessionStackProcess::runPoll(IVoteConstants::VoteMode mode, const QList<Vote> &votes,
                                                  bool anonymous, const QStringList &correct)
{
    return runStoredPoll(m_stack.get(), m_process.get(), mode, votes, anonymous, correct);
}

void TestVoteSessionStackProcess::storeRecordsTheQuestion()
{
    // The answers are passed as y, x and expected as "x|y", so the stored list does not follow the
    // order of marking. The initials are "AN" although the mode is short answer: anonymity wins
    // over the mode.
    VoteSession *poll = runPoll(IVoteConstants::ShortAnswer, {{"0000000A", "x", 1.0}}, true, {"y", "x"});
    QCOMPARE(m_process->storedQuestions, 1);
    QCOMPARE(m_process->currentQuestion, 1);
    const QuestionRecord record = m_process->questions.value(1);
    QCOMPARE(record.voteModeInitials, QStringLiteral("AN"));
    QCOMPARE(record.correctAnswers, QStringLiteral("x|y"));
    QCOMPARE(record.startTime, poll->getStartTimeString());
    QCOMPARE(record.stopTime, poll->getStopTimeString());
    QVERIFY(!record.startTime.isEmpty());
    QVERIFY(record.anonymous);
    QCOMPARE(record.precision, 16u);
}

void TestVoteSessionStackProcess::storeRecordsEachRemotesVotes()
{
    // Remote 0000000A sends A, B and then F. F is refused, so it neither raises attempts to 3 nor
    // replaces B as the final answer.
    runPoll(IVoteConstants::MultipleChoice,
            {{"0000000A", "A", 1.0}, {"0000000B", "C", 2.5}, {"0000000A", "B", 4.25}, {"0000000A", "F", 5.0}});
    const QMap<QString, RemoteAnswerRecord> remotes = m_process->remoteAnswers.value(1);
    QCOMPARE(remotes.keys(), (QStringList{"0000000A", "0000000B"}));
    const RemoteAnswerRecord a = remotes.value(QStringLiteral("0000000A"));
    QCOMPARE(a.remoteId, QStringLiteral("0000000A"));
    QCOMPARE(a.attempts, 2); // "F" is no answer in multiple choice
    QCOMPARE(a.firstAnswer, QStringLiteral("A"));
    QCOMPARE(a.firstAnswerTime, 1.0f);
    QCOMPARE(a.finalAnswer, QStringLiteral("B"));
    QCOMPARE(a.finalAnswerTime, 4.25f);
    QCOMPARE(a.countedAnswer, QStringLiteral("B"));
    // Only the last valid answer of a remote counts. The replaced "A" has no entry at all, not an
    // entry of 0.
    QCOMPARE(m_process->answerCounts.value(1), (Counts{{"B", 1}, {"C", 1}}));
}

void TestVoteSessionStackProcess::timesAreCutToWholeMilliseconds()
{
    // 12.3456 s is 12345.6 ms, cut to 12345 and stored as 12.345. Rounding would give 12.346, and
    // 13.0 for the second vote.
    runPoll(IVoteConstants::Numeric, {{"0000000A", "1", 12.3456}, {"0000000A", "2", 12.9999}});
    const RemoteAnswerRecord a = m_process->remoteAnswers.value(1).value(QStringLiteral("0000000A"));
    QCOMPARE(a.firstAnswerTime, 12.345f);
    QCOMPARE(a.finalAnswerTime, 12.999f);
}

// The poll is prepared, the web base starts it, the controller starts it
// again once every base is told; votes come in between. The start is the
// first one, and no vote is recorded before it.
void TestVoteSessionStackProcess::votesWhilePreparingNeverGetANegativeTime()
{
    const boost::posix_time::ptime t0(boost::gregorian::date(2026, 1, 1), boost::posix_time::hours(10));
    boost::posix_time::ptime now = t0;
    // The clock is shared by all sessions and reads the local variable by reference, so assigning
    // to now moves the time. It has to be removed before this function returns. That is why no
    // check stands in between: a failing QVERIFY or QCOMPARE returns at once and would leave a
    // dangling reference behind.
    IVoteSessionMutators::setClock([&now] { return now; });
    const auto at = [&t0](double seconds) {
        // Rounded, since a cast would cut a product that falls just below a whole number and lose
        // a microsecond.
        return t0 + boost::posix_time::microseconds(std::llround(seconds * 1e6));
    };
    const auto vote = [&](VoteSession *poll, const char *remote, double seconds) {
        poll->addVote(new VoteElement(at(seconds), remote, "A", IVoteConstants::MultipleChoice, 0, false, false));
    };

    // Built by hand instead of with runPoll(), because the votes have to fall between the changes
    // of status.
    auto *poll = static_cast<VoteSession *>(
        m_stack->pointToSession(m_stack->newVoteSession(IVoteConstants::MultipleChoice, false)));
    poll->setVoteStatus(IVoteSessionMutators::Prepared);
    vote(poll, "0000000A", 0.5);
    now = at(1.0);
    poll->setVoteStatus(IVoteSessionMutators::Started); // the web base
    vote(poll, "123456789012", 1.5);
    now = at(3.0);
    // Must not move the start to 3.0. If it did, the vote at 1.5 would lie before the start and
    // the one at 3.5 would get 0.5 instead of 2.5.
    poll->setVoteStatus(IVoteSessionMutators::Started); // the controller
    vote(poll, "0000000B", 3.5);
    now = at(5.0);
    poll->setVoteStatus(IVoteSessionMutators::Stopping);
    poll->setVoteStatus(IVoteSessionMutators::Stopped);
    IVoteSessionMutators::setClock(nullptr);
    QCOMPARE(poll->getStartTime(), at(1.0));
    m_process->storeData();

    const QMap<QString, RemoteAnswerRecord> remotes = m_process->remoteAnswers.value(1);
    // 0.5 - 1.0 would be -0.5 and is raised to 0. The other two are plain differences: 1.5 - 1.0 =
    // 0.5 and 3.5 - 1.0 = 2.5.
    QCOMPARE(remotes.value(QStringLiteral("0000000A")).firstAnswerTime, 0.0f);
    QCOMPARE(remotes.value(QStringLiteral("0000000A")).finalAnswerTime, 0.0f);
    QCOMPARE(remotes.value(QStringLiteral("123456789012")).finalAnswerTime, 0.5f);
    QCOMPARE(remotes.value(QStringLiteral("0000000B")).finalAnswerTime, 2.5f);

    m_exporter->waitForWrites(); // the record is written on a thread of its own
    QDomDocument record;
    QVERIFY(record.setContent(
        m_folder->read(QStringLiteral("Classes/Chem/SessionData/L2601011000.xml"))));
    const QDomNodeList voters = record.documentElement().elementsByTagName(QStringLiteral("v"));
    QCOMPARE(voters.count(), 3);
    for (int v = 0; v < voters.count(); ++v) {
        const QDomElement voter = voters.at(v).toElement();
        for (const char *time : {"fanst", "tm"}) {
            bool ok = false;
            // A missing attribute reads as an empty string, which does not convert, so ok also
            // catches a time that was never written.
            const double seconds = QLocale::c().toDouble(voter.attribute(QLatin1String(time)), &ok);
            QVERIFY2(ok && seconds >= 0, qPrintable(voter.attribute(QStringLiteral("id")) + QLatin1Char(' ') + time));
        }
    }
}

void TestVoteSessionStackProcess::pollNobodyAnswered()
{
    runPoll(IVoteConstants::MultipleChoice, {});
    // contains() is checked first because value() returns an empty map for a missing key too;
    // isEmpty() alone would pass if nothing had been stored.
    QVERIFY(m_process->questions.contains(1));
    QVERIFY(m_process->remoteAnswers.contains(1));
    QVERIFY(m_process->remoteAnswers.value(1).isEmpty());
    QVERIFY(m_process->answerCounts.contains(1));
    QVERIFY(m_process->answerCounts.value(1).isEmpty());
}

void TestVoteSessionStackProcess::remoteOfEarlierPollsOnlyHasNoRecord()
{
    runPoll(IVoteConstants::MultipleChoice, {{"0000000A", "A", 1.0}, {"0000000B", "A", 1.0}});
    runPoll(IVoteConstants::MultipleChoice, {{"0000000B", "D", 1.0}});
    // 0000000A voted in poll 1 but was silent in poll 2, so it is left out there instead of
    // getting a blank record. The counts of poll 1 stay as they were.
    QCOMPARE(m_process->remoteAnswers.value(2).keys(), QStringList{"0000000B"});
    QCOMPARE(m_process->answerCounts.value(1), (Counts{{"A", 2}}));
    QCOMPARE(m_process->currentQuestion, 2);
}

void TestVoteSessionStackProcess::countedAndFinalAnswersAreBothCounted()
{
    // A short answer is counted trimmed; the record keeps what was sent.
    runPoll(IVoteConstants::ShortAnswer, {{"0000000A", " Paris ", 1.0}, {"0000000B", "Paris", 1.0}});
    const RemoteAnswerRecord a = m_process->remoteAnswers.value(1).value(QStringLiteral("0000000A"));
    QCOMPARE(a.finalAnswer, QStringLiteral(" Paris "));
    QCOMPARE(a.countedAnswer, QStringLiteral("Paris"));
    // A remote adds one to its counted answer and one to its final answer if that differs.
    // 0000000A adds to both "Paris" and " Paris "; 0000000B sent "Paris", where the two are equal,
    // and adds only once, which makes 2 and 1.
    QCOMPARE(m_process->answerCounts.value(1), (Counts{{" Paris ", 1}, {"Paris", 2}}));
}

void TestVoteSessionStackProcess::histogramPollRecordsPrecision16()
{
    // With the chart type off, even a numeric poll is stored with 16. Switching it back affects
    // the next poll only: the first record keeps 16 while the second gets the numeric precision 3.
    m_settings->setChartType(false);
    runPoll(IVoteConstants::Numeric, {{"0000000A", "3", 1.0}});
    m_settings->setChartType(true);
    runPoll(IVoteConstants::Numeric, {{"0000000A", "3", 1.0}});
    QCOMPARE(m_process->questions.value(1).precision, 16u);
    QCOMPARE(m_process->questions.value(2).precision, 3u);
    QCOMPARE(m_process->questions.value(2).voteModeInitials, QStringLiteral("NU"));
}

void TestVoteSessionStackProcess::storeRewritesTheRecord()
{
    const QString record = m_folder->filePath(QStringLiteral("Classes/Chem/SessionData/L2601011000.xml"));
    runPoll(IVoteConstants::MultipleChoice, {{"0000000A", "A", 1.0}});
    QVERIFY(QFile::exists(record));
    const qint64 first = QFileInfo(record).size();
    runPoll(IVoteConstants::MultipleChoice, {{"0000000A", "B", 1.0}});
    // Both polls have one vote of one letter, so a file holding only the latest poll would hardly
    // grow. A larger file means the earlier poll was kept.
    QVERIFY(QFileInfo(record).size() > first);
}

void TestVoteSessionStackProcess::correctAnswersMarkedLater()
{
    VoteSession *poll = runPoll(IVoteConstants::MultipleChoice, {{"0000000A", "A", 1.0}}, false, {"A"});
    // The poll is already stored, yet marking an answer still reaches its record. Marking C twice
    // lists it once.
    poll->setCorrectAnswer(QStringLiteral("C"));
    QCOMPARE(m_process->questions.value(1).correctAnswers, QStringLiteral("A|C"));
    poll->setCorrectAnswer(QStringLiteral("C"));
    QCOMPARE(m_process->questions.value(1).correctAnswers, QStringLiteral("A|C"));
    poll->unsetCorrectAnswer(QStringLiteral("C"));
    QCOMPARE(m_process->questions.value(1).correctAnswers, QStringLiteral("A"));
    // Removing Z, which is not listed, still rebuilds the list and drops its empty parts: "|A||B"
    // becomes "A|B".
    m_process->questions[1].correctAnswers = QStringLiteral("|A||B");
    m_process->unExportCorrectAnswer(1, QStringLiteral("Z"));
    QCOMPARE(m_process->questions.value(1).correctAnswers, QStringLiteral("A|B"));
    m_process->exportCorrectAnswer(7, QStringLiteral("A")); // no such question
    QVERIFY(!m_process->questions.contains(7));
}

void TestVoteSessionStackProcess::reInitStartsAtQuestionOneAgain()
{
    runPoll(IVoteConstants::MultipleChoice, {{"0000000A", "A", 1.0}});
    runPoll(IVoteConstants::MultipleChoice, {{"0000000A", "A", 1.0}});
    // Process and stack are both reset before the next poll, which is then stored as question 1
    // and not 3.
    m_process->reInit();
    m_stack->reInit();
    QVERIFY(m_process->questions.isEmpty());
    QVERIFY(m_process->remoteAnswers.isEmpty());
    QVERIFY(m_process->answerCounts.isEmpty());
    QCOMPARE(m_process->storedQuestions, 0);
    runPoll(IVoteConstants::Numeric, {{"0000000A", "5", 1.0}});
    QCOMPARE(m_process->questions.keys(), QList<unsigned int>{1});
    QCOMPARE(m_process->questions.value(1).voteModeInitials, QStringLiteral("NU"));
}

void TestVoteSessionStackProcess::storeWithoutWriterIsFatal()
{
    // Shares the stack with m_process, but no exporter was made for it, so it has nothing to write
    // with.
    VoteSessionStackProcess orphan(m_stack.get());
    m_stack->newVoteSession(IVoteConstants::MultipleChoice, false);
    // Has to exist before storeData(): it records the exit code so that the test can go on and
    // look at the result and the log.
    FatalExitCatcher fatal;
    QCOMPARE(orphan.storeData(), QString());
    QCOMPARE(fatal.codes(), QList<int>{-1});
    QVERIFY(m_folder->read(QStringLiteral("errorlog.txt"))
                .contains("Fatal: VoteSessionStackProcess::storeData(): callback failed"));
}

void TestVoteSessionStackProcess::replayRebuildsThePolls()
{
    // Question 1: multiple choice, one remote with a vote and one without.
    QuestionRecord mc;
    mc.voteModeInitials = QStringLiteral("MC");
    mc.correctAnswers = QStringLiteral("B");
    mc.precision = 16;
    m_process->questions.insert(1, mc);
    m_process->remoteAnswers[1].insert(QStringLiteral("0000000A"), remoteRecord("0000000A", "B", 2));
    // Has an answer but no attempts; the attempts decide whether a vote is cast, not the answer.
    m_process->remoteAnswers[1].insert(QStringLiteral("0000000B"), remoteRecord("0000000B", "C", 0));
    // Question 2: anonymous numeric, counts only.
    QuestionRecord anonymous;
    anonymous.voteModeInitials = QStringLiteral("NU");
    anonymous.anonymous = true;
    anonymous.precision = 3;
    m_process->questions.insert(2, anonymous);
    // The replay must pass over this record: the poll is anonymous, so its totals come from
    // answerCounts and it ends up with no votes.
    m_process->remoteAnswers[2].insert(QStringLiteral("0000000A"), remoteRecord("0000000A", "0", 1));
    m_process->answerCounts[2] = Counts{{"42", 3}, {"7", 1}};
    // Question 3: long answer with two correct answers.
    QuestionRecord longAnswer;
    longAnswer.voteModeInitials = QStringLiteral("LA");
    // The empty part between the bars gives no answer of its own: the poll gets X and Y.
    longAnswer.correctAnswers = QStringLiteral("X||Y");
    longAnswer.precision = 16;
    m_process->questions.insert(3, longAnswer);
    m_process->remoteAnswers[3].insert(QStringLiteral("0000000B"), remoteRecord("0000000B", "Some text", 1));

    m_process->updateStack();
    QCOMPARE(m_process->storedQuestions, 3);
    QCOMPARE(m_process->currentQuestion, 3);
    QCOMPARE(m_stack->getLastVoteSessionID(), 3u);

    IVoteSession *first = m_stack->pointToSession(1);
    QCOMPARE(first->getVoteMode(), IVoteConstants::MultipleChoice);
    QCOMPARE(first->getAllVotes().size(), 1); // attempts 0 casts no vote
    QCOMPARE(first->ptrTotalAnswers()->getTotalDataSource().value(QStringLiteral("B")), 1);
    QCOMPARE(first->getCorrectAnswers(), QStringList{"B"});
    // Filled in by the replay for the vote it cast; the remote without a vote keeps an empty one.
    QCOMPARE(m_process->remoteAnswers.value(1).value(QStringLiteral("0000000A")).countedAnswer, QStringLiteral("B"));
    QCOMPARE(m_process->remoteAnswers.value(1).value(QStringLiteral("0000000B")).countedAnswer, QString());

    IVoteSession *second = m_stack->pointToSession(2);
    QCOMPARE(second->getVoteMode(), IVoteConstants::Numeric);
    QVERIFY(second->isAnonymous());
    QCOMPARE(second->getAllVotes().size(), 0);
    QCOMPARE(second->ptrTotalAnswers()->getTotalDataSource(), (Counts{{"42", 3}, {"7", 1}}));

    IVoteSession *third = m_stack->pointToSession(3);
    QCOMPARE(third->getVoteMode(), IVoteConstants::LongAnswer);
    QStringList correct = third->getCorrectAnswers();
    // Sorted so that the check does not depend on the order in which the poll returns them.
    correct.sort();
    QCOMPARE(correct, (QStringList{"X", "Y"}));
    QCOMPARE(m_process->questions.value(3).correctAnswers, QStringLiteral("X||Y")); // already listed
    QCOMPARE(third->getAllVotes().size(), 1);

    // The class session goes on with question 4.
    runPoll(IVoteConstants::MultipleChoice, {{"0000000C", "E", 1.0}});
    // New polls are numbered after the replayed ones, whose records stay in place.
    QCOMPARE(m_process->questions.keys(), (QList<unsigned int>{1, 2, 3, 4}));
    QCOMPARE(m_stack->getLastVoteSessionID(), 4u);
}

// The tests need no GUI application object. The moc include has to follow because the Q_OBJECT
// class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestVoteSessionStackProcess)
#include "tst_votesessionstackprocess.moc"
