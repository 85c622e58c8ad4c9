// Votes per second into a running poll with its tallies, from two vote
// sources at once as the application feeds it: the USB parser, which hands
// over each report's votes in one addVotes call, and the web collector, which
// adds its votes one at a time; for a class of 1,000 remotes that each vote
// and keep changing their vote. The poll reports through the application's
// own vote events to two receivers on the main thread, as the toolbar and the
// chart window receive them; the clock stops when the main thread has handled
// the last notification.
#include "base/inputreport.h"
#include "base/inputreportsparser.h"
#include "base/voteeventsqt.h"
#include "foundation/workingfolder.h"
#include "session/voteelement.h"
#include "session/totalanswers.h"
#include "session/votesession.h"
#include "session/votesessionstack.h"
#include "settings/tallyvoxsettings.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <boost/date_time/posix_time/posix_time.hpp>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

namespace {

const int kRemotes = 1000;
const int kVotesPerSource = 100000;
// A full-speed USB base delivers 1,000 reports of up to 12 votes a second.
const double kBaseVotesPerSecond = 12000;
const double kGoalVotesPerSecond = 100 * kBaseVotesPerSecond;

struct Course
{
    QTemporaryDir folder;
    TallyvoxSettings *settings = nullptr;

    Course()
    {
        WorkingFolder::set(folder.path());
        QDir(folder.path()).mkpath("Resources");
        QDir(folder.path()).mkpath("Classes/Bench/SessionData");
        QFile registrations(folder.filePath("Classes/Bench/SessionData/RemoteID.csv"));
        registrations.open(QIODevice::WriteOnly);
        for (int i = 0; i < kRemotes; i += 2)
            registrations.write(QStringLiteral("\"#%1\",\"Student %2\"\n")
                                    .arg(i, 8, 16, QLatin1Char('0')).toUpper().arg(i).toUtf8());
        registrations.close();
        settings = new TallyvoxSettings;
        settings->setCurrentCoursePath(folder.filePath("Classes/Bench"));
        settings->setNumericPrecision(3);
        settings->setAlphaPrecision(16);
        settings->setChartType(true);
    }
};

Course &course()
{
    static Course instance;
    return instance;
}

// The votes of one full input report of the mode: its records follow the
// report's four header bytes.
int votesPerReport(IVoteConstants::VoteMode mode)
{
    const unsigned char type = mode == IVoteConstants::Numeric       ? 0x87
                               : mode == IVoteConstants::ShortAnswer ? 0x88
                                                                     : 0x81;
    return int(InputReport::kLength - 4) / InputReportsParser::recordLength(type);
}

// A remote's numeric answer comes from the base's parser padded with blanks
// to its eight places; the web service's comes as typed.
QString answerFor(IVoteConstants::VoteMode mode, int remote, int round, bool fromBase)
{
    static const char *letters[] = {"A", "B", "C", "D", "E"};
    if (mode == IVoteConstants::Numeric) {
        const QString number = QString::number(3.14159 * (remote % 97) + round % 13);
        if (!fromBase)
            return number;
        const int places = number.size() - (number.contains(QLatin1Char('.')) ? 1 : 0);
        return number + QString(qMax(0, 8 - places), QLatin1Char(' '));
    }
    return QString::fromLatin1(letters[(remote + round) % 5]);
}

void BM_TwoSourcesAddVote(benchmark::State &state)
{
    const auto mode = IVoteConstants::VoteMode(state.range(0));
    VoteEventsQt events;
    VoteSessionStack stack(&events, course().settings, nullptr, nullptr);
    // The toolbar's count and the chart's refresh, on the main thread: each
    // reads the tally when told that votes arrived.
    IVoteSession *poll = nullptr;
    long notifications = 0;
    long seen = 0;
    auto receiver = [&] {
        ++notifications;
        seen = poll->ptrTotalAnswers()->getTotalNumberOfVotes();
    };
    QObject toolbar;
    QObject chart;
    QObject::connect(&events, &VoteEventsQtSignals::voteAnswerReceivedSignal, &toolbar, receiver);
    QObject::connect(&events, &VoteEventsQtSignals::voteAnswerReceivedSignal, &chart, receiver);
    stack.loadRegisteredRemotes();
    double seconds = 0;
    long votes = 0;

    for (auto _ : state) {
        state.PauseTiming();
        stack.reInit();
        stack.loadRegisteredRemotes();
        poll = stack.pointToSession(stack.newVoteSession(mode, false));
        poll->setVoteStatus(IVoteSessionMutators::Started);
        // The sources build their votes before the clock starts: only the
        // model's work is measured.
        std::vector<std::vector<IVoteElement *>> batches(2);
        const auto now = boost::posix_time::microsec_clock::local_time();
        for (int s = 0; s < 2; ++s) {
            batches[s].reserve(kVotesPerSource);
            for (int n = 0; n < kVotesPerSource; ++n) {
                const int remote = s + 2 * (n % (kRemotes / 2)); // each source serves half the class
                const int round = n / (kRemotes / 2);
                const std::string id = QStringLiteral("%1").arg(remote, 8, 16, QLatin1Char('0')).toUpper().toStdString();
                batches[s].push_back(new VoteElement(now, id, answerFor(mode, remote, round, s == 0).toStdString(), mode,
                                                     static_cast<unsigned char>(n), false, false));
            }
        }
        state.ResumeTiming();

        std::atomic<int> ready{0};
        std::atomic<int> finished{0};
        QEventLoop mainThread;
        const int perReport = votesPerReport(mode);
        auto source = [&](int s) {
            ++ready;
            while (ready.load() < 2) {
            }
            const std::vector<IVoteElement *> &votes = batches[s];
            if (s == 0) {
                for (std::size_t first = 0; first < votes.size(); first += perReport)
                    poll->addVotes(votes.data() + first, int(std::min<std::size_t>(perReport, votes.size() - first)));
            } else {
                for (IVoteElement *vote : votes)
                    poll->addVote(vote);
            }
            // Posted after the source's last notification, so it is handled
            // after it.
            if (++finished == 2)
                QMetaObject::invokeMethod(&mainThread, "quit", Qt::QueuedConnection);
        };
        const auto start = std::chrono::steady_clock::now();
        std::thread first(source, 0);
        std::thread second(source, 1);
        mainThread.exec();
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        first.join();
        second.join();
        votes += 2L * kVotesPerSource;

        state.PauseTiming();
        if (poll->ptrTotalAnswers()->getTotalNumberOfVotes() != kRemotes || seen != kRemotes)
            state.SkipWithError("the tally lost or doubled a remote, or the receivers missed the last votes");
        stack.reInit();
        state.ResumeTiming();
    }
    const double rate = votes / seconds;
    state.counters["votes_per_s"] = rate;
    state.counters["notifications"] = double(notifications) / state.iterations();
    state.SetLabel(QStringLiteral("votes/s: %1 on 2 threads, %2 notifications per %3 votes (goal >= %4, 100x a "
                                  "full-speed base's 12,000: %5)")
                       .arg(rate, 0, 'e', 2)
                       .arg(double(notifications) / state.iterations() / 2, 0, 'f', 0)
                       .arg(2 * kVotesPerSource)
                       .arg(kGoalVotesPerSecond, 0, 'e', 1)
                       .arg(rate >= kGoalVotesPerSecond ? QStringLiteral("met") : QStringLiteral("NOT met"))
                       .toStdString());
}

} // namespace

BENCHMARK(BM_TwoSourcesAddVote)
    ->Arg(IVoteConstants::MultipleChoice)
    ->Arg(IVoteConstants::Numeric)
    ->Arg(IVoteConstants::ShortAnswer)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
