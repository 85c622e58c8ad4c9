// Input reports per second from the reader thread through the raw-report
// queue and the parser thread into a running poll with its tallies and the
// application's vote events, for a class of 1,000 remotes: the reader copies
// and stamps each report and hands it over while the parser drains the
// queue, as the two threads do with a base. A full-speed USB base sends at
// most 1,000 reports/s.
#include "base/basedataevents.h"
#include "base/voteeventsqt.h"
#include "base/basemanagement.h"
#include "base/inputreportsparser.h"
#include "base/irawdata.h"
#include "base/rawdataelement.h"
#include "foundation/workingfolder.h"
#include "session/ivoteevents.h"
#include "session/totalanswers.h"
#include "session/votesession.h"
#include "session/votesessionstack.h"
#include "settings/tallyvoxsettings.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <array>
#include <atomic>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

namespace {

const int kRemotes = 1000;
const int kReports = 20000;
const double kBaseReportsPerSecond = 1000;
const double kGoalReportsPerSecond = 100000; // full reports of 12 votes

// The application's vote events, counting the votes on their way so the
// clock can stop at the last one.
class CountingEvents : public IVoteEvents
{
public:
    void voteAnswerReceived() override
    {
        qt.voteAnswerReceived();
        // The last vote ends the main thread's loop once its notification
        // has been handled.
        if (votes.fetch_add(1, std::memory_order_relaxed) + 1 == lastVote)
            QMetaObject::invokeMethod(loop, "quit", Qt::QueuedConnection);
    }
    void voteStarted() override { qt.voteStarted(); }
    void voteStopping() override { qt.voteStopping(); }
    void voteStopped() override { qt.voteStopped(); }
    void registerRemote(const QString &code, const QString &id) override { qt.registerRemote(code, id); }
    void unregisterRemote(const QString &id) override { qt.unregisterRemote(id); }
    void captureRemoteID(const QString &code, const QString &id) override { qt.captureRemoteID(code, id); }
    VoteEventsQt qt;
    std::atomic<long> votes{0};
    long lastVote = 0;
    QEventLoop *loop = nullptr;
};

struct Course
{
    QTemporaryDir folder;
    TallyvoxSettings *settings = nullptr;

    Course()
    {
        WorkingFolder::set(folder.path());
        QDir(folder.path()).mkpath("Resources");
        QDir(folder.path()).mkpath("Classes/Bench/SessionData");
        settings = new TallyvoxSettings;
        settings->setCurrentCoursePath(folder.filePath("Classes/Bench"));
    }
};

Course &course()
{
    static Course instance;
    return instance;
}

// kReports vote reports of recordsPerReport multiple-choice records each,
// numbered without gaps; remote r answers 'A' + (r + round) % 5.
std::vector<std::array<unsigned char, 64>> makeReports(int recordsPerReport)
{
    std::vector<std::array<unsigned char, 64>> reports(kReports);
    int vote = 0;
    for (int n = 0; n < kReports; ++n) {
        std::array<unsigned char, 64> &r = reports[std::size_t(n)];
        r.fill(0);
        r[0] = 0x02;
        r[1] = 0x30;
        r[2] = static_cast<unsigned char>(n);
        r[3] = static_cast<unsigned char>(5 * recordsPerReport);
        for (int k = 0; k < recordsPerReport; ++k, ++vote) {
            const int remote = vote % kRemotes;
            unsigned char *record = r.data() + 4 + 5 * k;
            record[0] = static_cast<unsigned char>(0x81 + (remote + vote / kRemotes) % 5);
            record[1] = 0x40;
            record[2] = static_cast<unsigned char>(remote >> 8);
            record[3] = static_cast<unsigned char>(remote);
            record[4] = static_cast<unsigned char>(vote);
        }
    }
    return reports;
}

void BM_ReportsThroughQueueAndParser(benchmark::State &state)
{
    const int recordsPerReport = int(state.range(0));
    const std::vector<std::array<unsigned char, 64>> reports = makeReports(recordsPerReport);
    CountingEvents events;
    long notifications = 0;
    QObject::connect(&events.qt, &VoteEventsQtSignals::voteAnswerReceivedSignal, &events.qt,
                     [&notifications] { ++notifications; });
    VoteSessionStack stack(&events, course().settings, nullptr, nullptr);
    BaseManagement management(nullptr);
    double seconds = 0;
    long handled = 0;
    const long votesPerRun = long(kReports) * recordsPerReport;

    for (auto _ : state) {
        state.PauseTiming();
        stack.reInit();
        IVoteSession *poll = stack.pointToSession(stack.newVoteSession(IVoteConstants::MultipleChoice, false));
        poll->setVoteStatus(IVoteSessionMutators::Started);
        IRawData queue;
        BaseDataEvents dataEvents;
        InputReportsParser parser(nullptr, &queue, &dataEvents, &management, nullptr);
        parser.initializeParser();
        parser.setVoteSession(poll);
        QEventLoop mainThread;
        events.votes = 0;
        events.lastVote = votesPerRun;
        events.loop = &mainThread;
        state.ResumeTiming();

        const auto start = std::chrono::steady_clock::now();
        std::thread parserThread([&parser] { parser.listenWait(); });
        std::thread reader([&] {
            for (const auto &report : reports) {
                auto element = std::make_unique<RawDataElement>();
                element->setRawData(report.data(), 64, nullptr);
                queue.appendAndWake(std::move(element), dataEvents);
            }
        });
        mainThread.exec();
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        handled += kReports;

        state.PauseTiming();
        reader.join();
        parser.requestStop();
        parserThread.join();
        if (poll->getAllVotes().size() != votesPerRun || poll->ptrTotalAnswers()->getTotalNumberOfVotes() != kRemotes
            || poll->hasLostVotes() || poll->hasLostReports())
            state.SkipWithError("the parser lost or doubled a vote");
        parser.setVoteSession(nullptr);
        stack.reInit();
        state.ResumeTiming();
    }
    const double rate = handled / seconds;
    state.counters["reports_per_s"] = rate;
    state.counters["votes_per_s"] = rate * recordsPerReport;
    state.SetLabel(QStringLiteral("reports/s: %1 of %2 votes each (%3x a full-speed base's 1000 reports/s; goal "
                                  ">= %4 full reports/s: %5)")
                       .arg(rate, 0, 'e', 2)
                       .arg(recordsPerReport)
                       .arg(rate / kBaseReportsPerSecond, 0, 'f', 0)
                       .arg(kGoalReportsPerSecond, 0, 'e', 1)
                       .arg(recordsPerReport < 12 ? QStringLiteral("goal is for full reports")
                                                  : rate >= kGoalReportsPerSecond ? QStringLiteral("met")
                                                                                  : QStringLiteral("NOT met"))
                       .toStdString());
}

} // namespace

// One vote per report, and full reports of twelve votes.
BENCHMARK(BM_ReportsThroughQueueAndParser)->Arg(1)->Arg(12)->Unit(benchmark::kMillisecond)->Iterations(5);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
