/*
 * Checks how votes become counts: in one tally over all remotes and one over the registered ones.
 * A test makes a started poll through the stack, votes with makeVote, and reads the tally that the
 * poll owns. Answers are trimmed, cut to the poll's precision and counted under the resulting
 * text, and a remote's new vote first takes out its old one. The settings decide precision,
 * histogram or plain chart, and which of the two tallies is shown. The number reading and cutting
 * beneath this are tested directly with tables.
 */
#include "pollfixture.h"

#include "session/histogramdata.h"
#include "session/richqclickeranswer.h"
#include "session/totalanswers.h"
#include "session/votesession.h"
#include "session/votesessionstack.h"
#include "support/recordingvoteevents.h"

#include <QtTest>

#include <cmath>
#include <cstring>

using Mode = IVoteConstants::VoteMode;
using Counts = QMap<QString, int>;

// Tallies of polls in a class session whose course registers remotes
// 0000000A and 0000000B.
class TestTotalAnswers : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void newMultipleChoicePollShowsEmptyLetters();
    void changedVoteMovesTheCount();
    void shortAnswerIsTrimmedAndCut();
    void replacedAnswerDisappearsUnlessCorrect();
    void invalidNumberTakesTheRemoteOut();
    void numbersWithSameDigitsShareAnAnswer();
    void precisionChangeRecounts();
    void truncation_data();
    void truncation();
    void numericText_data();
    void numericText();
    void decimalTextsReadAsQtReadsThem();
    void nonFiniteNumbersAreRejected_data();
    void nonFiniteNumbersAreRejected();
    void mostVotedResponse();
    void insertAnswersTouchesOnlyTheAllRemotesTally();
    void onlyRegisteredShowsRegisteredCounts();
    void precisionByMode();
    void changedVoteInHistogramTakesOutItsCountedAnswer();
    void voteAfterHistogramBinChangeKeepsCountsWhole();
    void properties();

private:
    VoteSession *poll(Mode mode);
    void vote(VoteSession *poll, const QString &clickerID, const QString &answer, Mode mode);

    std::unique_ptr<PollFixture> m_fixture;
    // Not rebuilt by init, unlike the fixture and the stack, so it outlives both and collects
    // events across tests.
    RecordingVoteEvents m_events;
    std::unique_ptr<VoteSessionStack> m_stack;
};

// Fixes the settings the expected values rest on: 3 digits for numbers, 5 bins, 5 characters for
// short answers, a plain chart instead of a histogram, and counts of all remotes. The
// registrations must be on disk before loadRegisteredRemotes, and the loading must come before the
// votes that should count as registered.
void TestTotalAnswers::init()
{
    m_fixture.reset(new PollFixture);
    m_fixture->settings->setNumericPrecision(3);
    m_fixture->settings->setNumBins(5);
    m_fixture->settings->setAlphaPrecision(5);
    m_fixture->settings->setChartType(true);
    m_fixture->settings->setLMSOnlyRegistered(false);
    QVERIFY(m_fixture->writeRegistrations("\"#0000000A\",\"Ann\"\n\"#0000000B\",\"Bob\"\n"));
    m_stack.reset(new VoteSessionStack(&m_events, m_fixture->settings.get(), nullptr, nullptr));
    m_stack->loadRegisteredRemotes();
    QCOMPARE(m_stack->registeredRemotes.size(), 2);
}

void TestTotalAnswers::cleanup()
{
    // The stack holds a raw pointer to the fixture's settings, so it has to go first.
    m_stack.reset();
    m_fixture.reset();
}

// Returns a poll already set to Started, ready for votes. The stack keeps it, so the caller must
// not delete it or use it after cleanup. A test that wants a histogram changes the chart type
// setting before this call.
VoteSession *TestTotalAnswers::poll(Mode mode)
{
    const unsigned int id = m_stack->newVoteSession(mode, false);
    auto *created = static_cast<VoteSession *>(m_stack->pointToSession(id));
    created->setVoteStatus(IVoteSessionMutators::Started);
    return created;
}

void TestTotalAnswers::vote(VoteSession *poll, const QString &clickerID, const QString &answer, Mode mode)
{
    poll->addVote(makeVote(clickerID, answer, mode));
}

void TestTotalAnswers::newMultipleChoicePollShowsEmptyLetters()
{
    TotalAnswers *tally = poll(IVoteConstants::MultipleChoice)->ptrTotalAnswers();
    // The five letters are present with count 0, so the chart has its columns before the first
    // vote; they do not add to the number of votes.
    const Counts zero{{"A", 0}, {"B", 0}, {"C", 0}, {"D", 0}, {"E", 0}};
    QCOMPARE(tally->getTotalDataSource(), zero);
    QCOMPARE(tally->getRegisteredDataSource(), zero);
    QCOMPARE(tally->getTotalNumberOfVotes(), 0);
}

void TestTotalAnswers::changedVoteMovesTheCount()
{
    VoteSession *mc = poll(IVoteConstants::MultipleChoice);
    vote(mc, "0000000A", "A", IVoteConstants::MultipleChoice);
    vote(mc, "0000000A", "B", IVoteConstants::MultipleChoice);
    vote(mc, "00000001", "B", IVoteConstants::MultipleChoice);
    vote(mc, "00000001", "C", IVoteConstants::MultipleChoice);
    TotalAnswers *tally = mc->ptrTotalAnswers();
    // 0000000A moves from A to B and 00000001 from B to C, so B ends at 1, not 2. Four votes from
    // two remotes count as 2.
    QCOMPARE(tally->getTotalDataSource(), (Counts{{"A", 0}, {"B", 1}, {"C", 1}, {"D", 0}, {"E", 0}}));
    QCOMPARE(tally->getTotalNumberOfVotes(), 2);
    // Only 0000000A is registered, so the move of 00000001 to C leaves no trace here.
    QCOMPARE(tally->getRegisteredDataSource(), (Counts{{"A", 0}, {"B", 1}, {"C", 0}, {"D", 0}, {"E", 0}}));
    QCOMPARE(tally->getTotalNumberOfVotesRegistered(), 1);
}

void TestTotalAnswers::shortAnswerIsTrimmedAndCut()
{
    VoteSession *an = poll(IVoteConstants::ShortAnswer);
    vote(an, "00000001", "  Photosynthesis  ", IVoteConstants::ShortAnswer);
    // Trimming comes before cutting: the other way round, the two leading blanks would use up two
    // of the five characters and leave "Pho".
    QCOMPARE(an->ptrTotalAnswers()->getTotalDataSource(), (Counts{{"Photo", 1}}));
    QCOMPARE(an->ptrTotalAnswers()->getUsedAnswer("00000001"), QString("Photo"));
}

void TestTotalAnswers::replacedAnswerDisappearsUnlessCorrect()
{
    VoteSession *an = poll(IVoteConstants::ShortAnswer);
    TotalAnswers *tally = an->ptrTotalAnswers();
    vote(an, "0000000A", "x", IVoteConstants::ShortAnswer);
    vote(an, "0000000A", "y", IVoteConstants::ShortAnswer);
    // The abandoned "x" is removed, not kept at 0 as a multiple choice letter would be.
    QCOMPARE(tally->getTotalDataSource(), (Counts{{"y", 1}}));
    QCOMPARE(tally->getRegisteredDataSource(), (Counts{{"y", 1}}));

    // Given with blanks to show that the correct answer is trimmed like a vote before the two are
    // compared.
    an->setCorrectAnswer(" y ");
    vote(an, "0000000A", "z", IVoteConstants::ShortAnswer);
    // "y" has lost its last vote but stays at 0 because it is the correct answer, so the chart can
    // still show it.
    QCOMPARE(tally->getTotalDataSource(), (Counts{{"y", 0}, {"z", 1}}));
    QCOMPARE(tally->getRegisteredDataSource(), (Counts{{"y", 0}, {"z", 1}}));
    QCOMPARE(tally->getTotalNumberOfVotes(), 1);
}

void TestTotalAnswers::invalidNumberTakesTheRemoteOut()
{
    VoteSession *nu = poll(IVoteConstants::Numeric);
    TotalAnswers *tally = nu->ptrTotalAnswers();
    vote(nu, "00000001", "3.14", IVoteConstants::Numeric);
    vote(nu, "00000001", "abc", IVoteConstants::Numeric);
    // The later, unreadable vote replaces the valid 3.14: the remote drops out instead of keeping
    // its earlier answer.
    QCOMPARE(tally->getTotalDataSource(), Counts{});
    QCOMPARE(tally->getTotalNumberOfVotes(), 0);
    QCOMPARE(tally->getUsedAnswer("00000001"), QString(""));
    // A remote that never voted gives the same empty text as one whose vote was rejected, so the
    // two cannot be told apart here.
    QCOMPARE(tally->getUsedAnswer("00000099"), QString(""));
}

void TestTotalAnswers::numbersWithSameDigitsShareAnAnswer()
{
    VoteSession *nu = poll(IVoteConstants::Numeric);
    vote(nu, "00000001", "3.14159", IVoteConstants::Numeric);
    vote(nu, "00000002", "3.14", IVoteConstants::Numeric);
    vote(nu, "00000003", "2^10", IVoteConstants::Numeric);
    // With 3 digits, 3.14159 is cut to 3.14 and joins the second vote, while 2^10 is worked out to
    // 1024 and cut to 1020. The map sorts by text, not by value.
    QCOMPARE(nu->ptrTotalAnswers()->getTotalDataSource(), (Counts{{"1020", 1}, {"3.14", 2}}));
}

void TestTotalAnswers::precisionChangeRecounts()
{
    VoteSession *nu = poll(IVoteConstants::Numeric);
    TotalAnswers *tally = nu->ptrTotalAnswers();
    vote(nu, "0000000A", "3.14", IVoteConstants::Numeric);
    vote(nu, "00000002", "3.15", IVoteConstants::Numeric);
    nu->changePrecision(2);
    // 3.15 is cut, not rounded, so it joins 3.14 under "3.1".
    QCOMPARE(tally->getTotalDataSource(), (Counts{{"3.1", 2}}));
    QCOMPARE(tally->getRegisteredDataSource(), (Counts{{"3.1", 1}}));
    QCOMPARE(tally->getTotalNumberOfVotes(), 2);
    QCOMPARE(tally->getTotalNumberOfVotesRegistered(), 1);
    QCOMPARE(tally->getUsedAnswer("00000002"), QString("3.1"));

    VoteSession *an = poll(IVoteConstants::ShortAnswer);
    vote(an, "00000001", "Photosynthesis", IVoteConstants::ShortAnswer);
    vote(an, "00000002", "Photon", IVoteConstants::ShortAnswer);
    QCOMPARE(an->ptrTotalAnswers()->getTotalDataSource(), (Counts{{"Photo", 2}}));
    m_stack->changePrecision(7, an->getVoteSessionID());
    // The recount starts from the answers as sent. From the stored "Photo" neither "Photon" nor
    // the seven characters "Photosy" could be recovered.
    QCOMPARE(an->ptrTotalAnswers()->getTotalDataSource(), (Counts{{"Photon", 1}, {"Photosy", 1}}));
}

void TestTotalAnswers::truncation_data()
{
    QTest::addColumn<double>("x");
    QTest::addColumn<unsigned>("digits");
    QTest::addColumn<QString>("text");

    // Digits beyond the precision are cut towards minus infinity and trailing zeros dropped: 19.99
    // with 2 digits gives 19, 1.05 gives 1, and -1.234 gives -1.3, not -1.2. Digits before the
    // point become zeros, so 12345 gives 12000. Very large and very small values switch to
    // exponent form, which does keep its zeros, as in 1.00E+20.
    QTest::newRow("pi 3")            << 3.14159 << 3u << "3.14";
    QTest::newRow("2.5 3")           << 2.5 << 3u << "2.5";
    QTest::newRow("100 3")           << 100.0 << 3u << "100";
    QTest::newRow("0 3")             << 0.0 << 3u << "0";
    QTest::newRow("1e20 3")          << 1e20 << 3u << "1.00E+20";
    QTest::newRow("19.99 2")         << 19.99 << 2u << "19";
    QTest::newRow("1.05 2")          << 1.05 << 2u << "1";
    QTest::newRow("-1.234 2")        << -1.234 << 2u << "-1.3";
    QTest::newRow("12345 2")         << 12345.0 << 2u << "12000";
    QTest::newRow("0.000123456 2")   << 0.000123456 << 2u << "0.00012";
    // Binary floating point holds 0.29 as 0.28999...: the cut must not lose a digit.
    QTest::newRow("0.29 2")          << 0.29 << 2u << "0.29";
    QTest::newRow("1.15 3")          << 1.15 << 3u << "1.15";
    QTest::newRow("0.1+0.2 1")       << 0.1 + 0.2 << 1u << "0.3";
    QTest::newRow("4.35 3")          << 4.35 << 3u << "4.35";
    QTest::newRow("-0.29 2")         << -0.29 << 2u << "-0.29";
    // The cut goes from -9.99 past -9.9 to -10, which has one more digit before the point than the
    // input.
    QTest::newRow("-9.99 2 carries") << -9.99 << 2u << "-10";
    QTest::newRow("-0.5 1")          << -0.5 << 1u << "-0.5";
    QTest::newRow("1e-20 3")         << 1e-20 << 3u << "1.00E-20";
    QTest::newRow("1.5e-15 2")       << 1.5e-15 << 2u << "1.5E-15";
    // The pair brackets the upper end of plain notation: 1e14 is still written out, 2e14 is not.
    QTest::newRow("1e14 1")          << 1e14 << 1u << "100000000000000";
    QTest::newRow("2e14 1")          << 2e14 << 1u << "2E+14";
}

void TestTotalAnswers::truncation()
{
    QFETCH(double, x);
    QFETCH(unsigned, digits);
    QFETCH(QString, text);
    QCOMPARE(TotalAnswers::truncateToSignificantDigits(x, digits), text);
}

void TestTotalAnswers::numericText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<double>("value");

    // A caret splits base and exponent. Empty parts between carets are skipped, so 2^^3 is 8, and
    // a third part is ignored, so 2^3^4 is 8 as well; a missing base or exponent is an error.
    // Blanks and tabs are accepted around the text but not inside it. A failed reading gives 0.
    QTest::newRow("plain")          << "3.5" << true << 3.5;
    QTest::newRow("exponent")       << "1.5e3" << true << 1500.0;
    QTest::newRow("power")          << "2^10" << true << 1024.0;
    QTest::newRow("empty part")     << "2^^3" << true << 8.0;
    QTest::newRow("negative power") << "10^-2" << true << 0.01;
    QTest::newRow("third part")     << "2^3^4" << true << 8.0;
    QTest::newRow("no base")        << "^3" << false << 0.0;
    QTest::newRow("no exponent")    << "2^" << false << 0.0;
    QTest::newRow("letters")        << "abc" << false << 0.0;
    QTest::newRow("bad exponent")   << "2^x" << false << 0.0;
    QTest::newRow("empty")          << "" << false << 0.0;
    QTest::newRow("trailing point") << "5." << true << 5.0;
    QTest::newRow("leading point")  << "-.5" << true << -0.5;
    QTest::newRow("plus sign")      << "+7" << true << 7.0;
    QTest::newRow("leading zeros")  << "00012" << true << 12.0;
    QTest::newRow("spaces")         << " 12 " << true << 12.0;
    QTest::newRow("as a remote")    << "12.34    " << true << 12.34;
    QTest::newRow("blank inside")   << "1 2" << false << 0.0;
    QTest::newRow("blank after sign") << "- 5" << false << 0.0;
    QTest::newRow("blanks alone")   << "    " << false << 0.0;
    QTest::newRow("tab")            << "\t7\t" << true << 7.0;
    QTest::newRow("two points")     << "1..2" << false << 0.0;
    QTest::newRow("sign alone")     << "-" << false << 0.0;
    QTest::newRow("point alone")    << "." << false << 0.0;
    QTest::newRow("two signs")      << "+-5" << false << 0.0;
    QTest::newRow("decimal comma")  << "1,5" << false << 0.0;
    QTest::newRow("16 digits")      << "1234567890123456" << true << 1234567890123456.0;
    QTest::newRow("24 decimals")    << "0.000000000000000000000001" << true << 1e-24;
}

void TestTotalAnswers::numericText()
{
    QFETCH(QString, text);
    QFETCH(bool, ok);
    QFETCH(double, value);
    // Starts as the opposite of what is expected, so a reader that never sets the flag fails the
    // test.
    bool converted = !ok;
    const double result = RichQClickerAnswer::TallyvoxtoDouble(text, &converted);
    QCOMPARE(converted, ok);
    // QCOMPARE allows a tiny difference between doubles, which suits the powers; the next test
    // compares bit for bit.
    QCOMPARE(result, value);
}

// Decimal texts of every shape a remote or a phone sends, and the lengths
// around the point where a double no longer holds the digits exactly: each is
// read to the very double (sign of zero included) that Qt's C-locale reader
// gives, whatever the system locale.
void TestTotalAnswers::decimalTextsReadAsQtReadsThem()
{
    // A fixed seed gives the same texts on every run, so a failure can be repeated.
    QRandomGenerator random(1213);
    const QString signs[] = {QString(), QStringLiteral("-"), QStringLiteral("+")};
    for (int n = 0; n < 200000; ++n) {
        const int length = 1 + int(random.bounded(26));
        QString digits;
        for (int i = 0; i < length; ++i) {
            // Runs of zeros and nines, where a wrong rounding shows first.
            const quint32 pick = random.bounded(10);
            digits += QLatin1Char(pick < 3 ? '0' : pick < 5 ? '9' : char('0' + random.bounded(10)));
        }
        // Ranges from -1 to length: with 3 digits, 0 gives ".123" and 3 gives "123.", so leading
        // and trailing points are covered.
        const int point = int(random.bounded(length + 2)) - 1; // -1: none
        if (point >= 0)
            digits.insert(point, QLatin1Char('.'));
        // Remotes' answers come padded with blanks, as the base's parser
        // hands them over.
        const QString blanks(int(random.bounded(4)), QLatin1Char(' '));
        // Trailing blanks may appear on any text, leading ones only on every second.
        const QString text = (n % 2 ? blanks : QString()) + signs[random.bounded(3)] + digits + blanks;

        bool qtOk = false;
        const double qt = text.toDouble(&qtOk);
        bool ok = !qtOk;
        const double ours = RichQClickerAnswer::TallyvoxtoDouble(text, &ok);
        // Comparing the bytes tells -0.0 from 0.0, which == would treat as equal.
        if (ok != qtOk || std::memcmp(&ours, &qt, sizeof ours) != 0)
            QFAIL(qPrintable(QStringLiteral("%1 read as %2 (%3), Qt reads %4 (%5)")
                                 .arg(text)
                                 .arg(ours, 0, 'g', 17)
                                 .arg(ok)
                                 .arg(qt, 0, 'g', 17)
                                 .arg(qtOk)));
    }
}

void TestTotalAnswers::nonFiniteNumbersAreRejected_data()
{
    QTest::addColumn<QString>("answer");
    QTest::newRow("nan")       << "nan";
    QTest::newRow("inf")       << "inf";
    QTest::newRow("-inf")      << "-inf";
    QTest::newRow("overflow")  << "1e999";
    QTest::newRow("power")     << "10^400";
    QTest::newRow("imaginary") << "-8^0.5";
}

void TestTotalAnswers::nonFiniteNumbersAreRejected()
{
    QFETCH(QString, answer);
    VoteSession *nu = poll(IVoteConstants::Numeric);
    // A valid vote comes first, so the test also shows that the rejected one takes it out.
    vote(nu, "00000001", "2", IVoteConstants::Numeric);
    vote(nu, "00000001", answer, IVoteConstants::Numeric);
    TotalAnswers *tally = nu->ptrTotalAnswers();
    QCOMPARE(tally->getTotalDataSource(), Counts{});
    QCOMPARE(tally->getTotalNumberOfVotes(), 0);
    // The rejected remote is remembered, so a bad answer differs from no answer even though the
    // counts look alike.
    QVERIFY(nu->getLastRejectedVotes().contains("00000001"));

    // Switching to the histogram works the votes out anew; the rejected answer must not come back
    // as a count or as a bin edge.
    nu->setChartTypeNotHisto(false);
    QCOMPARE(tally->getTotalNumberOfVotes(), 0);
    QVERIFY(!tally->refHistogramData()->getHistogramDataJSON().contains("nan"));
}

void TestTotalAnswers::mostVotedResponse()
{
    VoteSession *an = poll(IVoteConstants::ShortAnswer);
    TotalAnswers *tally = an->ptrTotalAnswers();
    QCOMPARE(tally->getMostVotedResponse(), QString(""));
    QCOMPARE(tally->getMaxValue(), 0);
    const QList<QPair<QString, QString>> votes{{"00000001", "B"}, {"00000002", "B"}, {"00000003", "A"},
                                               {"00000004", "A"}, {"00000005", "C"}};
    for (const auto &v : votes)
        vote(an, v.first, v.second, IVoteConstants::ShortAnswer);
    // A and B both have two votes. B reached two first, but the tie goes to the answer that sorts
    // first.
    QCOMPARE(tally->getMostVotedResponse(), QString("A"));
    QCOMPARE(tally->getMaxValue(), 2);

    VoteSession *mc = poll(IVoteConstants::MultipleChoice);
    // The letters are in the map with count 0, yet none is reported: an answer needs at least one
    // vote to be the most voted.
    QCOMPARE(mc->ptrTotalAnswers()->getMostVotedResponse(), QString(""));
}

void TestTotalAnswers::insertAnswersTouchesOnlyTheAllRemotesTally()
{
    VoteSession *mc = poll(IVoteConstants::MultipleChoice);
    TotalAnswers *tally = mc->ptrTotalAnswers();
    // Adds ready-made counts with no remote behind them, 4 + 2 = 6 votes. Nobody's registration
    // can be looked up, so the registered tally stays at 0.
    tally->insertAnswers("B", 4);
    tally->insertAnswers("C", 2);
    QCOMPARE(tally->getTotalDataSource().value("B"), 4);
    QCOMPARE(tally->getTotalNumberOfVotes(), 6);
    QCOMPARE(tally->getRegisteredDataSource().value("B"), 0);
    QCOMPARE(tally->getTotalNumberOfVotesRegistered(), 0);
}

void TestTotalAnswers::onlyRegisteredShowsRegisteredCounts()
{
    VoteSession *mc = poll(IVoteConstants::MultipleChoice);
    vote(mc, "0000000A", "A", IVoteConstants::MultipleChoice);
    vote(mc, "00000001", "B", IVoteConstants::MultipleChoice);
    vote(mc, "00000002", "B", IVoteConstants::MultipleChoice);
    TotalAnswers *tally = mc->ptrTotalAnswers();
    QCOMPARE(tally->getVisualizedTotalVotes(), 3);
    QCOMPARE(tally->getMostVotedResponse(), QString("B"));
    // Both tallies are always kept, so the setting takes effect on the next read without a
    // recount: the visible votes go from 3 to 1 and the leader from B to A, while the full total
    // stays 3.
    m_fixture->settings->setLMSOnlyRegistered(true);
    QCOMPARE(tally->getVisualizedTotalVotes(), 1);
    QCOMPARE(tally->getVisualizedDataSource().value("A"), 1);
    QCOMPARE(tally->getVisualizedDataSource().value("B"), 0);
    QCOMPARE(tally->getMostVotedResponse(), QString("A"));
    QCOMPARE(tally->getMaxValue(), 1);
    QCOMPARE(tally->getTotalNumberOfVotes(), 3);
}

void TestTotalAnswers::precisionByMode()
{
    // Comes from neither the numeric nor the short answer setting, which are 3 and 5 here.
    QCOMPARE(poll(IVoteConstants::MultipleChoice)->getPrecision(), 16u);
    QCOMPARE(poll(IVoteConstants::Numeric)->getPrecision(), 3u);
    QCOMPARE(poll(IVoteConstants::ShortAnswer)->getPrecision(), 5u);
    QCOMPARE(poll(IVoteConstants::LongAnswer)->getPrecision(), 5u);
    m_fixture->settings->setChartType(false);
    VoteSession *histogram = poll(IVoteConstants::Numeric);
    // For a histogram the precision is the number of bins, 5, and not the 3 digits of a plain
    // numeric poll.
    QCOMPARE(histogram->getPrecision(), 5u);
    histogram->setPrecision(7);
    QCOMPARE(histogram->getPrecision(), 7u);
    // setPrecision stores the new value without touching the bins. To change those as well,
    // changePrecision is the call to use.
    QCOMPARE(histogram->ptrTotalAnswers()->refHistogramData()->getBinNumber(), 5);
}

// The histogram relabels each record with its bin; the remote's next vote must
// still take out the answer it was counted under, not the bin label.
void TestTotalAnswers::changedVoteInHistogramTakesOutItsCountedAnswer()
{
    m_fixture->settings->setChartType(false);
    VoteSession *nu = poll(IVoteConstants::Numeric);
    TotalAnswers *tally = nu->ptrTotalAnswers();
    vote(nu, "00000001", "5", IVoteConstants::Numeric);
    vote(nu, "00000002", "9", IVoteConstants::Numeric);
    vote(nu, "00000003", "1", IVoteConstants::Numeric);
    QCOMPARE(tally->getVisualizedTotalVotes(), 3); // recomputes and relabels
    // Values from 1 to 9 in 5 bins make each 1.6 wide. The 5 lies in the third bin, which starts
    // at 1 + 2 * 1.6 = 4.2, and that edge has become the remote's used answer.
    QCOMPARE(tally->getUsedAnswer("00000001"), QString("4.2"));
    vote(nu, "00000001", "6", IVoteConstants::Numeric);
    // The tally still counts the answers themselves. Searching for "4.2" would have found nothing
    // to take out and left "5" at 1 beside the new "6".
    QCOMPARE(tally->getTotalDataSource(), (Counts{{"1", 1}, {"6", 1}, {"9", 1}}));

    nu->setChartTypeNotHisto(true);
    // Back in the plain chart the bin labels are gone and the visible counts are again those of
    // the answers.
    QCOMPARE(tally->getVisualizedDataSource(), (Counts{{"1", 1}, {"6", 1}, {"9", 1}}));
    QCOMPARE(tally->getTotalNumberOfVotes(), 3);
}

void TestTotalAnswers::voteAfterHistogramBinChangeKeepsCountsWhole()
{
    m_fixture->settings->setChartType(false);
    VoteSession *nu = poll(IVoteConstants::Numeric);
    TotalAnswers *tally = nu->ptrTotalAnswers();
    vote(nu, "00000001", "5", IVoteConstants::Numeric);
    vote(nu, "00000002", "9", IVoteConstants::Numeric);
    m_stack->changePrecision(8, nu->getVoteSessionID());
    QCOMPARE(tally->refHistogramData()->getBinNumber(), 8);
    // The eight bins come with nine entries. Reading them also brings the histogram up to date
    // before the next vote arrives.
    QCOMPARE(tally->getVisualizedDataSource().size(), 9);
    vote(nu, "00000001", "7", IVoteConstants::Numeric);
    // The new vote takes out the 5, although the record has been binned anew since it was counted.
    QCOMPARE(tally->getTotalDataSource(), (Counts{{"7", 1}, {"9", 1}}));
}

void TestTotalAnswers::properties()
{
    RichQClickerAnswer record("00000001", " 3.0 ", "3", 3.0);
    // A property that was never set reads as a null string and matches nothing; names are
    // case-sensitive, as the lower-case check below shows.
    QVERIFY(record.getProperty("Registered").isNull());
    QVERIFY(!record.doesPropertyMatch("Registered", "1"));
    record.setProperty("Registered", "1");
    QVERIFY(record.doesPropertyMatch("Registered", "1"));
    QVERIFY(!record.doesPropertyMatch("registered", "1"));
    record.setProperty("Registered", "0");
    QCOMPARE(record.getProperty("Registered"), QString("0"));
    // Returns whether there was something to remove, so the second call gives false.
    QVERIFY(record.unsetProperty("Registered"));
    QVERIFY(!record.unsetProperty("Registered"));
    // The text as sent keeps its blanks beside the cleaned "3"; recounts at another precision need
    // it.
    QCOMPARE(record.getOriginalAnswer(), QString(" 3.0 "));
    // The index is -1 until a histogram places the record in a bin.
    QCOMPARE(record.getHistogramIndex(), -1);
    QVERIFY(!record.isInHistogram());
}

QTEST_GUILESS_MAIN(TestTotalAnswers)
#include "tst_totalanswers.moc"
