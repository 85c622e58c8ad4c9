/*
 * Pins the fixed numbers and texts of the vote modes, then checks that a VoteElement hands back
 * what it was built with. The mode lookups run once per row of a data table; the other tests build
 * their own objects and share no state.
 */
#include "session/voteconstantsqt.h"
#include "session/voteelement.h"

#include <QtTest>

#include <boost/date_time/posix_time/posix_time.hpp>

class TestVoteConstantsQt : public QObject
{
    Q_OBJECT
private slots:
    void modes_data();
    void modes();
    void unknownModesGiveEmptyTexts();
    void humanReadableListIsInModeOrder();
    void copiedVoteHoldsSeparateEqualValues();
    void answerIsStoredUntrimmed();
};

void TestVoteConstantsQt::modes_data()
{
    // Modes travel as int, so the rows pin the numeric values themselves, not just the enumerator
    // names.
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("initials");
    QTest::addColumn<QString>("human");
    QTest::newRow("multiple choice") << 102 << "MC" << "Multiple\nChoice";
    QTest::newRow("numeric")         << 103 << "NU" << "Numeric";
    QTest::newRow("short answer")    << 104 << "AN" << "Short\nAnswer";
    QTest::newRow("long answer")     << 107 << "LA" << "Long\nAnswer";
}

void TestVoteConstantsQt::modes()
{
    QFETCH(int, mode);
    QFETCH(QString, initials);
    QFETCH(QString, human);
    VoteConstantsQt constants;
    QCOMPARE(constants.getInitialsFromVoteMode(IVoteConstants::VoteMode(mode)), initials);
    QCOMPARE(constants.getHumanFromVoteMode(IVoteConstants::VoteMode(mode)), human);
}

void TestVoteConstantsQt::unknownModesGiveEmptyTexts()
{
    VoteConstantsQt constants;
    // 105 falls in the gap between 104 and 107, and 0 lies below the known modes; neither may pick
    // up a neighbour's text.
    QCOMPARE(constants.getInitialsFromVoteMode(IVoteConstants::VoteMode(105)), QString(""));
    QCOMPARE(constants.getHumanFromVoteMode(IVoteConstants::VoteMode(0)), QString(""));
}

void TestVoteConstantsQt::humanReadableListIsInModeOrder()
{
    VoteConstantsQt constants;
    const auto list = constants.getVoteModeHumanReadableList();
    // The extra parentheses keep the preprocessor from splitting the braced list at its commas.
    QCOMPARE(list.keys(), (QList<IVoteConstants::VoteMode>{IVoteConstants::MultipleChoice, IVoteConstants::Numeric,
                                                          IVoteConstants::ShortAnswer, IVoteConstants::LongAnswer}));
    QCOMPARE(list.values(), (QStringList{"Multiple\nChoice", "Numeric", "Short\nAnswer", "Long\nAnswer"}));
    QCOMPARE(constants.getVoteModeInitialsList().values(), (QStringList{"MC", "NU", "AN", "LA"}));
}

void TestVoteConstantsQt::copiedVoteHoldsSeparateEqualValues()
{
    // 123456789 microseconds is 00:02:03.456789, so a copy that lost the fraction of a second
    // would fail the comparison below.
    const auto when = boost::posix_time::ptime(boost::gregorian::date(2026, 3, 4),
                                               boost::posix_time::microseconds(123456789));
    VoteElement original(when, "1A2B3C4D", "B", IVoteConstants::ShortAnswer, 7, true, false);
    VoteElement copy(original);
    QCOMPARE(copy.getVoteMode(), IVoteConstants::ShortAnswer);
    QVERIFY(copy.getDateTime() == when);
    QCOMPARE(copy.getClickerID(), std::string("1A2B3C4D"));
    QCOMPARE(copy.getVoteAnswer(), std::string("B"));
    QCOMPARE(int(copy.getPacketNumber()), 7);
    // The two flags differ on purpose: swapped in the copy, they would show up here.
    QCOMPARE(copy.getRemoteVk(), true);
    QCOMPARE(copy.getRemoteVkNotAlpha(), false);
}

void TestVoteConstantsQt::answerIsStoredUntrimmed()
{
    // Spaces must survive storage, because trimming is left to the tally.
    VoteElement vote(boost::posix_time::ptime(), "1A2B3C4D", "  A ", IVoteConstants::MultipleChoice, 0, false, false);
    QCOMPARE(vote.getVoteAnswer(), std::string("  A "));
}

// The moc include below is needed because the Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(TestVoteConstantsQt)
#include "tst_voteconstantsqt.moc"
