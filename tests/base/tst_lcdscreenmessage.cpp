// The base display's two lines while a poll runs: the clock and total above,
// the counts, percentages or the most frequent answers below, and the one
// last update after the poll stops.
#include "app/controller.h"
#include "session/sessionsparameters.h"
#include "app/votetimer.h"
#include "base/lcdscreenmessage.h"
#include "session/voteelement.h"
#include "session/votesession.h"
#include "settings/tallyvoxsettings.h"
#include "support/fakemonotonicclock.h"
#include "support/fakeusbbase.h"
#include "support/fakevotesessionstack.h"
#include "support/tempworkingfolder.h"

#include <QDir>
#include <QtTest>

#include <boost/date_time/posix_time/posix_time.hpp>

#include <memory>

namespace {

// Builds an LCDScreenMessage on fakes and hands back what one update sends to the display.
// Settings go in before startPoll(), votes after it, and each update() call stands for one tick of
// the timer, so the tests run without waiting.
struct Rig
{
    Rig()
    {
        QDir(folder.path()).mkpath(QStringLiteral("Resources"));
        settings.reset(new TallyvoxSettings);
        settings->setChartType(true); // numeric polls as bars
        controller.reset(new Controller(settings.get(), &stack, new SessionsParameters, nullptr, nullptr));
        controller->addBaseInterface(&usb);
        timer.start();
        // 125 s is 2 min 5 s, hence the 02:05 in the expected upper lines. The clock is not moved
        // again, so that text stays the same however many updates a test makes.
        clock.advance(std::chrono::seconds(125));
        lcd.reset(new LCDScreenMessage(settings.get(), controller.get(), &stack, &timer));
    }
    ~Rig()
    {
        // The stack holds a plain pointer to the session that poll owns, so it is cleared before
        // teardown starts. The display goes before the controller because it was built with a
        // pointer to it.
        stack.currentVoteSession = nullptr;
        lcd.reset();
        controller.reset();
    }

    // A started poll of the mode, made current.
    VoteSession *startPoll(IVoteConstants::VoteMode mode)
    {
        // A second call destroys the previous session here, and the stack points at the new one
        // two statements later. The remotes counter carries on, so IDs are not reused in the new
        // poll.
        poll.reset(new VoteSession(1, mode, false, &events, settings.get(), &stack));
        poll->setVoteStatus(IVoteSessionMutators::Started);
        stack.currentVoteSession = poll.get();
        return poll.get();
    }
    // Gives each vote an ID of its own, counted up as eight upper-case hex digits (00000001,
    // 00000002), so that repeated answers come from different remotes. Needs startPoll() first,
    // since it uses poll unchecked.
    void vote(const QString &answer, int times)
    {
        for (int i = 0; i < times; ++i)
            poll->addVote(new VoteElement(boost::posix_time::microsec_clock::local_time(),
                                          QStringLiteral("%1").arg(++remotes, 8, 16, QLatin1Char('0')).toUpper().toStdString(),
                                          answer.toStdString(), poll->getVoteMode(), 0, false, false));
    }
    // The lines sent by one update: "1:<upper>", then "2:<lower>" when sent.
    QStringList update()
    {
        // Drops the calls recorded earlier, so the result holds this update alone and its size
        // tells whether the lower line was sent.
        usb.clearCalls();
        lcd->callback();
        QStringList lines;
        for (const QString &call : usb.calls()) {
            const QString prefix = QStringLiteral("printToScreenDevice ");
            // The character after the prefix is the line number. The separator behind it is
            // skipped and the rest is the text, so a call ending in "1 02:05" becomes "1:02:05".
            if (call.startsWith(prefix))
                lines << call.mid(prefix.size(), 1) + QLatin1Char(':') + call.mid(prefix.size() + 2);
        }
        return lines;
    }

    TempWorkingFolder folder;
    std::unique_ptr<TallyvoxSettings> settings;
    CountingVoteEvents events;
    // Takes the address of events, which therefore has to be declared above it. The same holds for
    // timer and clock below.
    FakeVoteSessionStack stack{ &events };
    FakeUsbBase usb;
    std::unique_ptr<Controller> controller;
    FakeMonotonicClock clock;
    VoteTimer timer{ 0, 20, nullptr, &clock };
    std::unique_ptr<LCDScreenMessage> lcd;
    std::unique_ptr<VoteSession> poll;
    int remotes = 0;
};

} // namespace

class TestLCDScreenMessage : public QObject
{
    Q_OBJECT
private slots:
    void timerRunsEverySecond();
    void withoutPollNothingIsSent();
    void multipleChoiceLines_data();
    void multipleChoiceLines();
    void alternatingViewFollowsTheDetailPeriod();
    void numericWalksThroughTheTopAnswers();
    void topOneAlwaysShowsTheMostFrequent();
    void percentagesOfTextAnswers();
    void shortAnswerWithoutVotesRefreshesEveryAlphaPeriod();
    void oneLastUpdateAfterThePollStops();
    void orderVoteSummaryBreaksTiesByText();
};

// Checks the on and off state only. No tick is awaited, and the other tests call callback()
// themselves.
void TestLCDScreenMessage::timerRunsEverySecond()
{
    Rig rig;
    QVERIFY(!rig.lcd->isTimerActive());
    rig.lcd->startTimer();
    QVERIFY(rig.lcd->isTimerActive());
    rig.lcd->stopTimer();
    QVERIFY(!rig.lcd->isTimerActive());
}

void TestLCDScreenMessage::withoutPollNothingIsSent()
{
    Rig rig;
    QVERIFY(rig.update().isEmpty());
}

void TestLCDScreenMessage::multipleChoiceLines_data()
{
    QTest::addColumn<int>("display");
    QTest::addColumn<QList<int>>("counts"); // A to E
    QTest::addColumn<QStringList>("lines");
    // 12 votes in all: 5 of 12 is 41.7 and shows as 42, 4 of 12 as 33, 3 of 12 as 25.
    const QList<int> sample{ 5, 4, 0, 3, 0 };
    QTest::newRow("numbers") << 0 << sample << QStringList{ "1:02:05 NUM     12", "2:  5  4  0  3  0" };
    QTest::newRow("percentages") << 1 << sample << QStringList{ "1:02:05 PCT     12", "2: 42 33  0 25  0" };
    // A cell is three characters wide, so a count of 150 is shown as +99, while the total above
    // still counts all 151 votes.
    QTest::newRow("150 votes") << 0 << QList<int>{ 150, 1, 0, 0, 0 }
                               << QStringList{ "1:02:05 NUM    151", "2:+99  1  0  0  0" };
    QTest::newRow("all on one answer") << 1 << QList<int>{ 0, 0, 3, 0, 0 }
                                       << QStringList{ "1:02:05 PCT      3", "2:  0  0 100  0  0" };
    QTest::newRow("no votes in percentages") << 1 << QList<int>{ 0, 0, 0, 0, 0 }
                                             << QStringList{ "1:02:05 PCT      0", "2:  0  0  0  0  0" };
}

void TestLCDScreenMessage::multipleChoiceLines()
{
    QFETCH(int, display);
    QFETCH(QList<int>, counts);
    QFETCH(QStringList, lines);
    Rig rig;
    rig.settings->setMcBaseDisplay(unsigned(display));
    rig.startPoll(IVoteConstants::MultipleChoice);
    // The position in counts picks the letter: index 0 votes A, index 4 votes E.
    for (int i = 0; i < counts.size(); ++i)
        rig.vote(QString(QChar('A' + i)), counts[i]);
    const QStringList sent = rig.update();
    QCOMPARE(sent, lines);
    // Two characters for the "1:" that update() adds, then the full 16 columns.
    QCOMPARE(sent.first().size(), 2 + 16);
}

void TestLCDScreenMessage::alternatingViewFollowsTheDetailPeriod()
{
    Rig rig;
    rig.settings->setMcBaseDisplay(2);
    // Each view stays for two updates before the other takes over.
    rig.settings->setMcDetail(2);
    rig.startPoll(IVoteConstants::MultipleChoice);
    QStringList views;
    // Skips "1:" and "02:05 ", six characters, to reach the three letters that name the view.
    for (int i = 0; i < 6; ++i)
        views << rig.update().first().mid(2 + 6, 3);
    QCOMPARE(views, (QStringList{ "NUM", "NUM", "PCT", "PCT", "NUM", "NUM" }));
}

// 7 and 12 tie at three votes, and 7 is shown first: the walk runs opposite to the ascending order
// of orderVoteSummary(). The lower line goes out on ticks 0, 2, 4 and 6, and the fourth one wraps
// round to the first answer.
void TestLCDScreenMessage::numericWalksThroughTheTopAnswers()
{
    Rig rig;
    rig.settings->setNumTopIdx(2); // 3 answers
    rig.settings->setNumSecIdx(0); // every 2 s
    rig.startPoll(IVoteConstants::Numeric);
    rig.vote("7", 3);
    rig.vote("12", 3);
    rig.vote("5", 1);
    QStringList lower;
    for (int tick = 0; tick < 8; ++tick) {
        const QStringList sent = rig.update();
        QCOMPARE(sent.first(), QStringLiteral("1:02:05          7"));
        QCOMPARE(sent.size(), tick % 2 == 0 ? 2 : 1);
        if (sent.size() == 2)
            lower << sent.at(1);
    }
    QCOMPARE(lower, (QStringList{ "2:7              3", "2:12             3", "2:5              1",
                                  "2:7              3" }));
}

void TestLCDScreenMessage::topOneAlwaysShowsTheMostFrequent()
{
    Rig rig;
    rig.settings->setNumTopIdx(0); // 1 answer
    rig.startPoll(IVoteConstants::Numeric);
    rig.vote("12", 3);
    rig.vote("7", 3);
    rig.vote("5", 4);
    // Each pass makes two updates and checks the even one, as the lower line is due every second
    // tick. The period is not set here, so this relies on the default in the settings.
    for (int tick = 0; tick < 6; tick += 2) {
        QCOMPARE(rig.update().value(1), QStringLiteral("2:5              4"));
        rig.update();
    }
}

void TestLCDScreenMessage::percentagesOfTextAnswers()
{
    Rig rig;
    rig.settings->setAlphaBaseDisplayIdx(1); // percentages
    rig.settings->setAlphaTopIdx(1);         // 2 answers
    rig.startPoll(IVoteConstants::ShortAnswer);
    rig.vote("AN EXTREMELY LONG ANSWER", 2);
    rig.vote("NO", 1);
    // The answer is cut to 12 characters so that a space and "67%" still fit in 16. 2 of 3 votes
    // is 66.7, rounded up.
    QCOMPARE(rig.update(), (QStringList{ "1:02:05          3", "2:AN EXTREMELY 67%" }));
    rig.update();
    QCOMPARE(rig.update().value(1), QStringLiteral("2:NO           33%"));
}

void TestLCDScreenMessage::shortAnswerWithoutVotesRefreshesEveryAlphaPeriod()
{
    Rig rig;
    rig.settings->setAlphaSecIdx(0); // every 2 s
    rig.startPoll(IVoteConstants::ShortAnswer);
    for (int tick = 0; tick < 5; ++tick) {
        const QStringList sent = rig.update();
        if (tick % 2 == 0)
            QCOMPARE(sent, (QStringList{ "1:02:05          0", "2:No votes" }));
        else
            QCOMPARE(sent, QStringList{ "1:02:05          0" });
    }
}

void TestLCDScreenMessage::oneLastUpdateAfterThePollStops()
{
    Rig rig;
    // With five ticks between refreshes, the stop below falls on tick 2, where no lower line is
    // due.
    rig.settings->setNumSecIdx(1); // every 5 s
    rig.startPoll(IVoteConstants::Numeric);
    rig.vote("3", 2);
    rig.update();
    rig.update();
    rig.poll->setVoteStatus(IVoteSessionMutators::Stopping);
    // The last update replaces the clock with dashes and keeps the total. After it the display
    // gets nothing until another poll starts.
    QCOMPARE(rig.update(), QStringList{ "1:--:--          2" });
    QVERIFY(rig.update().isEmpty());
    QVERIFY(rig.update().isEmpty());
    // The next poll starts from tick 0: its first update refreshes the lower line.
    rig.startPoll(IVoteConstants::Numeric);
    QCOMPARE(rig.update(), (QStringList{ "1:02:05          0", "2:No votes" }));
}

void TestLCDScreenMessage::orderVoteSummaryBreaksTiesByText()
{
    QMap<QString, int> tally{ { "7", 3 }, { "12", 3 }, { "5", 1 } };
    const QList<QPair<int, QString>> order = LCDScreenMessage::orderVoteSummary(tally);
    // Ascending by count, so the most frequent answer is last. Ties compare as text, not as
    // numbers, which puts "12" before "7".
    QCOMPARE(order, (QList<QPair<int, QString>>{ { 1, "5" }, { 3, "12" }, { 3, "7" } }));
    QCOMPARE(LCDScreenMessage::percent(5, 12), 42);
    QCOMPARE(LCDScreenMessage::percent(1, 8), 13); // 12.5 rounds up
    // A total of zero gives 0 instead of a division by zero, as in a poll without votes.
    QCOMPARE(LCDScreenMessage::percent(3, 0), 0);
}

QTEST_GUILESS_MAIN(TestLCDScreenMessage)
#include "tst_lcdscreenmessage.moc"
