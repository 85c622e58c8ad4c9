/*
 * Drives a VoteSession through its statuses and checks what becomes of each vote on the way: kept,
 * filtered out, reported as an event, then accepted or rejected by the tally. Every test builds
 * its own poll from the settings prepared in init(), with RecordingVoteEvents counting the
 * callbacks and m_now serving as the clock. Votes count from Prepared on, so a test sets a status
 * before it expects a tally. The last test feeds the same votes singly and as one batch and
 * expects equal results.
 */
#include "pollfixture.h"

#include "foundation/logging.h"
#include "session/totalanswers.h"
#include "session/votesession.h"
#include "support/recordingvoteevents.h"

#include <QtTest>

using Mode = IVoteConstants::VoteMode;
using boost::posix_time::ptime;
using boost::posix_time::time_from_string;

class TestVoteSession : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void filter_data();
    void filter();
    void voteBeforePreparedIsOnlyKept();
    void statusesStampTimesAndFireEvents();
    void durationWhileRunningAndAfterStop();
    void timeConversionsDropFractionAndSpecialValues();
    void perBaseValuesDefaultWhenUnset();
    void rejectedVoteMovesRemoteOutOfAccepted();
    void acceptedVotesKeepFirstNewestAndCount();
    void correctAnswersAreExactAndCaseSensitive();
    void changePrecision_data();
    void changePrecision();
    void chartTypeChangeRecountsUnderNewType();
    void lossSlotsMarkThePoll();
    void snapshotsAreIndependentOfLaterVotes();
    void votesOfOneReportCountAsOneByOne_data();
    void votesOfOneReportCountAsOneByOne();

private:
    std::unique_ptr<PollFixture> m_fixture;
    // Lives as long as the test object, so its counters carry over between tests unless init()
    // clears them.
    RecordingVoteEvents m_events;
    ptime m_now;
};

// Qt Test runs this before every test function and every data row, so settings, counters and time
// start out the same each time.
void TestVoteSession::init()
{
    m_fixture.reset(new PollFixture);
    // The three values differ (3 for numeric bars, 5 for bins, 16 for short answers), so
    // getPrecision() shows which setting a poll took.
    m_fixture->settings->setNumericPrecision(3);
    m_fixture->settings->setNumBins(5);
    m_fixture->settings->setAlphaPrecision(16);
    m_fixture->settings->setChartType(true);
    m_events.answers = m_events.started = m_events.stopping = m_events.stopped = 0;
    m_now = time_from_string("2026-03-04 09:05:07.250");
    // The lambda reads m_now at each call, so a test moves time forward just by assigning m_now.
    IVoteSessionMutators::setClock([this] { return m_now; });
}

void TestVoteSession::cleanup()
{
    // The clock is shared by all polls and its lambda captures this, so it must be taken out
    // before the test object goes away.
    IVoteSessionMutators::setClock({});
    m_fixture.reset();
}

void TestVoteSession::filter_data()
{
    QTest::addColumn<int>("pollMode");
    QTest::addColumn<int>("voteMode");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<bool>("vk");
    QTest::addColumn<bool>("vkNotAlpha");
    // This column and the next are separate because a vote can pass the filter and be reported,
    // yet find no place in the tally.
    QTest::addColumn<QString>("countedAs"); // empty: not counted
    QTest::addColumn<bool>("reported");

    // F and LOGIN are matched in upper case only; the lower-case rows below go through and are
    // counted as typed.
    QTest::newRow("MC F dropped")           << 102 << 102 << "F" << false << false << "" << false;
    QTest::newRow("MC LOGIN dropped")       << 102 << 102 << "LOGIN" << false << false << "" << false;
    QTest::newRow("MC f counted")           << 102 << 102 << "f" << false << false << "f" << true;
    QTest::newRow("MC login counted")       << 102 << 102 << "login" << false << false << "login" << true;
    // In multiple choice the not-alpha flag drops a vote while the plain vk flag does not; in the
    // three other modes the vk flag drops it.
    QTest::newRow("MC not-alpha key")       << 102 << 102 << "A" << false << true << "" << false;
    QTest::newRow("MC vk key ignored")      << 102 << 102 << "A" << true << false << "A" << true;
    QTest::newRow("NU vk key dropped")      << 103 << 103 << "3" << true << false << "" << false;
    // "abc" passes the filter, so an event fires, but the tally cannot use it as a number and
    // counts nothing.
    QTest::newRow("NU not a number")        << 103 << 103 << "abc" << false << false << "" << true;
    QTest::newRow("AN blank dropped")       << 104 << 104 << "   " << false << false << "" << false;
    // The filter drops a short answer made of blanks, while " B " passes and is counted under "B".
    QTest::newRow("AN trimmed by tally")    << 104 << 104 << " B " << false << false << "B" << true;
    QTest::newRow("AN vk key dropped")      << 104 << 104 << "B" << true << false << "" << false;
    QTest::newRow("LA empty dropped")       << 107 << 107 << "" << false << false << "" << false;
    QTest::newRow("LA vk key dropped")      << 107 << 107 << "x" << true << false << "" << false;
    // Mixed modes are not symmetric: a short answer counts in a long answer poll, but a long
    // answer in a short answer poll is reported without being counted.
    QTest::newRow("AN vote in LA poll")     << 107 << 104 << "x" << false << false << "x" << true;
    QTest::newRow("LA vote in AN poll")     << 104 << 107 << "x" << false << false << "" << true;
    QTest::newRow("MC vote in NU poll")     << 103 << 102 << "A" << false << false << "" << true;
}

void TestVoteSession::filter()
{
    QFETCH(int, pollMode);
    QFETCH(int, voteMode);
    QFETCH(QString, answer);
    QFETCH(bool, vk);
    QFETCH(bool, vkNotAlpha);
    QFETCH(QString, countedAs);
    QFETCH(bool, reported);

    // The poll gets plain pointers to the events and settings, so both must outlive it; as a local
    // variable it is destroyed before cleanup() resets the fixture.
    VoteSession poll(1, Mode(pollMode), false, &m_events, m_fixture->settings.get(), nullptr);
    poll.setVoteStatus(IVoteSessionMutators::Started);
    poll.addVote(makeVote("1A2B3C4D", answer, Mode(voteMode), vk, vkNotAlpha));

    // A dropped vote still lands in the full list, whatever the filter or the tally makes of it.
    QCOMPARE(poll.getAllVotes().size(), 1);
    QCOMPARE(m_events.answers.load(), reported ? 1 : 0);
    TotalAnswers *tally = poll.ptrTotalAnswers();
    QCOMPARE(tally->getTotalNumberOfVotes(), countedAs.isEmpty() ? 0 : 1);
    QCOMPARE(tally->getUsedAnswer("1A2B3C4D"), countedAs);
    // An uncounted vote has no key to look up, so the per-answer count is checked just for counted
    // rows.
    if (!countedAs.isEmpty())
        QCOMPARE(tally->getTotalDataSource().value(countedAs), 1);
}

void TestVoteSession::voteBeforePreparedIsOnlyKept()
{
    // A new poll has status Created, in which a vote joins the full list but reaches neither the
    // tally nor the events.
    VoteSession poll(1, IVoteConstants::MultipleChoice, false, &m_events, m_fixture->settings.get(), nullptr);
    poll.addVote(makeVote("1A2B3C4D", "A", IVoteConstants::MultipleChoice));
    QCOMPARE(poll.getAllVotes().size(), 1);
    QCOMPARE(poll.ptrTotalAnswers()->getTotalNumberOfVotes(), 0);
    QCOMPARE(m_events.answers.load(), 0);
    QVERIFY(poll.getLastAcceptedVotes().isEmpty());

    // Prepared is enough to open the tally; the poll need not be started first.
    poll.setVoteStatus(IVoteSessionMutators::Prepared);
    poll.addVote(makeVote("1A2B3C4D", "A", IVoteConstants::MultipleChoice));
    QCOMPARE(poll.ptrTotalAnswers()->getTotalNumberOfVotes(), 1);
}

void TestVoteSession::statusesStampTimesAndFireEvents()
{
    VoteSession poll(1, IVoteConstants::MultipleChoice, false, &m_events, m_fixture->settings.get(), nullptr);
    QCOMPARE(poll.getVoteStatus(), IVoteSessionMutators::Created);
    QCOMPARE(poll.getStartTimeString(), QString(""));
    QVERIFY(poll.getStartTime().is_not_a_date_time());

    // Prepared neither stamps a start time nor fires the started event.
    poll.setVoteStatus(IVoteSessionMutators::Prepared);
    QCOMPARE(m_events.started.load(), 0);
    QVERIFY(poll.getStartTime().is_not_a_date_time());

    poll.setVoteStatus(IVoteSessionMutators::Started);
    QCOMPARE(m_events.started.load(), 1);
    QCOMPARE(poll.getStartTimeString(), QString("09:05:07"));

    // Started again (the web base, then the controller): the first start
    // stays the poll's start.
    m_now = time_from_string("2026-03-04 09:06:00");
    poll.setVoteStatus(IVoteSessionMutators::Started);
    // The event fires on each Started even though the start time is stamped once, so a receiver
    // must cope with a repeat.
    QCOMPARE(m_events.started.load(), 2);
    QCOMPARE(poll.getStartTimeString(), QString("09:05:07"));
    QVERIFY(!poll.isVoteStopped());

    m_now = time_from_string("2026-03-04 09:06:30");
    // Stopping stamps the stop time, but the poll does not call itself stopped until the Stopped
    // status below.
    poll.setVoteStatus(IVoteSessionMutators::Stopping);
    QCOMPARE(m_events.stopping.load(), 1);
    QCOMPARE(poll.getStopTimeString(), QString("09:06:30"));
    QVERIFY(!poll.isVoteStopped());

    poll.setVoteStatus(IVoteSessionMutators::Stopped);
    QCOMPARE(m_events.stopped.load(), 1);
    QVERIFY(poll.isVoteStopped());
    QCOMPARE(poll.getStopTimeString(), QString("09:06:30"));
}

void TestVoteSession::durationWhileRunningAndAfterStop()
{
    VoteSession poll(1, IVoteConstants::MultipleChoice, false, &m_events, m_fixture->settings.get(), nullptr);
    // Without a start time the duration is 0, not an error.
    QCOMPARE(poll.voteSessionDuration(), 0u);
    poll.setVoteStatus(IVoteSessionMutators::Started); // 09:05:07.250

    // From 07.250 to 49.900 is 42.650 seconds, cut to 42; rounding would give 43.
    m_now = time_from_string("2026-03-04 09:05:49.900");
    QCOMPARE(poll.voteSessionDuration(), 42u);

    m_now = time_from_string("2026-03-04 09:06:22.999");
    // The duration freezes here: 09:05:07.250 to 09:06:22.999 is 75.749 seconds, cut to 75. Moving
    // the clock on to 10:00:00 must not change it.
    poll.setVoteStatus(IVoteSessionMutators::Stopping);
    m_now = time_from_string("2026-03-04 10:00:00");
    QCOMPARE(poll.voteSessionDuration(), 75u);
    QCOMPARE(poll.voteSessionDurationString(), QString("01:15"));
    poll.setVoteStatus(IVoteSessionMutators::Stopped);
    QCOMPARE(poll.voteSessionDuration(), 75u);
}

void TestVoteSession::timeConversionsDropFractionAndSpecialValues()
{
    // With .999999 as the fraction, rounding would give second 8; the conversions must cut it off
    // and stay at 7.
    const ptime when = time_from_string("2026-03-04 09:05:07.999999");
    QCOMPARE(IVoteSession::timeToQDateTime(when),
             QDateTime(QDate(2026, 3, 4), QTime(9, 5, 7, 0), Qt::LocalTime));
    QCOMPARE(IVoteSession::timeToQTime(when), QTime(9, 5, 7, 0));
    // A default ptime is not-a-date-time. It and the infinities have no Qt counterpart, so they
    // turn into null or invalid values.
    QVERIFY(IVoteSession::timeToQDateTime(ptime()).isNull());
    QVERIFY(IVoteSession::timeToQDateTime(ptime(boost::posix_time::pos_infin)).isNull());
    QVERIFY(!IVoteSession::timeToQTime(ptime(boost::posix_time::neg_infin)).isValid());
}

void TestVoteSession::perBaseValuesDefaultWhenUnset()
{
    VoteSession poll(1, IVoteConstants::MultipleChoice, false, &m_events, m_fixture->settings.get(), nullptr);
    // -1 marks a base without a question number, which keeps it apart from a real number such as
    // the 4 set below.
    QCOMPARE(poll.getBaseQuestionNumber(0), -1);
    QCOMPARE(poll.getBaseSessionID(1), std::string());
    QVERIFY(poll.getQBaseSessionID(1).isNull());

    // The value comes first and the base index second: this stores 4 for base 1 and leaves base 0
    // at its default.
    poll.setBaseQuestionNumber(4, 1);
    // The std::string and QString accessors share one value per base. The accented letter shows
    // that the conversion between them is UTF-8.
    poll.setBaseSessionID("sé-1", 0);
    poll.setQBaseSessionID("web-7", 1);
    QCOMPARE(poll.getBaseQuestionNumber(1), 4);
    QCOMPARE(poll.getBaseQuestionNumber(0), -1);
    QCOMPARE(poll.getQBaseSessionID(0), QString::fromUtf8("sé-1"));
    QCOMPARE(poll.getBaseSessionID(1), std::string("web-7"));
}

void TestVoteSession::rejectedVoteMovesRemoteOutOfAccepted()
{
    VoteSession poll(1, IVoteConstants::Numeric, false, &m_events, m_fixture->settings.get(), nullptr);
    poll.setVoteStatus(IVoteSessionMutators::Started);
    poll.addVote(makeVote("1A2B3C4D", "3.14", IVoteConstants::Numeric));
    QVERIFY(poll.getLastAcceptedVotes().contains("1A2B3C4D"));

    // "abc" gets past the filter, then fails in the tally. That also withdraws the remote's
    // earlier 3.14, so the total falls from 1 to 0 instead of keeping the old answer.
    poll.addVote(makeVote("1A2B3C4D", "abc", IVoteConstants::Numeric));
    QCOMPARE(poll.getAllVotes().size(), 2);
    QVERIFY(!poll.getLastAcceptedVotes().contains("1A2B3C4D"));
    QCOMPARE(QString::fromStdString(poll.getLastRejectedVotes().value("1A2B3C4D")->getVoteAnswer()), QString("abc"));
    QCOMPARE(poll.ptrTotalAnswers()->getTotalNumberOfVotes(), 0);
    QCOMPARE(poll.ptrTotalAnswers()->getUsedAnswer("1A2B3C4D"), QString(""));
    // The rejected vote fires an answer event too, since its arrival changed the result.
    QCOMPARE(m_events.answers.load(), 2);
}

void TestVoteSession::acceptedVotesKeepFirstNewestAndCount()
{
    VoteSession poll(1, IVoteConstants::MultipleChoice, false, &m_events, m_fixture->settings.get(), nullptr);
    poll.setVoteStatus(IVoteSessionMutators::Started);
    for (const char *answer : {"A", "F", "B", "C"})
        poll.addVote(makeVote("1A2B3C4D", answer, IVoteConstants::MultipleChoice));
    // A second remote checks that first, newest and count are held per remote.
    poll.addVote(makeVote("99999999", "E", IVoteConstants::MultipleChoice));

    // "F" is dropped by the filter: three accepted votes, A first, C newest.
    const AcceptedVotes votes = poll.getAcceptedVotes().value("1A2B3C4D");
    QCOMPARE(votes.count, 3);
    QCOMPARE(QString::fromStdString(votes.first->getVoteAnswer()), QString("A"));
    QCOMPARE(QString::fromStdString(votes.newest->getVoteAnswer()), QString("C"));
    QCOMPARE(poll.getAcceptedVotes().value("99999999").count, 1);
    QCOMPARE(poll.getLastAcceptedVotes().keys(), (QStringList{"1A2B3C4D", "99999999"}));
    // Four votes from the first remote plus one from the second: the full list includes the
    // dropped "F".
    QCOMPARE(poll.getAllVotes().size(), 5);
}

void TestVoteSession::correctAnswersAreExactAndCaseSensitive()
{
    VoteSession poll(1, IVoteConstants::ShortAnswer, false, &m_events, m_fixture->settings.get(), nullptr);
    poll.setCorrectAnswer("Paris");
    // A further correct answer is added to the earlier one, and its spaces are kept, since
    // matching is exact.
    poll.setCorrectAnswer(" Rome ");
    QVERIFY(poll.isACorrectAnswer("Paris"));
    QVERIFY(!poll.isACorrectAnswer("paris"));
    QVERIFY(poll.isACorrectAnswer(" Rome "));
    QStringList correct = poll.getCorrectAnswers();
    // Sorting frees the check from the order in which the poll returns the answers; a space sorts
    // before "P".
    correct.sort();
    QCOMPARE(correct, (QStringList{" Rome ", "Paris"}));
    poll.unsetCorrectAnswer("Paris");
    QCOMPARE(poll.getCorrectAnswers(), QStringList{" Rome "});
}

void TestVoteSession::changePrecision_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("bars");
    QTest::addColumn<int>("precision");
    // The column is unsigned, so each row needs the u suffix: Qt Test insists that the streamed
    // type match the column.
    QTest::addColumn<unsigned>("expected");

    QTest::newRow("AN 1 accepted")          << 104 << true << 1 << 1u;
    QTest::newRow("AN 16 accepted")         << 104 << true << 16 << 16u;
    // A refused value leaves the precision where it was: 17 is over the short answer limit, so the
    // 16 from init() stays.
    QTest::newRow("AN 17 refused")          << 104 << true << 17 << 16u;
    QTest::newRow("AN 0 refused")           << 104 << true << 0 << 16u;
    QTest::newRow("NU bars 8 accepted")     << 103 << true << 8 << 8u;
    QTest::newRow("NU bars 9 refused")      << 103 << true << 9 << 3u;
    // 9 is refused for bars but accepted here, because for a histogram the number means bins and
    // has its own limits.
    QTest::newRow("NU histogram 9 bins")    << 103 << false << 9 << 9u;
    QTest::newRow("NU histogram 2 refused") << 103 << false << 2 << 5u;
    QTest::newRow("NU histogram 11 refused")<< 103 << false << 11 << 5u;
    // Multiple choice and long answer polls ignore the call, even for a value like 3 that other
    // modes accept.
    QTest::newRow("MC never")               << 102 << true << 3 << 16u;
    QTest::newRow("LA never")               << 107 << true << 3 << 16u;
}

void TestVoteSession::changePrecision()
{
    QFETCH(int, mode);
    QFETCH(bool, bars);
    QFETCH(int, precision);
    QFETCH(unsigned, expected);
    // Set before the poll is built, so that a numeric poll starts with precision 3 for bars or 5
    // for a histogram.
    m_fixture->settings->setChartType(bars);
    VoteSession poll(1, Mode(mode), false, &m_events, m_fixture->settings.get(), nullptr);
    poll.setCorrectAnswer("A");
    poll.changePrecision(precision);
    QCOMPARE(poll.getPrecision(), expected);
    // The correct answers are cleared in every row, including those where the new precision is
    // refused.
    QVERIFY(poll.getCorrectAnswers().isEmpty());
}

void TestVoteSession::chartTypeChangeRecountsUnderNewType()
{
    VoteSession poll(1, IVoteConstants::Numeric, false, &m_events, m_fixture->settings.get(), nullptr);
    QVERIFY(poll.isChartTypeNotHisto());
    poll.setVoteStatus(IVoteSessionMutators::Started);
    poll.addVote(makeVote("00000001", "3.14159", IVoteConstants::Numeric));
    poll.addVote(makeVote("00000002", "3.149", IVoteConstants::Numeric));
    poll.addVote(makeVote("00000003", "7", IVoteConstants::Numeric));
    // The pointer is fetched once and used across both chart type changes, so the poll must keep
    // the same tally object and refill it.
    TotalAnswers *tally = poll.ptrTotalAnswers();
    // Precision 3 cuts to three digits without rounding: 3.14159 and 3.149 both become "3.14",
    // where rounding would turn the second into 3.15.
    QCOMPARE(tally->getVisualizedDataSource(), (QMap<QString, int>{{"3.14", 2}, {"7", 1}}));

    // Switching to the histogram replaces the precision 3 with the bin setting 5 and regroups the
    // votes already received.
    poll.setChartTypeNotHisto(false);
    QCOMPARE(poll.getPrecision(), 5u);
    const QMap<QString, int> bins = tally->getVisualizedDataSource();
    // Five bins give six entries in the map, while the totals still add up to the three votes.
    QCOMPARE(bins.size(), 6);
    QCOMPARE(tally->getVisualizedTotalVotes(), 3);
    QCOMPARE(tally->getTotalNumberOfVotes(), 3);

    poll.setChartTypeNotHisto(true);
    QCOMPARE(poll.getPrecision(), 3u);
    // Getting the first grouping back shows that the recount starts from the answers, not from the
    // binned values.
    QCOMPARE(tally->getVisualizedDataSource(), (QMap<QString, int>{{"3.14", 2}, {"7", 1}}));
    QCOMPARE(tally->getUsedAnswer("00000003"), QString("7"));
}

void TestVoteSession::lossSlotsMarkThePoll()
{
    VoteSession poll(1, IVoteConstants::MultipleChoice, false, &m_events, m_fixture->settings.get(), nullptr);
    QVERIFY(!poll.hasLostVotes());
    QVERIFY(!poll.hasLostReports());
    // The slots are called directly, without a signal. Each sets its own mark, so a lost vote must
    // not also show up as a lost report.
    poll.aVoteIsLostSlot();
    QVERIFY(poll.hasLostVotes());
    QVERIFY(!poll.hasLostReports());
    poll.aReportIsLostSlot();
    QVERIFY(poll.hasLostReports());
    const QByteArray log = m_fixture->folder.read(QString::fromLatin1(kErrorLogFileName));
    // QVERIFY2 prints the whole log on failure, which shows what was written instead of the
    // expected line.
    QVERIFY2(log.contains("IVoteSession::aReportIsLostSlot(): Report loss at "), log.constData());
}

void TestVoteSession::snapshotsAreIndependentOfLaterVotes()
{
    VoteSession poll(1, IVoteConstants::MultipleChoice, false, &m_events, m_fixture->settings.get(), nullptr);
    // The poll goes straight from Created to Stopped, as counting does not depend on having passed
    // through Started.
    poll.setVoteStatus(IVoteSessionMutators::Stopped);
    poll.addVote(makeVote("00000001", "A", IVoteConstants::MultipleChoice));
    // const auto makes a copy of the container, so a reader can go on using it while new votes
    // come in.
    const auto snapshot = poll.getLastAcceptedVotes();
    const auto all = poll.getAllVotes();
    // A late web vote after the poll stopped is still counted...
    poll.addVote(makeVote("00000002", "B", IVoteConstants::MultipleChoice));
    QCOMPARE(poll.getLastAcceptedVotes().size(), 2);
    // ...and leaves a reader's earlier snapshot as it was.
    QCOMPARE(snapshot.size(), 1);
    QCOMPARE(all.size(), 1);
}

void TestVoteSession::votesOfOneReportCountAsOneByOne_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QStringList>("votes"); // "<remote>=<answer>", in order
    // Remote 00000001 ends on C after two accepted votes, 00000002 counts with B after its dropped
    // F, and 00000003 never counts.
    QTest::newRow("MC: change within the report, F and LOGIN dropped")
        << 102 << QStringList{"00000001=A", "00000002=F", "00000001=C", "00000003=LOGIN", "00000002=B"};
    // Remote 00000001 is accepted, rejected by "x", then accepted again with 3.1, so the order
    // inside the batch matters.
    QTest::newRow("NU: a number, then not a number, then a number again")
        << 103 << QStringList{"00000001=3.14159", "00000002=2^10", "00000001=x", "00000002=7", "00000001=3.1"};
    // " B " and "B" end up under one key with a count of 2, next to one A.
    QTest::newRow("AN: blank dropped, trimmed answers share a count")
        << 104 << QStringList{"00000001= B ", "00000002=   ", "00000003=B", "00000002=A"};
}

void TestVoteSession::votesOfOneReportCountAsOneByOne()
{
    QFETCH(int, mode);
    QFETCH(QStringList, votes);
    // Builds a new set of votes at each call, so the two polls never hold the same element.
    auto makeVotes = [&] {
        std::vector<IVoteElement *> made;
        // The text is split at the first "=" only, so an answer keeps its spaces and any further
        // "=".
        for (const QString &v : votes)
            made.push_back(makeVote(v.section('=', 0, 0), v.section('=', 1), Mode(mode)));
        return made;
    };
    // The first poll needs its own recorder; with m_events shared, the two event counts could not
    // be compared.
    RecordingVoteEvents oneByOneEvents;
    VoteSession oneByOne(1, Mode(mode), false, &oneByOneEvents, m_fixture->settings.get(), nullptr);
    oneByOne.setVoteStatus(IVoteSessionMutators::Started);
    for (IVoteElement *vote : makeVotes())
        oneByOne.addVote(vote);
    VoteSession batched(2, Mode(mode), false, &m_events, m_fixture->settings.get(), nullptr);
    batched.setVoteStatus(IVoteSessionMutators::Started);
    const std::vector<IVoteElement *> report = makeVotes();
    // The batch is passed as a pointer and a length, so the named vector keeps the array alive
    // during the call.
    batched.addVotes(report.data(), int(report.size()));

    QCOMPARE(batched.getAllVotes().size(), votes.size());
    // A batch still fires one event per reported vote: in the multiple choice row that is three,
    // for A, C and B.
    QCOMPARE(m_events.answers.load(), oneByOneEvents.answers.load());
    QCOMPARE(batched.ptrTotalAnswers()->getTotalDataSource(), oneByOne.ptrTotalAnswers()->getTotalDataSource());
    QCOMPARE(batched.getLastAcceptedVotes().keys(), oneByOne.getLastAcceptedVotes().keys());
    QCOMPARE(batched.getLastRejectedVotes().keys(), oneByOne.getLastRejectedVotes().keys());
    // The numeric row has no vote from 00000003, so there both polls must agree on their defaults
    // for an unknown remote.
    for (const char *remote : {"00000001", "00000002", "00000003"}) {
        QCOMPARE(batched.ptrTotalAnswers()->getUsedAnswer(remote), oneByOne.ptrTotalAnswers()->getUsedAnswer(remote));
        QCOMPARE(batched.getAcceptedVotes().value(remote).count, oneByOne.getAcceptedVotes().value(remote).count);
    }
}

QTEST_GUILESS_MAIN(TestVoteSession)
#include "tst_votesession.moc"
